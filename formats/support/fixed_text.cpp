#include "formats/support/fixed_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/number_text.h"

namespace {

using U128 = unsigned __int128;

// Up to 10^18, so that a 53-bit significand times a power stays within
// 113 bits.
constexpr int kMaxFast = 18;

constexpr std::uint64_t kPow10[kMaxFast + 1] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull};

// The eight decimal digits of v (below 10^8), leading zeros included, one
// a byte from the lowest (the first digit) up, as numbers 0 to 9: the
// halves, quarters and digits are split in their lanes of one word by
// multiplying with reciprocals that are exact in those ranges.
std::uint64_t Digits8(std::uint32_t v) {
  std::uint64_t x = std::uint64_t(v / 10000) | std::uint64_t(v % 10000) << 32;
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = hundreds | (x - hundreds * 100) << 16;
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;
  return tens | (x - tens * 10) << 8;
}

constexpr std::uint64_t kZeroChars = 0x3030303030303030ull;

// The number of decimal digits of v (below 10^8), 1 for 0: about bit width
// times log10(2), less one where v is below the power of ten that gives.
int DecimalLength(std::uint32_t v) {
  const int estimate = (std::bit_width(v | 1) * 1233) >> 12;
  return estimate + 1 - ((v | 1) < kPow10[estimate] ? 1 : 0);
}

void Store(char* out, std::uint64_t word) { std::memcpy(out, &word, sizeof word); }

// The p decimals of v (below 10^p, not 0), without the zeros that end
// them: eight digits at a time in one word, stored whole (the room after
// the text takes the surplus), the zeros at the end counted in the last
// word that holds a digit other than 0.
char* PutDecimals(char* out, std::uint64_t v, int p) {
  if (p <= 8) {
    // The first digit's byte is the lowest: the bytes above the p digits
    // are zero and count as zeros at the end.
    const std::uint64_t digits = Digits8(std::uint32_t(v)) >> (8 * (8 - p));
    Store(out, digits + kZeroChars);
    return out + 8 - std::countl_zero(digits) / 8;
  }
  if (p <= 16) {
    const std::uint64_t high = Digits8(std::uint32_t(v / 100000000)) >> (8 * (16 - p));
    const std::uint64_t low = Digits8(std::uint32_t(v % 100000000));
    Store(out, high + kZeroChars);
    Store(out + (p - 8), low + kZeroChars);
    if (low != 0) return out + p - std::countl_zero(low) / 8;
    return out + 8 - std::countl_zero(high) / 8;
  }
  const std::uint64_t top = Digits8(std::uint32_t(v / 10000000000000000ull)) >> (8 * (24 - p));
  v %= 10000000000000000ull;
  const std::uint64_t high = Digits8(std::uint32_t(v / 100000000));
  const std::uint64_t low = Digits8(std::uint32_t(v % 100000000));
  Store(out, top + kZeroChars);
  Store(out + (p - 16), high + kZeroChars);
  Store(out + (p - 8), low + kZeroChars);
  if (low != 0) return out + p - std::countl_zero(low) / 8;
  if (high != 0) return out + p - 8 - std::countl_zero(high) / 8;
  return out + 8 - std::countl_zero(top) / 8;
}

}  // namespace

char* Put_rz_fast(char* out, double v, int p) {
  if (p < 0) p = 6;
  // Below 2^53 every integer part fits 64 bits; larger values, infinities
  // and NaN take the general path.
  if (p > kMaxFast || !(std::fabs(v) < 9007199254740992.0)) return Put_rz(out, v, p);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  const int biased = int(bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  // v = m * 2^-s exactly, s > 0 (an integer below 2^53 has s = 0).
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
  const int s = biased == 0 ? 1074 : 1075 - biased;

  std::uint64_t whole = 0;
  std::uint64_t decimals = 0;  // the p decimals as an integer
  if (s <= 0) {
    whole = m << -s;
  } else if (s < 64) {
    // The fraction as 64 binary places, exactly: times 10^p, the high word
    // is the decimals cut off and the low word what was cut, to be rounded
    // to nearest, ties to even, as the general formatter rounds the exact
    // binary value. The even digit at a tie is the integer part's last when
    // there are no decimals.
    whole = m >> s;
    const U128 product = U128(m << (64 - s)) * kPow10[p];
    decimals = std::uint64_t(product >> 64);
    const std::uint64_t cut = std::uint64_t(product);
    constexpr std::uint64_t kHalf = std::uint64_t(1) << 63;
    const bool odd = ((p == 0 ? whole : decimals) & 1) != 0;
    decimals += cut > kHalf || (cut == kHalf && odd) ? 1 : 0;
  } else if (s < 114) {
    // The same below 2^-11, where the fraction needs more than 64 places:
    // the product stays below 2^113, so from s = 114 on it is below one
    // half.
    const U128 product = U128(m) * kPow10[p];
    const U128 q = product >> s;
    const U128 cut = product - (q << s);
    const U128 half = U128(1) << (s - 1);
    decimals = std::uint64_t(q);
    if (cut > half || (cut == half && (decimals & 1) != 0)) ++decimals;
  }
  if (decimals == kPow10[p]) {
    ++whole;
    decimals = 0;
  }
  // The sign without a branch: values of both signs alternate in a model.
  *out = '-';
  out += bits >> 63;
  if (whole < 10) {
    *out++ = char('0' + whole);
  } else {
    out = std::to_chars(out, out + 24, whole).ptr;
  }
  if (decimals == 0) return out;
  *out++ = '.';
  return PutDecimals(out, decimals, p);
}

char* Put_uint_fast(char* out, std::uint64_t v) {
  if (v >= 100000000) return std::to_chars(out, out + kPutUintRoom, v).ptr;
  // The leading zeros are the word's lowest bytes; zero keeps one digit.
  // The count comes from v itself, not from the digits: the next number's
  // place then waits for no multiplication of this one.
  const int length = DecimalLength(std::uint32_t(v));
  Store(out, (Digits8(std::uint32_t(v)) >> (8 * (8 - length))) + kZeroChars);
  return out + length;
}
