/*
 * Turns the open document into files, gathers them in a fresh work folder with an index page,
 * sends them to the server and passes the address on. Upload_and_post sends a small check text
 * first, so a failed transfer ends the command before a model is converted. Convert3D_ToUpload
 * then makes the model files and drawings, UF_upload_and_post sends them through UF_copy_and_up,
 * and UF_post_upload opens, mails or copies the address. With the letter 't' the files are shown
 * in a folder instead of being sent. Temporary copies are handed to a deferred deletion list.
 */
#include "net/upload_driver.h"

#include "document/xml_element.h"
#include "formats/support/export_header.h"
#include "formats/support/texture_export.h"
#include "formats/vrml_x3d_web/html_page.h"
#include "formats/vrml_x3d_web/list_pages.h"
#include "foundation/backup.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "image/folder_tree_delete.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "net/s_mail.h"
#include "net/update_check.h"
#include "net/upload_transport.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>

namespace {

// When the upload code last changed its request or check text.
constexpr const wchar_t* kRevision = L"2026/12/17 00:00:00";

bool is_web_file(const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  return ext == L"htm" || ext == L"html" || ext == L"svg" || ext == L"png" || ext == L"jpg";
}

// A file of exactly the maximum size still passes; a missing one fails before its size is asked
// for.
bool within_limit(const std::wstring& path) {
  return File_IsExist(path) && F_Stat(path).GetSize() <= UF_get_up_max_size();
}

// The regular files of a folder, sorted.
std::vector<std::wstring> files_of(const std::wstring& folder) {
  std::vector<std::wstring> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(platform::to_utf8(folder), ec))
    if (entry.is_regular_file(ec)) files.push_back(platform::from_utf8(entry.path().string()));
  // A directory is read in no fixed order; sorting gives the index page and the upload the same
  // order each time. A folder that cannot be read gives an empty list.
  std::sort(files.begin(), files.end());
  return files;
}

// A new folder named by the time in today's work folder; two uploads within
// one second get folders of their own.
std::wstring new_work_folder() {
  const std::wstring base = Path_AddLastSP(Get_Quenta_tmp_date()) + Now_Format(L"%H%M%S");
  std::wstring folder = base;
  std::error_code ec;
  // create_directory returns false without an error when the folder is already there, and only
  // then is the next name tried: "093005", "093005_1", "093005_2". A real error, or "_1000" being
  // taken too, gives an empty text, which callers must test for.
  for (int n = 1; !std::filesystem::create_directory(platform::to_utf8(folder), ec); ++n) {
    if (ec || n > 1000) return L"";
    folder = base + L"_" + std::to_wstring(n);
  }
  return Path_AddLastSP(folder);
}

// "Dec 17 2026" as "2026/12/17".
std::wstring build_date(const std::wstring& date) {
  static const wchar_t* months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                    L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  // The text is cut at fixed places, so a shorter one goes back unchanged. A one-digit day is
  // padded with a blank, which stoi skips: "Dec  7 2026" gives "2026/12/07".
  if (date.size() < 11) return date;
  int month = 0;
  while (month < 12 && date.compare(0, 3, months[month]) != 0) ++month;
  wchar_t text[16];
  std::swprintf(text, 16, L"%ls/%02d/%02d", date.substr(7, 4).c_str(), month + 1,
                std::stoi(date.substr(4, 2)));
  return text;
}

Xml_E markup(const wchar_t* name, const std::wstring& text) {
  Xml_E element(name);
  element.SetMarkup(text);
  return element;
}

// The site's link page, written first when it is missing, and the fragment
// the upload settings name.
std::wstring link_content() {
  const std::wstring linkPage = HT_get_htm_path();
  // A link page that exists is not written again, so changes made to it by hand stay.
  if (!File_IsExist(linkPage)) SaveUTF8(linkPage.c_str(), {HT_make_home_link()}, false);
  std::wstring text = LoadText(linkPage.c_str());
  const std::wstring fragment = UF_get_path_link_html();
  if (!fragment.empty() && File_IsExist(fragment)) text += LoadText(fragment.c_str());
  return text;
}

}  // namespace

bool Upload_and_post(wchar_t letter, const UploadDocument& document, const UploadMakers& makers) {
  if (!UF_upload_check_text()) return false;
  if (letter != L't') {
    if (!UF_upload_check_text()) return false;
    return UF_upload_and_post(Convert3D_ToUpload(document.path, document, true, makers), letter);
  }
  std::vector<std::wstring> list;
  if (PgonsA_IsExistFace(document.mesh)) {
    list = GonsA_upload(To_GonsA(document.mesh), document.path, L"", makers.preview);
  } else {
    list = {document.path};
  }
  if (list.empty()) return true;
  const std::wstring folder = new_work_folder();
  if (folder.empty()) return false;
  std::vector<std::wstring> copies;
  for (const std::wstring& file : list) {
    const std::wstring copy = folder + Path_GetName(file);
    // Only copies that were really made are noted for deletion.
    if (File_Copy(file, copy, false)) copies.push_back(copy);
  }
  S_Exec::explorer(folder.c_str());
  // Only what this command made goes at the end: the user's document, when
  // it is the file shown, stays.
  copies.push_back(Path_DelLastSP(folder));
  DelFF_AE_Add(copies);
  return true;
}

