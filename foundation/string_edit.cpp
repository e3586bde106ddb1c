/*
 * Text helpers that return a new string and leave their input alone. The pointer overloads pass
 * through view_of, so null behaves as empty text, and the case-insensitive functions rest on
 * platform::to_lower. The character rewrites map one character to one character through a small
 * function run over a copy, so positions and lengths carry over; replacement and line-break
 * conversion may change the length.
 */
#include "foundation/string_edit.h"

#include "platform/char_class.h"

#include <algorithm>
#include <string_view>

namespace {

// A null C string is taken as the empty text.
std::wstring_view view_of(const wchar_t* s) {
  return s ? std::wstring_view(s) : std::wstring_view();
}

bool same_letter(wchar_t a, wchar_t b) { return platform::to_lower(a) == platform::to_lower(b); }

// tc 0 selects the white space test, so a null character itself cannot be named as the one to
// trim.
bool is_trimmed(wchar_t c, wchar_t tc) { return tc == 0 ? platform::is_space(c) : c == tc; }

// Different names can become equal: "a/b" and "a?b" both give "a_b".
wchar_t path_safe(wchar_t c) {
  switch (c) {
    case L'\t':
    case L'\n':
    case L'\r':
    case L'"':
    case L',':
    case L';':
    case L'|':
      return L'.';
    case L' ':
    case L'/':
    case L':':
    case L'?':
    case L'\\':
      return L'_';
    case L'#':
    case L'%':
      return L'-';
    case L'*':
      return L'x';
    case L'<':
      return L'(';
    case L'>':
      return L')';
    default:
      return c;
  }
}

// Folds any character into 32..126 by its low 7 bits, then maps the
// characters that are awkward in names and identifiers.
wchar_t seven_bit_safe(wchar_t c) {
  // For example U+3042 keeps 0x42 and becomes 'B', while a line feed (10) is raised to 42, '*',
  // and ends as 'a'. Distinct inputs can therefore collide.
  wchar_t f = static_cast<wchar_t>(c & 0x7F);
  if (f < 32) f = static_cast<wchar_t>(f + 32);
  if (f == 127) f = 126;
  switch (f) {
    case L' ':
      return L'_';
    case L'!':
      return L'1';
    case L'"':
      return L'2';
    case L'#':
      return L'3';
    case L'$':
      return L'4';
    case L'%':
      return L'5';
    case L'&':
      return L'6';
    case L'\'':
      return L'7';
    case L'(':
      return L'8';
    case L')':
      return L'9';
    case L'*':
    case L':':
      return L'a';
    case L'+':
    case L';':
    case L'[':
    case L'{':
      return L'b';
    case L',':
    case L'<':
    case L'\\':
    case L'|':
      return L'c';
    case L'=':
    case L']':
    case L'}':
      return L'd';
    case L'>':
    case L'^':
    case L'~':
      return L'e';
    case L'/':
    case L'?':
      return L'f';
    case L'@':
    case L'`':
      return L'0';
    default:
      return f;
  }
}

// CR and LF are replaced independently, so a pair yields the whole of sp: with ", " the text
// "a\r\nb" becomes "a, b". A lone LF yields only what follows the first character of sp, which is
// nothing when sp has one character.
std::wstring crlf_to_sp(std::wstring_view str, std::wstring_view sp) {
  // Without a separator a CR has no first character to become; it is dropped.
  const std::wstring_view for_cr = sp.substr(0, std::min<std::size_t>(sp.size(), 1));
  const std::wstring_view for_lf = sp.empty() ? sp : sp.substr(1);
  std::wstring out;
  out.reserve(str.size() + str.size() / 8);
  for (const wchar_t c : str) {
    if (c == L'\r')
      out += for_cr;
    else if (c == L'\n')
      out += for_lf;
    else
      out += c;
  }
  return out;
}

}  // namespace

std::wstring String_TrimLeft(const std::wstring& str_, wchar_t tc) {
  // When every character is trimmed, first is the end and the result is empty.
  const auto first =
      std::find_if(str_.begin(), str_.end(), [tc](wchar_t c) { return !is_trimmed(c, tc); });
  return std::wstring(first, str_.end());
}

