// Listing folder contents: one folder, a whole tree (its top-level folders
// walked in parallel), the folders of a tree, filtering by a name pattern
// with "*" wildcards, and copying or moving a folder's files elsewhere.
//
// Entries of the wide-string layer are full paths: the folder, "/" and the
// name, with a trailing "/" for a folder. Entries of the older layer have no
// trailing separator. Within one folder entries come in the order of their
// names. Tree walks list a symbolic link to a folder but never go into it.
#pragma once

#include <string>
#include <vector>

// Wide-string layer.
std::vector<std::wstring> EnumFiles_MFC(const std::wstring& path, bool skipDot);
// The entries of path_, or of its folder when path_ is not a folder.
std::vector<std::wstring> EnumFiles(const wchar_t* path_, bool skipDot);
// The files of `path` whose names match the pattern.
std::vector<std::wstring> EnumFiles(const wchar_t* path, const std::wstring& wildName);
std::vector<std::wstring> EnumFiles(const wchar_t* path, const wchar_t* wildName);
// The file entries whose names match the pattern, order kept.
std::vector<std::wstring> ExtractFiles(const std::vector<std::wstring>& foundFiles,
                                       const std::wstring& wildName);
// Case-insensitive; only "*" is special, and "*.*" asks for a dot.
bool ExtractFiles_match(const std::wstring& filePath, const std::wstring& wildName_);
std::vector<std::wstring> ExtractFolders(const std::vector<std::wstring>& foundFiles);
// Everything below `path`, breadth first, on one thread.
std::vector<std::wstring> EnumFilesTree1(const wchar_t* path);
// The same entries: the top folder's own first, then one breadth-first block
// per top-level folder, in the order in which the parallel walks finish.
std::vector<std::wstring> EnumFilesTree_MT(const wchar_t* path);
std::vector<std::wstring> EnumFilesTree(const wchar_t* path);
std::vector<std::wstring> EnumFilesTree(const wchar_t* path, const std::wstring& wildName);
std::vector<std::wstring> EnumFilesTree(const wchar_t* path, const wchar_t* wildName);
// Every folder below `path` (not `path` itself), breadth first.
std::vector<std::wstring> EnumFoldersTree(const wchar_t* path);
// Copies (or moves) the files of src, or those matching the pattern that
// ends src, into dst, the whole tree when `tree` is set. False only when
// nothing could be started.
bool Folder_Copy_or_Move(const wchar_t* src, const wchar_t* dst, bool isMove, bool tree);

// Older layer: results are counts, lists go to the given array when there
// is one. Patterns take "*" and "?" (exactly one character), without case.
int FolderEnumFiles(const std::wstring& folder, std::vector<std::wstring>* findFiles,
                    const std::wstring& file, int skipDot);
// Folder and pattern in one path; 0 when it holds no separator.
int FolderF_EnumFiles(const std::wstring& pathName_, std::vector<std::wstring>* findFiles);
// The folder itself and every folder of its tree; 0 for a missing folder.
int FolderEnumFolders(const std::wstring& folder, std::vector<std::wstring>* findFolders);
int FoldersEnumFiles(const std::vector<std::wstring>& folderAry,
                     std::vector<std::wstring>* findFiles, const std::wstring& file);
