/*
 * Assembles the pieces of a folder's index page: styles, image slider, home link, and tables of
 * files with thumbnails. For a table, the files are split by name prefix, then each list gets its
 * thumbnails made and checked, its cells built and the cells grouped into rows. Making, finding
 * and linking a thumbnail all start from HT_GetThumbPath, so they agree on its place. That
 * function also touches the disk, so even a plain lookup can create a folder or queue leftovers
 * for deletion. Cells and rows travel as HTML text and are put into their parents as markup.
 */
#include "formats/vrml_x3d_web/list_pages.h"

#include <algorithm>
#include <span>
#include <utility>

#include "document/xml_style.h"
#include "document/xml_writer.h"
#include "formats/support/texture_path.h"
#include "formats/vrml_x3d_web/html_page.h"
#include "formats/vrml_x3d_web/web_folders.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/shell_thumbnail.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "image/image.h"
#include "image/q_dib.h"
#include "settings/env.h"
#include "settings/preference.h"

namespace {

// The setting's key is built from the class name: "index" reads "img_width_index" and falls back
// to the given width. The value goes into the sheet unchanged, so it must be a complete CSS width
// such as "200px".
std::wstring class_rule(const std::wstring& name, const std::wstring& width) {
  return L"\t\t\t." + name + L"\t{\r\n\t\t\t\twidth\t\t\t:\t" +
         Prefer_Get(L"img_width_" + name, width) + L"\t;\r\n\t\t\t\t}\r\n";
}

std::wstring join_lines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\r\n";
  return text;
}

// The text is taken as markup and not escaped, so pass only the text form of built elements or
// script code, never a raw file name.
Xml_E with_markup(Xml_E e, const std::wstring& markup) {
  e.SetMarkup(markup);
  return e;
}

std::wstring lower_name(const std::wstring& file) { return String_ToLower(Path_GetName(file)); }

}  // namespace

std::wstring HS_get_style() {
  std::wstring style = L"\r\n";
  style +=
      L"\t\t\timg\t{\r\n\t\t\t\tborder-width\t:\tthin\t;\r\n\t\t\t\tborder-style\t:\tsolid\t;"
      L"\r\n\t\t\t\t}\r\n";
  style += L"\t\t\t.slider\t{\r\n\t\t\t\twidth\t\t\t:\t" +
           Prefer_Get(L"img_width_slider", L"100%") +
           L"\t;\r\n\t\t\t\tborder-style\t:\thidden\t;\r\n\t\t\t\t}\r\n";
  style += class_rule(L"n_view", L"600px");
  style += class_rule(L"data_3d", L"600px");
  style += class_rule(L"data_br", L"300px");
  style += class_rule(L"data_ia", L"100px");
  style += class_rule(L"index", L"200px");
  return style;
}

Xml_E HT_Make_bxslider_head() {
  const std::wstring base = HT_Get_ScriptBase();
  Xml_E group;
  // The order matters: the bxSlider plug-in needs jQuery to be loaded, and the starting script
  // below needs both.
  group.AddChild(HtmOut::script(base + L"/_lib/js/jquery/jquery/1.9.1/jquery.min.js"));
  group.AddChild(HtmOut::script(base + L"/_lib/js/jquery/bxslider/4.1.2/jquery.bxslider.min.js"));
  group.AddChild(HtmOut::link_ss(base + L"/_lib/js/jquery/bxslider/4.1.2/jquery.bxslider.css"));
  group.AddChild(with_markup(HtmOut::script(L""), join_lines({
                                                      L"\t",
                                                      L"$(document).ready(\tfunction()\t{\t",
                                                      L"\t$('.bxslider').bxSlider(\t{\t",
                                                      L"\t\tmode      \t:\t'fade'  ,\t",
                                                      L"\t\tauto      \t:\ttrue    , \t",
                                                      L"\t\tcaption   \t:\ttrue    ,\t",
                                                      L"\t\tslideWidth\t:\t500     ,\t",
                                                      L"\t//\tcontrols  \t:\tfalse   \t",
                                                      L"\t\t}\t) ;\t",
                                                      L"\t}\t) ;\t\t",
                                                  })));
  return group;
}

Xml_E HT_Make_bxslider_body(const FileList& images) {
  Xml_E slider(L"div");
  slider.AddAttribute(L"class", L"bxslider");
  for (const std::wstring& image : images) {
    const std::wstring name = Path_GetName(image);
    // One encoded address serves the image and the link around it, while the title keeps the
    // readable name: "a b.png" gives the address "a%20b.png" and the title "a b.png".
    const std::wstring address = HT_Url_Encode(name);
    Xml_E img = HtmOut::img(L"slider", address);
    img.AddAttribute(L"alt", address);
    img.AddAttribute(L"title", name);
    // The nesting is built from the inside out: the image's text becomes the link's markup, and
    // the link's text becomes that of the surrounding "div".
    const Xml_E link = with_markup(HtmOut::a(address, L""), img.ToText());
    slider.AddChild(with_markup(Xml_E(L"div"), link.ToText()));
  }
  return slider;
}

