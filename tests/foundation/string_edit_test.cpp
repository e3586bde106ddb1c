/*
 * Pins down the wide-string editing helpers by exact input and output: trimming, searching,
 * replacing, and rewriting text into file names or plain ASCII. Japanese and full-width text
 * stands beside ASCII in many rows, because case is ignored for A to Z alone and other letters
 * must come through unchanged. Searches report a position, or npos when there is no match.
 */
#include "foundation/string_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t npos = std::wstring::npos;

struct TextCase {
  std::wstring in;
  std::wstring out;
};

TEST(StringEdit, TrimWhiteSpaceOrOneCharacter) {
  // A character of 0 selects white space, which takes in the ideographic space U+3000; with
  // another character the one-sided trims remove just that one.
  EXPECT_EQ(String_TrimLeft(L"  a b ", 0), L"a b ");
  EXPECT_EQ(String_TrimRight(L"  a b ", 0), L"  a b");
  EXPECT_EQ(String_TrimRight(L"xxaxx", L'x'), L"xxa");
  EXPECT_EQ(String_TrimLeft(L"xxaxx", L'x'), L"axx");
  EXPECT_EQ(String_TrimLeft(L"xxx", L'x'), L"");
  EXPECT_EQ(String_TrimBoth(L" \t\r\n", 0), L"");
  EXPECT_EQ(String_TrimBoth(L"", 0), L"");
  EXPECT_EQ(String_TrimLeft(L"\u3000図面", 0), L"図面");
  EXPECT_EQ(String_TrimBoth(L"\u3000 部品\u3000一 \u3000\v\f"), L"部品\u3000一");
  EXPECT_EQ(String_TrimBoth(L"xax", L'x'), L"xax");  // both ends always trim white space
}

TEST(StringEdit, ToLowerTouchesOnlyAsciiCapitals) {
  EXPECT_EQ(String_ToLower(L"File.OBJ"), L"file.obj");
  EXPECT_EQ(String_ToLower(L"ÀÉ ＡＢＣ 図面"), L"ÀÉ ＡＢＣ 図面");
}

