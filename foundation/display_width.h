// Width of text in the columns of a fixed-pitch font: ASCII and half-width
// katakana take one column, every other character two. Used to line up
// lists, dumps and text columns that mix Japanese and ASCII.
#pragma once

#include <string>

// One character is one column or two; a character beyond U+FFFF counts once
// (two columns), not as two units.
unsigned GetS_Width(const wchar_t* wcStr);
unsigned GetS_Width(const std::wstring& tStr);
// str followed by blanks up to width columns; never cut.
std::wstring String_L_(const std::wstring& str, unsigned width);
int GetLengthB(const std::wstring& str);
// The number of two-column characters.
int GetZenCount(const std::wstring& str);
// The longest beginning of str that fits in lenW columns, then sp for each
// column left (none when sp is 0). lenW 0 or less gives "".
std::wstring CutString(const wchar_t* str, int lenW, wchar_t sp);
// str right-aligned in exactly lenW columns when narrower, else CutString
// with blank fill.
std::wstring CutStringR(const wchar_t* str, int lenW);
// The number of one-column characters among the first count characters.
int GetHanCount(const std::wstring& str, int count);
