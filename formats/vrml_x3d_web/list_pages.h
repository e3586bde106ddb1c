// The pieces of the upload index page of a folder: the style sheet, the
// image slider's head and body, the tables of files with their thumbnails,
// the home link, the time line, and the splitting of file lists by name and
// extension. File names reach the pages as escaped addresses and texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "document/xml_element.h"

using FileList = std::vector<std::wstring>;
// The files that match and the rest, each in the order of the input.
using SplitList = std::vector<FileList>;

// CR LF, the image rule, the slider rule and the rules of the classes
// "n_view", "data_3d", "data_br", "data_ia" and "index" with the widths of
// their "img_width_" settings.
std::wstring HS_get_style();
// The slider's scripts (jQuery and bxSlider), its style sheet and the
// script that starts it; from the script server, or from the page's own
// site without one.
Xml_E HT_Make_bxslider_head();
// A "div" of class "bxslider" with one linked image per file (page and
// images in one folder).
Xml_E HT_Make_bxslider_body(const FileList& images);
// An "hr" and the time of writing, right-aligned.
Xml_E HT_Make_hr_m_time();
// The home link (the site's icon and host name) as HTML text, CR LF after
// every line.
std::wstring HT_make_home_link();
// "main_lnk.htm" in the suite's settings folder.
std::wstring HT_get_htm_path();

// The thumbnail of a file: below "images" of its application root on the
// file's own relative path (beside the file in "images" without one), named
// after the file with the extension of "FilePath" / "htm_out_thumb_ext"
// ("jpg") appended. Leftover "dib" files beside it are deleted at exit; the
// folder is made when the file has an application root.
std::wstring HT_GetThumbPath(const std::wstring& file);
// The thumbnail path, or it with the extension "jpg" or "png", that exists;
// empty when none does.
std::wstring HT_GetExistThumb(const std::wstring& file);
bool HT_IsExistThumb(const std::wstring& file);
// The link from base (the file itself when empty) to the file's thumbnail;
// empty without one.
std::wstring HT_Get_content_thumb(const std::wstring& file, const std::wstring& base = L"");

// The cell (one tile, or an image cell and a name cell, as
// "Preference" / "other_tr_is_Tile" says) of one file, as HTML text.
std::wstring HT_Make_other_td(const std::wstring& file);
// The cells in rows of "other_tr_count" (1 to 5), each row as HTML text.
std::vector<std::wstring> HT_Make_other_tr_td(const std::vector<std::wstring>& cells);
// The rows of the files: those with a thumbnail first. With makeThumb a
// file without a thumbnail gets one (Make_Thumb_Other, "thumb_width"
// pixels); a thumbnail whose time differs from its file's is deleted.
std::wstring HT_Make_other_tr(const FileList& files, bool makeThumb);
// A centred table of the files whose names begin with prefix, then of the
// rest; files is left holding the rest.
Xml_E HT_Make_other_a(FileList& files, bool makeThumb, const std::wstring& prefix);
// Makes the thumbnail of a file at thumbPath from the desktop's thumbnail
// of it (size at least 10 pixels), with the file's modification time, and
// with "Debug" / "dump_dib" set also a BMP copy with ".dib" appended;
// whether the thumbnail exists afterwards. The file type's icon, which
// stands in where the desktop has no thumbnail, is not drawn here.
bool Make_Thumb_Other(const std::wstring& file, const std::wstring& thumbPath, int size);

// Splits the files by the lower-case head and tail of their names.
SplitList Extract_name_ext(const FileList& files, const std::wstring& prefix,
                           const std::wstring& suffix);
FileList Extract_target(const SplitList& split);
FileList Extract_other(const SplitList& split);
// Images ("png", "jpg", "bmp", "svg") whose names begin with prefix (case
// counted), and the rest.
SplitList Extract_img_file(const FileList& files, const std::wstring& prefix);
