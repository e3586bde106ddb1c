/*
 * Pins down the text forms of numbers, points and rectangles in both directions: the exact output
 * of the formatters, and what the parsers make of short, long or malformed text. Values with no
 * short decimal form are sent through both to show that nothing is lost.
 */
#include "settings/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ValueTextTest, FieldSplitterKeepsEveryBlankAsABoundary) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> words;
  };
  const Case cases[] = {
      {L"a b", {L"a", L"b"}},
      {L"a  b", {L"a", L"", L"b"}},
      {L"a ", {L"a", L""}},
      {L"", {L""}},
      {L" a", {L"", L"a"}},
      // Only the blank separates: a tab stays inside its word.
      {L"a\tb c", {L"a\tb", L"c"}},
  };
  for (const auto& c : cases) {
    // The stale word shows that the call replaces the vector's contents instead of adding to them.
    std::vector<std::wstring> words{L"stale"};
    EXPECT_EQ(IL_StrToStrAry(c.text, words), 1);
    EXPECT_EQ(words, c.words) << "text: \"" << std::string(c.text.begin(), c.text.end()) << "\"";
  }
}

TEST(ValueTextTest, MirrorTextsAreQuotedAndExact) {
  EXPECT_EQ(RECTtoT({10, 20, 300, 400}), L"\"10 20 300 400\"");
  EXPECT_EQ(POINTtoT({10, -20}), L"\"10 -20\"");
  // Twenty significant digits show the double nearest to 0.1; seventeen are enough to read a
  // double back unchanged.
  EXPECT_EQ(P3toT({0.1, 0, -2.5}), L"\"0.10000000000000000555 0 -2.5\"");
  EXPECT_EQ(FtoT(3.14159265358979), L"3.1415926535897900074");
}

TEST(ValueTextTest, ParsersTakeLeadingFieldsAndZeroTheRest) {
  EXPECT_EQ(TtoRECT(L"\"5 6\""), (platform::Rect{5, 6, 0, 0}));
  EXPECT_EQ(TtoRECT(L"1 2 3 4 5"), (platform::Rect{1, 2, 3, 4}));
  EXPECT_EQ(TtoPOINT(L"\"7\""), (ScreenPoint{7, 0}));
  // Doubled blanks give empty words, which read as 0.
  EXPECT_EQ(TtoPOINT(L"1  2"), (ScreenPoint{1, 0}));
  EXPECT_EQ(TtoP3(L"\"0.10000000000000000555 0 -2.5\""), (P3{0.1, 0, -2.5}));
  // "x" is no number and reads as 0, "2abc" counts up to its last digit, and the absent third
  // field is 0.
  EXPECT_EQ(TtoP3(L"x 2abc"), (P3{0, 2, 0}));
  // Each pass through the mirror text gives the value back exactly.
  const P3 odd{1.0 / 3, -1e-300, 6.02214076e23};
  EXPECT_EQ(TtoP3(P3toT(odd)), odd);
}

TEST(ValueTextTest, PlainFormsMatchPrintf) {
  EXPECT_EQ(Format_09d(10), L"000000010");
  // The sign is part of the nine characters, which leaves eight digits.
  EXPECT_EQ(Format_09d(-5), L"-00000005");
  EXPECT_EQ(Format_g(3.14159265358979), L"3.14159");
  EXPECT_EQ(Format_g(1e-7), L"1e-07");
  EXPECT_EQ(Format_f(0.1), L"0.100000");
  EXPECT_EQ(Format_f(-2.5), L"-2.500000");
  // Every integer digit, even of the largest doubles.
  const std::wstring huge = Format_f(-1.7976931348623157e308);
  // 317 is the sign, 309 integer digits, the point and six decimals.
  EXPECT_EQ(huge.size(), 317u);
  EXPECT_TRUE(huge.starts_with(L"-17976931348623157")) << huge;
  EXPECT_TRUE(huge.ends_with(L".000000")) << huge;
}

}  // namespace
