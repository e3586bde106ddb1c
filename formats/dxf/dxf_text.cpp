/*
 * Turns the bytes of DXF values into wide text, and wide text into the caret form for writing.
 * SetVersion and SetCodePage choose the encoding and affect only the Decode calls after them.
 * Decode converts the bytes first, then resolves carets and, unless the file is UTF-8, the \U+XXXX
 * escapes. DxfCaretEncode is the counterpart of the caret step only; it produces no escapes.
 */
#include "formats/dxf/dxf_text.h"

#include <algorithm>
#include <optional>

#include "formats/dxf/dxf_number.h"
#include "platform/text_codec.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;
constexpr int kFirstUtf8Version = 1021;

// ASCII without a caret or a backslash reads as it stands.
bool is_plain(std::string_view bytes) {
  // Lets Decode copy the usual value without any conversion. The cast matters where char is
  // signed: a byte from 0x80 up would be negative and pass as ASCII.
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '^' && c != '\\';
  });
}

bool is_ascii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int hex_value(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The UTF-16 unit of "\U+XXXX" at `at`, if one stands there.
std::optional<char32_t> unicode_escape_at(const std::wstring& text, std::size_t at) {
  // `at` may equal the size, where nothing matches, but must not exceed it, since compare would
  // throw. All four hexadecimal digits are required; "\U+3042" gives 0x3042.
  if (text.compare(at, 3, L"\\U+") != 0 || at + 7 > text.size()) return std::nullopt;
  char32_t unit = 0;
  for (std::size_t k = at + 3; k < at + 7; ++k) {
    const int digit = hex_value(text[k]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<char32_t>(digit);
  }
  return unit;
}

bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// "\U+XXXX" to its character; a surrogate pair of two escapes to one
// character, a lone surrogate to U+FFFD.
std::wstring decode_unicode_escapes(std::wstring text) {
  if (text.find(L"\\U+") == std::wstring::npos) return text;
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto unit = unicode_escape_at(text, i);
    if (!unit) {
      out.push_back(text[i++]);
      continue;
    }
    i += 7;
    char32_t c = *unit;
    if (is_high_surrogate(c)) {
      const auto low = unicode_escape_at(text, i);
      // A high surrogate takes the next escape with it only when that is a low one; D83D and DE00
      // give 0x10000 + 0xF400 + 0x200 = 0x1F600. Otherwise the next escape is decoded by itself.
      if (low && is_low_surrogate(*low)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
        i += 7;
      }
    }
    // A character above 0xFFFF fits because wchar_t has 32 bits on this platform.
    out.push_back(is_high_surrogate(c) || is_low_surrogate(c) ? kReplacement
                                                              : static_cast<wchar_t>(c));
  }
  return out;
}

// "^ " to the caret and "^@" .. "^_" to the control characters; any other
// caret stays as it stands.
std::wstring decode_carets(std::wstring text) {
  std::size_t at = text.find(L'^');
  if (at == std::wstring::npos) return text;
  // Rewrites the text in place: `to` never passes `i`, as two characters become one. "^J" gives
  // 0x4A - 0x40 = 0x0A. A caret at the very end sees a next of 0 and is kept.
  std::size_t to = at;
  for (std::size_t i = at; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const wchar_t next = i + 1 < text.size() ? text[i + 1] : L'\0';
    if (c == L'^' && next == L' ') {
      text[to++] = L'^';
      ++i;
    } else if (c == L'^' && next >= L'@' && next <= L'_') {
      text[to++] = static_cast<wchar_t>(next - L'@');
      ++i;
    } else {
      text[to++] = c;
    }
  }
  text.resize(to);
  return text;
}

}  // namespace

void DxfTextDecoder::SetVersion(std::string_view acadver) {
  const bool numbered = acadver.size() > 2 && acadver.substr(0, 2) == "AC";
  // "AC1032" gives 1032 and UTF-8, "AC1009" does not; a value without the prefix resets to the
  // older encoding.
  utf8_ = numbered && DxfToInt(acadver.substr(2)) >= kFirstUtf8Version;
}

void DxfTextDecoder::SetCodePage(std::string_view dwgcodepage) {
  // Cleared first, so each way out that finds no usable page falls back to code page 932.
  codePage_.clear();
  constexpr std::string_view kAnsi = "ANSI_";
  if (dwgcodepage.substr(0, kAnsi.size()) != kAnsi) return;
  const int number = DxfToInt(dwgcodepage.substr(kAnsi.size()));
  const std::string name = "CP" + std::to_string(number);
  // "ANSI_1252" becomes "CP1252". The trial conversion only tells whether the converter knows the
  // page.
  if (number != 932 && platform::from_code_page("", name.c_str())) codePage_ = name;
}

std::wstring DxfTextDecoder::Decode(std::string_view bytes) const {
  if (is_plain(bytes)) return std::wstring(bytes.begin(), bytes.end());
  std::wstring text;
  if (is_ascii(bytes)) {
    text.assign(bytes.begin(), bytes.end());
  } else if (utf8_) {
    text = platform::from_utf8(bytes);
  } else if (!codePage_.empty()) {
    // A text that cannot be converted reads as empty.
    text = platform::from_code_page(bytes, codePage_.c_str()).value_or(std::wstring());
  } else {
    text = platform::from_cp932(bytes);
  }
  // Carets go after the conversion, since a caret byte can be the second half of a double-byte
  // character, and before the escapes, so that a caret spelled \U+005E is not taken for the start
  // of a caret form.
  text = decode_carets(std::move(text));
  return utf8_ ? text : decode_unicode_escapes(std::move(text));
}

std::wstring DxfCaretEncode(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (c == L'^') {
      out += L"^ ";
    } else if (c >= 0 && c < 0x20) {
      out.push_back(L'^');
      out.push_back(static_cast<wchar_t>(c + L'@'));
    } else {
      out.push_back(c);
    }
  }
  return out;
}
