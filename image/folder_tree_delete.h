// Handing a whole folder tree to the process-wide delete-at-exit list
// (DelFF_AE_Add): nothing is deleted here, and the list removes only what is
// registered, folders once they are empty.
#pragma once

#include <string>

// Registers every entry of the tree below delFold (its files, and its
// folders, so that the tree can empty), then delFold itself. True.
bool DelFF_AE_FilesTree(const std::wstring& delFold);
// Registers the "Thumbs.db" files of the tree's folders, the folders, then
// delFold; no other file. True.
bool DelFF_AE_EmptyFolder(const wchar_t* delFold);