TEST(StringEdit, FindNoCasePrefersTheExactOccurrence) {
  struct Case {
    std::wstring str1, str2;
    std::size_t pos, found;
  };
  // In the first row the exact match at 4 wins over the one at 0 that differs in case. Searching
  // abcABC from 1 finds no exact match, so the other case at 3 is taken. An empty search text
  // matches at the very end (3) but not beyond it (4).
  const std::vector<Case> cases = {
      {L"Abc abc", L"abc", 0, 4},    {L"ABC", L"abc", 0, 0},          {L"abc", L"", 3, 3},
      {L"abc", L"", 4, npos},        {L"abcABC", L"abc", 1, 3},       {L"abc", L"x", 0, npos},
      {L"model.OBJ", L".obj", 0, 5}, {L"ＡＢＣ", L"ａｂｃ", 0, npos},  // full-width letters keep
                                                                       // their case
      {L"図面_Part", L"part", 0, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(String_FindNoCase(c.str1, c.str2, c.pos), c.found) << c.str1;
}

TEST(StringEdit, CompareNoCaseLowersOnlyAToZ) {
  // True means equal; this is not a three-way comparison that returns 0 for a match.
  EXPECT_TRUE(String_CompareNoCase(L"File.OBJ", L"file.obj"));
  EXPECT_TRUE(String_CompareNoCase(L"", L""));
  EXPECT_FALSE(String_CompareNoCase(L"Ａ", L"ａ"));
  EXPECT_FALSE(String_CompareNoCase(L"É", L"é"));
  EXPECT_FALSE(String_CompareNoCase(L"ab", L"abc"));
  EXPECT_TRUE(String_CompareNoCase(L"図面.DXF", L"図面.dxf"));
}

TEST(StringEdit, FindCharacterForwardAndBackward) {
  EXPECT_EQ(String_RFind(L"a/b/c", L'/'), 3u);
  EXPECT_EQ(String_RFind(L"", L'/'), npos);
  EXPECT_EQ(String_RFind(L"abc", L'/'), npos);
  EXPECT_EQ(String__Find(L"a/b/c", L'/', 0), 1u);
  EXPECT_EQ(String__Find(L"a/b/c", L'/', 2), 3u);
  EXPECT_EQ(String__Find(L"a/b/c", L'/', 5), npos);
  EXPECT_EQ(String__Find(L"a/b/c", L'/', 99), npos);
}

TEST(StringEdit, ChangeReplacesWithoutCaseAndResumesAfterShorterReplacements) {
  struct Case {
    const wchar_t *str, *src, *dst, *out;
  };
  // A shorter replacement can take part in the next match, so aaaa shrinks to a, where a single
  // pass would stop at aa. Searching a longer or equally long one again would never end: the dot
  // put in by the third row would match forever.
  const std::vector<Case> cases = {
      {L"AbAb", L"ab", L"x", L"xx"},
      {L"aaaa", L"aa", L"a", L"a"},
      {L"a.b", L".", L"\\.", L"a\\.b"},  // a longer replacement is not searched again
      {L"a.b.c", L".", L".", L"a.b.c"},
      {L"abc", L"x", L"y", L"abc"},
      {L"", L"a", L"b", L""},
      {L"図面A図面a", L"図面a", L"部品",
       L"部品部品"},  // an exact later match does not hide an earlier one
      {L"aXa", L"A", L"b", L"bXb"},
      {L"C:\\Temp\\X", L"c:\\temp", L"/tmp", L"/tmp\\X"},
  };
  for (const auto& c : cases) EXPECT_EQ(String_Change(c.str, c.src, c.dst), c.out) << c.str;
}

TEST(StringEdit, CrLfToSpUsesTheFirstCharacterForCrAndTheRestForLf) {
  // With two spaces, CR LF turns into two characters and a lone LF into one, so the text keeps its
  // length; an empty text removes both.
  EXPECT_EQ(String_CrLfToSP(L"a\r\nb\nc", L"  "), L"a  b c");
  EXPECT_EQ(String_CrLfToSP(std::wstring(L"a\r\nb\rc"), L"\t\t"), L"a\t\tb\tc");
  EXPECT_EQ(String_CrLfToSP(L"a\r\nb", L"|"), L"a|b");  // LF has no character left
  EXPECT_EQ(String_CrLfToSP(L"行1\r\n行2", L""), L"行1行2");
}

TEST(StringEdit, ChangePathSpReplacesCharactersNotAllowedInFileNames) {
  // Characters are replaced one for one, so the length stays the same. The ASCII space becomes an
  // underscore, but the ideographic space is kept.
  const std::vector<TextCase> cases = {
      {L"a/b:c?.txt", L"a_b_c_.txt"},
      {L"#1 <x>", L"-1_(x)"},
      {L"\t\n\r\",;|", L"......."},
      {L" /:?\\", L"_____"},
      {L"#%*", L"--x"},
      {L"図面 部品\u3000一.dxf", L"図面_部品\u3000一.dxf"},
  };
  for (const auto& c : cases) EXPECT_EQ(String_ChangePathSP(c.in), c.out) << c.in;
}

TEST(StringEdit, Change7bitFoldsEveryCharacterIntoSafeAscii) {
  // In the first row the parentheses turn into 8 and 9 around the 1 that was there, giving 819.
  // The folding cannot be undone, and different names can end up the same.
  const std::vector<TextCase> cases = {
      {L"a b(1).obj", L"a_b819.obj"},
      {L"\u00e9", L"i"},
      {L"\u3000", L"_"},
      {L"\t\n\r", L"9a-"},
      {L"!\"#$%&'()", L"123456789"},
      {L"*:+;[{,<\\|=]}>^~/?@`", L"aabbbbccccdddeeeff00"},
      {std::wstring(1, wchar_t(127)), L"e"},
      {L"Az09.-_", L"Az09.-_"},
  };
  for (const auto& c : cases) {
    const std::wstring out = String_Change_7bit(c.in);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_TRUE(String_IsOnly7bit(out));
  }
  // Only the length is fixed here, not which ASCII characters the Japanese ones become.
  const std::wstring japanese = L"図面データ";
  EXPECT_EQ(String_Change_7bit(japanese).size(), japanese.size());
}

TEST(StringEdit, IsOnly7bit) {
  // The limit lies between 0x7f, which still counts as 7-bit, and 0x80, which does not.
  EXPECT_TRUE(String_IsOnly7bit(L""));
  EXPECT_TRUE(String_IsOnly7bit(std::wstring(L"abc\x7f")));
  EXPECT_FALSE(String_IsOnly7bit(L"ab\u0080"));
  EXPECT_FALSE(String_IsOnly7bit(L"図"));
}

TEST(StringEdit, VersionAndConcat) {
  EXPECT_EQ(String_version(L" 2, 10, 0, 5"), L"2.10.0.5");
  EXPECT_EQ(String_version(L"1, 0, 2, 3"), L"1.0.2.3");
  EXPECT_EQ(String_version(L""), L"");
  EXPECT_EQ(WString_Concat(L"図面", L".dxf"), L"図面.dxf");
  // A null pointer counts as empty text.
  EXPECT_EQ(WString_Concat(nullptr, L"x"), L"x");
}

}  // namespace