Xml_E HT_Make_hr_m_time() {
  Xml_E group;
  group.AddChild(Xml_E(L"hr"));
  group.AddChild(HtmOut::div_r(Now_Format(L"%Y/%m/%d %H:%M:%S")));
  return group;
}

std::wstring HT_make_home_link() {
  v_Xml_Style style;
  style.AddStyle(L"text-align", L"center");
  style.AddStyle(L"font-size", L"300%");
  Xml_E home(L"div");
  home.AddAttribute(L"style", style.ToText());
  Xml_E icon = HtmOut::img(L"favicon", L"/favicon.ico");
  icon.AddAttribute(L"alt", L"");
  icon.AddAttribute(L"title", L"");
  home.AddChild(with_markup(HtmOut::a(L"/", L""), icon.ToText()));
  // The browser fills in the host name when the page is opened, so the page does not depend on the
  // site it is copied to.
  const Xml_E host = with_markup(HtmOut::script(L""), L"\tdocument.write (location.hostname) ;\t");
  home.AddChild(with_markup(HtmOut::a(L"/", L""), host.ToText()));
  home.AddChild(Xml_E(L"hr"));
  return join_lines(Xml_Out::CreateElement(home, 0));
}

std::wstring HT_get_htm_path() { return Path_AddLastSP(q_get_setting_path()) + L"main_lnk.htm"; }

std::wstring HT_GetThumbPath(const std::wstring& file) {
  const std::wstring ext =
      Env(Profile::GetReg_Common().c_str()).GetStr(L"FilePath", L"htm_out_thumb_ext", L"jpg");
  // The added ".jpg" is the extension that gets replaced, so the file's own one survives: "a.stl"
  // with the setting "png" gives "a.stl.png". Files that differ only in their extension thus keep
  // separate thumbnails.
  const std::wstring named = Path_ChangeExt(file + L".jpg", ext);
  const std::wstring apRoot = HT_Get_ap_root(file);
  std::wstring thumb;
  // The size test keeps the start of substr within the string. The 1 skips the separator after the
  // root: with root "C:/w", the file "C:/w/p/a.stl" leaves "p/a.stl.jpg" and yields
  // "C:/w/images/p/a.stl.jpg".
  if (!apRoot.empty() && named.size() > apRoot.size()) {
    thumb = Path_AddLastSP(apRoot) + L"images/" + named.substr(apRoot.size() + 1);
  } else {
    thumb = FolderBeside(file) + L"images/" + Path_GetName(named);
  }
  thumb = Path_AddLastSP(Path_GetDir(thumb)) + String_ChangePathSP(Path_GetName(thumb));
  // For "a.stl.jpg" these are "a.stl.dib" and "a.stl.dib.jpg". They are only queued here, not
  // deleted at once.
  for (const wchar_t* leftover : {L"dib", L"dib.jpg"}) {
    const std::wstring beside = Path_ChangeExt(thumb, leftover);
    if (File_IsExist(beside)) DelFF_AE_Add(beside);
  }
  if (!apRoot.empty()) Folder_Create(Path_GetDir(thumb));
  return thumb;
}

std::wstring HT_GetExistThumb(const std::wstring& file) {
  const std::wstring thumb = HT_GetThumbPath(file);
  // The configured extension comes first; the other two still find thumbnails made under a
  // different setting.
  for (const std::wstring& candidate :
       {thumb, Path_ChangeExt(thumb, L"jpg"), Path_ChangeExt(thumb, L"png")}) {
    if (File_IsExist(candidate)) return candidate;
  }
  return L"";
}

bool HT_IsExistThumb(const std::wstring& file) { return !HT_GetExistThumb(file).empty(); }

std::wstring HT_Get_content_thumb(const std::wstring& file, const std::wstring& base) {
  const std::wstring thumb = HT_GetExistThumb(file);
  if (thumb.empty()) return L"";
  return HT_Get_relative_path(base.empty() ? file : base, thumb);
}

std::wstring HT_Make_other_td(const std::wstring& file) {
  // Without a thumbnail the address stays empty through the encoding, and the two-cell form then
  // shows a blank in place of the image.
  const std::wstring src = HT_Url_Encode(HT_Get_content_thumb(file));
  const std::wstring name = Path_GetName(file);
  const std::wstring href = HT_Url_Encode(name);
  const Xml_E cell = Prefer_GetInt(L"other_tr_is_Tile", 1) == 1
                         ? HtmOut::td_a_br_img(L"data_br", src, href, name)
                         : HtmOut::td_img_td_a(L"data_ia", src, href, name);
  return cell.ToText();
}

std::vector<std::wstring> HT_Make_other_tr_td(const std::vector<std::wstring>& cells) {
  // The lower bound of 1 is essential: with 0 the loop below would never advance. Seven cells at
  // three per row give rows of 3, 3 and 1; the last row is not padded.
  const std::size_t n = std::size_t(std::clamp(Prefer_GetInt(L"other_tr_count", 3), 1, 5));
  std::vector<std::wstring> rows;
  for (std::size_t first = 0; first < cells.size(); first += n) {
    std::wstring text = n > 1 ? L"\r\n" : L"";
    for (std::size_t i = first; i < std::min(first + n, cells.size()); ++i)
      text += cells[i] + L"\r\n";
    rows.push_back(with_markup(Xml_E(L"tr"), text).ToText());
  }
  return rows;
}

