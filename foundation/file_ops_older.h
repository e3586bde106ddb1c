// The class-library layer's everyday file actions: folder chains, copies of
// newer files, empty files, modification times and the copy or move of a
// folder's files. Unlike the wide-string layer (file_ops.h), a folder that
// cannot be made goes to the trace log and an empty file that cannot be made
// is shown to the user. Paths may use "/" or "\".
#pragma once

#include <cstdint>
#include <string>

// Makes the folder and its missing parents; nonzero when it exists
// afterwards. The first folder that cannot be made is written to the trace
// log; the ones made before it stay.
int CreateFolder(const std::wstring& folderName);
// Copies srcName over dstName only when dstName is missing or older (whole
// seconds); nonzero when a copy was made. The destination's folder is made.
int CopyNewFile(const wchar_t* srcName, const wchar_t* dstName);
// Nonzero when the file (and its folder) now exists with length 0; a file
// that cannot be written is reported in a logged message box.
int CreateEmptyFile(const std::wstring& fileName);
// Seconds since 1970 (UTC); 0 when the status cannot be read.
std::int64_t GetFileMTime(const wchar_t* fileName);
// 1 when target received the modification time of ref; its access time stays.
int FileSetSameMTime(const wchar_t* target, const wchar_t* ref);
// Copies the files of src_Name (a folder, or a folder and pattern) into the
// folder dst_Path, made when missing; exist nonzero keeps existing files.
// With isDelSrc each copied source is removed. 0 when nothing could be
// started or a copied source could not be removed.
int Files_Copy_or_Move(const wchar_t* src_Name, const wchar_t* dst_Path, int isDelSrc, int exist);
