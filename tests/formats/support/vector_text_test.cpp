#include "formats/support/vector_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/number_text.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The number forms of every writer: 15 decimals for doubles, 7 for floats
// and 6 for the header sizes, trailing zeros and a bare point removed, the
// exponent form (not trimmed) beyond 1e50.
TEST(VectorText, NumberForms) {
  struct Case {
    double v;
    int precision;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {1.0, 15, L"1"},
      {2.5, 15, L"2.5"},
      {-0.125, 15, L"-0.125"},
      {1.0 / 3, 15, L"0.333333333333333"},
      {2.0 / 3, 15, L"0.666666666666667"},
      {0.1, 15, L"0.1"},
      {1234.567, 15, L"1234.567000000000007"},  // the double's own digits
      {100.0, 15, L"100"},
      {1e-15, 15, L"0.000000000000001"},
      {1e-16, 15, L"0"},
      {-1e-16, 15, L"-0"},
      {-0.0, 15, L"-0"},
      {0.0, 15, L"0"},
      {1e50, 15, L"100000000000000007629769841091887003294964970946560"},
      // The double nearest 1e60 lies just below it, and its digits show.
      {1e60, 15, L"9.999999999999999e+59"},
      {-0x1p200, 15, L"-1.606938044258990e+60"},
      {kInf, 15, L"inf"},
      {-kInf, 15, L"-inf"},
      {kNaN, 15, L"nan"},
      {-kNaN, 15, L"-nan"},
      {double(0.1f), 7, L"0.1"},
      {double(1.1f), 7, L"1.1"},
      {1e-8, 7, L"0"},
      {1.0, 6, L"1"},
      {0.5, 6, L"0.5"},
      {1234.5678915, 6, L"1234.567892"},
      {1e60, 6, L"1.000000e+60"},
      {1e50, 6, L"100000000000000007629769841091887003294964970946560"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(To_tstring_rz(c.v, 0, c.precision), c.expected) << c.v << " p" << c.precision;
  }
}

TEST(VectorText, VectorsJoinComponentsWithTheSeparator) {
  EXPECT_EQ(V3_To_tstring(Vector3<double>(1, 2.5, -0.125), L" "), L"1 2.5 -0.125");
  EXPECT_EQ(V3_To_tstring(P3(1.0 / 3, 0, -0.0), L","), L"0.333333333333333,0,-0");
  // Seven decimals before trimming hide the float's noise.
  EXPECT_EQ(V3_To_tstring(Vector3<float>(0.1f, 0, 1), L" "), L"0.1 0 1");
  EXPECT_EQ(V3_To_tstring(Vector3<std::int32_t>(7, -8, 0), L", "), L"7, -8, 0");
  EXPECT_EQ(V2_To_tstring(Vector2<double>(0.5, 0x1p200), L" "), L"0.5 1.606938044258990e+60");
  EXPECT_EQ(V2_To_tstring(P2(-1, 2), L"\t"), L"-1\t2");
  EXPECT_EQ(V2_To_tstring(Vector2<float>(0.25f, 3.3f), L" "), L"0.25 3.3");
  EXPECT_EQ(V2_To_tstring(Vector2<std::int32_t>(-2147483647 - 1, 2147483647), L" "),
            L"-2147483648 2147483647");
  EXPECT_EQ(V4_To_tstring(Vector4<std::uint16_t>(0, 1, 2, 65535), L" "), L"0 1 2 65535");
  EXPECT_EQ(V3_To_tstring(Vector3<double>(1, 2, 3), L""), L"123");
}

TEST(VectorText, IndexListsEndWithTheSeparator) {
  EXPECT_EQ(Vx_To_tstring({3, -1}, L" "), L"3 -1 ");
  EXPECT_EQ(Vx_To_tstring({}, L" "), L"");
}

TEST(VectorText, PointListsEndEveryPointWithTheLineEnd) {
  const std::vector<Vector3<double>> points{{0, 0, 0}, {1, 0.5, -2}};
  EXPECT_EQ(V3_To_tstring(points, L" ", L",\r\n"), L"0 0 0,\r\n1 0.5 -2,\r\n");
  EXPECT_EQ(V2_To_tstring(std::vector<Vector2<double>>{{0.25, 1}}, L" ", L"\n"), L"0.25 1\n");
  EXPECT_EQ(V3_To_tstring(std::vector<Vector3<double>>{}, L" ", L"\n"), L"");
  EXPECT_EQ(V2_To_tstring(std::vector<Vector2<double>>{}, L" ", L"\n"), L"");
}

TEST(VectorText, PointWithWidthAndPrecision) {
  EXPECT_EQ(To_tstring(P3(1.5, -2, 1.0 / 3), L" ", 0, 3), L"1.5 -2 0.333");
  // The width pads before the zeros go, as the number text does.
  EXPECT_EQ(To_tstring(P3(1.25, 0, 0), L"|", 6, 3), L" 1.25| 0| 0");
}

TEST(VectorText, IntegersInARadix) {
  EXPECT_EQ(To_tstring(-1, 16), L"ffffffff");
  EXPECT_EQ(To_tstring(-1, 10), L"-1");
  EXPECT_EQ(To_tstring(255u, 2), L"11111111");
  EXPECT_EQ(To_tstring(35, 99), L"z");  // the radix is held to 36
  EXPECT_EQ(To_tstring(-1L, 16), L"ffffffffffffffff");
}

}  // namespace
