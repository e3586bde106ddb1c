#include "document/utf8_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/charset.h"
#include "foundation/file_ops.h"
#include "foundation/open_file.h"
#include "foundation/text_file.h"
#include "platform/text_codec.h"

namespace {

// How long a read waits for another program that holds the file, as
// v_c_Load waits.
constexpr int kOpenWaitSeconds = 10;

constexpr char32_t kReplacement = 0xFFFD;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The length of the well-formed sequence at p, 0 when there is none.
std::size_t sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = p[0];
  if (b < 0x80) return 1;
  std::size_t n = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[k] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || is_surrogate(c)) return 0;
  return n;
}

// Sixty-four bytes at a time while they are all ASCII, then eight. A long
// text is read from memory, a fresh page at a time: asking for the bytes a
// few pages ahead keeps the reads going at each page's start.
const unsigned char* skip_ascii(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::ptrdiff_t kAhead = 4096;
  while (end - p >= 64) {
    std::uint64_t w[8];
    std::memcpy(w, p, 64);
    __builtin_prefetch(p + kAhead);
    if (((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & kHigh) != 0) break;
    p += 64;
  }
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & kHigh) != 0) break;
    p += 8;
  }
  while (p < end && *p < 0x80) ++p;
  return p;
}

std::string_view up_to_nul(std::string_view bytes) {
  if (bytes.empty()) return bytes;
  const void* nul = std::memchr(bytes.data(), 0, bytes.size());
  return nul == nullptr ? bytes : bytes.substr(0, static_cast<const char*>(nul) - bytes.data());
}

bool starts_with(const std::vector<char>& bytes, std::string_view mark) {
  return !bytes.empty() && bytes.size() >= mark.size() &&
         std::memcmp(bytes.data(), mark.data(), mark.size()) == 0;
}

// Text that is UTF-8 as it stands: after a UTF-8 mark, up to the first
// NUL. Nothing for any other text; a UTF-16 or UTF-32 mark holds a 0xFE or
// 0xFF byte, which UTF-8 never has.
std::optional<std::string_view> utf8_as_it_stands(std::string_view all) {
  if (!IsValidUtf8(all)) return std::nullopt;
  return up_to_nul(all.starts_with("\xEF\xBB\xBF") ? all.substr(3) : all);
}

// Without a mark: 7-bit text or valid-looking UTF-8 (else code page 932).
bool reads_as_utf8(const std::vector<char>& bytes) {
  const std::int32_t code = get_char_code_mb(bytes);
  return code == kCharCodeAscii || code == kCharCodeUtf8;
}

// UTF-16 code units to UTF-8 up to the first zero unit; a lone surrogate
// becomes U+FFFD, as the wide decoder does.
std::string utf16_to_utf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// UTF-32 units to UTF-8; NUL characters are dropped, as the wide decoder
// drops them on its way through UTF-16.
std::string utf32_to_utf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
      c = (c << 8) | b;
    }
    if (c != 0) AppendUtf8(out, c);
  }
  return out;
}

// Code page 932 in pieces of about a megabyte, so that no wide copy of a
// large file is made. A byte below 0x40 is never the second byte of a
// character, so the pieces are cut after one.
std::string cp932_to_utf8(std::string_view bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  while (!bytes.empty()) {
    std::size_t cut = std::min(bytes.size(), kPiece);
    while (cut < bytes.size() && static_cast<unsigned char>(bytes[cut - 1]) >= 0x40) ++cut;
    AppendUtf8(out, platform::from_cp932(bytes.substr(0, cut)));
    bytes.remove_prefix(cut);
  }
  return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || is_surrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 2);
  } else if (c < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)),
                          static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 3);
  } else {
    const char bytes[] = {
        static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 4);
  }
}

void AppendUtf8(std::string& out, std::wstring_view text) {
  out.reserve(out.size() + text.size());
  for (const wchar_t w : text) AppendUtf8(out, static_cast<char32_t>(w));
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

std::string ToUtf8(const wchar_t* text) {
  return text == nullptr ? std::string() : ToUtf8(std::wstring_view(text));
}

std::wstring FromUtf8(std::string_view bytes) { return platform::from_utf8(bytes); }

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  for (;;) {
    p = skip_ascii(p, end);
    if (p == end) return true;
    const std::size_t n = sequence_length(p, end);
    if (n == 0) return false;
    p += n;
  }
}

std::string ValidUtf8(std::string bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  return ToUtf8(platform::from_utf8(bytes));
}

Utf8File::Utf8File(const wchar_t* pathName, Read read) {
  if (!File_IsExist(pathName, false)) return;
  if (read == Read::mapped) {
    // Opened as v_c_Load opens it, waiting as long for another program.
    const platform::SharedFile file = Open_File(pathName, L"rb", kOpenWaitSeconds);
    if (!file) return;
    platform::MappedFile mapped(file);
    if (!mapped.empty()) {
      mapped.Prefault();  // the check below reads all of it
      const std::string_view all(mapped.bytes().data(), mapped.bytes().size());
      if (const std::optional<std::string_view> text = utf8_as_it_stands(all)) {
        m_text = *text;
        m_mapped = std::move(mapped);
      } else {
        // Known to need converting: taken from the mapping, not read again.
        m_bytes.assign(all.begin(), all.end());
        Convert();
      }
      return;
    }
  }
  m_bytes = v_c_Load(pathName);
  Decode();
}

Utf8File::Utf8File(std::vector<char> bytes) : m_bytes(std::move(bytes)) { Decode(); }

void Utf8File::Decode() {
  if (const std::optional<std::string_view> text =
          utf8_as_it_stands(std::string_view(m_bytes.data(), m_bytes.size()))) {
    m_text = *text;
    return;
  }
  Convert();
}

void Utf8File::Convert() {
  const std::string_view all(m_bytes.data(), m_bytes.size());
  if (starts_with(m_bytes, std::string_view("\xFF\xFE\0\0", 4))) {
    m_converted = utf32_to_utf8(all.substr(4), false);
  } else if (starts_with(m_bytes, std::string_view("\0\0\xFE\xFF", 4))) {
    m_converted = utf32_to_utf8(all.substr(4), true);
  } else if (starts_with(m_bytes, "\xFF\xFE")) {
    m_converted = utf16_to_utf8(all.substr(2), false);
  } else if (starts_with(m_bytes, "\xFE\xFF")) {
    m_converted = utf16_to_utf8(all.substr(2), true);
  } else if (starts_with(m_bytes, "\xEF\xBB\xBF") || reads_as_utf8(m_bytes)) {
    const std::string_view text =
        up_to_nul(starts_with(m_bytes, "\xEF\xBB\xBF") ? all.substr(3) : all);
    m_converted = ToUtf8(platform::from_utf8(text));
  } else {
    m_converted = cp932_to_utf8(up_to_nul(all));
  }
  std::vector<char>().swap(m_bytes);
  m_text = m_converted;
}