std::vector<std::wstring> Convert3D_ToUpload(const std::wstring& path,
                                             const UploadDocument& document, bool withSvg,
                                             const UploadMakers& makers) {
  std::vector<std::wstring> result;
  if (document.mesh.GetCount() > 0) {
    const std::vector<std::wstring> files =
        GonsA_upload(GonsA_Triangulation(To_GonsA(document.mesh)), path, L"", makers.preview);
    // One model file over the limit drops the whole set made from the mesh, not just that file;
    // the SVG views below are still added.
    const bool tooLarge = std::any_of(files.begin(), files.end(), [](const std::wstring& file) {
      return Path_GetExtLow(file) == L"qmo" && F_Stat(file).GetSize() > UF_get_up_max_size();
    });
    if (!tooLarge) result = files;
  }
  if (withSvg && makers.svgViews) {
    // A copy, so the recolouring does not reach the user's document.
    PartsA drawing = document.drawing;
    for (int i = 0; i < drawing.GetSize(); ++i) {
      const std::uint32_t color = drawing[i].GetColor();
      const bool light =
          (color & 0xFF) >= 220 && ((color >> 8) & 0xFF) >= 220 && ((color >> 16) & 0xFF) >= 220;
      // Halves each colour channel and keeps the top byte. The mask clears the lowest bit of each
      // channel first, so the shift carries nothing into the channel below: 0xF0F0F0 becomes
      // 0x787878. A colour with one channel under 220, such as 0xDBF0F0, stays as it is.
      if (light) drawing[i].SetColor((color & 0xFF000000u) | ((color & 0xFEFEFEu) >> 1));
    }
    const std::vector<std::wstring> views =
        makers.svgViews(drawing, Path_AddLastSP(Get_Quenta_tmp_date()) + Path_GetName(path));
    DelFF_AE_Add(views);
    result.insert(result.end(), views.begin(), views.end());
  }
  return result;
}

bool UF_upload_and_post(const std::vector<std::wstring>& list, wchar_t letter) {
  if (list.empty()) return false;
  const std::vector<std::wstring> web = UF_pre_upload(list);
  if (!UF_copy_and_up(web, L"", L"", L"", L"")) return false;
  // Asked for before the counter goes up, so the address is made under the same count as the index
  // name that UF_copy_and_up has just used.
  const std::wstring address = UF_get_user_index_url(L"");
  UF_set_upload_count(UF_get_upload_count() + 1);
  return UF_post_upload(address, letter);
}

// Splits the files into two uploads: those a browser shows go back to the caller for the second
// one, the others are sent from here first. Missing and oversized files are in neither.
std::vector<std::wstring> UF_pre_upload(const std::vector<std::wstring>& list) {
  std::vector<std::wstring> web, other;
  for (const std::wstring& file : list)
    if (within_limit(file)) (is_web_file(file) ? web : other).push_back(file);
  UF_copy_and_up(other, L"", L"", L"", L"");
  return web;
}

bool UF_copy_and_up(const std::vector<std::wstring>& list, const std::wstring& indexName,
                    const std::wstring& scheme, const std::wstring& server,
                    const std::wstring& script) {
  const bool sevenBit = UF_is_name_to_7bit();
  const std::wstring index = UF_get_user_index_name(indexName);
  DelFF_AE_EmptyFolder(Get_Quenta_tmp_date().c_str());
  const std::wstring folder = new_work_folder();
  if (folder.empty()) return false;
  for (const std::wstring& file : list) {
    if (!File_IsExist(file)) continue;
    const std::wstring name = Path_GetName(file);
    File_Copy(file, folder + (sevenBit ? String_Change_7bit(name) : name), false);
  }
  bool ownIndex = false;
  for (const std::wstring& file : files_of(folder)) {
    const std::wstring name = Path_GetName(file);
    if (name != L"index.htm" && name != L"index.html") continue;
    std::error_code ec;
    // An index page among the user's files takes the place of the generated one. If the wanted
    // name is already "index.htm", renaming the file to itself succeeds and it still counts as the
    // user's own.
    std::filesystem::rename(platform::to_utf8(file), platform::to_utf8(folder + index), ec);
    ownIndex = ownIndex || !ec;
  }
  if (!ownIndex) UF_Make_index_content(folder, index);
  // Read again, because the index page was renamed or written after the first listing.
  const std::vector<std::wstring> files = files_of(folder);
  if (!UploadFiles(files, scheme, server, script)) return false;
  DelFF_AE_Add(files);
  DelFF_AE_Add(Path_DelLastSP(folder));
  Clear_Quenta_tmp_EmptyFolder();
  return true;
}

