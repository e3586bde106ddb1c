/*
 * Cuts UTF-8 text into lines and words and reads numbers from them. The pieces, lines and words
 * are views into the caller's text, which has to outlive them. Integers are first read as a sign
 * and a saturated 64-bit magnitude, then narrowed to the type asked for, so a long run of digits
 * ends at a limit instead of wrapping.
 */
#include "formats/obj_mqo_ply_ac3d/text_scan.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "foundation/number_text.h"

namespace text_scan {

ModelText::ModelText(const std::wstring& path) : m_file(std::make_unique<Utf8File>(path.c_str())) {}

std::vector<std::string_view> LinePieces(std::string_view text) {
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    std::size_t end = text.size();
    if (end > kPiece) {
      // The search starts at kPiece, so a piece that is cut there is longer than kPiece and ends
      // just after an LF. A CR LF pair is therefore never split; without a further LF the whole
      // remainder becomes one piece.
      const std::size_t lf = text.find('\n', kPiece);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return pieces;
}

bool Lines::Next(std::string_view* line) {
  if (m_done || m_rest.empty()) {
    m_done = true;
    return false;
  }
  const char* const begin = m_rest.data();
  const std::size_t size = m_rest.size();
  // memchr twice is far cheaper than a search for either character.
  const void* lf = std::memchr(begin, '\n', size);
  const std::size_t lfAt = lf ? std::size_t(static_cast<const char*>(lf) - begin) : size;
  // Looking for a CR only up to the LF keeps the cost to the length of the line; otherwise a text
  // without CRs would be scanned to its end for every line.
  const void* cr = std::memchr(begin, '\r', lfAt);
  const std::size_t end = cr ? std::size_t(static_cast<const char*>(cr) - begin) : lfAt;
  if (end == size) {
    m_done = true;
    *line = m_rest;
    m_rest = {};
    // A text that ends with a line end has no further, empty line.
    return !line->empty();
  }
  *line = m_rest.substr(0, end);
  std::size_t next = end + 1;
  // CR LF counts as one end: in "a\r\nb" the CR is at 1 and the next line starts at 3. Without
  // this step an empty line would appear between them.
  if (begin[end] == '\r' && next < size && begin[next] == '\n') ++next;
  m_rest.remove_prefix(next);
  if (m_rest.empty()) m_done = true;
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string_view NextWord(std::string_view* rest) {
  std::string_view s = TrimLeft(*rest);
  std::size_t n = 0;
  while (n < s.size() && !IsBlank(s[n])) ++n;
  *rest = s.substr(n);
  return s.substr(0, n);
}

std::string_view NextQuotedWord(std::string_view* rest) {
  std::string_view s = TrimLeft(*rest);
  std::size_t n = 0;
  if (!s.empty() && (s[0] == '"' || s[0] == '\'')) {
    // Starting at 1 skips the opening quote. For "a b"c d the word is "a b"c and the rest begins
    // at the blank before d.
    const std::size_t close = s.find(s[0], 1);
    n = close == std::string_view::npos ? s.size() : close + 1;
  }
  while (n < s.size() && !IsBlank(s[n])) ++n;
  *rest = s.substr(n);
  return s.substr(0, n);
}

double ReadDouble(std::string_view s) { return ttod(s.data(), s.data() + s.size(), nullptr); }

namespace {

// Leading blanks, then a sign; the digits that follow, saturated.
struct Decimal {
  bool negative = false;
  std::uint64_t magnitude = 0;
};

// The sign and digits at the front of s (no blanks before them); *used
// receives how many characters they took.
Decimal ReadDecimalAt(std::string_view s, std::size_t* used) {
  Decimal d;
  std::size_t i = 0;
  // A sign without digits is still consumed and gives 0, with *used at 1.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const unsigned digit = unsigned(s[i] - '0');
    // The test comes before the multiplication, which could otherwise wrap. Once at kMax the value
    // stays there, while the loop goes on to consume the remaining digits.
    d.magnitude = d.magnitude > (kMax - digit) / 10 ? kMax : d.magnitude * 10 + digit;
  }
  *used = i;
  return d;
}

Decimal ReadDecimal(std::string_view s) {
  std::size_t used = 0;
  return ReadDecimalAt(TrimLeft(s), &used);
}

std::int32_t ToInt32(const Decimal& d) {
  if (d.negative) {
    // The limit is taken before negating, because 2147483648 does not fit in a positive int32;
    // -2147483648 comes out exactly through this branch.
    return d.magnitude >= 0x80000000ull ? std::numeric_limits<std::int32_t>::min()
                                        : -std::int32_t(d.magnitude);
  }
  return d.magnitude > 0x7FFFFFFFull ? std::numeric_limits<std::int32_t>::max()
                                     : std::int32_t(d.magnitude);
}

}  // namespace

std::int32_t ReadInt(std::string_view s) { return ToInt32(ReadDecimal(s)); }

std::int32_t ReadLeadingInt(std::string_view* rest) {
  std::size_t used = 0;
  const Decimal d = ReadDecimalAt(*rest, &used);
  rest->remove_prefix(used);
  return ToInt32(d);
}

std::uint64_t ReadUnsigned(std::string_view s) {
  const Decimal d = ReadDecimal(s);
  // The subtraction is modulo 2^64, so "-1" gives 18446744073709551615.
  return d.negative ? std::uint64_t(0) - d.magnitude : d.magnitude;
}

std::string_view Unquote(std::string_view s) {
  // Both ends must hold the same quote character, and the length test keeps a lone quote from
  // counting as a pair.
  while (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  return s;
}

std::wstring Wide(std::string_view utf8) { return FromUtf8(utf8); }

}  // namespace text_scan
