/*
 * Measures, pads and cuts text by giving each character one or two columns. Measuring and cutting
 * both rest on is_wide, so text cut here has the width that GetS_Width reports for it. No state is
 * kept between calls.
 */
#include "foundation/display_width.h"

#include <algorithm>
#include <string_view>

namespace {

// Accented Latin letters count as wide too: é is 0xE9, which is neither below 128 nor in the
// katakana range.
bool is_wide(wchar_t c) { return !(c < 128 || (c >= 0xFF61 && c <= 0xFF9F)); }

unsigned columns(std::wstring_view text) {
  unsigned width = 0;
  for (wchar_t c : text) width += is_wide(c) ? 2 : 1;
  return width;
}

int wide_count(std::wstring_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), is_wide));
}

}  // namespace

unsigned GetS_Width(const wchar_t* wcStr) { return wcStr == nullptr ? 0 : columns(wcStr); }

unsigned GetS_Width(const std::wstring& tStr) { return columns(tStr); }

std::wstring String_L_(const std::wstring& str, unsigned width) {
  const unsigned taken = columns(str);
  return taken >= width ? str : str + std::wstring(width - taken, L' ');
}

int GetLengthB(const std::wstring& str) { return static_cast<int>(columns(str)); }

int GetZenCount(const std::wstring& str) { return wide_count(str); }

std::wstring CutString(const wchar_t* str, int lenW, wchar_t sp) {
  if (lenW <= 0) return {};
  std::wstring out;
  int taken = 0;
  for (const wchar_t* p = str == nullptr ? L"" : str; *p != L'\0' && taken < lenW; ++p) {
    const int w = is_wide(*p) ? 2 : 1;
    if (taken + w > lenW) break;  // a wide character with one column left
    out += *p;
    taken += w;
  }
  // With lenW 3 and "あい", the first character takes 2 columns and the second would make 4, so one
  // sp follows. append counts characters, so sp must itself be one column wide.
  if (sp != L'\0') out.append(static_cast<std::size_t>(lenW - taken), sp);
  return out;
}

std::wstring CutStringR(const wchar_t* str, int lenW) {
  if (lenW <= 0) return {};
  const std::wstring_view text(str == nullptr ? L"" : str);
  const unsigned width = columns(text);
  if (width < static_cast<unsigned>(lenW))
    return std::wstring(static_cast<unsigned>(lenW) - width, L' ') + std::wstring(text);
  return CutString(str, lenW, L' ');
}

int GetHanCount(const std::wstring& str, int count) {
  // A negative count becomes 0 before the cast; cast directly, -1 would turn into a huge length
  // and take in the whole string.
  const std::size_t n = std::min(str.size(), static_cast<std::size_t>(std::max(count, 0)));
  const std::wstring_view head(str.data(), n);
  return static_cast<int>(n) - wide_count(head);
}
