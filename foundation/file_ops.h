// The single road to the everyday file-system actions of the wide-string
// layer: existence tests, folder chains, copies and moves into folders that
// may not exist yet, empty files, modification times and clipboard text.
// Failures are reported by the result only. Paths may use "/" or "\".
#pragma once

#include <string>
#include <vector>

// An existing file or folder; with needSize an empty file counts as missing.
bool File_IsExist(const wchar_t* file_path, bool needSize = false);
bool File_IsExist(const std::wstring& filePath, bool ns = false);
bool File_IsNothing(const wchar_t* fileName);
bool File_IsNothing(const std::wstring& fileName);
bool Folder_IsExist(const wchar_t* folder_name);
bool Folder_IsExist(const std::wstring& foldName);
bool Folder_IsNothing(const wchar_t* foldName);
bool Folder_IsNothing(const std::wstring& foldName);

// Makes the folder and every missing parent; true when it exists afterwards.
// Folders made before a failure stay.
bool Folder_Create(const std::wstring& folderName);
// Nothing in the folder but its dot entries; a file name tests its folder.
bool Folder_IsEmpty(const wchar_t* path_);

// Copies one file (content, permission bits, times), creating the
// destination's folder. A read-only destination is not replaced.
bool File_Copy(const wchar_t* src, const wchar_t* dst, bool bFailIfExists);
bool File_Copy(const std::wstring& src, const std::wstring& dst, bool bFailIfExists);
// Copies each file into the folder dst under its own name; always true.
bool File_Copy(const std::vector<std::wstring>& srcFiles, const wchar_t* dst);
// Renames, or copies and deletes the source when the rename cannot be done
// (another file system, or a destination to replace).
bool File_Move(const wchar_t* src, const wchar_t* dst, bool bFailIfExists);
// An empty file (and its folder); an existing file is emptied.
bool File_CreateEmpty(const std::wstring& fileName_);

// Gives target the modification time of ref (the current time when ref has
// none).
bool File_SetSameMTime(const wchar_t* target, const wchar_t* ref);
// Deletes target when its modification time is not in the same 4-second
// step as ref's; always true.
bool File_DelDiffMTime(const wchar_t* target, const wchar_t* ref);

// Puts the text on the clipboard; false when there is no clipboard.
bool Clip_SetText(const wchar_t* text);
