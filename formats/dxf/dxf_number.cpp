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

// What a number too large or too small for a double reads as: the decimal
// magnitude of its first significant digit tells which.
double out_of_range(std::string_view number) {
  const std::size_t e = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, e);
  long magnitude = static_cast<long>(count_digits(mantissa, 0));
  for (std::size_t k = 0; k < mantissa.size() && (mantissa[k] == '0' || mantissa[k] == '.'); ++k) {
    if (mantissa[k] == '0') --magnitude;
  }
  long exponent = 0;
  if (e < number.size()) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    exponent = exponent_of(digits, negative);
  }
  return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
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
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // from_chars would also read "inf" and "nan", which are no numbers here.
  if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  if (result.ec == std::errc::result_out_of_range) {
    value = out_of_range(text.substr(0, static_cast<std::size_t>(result.ptr - text.data())));
  }
  return negative ? -value : value;
}

int DxfToInt(std::wstring_view text) { return DxfToInt(narrowed(text)); }

double DxfToReal(std::wstring_view text) { return DxfToReal(narrowed(text)); }
