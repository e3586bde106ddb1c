/*
 * Rewrites text character by character, using tables and the fixed distances between Unicode
 * ranges. The two item functions share one escape table, so whatever MultiLineToItem writes
 * ItemToMultiLine can read. HanToZen looks the kana, sign and voiced tables up in one direction
 * and ZenToHan searches them in the other, so a change to a table changes both conversions. The
 * functions return new strings and keep no state.
 */
#include "foundation/text_escape.h"

#include "foundation/charset.h"
#include "foundation/string_edit.h"
#include "platform/char_class.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr wchar_t kHalfKanaFirst = 0xFF61;   // ｡
constexpr wchar_t kHalfKanaLast = 0xFF9F;    // ﾟ
constexpr wchar_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr wchar_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

// Guards the table lookups: c - U+FF61 is a valid index only when this holds.
bool is_half_kana(wchar_t c) { return c >= kHalfKanaFirst && c <= kHalfKanaLast; }

// The key of the ASCII layout under each half-width katakana, U+FF61 on.
constexpr std::wstring_view kKanaKeys =
    L">{}<?0#E$%&'()Z\\3E456TGH*BXDRPCQAZWSUI1,KFV2^-JN]/M789OL.+_0Y@[";
// The table is indexed without a bounds check, so it must have exactly one key for each of the 63
// code points from U+FF61 to U+FF9F.
static_assert(kKanaKeys.size() == kHalfKanaLast - kHalfKanaFirst + 1);

// The full-width form of each half-width katakana, U+FF61 on.
constexpr std::wstring_view kFullKana =
    L"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    L"マミムメモヤユヨラリルレロワン゛゜";
// The order counts as much as the length: full_form uses the position as an index and half_kana
// turns a found position back into a code point.
static_assert(kFullKana.size() == kHalfKanaLast - kHalfKanaFirst + 1);

// Half-width katakana that take the voiced mark: ｶ to ﾄ and ﾊ to ﾎ give the
// next code point, ﾊ to ﾎ with the semi-voiced mark the one after; ｳ, ﾜ and
// ｦ have voiced forms elsewhere.
bool takes_voiced_next(wchar_t half) {
  return (half >= 0xFF76 && half <= 0xFF84) || (half >= 0xFF8A && half <= 0xFF8E);
}
bool takes_semi_voiced(wchar_t half) { return half >= 0xFF8A && half <= 0xFF8E; }

struct VoicedSpecial {
  wchar_t half;
  wchar_t full;
};
constexpr VoicedSpecial kVoicedSpecials[] = {
    {0xFF73, 0x30F4}, {0xFF9C, 0x30F7}, {0xFF66, 0x30FA}};  // ヴ ヷ ヺ

// Narrow and wide forms outside ASCII and katakana.
struct WidthPair {
  wchar_t narrow;
  wchar_t wide;
};
// Read from narrow to wide by full_form and from wide to narrow by append_half_form, so a value
// should stand only once in its column; a second one would never be found.
constexpr WidthPair kSigns[] = {
    {0x00A2, 0xFFE0}, {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x00AF, 0xFFE3},
    {0x00A6, 0xFFE4}, {0x00A5, 0xFFE5}, {0x20A9, 0xFFE6}, {0xFFE8, 0x2502},
    {0xFFE9, 0x2190}, {0xFFEA, 0x2191}, {0xFFEB, 0x2192}, {0xFFEC, 0x2193},
    {0xFFED, 0x25A0}, {0xFFEE, 0x25CB}, {0xFF5F, 0x2985}, {0xFF60, 0x2986},
};

wchar_t full_form(wchar_t c) {
  // The blank needs its own case, since the offset below would give U+FF00 and not the ideographic
  // space U+3000.
  if (c == L' ') return 0x3000;
  // For example A, 0x41, plus 0xFEE0 is U+FF21, the full-width A.
  if (c >= 0x21 && c <= 0x7E) return static_cast<wchar_t>(c + 0xFEE0);
  if (is_half_kana(c)) return kFullKana[static_cast<std::size_t>(c - kHalfKanaFirst)];
  for (const WidthPair& p : kSigns)
    if (p.narrow == c) return p.wide;
  return c;
}