std::wstring String_TrimRight(const std::wstring& str_, wchar_t tc) {
  const auto last =
      std::find_if(str_.rbegin(), str_.rend(), [tc](wchar_t c) { return !is_trimmed(c, tc); });
  // base() of the reverse iterator points just past the last character kept; if none is kept it
  // equals begin() and the result is empty.
  return std::wstring(str_.begin(), last.base());
}

std::wstring String_TrimBoth(const std::wstring& str_, wchar_t /*tc*/) {
  return String_TrimRight(String_TrimLeft(str_, 0), 0);
}

std::wstring String_ToLower(const std::wstring& str_) {
  std::wstring out(str_);
  std::transform(out.begin(), out.end(), out.begin(), platform::to_lower);
  return out;
}

// An exact match later in the text beats an earlier one in another case: "ABC" in "abcABC" is
// found at 3, not 0. Lowering keeps the length, so a position in the lowered copy is valid in
// str1.
std::size_t String_FindNoCase(const std::wstring& str1, const std::wstring& str2, std::size_t pos) {
  const std::size_t exact = str1.find(str2, pos);
  if (exact != std::wstring::npos) return exact;
  return String_ToLower(str1).find(String_ToLower(str2), pos);
}

bool String_CompareNoCase(const std::wstring& str1, const std::wstring& str2) {
  // The size test must come first, because std::equal is given no end for str2.
  return str1.size() == str2.size() &&
         std::equal(str1.begin(), str1.end(), str2.begin(), same_letter);
}

std::size_t String_RFind(const std::wstring& tstr, wchar_t ch) { return tstr.rfind(ch); }

std::size_t String__Find(const std::wstring& tstr, wchar_t ch, std::size_t pos) {
  return tstr.find(ch, pos);
}

std::wstring String_Change(const wchar_t* str_, const wchar_t* src_, const wchar_t* dst_) {
  std::wstring text(view_of(str_));
  const std::wstring_view src = view_of(src_);
  const std::wstring_view dst = view_of(dst_);
  std::size_t resume = 0;
  while (resume < text.size()) {
    // The first occurrence in any case: String_FindNoCase would prefer a
    // later exact one and leave the earlier one unreplaced for good.
    const auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(resume), text.end(),
                                 src.begin(), src.end(), same_letter);
    // An empty src matches right at resume, and the step below then passes dst and one more
    // character, so dst lands before each character: "ab" with "-" gives "-a-b".
    if (hit == text.end() && !src.empty()) break;
    const auto c = static_cast<std::size_t>(hit - text.begin());
    // After an equal or longer replacement the search restarts src.size() - 1 characters before
    // the end of the inserted text, so a match straddling that end still counts: "abb" with "ab"
    // -> "xa" becomes "xab", then "xxa".
    text.replace(c, src.size(), dst);
    // Each step shortens what is left to search, so the loop ends.
    resume = dst.size() < src.size() ? c : c + dst.size() - src.size() + 1;
  }
  return text;
}

std::wstring String_CrLfToSP(const wchar_t* str, const wchar_t* sp) {
  return crlf_to_sp(view_of(str), view_of(sp));
}

// The length comes from the string, so embedded null characters are kept; the pointer overload
// stops at the first one.
std::wstring String_CrLfToSP(const std::wstring& str, const wchar_t* sp) {
  return crlf_to_sp(str, view_of(sp));
}

std::wstring String_ChangePathSP(const std::wstring& name) {
  std::wstring out(name);
  std::transform(out.begin(), out.end(), out.begin(), path_safe);
  return out;
}

std::wstring String_Change_7bit(const std::wstring& name) {
  std::wstring out(name);
  std::transform(out.begin(), out.end(), out.begin(), seven_bit_safe);
  return out;
}

bool String_IsOnly7bit(const std::wstring& str_) {
  // The lower bound matters where wchar_t is signed. Empty text counts as 7-bit.
  return std::all_of(str_.begin(), str_.end(), [](wchar_t c) { return c >= 0 && c <= 127; });
}

std::wstring String_version(const wchar_t* ver_s) {
  std::wstring out;
  for (const wchar_t c : view_of(ver_s)) {
    // Only the plain blank is dropped; tabs and other white space stay.
    if (c == L' ') continue;
    out += c == L',' ? L'.' : c;
  }
  return out;
}

std::wstring WString_Concat(const wchar_t* str1, const wchar_t* str2) {
  std::wstring out(view_of(str1));
  out += view_of(str2);
  return out;
}
