/*
 * Decodes byte buffers of unknown encoding into wide text, and converts between wide text, several
 * byte encodings and base64. On the main path, to_tstring_msc copies the buffer, get_char_code
 * strips a byte-order mark or guesses from the bytes and adds a terminator, big-endian units are
 * reversed, and the bytes go to the platform's decoder. String_GetCharCode looks instead for the
 * encoding that a text's own header declares. The functions share constant tables but no changing
 * state, and null pointers give an empty result or the unknown code.
 */
#include "foundation/charset.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/string_edit.h"
#include "platform/text_codec.h"

namespace {

// Plain char may be signed, and then bytes from 0x80 up would be negative and fail the range
// tests.
unsigned char byte_at(const std::vector<char>& v, std::size_t i) {
  return static_cast<unsigned char>(v[i]);
}

bool in_range(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Two neighbouring bytes that can only be read as one Shift_JIS character.
bool is_shift_jis_pair(unsigned char b, unsigned char c) {
  if (in_range(b, 0x81, 0x9F)) return in_range(c, 0x40, 0x7E) || in_range(c, 0x80, 0xFC);
  // Second bytes 0x80 to 0xBF are legal in Shift_JIS here but left out, because they also follow
  // these leads in UTF-8. E3 81, the start of a UTF-8 hiragana, is therefore no proof of
  // Shift_JIS.
  if (in_range(b, 0xE0, 0xFC)) return in_range(c, 0x40, 0x7E) || in_range(c, 0xC0, 0xFC);
  return false;
}

bool has_shift_jis_pair(const std::vector<char>& v) {
  std::size_t i = 0;
  // Stops one short of the end, as a lone last byte cannot form a pair.
  while (i + 1 < v.size()) {
    const unsigned char b = byte_at(v, i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const unsigned char c = byte_at(v, i + 1);
    if (is_shift_jis_pair(b, c)) return true;
    // After a rejected pair the rest of the run of high bytes is skipped, so that no test starts
    // in the middle of a UTF-8 character. In E3 81 82 E3 81 84 the pair E3 81 is rejected; a test
    // at the third byte would then take 82 E3 for Shift_JIS.
    i += 2;
    if (c >= 0x80) {
      while (i < v.size() && byte_at(v, i) >= 0x80) ++i;
    }
  }
  return false;
}

// The number of continuation bytes a UTF-8 lead announces; -1 for a byte
// that cannot lead.
int utf8_continuations(unsigned char b) {
  // Judges the form only: C0 and C1 and the old five- and six-byte leads are accepted, though
  // current UTF-8 has no use for them. Continuation bytes, FE and FF give -1.
  if (in_range(b, 0xC0, 0xDF)) return 1;
  if (in_range(b, 0xE0, 0xEF)) return 2;
  if (in_range(b, 0xF0, 0xF7)) return 3;
  if (in_range(b, 0xF8, 0xFB)) return 4;
  if (in_range(b, 0xFC, 0xFD)) return 5;
  return -1;
}

bool looks_like_utf8(const std::vector<char>& v) {
  std::size_t sequences = 0;
  std::size_t i = 0;
  while (i < v.size()) {
    const unsigned char b = byte_at(v, i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const int extra = utf8_continuations(b);
    // One byte that cannot lead rejects the whole buffer.
    if (extra < 0) return false;
    bool complete = true;
    for (int k = 1; k <= extra; ++k) {
      const std::size_t at = i + static_cast<std::size_t>(k);
      if (at >= v.size() || !in_range(byte_at(v, at), 0x80, 0xBF)) {
        complete = false;
        break;
      }
    }
    if (complete) {
      ++sequences;
      i += 1 + static_cast<std::size_t>(extra);
    } else {
      // A lead without all its continuation bytes is passed over alone. In E3 41 the scan goes on
      // at 41; in E3 81 41 it goes on at 81, which cannot lead, so the buffer is rejected.
      ++i;
    }
  }
  // Plain ASCII has no sequences and gives false; get_char_code_mb has sorted it out before.
  return sequences > 0;
}

bool starts_with(const std::vector<char>& v, std::string_view mark) {
  return v.size() >= mark.size() && std::equal(mark.begin(), mark.end(), v.begin());
}

// The bytes before the first NUL unit of the given size.
std::string_view up_to_nul(const std::vector<char>& v, std::size_t unit) {
  // Compares whole units, since half of a UTF-16 unit is often zero: in 41 00 42 00 a search by
  // bytes would stop after the first. The result points into `v`, which must outlive it.
  const std::size_t units = v.size() / unit;
  for (std::size_t i = 0; i < units; ++i) {
    bool zero = true;
    for (std::size_t k = 0; k < unit; ++k) zero = zero && v[i * unit + k] == 0;
    if (zero) return std::string_view(v.data(), i * unit);
  }
  return std::string_view(v.data(), v.size());
}

// The code an encoding name in a declared value stands for, or 0.
bool names(const std::wstring& text, const wchar_t* encoding) {
  return String_FindNoCase(text, encoding) != std::wstring::npos;
}

std::int32_t declared_code(const std::wstring& value) {
  // The name may stand anywhere in the value, in either case, so quotes around it do no harm.
  if (names(value, L"UTF-8")) return kCharCodeUtf8;
  if (names(value, L"UTF-16")) return kCharCodeUtf16LE;
  if (names(value, L"Shift_JIS")) return kCharCodeShiftJis;
  return kCharCodeUnknown;
}

// The first of the lines that holds `tag` and after it `attribute` decides:
// the encoding named in the twenty characters after the following '='.
std::int32_t declared_in_header(const std::vector<std::wstring>& lines, const wchar_t* tag,
                                const wchar_t* attribute) {
  for (const std::wstring& line : lines) {
    const std::size_t at_tag = line.find(tag);
    if (at_tag == std::wstring::npos) continue;
    // Both searches are case-sensitive and run forward: in version="1.0" encoding="UTF-8" the '='
    // after "encoding" is used, not the one before it.
    const std::size_t at_attribute = line.find(attribute, at_tag);
    if (at_attribute == std::wstring::npos) continue;
    const std::size_t equals = line.find(L'=', at_attribute);
    const std::size_t start = equals == std::wstring::npos ? 0 : equals + 1;
    // Returns even when the encoding named is not a known one; later lines are not asked.
    return declared_code(line.substr(start, 20));
  }
  return kCharCodeUnknown;
}

// A declaration is looked for in the first ten lines only.
std::vector<std::wstring> first_ten(const std::vector<std::wstring>& lines) {
  return {lines.begin(),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(lines.size(), 10))};
}

// The base64 alphabet of RFC 4648; a constant, so each unit has its copy
// from the start and nothing to destroy.
constexpr std::string_view base64_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> base64_values() {
  std::array<signed char, 256> values{};
  // -1 marks a character outside the alphabet. Zero could not, as it is the value of 'A'.
  for (auto& v : values) v = -1;
  for (std::size_t i = 0; i < base64_chars.size(); ++i)
    values[static_cast<unsigned char>(base64_chars[i])] = static_cast<signed char>(i);
  return values;
}

constexpr std::array<signed char, 256> kBase64Values = base64_values();

bool is_base64_space(char c) {
  // Spelled out because std::isspace depends on the locale and is undefined for negative char
  // values.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

void put_utf16(std::vector<char>& out, std::uint32_t unit) {
  // Low byte first. The unit must fit in 16 bits, as higher bits would be lost.
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::wstring ts_toWCs(const char* m_Str) {
  return m_Str == nullptr ? std::wstring() : platform::from_cp932(m_Str);
}

std::string ts_toMBs(const wchar_t* w_Str) {
  return w_Str == nullptr ? std::string() : platform::to_cp932(w_Str, std::string_view("__")).bytes;
}

std::wstring ToStringTC(const char* strP) { return ts_toWCs(strP); }

std::string To_UTF8(const wchar_t* strP) {
  return strP == nullptr ? std::string() : platform::to_utf8(strP);
}

std::wstring UTF8_To_ws(const char* utf8, int len) {
  if (utf8 == nullptr) return {};
  // With a length given, NULs inside the bytes reach the decoder; UTF8_ToString cuts the decoded
  // text at the first one.
  const std::string_view bytes =
      len < 0 ? std::string_view(utf8) : std::string_view(utf8, static_cast<std::size_t>(len));
  return platform::from_utf8(bytes);
}

std::wstring UTF8_ToString(const char* utf8, int len) {
  std::wstring text = UTF8_To_ws(utf8, len);
  return text.substr(0, text.find(L'\0'));
}

std::wstring To_tstring(const wchar_t* w_Str) {
  return w_Str == nullptr ? std::wstring() : std::wstring(w_Str);
}

std::wstring To_tstring(const std::vector<char>& v_chr) { return to_tstring_msc(v_chr); }

std::wstring to_tstring_msc(const std::vector<char>& vchr) {
  if (vchr.empty()) return {};
  // get_char_code changes its buffer, so it works on a copy.
  std::vector<char> bytes = vchr;
  const std::int32_t code = get_char_code(&bytes);
  if (code == kCharCodeUtf16BE) {
    // Only the byte order changes here, so that each big-endian form can share the little-endian
    // decoder below. Incomplete units at the end are left alone.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  } else if (code == kCharCodeUtf32BE) {
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
      std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + 4));
  }
  switch (code) {
    case kCharCodeUtf32LE:
    case kCharCodeUtf32BE:
      // The view points into the temporary vector, which lives until the decoder returns.
      // MSC_32_16 has already dropped zero characters, so unlike in UTF-16 a NUL inside the text
      // does not end it.
      return platform::from_utf16le(up_to_nul(MSC_32_16(bytes), 2));
    case kCharCodeUtf16LE:
    case kCharCodeUtf16BE:
      return platform::from_utf16le(up_to_nul(bytes, 2));
    case kCharCodeUtf8:
      return platform::from_utf8(up_to_nul(bytes, 1));
    default:
      // ASCII, Shift_JIS and unknown bytes all come here.
      return platform::from_cp932(up_to_nul(bytes, 1));
  }
}

std::int32_t get_char_code(std::vector<char>* v_chr) {
  if (v_chr == nullptr) return kCharCodeUnknown;
  std::vector<char>& v = *v_chr;
  std::int32_t code = kCharCodeUnknown;
  std::size_t mark = 0;
  if (starts_with(v, "\xFF\xFE")) {
    // The UTF-16LE mark is the beginning of the UTF-32LE mark, so the longer one must be ruled out
    // first. Its length is given because the literal holds NULs.
    const bool utf32 = starts_with(v, std::string_view("\xFF\xFE\0\0", 4));
    code = utf32 ? kCharCodeUtf32LE : kCharCodeUtf16LE;
    mark = utf32 ? 4 : 2;
  } else if (starts_with(v, "\xEF\xBB\xBF")) {
    code = kCharCodeUtf8;
    mark = 3;
  } else if (starts_with(v, "\xFE\xFF")) {
    code = kCharCodeUtf16BE;
    mark = 2;
  } else if (starts_with(v, std::string_view("\0\0\xFE\xFF", 4))) {
    code = kCharCodeUtf32BE;
    mark = 4;
  } else {
    code = get_char_code_mb(v);
  }
  // Call this once per buffer: with the mark gone, a second call would guess from the bytes and
  // add another terminator.
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mark));
  std::size_t terminator = 1;
  if (code == kCharCodeUtf32LE || code == kCharCodeUtf32BE) terminator = 4;
  if (code == kCharCodeUtf16LE || code == kCharCodeUtf16BE) terminator = 2;
  v.insert(v.end(), terminator, '\0');
  return code;
}

std::int32_t get_char_code_mb(const std::vector<char>& v_chr) {
  if (v_chr.size() < 2) return kCharCodeAscii;
  // Shift_JIS is asked before UTF-8, and a single pair decides. 82 A0 is such a pair and gives 74;
  // E3 81 82 holds none and gives 8. Half-width katakana such as B1 B2 are neither and give 0,
  // which is decoded as code page 932 all the same.
  if (has_shift_jis_pair(v_chr)) return kCharCodeShiftJis;
  if (std::none_of(v_chr.begin(), v_chr.end(),
                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return kCharCodeAscii;
  return looks_like_utf8(v_chr) ? kCharCodeUtf8 : kCharCodeUnknown;
}

std::int32_t String_GetCharCode(const std::vector<std::wstring>& strAry) {
  const std::vector<std::wstring> lines = first_ten(strAry);
  // Zero counts as no answer, so an XML header naming an unlisted encoding still lets the HTML and
  // VRML steps try.
  if (const std::int32_t code = declared_in_header(lines, L"xml", L"encoding")) return code;
  if (const std::int32_t code = declared_in_header(lines, L"html", L"charset")) return code;
  for (const std::wstring& line : lines) {
    if (line.find(L"VRML") != std::wstring::npos || line.find(L"X3D") != std::wstring::npos)
      return names(line, L"utf8") ? kCharCodeUtf8 : kCharCodeUnknown;
  }
  return kCharCodeUnknown;
}

std::int32_t String_GetCharCode(const wchar_t* txtStr) {
  if (txtStr == nullptr) return kCharCodeUnknown;
  // The whole text counts as one line, so line breaks do not divide it and the limit of ten lines
  // has no effect.
  return String_GetCharCode(std::vector<std::wstring>{txtStr});
}

std::int32_t String_GetXmlCharCode(const std::vector<std::wstring>& strAry) {
  return declared_in_header(first_ten(strAry), L"xml", L"encoding");
}

std::wstring WString_Del_BOM(const std::wstring& w_str) {
  const std::size_t first = w_str.find_first_not_of(L'\uFEFF');
  return first == std::wstring::npos ? w_str : w_str.substr(first);
}

std::vector<char> To_v_char(const std::string& m_str) {
  return std::vector<char>(m_str.begin(), m_str.end());
}

std::vector<char> To_v_char(const std::wstring& w_str) {
  const std::string bytes = platform::to_utf16le(w_str);
  return std::vector<char>(bytes.begin(), bytes.end());
}

std::vector<char> MSC_32_16(const std::vector<char>& v_chr) {
  std::vector<char> out;
  // Four bytes in give at most four out, so the input's size is enough.
  out.reserve(v_chr.size());
  for (std::size_t i = 0; i + 3 < v_chr.size(); i += 4) {
    // The top byte is widened before its shift, because 0x80 << 24 does not fit in an int.
    std::uint32_t c = byte_at(v_chr, i) | (byte_at(v_chr, i + 1) << 8) |
                      (byte_at(v_chr, i + 2) << 16) |
                      (static_cast<std::uint32_t>(byte_at(v_chr, i + 3)) << 24);
    if (c == 0) continue;
    // Values that are no characters become U+FFFD before the split below, which is right only up
    // to 0x10FFFF.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      c -= 0x10000;
      put_utf16(out, 0xD800 | (c >> 10));
      put_utf16(out, 0xDC00 | (c & 0x3FF));
    } else {
      put_utf16(out, c);
    }
  }
  return out;
}

std::vector<char> base64_encode(const unsigned char* bin, unsigned len) {
  std::vector<char> out;
  if (bin == nullptr) return out;
  // Four characters for each group of three bytes begun. Widened first, so that adding 2 cannot
  // wrap for a very large length.
  out.reserve((static_cast<std::size_t>(len) + 2) / 3 * 4);
  for (unsigned i = 0; i < len; i += 3) {
    const unsigned left = len - i;
    // Missing bytes count as zero and their characters become '='. The two bytes 4D 61 split into
    // 19, 22 and 4, giving "TWE=".
    const unsigned b0 = bin[i];
    const unsigned b1 = left > 1 ? bin[i + 1] : 0;
    const unsigned b2 = left > 2 ? bin[i + 2] : 0;
    out.push_back(base64_chars[b0 >> 2]);
    out.push_back(base64_chars[((b0 & 3) << 4) | (b1 >> 4)]);
    out.push_back(left > 1 ? base64_chars[((b1 & 15) << 2) | (b2 >> 6)] : '=');
    out.push_back(left > 2 ? base64_chars[b2 & 63] : '=');
  }
  return out;
}

std::vector<char> base64_decode(const std::vector<char>* str, bool* ok) {
  // Null and empty input are valid and give an empty result, so only *ok tells them from a
  // failure.
  if (ok != nullptr) *ok = true;
  std::vector<char> out;
  if (str == nullptr) return out;
  // Drops what was decoded so far, so that a caller never gets a partial result.
  auto fail = [&out, ok] {
    if (ok != nullptr) *ok = false;
    out.clear();
    return out;
  };
  out.reserve(str->size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;
  int padding = 0;
  for (const char c : *str) {
    if (c == '\0') break;
    if (is_base64_space(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const signed char value = kBase64Values[static_cast<unsigned char>(c)];
    // A character after '=' is refused, so two padded texts joined together do not decode.
    if (value < 0 || padding > 0) return fail();
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  // A last group of two or three characters carries one or two bytes; one
  // character alone carries none, and padding never exceeds the group.
  if (count == 1 || padding > 2 || (padding > 0 && count + padding != 4)) return fail();
  if (count >= 2) {
    // Moves the bits up to where a full group has them. "TWE=" leaves three characters, shifted by
    // 6 to 0x4D6100, and the bytes 4D and 61 come out. Bits left over below them are dropped
    // unchecked.
    group <<= 6 * (4 - count);
    out.push_back(static_cast<char>(group >> 16));
    if (count == 3) out.push_back(static_cast<char>(group >> 8));
  }
  return out;
}