// The voiced form of a half-width kana with its mark, or 0.
wchar_t joined_voiced(wchar_t half, wchar_t mark) {
  if (mark == kHalfVoiced) {
    for (const VoicedSpecial& s : kVoicedSpecials)
      if (s.half == half) return s.full;
    // ｶ has the full form U+30AB, and with the voiced mark it becomes U+30AC, ガ.
    if (takes_voiced_next(half)) return static_cast<wchar_t>(full_form(half) + 1);
  } else if (mark == kHalfSemiVoiced && takes_semi_voiced(half)) {
    // ﾊ has the full form U+30CF; two further on is U+30D1, パ, with the voiced バ between them.
    return static_cast<wchar_t>(full_form(half) + 2);
  }
  // The caller then converts kana and mark separately, so ｱﾞ comes out as two characters.
  return 0;
}

wchar_t to_katakana(wchar_t c) {
  // Hiragana lie 0x60 below their katakana: あ, U+3042, becomes ア, U+30A2.
  if (c >= 0x3041 && c <= 0x3096) return static_cast<wchar_t>(c + 0x60);
  if (c == 0x309D || c == 0x309E) return static_cast<wchar_t>(c + 0x60);  // ゝ ゞ
  return c;
}

// Half-width katakana for a full-width one, or 0 when it has none.
wchar_t half_kana(wchar_t full) {
  const std::size_t at = kFullKana.find(full);
  return at == std::wstring_view::npos ? 0 : static_cast<wchar_t>(kHalfKanaFirst + at);
}

// Tries the direct forms first, then takes voiced kana apart by looking for the base kana one or
// two code points lower. Each result is appended as one or two characters, and a character that
// matches nothing is appended unchanged.
void append_half_form(std::wstring& out, wchar_t c) {
  if (c == 0x3000) {
    out += L' ';
    return;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {
    out += static_cast<wchar_t>(c - 0xFEE0);
    return;
  }
  // Text that stores か and a combining mark separately thus ends up the same as text with the
  // single character が.
  if (c == 0x3099 || c == 0x309A) {  // combining marks
    out += static_cast<wchar_t>(c == 0x3099 ? kHalfVoiced : kHalfSemiVoiced);
    return;
  }
  if (const wchar_t half = half_kana(c)) {
    out += half;
    return;
  }
  for (const VoicedSpecial& s : kVoicedSpecials) {
    if (s.full == c) {
      out += s.half;
      out += kHalfVoiced;
      return;
    }
  }
  const wchar_t unvoiced = half_kana(static_cast<wchar_t>(c - 1));
  // The second test is needed because the code point before a character may be an unrelated kana:
  // ヰ follows ワ but is not its voiced form.
  if (unvoiced != 0 && takes_voiced_next(unvoiced)) {
    out += unvoiced;
    out += kHalfVoiced;
    return;
  }
  // パ, U+30D1, gets here because バ, one lower, is not in the table; two lower is ハ, which gives ﾊ
  // and the mark.
  const wchar_t unsemi = half_kana(static_cast<wchar_t>(c - 2));
  if (unsemi != 0 && takes_semi_voiced(unsemi)) {
    out += unsemi;
    out += kHalfSemiVoiced;
    return;
  }
  for (const WidthPair& p : kSigns) {
    if (p.wide == c) {
      out += p.narrow;
      return;
    }
  }
  out += c;
}

bool is_control(wchar_t c) { return platform::is_cntrl(c) || (c >= 0x80 && c <= 0x9F); }

struct Escape {
  std::wstring_view sequence;
  wchar_t character;
};
// The backslash is in the list so that a backslash followed by t in the text is written with two
// backslashes and does not come back as a tab.
constexpr Escape kItemEscapes[] = {
    {L"\\t", L'\t'},   {L"\\n", L'\n'},  {L"\\r", L'\r'},  {L"\\x22", L'"'},
    {L"\\x27", L'\''}, {L"\\x2c", L','}, {L"\\\\", L'\\'},
};
// Read back besides the written ones.
constexpr Escape kItemReadOnly[] = {
    {L"\\x20", L' '},
    {L"\\x0d", L'\r'},
    {L"\\x0a", L'\n'},
    {L"\\x09", L'\t'},
};

}  // namespace

std::wstring MultiLineToItem(const wchar_t* mLine) {
  std::wstring out;
  if (mLine == nullptr) return out;
  for (const wchar_t* p = mLine; *p != L'\0'; ++p) {
    // Looks at each source character once and never at the output, so the backslashes written here
    // are not escaped again.
    const auto* e = std::find_if(std::begin(kItemEscapes), std::end(kItemEscapes),
                                 [c = *p](const Escape& x) { return x.character == c; });
    if (e != std::end(kItemEscapes))
      out += e->sequence;
    else
      out += *p;
  }
  return out;
}

