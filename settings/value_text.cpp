/*
 * Turns numbers, rectangles and points into settings texts and back. Writing joins the fields with
 * single blanks and adds quotes; reading removes the quotes, splits at the blanks and takes the
 * fields by position. The splitter and the joiner must therefore agree on one blank between
 * fields.
 */
#include "settings/value_text.h"

#include "foundation/number_text.h"
#include "foundation/quoting.h"

#include <charconv>
#include <cwchar>

namespace {

std::wstring fields_text(std::initializer_list<std::wstring> fields) {
  std::wstring text;
  for (const auto& field : fields) {
    if (!text.empty()) text += L' ';
    text += field;
  }
  return Add_QuotM_Auto(text.c_str());
}

std::vector<std::wstring> words_of(const std::wstring& text) {
  std::vector<std::wstring> words;
  IL_StrToStrAry(text, words);
  return words;
}

// The bounds check lets a short text through: "10 20" read as a rectangle gives 10, 20, 0, 0.
// Words beyond the last field are ignored.
std::int32_t int_field(const std::vector<std::wstring>& words, std::size_t i) {
  return i < words.size() ? ttoi4(words[i]) : 0;
}

double double_field(const std::vector<std::wstring>& words, std::size_t i) {
  return i < words.size() ? ttod(words[i]) : 0.0;
}

}  // namespace

std::wstring Format_g(double value) { return To_tstring(value, 0, 6, 0); }

// Not To_tstring_f: that one turns to scientific notation above 1e50, while
// "%f" always writes every integer digit.
std::wstring Format_f(double value) {
  // The 309 integer digits of the largest double, sign, point and decimals.
  char buffer[320];
  // to_chars writes no terminating null, so the length comes from result.ptr. It also ignores the
  // locale, so the decimal sign is a point: 2.5 gives "2.500000".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::wstring(buffer, result.ptr);
}

// The sign counts toward the nine characters: 42 gives "000000042" and -42 gives "-00000042". A
// longer number is not cut.
std::wstring Format_09d(std::int32_t value) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%09d", value);
  return buffer;
}

std::wstring FtoT(double value) { return To_tstring(value, 0, 20, 0); }

std::wstring RECTtoT(const platform::Rect& rect) {
  return fields_text({std::to_wstring(rect.left), std::to_wstring(rect.top),
                      std::to_wstring(rect.right), std::to_wstring(rect.bottom)});
}

std::wstring POINTtoT(const ScreenPoint& point) {
  return fields_text({std::to_wstring(point.x), std::to_wstring(point.y)});
}

std::wstring P3toT(const P3& point) {
  return fields_text({FtoT(point.x), FtoT(point.y), FtoT(point.z)});
}

platform::Rect RectOfWords(const std::wstring& text) {
  const auto words = words_of(text);
  return {int_field(words, 0), int_field(words, 1), int_field(words, 2), int_field(words, 3)};
}

ScreenPoint PointOfWords(const std::wstring& text) {
  const auto words = words_of(text);
  return {int_field(words, 0), int_field(words, 1)};
}

P3 P3OfWords(const std::wstring& text) {
  const auto words = words_of(text);
  return {double_field(words, 0), double_field(words, 1), double_field(words, 2)};
}

platform::Rect TtoRECT(const std::wstring& text) { return RectOfWords(TrimQuotM(text.c_str())); }

ScreenPoint TtoPOINT(const std::wstring& text) { return PointOfWords(TrimQuotM(text.c_str())); }

P3 TtoP3(const std::wstring& text) { return P3OfWords(TrimQuotM(text.c_str())); }

// str must not be an element of strAry, which is cleared first. For "a  b" the second blank is
// found right at start, which gives "a", an empty word and "b".
int IL_StrToStrAry(const std::wstring& str, std::vector<std::wstring>& strAry) {
  strAry.clear();
  std::size_t start = 0;
  for (std::size_t blank = str.find(L' '); blank != std::wstring::npos;
       blank = str.find(L' ', start)) {
    strAry.push_back(str.substr(start, blank - start));
    start = blank + 1;
  }
  // The text is taken with one blank appended, so the rest is always a word.
  strAry.push_back(str.substr(start));
  return 1;
}