bool Make_Thumb_Other(const std::wstring& file, const std::wstring& thumbPath, int size) {
  size = std::max(size, 10);
  const q_DIB dib = ToPelkan(SE_ExtractImage(file.c_str(), size, size));
  if (Env(Profile::GetReg_Common().c_str()).GetInt(L"Debug", L"dump_dib", 0) != 0) {
    DIB_Save(dib, (thumbPath + L".dib").c_str());
  }
  // When no image was extracted nothing is saved, and the return value then tells whether an
  // earlier thumbnail is still there.
  if (!dib.IsEmpty() && dib.GetPixelCount() > 0) {
    Image image;
    image.SetBitCount(32);
    image.SetImageSize(unsigned(dib.GetWidth()), unsigned(dib.GetHeight()));
    const std::span<const std::uint32_t> pixels = dib.Pixels();
    // Pixels are copied by their flat index, which relies on both images having the same size and
    // pixel order.
    for (std::size_t i = 0; i < pixels.size(); ++i) image.SetARGB(int(i), pixels[i]);
    // The copied time marks the thumbnail as current. Without it HT_Make_other_tr would see a
    // different time and delete the thumbnail it has just made.
    if (image.Save(thumbPath)) File_SetSameMTime(thumbPath.c_str(), file.c_str());
  }
  return File_IsExist(thumbPath);
}

std::wstring HT_Make_other_tr(const FileList& files, bool makeThumb) {
  MessageMFC progress(L"HT_Make_other_tr ...", std::uint32_t(files.size()));
  std::vector<std::wstring> withThumb;
  std::vector<std::wstring> without;
  for (const std::wstring& listed : files) {
    progress.SetBarInc();
    // A trailing separator is dropped first, because the thumbnail path and the shown name are
    // both derived from the end of this path.
    const std::wstring file = Path_DelLastSP(listed);
    const std::wstring thumb = HT_GetThumbPath(file);
    if (makeThumb && !HT_IsExistThumb(file)) {
      Make_Thumb_Other(file, thumb, Prefer_GetInt(L"thumb_width", 1000));
    }
    // This check has to run before the file is assigned to a group and its cell is built, so that
    // no cell links to a thumbnail that is deleted here.
    File_DelDiffMTime(thumb.c_str(), file.c_str());
    (HT_IsExistThumb(file) ? withThumb : without).push_back(HT_Make_other_td(file));
  }
  return join_lines(HT_Make_other_tr_td(withThumb)) + join_lines(HT_Make_other_tr_td(without));
}

Xml_E HT_Make_other_a(FileList& files, bool makeThumb, const std::wstring& prefix) {
  const SplitList split = Extract_name_ext(files, prefix, L"");
  const FileList first = Extract_target(split);
  files = Extract_other(split);
  Xml_E table(L"table");
  table.AddAttribute(L"style", CSS_margin_auto());
  // Each call puts its own files with thumbnails first, so the table has up to four blocks:
  // prefixed files with and without a thumbnail, then the rest in the same way.
  table.SetMarkup(L"\r\n" + HT_Make_other_tr(first, makeThumb) +
                  HT_Make_other_tr(files, makeThumb));
  Xml_E centred = HtmOut::div_c();
  centred.AddChild(std::move(table));
  return centred;
}

SplitList Extract_name_ext(const FileList& files, const std::wstring& prefix,
                           const std::wstring& suffix) {
  const std::wstring head = String_ToLower(prefix);
  const std::wstring tail = String_ToLower(suffix);
  SplitList split(2);
  for (const std::wstring& file : files) {
    const std::wstring name = lower_name(file);
    // A name must be longer than the prefix to match: "index" does not match the prefix "index",
    // but "Index.htm" does, as both sides are lower-cased. An empty prefix or suffix matches every
    // name. Head and tail are tested separately and may overlap.
    const std::wstring h = name.size() > head.size() ? name.substr(0, head.size()) : L"";
    const std::wstring t = name.size() > tail.size() ? name.substr(name.size() - tail.size()) : L"";
    split[h == head && t == tail ? 0 : 1].push_back(file);
  }
  return split;
}

// A list that was not split in two yields an empty result instead of an access out of range;
// Extract_other does the same.
FileList Extract_target(const SplitList& split) { return split.size() < 2 ? FileList() : split[0]; }

FileList Extract_other(const SplitList& split) { return split.size() < 2 ? FileList() : split[1]; }

SplitList Extract_img_file(const FileList& files, const std::wstring& prefix) {
  SplitList split(2);
  for (const std::wstring& file : files) {
    const std::wstring ext = Path_GetExtLow(file);
    const bool image = ext == L"png" || ext == L"jpg" || ext == L"bmp" || ext == L"svg";
    // The extension is compared in lower case but the prefix as written: with the prefix "Img",
    // "Img1.PNG" is taken and "img1.png" goes to the rest.
    split[image && Path_GetName(file).starts_with(prefix) ? 0 : 1].push_back(file);
  }
  return split;
}