bool UF_Make_index_content(const std::wstring& folder, const std::wstring& indexName) {
  const std::wstring indexPath = Path_AddLastSP(folder) + indexName;
  // An index page already in the folder is left out, so the new page does not list itself.
  std::vector<std::wstring> files;
  for (const std::wstring& file : files_of(folder))
    if (Path_GetName(file) != indexName) files.push_back(file);
  const SplitList split = Extract_img_file(files, L"");
  std::vector<std::wstring> images = Extract_target(split);
  const std::vector<std::wstring> rest = Extract_other(split);

  Xml_E head(L"head");
  head.AddChild(HtmOut::charset_UTF_8());
  head.AddChild(HtmOut::meta_viewport());
  head.AddChild(HtmOut::title(Path_GetTitle(indexName)));
  if (!images.empty()) head.AddChild(HT_Make_bxslider_head());
  head.AddChild(HtmOut::comment());
  head.AddChild(HtmOut::comment(UF_get_open_up_path()));
  head.AddChild(markup(L"style", HS_get_style()));

  Xml_E body(L"body");
  body.AddChild(markup(L"div", link_content()));
  if (!images.empty()) {
    body.AddChild(HT_Make_bxslider_body(images));
    // The link list works on a copy, so images is sure to be complete for the tiles below.
    std::vector<std::wstring> listed = images;
    body.AddChild(HT_Make_other_a(listed, false, L""));
  }
  for (const std::wstring& image : images) {
    const std::wstring name = Path_GetName(image);
    Xml_E tile = HtmOut::div_c();
    tile.AddChild(HtmOut::a(name, name));
    tile.AddChild(Xml_E(L"br"));
    tile.AddChild(HtmOut::a_img(L"data_3d", name, name));
    body.AddChild(std::move(tile));
  }
  std::vector<std::wstring> pages, others;
  for (const std::wstring& file : rest) {
    const std::wstring ext = Path_GetExtLow(file);
    (ext == L"htm" || ext == L"html" ? pages : others).push_back(file);
  }
  // HTML pages come before the remaining files, each group under its own rule; an empty group
  // leaves no rule behind.
  for (std::vector<std::wstring>* group : {&pages, &others}) {
    if (group->empty()) continue;
    body.AddChild(Xml_E(L"hr"));
    body.AddChild(HT_Make_other_a(*group, false, L""));
  }
  body.AddChild(HT_Make_hr_m_time());
  body.AddChild(HtmOut::comment(L"EH_mark"));

  Xml_E html = HtmOut::html();
  html.AddChild(std::move(head));
  html.AddChild(std::move(body));
  CopyBackup(indexPath, false);
  return HtmOut::Export(html, indexPath.c_str());
}

bool UF_upload_check_text() {
  const std::wstring path =
      Path_AddLastSP(Get_Quenta_tmp_date()) + UF_get_user_name() + L"_check.txt";
  const BuildStamp build = Program_BuildStamp();
  // Settings that hold local paths go by their file names only: nothing
  // that names the user's machine leaves it.
  const std::vector<std::wstring> lines = {
      std::wstring(kRevision) + L"\tUpFiles",
      build_date(build.date) + L" " + build.time + L"\t" + Get_Self_Original(),
      Path_GetName(UF_get_path_link_html()),
      UF_ini_Get(L"banner_title", L""),
      UF_ini_Get(L"banner_dib_name", L""),
      Path_GetName(UF_ini_Get(L"banner_dib_path", L"")),
      UF_ini_Get(L"link_home", L""),
      UF_ini_Get(L"link_banner", L""),
      UF_get_server_name(),
      UF_get_up_php_name()};
  if (!SaveUTF8(path.c_str(), lines, false)) return false;
  // Noted before the upload, so the file is deleted later even when sending it fails.
  DelFF_AE_Add(path);
  return UploadFiles(path);
}

bool UF_post_upload(const std::wstring& address, wchar_t letter) {
  if (letter == L'o' || letter == L'O') {
    OpenPageInBrowser(address);
  } else if (letter == L's' || letter == L'S') {
    S_Mail mail;
    mail.SetNoteText(address);
    mail.Send();
  }
  // Done for every letter, so the address is at hand for pasting even when no browser or mail
  // window came up.
  Clip_SetText(address.c_str());
  return true;
}
