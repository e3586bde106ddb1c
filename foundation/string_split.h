// Cutting a wide text into fields or lines and joining a list back into one
// text. A field that begins with a double quote or an apostrophe runs to the
// next same quote before a separator can cut it; the quotes stay in the
// field (QuotM_Del_All removes them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// isLine false: every character of sp separates; isLine true: only the
// whole string sp does. Empty fields between separators stay, an empty last
// field is dropped, and scanning stops at the first NUL character.
std::vector<std::wstring> String_Split(const std::wstring& str_, bool isLine, const wchar_t* sp);
std::vector<std::wstring> String_Split(const std::wstring& str, wchar_t sp);
std::vector<std::wstring> String_Split(const std::wstring& str, std::wstring sp);

// Lines at CR LF (isLine true), or fields at every CR and every LF.
std::vector<std::wstring> String_SplitLine(const wchar_t* strL, bool isLine);
// Fields at runs of the characters of sp, without empty fields.
std::vector<std::wstring> String_SplitSpace(const wchar_t* strL, const wchar_t* sp);
// The same fields as views into `text`, for readers that parse long runs of
// numbers without a string per field; `text` must outlive them.
std::vector<std::wstring_view> String_SplitSpaceViews(std::wstring_view text, std::wstring_view sp);

std::vector<std::wstring> SkipEmpty(const std::vector<std::wstring>& srcAry);

// The elements with sp between each two.
std::wstring String_Join(const std::vector<std::wstring>& srcAry, const wchar_t* sp);
std::wstring String_Join(const std::vector<std::wstring>& srcAry, std::wstring sp);
std::wstring String_Join(const std::vector<std::wstring>& srcAry, wchar_t sp);
// The same join without a progress report, for helpers such as the path
// functions that run inside other operations' reporters: a file wait must
// keep showing its own text, not "::String_Join ...".
std::wstring String_JoinQuiet(const std::vector<std::wstring>& srcAry, std::wstring_view sp);
// Every element as one line ended by CR LF; an empty list gives one CR LF.
std::wstring String_Join_Line(const std::vector<std::wstring>& strAry);
// The same for callers that hold the list by pointer; null is an empty list.
std::wstring String_Join_Line(const std::vector<std::wstring>* strAry);

// A copy whose elements are each cut at their first NUL character.
std::vector<std::wstring> StringArrayTo(const std::vector<std::wstring>& srcAry);
