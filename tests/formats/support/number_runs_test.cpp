#include "formats/support/number_runs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr auto is_blank = [](char c) { return c == ' ' || c == '\n'; };

// The run read as the lists read it and as ttod alone reads it: the same
// bits and the same end.
void expect_as_ttod(const std::string& text) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  double fast = -1.0;
  const char* const stop = ttod_run(first, last, is_blank, &fast);
  const char* ttodEnd = first;
  const double slow = ttod(first, last, &ttodEnd);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(slow)) << text;
  EXPECT_EQ(stop - first, ttodEnd - first) << text;
}

TEST(NumberRuns, FastDecimalsAreCorrectlyRounded) {
  // Hard cases for a shortcut: halfway and near-halfway values, the edges
  // of the exact range (2^53, 10^22), long mantissas, tiny and huge
  // exponents, and texts the shortcut must leave to ttod.
  const char* const cases[] = {
      "0.1",
      "0.2",
      "0.3",
      "-0.0",
      "0",
      "-0",
      "0e999",
      "-0.000e-999",
      "1e22",
      "1e23",
      "-1e-22",
      "1e-23",
      "9007199254740992",
      "9007199254740993",
      "9007199254740994",
      "9007199254740995",
      "900719925474099.3",
      "0.9007199254740993",
      "4503599627370497.5",
      "1234567890123456789",
      "12345678901234567890",
      "0.12345678901234567890",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "4.9406564584124654e-324",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "1e400",
      "1e-400",
      "7.038531e-26",
      "3.94778945e-05",
      "0.00628302014",
      "0.999980271",
      "5e-324",
      "8.98846567431158e307",
      "123456789.12345678",
      "1.",
      ".5",
      "-.5",
      "+.5",
      "+-1",
      ".",
      "-",
      "1e",
      "1e+",
      "1e-x",
      "1.5e+3",
      "1.5E3",
      "0x1A",
      "-0x10",
      "0x.8p1",
      "00x1",
      "0.x",
      "1..2",
      "1.5f",
      "inf",
      "-inf",
      "nan",
      "1,5",
      "99999999999999999999",
      "0.000000000000000000000000001",
      "12345678.123456789",
      "1.23456789012",
      "-123456.78901234",
  };
  for (const char* c : cases) expect_as_ttod(c);
  // The value std::from_chars gives, where it gives one.
  for (const char* c : {"0.1", "9007199254740993", "2.2250738585072011e-308", "1e23", "0.3"}) {
    const std::string text(c);
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    double fast = 0.0;
    ttod_run(text.data(), text.data() + text.size(), is_blank, &fast);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(expected)) << c;
  }
}

TEST(NumberRuns, RandomDecimalsReadAsFromChars) {
  std::mt19937_64 random(45);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> digits(1, 19);
  std::uniform_int_distribution<int> exponent(-30, 30);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    int n = 0;
    if (i % 2 == 0) {
      // Any double, written shortest-exact and rounded to fewer digits.
      double v = std::bit_cast<double>(bits(random));
      if (!std::isfinite(v)) continue;
      n = std::snprintf(text, sizeof text, "%.*g", digits(random), v);
    } else {
      // Decimals of up to 19 digits within the shortcut's range and beyond.
      const std::uint64_t w = bits(random) % 10000000000000000000ull;
      n = std::snprintf(text, sizeof text, "%llu.%llue%d", (unsigned long long)(w % 1000),
                        (unsigned long long)(w / 1000), exponent(random));
    }
    const std::string s(text, std::size_t(n));
    double expected = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), expected);
    if (r.ec != std::errc()) continue;
    double fast = 0.0;
    const char* const stop = ttod_run(s.data(), s.data() + s.size(), is_blank, &fast);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(expected)) << s;
    ASSERT_EQ(stop, r.ptr) << s;
  }
}

TEST(NumberRuns, ListsReadIntoTriples) {
  const std::string text = "1 2.5 -3\n4e1 x 6 7";
  std::vector<double> flat;
  Number_ReadList(text, is_blank, &flat);
  EXPECT_EQ(flat, (std::vector<double>{1, 2.5, -3, 40, 0, 6, 7}));
  NumberTriples triples;
  Number_ReadList(text, is_blank, &triples);
  ASSERT_EQ(triples.size(), flat.size());
  for (std::size_t i = 0; i < flat.size(); ++i) EXPECT_EQ(triples[i], flat[i]) << i;
  EXPECT_EQ(triples.Points().size(), 3u);
  EXPECT_EQ(triples.TakeWholePoints(), (std::vector<Vector3<double>>{{1, 2.5, -3}, {40, 0, 6}}));
}

TEST(NumberRuns, HalvesReadAsOnePass) {
  // Long enough to be read in halves; runs of separators, no-numbers and
  // a run across the middle.
  std::string text;
  for (int i = 0; text.size() < (std::size_t{3} << 20); ++i)
    text += std::to_string(i * 0.37) + (i % 7 == 0 ? "  \n" : " ") + (i % 101 == 0 ? "x " : "");
  for (std::string_view t : {std::string_view(text), std::string_view(text).substr(0, 1000)}) {
    std::vector<double> whole;
    Number_ReadList(t, is_blank, &whole);
    std::vector<double> halves;
    Number_ReadInHalves(t, is_blank, 8, &halves, [](std::string_view part, auto* list) {
      Number_ReadList(part, is_blank, list);
    });
    EXPECT_EQ(halves, whole);
  }
}

// Exits 0 when the text reads in halves as in one pass with no thread to
// be had (one process allowed to the user), and the error does not leave.
[[noreturn]] void read_halves_without_threads_and_exit(const std::string& text) {
  if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
  const rlimit one{1, 1};
  if (setrlimit(RLIMIT_NPROC, &one) != 0) _exit(3);
  try {
    std::thread([] {}).join();
    _exit(4);  // the limit holds no thread back here
  } catch (const std::system_error&) {
  }
  std::vector<double> whole;
  Number_ReadList(text, is_blank, &whole);
  std::vector<double> halves;
  Number_ReadInHalves(text, is_blank, 8, &halves, [](std::string_view part, auto* list) {
    Number_ReadList(part, is_blank, list);
  });
  _exit(halves == whole ? 0 : 1);
}

TEST(NumberRuns, HalvesReadWithoutAThread) {
  std::string text;
  for (int i = 0; text.size() < (std::size_t{2} << 20); ++i) text += std::to_string(i * 0.37) + " ";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(read_halves_without_threads_and_exit(text), testing::ExitedWithCode(0), "");
}

}  // namespace
