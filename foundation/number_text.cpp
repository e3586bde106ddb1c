/*
 * Converts numbers to wide text and back, independent of the locale. Doubles are either formatted
 * into a string, which then gets case, sign and padding as a stream would give them, or written
 * straight into a caller's buffer by the Put functions, which add no terminator. Integer
 * conversions come down to one digit loop over an unsigned value, with the minus sign put in front
 * afterwards. The readers skip leading space and stop at the first character that does not fit;
 * wide text for a double is first copied to narrow characters for the parser. No state is kept
 * between calls.
 */
#include "foundation/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ios>
#include <limits>

#include "platform/char_class.h"

#include <fast_float/fast_float.h>

namespace {

// The notation a stream picks from its floatfield flags.
std::chars_format notation_of(std::ios_base::fmtflags flags) {
  const auto field = flags & std::ios_base::floatfield;
  if (field == std::ios_base::fixed) return std::chars_format::fixed;
  if (field == std::ios_base::scientific) return std::chars_format::scientific;
  // Both bits together are the stream's hexfloat setting, so this test compares the whole field
  // and not single bits.
  if (field == (std::ios_base::fixed | std::ios_base::scientific)) return std::chars_format::hex;
  return std::chars_format::general;
}

// printf's %f, %e, %g or %a of v, always in the C locale. A negative
// precision means the default 6; hexadecimal ignores the precision as
// streams do.
std::string format_double(double v, int precision, std::chars_format notation) {
  if (precision < 0) precision = 6;
  if (notation == std::chars_format::hex) {
    char digits[64];
    const auto r =
        std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::hex);
    // The digits were made from the absolute value so that "0x" can go between sign and digits:
    // -1.0 gives "-0x1p+0". signbit also keeps the minus of -0.0, and infinities and NaNs get no
    // prefix.
    std::string text = std::signbit(v) ? "-" : "";
    if (std::isfinite(v)) text += "0x";
    return text.append(digits, r.ptr);
  }
  // Room for the 309 integer digits of the largest double, the decimals,
  // sign, point and exponent.
  std::string text(static_cast<std::size_t>(precision) + 340, '\0');
  const auto r = std::to_chars(text.data(), text.data() + text.size(), v, notation, precision);
  text.resize(static_cast<std::size_t>(r.ptr - text.data()));
  return text;
}

// Widens char by char, which is right only for ASCII, and that is all the number formatters
// produce.
std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The text of one stream insertion of v with the given flags, width and
// precision.
std::wstring stream_double(double v, int w, int p, std::ios_base::fmtflags flags) {
  std::string text = format_double(v, p, notation_of(flags));
  if (flags & std::ios_base::uppercase)
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
  // Goes before the padding so that the plus sign counts towards the width.
  if ((flags & std::ios_base::showpos) && text.front() != '-') text.insert(text.begin(), '+');
  if (w > 0 && text.size() < static_cast<std::size_t>(w)) {
    const std::size_t fill = static_cast<std::size_t>(w) - text.size();
    const auto adjust = flags & std::ios_base::adjustfield;
    if (adjust == std::ios_base::left) {
      text.append(fill, ' ');
    } else if (adjust == std::ios_base::internal) {
      // Internal padding goes after the sign and a "0x" prefix: "-0x1p+0" at width 10 becomes "-0x
      // 1p+0".
      std::size_t at = (text.front() == '-' || text.front() == '+') ? 1 : 0;
      if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        at += 2;
      text.insert(at, fill, ' ');
    } else {
      text.insert(0, fill, ' ');
    }
  }
  return widen(text);
}

// Keeps the digit loop of utot finite and its digits within 0-9 and a-z. Radix 0 becomes 2; a
// negative int radix arrives as a huge unsigned value and becomes 36.
unsigned bound_radix(unsigned radix) { return std::clamp(radix, 2u, 36u); }

std::wstring prepend_minus(std::wstring digits) {
  digits.insert(digits.begin(), L'-');
  return digits;
}

