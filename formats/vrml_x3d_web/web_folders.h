// Where generated web pages stand: the web output root that stands for the
// root of the web site (a setting, or the deepest folder with one of the
// usual names of such folders), the application root below it, links
// between files relative to it, the folder of page templates, and the
// scheme and server of the shared script library.
#pragma once

#include <string>

// "FilePath" / "htm_out_root" of the suite's settings; empty when unset.
std::wstring HT_Get_out_root();
// The setting when set; otherwise the path cut after its deepest folder
// named "www", "web", "documents", "document", "public", "wwwroot",
// "dropbox", "skydrive", "onedrive", "google drive" or "Quenta.tmp"
// (without regard to case), the root folder "/" when none is; empty for an
// empty path. An existing file's own name is not looked at.
std::wstring HT_Get_out_root(const std::wstring& path);
// The web output root and the first folder below it on the way to the
// path; empty without a web output root.
std::wstring HT_Get_ap_root(const std::wstring& path);
// "../" once per folder from the path's folder up to its application root;
// "./" in the application root itself.
std::wstring HT_Get_relative_root(const std::wstring& path);
// A link from the file current to target: the relative root of current and
// the part of target behind its application root; target itself when that
// is no longer than its application root. Forward slashes.
std::wstring HT_Get_relative_path(const std::wstring& current, const std::wstring& target);
// The template folder for pages about the file: "w_Conf" in its application
// root, or in the suite's temporary folder when that is no folder or the
// path has no marker folder (its root would be the file system's own).
std::wstring HT_get_path_w_conf(const std::wstring& path);
// "Preference" / "http___2019_10" (default "https:") and "server_2019_10"
// (default empty: the pages then load the script library from their own
// site, by root-relative addresses).
std::wstring HT_Get_HTTP();
std::wstring HT_Get_Server();
// What stands in front of "/_lib/..." in script addresses: scheme and
// server, or nothing when no server is set.
std::wstring HT_Get_ScriptBase();
