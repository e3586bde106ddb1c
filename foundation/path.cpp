/*
 * Splits path texts at their last separator and last dot and builds new paths from the pieces. The
 * small helpers hold the shared rules; the Path_ functions and the older ones differ mainly in
 * what they return when a part is absent. Pointer overloads convert their argument and end in the
 * string form, so a rule has to be changed in one place only. Path_Absolute is the exception to
 * pure text work, since it needs the current folder.
 */
#include "foundation/path.h"

#include "foundation/charset.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "platform/text_codec.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr wchar_t kSeparators[] = L"\\/";
constexpr wchar_t kNoFolder[] = L"\\";
constexpr wchar_t kPlaceholderName[] = L"????????.???";
constexpr wchar_t kPlaceholderTitle[] = L"????????";

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whichever separator comes last: a name never holds either, so a backslash
// earlier in the text must not win over a later slash.
std::size_t last_separator(const std::wstring& path) { return path.find_last_of(kSeparators); }

// The folder before the last separator, kept apart from the "no separator"
// case that each layer marks in its own way.
std::wstring folder_before(const std::wstring& path, std::size_t separator) {
  // A name in the root; the root itself has no folder above it.
  if (separator == 0 && path[0] == L'/' && path.size() > 1) return L"/";
  // "a/b/" gives "a/b", because a trailing separator is followed by an empty name. "/" alone gives
  // empty text.
  return path.substr(0, separator);
}

