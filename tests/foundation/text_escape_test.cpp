/*
 * Compares text helpers with tables of exact expected results: escaping multi-line text into a
 * one-line item, replacing file name characters, searching without regard to case, converting kana
 * and character widths, and cleaning cells. The tests call free functions on wide strings and
 * share no state, so they can run in any order. Conversions with an inverse are also run
 * backwards, on the same rows or on a separate round trip. Several functions also get a null
 * pointer, which has to give an empty result or "not found".
 */
#include "foundation/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEscape, MultiLineTextAsOneItemAndBack) {
  struct Case {
    const wchar_t* text;
    const wchar_t* item;
  };
  // Tab, CR, LF and backslash have short escapes, while comma and both quote characters become \x
  // with two lower-case hex digits. The rows run in both directions, so an item here must be
  // exactly what MultiLineToItem writes; spellings that can only be read belong in the next test.
  const Case cases[] = {
      {L"a,\"b\"\r\nc\\d", L"a\\x2c\\x22b\\x22\\r\\nc\\\\d"},
      {L"tab\there", L"tab\\there"},
      {L"it's", L"it\\x27s"},
      {L"図面\n二行目", L"図面\\n二行目"},
      {L"\\n", L"\\\\n"},  // a backslash before n stays a backslash
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MultiLineToItem(c.text), c.item);
    EXPECT_EQ(ItemToMultiLine(c.item), c.text);
  }
}

TEST(TextEscape, ItemEscapesReadBack) {
  struct Case {
    const wchar_t* item;
    const wchar_t* text;
  };
  // An unreadable escape does not stop the conversion: the backslash turns into " 'Error!' " and
  // the characters after it are kept, so a\qb gives a, the marker, then qb. Upper-case hex digits
  // are refused as well, and a backslash at the very end gives the marker alone.
  const Case cases[] = {
      {L"x\\x20y\\x09z", L"x y\tz"}, {L"\\x0d\\x0a", L"\r\n"},
      {L"a\\qb", L"a 'Error!' qb"},  {L"a\\", L"a 'Error!' "},
      {L"\\X22", L" 'Error!' X22"},  // case counts
      {L"\\x2C", L" 'Error!' x2C"},  {L"\\\\\\\\", L"\\\\"},
      {L"\\\\x22", L"\\x22"},  // the produced backslash is not read again
  };
  for (const auto& c : cases) EXPECT_EQ(ItemToMultiLine(c.item), c.text) << c.item;
  EXPECT_EQ(ItemToMultiLine(nullptr), L"");
  EXPECT_EQ(MultiLineToItem(nullptr), L"");
}

TEST(TextEscape, FileNameCharacters) {
  EXPECT_EQ(ChangeFileSeparator(L"a/b:c?.txt"), L"a_b_c_.txt");
  EXPECT_EQ(ChangeFileSeparator(L"#1 50%"), L"#1_50%");
  // The replacement is one for one, so the length never changes here: seven characters in, seven
  // dots out.
  EXPECT_EQ(ChangeFileSeparator(L"\t\n\r\",;|"), L".......");
  EXPECT_EQ(ChangeFileSeparator(L" /:?\\"), L"_____");
  EXPECT_EQ(ChangeFileSeparator(L"*<>"), L"x()");
  EXPECT_EQ(ChangeFileSeparator(L"図面 1"), L"図面_1");
}

TEST(TextEscape, FindIgnoringCase) {
  struct Case {
    const wchar_t* str1;
    const wchar_t* str2;
    int at;
  };
  // In the first row position 0 would match if case were ignored, yet 4 is expected, so a search
  // without case may only follow a failed exact one.
  const Case cases[] = {
      {L"Abc abc", L"abc", 4},  // the exact occurrence wins
      {L"ABC", L"b", 1},         {L"abc", L"x", -1},
      {L"abc", L"", 0},          {L"図面ABC", L"abc", 2},  // positions count characters
      {L"\U0001F600x", L"X", 1},  // one character beyond U+FFFF counts once (UTF-16 would say 2)
      {L"ÄB", L"äb", -1},         // only A to Z are lowered
  };
  for (const auto& c : cases) EXPECT_EQ(FindNoCase(c.str1, c.str2), c.at) << c.str1;
  EXPECT_EQ(FindNoCase(nullptr, L"a"), -1);
}

TEST(TextEscape, KanaKeysBackToAscii) {
  // Half-width kana turn into the character on the same key of a Japanese keyboard. Other text
  // passes unchanged, so abc stays in lower case.
  EXPECT_EQ(KanaToUpper(L"ﾁｺｿ"), L"ABC");
  EXPECT_EQ(KanaToUpper(L"abcあア123"), L"abcあア123");
  // Both ends of the half-width range and the voiced marks.
  EXPECT_EQ(KanaToUpper(L"\uFF61\uFF70\uFF9D\uFF9E\uFF9F"), L">\\Y@[");
  EXPECT_EQ(KanaToUpper(L"ｱｲｳｴｵ"), L"3E456");
  // Two kana share the 0 key, so the kana cannot be recovered from the result.
  EXPECT_EQ(KanaToUpper(L"ﾜｦﾝ"), L"00Y");
  EXPECT_EQ(KanaToUpper(nullptr), L"");
}

