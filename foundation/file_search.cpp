/*
 * Lists folders through one helper, find_in, which gives full paths with a folder flag and a mark
 * for "." and "..", and builds the searches on it. SearchFile first collects the folders to look
 * in and then runs the name pattern over each of them, so its state between calls is the folder
 * list and the depth it was collected for. SearchFolder collects folders themselves and recurses
 * through a second object for each level. Both leave their matches in results, in the order found,
 * for GetPath to hand out.
 */
#include "foundation/file_search.h"

#include "foundation/file_enum.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_list.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

struct Found {
  std::wstring path;
  bool folder = false;
  bool dot = false;  // the entry "." or ".."
};

bool has_separator(const std::wstring& name) {
  return name.find_first_of(L"/\\") != std::wstring::npos;
}

// A name without a folder is looked for in the current folder.
std::wstring folder_of(const std::wstring& name) {
  return has_separator(name) ? GetFileDir(name) : L".";
}
std::wstring pattern_of(const std::wstring& name) {
  return has_separator(name) ? GetFileName(name) : name;
}

// The folder as an absolute path without "." and "..", as the directory
// search reports the folder part of what it finds.
std::wstring absolute_folder(const std::wstring& folder) {
  // The normal form is worked out from the text alone: "/a/b/.." becomes "/a/", and Path_DelLastSP
  // then takes off the last slash. A ".." after a link therefore leads to the folder that holds
  // the link, not to the parent of its target.
  std::error_code ec;
  const std::string native = platform::to_utf8(Path_Normalize(folder.empty() ? L"." : folder));
  const auto full = std::filesystem::absolute(native, ec).lexically_normal();
  if (ec) return folder;
  return Path_DelLastSP(platform::from_utf8(full.string()));
}

// The entries of the folder matching the pattern, the dot entries included,
// each with its full path.
std::vector<Found> find_in(const std::wstring& folder, const std::wstring& pattern) {
  std::vector<std::wstring> paths;
  FolderEnumFiles(absolute_folder(folder), &paths, pattern, 0);
  std::vector<Found> found;
  found.reserve(paths.size());
  for (auto& path : paths) {
    // Name and folder flag must be taken before the path is moved into the new entry.
    const std::wstring name = Path_GetName(path);
    const bool folderEntry = FileIsDirectory(path) != 0;
    found.push_back({std::move(path), folderEntry, name == L"." || name == L".."});
  }
  return found;
}

// Searches go down real folders only: a link may lead back up the tree.
bool may_walk_into(const std::wstring& folder) {
  // The trailing separator has to go first, since the system would follow a link written as
  // "link/" and report its target. A status that cannot be read counts as no link.
  std::error_code ec;
  return !std::filesystem::is_symlink(platform::to_utf8(Path_DelLastSP(Path_Normalize(folder))),
                                      ec);
}

}  // namespace

int SearchFF::Clear() {
  results.clear();
  lastName.clear();
  root.clear();
  pattern.clear();
  lastDepth = 0;
  return 1;
}

int SearchFF::GetCount() const { return static_cast<int>(results.size()); }

int SearchFF::GetPath(std::vector<std::wstring>* file, int skipDirectory, int nopSort) const {
  if (file == nullptr) return 1;
  if (skipDirectory == 0) {
    *file = results;
  } else {
    file->clear();
    for (const auto& result : results) {
      // F_Stat follows links, so a link to a folder is left out like the folder itself.
      const F_Stat status(FolderDelLastSP(result));
      if (status.IsError() || !status.IsDirectory()) file->push_back(result);
    }
  }
  // Only the caller's copy is sorted; GetPath(index) keeps counting in the order found.
  if (nopSort == 0) {
    TrimSameString(*file);
    SortString(*file);
  }
  return 1;
}

std::wstring SearchFF::GetPath(int index) const {
  return index < 0 || index >= GetCount() ? std::wstring()
                                          : results[static_cast<std::size_t>(index)];
}

std::wstring SearchFF::GetRoot() const { return root; }

int SearchFF::Search(const std::wstring& name, int) { return Search(name); }

// The folder list and lastDepth belong together, because a search with an unchanged depth takes
// the list as it stands.
int SearchFile::Clear() {
  SearchFF::Clear();
  folders.clear();
  return 1;
}

// Setting lastDepth to the same -1 that is passed on makes the depth search skip its collecting
// step, so only the one folder assigned here is searched.
int SearchFile::Search(const std::wstring& name) {
  folders.assign(1, folder_of(name));
  lastDepth = -1;
  return Search(name, -1);
}

