// Taking file names apart and putting them together, as pure text: no call
// here touches the file system. Both "/" and "\" separate (names read from
// files written on Windows carry backslashes); "/" is written.
//
// Two layers with the same idea: the Path_ functions, each with a plain
// pointer overload (a null pointer reads as empty text), and the older
// functions without underscore, which mark a path without any separator by
// placeholders ("????????.???" for its name, "\" for its folder).
#pragma once

#include <string>

// Wide-string layer.
bool Path_LastIsSP(const std::wstring& fold);
bool Path_LastIsSP(const wchar_t* fold);
// An empty text stays empty.
std::wstring Path_AddLastSP(const std::wstring& folder, wchar_t sp = L'/');
std::wstring Path_AddLastSP(const wchar_t* folder, wchar_t sp = L'/');
// Removes one trailing separator; the root "/" stays the root.
std::wstring Path_DelLastSP(const std::wstring& folder);
std::wstring Path_DelLastSP(const wchar_t* folder);
// "\" when the text holds no separator (no folder), "/" for a name in the root.
std::wstring Path_GetDir(const std::wstring& pathName_);
std::wstring Path_GetDir(const wchar_t* pathName_);
std::wstring Path_GetName(const std::wstring& pathName_);
std::wstring Path_GetName(const wchar_t* pathName_);
// A name that is empty, one blank, or holds "?" has neither title nor extension.
std::wstring Path_GetTitle(const std::wstring& pathName_);
std::wstring Path_GetTitle(const wchar_t* pathName_);
std::wstring Path_GetExt(const std::wstring& pathName_);
std::wstring Path_GetExt(const wchar_t* pathName_);
std::wstring Path_GetExtLow(const std::wstring& pathName_);
std::wstring Path_GetExtLow(const wchar_t* pathName_);
// The path without its extension; a bare name stays a bare name.
std::wstring Path_GetBase(const std::wstring& pathName);
std::wstring Path_GetBase(const wchar_t* pathName);
// `ext` with or without its dot; an empty `ext` removes the extension.
std::wstring Path_ChangeExt(const std::wstring& pathName, const std::wstring& ext);
std::wstring Path_ChangeExt(const wchar_t* pathName, const wchar_t* ext);
// "/" for a path from the root; empty for relative and network (//server) names.
std::wstring Path_GetDrive(const std::wstring& pathName_);
std::wstring Path_GetDrive(const wchar_t* pathName_);
// Every separator becomes `sp`, doubled ones collapse, trailing ones go; two
// leading separators and the root survive. Dots are not resolved.
std::wstring Path_Normalize(const std::wstring& path_, wchar_t sp = L'/');
std::wstring Path_Normalize(const wchar_t* path_, wchar_t sp = L'/');
// The path as one name for the file wherever it was typed: made absolute
// against the current folder, with "." and ".." resolved and separators
// made single (links are not followed). An empty path stays empty.
std::wstring Path_Absolute(const std::wstring& path);
// A display form of at most len_max characters, e.g. /home/.../docs/file.txt.
std::wstring Path_GetAbbreviate(const std::wstring& path_name_, unsigned len_max);
std::wstring Path_GetAbbreviate(const wchar_t* path_name_, unsigned len_max);

// Older layer.
int FolderLastIsSP(const wchar_t* folder);
int FolderLastIsSP(const std::wstring& folder);
std::wstring FolderAddLastSP(const wchar_t* folder, wchar_t sp = L'/');
std::wstring FolderAddLastSP(const std::wstring& folder, wchar_t sp = L'/');
std::wstring FolderDelLastSP(const wchar_t* folder);
std::wstring FolderDelLastSP(const std::wstring& folder);
// "????????.???" when the text holds no separator.
std::wstring GetFileName(const std::wstring& pathName);
// "????????" for an empty, blank or placeholder name.
std::wstring GetFileTitle(const std::wstring& pathName);
// The placeholder name itself for an empty, blank or placeholder name.
std::wstring GetFileExt(const std::wstring& pathName);
std::wstring GetFileExtLow(const wchar_t* pathName);
std::wstring GetFileExtLow(const std::wstring& pathName);
// "\" when the text holds no separator, "/" for a name in the root.
std::wstring GetFileDir(const std::wstring& pathName);
// The path without its extension; a bare name gives its own title.
std::wstring GetBaseName(const std::wstring& pathName);