TEST(TextEscape, SpacesAndControlCharacters) {
  EXPECT_EQ(TrimSpace(L" a b "), L"ab");
  EXPECT_EQ(TrimSpace(L"\u3000a b\t"), L"ab");
  EXPECT_EQ(TrimSpace(L"a\u3000b"), L"a\u3000b");  // only blanks go from the inside

  struct Case {
    const wchar_t* cell;
    const wchar_t* cleaned;
    int updateIn;
    int nextItem;
  };
  // A comma comes out as a blank and control characters vanish. In these rows nextItem is 1 where
  // the cell held a control character, and updateIn is 1 only if text also remains: "\r\n" gives 0
  // and 1. Trimming or replacing a comma sets neither.
  const Case cases[] = {
      {L"a\tb,c", L"ab c", 1, 1},
      {L"\r\n", L"", 0, 1},
      {L"x", L"x", 0, 0},
      {L"\u3000", L"", 0, 0},
      {L"a\r\nb", L"ab", 1, 1},
      {L" 1, 2 ", L"1 2", 0, 0},
      {L"\u0085x", L"x", 1, 1},  // a C1 control character
      {L"図面　データ", L"図面　データ", 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1, which no row expects, reveals a flag that was never written.
    int update = -1;
    int next = -1;
    EXPECT_EQ(TrimForCSV(c.cell, &update, &next), c.cleaned);
    EXPECT_EQ(update, c.updateIn);
    EXPECT_EQ(next, c.nextItem);
  }
  EXPECT_EQ(TrimForCSV(L"a\tb", nullptr, nullptr), L"ab");
}

TEST(TextEscape, LineBreaksToSeparators) {
  EXPECT_EQ(ChangeCrLfToSP(L"a\r\nb", L"|/"), L"a|/b");
  // The CR LF pair gives one separator, but the lone LF before c is dropped without one.
  EXPECT_EQ(ChangeCrLfToSP(L"a\r\nb\nc", L" "), L"a bc");
  EXPECT_EQ(ChangeCrLfToSP(L"a\r\nb", L"<br>"), L"a<br>b");
  EXPECT_EQ(ChangeCrLfToSP(L"a\r\nb", L""), L"ab");
  EXPECT_EQ(ChangeCrLfToSP(L"a\r\nb", nullptr), L"ab");
}

TEST(TextEscape, DigitCodes) {
  EXPECT_EQ(CheckCodeDigit(L"0123456789"), 1);
  // An empty code passes, so a caller that needs at least one digit has to test for that itself.
  EXPECT_EQ(CheckCodeDigit(L""), 1);
  EXPECT_EQ(CheckCodeDigit(L"12a"), 0);
  EXPECT_EQ(CheckCodeDigit(L" 12"), 0);
  EXPECT_EQ(CheckCodeDigit(L"１２"), 0);  // full-width digits are not a code
}

TEST(TextEscape, HalfWidthToFullWidth) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  // A kana and a following voicing mark merge into one character where a voiced form exists, so
  // the result can be shorter than the input.
  const Case cases[] = {
      {L"Abc 123!~", L"Ａｂｃ　１２３！～"},
      {L"ｶﾞｷﾞｸﾞ", L"ガギグ"},
      {L"ﾊﾞﾊﾟﾎﾟ", L"バパポ"},
      {L"ｳﾞﾜﾞｦﾞ", L"ヴヷヺ"},
      {L"ｱﾞｶﾟ", L"ア゛カ゜"},  // no voiced form: the mark stands alone
      {L"ﾞ", L"゛"},
      {L"｡｢ｰ｣､･ｯｧ", L"。「ー」、・ッァ"},
      {L"ﾃﾞｰﾀ", L"データ"},
      {L"\u00A5\u00AC", L"\uFFE5\uFFE2"},
      {L"漢字ひらがな", L"漢字ひらがな"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(HanToZen(c.in), c.out) << c.in;
}

TEST(TextEscape, FullWidthToHalfWidth) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  const Case cases[] = {
      {L"Ａｂｃ　１２３！～", L"Abc 123!~"},
      {L"ガギグ", L"ｶﾞｷﾞｸﾞ"},
      {L"バパポ", L"ﾊﾞﾊﾟﾎﾟ"},
      {L"ヴヷヺ", L"ｳﾞﾜﾞｦﾞ"},
      {L"がっこう", L"ｶﾞｯｺｳ"},  // hiragana go through katakana
      {L"ゔ", L"ｳﾞ"},
      {L"データ。「」、・", L"ﾃﾞｰﾀ｡｢｣､･"},
      {L"゛゜\u3099", L"ﾞﾟﾞ"},
      {L"ヮヰヱヵヶ", L"ヮヰヱヵヶ"},  // no half-width forms
      {L"漢字", L"漢字"},
      {L"\uFFE5", L"\u00A5"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZenToHan(c.in), c.out) << c.in;
  // This sample holds only half-width katakana, so the round trip is lossless; hiragana would come
  // back as katakana.
  const std::wstring kana = L"ｱｲｳｴｵｶﾞｻﾞﾀﾞﾊﾞﾊﾟｧｨｩｪｫｬｭｮｯｰﾝｦ";
  EXPECT_EQ(ZenToHan(HanToZen(kana.c_str()).c_str()), kana);
  EXPECT_EQ(HanToZen(nullptr), L"");
  EXPECT_EQ(ZenToHan(nullptr), L"");
}

}  // namespace
