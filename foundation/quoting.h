// Putting a text between quote marks or brackets and taking enclosing quote
// marks away again. Quote characters inside a text are never escaped or
// doubled: fields are protected only by their enclosing pair.
#pragma once

#include <string>
#include <vector>

// q, then str, then q.
std::wstring QuotM_Add(const std::wstring& str, wchar_t q);
std::wstring QuotM_Add(const wchar_t* str, wchar_t q);

// True for a text of at least two characters whose first and last
// characters are the same quote character (double quote or apostrophe).
bool QuotM_IsEnclosed(const std::wstring& str);

// Double-quotes a text that holds a comma, tab, blank, CR or LF, unless it is
// already enclosed; any other text comes back unchanged.
std::wstring QuotM_Add_Auto(const std::wstring& str);
std::wstring QuotM_Add_Auto(const wchar_t* str);
std::vector<std::wstring> QuotM_Add_Auto(const std::vector<std::wstring>& strAry);

// Removes one enclosing quote pair; any other text comes back unchanged.
std::wstring QuotM_Del(const std::wstring& str);

// Removes enclosing quote pairs as long as there are any, nested ones
// included ("'a'" gives a).
std::wstring QuotM_Del_All(const std::wstring& str_);
std::vector<std::wstring> QuotM_Del_All(const std::vector<std::wstring>& strAry);

// q, then str, then the closing partner of q: < >, [ ], { }, ( ); any other
// character closes with itself.
std::wstring Bracket_Add(const std::wstring& str, wchar_t q);

// The older string layer's forms. Add_QuotM_Auto looks only for comma, tab
// and blank and quotes even an already enclosed text; TrimQuotM removes one
// enclosing pair.
std::wstring Add_QuotM(const wchar_t* ctStr, const wchar_t q);
std::wstring Add_QuotM_Auto(const wchar_t* ctStr);
std::wstring TrimQuotM(const wchar_t* ctStr);
