/*
 * Pins the exact wide texts that the number formatters give and the exact values that the parsers
 * read back. Most tests walk a table of inputs and expected results, so a new edge case is a new
 * row. The formatting tests go from doubles through integers to hexadecimal dumps; the parsing
 * tests then feed pointers, strings, views and byte ranges to the readers. The last test repeats
 * some of both under a comma-decimal locale; it changes the locale of the whole process and has to
 * put it back.
 */
#include "foundation/number_text.h"

#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ios>
#include <limits>
#include <optional>
#include <string>

namespace {

// The formatter takes its flags as a plain unsigned, so the stream flags are turned into that type
// once here and can be combined with further ios_base flags in the rows.
constexpr unsigned kFixed = std::ios_base::fixed;
constexpr unsigned kScientific = std::ios_base::scientific;

// Two tests share this row. The trailing-zero test leaves flags at 0 and does not pass them on.
struct DoubleCase {
  double v;
  int w;
  int p;
  unsigned flags;
  const wchar_t* expected;
};

TEST(NumberText, DoubleWithWidthPrecisionAndFlags) {
  // The switch to scientific notation needs kFixed and a magnitude above 1e50. The value 1e50
  // itself stays fixed, and its 51 integer digits are those of the nearest double, not a one
  // followed by zeros. Fixed and scientific together select hexadecimal notation, as they do for
  // streams.
  const DoubleCase cases[] = {
      {1.5, 8, 3, kFixed, L"   1.500"},
      {2.0, 0, 6, kFixed, L"2.000000"},
      {0.1, 0, 6, 0, L"0.1"},
      {1234567.0, 0, 6, 0, L"1.23457e+06"},
      {1e60, 0, 6, kFixed, L"1.000000e+60"},  // scientific above 1e50
      {-1e60, 0, 2, kFixed, L"-1.00e+60"},
      {1e60, 0, 6, 0, L"1e+60"},  // general notation: no switch
      {1e50, 0, 1, kFixed, L"100000000000000007629769841091887003294964970946560.0"},
      {0.000012345, 0, 3, kScientific, L"1.234e-05"},
      {-0.5, 6, 2, kFixed, L" -0.50"},
      {1.0 / 3.0, 0, 15, 0, L"0.333333333333333"},
      {12.5, 0, -1, kFixed, L"12.500000"},  // negative precision is the default 6
      {100.0, 0, 0, 0, L"1e+02"},           // precision 0 in general notation is 1
      {1.5, 6, 1, kFixed | std::ios_base::left, L"1.5   "},
      {1.5, 0, 1, kFixed | std::ios_base::showpos, L"+1.5"},
      {1e-10, 0, 2, kScientific | std::ios_base::uppercase, L"1.00E-10"},
      {-2.0, 7, 1, kFixed | std::ios_base::internal, L"-   2.0"},
      {1.0, 0, 6, kFixed | kScientific, L"0x1p+0"},
      {std::numeric_limits<double>::infinity(), 0, 6, kFixed, L"inf"},
      {-std::numeric_limits<double>::infinity(), 5, 6, 0, L" -inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(To_tstring(c.v, c.w, c.p, c.flags), c.expected) << c.v << " w" << c.w << " p" << c.p;
  }
  // 3.25 is exact in binary, so this is a true tie between 3.2 and 3.3 and the even digit wins.
  EXPECT_EQ(To_tstring_f(3.25, 0, 1), L"3.2");  // round half to even, as printf
}

TEST(NumberText, TrailingZerosOfDoubles) {
  // Zeros go only from the end of a fixed text. 1e60 ends in an exponent and keeps its six zeros,
  // 100 has no decimals to lose, and -0.0000001 rounds to -0.000000, which loses zeros and point
  // but keeps its sign.
  const DoubleCase cases[] = {
      {1.5, 0, 6, 0, L"1.5"},
      {2.0, 0, 6, 0, L"2"},
      {0.0, 0, 6, 0, L"0"},
      {-0.0000001, 0, 6, 0, L"-0"},
      {1e60, 0, 6, 0, L"1.000000e+60"},
      {123.456789, 0, 2, 0, L"123.46"},
      {100.0, 0, 0, 0, L"100"},
      {0.1 + 0.2, 0, 15, 0, L"0.3"},
      {1.25, 8, 6, 0, L"1.25"},  // the padding stays on the left, only zeros go
  };
  for (const auto& c : cases) EXPECT_EQ(To_tstring_rz(c.v, c.w, c.p), c.expected) << c.v;
  // Six decimals make 1.250000, eight characters, so width 10 puts two blanks in front before the
  // zeros are dropped. The result is therefore shorter than the width asked for; at width 8, as in
  // the table, there is no padding at all.
  EXPECT_EQ(To_tstring_rz(1.25, 10, 6), L"  1.25");
  // The byte form gives the same texts for writers' own buffers.
  for (const auto& c : cases) {
    // The buffer starts uninitialised. The length that Put_rz returns bounds the string built from
    // it, so the check does not depend on a closing NUL.
    char text[kPutRzRoom];
    const std::wstring expected = c.expected;
    // Put_rz is given no width. The row with width 8 still matches because its untrimmed text
    // already fills those eight characters.
    EXPECT_EQ(std::string(text, Put_rz(text, c.v, c.p)),
              std::string(expected.begin(), expected.end()))
        << c.v;
  }
  // The widest fixed text, 51 integer digits and all decimals, fits the room.
  EXPECT_EQ(To_tstring_rz(-1e50, 0, kPutRzMaxPrecision),
            L"-100000000000000007629769841091887003294964970946560");
  // All 25 decimals are kept. The digits after the sixteenth 3 belong to the double nearest to one
  // third.
  EXPECT_EQ(To_tstring_rz(1.0 / 3, 0, 25), L"0.3333333333333333148296163");
}

TEST(NumberText, TrailingZerosOfTexts) {
  struct Case {
    const wchar_t* in;
    // What each trailing zero is replaced with; L'\0' shortens the text instead. With a blank,
    // 2.000 becomes a 2 and four blanks, since the point goes too and the length stays five.
    wchar_t sp;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"1.500", L' ', L"1.5  "},  {L"2.000", L' ', L"2    "}, {L"1.500", L'\0', L"1.5"},
      {L"1.50x", L' ', L"1.50x"},  {L"1.500", L'0', L"1.500"}, {L"1.5e+10", L'\0', L"1.5e+10"},
      {L"1.5E0", L'\0', L"1.5E0"}, {L"100", L'\0', L"100"},    {L"10.0", L'\0', L"10"},
  };
  for (const auto& c : cases) EXPECT_EQ(To_tstring_rz(c.in, c.sp), c.expected) << c.in;
  // A NUL inside the text is passed over and ends the result.
  EXPECT_EQ(To_tstring_rz(std::wstring(L"2.50\0", 5), L'\0'), L"2.5");
}

TEST(NumberText, IntegersInAnyRadix) {
  // The calls run while the table is built, because each row may use another function or overload.
  // A failure therefore shows the two texts but not the call.
  struct Case {
    std::wstring got;
    std::wstring expected;
  };
  // A minus sign appears for signed types in radix 10, while radix 16 shows the two's complement
  // bits. Types narrower than int are widened to 32 bits first, so a short of -2 gives eight
  // digits. The last argument of u32to0t is a least number of digits: 1234 is not cut to three.
  const Case cases[] = {
      {x32tot(255, 16, 0), L"ff"},
      {x32tot(5, 1, 0), L"101"},  // radix below 2 is 2
      {x32tot(35, 99, 0), L"z"},  // radix above 36 is 36
      {x32tot(0, 10, 0), L"0"},
      {x32tot(0x80000000u, 10, 1), L"-2147483648"},
      {x64tot(1, 10, 1),
       L"-18446744073709551615"},  // the 64-bit negation of 1 taken as a magnitude
      {utot(0, 0), L"0"},          // radix 0 is bounded too, never divides by zero
      {utot(UINT64_MAX, 2), std::wstring(64, L'1')},
      {i32tot(-5, 10), L"-5"},
      {i32tot(-1, 16), L"ffffffff"},
      {i32tot(INT32_MIN, 10), L"-2147483648"},
      {i64tot(-1, 10), L"-1"},
      {i64tot(-1, 16), L"ffffffffffffffff"},
      {i64tot(INT64_MIN, 10), L"-9223372036854775808"},
      {u32tot(4294967295u, 36), L"1z141z3"},
      {u64tot(UINT64_MAX, 16), L"ffffffffffffffff"},
      {To_tstring(static_cast<unsigned char>(200), 16), L"c8"},
      {To_tstring(static_cast<short>(-2), 16), L"fffffffe"},
      {To_tstring(-2, 10), L"-2"},
      {To_tstring(-2L, 16), L"fffffffffffffffe"},  // a 64-bit value shows 64 bits
      {To_tstring(static_cast<unsigned short>(65535), 10), L"65535"},
      {To_tstring(4000000000u, 10), L"4000000000"},
      {To_tstring(static_cast<unsigned long>(UINT64_MAX), 10), L"18446744073709551615"},
      {u32to0t(7, 10, 3), L"007"},
      {u32to0t(1234, 10, 3), L"1234"},
      {u32to0t(255, 16, 4), L"00ff"},
      {u32to0t(5, 10, -2), L"5"},
      {ItoT(-1, 16), L"ffffffff"},
      {ItoT(10, 1), L"1010"},
      {ItoT(-10, 10), L"-10"},
      {ToString(-42), L"-42"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(NumberText, OlderDoubleFormatter) {
  struct Case {
    double v;
    int precision;
    const wchar_t* expected;
  };
  // The precision acts as decimals for small values but as significant digits for large ones: 1e-7
  // at 3 rounds to zero and leaves "0." with its point, while 1234567.0 at 3 becomes 1.23e+06. An
  // exact zero has no point.
  const Case cases[] = {
      {0.5, 15, L"0.5"},
      {0.25, 15, L"0.25"},
      {123.456, 15, L"123.456"},
      {0.0, 15, L"0"},
      {-0.0000001, 3, L"-0."},
      {-0.0, 6, L"-0"},
      {1234567.0, 3, L"1.23e+06"},
      {-0.125, 2, L"-0.12"},
      {0.3, 0, L"0"},
      {-0.3, 0, L"-0"},
      {10.0, 6, L"10"},
      {1e-7, 3, L"0."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToString(c.v, c.precision), c.expected) << c.v << " p" << c.precision;
}

TEST(NumberText, HexadecimalDumps) {
  // Each element is padded to its full width in digits and followed by half as many blanks: two
  // digits and one blank for a byte, four and two for 16 bits, eight and four for 32. The last
  // element gets its blanks too.
  EXPECT_EQ(ToStringA(std::vector<std::uint16_t>{1, 255}), L"0001  00ff  ");
  EXPECT_EQ(ToStringA(std::vector<std::uint8_t>{0, 0xab}), L"00 ab ");
  EXPECT_EQ(ToStringA(std::vector<std::uint32_t>{0xdeadbeef}), L"deadbeef    ");
  EXPECT_EQ(ToStringA(std::vector<std::uint16_t>{}), L"");
  EXPECT_EQ(ToStringA(std::vector<std::uint8_t>{}), L"");
  EXPECT_EQ(ToStringA(std::vector<std::uint32_t>{}), L"");
}

TEST(NumberText, ParseInt) {
  struct Case {
    const wchar_t* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {L"  12ab", 12},
      {L"x", 0},
      {L"", 0},
      {L"99999999999", 2147483647},  // saturates at the 32-bit limit
      {L"-99999999999", INT32_MIN},
      {L"2147483647", 2147483647},
      {L"-2147483648", INT32_MIN},
      {L"2147483648", 2147483647},
      {L"+17", 17},
      {L"- 5", 0},
      {L"\u3000\t42", 42},  // the ideographic space is white space
      {L"00000000000000000000000000000000000000001", 1},
      {L"\uff11", 0},  // a full-width digit is no digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ttoi4(c.text), c.expected) << static_cast<const void*>(c.text);
    EXPECT_EQ(ttoi4(std::wstring(c.text)), c.expected);
  }
  // The cast gives the null a type, so that the pointer overload is chosen. Null reads like empty
  // text.
  EXPECT_EQ(ttoi4(static_cast<const wchar_t*>(nullptr)), 0);
}

TEST(NumberText, ParseUnsigned) {
  struct Case {
    const wchar_t* text;
    int base;
    std::uint32_t expected;
  };
  // Base 0 takes the base from the prefix, and reading stops at the first character that is no
  // digit of the base: 19 in base 8 is 1. Negative input wraps only while its magnitude fits 32
  // bits; -99999999999 saturates instead.
  const Case cases[] = {
      {L"ff", 16, 255},
      {L"0x10", 0, 16},
      {L"0X1f", 16, 31},
      {L"010", 0, 8},
      {L"10", 0, 10},
      {L"-1", 10, 4294967295u},  // negated modulo 2^32
      {L"-0x2", 0, 4294967294u},
      {L"4294967295", 10, 4294967295u},
      {L"4294967296", 10, 4294967295u},  // out of range
      {L"-99999999999", 10, 4294967295u},
      {L"0xg", 16, 0},
      {L"zz", 36, 1295},
      {L"12", 1, 0},  // invalid base
      {L"12", 37, 0},
      {L"19", 8, 1},
      {L"  +7", 10, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ttou4(c.text, c.base), c.expected) << "base " << c.base;
}

TEST(NumberText, ParseDouble) {
  struct Case {
    const wchar_t* text;
    double expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The longest valid start of the text counts, so an exponent without digits is dropped. Overflow
  // is judged on the whole value: 123456789e301 is about 1.2e309, beyond the largest double,
  // though its exponent alone would fit.
  const Case cases[] = {
      {L"10.0.19041.1", 10.0},
      {L"  -1.5e3xyz", -1500.0},
      {L"+.5", 0.5},
      {L"1e", 1.0},
      {L"1e+", 1.0},
      {L"abc", 0.0},
      {L"", 0.0},
      {L"-", 0.0},
      {L"+-1", 0.0},
      {L"0x1p4", 16.0},
      {L"0x", 0.0},
      {L"0xz", 0.0},
      {L"1e999", inf},
      {L"-1e999", -inf},
      {L"1e-999", 0.0},
      {L"0.000001e-400", 0.0},
      {L"123456789e301", inf},
      {L"inf", inf},
      {L"3,5", 3.0},
      {L"\u3000 2.25", 2.25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ttod(c.text), c.expected) << static_cast<const void*>(c.text);
    EXPECT_EQ(ttod(std::wstring(c.text)), c.expected);
  }
  // NaN is unequal to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(ttod(L"nan")));
  EXPECT_EQ(ttod(static_cast<const wchar_t*>(nullptr)), 0.0);
  // A view ends the text where it ends, not at a NUL.
  EXPECT_EQ(ttod(std::wstring_view(L"12345", 2)), 12.0);
  EXPECT_EQ(ttoi4(std::wstring_view(L"12345", 3)), 123);
}

TEST(NumberText, BytesAreReadInPlace) {
  const std::string text = " -1.5e3,0x10 abc";
  const char* end = nullptr;
  EXPECT_EQ(ttod(text.data(), text.data() + text.size(), &end), -1500.0);
  // One blank and the six characters of -1.5e3 are used up, which leaves end on the comma at
  // offset 7. The next read starts just behind it.
  EXPECT_EQ(end - text.data(), 7);
  EXPECT_EQ(ttod(end + 1, text.data() + text.size(), &end), 16.0);
  EXPECT_EQ(*end, ' ');
  const char* no_number = end + 1;
  EXPECT_EQ(ttod(no_number, text.data() + text.size(), &end), 0.0);
  // An end equal to the start is how a caller tells "no number" from a number that is zero.
  EXPECT_EQ(end, no_number);
}

// Number texts go into files: a comma-decimal user locale must not change them.
// The locale is made for the test, from the system's locale sources (the
// locales package), into a folder of its own.
TEST(NumberText, SameUnderCommaDecimalLocale) {
  ScratchFolder locales;
  const std::optional<int> made =
      platform::run_and_wait({platform::find_program(L"localedef"),
                              {L"-i", L"de_DE", L"-f", L"UTF-8", locales.path("de_DE.UTF-8")},
                              L"",
                              L"",
                              L""});
  ASSERT_EQ(made, 0) << "localedef could not make de_DE.UTF-8";
  // The C library looks for locales in this folder when setlocale runs, so the variable has to be
  // set before that call.
  const ScopedEnv locale_path("LOCPATH", platform::to_utf8(locales.path()));
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  // Proves that the comma is in force; otherwise the checks below would pass without testing
  // anything.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(To_tstring(1.5, 0, 3, kFixed), L"1.500");
  EXPECT_EQ(To_tstring_rz(1234.5, 0, 6), L"1234.5");
  EXPECT_EQ(ToString(0.25, 15), L"0.25");
  EXPECT_EQ(ToString(1234.5, 15), L"1234.5");
  EXPECT_EQ(ttod(L"1.5"), 1.5);
  // The comma ends the number even where the locale uses it as the decimal point.
  EXPECT_EQ(ttod(L"1,5"), 1.0);
  EXPECT_EQ(i32tot(1234567, 10), L"1234567");
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
