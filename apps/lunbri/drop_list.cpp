/*
 * Turns the dropped names into a plain list of files and writes that list to disk. Names pass
 * first through the shortcut step and then through the folder step; the sorted result feeds both
 * the list file and the preview job, and its last entry decides which folder is watched
 * afterwards. The functions keep no state between calls.
 */
#include "apps/lunbri/drop_list.h"

#include <algorithm>
#include <ctime>

#include "document/text_document.h"
#include "foundation/file_enum.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shortcut.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"

std::vector<std::wstring> DropFiles_GetNames(const std::vector<std::wstring>& dropped) {
  std::vector<std::wstring> names;
  names.reserve(dropped.size());
  for (const std::wstring& name : dropped) {
    std::wstring target = LNK_Get_path(name);
    if (!target.empty()) names.push_back(std::move(target));
  }
  return names;
}

std::vector<std::wstring> Files_ExpandFolders(const std::vector<std::wstring>& paths,
                                              const std::wstring& wildName) {
  std::vector<std::wstring> files;
  for (const std::wstring& path : paths) {
    // A path that does not exist is no directory either and stays listed; the worker passes over
    // it later, when File_Stamp finds nothing.
    if (!F_Stat(path).IsDirectory()) {
      files.push_back(path);
      continue;
    }
    std::vector<std::wstring> tree = EnumFilesTree(path.c_str(), wildName);
    files.insert(files.end(), std::make_move_iterator(tree.begin()),
                 std::make_move_iterator(tree.end()));
  }
  // Duplicates stay: a file dropped together with its folder is listed twice.
  std::sort(files.begin(), files.end());
  return files;
}

std::wstring ListFile_Name(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  return Path_AddLastSP(Get_Quenta_tmp_date()) + Time_Format(local, L"%H%M%S") + L".txt";
}

bool ListFile_Save(const std::wstring& listFile, const std::vector<std::wstring>& files) {
  std::wstring text;
  for (const std::wstring& file : files) text += file + L"\r\n";
  return SaveText(listFile.c_str(), text);
}

std::wstring Progress_Line(std::size_t index, std::size_t count, const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return std::to_wstring(index + 1) + L" / " + std::to_wstring(count) + L"  " + name;
}

std::wstring Watch_FolderOf(const std::wstring& entry) {
  if (!F_Stat(entry).IsRegular()) return entry;
  const std::size_t slash = entry.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L"/";
  // "/m/a.obj" gives "/m". For "/a.obj" the cut at 0 would leave an empty text, which the session
  // takes as no folder to watch, hence "/".
  return slash == 0 ? L"/" : entry.substr(0, slash);
}
