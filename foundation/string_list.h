// The older string layer's lists: cutting a text into a list and joining a
// list back into a text (a CSV line, a settings value of several items, a
// block of lines), and reversing, sorting and de-duplicating a list in place
// with progress shown for long lists. Every function returns 1.
#pragma once

#include <string>
#include <vector>

// Empties strAry, then fills it with the fields of str cut at any character
// of sp; quoted fields are protected as by String_Split.
int Line1ToStringArray(const std::wstring& str, std::vector<std::wstring>& strAry,
                       const std::wstring& sp);
// Appends the elements to str with sp between them, then CR LF. A trailing
// sp that str already ended with is removed as well.
int StringArrayToLine1(const std::vector<std::wstring>& strAry, std::wstring& str,
                       const std::wstring& sp);
// Appends to strAry the fields of lpctStr cut at every whole lpctSP; quotes
// have no meaning here. An empty last field is not added.
int StringToStringArray(const wchar_t* lpctStr, std::vector<std::wstring>& strAry,
                        const wchar_t* lpctSP);
// The same for callers that hold the list by pointer; null appends nowhere.
int StringToStringArray(const wchar_t* lpctStr, std::vector<std::wstring>* strAry,
                        const wchar_t* lpctSP);
// Appends each element to str followed by lpctSP, unless str already ends
// with it (an element holding its own line end gets no second one).
int StringArrayToString(const std::vector<std::wstring>& strAry, std::wstring& str,
                        const wchar_t* lpctSP);

int ReverseString(std::vector<std::wstring>& strAry);
// Ascending by character code, stable.
int SortString(std::vector<std::wstring>& strAry);
// Keeps the first of equal elements (case counted), order unchanged.
int TrimSameString(std::vector<std::wstring>& strAry);
