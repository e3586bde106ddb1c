// The folder tree the watch pass looks at: the watched folder and all below
// it, less the suite's own folders (its temporary tree with the preview
// cache, its settings, the desktop's thumbnail cache), which are never
// entered: their files are the suite's own work, not the user's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The folder is one of the suite's own or lies in one.
bool Watch_IsSuiteFolder(const std::filesystem::path& folder);
// The files of the tree, breadth first, each folder's entries sorted; the
// suite's folders and symbolic links to folders are not entered.
std::vector<std::wstring> Watch_ListTree(const std::wstring& folder);
