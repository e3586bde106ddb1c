/*
 * Lists folders, one level or a whole tree, filters the lists by name patterns and copies or moves
 * the files found. The EnumFiles functions return files and folders in one list and mark a folder
 * by a separator at its end, which ExtractFiles and ExtractFolders go by. The functions starting
 * with Folder that list entries give paths without that mark, fill an optional output list and
 * return the count. Both groups read through list_folder and enter only folders that may_walk_into
 * accepts. The tree walks don't recurse but step through a list that grows as folders are found.
 */
#include "foundation/file_enum.h"

#include "foundation/charset.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "platform/text_codec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct DirEntry {
  std::wstring name;
  bool folder = false;
};

// Paths are wide strings throughout; the system calls get them normalised and in UTF-8.
std::string native(const std::wstring& path) { return platform::to_utf8(Path_Normalize(path)); }

bool is_dot(const std::wstring& name) { return name == L"." || name == L".."; }

bool ends_in_separator(const std::wstring& entry) {
  return !entry.empty() && (entry.back() == L'/' || entry.back() == L'\\');
}

// The folder's entries, dot entries included, in the order of their names
// (the directory's own order differs from one file system to the next). A
// symbolic link to a folder is a folder here.
std::vector<DirEntry> list_folder(const std::wstring& folder) {
  std::vector<DirEntry> entries;
  // The pointer closes the directory on every way out. An empty path means the current folder.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(
      ::opendir(native(folder.empty() ? L"." : folder).c_str()), &::closedir);
  // A folder that can't be opened gives the same empty list as one without entries.
  if (!dir) return entries;
  while (const dirent* found = ::readdir(dir.get())) {
    struct stat st {};
    // The flag 0 makes fstatat follow links, so a link to a folder counts as a folder. An entry
    // whose state can't be read, such as a link to nothing, counts as a file.
    const bool folderEntry =
        ::fstatat(::dirfd(dir.get()), found->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({platform::from_utf8(found->d_name), folderEntry});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

// Tree walks go into real folders only: a symbolic link may lead back up the
// tree or out of it.
bool may_walk_into(const std::wstring& folderEntry) {
  struct stat st {};
  // lstat looks at the link itself. The separator at the end has to go first, because with it the
  // system would follow the link and report the folder behind it.
  return ::lstat(native(Path_DelLastSP(folderEntry)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::wstring> walkable(const std::vector<std::wstring>& entries) {
  std::vector<std::wstring> folders;
  for (const auto& entry : ExtractFolders(entries)) {
    if (may_walk_into(entry)) folders.push_back(entry);
  }
  return folders;
}

void append(std::vector<std::wstring>& to, const std::vector<std::wstring>& from) {
  // from must not be the same vector as to, since a vector can't take in a range of its own
  // elements.
  to.insert(to.end(), from.begin(), from.end());
}

// The pattern match of the older layer's directory search.
bool wildcard_match(std::wstring_view name, std::wstring_view pattern) {
  // star is the place of the last "*" and resume the place in the name where its match ends. On a
  // mismatch that star takes one more character and matching goes on from there; earlier stars
  // need no second try. With "a*b" and "abcb" the first b matches too early, the star grows over
  // "bc" and the last b completes the match.
  std::size_t n = 0, p = 0, star = std::wstring_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // The name is used up, so anything but stars left in the pattern means no match.
  return p == pattern.size();
}

bool search_matches(const std::wstring& name, const std::wstring& pattern) {
  const std::wstring lowered = String_ToLower(pattern);
  // Here "*.*" takes every name, even one without a dot; ExtractFiles_match asks for the dot.
  return lowered == L"*.*" || wildcard_match(String_ToLower(name), lowered);
}

// A pattern whose part before its first dot is only question marks (80 at
// most) asks for titles of exactly that length.
std::size_t title_length_asked(const std::wstring& pattern) {
  const auto dot = pattern.find(L'.');
  if (dot == std::wstring::npos || dot == 0 || dot > 80) return 0;
  return pattern.find_first_not_of(L'?') == dot ? dot : 0;
}

std::wstring title_of(const std::wstring& name) {
  const auto dot = name.rfind(L'.');
  // A name whose only dot is its first character, such as ".profile", is a title as a whole.
  return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::vector<std::wstring> subfolders_of(const std::wstring& folder) {
  std::vector<std::wstring> found;
  for (const auto& entry : list_folder(folder)) {
    // The dot entries must be left out, as "." would lead the tree walk into the same folder again
    // without end.
    if (!entry.folder || is_dot(entry.name)) continue;
    const std::wstring path = folder + L"/" + entry.name;
    if (may_walk_into(path)) found.push_back(path);
  }
  return found;
}

}  // namespace

std::vector<std::wstring> EnumFiles_MFC(const std::wstring& path, bool skipDot) {
  std::vector<std::wstring> found;
  const std::wstring folder = Path_AddLastSP(path);
  for (const auto& entry : list_folder(path)) {
    if (skipDot && is_dot(entry.name)) continue;
    // The separator at the end is the folder mark that the filters and tree walks depend on.
    found.push_back(entry.folder ? folder + entry.name + L"/" : folder + entry.name);
  }
  return found;
}

std::vector<std::wstring> EnumFiles(const wchar_t* path_, bool skipDot) {
  std::wstring folder = Path_DelLastSP(path_);
  // A path that is not a folder is replaced by the folder it lies in, so asking for a file lists
  // its neighbours.
  if (!F_Stat(folder).IsDirectory()) folder = Path_GetDir(folder);
  return EnumFiles_MFC(folder, skipDot);
}

std::vector<std::wstring> EnumFiles(const wchar_t* path, const std::wstring& wildName) {
  // The filter drops folder entries, so with a pattern only files come back.
  return ExtractFiles(EnumFiles(path, true), wildName);
}

std::vector<std::wstring> EnumFiles(const wchar_t* path, const wchar_t* wildName) {
  return EnumFiles(path, To_tstring(wildName));
}

std::vector<std::wstring> ExtractFiles(const std::vector<std::wstring>& foundFiles,
                                       const std::wstring& wildName) {
  std::vector<std::wstring> files;
  MessageMFC reporter(L"Extract files ...", ProgressMaxOf(foundFiles.size()));
  for (const auto& entry : foundFiles) {
    reporter.SetBarInc();
    // The step above counts every entry, also those dropped here, so that the bar reaches its
    // total.
    if (!ends_in_separator(entry) && ExtractFiles_match(entry, wildName)) files.push_back(entry);
  }
  return files;
}

// The pattern is split at its stars, and the pieces must occur in the name in that order. Case is
// ignored, and a question mark stands for itself.
bool ExtractFiles_match(const std::wstring& filePath, const std::wstring& wildName_) {
  const std::wstring name = String_ToLower(Path_GetName(filePath));
  const std::wstring pattern = String_ToLower(wildName_);
  if (pattern.empty() || pattern == L"*") return true;
  if (pattern == L"*.*") return name.find(L'.') != std::wstring::npos;
  const std::vector<std::wstring> pieces = SkipEmpty(String_Split(pattern, L'*'));
  // A pattern made only of stars, such as "**", has no pieces and takes every name.
  if (pieces.empty()) return true;
  std::wstring_view rest = name;
  for (const auto& piece : pieces) {
    const auto at = rest.find(piece);
    if (at == std::wstring_view::npos) return false;
    // The search goes on behind the piece just found, so two pieces can't share characters.
    rest.remove_prefix(at + piece.size());
  }
  const std::wstring_view whole = name;
  // The search alone would accept "ba.txt" for "a*.txt", as "a" and ".txt" occur in order. Without
  // a star at its start or end the pattern must also fit that end of the name.
  if (pattern.front() != L'*' && !whole.starts_with(pieces.front())) return false;
  if (pattern.back() != L'*' && !whole.ends_with(pieces.back())) return false;
  return true;
}

std::vector<std::wstring> ExtractFolders(const std::vector<std::wstring>& foundFiles) {
  std::vector<std::wstring> folders;
  for (const auto& entry : foundFiles) {
    if (ends_in_separator(entry)) folders.push_back(entry);
  }
  return folders;
}

std::vector<std::wstring> EnumFilesTree1(const wchar_t* path) {
  std::vector<std::wstring> result = EnumFiles(path, true);
  // The queue holds only folders to enter, while result gets everything, including links to
  // folders.
  std::vector<std::wstring> queue = walkable(result);
  MessageMFC reporter(L"Enumerate files ...", ProgressMaxOf(queue.size()));
  reporter.SetMessage(L"Enumerate files omp ...");
  // The index stays valid while append enlarges the queue; an iterator or a reference to an
  // element might not.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // The folder is read completely before the queue grows, as its path is still an element of
    // that queue.
    const std::vector<std::wstring> entries = EnumFiles(queue[i].c_str(), true);
    append(queue, walkable(entries));
    append(result, entries);
    // The total follows the queue, because new folders are found along the way.
    reporter.SetBarMax(ProgressMaxOf(queue.size()));
    reporter.SetBarInc();
  }
  return result;
}

std::vector<std::wstring> EnumFilesTree_MT(const wchar_t* path) {
  std::vector<std::wstring> result = EnumFiles(path, true);
  // The first level is read on the calling thread, and each of its folders becomes one piece of
  // work. EnumFilesTree1 walks each with lists of its own, so the threads share only result and
  // reporter.
  const std::vector<std::wstring> work = walkable(result);
  MessageMFC reporter(L"Enumerate files ...", ProgressMaxOf(work.size()));
  reporter.SetMessage(L"Enumerate files omp ...");
  const auto count = static_cast<std::int64_t>(work.size());
#pragma omp parallel for schedule(static)
  for (std::int64_t i = 0; i < count; ++i) {
    const std::vector<std::wstring> block =
        EnumFilesTree1(work[static_cast<std::size_t>(i)].c_str());
#pragma omp critical(EnumFilesTree_MT)
    {
      // One thread at a time may be in here, which protects result and reporter. A folder's
      // entries stay together, but the folders follow in the order in which they were finished, so
      // that order can change from run to run.
      append(result, block);
      reporter.SetBarInc();
    }
  }
  return result;
}

std::vector<std::wstring> EnumFilesTree(const wchar_t* path) { return EnumFilesTree_MT(path); }

std::vector<std::wstring> EnumFilesTree(const wchar_t* path, const std::wstring& wildName) {
  return ExtractFiles(EnumFilesTree_MT(path), wildName);
}

std::vector<std::wstring> EnumFilesTree(const wchar_t* path, const wchar_t* wildName) {
  return EnumFilesTree(path, To_tstring(wildName));
}

std::vector<std::wstring> EnumFoldersTree(const wchar_t* path) {
  std::vector<std::wstring> result = ExtractFolders(EnumFiles(path, true));
  MessageMFC reporter((Path_GetAbbreviate(path, 20) + L" Enumerate folders ...").c_str(),
                      ProgressMaxOf(result.size()));
  // result is both the answer and the queue: folders appended below are visited by this same loop,
  // which is why it goes by index.
  for (std::size_t i = 0; i < result.size(); ++i) {
    reporter.SetBarMax(ProgressMaxOf(result.size()));
    reporter.SetBarInc();
    const std::wstring folder = Path_DelLastSP(result[i]);
    // A link to a folder stays in the result but is not entered. A folder that has gone since it
    // was listed is passed over.
    if (File_IsExist(folder) && may_walk_into(folder)) {
      append(result, ExtractFolders(EnumFiles(folder.c_str(), true)));
    }
  }
  return result;
}

bool Folder_Copy_or_Move(const wchar_t* src, const wchar_t* dst, bool isMove, bool tree) {
  const std::wstring source = To_tstring(src);
  const std::wstring target = To_tstring(dst);
  if (source.empty() || target.empty()) return false;
  std::wstring srcFolder = Path_DelLastSP(source);
  std::wstring pattern = L"*.*";
  const std::wstring dstFolder = Path_DelLastSP(target);
  if (!F_Stat(srcFolder).IsDirectory()) {
    srcFolder = Path_GetDir(source);
    pattern = Path_GetName(source);
  }
  if (srcFolder == dstFolder || !File_IsExist(srcFolder)) return false;

  // The list is complete before the first copy, so files written below the source while copying
  // are not picked up.
  const std::vector<std::wstring> files =
      tree ? EnumFilesTree(srcFolder.c_str(), pattern) : EnumFiles(srcFolder.c_str(), pattern);
  MessageMFC reporter(L"", 0);
  reporter.SetMessage(isMove ? L"Move files ..." : L"Copy files ...");
  reporter.SetBarMax(ProgressMaxOf(files.size()));
  for (const auto& file : files) {
    reporter.SetBarInc();
    // Entries begin with the source folder, so the rest is the file's place
    // below it, which the destination reproduces.
    const std::wstring rest = file.substr(std::min(srcFolder.size(), file.size()));
    // The copy must stand first in the test, so that a moved file is removed only after its copy
    // succeeded. Only files are handled; the source folders stay in place.
    if (File_Copy(file, dstFolder + rest, false) && isMove) {
      std::remove(native(file).c_str());
    }
  }
  return true;
}

int FolderEnumFiles(const std::wstring& folder, std::vector<std::wstring>* findFiles,
                    const std::wstring& file, int skipDot) {
  const std::size_t titleLength = title_length_asked(file);
  const std::wstring base = FolderLastIsSP(folder) ? folder : folder + L"/";
  std::vector<std::wstring> found;
  for (const auto& entry : list_folder(folder)) {
    if (!search_matches(entry.name, file)) continue;
    if (skipDot != 0 && is_dot(entry.name)) continue;
    if (titleLength != 0 && title_of(entry.name).size() != titleLength) continue;
    // Folders that match are listed as well, without a separator at the end.
    found.push_back(base + entry.name);
  }
  // The caller's list is replaced, not added to. With a null pointer the call just counts.
  if (findFiles != nullptr) *findFiles = found;
  return static_cast<int>(found.size());
}

int FolderF_EnumFiles(const std::wstring& pathName_, std::vector<std::wstring>* findFiles) {
  const auto cut = pathName_.find_last_of(L"/\\");
  // Without a separator there is no folder to search, and findFiles keeps its old content.
  if (cut == std::wstring::npos) return 0;
  return FolderEnumFiles(pathName_.substr(0, cut), findFiles, pathName_.substr(cut + 1), 1);
}

int FolderEnumFolders(const std::wstring& folder, std::vector<std::wstring>* findFolders) {
  const std::wstring top = FolderDelLastSP(folder);
  std::vector<std::wstring> list;
  if (Folder_IsExist(top)) {
    // The folder itself comes first and is part of the returned count. If it doesn't exist, the
    // list stays empty and the result is 0.
    list.push_back(top);
    append(list, subfolders_of(top));
  }
  Message reporter(L"", 0xFFFFFFFFu, 0xFFFFFFFFu);
  reporter.SetBar(std::wstring(L"フォルダを列挙しています..."),
                  static_cast<std::int32_t>(ProgressMaxOf(list.size())), std::uint32_t{0x8000});
  // The loop starts at 1 because the subfolders of entry 0 are already in the list. Folders
  // appended here are visited in turn until none are left.
  for (std::size_t i = 1; i < list.size(); ++i) {
    append(list, subfolders_of(list[i]));
    reporter.SetBarMax(ProgressMaxOf(list.size()));
    reporter.SetBarInc();
  }
  if (findFolders != nullptr) *findFolders = list;
  return static_cast<int>(list.size());
}

int FoldersEnumFiles(const std::vector<std::wstring>& folderAry,
                     std::vector<std::wstring>* findFiles, const std::wstring& file) {
  std::vector<std::wstring> found;
  Message reporter(L"", 0xFFFFFFFFu, 0xFFFFFFFFu);
  reporter.SetBar(std::wstring(L"ファイルを列挙しています..."),
                  static_cast<std::int32_t>(ProgressMaxOf(folderAry.size())),
                  std::uint32_t{0x8000});
  for (const auto& folder : folderAry) {
    // FolderEnumFiles replaces the list it is given, so each folder gets a fresh one that is then
    // appended. The files keep the order of folderAry, and a folder named twice gives its files
    // twice.
    std::vector<std::wstring> inFolder;
    FolderEnumFiles(folder, &inFolder, file, 1);
    append(found, inFolder);
    reporter.SetBarInc();
  }
  if (findFiles != nullptr) *findFiles = found;
  return static_cast<int>(found.size());
}