// Whether c may belong to a number text that ttod reads (digits, signs,
// points, exponents, hexadecimal digits, "inf", "nan(...)").
bool number_char(wchar_t c) {
  return platform::is_alnum(c) || c == L'.' || c == L'+' || c == L'-' || c == L'(' || c == L')' ||
         c == L'_';
}

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Larger than any radix in use, so a test against the radix also ends the loops at characters
  // that are no digits.
  return 99;
}

// from_chars gives no value for a number out of range; wcstod gives an
// infinity on overflow and 0 on underflow. Tells them apart by the order of
// magnitude: the position of the first significant digit plus the exponent.
bool overflows(const char* first, const char* last, int radix) {
  // Magnitude counts powers of ten for decimal text and powers of two for hexadecimal, where one
  // digit is worth 4 and the exponent after 'p' is already binary. "1p2000" gives 2000, an
  // overflow; "0.01p-2000" gives -8 - 2000, an underflow. The result means something only for a
  // number already found out of range, which lies far from 0 either way.
  const int exponent_char = radix == 16 ? 'p' : 'e';
  const long long digit_scale = radix == 16 ? 4 : 1;
  long long magnitude = 0;
  bool significant = false;
  bool after_point = false;
  const char* p = first;
  for (; p < last && (digit_value(*p) < radix || *p == '.'); ++p) {
    if (*p == '.') {
      after_point = true;
    } else if (significant) {
      if (!after_point) magnitude += digit_scale;
    } else if (*p != '0' || after_point) {
      // Zeros before the first significant digit count only after the point, where each moves that
      // digit one place down.
      significant = *p != '0';
      if (after_point) magnitude -= digit_scale;
    }
  }
  if (!significant) return false;
  if (p < last && (*p | 0x20) == exponent_char) {
    ++p;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '-' || *p == '+')) ++p;
    long long exponent = 0;
    // The cap keeps a very long exponent from overflowing the sum, yet leaves it large enough to
    // decide the sign of the result.
    for (; p < last && *p >= '0' && *p <= '9'; ++p)
      exponent = std::min(exponent * 10 + (*p - '0'), 1LL << 40);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

}  // namespace

std::wstring To_tstring(double v, int w, int p, unsigned f_) {
  std::ios_base::fmtflags flags{};
  if (f_ != 0) {
    // Beyond 1e50 the scientific flag replaces all flags passed in, so showpos, uppercase and
    // alignment are dropped as well. With flags of 0 the general notation is used for every size.
    flags = (v > 1e50 || v < -1e50) ? std::ios_base::scientific
                                    : static_cast<std::ios_base::fmtflags>(f_);
  }
  return stream_double(v, w, p, flags);
}

std::wstring To_tstring_f(double v, int w, int p) {
  return To_tstring(v, w, p, std::ios_base::fixed);
}

std::wstring To_tstring_rz(const std::wstring& str, wchar_t sp) {
  // Text with an exponent is left alone because its last zeros belong to the exponent, as in
  // "1.5e+10"; without a point, trailing zeros are part of the integer.
  if (sp == L'0' || str.find_first_of(L"eE") != std::wstring::npos ||
      str.find(L'.') == std::wstring::npos)
    return str;
  std::wstring out = str;
  // Walks back from the end, overwriting zeros with sp until a significant digit or the point.
  // With a blank, "2.500" becomes "2.5  " and keeps its length; with a NUL the return below cuts
  // it to "2.5".
  for (std::size_t i = out.size(); i-- > 0;) {
    const wchar_t c = out[i];
    if (c == L'\0') continue;
    if (c == L'0') {
      out[i] = sp;
      continue;
    }
    if (c == L'.') {
      out[i] = sp;
      // Stopping here saves the zeros of the integer part: "100.00" gives "100".
      break;
    }
    if (platform::is_digit(c)) break;
    // Any other character at the end, such as a padding blank, means the text is returned as it
    // came, undoing nothing since only the copy was changed.
    return str;
  }
  return out.substr(0, out.find(L'\0'));
}

