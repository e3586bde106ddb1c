/*
 * Checks that ToStringX gives byte counts a constant width of eight characters, with two blanks
 * where the unit would stand, and that 1024 still shows as plain bytes while 1025 becomes 1.00 K.
 */
#include "foundation/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(SizeText, ByteCountsInFixedWidthUnits) {
  struct Case {
    std::int64_t value;
    std::wstring text;
  };
  const Case cases[] = {
      {0, L"     0  "},
      {1024, L"  1024  "},
      {1025, L"  1.00 K"},
      {1048577, L"  1.00 M"},
      {(std::int64_t{3} << 30) + 1, L"  3.00 G"},
      {(std::int64_t{5} << 40) + 1, L"  5.00 T"},
      {(std::int64_t{2} << 50) + 1, L"  2.00 P"},
      {-5, L"    -5  "},
  };
  for (const auto& c : cases) EXPECT_EQ(ToStringX(c.value), c.text) << c.value;
}

}  // namespace
