/*
 * Wraps texts in a pair of characters and takes such pairs off again. All adding goes through
 * enclose and every test for a pair through is_enclosed, so a change to either reaches the whole
 * family. The C string forms first pass through view_of, and the vector forms apply the
 * single-text form to each element, keeping order and length. Nothing is shared between calls.
 */
#include "foundation/quoting.h"

#include <string_view>

namespace {

bool is_quote(wchar_t c) { return c == L'"' || c == L'\''; }

// The length test keeps a lone quote character from counting as both ends of a pair, and lets
// callers cut two characters without underflow.
bool is_enclosed(std::wstring_view s) {
  return s.size() >= 2 && is_quote(s.front()) && s.front() == s.back();
}

// A null C string is taken as the empty text.
std::wstring_view view_of(const wchar_t* s) {
  return s ? std::wstring_view(s) : std::wstring_view();
}

std::wstring enclose(std::wstring_view str, wchar_t open, wchar_t close) {
  std::wstring out;
  out.reserve(str.size() + 2);
  out += open;
  out += str;
  out += close;
  return out;
}

// The default covers quote marks, which close with themselves.
wchar_t closing_partner(wchar_t q) {
  switch (q) {
    case L'<':
      return L'>';
    case L'[':
      return L']';
    case L'{':
      return L'}';
    case L'(':
      return L')';
    default:
      return q;
  }
}

}  // namespace

std::wstring QuotM_Add(const std::wstring& str, wchar_t q) { return enclose(str, q, q); }

std::wstring QuotM_Add(const wchar_t* str, wchar_t q) { return enclose(view_of(str), q, q); }

bool QuotM_IsEnclosed(const std::wstring& str) { return is_enclosed(str); }

std::wstring QuotM_Add_Auto(const std::wstring& str) {
  // A text such as "a b" with its quotes already on contains a blank but comes back as it is, so
  // applying this twice adds one pair at most.
  if (str.find_first_of(L", \t\r\n") == std::wstring::npos || QuotM_IsEnclosed(str)) return str;
  return QuotM_Add(str, L'"');
}

std::wstring QuotM_Add_Auto(const wchar_t* str) {
  return QuotM_Add_Auto(std::wstring(view_of(str)));
}

std::vector<std::wstring> QuotM_Add_Auto(const std::vector<std::wstring>& strAry) {
  std::vector<std::wstring> out;
  out.reserve(strAry.size());
  for (const auto& s : strAry) out.push_back(QuotM_Add_Auto(s));
  return out;
}

std::wstring QuotM_Del(const std::wstring& str) {
  if (!QuotM_IsEnclosed(str)) return str;
  return str.substr(1, str.size() - 2);
}

std::wstring QuotM_Del_All(const std::wstring& str_) {
  // Work on a view and copy once; the count bounds the loop for texts made
  // only of quote characters.
  std::wstring_view text(str_);
  std::size_t removed = 0;
  while (removed < text.size() && is_enclosed(text)) {
    text = text.substr(1, text.size() - 2);
    ++removed;
  }
  // The view points into str_, so the result has to be an own copy.
  return std::wstring(text);
}

std::vector<std::wstring> QuotM_Del_All(const std::vector<std::wstring>& strAry) {
  std::vector<std::wstring> out;
  out.reserve(strAry.size());
  for (const auto& s : strAry) out.push_back(QuotM_Del_All(s));
  return out;
}

std::wstring Bracket_Add(const std::wstring& str, wchar_t q) {
  return enclose(str, q, closing_partner(q));
}

std::wstring Add_QuotM(const wchar_t* ctStr, const wchar_t q) {
  return enclose(view_of(ctStr), q, q);
}

std::wstring Add_QuotM_Auto(const wchar_t* ctStr) {
  const std::wstring_view text = view_of(ctStr);
  if (text.find_first_of(L", \t") == std::wstring_view::npos) return std::wstring(text);
  return enclose(text, L'"', L'"');
}

// Null becomes the empty text, which is too short to be enclosed and so comes back empty.
std::wstring TrimQuotM(const wchar_t* ctStr) { return QuotM_Del(std::wstring(view_of(ctStr))); }
