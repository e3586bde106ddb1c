// Trimming, case-insensitive search and comparison, replacement and the
// character rewrites that make names usable as file names or 7-bit
// identifiers. White space is platform::is_space (U+3000 included); case is
// ignored by lowering A to Z only. Positions count characters; "not found"
// is std::wstring::npos.
#pragma once

#include <cstddef>
#include <string>

// Without the leading (trailing) run of tc; tc 0 stands for white space.
std::wstring String_TrimLeft(const std::wstring& str_, wchar_t tc = 0);
std::wstring String_TrimRight(const std::wstring& str_, wchar_t tc = 0);
// Both ends; tc is accepted for the callers' sake, white space is trimmed.
std::wstring String_TrimBoth(const std::wstring& str_, wchar_t tc = 0);

std::wstring String_ToLower(const std::wstring& str_);

// An exact occurrence at or after pos wins; otherwise one that differs only
// in the case of A to Z.
std::size_t String_FindNoCase(const std::wstring& str1, const std::wstring& str2,
                              std::size_t pos = 0);
bool String_CompareNoCase(const std::wstring& str1, const std::wstring& str2);

std::size_t String_RFind(const std::wstring& tstr, wchar_t ch);
std::size_t String__Find(const std::wstring& tstr, wchar_t ch, std::size_t pos = 0);

// Replaces src_ by dst_ wherever it is found without regard to case. After a
// shorter replacement the search resumes at its start, so "aaaa" with "aa"
// -> "a" gives "a"; a longer one is not searched again.
std::wstring String_Change(const wchar_t* str_, const wchar_t* src_, const wchar_t* dst_);

// CR becomes the first character of sp, LF the rest of sp (possibly empty).
std::wstring String_CrLfToSP(const wchar_t* str, const wchar_t* sp);
std::wstring String_CrLfToSP(const std::wstring& str, const wchar_t* sp);

// Replaces the characters that may not stand in a file name.
std::wstring String_ChangePathSP(const std::wstring& name);
// Maps every character to a digit, letter, period, hyphen or underscore;
// the length stays the same.
std::wstring String_Change_7bit(const std::wstring& name);
bool String_IsOnly7bit(const std::wstring& str_);

// "1, 0, 2, 3" -> "1.0.2.3": blanks dropped, commas made periods.
std::wstring String_version(const wchar_t* ver_s);

std::wstring WString_Concat(const wchar_t* str1, const wchar_t* str2);
