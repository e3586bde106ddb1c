// The fixed-width text form of a CSV table: every column padded to its
// widest cell, numeric columns right-aligned. Widths count display columns:
// characters outside ASCII, other than half-width katakana, take two, as in
// the fixed-pitch fonts of the user interface. The measuring members belong
// to qDocCSV (csv_document.h).
#pragma once

#include <string>

// str when narrower than width columns, else its longest beginning that
// fits in width columns.
std::wstring String_CutWidth(const wchar_t* str, unsigned width);
// str cut to width columns, then padded with blanks to exactly width
// columns: in front for right alignment, behind for left.
std::wstring String_FitWidth(const std::wstring& str, unsigned width, bool alignRight);
// Digits, blanks, quotes, "+", ",", "-", ".", "E" and "e" only, outer white
// space aside; the empty text is numeric.
bool String_IsNumeric(const std::wstring& text);
