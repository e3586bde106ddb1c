#include "formats/dxf/dxf_number.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks off.
std::string_view skip_blanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  return text.substr(i);
}

std::size_t count_digits(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && is_digit(text[i])) ++i;
  return i - from;
}

// A decimal exponent that saturates far beyond any double.
long exponent_of(std::string_view digits, bool negative) {
  long value = 0;
  for (char c : digits) value = std::min(value * 10 + (c - '0'), 100000L);
  return negative ? -value : value;
}

// The wide text as bytes for the parsers above: a character beyond ASCII
// becomes a byte that no number holds.
std::string narrowed(std::wstring_view text) {
  std::string bytes(text.size(), '\x7f');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0 && text[i] < 0x80) bytes[i] = static_cast<char>(text[i]);
  }
  return bytes;
}

}  // namespace

int DxfToInt(std::string_view text) {
  text = skip_blanks(text);
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Accumulates past the limit only as far as needed to know it saturates.
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    magnitude = std::min(magnitude * 10 + (text[i] - '0'), kBeyond);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

double DxfToReal(std::string_view text) {
  text = skip_blanks(text);
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t start = i;
  const std::size_t whole = count_digits(text, i);
  i += whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    fraction = count_digits(text, i + 1);
    i += 1 + fraction;
  }
  if (whole + fraction == 0) return 0.0;
  const std::size_t mantissa_end = i;
  long exponent = 0;
  // An exponent counts only with at least one digit: "1e" reads as 1.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    const bool negative_exponent = e < text.size() && text[e] == '-';
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
    if (const std::size_t digits = count_digits(text, e); digits > 0) {
      exponent = exponent_of(text.substr(e, digits), negative_exponent);
      i = e + digits;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(text.data() + start, text.data() + i, value);
  if (result.ec == std::errc::result_out_of_range) {
    // The decimal magnitude of the first significant digit tells whether the
    // number was too large or too small.
    long magnitude = static_cast<long>(whole);
    for (std::size_t k = start; k < mantissa_end && (text[k] == '0' || text[k] == '.'); ++k) {
      if (text[k] == '0') --magnitude;
    }
    value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

int DxfToInt(std::wstring_view text) { return DxfToInt(narrowed(text)); }

double DxfToReal(std::wstring_view text) { return DxfToReal(narrowed(text)); }