std::wstring To_tstring_rz(double v, int w, int p) {
  // The fixed text is padded on the left, so its zeros are still at the end and can be trimmed;
  // the result may then be narrower than w. 2.5 with width 8 and 3 decimals gives "   2.5".
  if (w > 0 || p > kPutRzMaxPrecision) return To_tstring_rz(To_tstring_f(v, w, p), L'\0');
  char text[kPutRzRoom];
  return std::wstring(text, Put_rz(text, v, p));
}

// The caller provides kPutRzRoom characters and gets back the end of the text. Precision is
// limited to kPutRzMaxPrecision, and a negative one means 6.
char* Put_rz(char* out, double v, int p) {
  if (p < 0) p = 6;
  p = std::min(p, kPutRzMaxPrecision);
  char* const room_end = out + kPutRzRoom;
  // Beyond 1e50 (infinities included) the exponent form keeps the text
  // short; it is not trimmed.
  if (v > 1e50 || v < -1e50)
    return std::to_chars(out, room_end, v, std::chars_format::scientific, p).ptr;
  // Trimming needs p > 0: with no decimals there is no point to stop at, and "100" would shrink to
  // "1".
  char* end = std::to_chars(out, room_end, v, std::chars_format::fixed, p).ptr;
  // A NaN has no decimal point and stays as it is.
  if (p > 0 && std::isfinite(v)) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  return end;
}

std::wstring utot(std::uint64_t val_, unsigned radix_) {
  const unsigned radix = bound_radix(radix_);
  // Base 2 is the longest case: 64 digits for 64 bits.
  wchar_t digits[64];
  std::size_t n = 0;
  // Digits come out lowest first and are reversed below. The test at the end makes 0 yield "0" and
  // not an empty text.
  do {
    const unsigned d = static_cast<unsigned>(val_ % radix);
    digits[n++] = static_cast<wchar_t>(d < 10 ? L'0' + d : L'a' + (d - 10));
    val_ /= radix;
  } while (val_ != 0);
  std::reverse(digits, digits + n);
  return std::wstring(digits, n);
}

std::wstring x32tot(std::uint32_t val_, unsigned radix_, int is_neg) {
  if (is_neg == 0) return utot(val_, radix_);
  // Negating as unsigned is defined for every value, the smallest int included: 0x80000000 stays
  // 0x80000000 and prints as "-2147483648".
  return prepend_minus(utot(static_cast<std::uint32_t>(0u - val_), radix_));
}

std::wstring x64tot(std::uint64_t val_, unsigned radix_, int is_neg) {
  if (is_neg == 0) return utot(val_, radix_);
  return prepend_minus(utot(0u - val_, radix_));
}

std::wstring u32tot(std::uint32_t value, int radix) {
  return x32tot(value, static_cast<unsigned>(radix), 0);
}

std::wstring u64tot(std::uint64_t value, int radix) {
  return x64tot(value, static_cast<unsigned>(radix), 0);
}

std::wstring i32tot(std::int32_t value, int radix) {
  // Only radix 10 shows a minus. Other radices print the two's complement bits, so -1 in radix 16
  // is "ffffffff"; a negative short is widened first and gives eight digits too.
  return x32tot(static_cast<std::uint32_t>(value), static_cast<unsigned>(radix),
                radix == 10 && value < 0);
}

std::wstring i64tot(std::int64_t value, int radix) {
  return x64tot(static_cast<std::uint64_t>(value), static_cast<unsigned>(radix),
                radix == 10 && value < 0);
}

std::wstring To_tstring(unsigned char v, int r) { return u32tot(v, r); }
std::wstring To_tstring(short v, int r) { return i32tot(v, r); }
std::wstring To_tstring(int v, int r) { return i32tot(v, r); }
std::wstring To_tstring(long v, int r) { return i64tot(v, r); }
std::wstring To_tstring(unsigned short v, int r) { return u32tot(v, r); }
std::wstring To_tstring(unsigned int v, int r) { return u32tot(v, r); }
std::wstring To_tstring(unsigned long v, int r) { return u64tot(v, r); }