int SearchFile::Search(const std::wstring& name, int level) {
  root = folder_of(name);
  pattern = pattern_of(name);
  if (level != lastDepth) {
    // The dot entries bring the folder itself and its parent in.
    for (const auto& entry : find_in(root, L"*.*")) {
      if (entry.folder) folders.push_back(entry.path);
    }
    // Level 2 calls SearchLoop(1, 0), which makes two passes: with the direct subfolders collected
    // above, that is three generations. A folder can be collected twice on the way, so results may
    // hold repeats until GetPath sorts them.
    if (level > 1) SearchLoop(level - 1, 0);
  }
  // Reached, for example, by level 0 on a new object, where the depth equals lastDepth and nothing
  // was collected.
  if (folders.empty()) folders.push_back(root);
  lastName = name;
  lastDepth = level;
  results.clear();
  for (const auto& folder : folders) {
    // Folders whose names match are kept as well; GetPath drops them on request.
    for (auto& entry : find_in(folder, pattern)) results.push_back(std::move(entry.path));
  }
  return results.empty() ? 0 : 1;
}

int SearchFile::SearchLoop(int level, int startDI) {
  // The count taken before the loop marks the end of this generation. With 3 folders that yield 5
  // more, the next call starts at index 3 and walks the new ones only. Access goes by index
  // because push_back may move the list's storage.
  const std::size_t count = folders.size();
  for (std::size_t i = static_cast<std::size_t>(std::max(startDI, 0)); i < count; ++i) {
    if (!may_walk_into(folders[i])) continue;
    for (auto& entry : find_in(folders[i], L"*.*")) {
      if (entry.folder && !entry.dot) folders.push_back(std::move(entry.path));
    }
  }
  if (level > 0) SearchLoop(level - 1, static_cast<int>(count));
  return 1;
}

int SearchFolder::Search(const std::wstring& name) {
  root = folder_of(name);
  pattern = pattern_of(name);
  results.clear();
  for (const auto& entry : find_in(root, pattern)) {
    // The separator at the end lets the recursive search append "*" directly.
    if (entry.folder && !entry.dot) results.push_back(Path_AddLastSP(entry.path));
  }
  return 1;
}

int SearchFolder::Search(const std::wstring& name, int isSrchSubF, int firstCall) {
  std::wstring folder = name;
  if (FileIsDirectory(folder) != 0 && FolderLastIsSP(folder) == 0) folder += L'/';
  if (firstCall != 0) {
    root = GetFileDir(folder) + L"*";
    pattern = L"*";
    results.clear();
  }
  results.push_back(folder);
  Message progress;
  progress.SetMessage(folder + L" を検索中...", 0, 0x00FFFFFF);
  // A separate object lists this level, since the one-argument search clears the results of the
  // object it runs on.
  SearchFolder level;
  level.Search(folder + L"*");
  std::vector<std::wstring> subfolders;
  level.GetPath(&subfolders, 0, 1);
  if (isSrchSubF != 0) {
    for (const auto& subfolder : subfolders) {
      if (may_walk_into(subfolder)) {
        Search(subfolder, 1, 0);
      } else {
        // A linked folder is listed but not entered.
        results.push_back(subfolder);
      }
    }
  }
  return 1;
}

std::wstring SearchFilePath(const std::wstring& file, int level) {
  std::wstring name = GetFileName(file);
  std::wstring dir = Path_AddLastSP(GetFileDir(file));
  if (!name.empty() && name.front() == L'?') {
    name = file;
    dir.clear();
  }
  SearchFile search;
  int found = search.Search(dir + L"./" + name, 1);
  const wchar_t* ups[] = {L"../", L"../../", L"../../../"};
  // Each further round starts one folder higher and goes one level deeper: with level 3, "../" is
  // searched at depth 2 and "../../" at depth 3. The limit of 4 keeps the index within the three
  // entries of ups.
  for (int depth = 2; found == 0 && depth <= std::min(level, 4); ++depth) {
    found = search.Search(dir + ups[depth - 2] + name, depth);
  }
  return found != 0 ? search.GetPath(0) : file;
}

std::wstring SearchEachName(const std::wstring& name) {
  SearchFile search;
  if (search.Search(name) == 0) return {};
  std::wstring text;
  for (int i = 0; i < search.GetCount(); ++i) text += L"\"" + search.GetPath(i) + L"\" ";
  return text;
}
