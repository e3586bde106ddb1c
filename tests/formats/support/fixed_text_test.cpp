#include "formats/support/fixed_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/number_text.h"

namespace {

std::string Fast(double v, int p) {
  char text[kPutRzRoom];
  return std::string(text, Put_rz_fast(text, v, p));
}

std::string General(double v, int p) {
  char text[kPutRzRoom];
  return std::string(text, Put_rz(text, v, p));
}

// Exact halves at the last decimal (ties go to the even digit), carries
// into the integer part, the ends of the integer path and of the
// precisions, and the values the general path keeps.
TEST(FixedText, EdgeValuesAsTheGeneralFormatter) {
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           -2.5,
                           0.125,
                           0.375,
                           0.9999999999999999,
                           0.99999999,
                           9.5,
                           1e-15,
                           5e-16,
                           -1e-16,
                           1e-300,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(),
                           4503599627370495.5,
                           4503599627370496.0,
                           9007199254740991.0,
                           9007199254740992.0,
                           1e20,
                           1e50,
                           1e60,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1234.567,
                           0.1,
                           1.0 / 3};
  for (double v : values) {
    for (int p = -1; p <= kPutRzMaxPrecision + 2; ++p) EXPECT_EQ(Fast(v, p), General(v, p)) << v;
  }
}

// Random values over every magnitude of the fast path and random bit
// patterns, at every precision.
TEST(FixedText, RandomValuesAsTheGeneralFormatter) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-30.0, 17.0);
  std::uniform_int_distribution<int> precision(0, kPutRzMaxPrecision);
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = std::pow(10.0, exponent(random));
    const double v = (i & 1) ? -magnitude : magnitude;
    const int p = precision(random);
    ASSERT_EQ(Fast(v, p), General(v, p)) << v << " " << p;
    const double bits = std::bit_cast<double>(random());
    ASSERT_EQ(Fast(bits, p), General(bits, p)) << bits << " " << p;
    // Values with few decimals, whose rounding falls near a half.
    const double round = std::round(magnitude * 1e6) / 1e6 + 5e-7;
    ASSERT_EQ(Fast(round, 6), General(round, 6)) << round;
    const float f = float(v);
    ASSERT_EQ(Fast(f, 7), General(f, 7)) << f;
  }
}

// Every binary exponent of the fast path with random significands, and
// exact ties at the last decimal of every precision: (2j + 1) / 2^(p + 1)
// ends in a 5 at decimal p + 1, with and without an integer part.
TEST(FixedText, EveryExponentAndTieAsTheGeneralFormatter) {
  std::mt19937_64 random(13);
  for (int exponent = -120; exponent <= 53; ++exponent) {
    for (int i = 0; i < 200; ++i) {
      const double v = std::ldexp(double(random() >> 11), exponent - 53);
      for (int p = 0; p <= kPutRzMaxPrecision; ++p) {
        ASSERT_EQ(Fast(v, p), General(v, p)) << v << " " << p;
        ASSERT_EQ(Fast(-v, p), General(-v, p)) << -v << " " << p;
      }
    }
  }
  for (int p = 0; p <= kPutRzMaxPrecision; ++p) {
    for (int i = 0; i < 2000; ++i) {
      const double tie = std::ldexp(double(2 * (random() % 1000) + 1), -(p + 1));
      const double whole = double(random() % 100000);
      for (const double v : {tie, tie + whole, -tie - whole}) {
        ASSERT_EQ(Fast(v, p), General(v, p)) << v << " " << p;
      }
    }
  }
}

// Every length of the eight-digit path and its ends, the general path
// beyond it, and random values of every length, as std::to_chars makes them.
TEST(FixedText, CountsAsToChars) {
  const auto same = [](std::uint64_t v) {
    char fast[kPutUintRoom];
    char general[kPutUintRoom];
    return std::string(fast, Put_uint_fast(fast, v)) ==
           std::string(general, std::to_chars(general, general + kPutUintRoom, v).ptr);
  };
  std::vector<std::uint64_t> values{0, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t power = 1; power <= 1000000000000ull; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1, 3 * power});
  }
  for (const std::uint64_t v : values) EXPECT_TRUE(same(v)) << v;
  std::mt19937_64 random(11);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t v = random() >> (random() % 64);
    ASSERT_TRUE(same(v)) << v;
  }
}

}  // namespace
