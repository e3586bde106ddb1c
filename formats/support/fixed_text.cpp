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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void Put2(char* out, std::uint32_t v) { std::memcpy(out, kPairs + 2 * v, 2); }

void Put4(char* out, std::uint32_t v) {
  Put2(out, v / 100);
  Put2(out + 2, v % 100);
}

void Put8(char* out, std::uint32_t v) {
  Put4(out, v / 10000);
  Put4(out + 4, v % 10000);
}

// The p decimals of v (below 10^p, not 0), without the zeros that end
// them: written from the right straight into the text, eight digits at a
// time.
char* PutDecimals(char* out, std::uint64_t v, int p) {
  while (v % 10 == 0) {
    v /= 10;
    --p;
  }
  char* const end = out + p;
  char* at = end;
  for (; at - out >= 8; at -= 8) {
    Put8(at - 8, std::uint32_t(v % 100000000));
    v /= 100000000;
  }
  std::uint32_t rest = std::uint32_t(v);
  for (; at - out >= 2; at -= 2) {
    Put2(at - 2, rest % 100);
    rest /= 100;
  }
  if (at > out) *out = char('0' + rest);
  return end;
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
  } else {
    std::uint64_t rest = m;
    if (s < 64) {
      whole = m >> s;
      rest = m & ((std::uint64_t(1) << s) - 1);
    }
    // rest * 10^p / 2^s rounded to nearest, ties to even, as the general
    // formatter rounds the exact binary value. The product stays below
    // 2^113, so from s = 114 on it is below one half.
    if (s < 114) {
      const U128 product = U128(rest) * kPow10[p];
      const U128 q = product >> s;
      const U128 remainder = product - (q << s);
      const U128 half = U128(1) << (s - 1);
      decimals = std::uint64_t(q);
      // Ties go to the even last digit, which is the integer part's last
      // without decimals.
      const bool odd = ((p == 0 ? whole : decimals) & 1) != 0;
      if (remainder > half || (remainder == half && odd)) ++decimals;
      if (decimals == kPow10[p]) {
        ++whole;
        decimals = 0;
      }
    }
  }
  if (bits >> 63) *out++ = '-';
  out = std::to_chars(out, out + 24, whole).ptr;
  if (decimals == 0) return out;
  *out++ = '.';
  return PutDecimals(out, decimals, p);
}
