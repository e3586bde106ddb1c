/*
 * Collects the paths of a folder tree and passes them to the delete-at-exit list, the top folder
 * last.
 */
#include "image/folder_tree_delete.h"

#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"

#include <vector>

bool DelFF_AE_FilesTree(const std::wstring& delFold) {
  std::vector<std::wstring> entries = EnumFilesTree(delFold.c_str());
  entries.push_back(delFold);
  return DelFF_AE_Add(entries);
}

bool DelFF_AE_EmptyFolder(const wchar_t* delFold) {
  // A null name is taken as the empty string.
  const std::wstring top = delFold != nullptr ? delFold : L"";
  const std::vector<std::wstring> folders = EnumFoldersTree(top.c_str());
  std::vector<std::wstring> thumbs;
  for (const std::wstring& folder : folders) {
    const std::wstring thumb = Path_AddLastSP(folder) + L"Thumbs.db";
    // An empty folder name is skipped, and only thumbnail files that exist are registered.
    if (!folder.empty() && File_IsExist(thumb, false)) thumbs.push_back(thumb);
  }
  DelFF_AE_Add(thumbs);
  DelFF_AE_Add(folders);
  DelFF_AE_Add(top);
  return true;
}