std::wstring u32to0t(std::uint32_t value, int radix, int len) {
  std::wstring text = u32tot(value, radix);
  // len is a minimum: 10 in radix 16 with len 4 gives "000a", while longer text is never cut.
  if (len > 0 && text.size() < static_cast<std::size_t>(len))
    text.insert(0, static_cast<std::size_t>(len) - text.size(), L'0');
  return text;
}

std::wstring ToString(int value) { return i32tot(value, 10); }

char* Put_ToString(char* out, double value, int precision) {
  precision = std::clamp(precision < 0 ? 6 : precision, 0, kPutToStringMaxPrecision);
  const bool below_one = std::fabs(value) < 1.0;
  // For nonzero values below 1 in magnitude precision counts decimals; for the rest it counts
  // significant digits. With 6, 0.25 is first written "0.250000" and 1234567 becomes
  // "1.23457e+06".
  const bool fixed = value != 0.0 && below_one;
  char* end =
      std::to_chars(out, out + kPutToStringRoom, value,
                    fixed ? std::chars_format::fixed : std::chars_format::general, precision)
          .ptr;
  if (below_one) {
    while (end - out > 1 && end[-1] == '0') --end;
    // For "-0" the loop above also removes the only digit; this puts it back.
    if (end - out == 1 && out[0] == '-') *end++ = '0';
  }
  return end;
}

std::wstring ToString(double value, int precision) {
  char text[kPutToStringRoom];
  return widen(std::string(text, Put_ToString(text, value, precision)));
}

std::wstring ItoT(int value, int radix) { return i32tot(value, radix); }

namespace {

template <typename T>
std::wstring hex_dump(const std::vector<T>& values, int digits, int blanks) {
  std::wstring out;
  out.reserve(values.size() * static_cast<std::size_t>(digits + blanks));
  for (T v : values) {
    out += u32to0t(v, 16, digits);
    // The blanks follow the last value too: bytes 1 and 255 give "01 ff ".
    out.append(static_cast<std::size_t>(blanks), L' ');
  }
  return out;
}

}  // namespace

std::wstring ToStringA(const std::vector<std::uint16_t>& value) { return hex_dump(value, 4, 2); }
std::wstring ToStringA(const std::vector<std::uint8_t>& value) { return hex_dump(value, 2, 1); }
std::wstring ToStringA(const std::vector<std::uint32_t>& value) { return hex_dump(value, 8, 4); }