std::wstring ItemToMultiLine(const wchar_t* line1) {
  std::wstring out;
  if (line1 == nullptr) return out;
  const std::wstring_view text(line1);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != L'\\') {
      out += text[i++];
      continue;
    }
    const std::wstring_view rest = text.substr(i);
    const Escape* match = nullptr;
    // No sequence in the two tables begins another, so the order of the loops does not affect the
    // result; a new entry must keep that true. The hexadecimal digits match in lower case only.
    for (const Escape& e : kItemReadOnly)
      if (rest.substr(0, e.sequence.size()) == e.sequence) match = &e;
    for (const Escape& e : kItemEscapes)
      if (match == nullptr && rest.substr(0, e.sequence.size()) == e.sequence) match = &e;
    if (match != nullptr) {
      out += match->character;
      // Steps over the whole sequence, so the second backslash of a pair cannot start another one.
      i += match->sequence.size();
    } else {
      out += L" 'Error!' ";
      // Only the backslash is used up; the character after it is copied as ordinary text on the
      // next round.
      ++i;
    }
  }
  return out;
}

std::wstring ChangeFileSeparator(const std::wstring& name) {
  std::wstring out = name;
  // Each character is replaced by one other, so the length stays, but different names can become
  // equal: "a/b" and "a:b" both give "a_b".
  for (wchar_t& c : out) {
    switch (c) {
      case L'\t':
      case L'\n':
      case L'\r':
      case L'"':
      case L',':
      case L';':
      case L'|':
        c = L'.';
        break;
      case L' ':
      case L'/':
      case L':':
      case L'?':
      case L'\\':
        c = L'_';
        break;
      case L'*':
        c = L'x';
        break;
      case L'<':
        c = L'(';
        break;
      case L'>':
        c = L')';
        break;
      default:
        break;
    }
  }
  return out;
}

int FindNoCase(const wchar_t* str1, const wchar_t* str2) {
  if (str1 == nullptr || str2 == nullptr) return -1;
  const std::size_t at = String_FindNoCase(str1, str2);
  return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

std::wstring KanaToUpper(const wchar_t* str) {
  std::wstring out = To_tstring(str);
  // ﾁ, U+FF81, is at index 32 and gives A; anything outside the half-width katakana stays as it
  // is.
  for (wchar_t& c : out)
    if (is_half_kana(c)) c = kKanaKeys[static_cast<std::size_t>(c - kHalfKanaFirst)];
  return out;
}

std::wstring TrimSpace(const std::wstring& str) {
  std::wstring out = String_TrimBoth(str);
  // Takes out L' ' only, so a tab between two words stays.
  out.erase(std::remove(out.begin(), out.end(), L' '), out.end());
  return out;
}

std::wstring TrimForCSV(const std::wstring& str, int* updateIn, int* nextItem) {
  int update = 0;
  int next = 0;
  const bool lone_crlf = str == L"\r\n";
  std::wstring out = str;
  for (wchar_t& c : out) {
    if (!is_control(c)) continue;
    c = L' ';
    // The first control character settles both flags. A lone CR LF sets next but not update; a
    // cell without control characters leaves both 0, even if its blanks or commas change.
    if (next == 0 && !lone_crlf) update = 1;
    next = 1;
  }
  // Must follow the loop, which turned control characters into blanks for this call to remove, and
  // precede the comma step, whose blanks are meant to stay: "1,234" and CR LF become "1 234".
  out = TrimSpace(out);
  std::replace(out.begin(), out.end(), L',', L' ');
  if (updateIn != nullptr) *updateIn = update;
  if (nextItem != nullptr) *nextItem = next;
  return out;
}

std::wstring ChangeCrLfToSP(const wchar_t* mLine, const wchar_t* sp) {
  return String_CrLfToSP(mLine, sp);
}

int CheckCodeDigit(const std::wstring& code) {
  return std::all_of(code.begin(), code.end(), platform::is_digit) ? 1 : 0;
}

std::wstring HanToZen(const wchar_t* str) {
  std::wstring out;
  if (str == nullptr) return out;
  for (const wchar_t* p = str; *p != L'\0'; ++p) {
    // Reading p[1] is valid on the last character too: it is the terminating NUL, which is no
    // voiced mark.
    const wchar_t joined = is_half_kana(*p) ? joined_voiced(*p, p[1]) : 0;
    if (joined != 0) {
      out += joined;
      ++p;
    } else {
      out += full_form(*p);
    }
  }
  return out;
}

std::wstring ZenToHan(const wchar_t* str) {
  std::wstring out;
  if (str == nullptr) return out;
  // Hiragana must become katakana first, because the half-width lookup knows katakana only.
  for (const wchar_t* p = str; *p != L'\0'; ++p) append_half_form(out, to_katakana(*p));
  return out;
}