// The path up to and including its last separator: what stays when the name
// is replaced. Empty for a bare name, so that it is not moved to the root.
std::wstring folder_prefix(const std::wstring& path) {
  const std::size_t separator = last_separator(path);
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Any "?" counts here, while the older layer's test below knows only the exact placeholder:
// "d/a?.txt" has no title in the Path_ layer but the title "a?" in the older one.
bool has_no_parts(const std::wstring& name) {
  return name.empty() || name == L" " || name.find(L'?') != std::wstring::npos;
}

bool is_placeholder_or_blank(const std::wstring& name) {
  return name.empty() || name == L" " || name == kPlaceholderName;
}

// The last dot decides, here and in ext_of_name: "a.tar.gz" splits into "a.tar" and "gz", and
// ".profile" into an empty title and "profile".
std::wstring title_of_name(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring ext_of_name(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring older_title_of_name(const std::wstring& name) {
  return is_placeholder_or_blank(name) ? std::wstring(kPlaceholderTitle) : title_of_name(name);
}

}  // namespace

bool Path_LastIsSP(const std::wstring& fold) { return !fold.empty() && is_separator(fold.back()); }
bool Path_LastIsSP(const wchar_t* fold) { return Path_LastIsSP(To_tstring(fold)); }

std::wstring Path_AddLastSP(const std::wstring& folder, wchar_t sp) {
  // Empty text means the current folder; a separator added to it would name the root instead.
  if (folder.empty() || Path_LastIsSP(folder)) return folder;
  return folder + sp;
}
std::wstring Path_AddLastSP(const wchar_t* folder, wchar_t sp) {
  return Path_AddLastSP(To_tstring(folder), sp);
}

std::wstring Path_DelLastSP(const std::wstring& folder) {
  // Only "/" is kept as a root: a lone "\" becomes empty, and "a//" loses just one of its
  // separators.
  if (!Path_LastIsSP(folder) || folder == L"/") return folder;
  return folder.substr(0, folder.size() - 1);
}
std::wstring Path_DelLastSP(const wchar_t* folder) { return Path_DelLastSP(To_tstring(folder)); }

std::wstring Path_GetDir(const std::wstring& pathName_) {
  const std::size_t separator = last_separator(pathName_);
  if (separator == std::wstring::npos) return kNoFolder;
  return folder_before(pathName_, separator);
}
std::wstring Path_GetDir(const wchar_t* pathName_) { return Path_GetDir(To_tstring(pathName_)); }

std::wstring Path_GetName(const std::wstring& pathName_) {
  const std::size_t separator = last_separator(pathName_);
  return separator == std::wstring::npos ? pathName_ : pathName_.substr(separator + 1);
}
std::wstring Path_GetName(const wchar_t* pathName_) { return Path_GetName(To_tstring(pathName_)); }

std::wstring Path_GetTitle(const std::wstring& pathName_) {
  const std::wstring name = Path_GetName(pathName_);
  return has_no_parts(name) ? std::wstring() : title_of_name(name);
}
std::wstring Path_GetTitle(const wchar_t* pathName_) {
  return Path_GetTitle(To_tstring(pathName_));
}

std::wstring Path_GetExt(const std::wstring& pathName_) {
  const std::wstring name = Path_GetName(pathName_);
  return has_no_parts(name) ? std::wstring() : ext_of_name(name);
}
std::wstring Path_GetExt(const wchar_t* pathName_) { return Path_GetExt(To_tstring(pathName_)); }

std::wstring Path_GetExtLow(const std::wstring& pathName_) {
  return String_ToLower(Path_GetExt(pathName_));
}
std::wstring Path_GetExtLow(const wchar_t* pathName_) {
  return Path_GetExtLow(To_tstring(pathName_));
}

std::wstring Path_GetBase(const std::wstring& pathName) {
  // The title is taken from the name alone, so a dot in a folder is not mistaken for an extension:
  // "v1.2/readme" stays as it is. A name holding "?" has no title and leaves only the folder.
  return folder_prefix(pathName) + Path_GetTitle(pathName);
}
std::wstring Path_GetBase(const wchar_t* pathName) { return Path_GetBase(To_tstring(pathName)); }

// Only the last extension is replaced: "a.tar.gz" with "zip" or ".zip" becomes "a.tar.zip".
std::wstring Path_ChangeExt(const std::wstring& pathName, const std::wstring& ext) {
  std::wstring result = Path_GetBase(pathName);
  if (ext.empty()) return result;
  if (ext[0] != L'.') result += L'.';
  return result + ext;
}
std::wstring Path_ChangeExt(const wchar_t* pathName, const wchar_t* ext) {
  return Path_ChangeExt(To_tstring(pathName), To_tstring(ext));
}

std::wstring Path_GetDrive(const std::wstring& pathName_) {
  if (pathName_.empty() || pathName_[0] != L'/') return std::wstring();
  if (pathName_.size() > 1 && is_separator(pathName_[1])) return std::wstring();  // //server
  return L"/";
}
std::wstring Path_GetDrive(const wchar_t* pathName_) {
  return Path_GetDrive(To_tstring(pathName_));
}

std::wstring Path_Normalize(const std::wstring& path_, wchar_t sp) {
  // Both kinds of separator are brought to a backslash first, so that the one split below sees
  // every piece however the text was written.
  std::wstring text = String_JoinQuiet(String_Split(path_, L'\\'), L"\\");
  text = String_JoinQuiet(String_Split(text, L'/'), L"\\");
  const std::vector<std::wstring> pieces = String_Split(text, L'\\');
  std::vector<std::wstring> kept;
  kept.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Empty pieces come from neighbouring separators and are dropped from the third piece on. The
    // first two stay even when empty, since they stand for leading separators: "//server//x"
    // becomes "//server/x" and still reads as a network name.
    if (i < 2 || !pieces[i].empty()) kept.push_back(pieces[i]);
  }
  std::wstring result = String_JoinQuiet(kept, std::wstring_view(&sp, 1));
  // Only separators: the root must not turn into the current folder.
  if (result.empty() && !path_.empty() && path_[0] == L'/') result = sp;
  return result;
}
std::wstring Path_Normalize(const wchar_t* path_, wchar_t sp) {
  return Path_Normalize(To_tstring(path_), sp);
}

std::wstring Path_Absolute(const std::wstring& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(platform::to_utf8(path), error);
  // On failure the caller gets the text back as given, not an empty name.
  if (error) return path;
  // Works on the text alone: "/a/b/../c" becomes "/a/c" even where b is a link to another place.
  std::string normal = absolute.lexically_normal().string();
  // "/a/b/" stays a folder's name without its last separator, as elsewhere.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return platform::from_utf8(normal);
}

// Keeps the first folder and the name, and drops folders between them from the left. With len_max
// 23, "/home/user/docs/file.txt" (24 characters) gets the head "/home" and the tail
// "user/docs/file.txt". 5 + 18 + 5 is above 23, so "user/" goes; 5 + 13 + 5 fits and gives
// "/home/.../docs/file.txt".
std::wstring Path_GetAbbreviate(const std::wstring& path_name_, unsigned len_max) {
  if (path_name_.size() <= len_max) return path_name_;
  const std::wstring name = Path_GetName(path_name_);
  // The name is returned whole here, even though it is longer than len_max.
  if (len_max < name.size()) return name;

  std::wstring head = Path_GetDrive(path_name_);
  if (path_name_.size() - name.size() > 3) {
    // The search starts beyond the root's own separator, so that the head becomes the first
    // folder, "/home", and not just "/".
    const std::size_t separator = path_name_.find_first_of(kSeparators, head.size() + 1);
    if (separator != std::wstring::npos) head = path_name_.substr(0, separator);
  }
  // The 5 is the room for a separator after the head and for ".../". Once this test is passed, the
  // loop below has reached a fitting length at the latest when only the name is left.
  if (len_max < name.size() + head.size() + 5) return name;

  std::size_t tail_start = head.size();
  if (tail_start < path_name_.size() && is_separator(path_name_[tail_start])) ++tail_start;
  std::wstring tail = path_name_.substr(tail_start);
  while (head.size() + tail.size() + 5 > len_max) {
    const std::size_t separator = tail.find_first_of(kSeparators);
    if (separator == std::wstring::npos) break;
    tail.erase(0, separator + 1);
  }
  return Path_AddLastSP(head) + L".../" + tail;
}
std::wstring Path_GetAbbreviate(const wchar_t* path_name_, unsigned len_max) {
  return Path_GetAbbreviate(To_tstring(path_name_), len_max);
}

int FolderLastIsSP(const wchar_t* folder) { return Path_LastIsSP(folder) ? 1 : 0; }
int FolderLastIsSP(const std::wstring& folder) { return Path_LastIsSP(folder) ? 1 : 0; }

std::wstring FolderAddLastSP(const wchar_t* folder, wchar_t sp) {
  return Path_AddLastSP(folder, sp);
}
std::wstring FolderAddLastSP(const std::wstring& folder, wchar_t sp) {
  return Path_AddLastSP(folder, sp);
}

std::wstring FolderDelLastSP(const wchar_t* folder) { return Path_DelLastSP(folder); }
std::wstring FolderDelLastSP(const std::wstring& folder) { return Path_DelLastSP(folder); }

// A bare name counts as no name in this layer: "file.txt" gives the placeholder, which
// GetFileTitle and GetFileExt then answer with placeholders of their own.
std::wstring GetFileName(const std::wstring& pathName) {
  const std::size_t separator = last_separator(pathName);
  return separator == std::wstring::npos ? std::wstring(kPlaceholderName)
                                         : pathName.substr(separator + 1);
}

std::wstring GetFileTitle(const std::wstring& pathName) {
  return older_title_of_name(GetFileName(pathName));
}

std::wstring GetFileExt(const std::wstring& pathName) {
  const std::wstring name = GetFileName(pathName);
  // An empty, blank or placeholder name is handed back as it is; a real name without a dot gives
  // empty text.
  return is_placeholder_or_blank(name) ? name : ext_of_name(name);
}

std::wstring GetFileExtLow(const wchar_t* pathName) { return GetFileExtLow(To_tstring(pathName)); }
std::wstring GetFileExtLow(const std::wstring& pathName) {
  return String_ToLower(GetFileExt(pathName));
}

std::wstring GetFileDir(const std::wstring& pathName) { return Path_GetDir(pathName); }

std::wstring GetBaseName(const std::wstring& pathName) {
  if (last_separator(pathName) == std::wstring::npos) return older_title_of_name(pathName);
  return folder_prefix(pathName) + GetFileTitle(pathName);
}
