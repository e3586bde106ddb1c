// The file types a program points at the suite's shell extension: each
// extension's two shell-extension keys in the current user's registry and
// the list of extensions the suite has recorded ("Quenta.ini", section
// "DocIB", key "File_ShellExt"). An extension that another handler owns is
// never taken over; it is still recorded.
#pragma once

#include <string>

class RollBackP;

// The class identifier under which the suite's shell extension registers.
inline constexpr wchar_t ShellExtensionClassId[] = L"{6E1C4F52-3B7A-4C1D-9A57-2F0C8E4B7D31}";

// Registers one extension (or a file name's extension) and records it; false
// for an empty extension.
bool SER_RegExt(const std::wstring& extOrName);
// 1 registered for the suite's shell extension, 2 for another handler, 0 not
// registered.
int SER_IsRegSExtType(RollBackP& journal, const std::wstring& ext);
// Writes the class identifier (isReg non-zero) or clears the registration
// (only one that is ours: another handler is never removed; false then).
bool SER_WriteRegExt(RollBackP& journal, int isReg, const std::wstring& ext);
// The recorded list, one extension per line ("tga" and "stl" when none).
std::wstring GetShellExt_s();
// The lines (cut at "\r\n") sorted and without repeats, joined by "\r\n".
std::wstring IL_SortTrimString(const std::wstring& text);
// The escape of a text into one INI value, and back.
std::wstring String_ToCode(const std::wstring& text);
std::wstring String_ToChar(const std::wstring& text);
