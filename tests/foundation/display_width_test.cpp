/*
 * Checks the measuring, padding and cutting of text by columns, where a character takes one or two
 * of them. String_L_ pads on the right and never cuts, CutString cuts or fills on the right, and
 * CutStringR puts the fill of a short text on the left. The hard case for both cutting functions
 * is a wide character that would straddle the limit.
 */
#include "foundation/display_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Widths count characters: a character beyond U+FFFF is one wide character
// (two columns) here, where counting UTF-16 units would give four.
TEST(DisplayWidth, ColumnsOfMixedText) {
  struct Case {
    const wchar_t* text;
    unsigned width;
    int wide;
  };
  const Case cases[] = {
      {L"abc", 3, 0},
      {L"あいう", 6, 3},
      {L"ｱｲｳ", 3, 0},           // half-width katakana: one column each
      {L"\u00E9", 2, 1},        // accented Latin letters take two
      {L"\uFF61\uFF9F", 2, 0},  // both ends of the half-width range
      {L"\uFF60\uFFA0", 4, 2},  // just outside it
      {L"図面_v2", 7, 2},
      {L"\U0001F600", 2, 1},
      {L"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetS_Width(c.text), c.width) << std::wstring(c.text).size();
    EXPECT_EQ(GetS_Width(std::wstring(c.text)), c.width);
    EXPECT_EQ(GetLengthB(c.text), static_cast<int>(c.width));
    EXPECT_EQ(GetZenCount(c.text), c.wide);
  }
  // The cast chooses the pointer overload; a null pointer measures as empty text.
  EXPECT_EQ(GetS_Width(static_cast<const wchar_t*>(nullptr)), 0u);
  EXPECT_EQ(GetZenCount(L"aあｱb"), 1);
}

TEST(DisplayWidth, PadToColumns) {
  EXPECT_EQ(String_L_(L"ab", 5), L"ab   ");
  EXPECT_EQ(String_L_(L"あ", 5), L"あ   ");
  EXPECT_EQ(String_L_(L"abcdef", 3), L"abcdef");
  EXPECT_EQ(String_L_(L"あい", 4), L"あい");
  EXPECT_EQ(String_L_(L"", 0), L"");
}

TEST(DisplayWidth, CutToColumns) {
  struct Case {
    const wchar_t* text;
    int columns;
    wchar_t sp;
    const wchar_t* expected;
  };
  // Two wide characters fill 4 of 5 columns and a third would need 6, so it is dropped and sp
  // fills the column left over. A NUL as sp means no filling, and the result may then be narrower
  // than asked.
  const Case cases[] = {
      {L"あいう", 5, L' ', L"あい "},  {L"あいう", 5, L'\0', L"あい"},
      {L"abc", 5, L'*', L"abc**"},     {L"abcdef", 3, L' ', L"abc"},
      {L"abc", 0, L' ', L""},          {L"abc", -4, L' ', L""},
      {L"aあ", 2, L'-', L"a-"},        {L"ｶﾀｶﾅ表", 5, L' ', L"ｶﾀｶﾅ "},
      {L"ｶﾀｶﾅ表", 6, L' ', L"ｶﾀｶﾅ表"}, {L"", 2, L'.', L".."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutString(c.text, c.columns, c.sp), c.expected) << c.columns;
  EXPECT_EQ(CutString(nullptr, 3, L'x'), L"xxx");
}

TEST(DisplayWidth, RightAlignInColumns) {
  struct Case {
    const wchar_t* text;
    int columns;
    const wchar_t* expected;
  };
  // When a wide character is cut off, the spare column is filled on the right, not on the left as
  // for a text that was short from the start.
  const Case cases[] = {
      {L"ab", 5, L"   ab"},     {L"あ", 5, L"   あ"}, {L"abcdef", 3, L"abc"},   {L"ab", -1, L""},
      {L"あいう", 5, L"あい "}, {L"ab", 2, L"ab"},    {L"ｱｲ漢", 7, L"   ｱｲ漢"},
  };
  for (const auto& c : cases) EXPECT_EQ(CutStringR(c.text, c.columns), c.expected) << c.columns;
}

TEST(DisplayWidth, NarrowCharactersAtTheStart) {
  // The second argument limits how many characters are looked at, not columns. A wide character is
  // skipped and does not end the count: a, ｱ and b give 3.
  EXPECT_EQ(GetHanCount(L"aあｱb", 4), 3);
  EXPECT_EQ(GetHanCount(L"aあｱb", 2), 1);
  EXPECT_EQ(GetHanCount(L"aあｱb", 99), 3);
  EXPECT_EQ(GetHanCount(L"aあｱb", -1), 0);
  EXPECT_EQ(GetHanCount(L"", 3), 0);
}

}  // namespace
