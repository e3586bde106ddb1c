/*
 * Cuts wide text into fields and puts lists back together. The splitting functions all end in one
 * scanner that returns views into the caller's text, and the views are copied into strings unless
 * the caller asked for views. The joining functions with a progress report share one helper, which
 * steps the bar and then calls the quiet join, so elements are put together in one place. Nothing
 * is kept between calls.
 */
#include "foundation/string_split.h"

#include "foundation/progress.h"

#include <string_view>

namespace {

// Null becomes an empty view: a null text then gives no fields and a null separator separates
// nothing.
std::wstring_view view_of(const wchar_t* s) {
  return s ? std::wstring_view(s) : std::wstring_view();
}

bool is_quote(wchar_t c) { return c == L'"' || c == L'\''; }

// With sp "," the text "a,b",c (quotes included) has its closing quote at 4, so the search starts
// at 5 and the fields are "a,b" with its quotes, and c.
std::vector<std::wstring_view> split_views(std::wstring_view text, bool isLine,
                                           std::wstring_view sp) {
  text = text.substr(0, text.find(L'\0'));
  std::vector<std::wstring_view> fields;
  std::size_t cursor = 0;
  for (;;) {
    // A quote counts only as the first character of a field; further in it is ordinary text.
    std::size_t from = cursor;
    if (cursor < text.size() && is_quote(text[cursor])) {
      const std::size_t closing = text.find(text[cursor], cursor + 1);
      // An unclosed quote takes the rest of the text as the last field, separators included.
      if (closing == std::wstring_view::npos) {
        fields.push_back(text.substr(cursor));
        break;
      }
      from = closing + 1;
    }
    // An empty separator string would match everywhere without moving on:
    // it separates nothing.
    const std::size_t at = sp.empty() ? std::wstring_view::npos
                           : isLine   ? text.find(sp, from)
                                      : text.find_first_of(sp, from);
    if (at == std::wstring_view::npos) {
      // Text that ends in a separator leaves nothing here, so "a,b," gives two fields.
      if (cursor < text.size()) fields.push_back(text.substr(cursor));
      break;
    }
    fields.push_back(text.substr(cursor, at - cursor));
    // A character set moves on by one, so CR LF cut with isLine false leaves an empty field
    // between the two.
    cursor = at + (isLine ? sp.size() : 1);
  }
  return fields;
}

std::vector<std::wstring> split_fields(std::wstring_view text, bool isLine, std::wstring_view sp) {
  const std::vector<std::wstring_view> views = split_views(text, isLine, sp);
  return std::vector<std::wstring>(views.begin(), views.end());
}

std::wstring join(const std::vector<std::wstring>& srcAry, std::wstring_view sp) {
  MessageMFC progress(L"::String_Join ...", ProgressMaxOf(srcAry.size()));
  for (std::size_t i = 0; i < srcAry.size(); ++i) progress.SetBarInc();
  return String_JoinQuiet(srcAry, sp);
}

}  // namespace

std::wstring String_JoinQuiet(const std::vector<std::wstring>& srcAry, std::wstring_view sp) {
  // Counts one separator more than is used, an upper bound that lets the text grow without
  // reallocating.
  std::size_t total = 0;
  for (const auto& s : srcAry) total += s.size() + sp.size();
  std::wstring out;
  out.reserve(total);
  for (std::size_t i = 0; i < srcAry.size(); ++i) {
    out += srcAry[i];
    if (i + 1 < srcAry.size()) out += sp;
  }
  return out;
}

std::vector<std::wstring> String_Split(const std::wstring& str_, bool isLine, const wchar_t* sp) {
  return split_fields(str_, isLine, view_of(sp));
}

std::vector<std::wstring> String_Split(const std::wstring& str, wchar_t sp) {
  // The view points at the parameter itself, which is enough because the fields are copied before
  // returning.
  return split_fields(str, false, std::wstring_view(&sp, 1));
}

std::vector<std::wstring> String_Split(const std::wstring& str, std::wstring sp) {
  return split_fields(str, false, sp);
}

std::vector<std::wstring> String_SplitLine(const wchar_t* strL, bool isLine) {
  return split_fields(view_of(strL), isLine, L"\r\n");
}

std::vector<std::wstring> String_SplitSpace(const wchar_t* strL, const wchar_t* sp) {
  const std::vector<std::wstring_view> views = String_SplitSpaceViews(view_of(strL), view_of(sp));
  return std::vector<std::wstring>(views.begin(), views.end());
}

std::vector<std::wstring_view> String_SplitSpaceViews(std::wstring_view text,
                                                      std::wstring_view sp) {
  std::vector<std::wstring_view> fields = split_views(text, false, sp);
  // Dropping the empty fields is what makes a run of separators count as one.
  std::erase_if(fields, [](std::wstring_view f) { return f.empty(); });
  return fields;
}

std::vector<std::wstring> SkipEmpty(const std::vector<std::wstring>& srcAry) {
  std::vector<std::wstring> out;
  out.reserve(srcAry.size());
  for (const auto& s : srcAry)
    if (!s.empty()) out.push_back(s);
  return out;
}

std::wstring String_Join(const std::vector<std::wstring>& srcAry, const wchar_t* sp) {
  return join(srcAry, view_of(sp));
}

std::wstring String_Join(const std::vector<std::wstring>& srcAry, std::wstring sp) {
  return join(srcAry, sp);
}

std::wstring String_Join(const std::vector<std::wstring>& srcAry, wchar_t sp) {
  return join(srcAry, std::wstring_view(&sp, 1));
}

std::wstring String_Join_Line(const std::vector<std::wstring>& strAry) {
  return join(strAry, L"\r\n") + L"\r\n";
}

std::wstring String_Join_Line(const std::vector<std::wstring>* strAry) {
  return strAry ? String_Join_Line(*strAry) : std::wstring(L"\r\n");
}

std::vector<std::wstring> StringArrayTo(const std::vector<std::wstring>& srcAry) {
  std::vector<std::wstring> out;
  out.reserve(srcAry.size());
  for (const auto& s : srcAry) out.push_back(s.substr(0, s.find(L'\0')));
  return out;
}