std::int32_t ttoi4(std::wstring_view str) {
  const wchar_t* p = str.data();
  const wchar_t* const end = p + str.size();
  while (p < end && platform::is_space(*p)) ++p;
  const bool negative = p < end && *p == L'-';
  if (p < end && (*p == L'-' || *p == L'+')) ++p;
  // Accumulates past the limit only as far as needed to know it saturates.
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;
  // Held in 64 bits and capped at 2^32, which lies outside the int range with either sign, so
  // "99999999999" ends as 2147483647 in the clamp below. Text without digits gives 0.
  std::int64_t magnitude = 0;
  for (; p < end && platform::is_digit(*p); ++p)
    magnitude = std::min(magnitude * 10 + (*p - L'0'), kBeyond);
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ttoi4(const wchar_t* str) {
  return str == nullptr ? 0 : ttoi4(std::wstring_view(str));
}

std::int32_t ttoi4(const std::wstring& str) { return ttoi4(std::wstring_view(str)); }

std::uint32_t ttou4(const std::wstring& str, int base) {
  if (base < 0 || base == 1 || base > 36) return 0;
  const wchar_t* p = str.c_str();
  while (platform::is_space(*p)) ++p;
  const bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') ++p;
  // Each look ahead happens only if the character before it matched, so it stops at the string's
  // terminator.
  const bool hex_prefix = p[0] == L'0' && (p[1] == L'x' || p[1] == L'X');
  if ((base == 0 || base == 16) && hex_prefix) {
    // "0x" not followed by a hexadecimal digit reads as the number 0.
    if (!platform::is_xdigit(p[2])) return 0;
    p += 2;
    base = 16;
  } else if (base == 0) {
    // Base 0 takes the base from the prefix: "0x1F" reads as 31, "017" as 15 and "17" as 17.
    base = p[0] == L'0' ? 8 : 10;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  // The limit of 128 comes before the narrowing cast, which could otherwise turn a wide character
  // into an ASCII digit.
  for (; *p != L'\0' && *p < 128; ++p) {
    const int d = digit_value(static_cast<char>(*p));
    if (d >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      overflow = true;
      // Resetting to the limit keeps the next multiplication within 64 bits.
      value = std::numeric_limits<std::uint32_t>::max();
    }
  }
  // Overflow ignores the sign, while a value in range is negated modulo 2^32: "-1" gives
  // 4294967295 and "-4294967295" gives 1.
  if (overflow) return std::numeric_limits<std::uint32_t>::max();
  const auto result = static_cast<std::uint32_t>(value);
  return negative ? 0u - result : result;
}

double ttod(const char* first, const char* last, const char** end) {
  // Set first, so that each early return reports that nothing was read.
  if (end != nullptr) *end = first;
  const char* p = first;
  while (p < last && is_ascii_space(*p)) ++p;
  if (p < last && *p == '+') {
    ++p;
    // A second sign is no number; fast_float would take a minus.
    if (p < last && (*p == '-' || *p == '+')) return 0.0;
  }
  const char* digits = p < last && *p == '-' ? p + 1 : p;
  double value = 0.0;
  const char* number_end = p;
  // Hexadecimal needs a digit or point after "0x". Otherwise the decimal branch reads just the 0
  // and leaves the end at the x.
  if (last - digits > 2 && digits[0] == '0' && (digits[1] | 0x20) == 'x' &&
      (digit_value(digits[2]) < 16 || digits[2] == '.')) {
    // from_chars accepts no "0x" and the sign was stepped over, so both are handled here:
    // "-0x1.8p1" is read as 3 and negated below.
    const auto r = std::from_chars(digits + 2, last, value, std::chars_format::hex);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars leaves value untouched when out of range, so the result is chosen here; r.ptr
      // still marks the end of the number.
      value = overflows(digits + 2, last, 16) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (r.ec != std::errc{}) {
      return 0.0;
    }
    if (digits != p) value = -value;
    number_end = r.ptr;
  } else {
    // Takes the minus sign itself; out of range gives an infinity or 0, as
    // wcstod does.
    const auto r = fast_float::from_chars(p, last, value);
    if (r.ec != std::errc{}) return 0.0;
    number_end = r.ptr;
  }
  if (end != nullptr) *end = number_end;
  return value;
}

double ttod(std::wstring_view str) {
  const wchar_t* p = str.data();
  const wchar_t* const end = p + str.size();
  while (p < end && platform::is_space(*p)) ++p;
  // The parsers read narrow characters: the run that may belong to a number
  // is copied, on the stack unless it is unusually long.
  const wchar_t* run_end = p;
  while (run_end < end && number_char(*run_end)) ++run_end;
  const std::size_t n = static_cast<std::size_t>(run_end - p);
  char small[64];
  std::string large;
  char* text = small;
  if (n > sizeof small) {
    large.resize(n);
    text = large.data();
  }
  for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>(p[i]);
  // The run may hold more than the number, as in "12abc"; the parser stops by itself after 12. The
  // length is passed on, so the copy needs no terminator.
  return ttod(text, text + n, nullptr);
}

double ttod(const wchar_t* str) { return str == nullptr ? 0.0 : ttod(std::wstring_view(str)); }

double ttod(const std::wstring& str) { return ttod(std::wstring_view(str)); }
