/*
 * Checks how wide text is split at separators and read into vectors and lists of them. The String_
 * calls take their separator characters as an argument, while the D3_ calls split at white space,
 * either into an array of pieces that is then read as one point or straight into a point array.
 * The two layers share a rule: a single vector with a missing component is all zeros, and a list
 * drops an incomplete last group.
 */
#include "formats/support/vector_parse.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Vd2 = Vector2<double>;
using Vd3 = Vector3<double>;

TEST(VectorParse, VectorsFromTheFirstPieces) {
  struct Case {
    const wchar_t* text;
    const wchar_t* sp;
    Vd3 expected;
  };
  const Case cases[] = {
      {L"1 2 3", L" ", {1, 2, 3}},
      {L"  1\t\t-2.5e1   0.125 9 9", L" \t", {1, -25, 0.125}},  // runs and surplus
      {L"1,2,,3", L",", {1, 2, 3}},                             // no empty pieces
      {L"1, 2, 3", L",", {1, 2, 3}},                            // blanks lead a piece
      {L"x 2 3", L" ", {0, 2, 3}},                              // no number reads 0
      {L"1 2", L" ", {0, 0, 0}},                                // missing component
      {L"", L" ", {0, 0, 0}},
      {L"1;2;3", L" ", {0, 0, 0}},        // one piece, so a missing component
      {L"\"1 2\" 3 4", L" ", {0, 3, 4}},  // a quoted piece runs past its blank
      {L"1e3 +.5 -0x10", L" ", {1000, 0.5, -16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String_ToVd3(c.text, c.sp), c.expected) << static_cast<const void*>(c.text);
  }
  // Each character of the separator text splits on its own, here the blank or the comma. With one
  // piece missing, the 0.5 of the next check is dropped too and both components are 0.
  EXPECT_EQ(String_ToVd2(L"0.5,0.25", L" ,"), Vd2(0.5, 0.25));
  EXPECT_EQ(String_ToVd2(L"0.5", L" ,"), Vd2(0, 0));
  EXPECT_EQ(String_ToVl3(L"7 8.9 -2", L" "), Vector3<std::int32_t>(7, 8, -2));
  // Numbers beyond 32 bits stop at the nearest limit instead of wrapping. The lower limit is
  // written as a subtraction because 2147483648 by itself does not fit a 32-bit int.
  EXPECT_EQ(String_ToVl3(L"99999999999 -99999999999 z", L" "),
            Vector3<std::int32_t>(2147483647, -2147483647 - 1, 0));
}

TEST(VectorParse, ListsTakeWholeGroupsOnly) {
  // Eight numbers make two points, and the 1 1 left over is dropped, not filled up with a zero.
  EXPECT_EQ(String_ToVd3A(L"0 0 0 1 0 0 1 1", L" "), (std::vector<Vd3>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(String_ToVd3A(L"1 2", L" "), std::vector<Vd3>{});
  EXPECT_EQ(String_ToVd2A(L"0 1, 2 3, 4", L" ,"), (std::vector<Vd2>{{0, 1}, {2, 3}}));
  EXPECT_EQ(String_ToVd2A(L"5", L" "), std::vector<Vd2>{});
  EXPECT_EQ(String_To_v_double(L"1e3 abc 2.5", L" "), (std::vector<double>{1000, 0, 2.5}));
  EXPECT_EQ(String_To_v_long(L"1   2", L" "), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(String_To_v_long(L"-3,4.7,x", L","), (std::vector<std::int32_t>{-3, 4, 0}));
  EXPECT_EQ(String_To_v_long(L"", L","), std::vector<std::int32_t>{});
}

TEST(VectorParse, OlderLayerSplitsAtWhiteSpace) {
  // The list starts with an entry so that the call on empty text has to clear it.
  std::vector<std::wstring> items{L"old"};
  EXPECT_EQ(D3_ToStringArray(L"", &items), 0);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(D3_ToStringArray(L"1 2", nullptr), 0);
  // The result is a success flag, not a count: three pieces are found and 1 comes back.
  EXPECT_EQ(D3_ToStringArray(L" 1\t2.5\r\n-3 \n", &items), 1);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"1", L"2.5", L"-3"}));
  EXPECT_EQ(D3_StringArray_ToP3(items), P3(1, 2.5, -3));
  // The same pieces give 2.5 as a double and 2 as an integer, so the fraction is cut off, not
  // rounded.
  EXPECT_EQ(D3_StringArray_ToPi3(items), Pi3(1, 2, -3));
  EXPECT_EQ(D3_StringArray_ToP3({L"1", L"2"}), P3());
  EXPECT_EQ(D3_StringArray_ToPi3({L"1"}), Pi3());

  // Line ends count as plain white space. Points are formed from seven numbers in a row, and the
  // lone 4 makes none.
  const P3A points = D3_PointAry_ToP3A(L"0 0 0\n1 2 3\n4");
  ASSERT_EQ(points.GetCount(), 2);
  EXPECT_EQ(points[1], P3(1, 2, 3));
  EXPECT_EQ(D3_PointAry_ToP3A(L"").GetCount(), 0);
}

// Whatever a reader hands over, a text round-trips through the writers' form.
TEST(VectorParse, ReadsBackWhatTheWritersWrite) {
  const std::wstring text = L"0.333333333333333 -1234.567000000000007 9.999999999999999e+59";
  EXPECT_EQ(String_ToVd3(text, L" "),
            Vd3(0.333333333333333, -1234.567000000000007, 9.999999999999999e+59));
  // A piece spelling infinity counts as a number, unlike other words, which read 0. Only y is
  // compared here.
  EXPECT_EQ(String_ToVd3(L"inf -inf 1e999", L" ").y, -std::numeric_limits<double>::infinity());
}

}  // namespace
