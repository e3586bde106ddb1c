/*
 * Works out where a page stands in its web site from its path, the settings and the folders on
 * disk. The output root is found first, the application root is the first folder below it, and
 * relative links are built by counting folders up to that root. The steps call one another in that
 * order, so a changed root moves links and the template folder alike.
 */
#include "formats/vrml_x3d_web/web_folders.h"

#include <array>
#include <string_view>
#include <vector>

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_list.h"
#include "foundation/suite_folders.h"
#include "settings/env.h"
#include "settings/preference.h"

namespace {

// Compared with a lower-cased folder name, so entries must be in lower case.
constexpr std::array<std::wstring_view, 11> kRootNames{
    L"www",     L"web",      L"documents", L"document",     L"public",    L"wwwroot",
    L"dropbox", L"skydrive", L"onedrive",  L"google drive", L"quenta.tmp"};

// Empty pieces are kept: "/srv/www" gives "", "srv" and "www", and joining them with "/" restores
// the leading separator.
std::vector<std::wstring> components(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::wstring piece;
  for (const wchar_t c : path) {
    if (c == L'/' || c == L'\\') {
      parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  parts.push_back(piece);
  return parts;
}

bool is_file(const std::wstring& path) { return F_Stat(path).IsRegular(); }

// The path itself, or its folder when it names an existing file.
std::wstring folder_of(const std::wstring& path) {
  // A path that names no existing file counts as a folder, so its last name adds a level to
  // relative links.
  return is_file(path) ? Path_DelLastSP(Path_GetDir(path)) : Path_Normalize(path);
}

// The part of path behind root and its separator, cut at separators; the
// part is taken by length, not by comparing the leading characters.
std::vector<std::wstring> below(const std::wstring& path, const std::wstring& root) {
  if (path.size() <= root.size()) return {};
  std::wstring rest = path.substr(root.size());
  if (!rest.empty() && (rest.front() == L'/' || rest.front() == L'\\') && root != L"/")
    rest.erase(0, 1);
  std::vector<std::wstring> parts;
  for (const std::wstring& p : components(rest)) {
    // Dropping empty pieces keeps doubled or trailing separators from counting as folders.
    if (!p.empty()) parts.push_back(p);
  }
  return parts;
}

}  // namespace

std::wstring HT_Get_out_root() {
  return Env(Profile::GetReg_Common().c_str()).GetStr(L"FilePath", L"htm_out_root", L"");
}

std::wstring HT_Get_out_root(const std::wstring& path) {
  const std::wstring setting = HT_Get_out_root();
  if (!setting.empty()) return setting;
  std::vector<std::wstring> parts = components(Path_Normalize(path));
  if (is_file(path) && !parts.empty()) parts.pop_back();
  if (parts.empty() || (parts.size() == 1 && parts[0].empty())) return L"";
  // With no marker only the first component is kept; for an absolute path with "/" that is the
  // empty piece, which becomes "/" at the end.
  std::size_t keep = 1;
  // Runs from the end so that the deepest marker wins: /srv/www/site/public/img gives
  // /srv/www/site/public. Component 0 needs no test, since it is kept anyway.
  for (std::size_t i = parts.size(); i-- > 1;) {
    const std::wstring lower = String_ToLower(parts[i]);
    bool marker = false;
    for (const std::wstring_view name : kRootNames) marker = marker || lower == name;
    if (marker) {
      keep = i + 1;
      break;
    }
  }
  std::wstring root;
  for (std::size_t i = 0; i < keep; ++i) root += (i ? L"/" : L"") + parts[i];
  return root.empty() ? L"/" : Path_Normalize(root);
}

// With the root /srv/www, the existing file /srv/www/shop/img/a.png gives /srv/www/shop; a file
// directly in the root gives the root itself.
std::wstring HT_Get_ap_root(const std::wstring& path) {
  const std::wstring root = HT_Get_out_root(path);
  if (root.empty()) return L"";
  const std::vector<std::wstring> parts = below(folder_of(path), root);
  if (parts.empty()) return Path_Normalize(root);
  return Path_Normalize(Path_AddLastSP(root) + parts.front());
}

std::wstring HT_Get_relative_root(const std::wstring& path) {
  const std::vector<std::wstring> parts = below(folder_of(path), HT_Get_ap_root(path));
  if (parts.empty()) return L"./";
  std::wstring up;
  for (std::size_t i = 0; i < parts.size(); ++i) up += L"../";
  return up;
}

// Only the target's application root is cut off, so the link holds when both files share that
// root. From shop/a/p.htm to shop/img/x.png it is "../" and "img/x.png".
std::wstring HT_Get_relative_path(const std::wstring& current, const std::wstring& target) {
  const std::wstring apRoot = HT_Get_ap_root(target);
  if (apRoot.size() < target.size()) {
    std::wstring rest = target.substr(apRoot.size());
    if (!rest.empty() && (rest.front() == L'/' || rest.front() == L'\\')) rest.erase(0, 1);
    return Path_Normalize(HT_Get_relative_root(current) + rest, L'/');
  }
  return Path_Normalize(target, L'/');
}

std::wstring HT_get_path_w_conf(const std::wstring& path) {
  std::wstring folder = HT_Get_ap_root(path);
  // Without a marker folder the root is the file system's own, and the
  // folder below it (/home, /tmp, /var) is shared: never a place for our
  // templates.
  if (folder.empty() || HT_Get_out_root(path) == L"/" || !F_Stat(folder).IsDirectory())
    folder = Get_Quenta_tmp();
  // The folder is only named here, not created.
  return Path_AddLastSP(folder) + L"w_Conf";
}

std::wstring HT_Get_HTTP() { return Prefer_Get(L"http___2019_10", L"https:"); }

std::wstring HT_Get_Server() { return Prefer_Get(L"server_2019_10", L""); }

// Scheme and server are joined as they stand, so any slashes between them must come from the
// settings.
std::wstring HT_Get_ScriptBase() {
  const std::wstring server = HT_Get_Server();
  return server.empty() ? L"" : HT_Get_HTTP() + server;
}
