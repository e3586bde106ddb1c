/*
 * Converts between wide strings, taken as one code point per wchar_t, and UTF-8, UTF-16LE or a
 * named code page. The two Unicode forms are coded by hand and put U+FFFD where the input is
 * malformed; the code pages go through iconv in a loop that drains a fixed buffer, and at a
 * character it cannot convert flushes the converter, writes a substitute and steps past it. Bad
 * text therefore does not stop a conversion, and encoding to a code page reports through
 * used_default that something was replaced.
 */
#include "platform/text_codec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <vector>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void put_utf8(std::string& out, char32_t c) {
  // Checked before the length is chosen, so that the three-byte branch cannot encode a surrogate.
  // U+20AC takes that branch and becomes E2 82 AC.
  if (c > 0x10FFFF || is_surrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// RAII for one iconv descriptor; iconv keeps shift state, so one per call.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as -1 cast to the handle type, not as null; such a handle must not
  // reach iconv or iconv_close.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Ends a conversion: decoders that combine (CP1255, CP1258) hold back the
// last character in case a combining mark follows, and give it only to this
// call; a stateful code page returns to its initial shift. Either way the
// converter is back in its initial state.
template <typename Char>
void flush(Iconv& cd, std::basic_string<Char>& out) {
  std::array<Char, 16> buffer{};
  char* dst = reinterpret_cast<char*>(buffer.data());
  std::size_t dst_left = buffer.size() * sizeof(Char);
  // A null input asks iconv for what it still holds; dst_left counts bytes, so it is divided back
  // into characters for the append.
  iconv(cd.get(), nullptr, nullptr, &dst, &dst_left);
  out.append(buffer.data(), buffer.size() - dst_left / sizeof(Char));
}

}  // namespace

std::string to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) put_utf8(out, static_cast<char32_t>(w));
  return out;
}

std::wstring from_utf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char b = *p;
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this sequence length; a smaller result is an overlong
    // form and is refused, as C0 80 is for zero.
    char32_t min = 0;
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++p;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, min = 0x10000;
    } else {
      out.push_back(static_cast<wchar_t>(kReplacement));
      ++p;
      continue;
    }
    int taken = 1;
    bool good = true;
    for (; taken <= extra; ++taken) {
      // The end is tested before the byte is read, so a sequence cut off by the end of the input
      // counts as malformed.
      if (p + taken >= end || (p[taken] & 0xC0) != 0x80) {
        good = false;
        break;
      }
      c = (c << 6) | (p[taken] & 0x3F);
    }
    // One replacement stands for the whole bad sequence, and the byte that broke it is decoded
    // afresh: E2 82 41 gives U+FFFD and then "A".
    if (!good || c < min || c > 0x10FFFF || is_surrogate(c)) {
      out.push_back(static_cast<wchar_t>(kReplacement));
      p += taken;  // the lead byte and the continuation bytes seen so far
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    p += taken;
  }
  return out;
}

