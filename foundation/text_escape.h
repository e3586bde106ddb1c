// Rewriting a text for a particular place: a multi-line text escaped into
// one settings item and back, a name made fit for a file name, a CSV cell
// cleaned, kana-mode typing turned back into ASCII keys, half-width and
// full-width forms, and a case-insensitive search.
#pragma once

#include <string>

// Tab, line feed, carriage return, '"', '\'', ',' and '\\' as backslash
// sequences, so that the text stands in one INI value or CSV field.
std::wstring MultiLineToItem(const wchar_t* mLine);
// The reverse; also reads \x20, \x0d, \x0a and \x09. A backslash that begins
// no known sequence becomes " 'Error!' ".
std::wstring ItemToMultiLine(const wchar_t* line1);
// Characters that may not stand in a file name become '.', '_', 'x', '(' or
// ')'.
std::wstring ChangeFileSeparator(const std::wstring& name);
// Position of str2 in str1, exact first, then with A-Z lowered; -1 when not
// found. Positions count characters.
int FindNoCase(const wchar_t* str1, const wchar_t* str2);
// Half-width katakana typed in kana keyboard mode back to the ASCII keys.
std::wstring KanaToUpper(const wchar_t* str);
// White space off both ends, then every blank removed.
std::wstring TrimSpace(const std::wstring& str);
// A CSV cell without control characters, outer white space, blanks and
// commas. *nextItem tells that a control character was met, *updateIn that
// the cell was more than a lone CR LF. Either pointer may be null.
std::wstring TrimForCSV(const std::wstring& str, int* updateIn, int* nextItem);
// Carriage return becomes sp[0], line feed the rest of sp.
std::wstring ChangeCrLfToSP(const wchar_t* mLine, const wchar_t* sp);
// 1 when every character is a digit 0-9 (the empty text too), else 0.
int CheckCodeDigit(const std::wstring& code);
// ASCII, blank, half-width katakana (voiced marks joined) and the
// half-width signs to their full-width forms.
std::wstring HanToZen(const wchar_t* str);
// Hiragana to katakana, then full-width forms to half-width ones (voiced
// kana split into kana and mark); characters without a half-width form stay.
std::wstring ZenToHan(const wchar_t* str);
