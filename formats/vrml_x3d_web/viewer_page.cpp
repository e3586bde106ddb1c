/*
 * Makes an HTML page that shows a model with three.js, by putting values in the place of %...%
 * marks in a text template. GonsA_ToWGL writes the mesh as a qmo file and passes its extent to
 * HT_Make_three_js_html, which asks HT_get_threejs_tmpl_path for the template, fills it and saves
 * the page. Script addresses are settled when the template file is written, the model's values
 * each time a page is made. Without a script server the page needs the library under its own web
 * root, so HT_Install_script_library runs last.
 */
#include "formats/vrml_x3d_web/viewer_page.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <ios>
#include <vector>

#include "document/utf8_text.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/support/time_stamps.h"
#include "formats/vrml_x3d_web/html_page.h"
#include "formats/vrml_x3d_web/web_folders.h"
#include "foundation/backup.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "model/gons.h"
#include "settings/env.h"

// The folder in which the build laid out the script library.
extern const char* const quenta_web_lib_folder;

namespace {

// The script host of the built-in text and the host of its sample model;
// both are replaced when the template is written.
constexpr wchar_t kScriptHost[] = L"//lib.quenta.invalid";
constexpr wchar_t kSampleHost[] = L"//sample.quenta.invalid";
constexpr wchar_t kTemplateName[] = L"three_js_2023_02.html";
// The same moment as template_time() gives as a number. The two must change together: the number
// decides whether a template file is outdated, this text is what the file shows.
constexpr wchar_t kTemplateStamp[] = L"2021/08/11 14:47:03";
// Besides being loaded by the page, this file is the marker by which HT_Install_script_library
// tells that the library is in place.
constexpr wchar_t kViewerScript[] = L"/_lib/js/q_lib/threejs/r131/m3_view_10.js";

// The order counts: three.min.js defines the THREE object to which the control and loader scripts
// add themselves, so it has to come first.
constexpr std::array<const wchar_t*, 6> kScripts{
    L"/_lib/js/webgl/threejs/r131/build/three.min.js",
    L"/_lib/js/webgl/threejs/r131/examples/js/controls/OrbitControls.js",
    L"/_lib/js/webgl/threejs/r131/examples/js/loaders/MTLLoader.js",
    L"/_lib/js/webgl/threejs/r131/examples/js/loaders/OBJLoader.js",
    kViewerScript,
    L"/_lib/js/q_lib/2021.07/filePath.js"};

std::wstring replace_all(const std::wstring& text, const std::wstring& from,
                         const std::wstring& to) {
  return String_Change(text.c_str(), from.c_str(), to.c_str());
}

// Six script lines, their end tags lined up.
std::vector<std::wstring> script_lines(const std::wstring& host) {
  std::vector<std::wstring> starts;
  // The widest start tag must be known before any line can be padded, hence two passes.
  std::size_t widest = 0;
  for (const wchar_t* path : kScripts) {
    starts.push_back(L"<script src=\"" + host + path + L"\">");
    widest = std::max(widest, starts.back().size());
  }
  std::vector<std::wstring> lines;
  for (const std::wstring& start : starts) {
    lines.push_back(L"\t\t" + start + std::wstring(widest - start.size(), L' ') + L"\t</script>");
  }
  return lines;
}

// The local time of the built-in template (kTemplateStamp) as seconds since
// 1970.
std::int64_t template_time() {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so 2021/08 is held as 121 and 7.
  t.tm_year = 2021 - 1900;
  t.tm_mon = 8 - 1;
  t.tm_mday = 11;
  t.tm_hour = 14;
  t.tm_min = 47;
  t.tm_sec = 3;
  // -1 lets mktime find out whether daylight saving time applied on that day; a fixed 0 would be
  // an hour off in zones where it did.
  t.tm_isdst = -1;
  return std::int64_t(std::mktime(&t));
}

// A value in the page's HTML comments: no "--" can end the comment.
std::wstring comment_safe(const std::wstring& text) {
  return replace_all(HT_Html_Escape(text), L"--", L"- -");
}

std::wstring fixed6(double v) { return To_tstring(v, 0, 6, std::ios_base::fixed); }

// The lines of a text whose lines end in CR LF; a last piece without CR LF
// is a line too.
std::vector<std::wstring> lines_of(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t from = 0;
  // "a\r\n\r\nb" gives "a", "" and "b": empty lines are kept. A text that ends in CR LF gets no
  // extra empty line, because from then equals the text's size.
  for (std::size_t at; (at = text.find(L"\r\n", from)) != std::wstring::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

bool copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  // Files already at the target are left as they are and missing ones added. The copy overwrites
  // the error code of create_directories, so the result tells about the copy alone.
  std::filesystem::copy(
      from, to,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
  return !ec;
}

}  // namespace

std::wstring HT_threejs_base_r131() {
  std::vector<std::wstring> lines{
      L"<!DOCTYPE html>",
      L"<html\tlang=\"ja\"\t>",
      L"\t<head\t>",
      L"\t\t<meta\tcharset=\"UTF-8\"\t/>",
      L"\t\t<meta\tname=\"viewport\"\tcontent=\"width=device-width,initial-scale=1.0\"\t/>",
      L"\t\t<title>%3d_title%</title>",
      L"\t\t<!--\tname  \t:\t%tmpl_nam%\t\t-->",
      L"\t\t<!--\tcreate\t:\t%c_d_time%\t\t-->",
      L"\t\t<!--\tmodify\t:\t%m_d_time%\t\t-->",
      L"",
      L"\t\t<style>",
      L"\t\t\tbody {",
      L"\t\t\t\tbackground-color\t:\t#404040\t;",
      L"\t\t\t\tmargin\t\t\t\t:\t0px\t\t;",
      L"\t\t\t\toverflow\t\t\t:\thidden\t;",
      L"\t\t\t\t}",
      L"\t\t\t</style>",
      L""};
  for (std::wstring& line : script_lines(kScriptHost)) lines.push_back(std::move(line));
  for (const wchar_t* line : {
           L"",
           L"\t\t</head>",
           L"\t<body>",
           L"",
           L"\t\t<script>",
           L"\t\t\t\"use strict\";",
       }) {
    lines.emplace_back(line);
  }
  lines.push_back(L"\t\t\tlet\t\tqmoFile\t= '" + std::wstring(kSampleHost) +
                  L"/Quenta/3D_Data/color/cube.qmo' ;");
  for (const wchar_t* line : {
           L"\t\t\tlet\t\tobj_L_W =     0 ;",
           L"\t\t\tlet\t\tobj_L_D =     0 ;",
           L"\t\t\tlet\t\tobj_L_H =     0 ;",
           L"\t\t\tlet\t\tobj_G_W =  1000 ;",
           L"\t\t\tlet\t\tobj_G_D =  1000 ;",
           L"\t\t\tlet\t\tobj_G_H =  1000 ;",
           L"/*#",
           L"\t\t\t\t\tqmoFile\t= \"%qmo_file%\";",
           L"\t\t\t\t\tobj_L_W =  %obj_lt_w% ;",
           L"\t\t\t\t\tobj_L_D =  %obj_lt_d% ;",
           L"\t\t\t\t\tobj_L_H =  %obj_lt_h% ;",
           L"\t\t\t\t\tobj_G_W =  %obj_gt_w% ;",
           L"\t\t\t\t\tobj_G_D =  %obj_gt_d% ;",
           L"\t\t\t\t\tobj_G_H =  %obj_gt_h% ;",
           L"#*/",
           L"\t\t\tViewerStart10\t(qmoFile,obj_L_W,obj_L_D,obj_L_H,obj_G_W,obj_G_D,obj_G_H) ;",
           L"\t\t\t</script>",
           L"",
           L"\t\t<!--\tEH_mark\t-->",
           L"",
           L"\t\t</body>",
           L"\t</html>",
           L"",
       }) {
    lines.emplace_back(line);
  }
  return String_Join_Line(lines);
}

std::wstring HT_get_threejs_tmpl_w_conf(const std::wstring& modelPath) {
  return Path_AddLastSP(HT_get_path_w_conf(modelPath)) + kTemplateName;
}

std::wstring HT_get_threejs_tmpl_path(const std::wstring& modelPath) {
  const std::wstring path = HT_get_threejs_tmpl_w_conf(modelPath);
  const F_Stat stat(path);
  // Only a file last changed before the built-in text's own date is outdated. A template edited
  // after that date is used as it is, so changes made by hand are kept.
  if (stat.IsRegular() && stat.GetMTime() < template_time()) {
    const std::wstring old = path + L".old";
    // An ".old" file left by an earlier replacement is backed up before the copy below takes its
    // name.
    CopyBackup(old, true);
    File_Copy(path, old, false);
    CopyBackup(path, true);
    std::error_code ec;
    // The removal makes the existence test below fail, which leads to the new text being written.
    // If the file cannot be removed, the error is passed over and the old template stays in use.
    std::filesystem::remove(std::filesystem::path(path), ec);
  }
  if (File_IsExist(path)) return path;
  Folder_Create(Path_GetDir(path));
  // Without a script server the addresses are root-relative: the page's own
  // site serves the library.
  const std::wstring base = HT_Get_ScriptBase();
  std::wstring text = HT_threejs_base_r131();
  // The paths behind the host begin with a slash, so with an empty base
  // "//lib.quenta.invalid/_lib/js" becomes "/_lib/js".
  text = replace_all(text, kScriptHost, base);
  text = replace_all(text, kSampleHost, base);
  // The creation time is settled here, once for the template; %m_d_time% stays in the file and is
  // filled in for each page.
  text = replace_all(text, L"%c_d_time%", std::wstring(kTemplateStamp) + L"\thtm_tj_t");
  // A failure is only logged and the path returned all the same; HT_Make_three_js_html then gives
  // up when it gets no lines from it.
  if (!SaveUTF8(path.c_str(), lines_of(text), false)) {
    LogMessage((L"HT_get_threejs_tmpl_path: the template could not be written: " + path).c_str());
  }
  return path;
}

bool HT_Make_three_js_html(const std::wstring& pagePath, const std::wstring& title,
                           const std::wstring& modelPath, const Extent3<double>& extent,
                           const wchar_t* tmplName) {
  const std::wstring pageTitle = title.empty() ? Path_GetTitle(pagePath) : title;
  if (File_IsExist(pagePath)) CopyBackup(pagePath, true);
  std::wstring tmpl = HT_get_threejs_tmpl_path(modelPath);
  if (tmplName != nullptr && *tmplName != L'\0') {
    const std::wstring named = Path_AddLastSP(HT_get_path_w_conf(modelPath)) + tmplName;
    // The first name that exists wins: for "my", a file "my" goes before "my.html". When none
    // exists, the default template stays in use without a message.
    for (const std::wstring& candidate : {named, named + L".html", named + L".htm"}) {
      if (File_IsExist(candidate)) {
        tmpl = candidate;
        break;
      }
    }
  }
  const std::vector<std::wstring> lines = LoadTextFile(tmpl.c_str());
  if (lines.empty()) return false;
  std::wstring text = String_Join_Line(lines);
  // Removing the comment marks turns the assignments of the model's own values into live script.
  text = replace_all(text, L"/*#", L"");
  text = replace_all(text, L"#*/", L"");
  text = replace_all(text, L"%tmpl_nam%", comment_safe(tmpl));
  text = replace_all(text, L"%m_d_time%", Now_Format(L"%Y/%m/%d %H:%M:%S"));
  text = replace_all(text, L"%3d_title%", HT_Html_Escape(pageTitle));
  // The inner form is made first: the name becomes an address, and that address the content of a
  // script string. The folder is dropped, so the model has to lie beside the page to be found.
  text = replace_all(text, L"%qmo_file%", HT_Js_String(HT_Url_Encode(Path_GetName(modelPath))));
  // The extent's x, y and z go to the W, D and H values, its lower corner to the lt marks and its
  // upper corner to the gt marks.
  text = replace_all(text, L"%obj_lt_w%", fixed6(extent.min.x));
  text = replace_all(text, L"%obj_lt_d%", fixed6(extent.min.y));
  text = replace_all(text, L"%obj_lt_h%", fixed6(extent.min.z));
  text = replace_all(text, L"%obj_gt_w%", fixed6(extent.max.x));
  text = replace_all(text, L"%obj_gt_d%", fixed6(extent.max.y));
  text = replace_all(text, L"%obj_gt_h%", fixed6(extent.max.z));
  if (!SaveUTF8(pagePath.c_str(), lines_of(text), false)) return false;
  // The result is not looked at: the page is already written, and a failed copy is logged by the
  // installer.
  if (HT_Get_Server().empty()) HT_Install_script_library(HT_Get_out_root(pagePath));
  return true;
}

bool HT_Make_three_js_html(const std::wstring& name, const Extent3<double>& extent,
                           const wchar_t* tmplName) {
  const std::wstring ext = Path_GetExtLow(name);
  // The extension is compared in lower case, so "CUBE.HTM" is a page too and keeps its name, with
  // a "qmo" of the same name as its model.
  const bool isPage = ext == L"html" || ext == L"htm";
  const std::wstring page = isPage ? name : Path_ChangeExt(name, L"html");
  const std::wstring model = isPage ? Path_ChangeExt(name, L"qmo") : name;
  return HT_Make_three_js_html(page, Path_GetTitle(page), model, extent, tmplName);
}

bool GonsA_ToWGL(const GonsA& gonsA, const wchar_t* outName) {
  const Extent3<double> extent = GonsA_GetExtent(gonsA);
  // Only a mesh without size in all three directions is refused; a flat one of 10 x 10 x 0 still
  // gets a page.
  if (extent.max.x == extent.min.x && extent.max.y == extent.min.y &&
      extent.max.z == extent.min.z) {
    return false;
  }
  std::wstring page = outName ? outName : L"";
  const std::wstring ext = Path_GetExtLow(page);
  if (ext != L"html" && ext != L"htm") page = Path_ChangeExt(page, L"html");
  // The model goes first, so no page is made for a model that could not be written. The call below
  // derives the same "qmo" name again from the page's name.
  if (!GonsA_ToOBJ(gonsA, Path_ChangeExt(page, L"qmo"))) return false;
  return HT_Make_three_js_html(page, extent, nullptr);
}

std::wstring HT_Get_script_library() {
  const std::wstring setting =
      Env(Profile::GetReg_Common().c_str()).GetStr(L"FilePath", L"htm_lib_source", L"");
  return setting.empty() ? FromUtf8(quenta_web_lib_folder) : setting;
}

bool HT_Install_script_library(const std::wstring& outRoot) {
  // An empty root has to be refused as well: the target would become "/_lib", which is in the root
  // of the file system.
  if (outRoot.empty() || Path_Normalize(outRoot) == L"/") return false;
  const std::wstring marker = Path_DelLastSP(outRoot) + kViewerScript;
  // One file test settles the usual case, so making many pages in one root copies the tree once. A
  // library already there is not refreshed.
  if (File_IsExist(marker)) return true;
  const std::filesystem::path source = std::filesystem::path(HT_Get_script_library()) / "_lib";
  if (!copy_tree(source, std::filesystem::path(Path_DelLastSP(outRoot)) / "_lib")) {
    LogMessage((L"HT_Install_script_library: the script library could not be copied to " + outRoot)
                   .c_str());
  }
  // The marker decides, not the result of the copy: an error is logged above, but the call still
  // succeeds when the viewer script has arrived.
  return File_IsExist(marker);
}