std::string to_utf16le(std::wstring_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  auto unit = [&out](char32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  for (wchar_t w : text) {
    char32_t c = static_cast<char32_t>(w);
    if (c > 0x10FFFF || is_surrogate(c)) c = kReplacement;
    if (c >= 0x10000) {
      // What is left has 20 bits, split ten and ten over the pair: U+1F600 leaves F600, which
      // gives D83D and DE00, stored as 3D D8 00 DE.
      c -= 0x10000;
      unit(0xD800 | (c >> 10));
      unit(0xDC00 | (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

std::wstring from_utf16le(std::string_view bytes) {
  std::wstring out;
  // Rounds down, so an odd last byte is ignored.
  const std::size_t n = bytes.size() / 2;
  out.reserve(n);
  auto unit = [&bytes](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t u = unit(i);
    // Only a high surrogate directly followed by a low one is joined. A lone one becomes U+FFFD,
    // and the unit after it is then looked at on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      const char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(is_surrogate(u) ? kReplacement : u));
  }
  return out;
}

Cp932Bytes to_cp932(std::wstring_view text, char default_char) {
  // The view points at the parameter, which outlives the call; the result holds its own bytes.
  return to_cp932(text, std::string_view(&default_char, 1));
}

namespace {

// Converts `text`; with `ends`, also the byte end of each character, for
// which iconv takes one character a call.
Cp932Bytes convert_to_code_page(std::wstring_view text, const char* charset,
                                std::string_view substitute, std::vector<std::size_t>* ends) {
  Cp932Bytes result;
  std::string& out = result.bytes;
  out.reserve(text.size() * 2);
  // Leading ASCII is copied as it is, one byte a character, so pure ASCII text needs no converter.
  // This relies on the code page keeping ASCII unchanged.
  for (wchar_t w : text) {
    if (static_cast<char32_t>(w) < 0x80)
      out.push_back(static_cast<char>(w));
    else
      break;
  }
  if (ends != nullptr) {
    ends->clear();
    for (std::size_t i = 1; i <= out.size(); ++i) ends->push_back(i);
  }
  if (out.size() == text.size()) return result;

  Iconv cd(charset, "WCHAR_T");
  if (!cd.ok()) {
    // Without a converter for this charset the ASCII characters still pass and each other one
    // becomes the substitute. The byte count equals the character count here, so it serves as the
    // index to go on from.
    for (std::size_t i = out.size(); i < text.size(); ++i) {
      const bool ascii = static_cast<char32_t>(text[i]) < 0x80;
      if (ascii)
        out.push_back(static_cast<char>(text[i]));
      else
        out.append(substitute);
      result.used_default = result.used_default || !ascii;
      if (ends != nullptr) ends->push_back(out.size());
    }
    return result;
  }
  std::array<char, 4096> buffer{};
  std::size_t pos = out.size();
  while (pos < text.size()) {
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data() + pos));
    const std::size_t take = ends != nullptr ? 1 : text.size() - pos;
    std::size_t in_left = take * sizeof(wchar_t);
    char* dst = buffer.data();
    std::size_t dst_left = buffer.size();
    const std::size_t rc = iconv(cd.get(), &in, &in_left, &dst, &dst_left);
    out.append(buffer.data(), buffer.size() - dst_left);
    // iconv moves in_left past what it took, so pos lands on the character that failed, or on the
    // first one left when the buffer was full (E2BIG), which the next round continues with.
    pos += take - in_left / sizeof(wchar_t);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character without a form in the code page: substitute and go on.
      flush(cd, out);
      out.append(substitute);
      result.used_default = true;
      ++pos;
    }
    if (ends != nullptr) ends->push_back(out.size());
  }
  flush(cd, out);
  // Bytes that come out only at the final flush are counted to the last character, so the last end
  // equals the length of the result.
  if (ends != nullptr && !ends->empty()) ends->back() = out.size();
  return result;
}

}  // namespace

Cp932Bytes to_code_page(std::wstring_view text, const char* charset, std::string_view substitute) {
  return convert_to_code_page(text, charset, substitute, nullptr);
}

Cp932Bytes to_code_page(std::wstring_view text, const char* charset, std::string_view substitute,
                        std::vector<std::size_t>& char_ends) {
  return convert_to_code_page(text, charset, substitute, &char_ends);
}

Cp932Bytes to_cp932(std::wstring_view text, std::string_view substitute) {
  return to_code_page(text, "CP932", substitute);
}

std::wstring from_cp932(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  Iconv cd("WCHAR_T", "CP932");
  std::array<wchar_t, 2048> buffer{};
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    char* in = const_cast<char*>(bytes.data() + pos);
    std::size_t in_left = bytes.size() - pos;
    std::size_t rc = static_cast<std::size_t>(-1);
    // Set anew each round: without a converter rc stays -1, and this value leads into the
    // byte-by-byte fallback below instead of being taken for a full buffer.
    errno = EILSEQ;
    if (cd.ok()) {
      char* dst = reinterpret_cast<char*>(buffer.data());
      std::size_t dst_left = buffer.size() * sizeof(wchar_t);
      rc = iconv(cd.get(), &in, &in_left, &dst, &dst_left);
      out.append(buffer.data(), buffer.size() - dst_left / sizeof(wchar_t));
      pos = bytes.size() - in_left;
    }
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      const unsigned char b = static_cast<unsigned char>(bytes[pos]);
      // The ranges of first bytes of two-byte characters. Such a byte takes the next one with it,
      // so the pair gives one mark and its second byte is not read as a character; at the end of
      // the input it is skipped alone.
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      if (cd.ok()) flush(cd, out);
      out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : L'\u30FB');
      pos += (lead && pos + 1 < bytes.size()) ? 2 : 1;
    }
  }
  if (cd.ok()) flush(cd, out);
  return out;
}

// Unlike from_cp932, gives nothing when iconv does not know the charset, so an empty string means
// empty input.
std::optional<std::wstring> from_code_page(std::string_view bytes, const char* charset) {
  Iconv cd("WCHAR_T", charset);
  if (!cd.ok()) return std::nullopt;
  std::wstring out;
  out.reserve(bytes.size());
  std::array<wchar_t, 2048> buffer{};
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    char* in = const_cast<char*>(bytes.data() + pos);
    std::size_t in_left = bytes.size() - pos;
    char* dst = reinterpret_cast<char*>(buffer.data());
    std::size_t dst_left = buffer.size() * sizeof(wchar_t);
    const std::size_t rc = iconv(cd.get(), &in, &in_left, &dst, &dst_left);
    out.append(buffer.data(), buffer.size() - dst_left / sizeof(wchar_t));
    pos = bytes.size() - in_left;
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      flush(cd, out);
      out.push_back(static_cast<wchar_t>(kReplacement));
      // Nothing is known here of the charset's character lengths, so one byte is skipped for each
      // U+FFFD and decoding is tried again at the next.
      ++pos;
    }
  }
  flush(cd, out);
  return out;
}

// Reads the flag and not the bytes, so a substitute character that stands in the text itself does
// not count as a misfit. Empty text fits.
bool fits_cp932(std::wstring_view text) { return !to_cp932(text).used_default; }

}  // namespace platform
