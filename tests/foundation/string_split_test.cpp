/*
 * Fixes how text is cut into fields and how fields are joined again. Cutting works either at any
 * character of a set or, in line mode, only at a whole separator text, and the bool argument
 * chooses between them. In both modes a field that opens with a quote keeps the separators inside
 * it until the quote closes, and the quotes remain in the result. Joining is checked against
 * splitting by a round trip, and a long join must show its progress.
 */
#include "foundation/string_split.h"

#include "platform/tick.h"
#include "title_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::wstring>;

struct SplitCase {
  std::wstring text;
  List fields;
};

TEST(StringSplit, CharacterSetKeepsInnerEmptyFieldsAndDropsAnEmptyLastOne) {
  // Only the last field is dropped when empty, so a lone comma gives one empty field and an empty
  // text gives none. A field is closed by the same kind of quote that opened it: in "a',b" the
  // apostrophe is ordinary. Japanese brackets protect nothing.
  const std::vector<SplitCase> cases = {
      {L"a,,b", {L"a", L"", L"b"}},
      {L"a,b,", {L"a", L"b"}},
      {L",a", {L"", L"a"}},
      {L"", {}},
      {L",", {L""}},
      {L"a", {L"a"}},
      {L"\"x,y\",z", {L"\"x,y\"", L"z"}},
      {L"'x,y", {L"'x,y"}},                      // no closing apostrophe: one field to the end
      {L"\"a\"b,c", {L"\"a\"b", L"c"}},          // text after the closing quote stays in the field
      {L"a\"b,c\",d", {L"a\"b", L"c\"", L"d"}},  // a quote inside a field is ordinary
      {L"\"a',b\",'c,\"d'", {L"\"a',b\"", L"'c,\"d'"}},
      {L"\"\",x", {L"\"\"", L"x"}},
      {L"図面,「部品,一」,寸法", {L"図面", L"「部品", L"一」", L"寸法"}},
      {L"\"東京,大阪\",名古屋", {L"\"東京,大阪\"", L"名古屋"}},
  };
  for (const auto& c : cases) {
    // A single character, a set of one and line mode turned off must all agree.
    EXPECT_EQ(String_Split(c.text, L','), c.fields) << c.text;
    EXPECT_EQ(String_Split(c.text, std::wstring(L",")), c.fields) << c.text;
    EXPECT_EQ(String_Split(c.text, false, L","), c.fields) << c.text;
  }
}

TEST(StringSplit, AnyCharacterOfTheSetSeparates) {
  EXPECT_EQ(String_Split(L"a,b;c", std::wstring(L",;")), (List{L"a", L"b", L"c"}));
  EXPECT_EQ(String_Split(L"a b\u3000c", std::wstring(L" \u3000")), (List{L"a", L"b", L"c"}));
}

TEST(StringSplit, ScanningStopsAtTheFirstNul) {
  // The length of 7 is needed to get past the NUL; built from the literal alone, the string would
  // end at b and the test would prove nothing.
  const std::wstring text(L"a,b\0c,d", 7);
  EXPECT_EQ(String_Split(text, L','), (List{L"a", L"b"}));
}

TEST(StringSplit, AnEmptySeparatorLeavesTheTextWhole) {
  EXPECT_EQ(String_Split(L"a,b", true, L""), (List{L"a,b"}));
  EXPECT_EQ(String_Split(L"a,b", true, nullptr), (List{L"a,b"}));
  EXPECT_EQ(String_Split(L"a,b", false, L""), (List{L"a,b"}));
}

TEST(StringSplit, LineModeCutsOnlyAtTheWholeSeparator) {
  // The row with z shows that a field goes on after its closing quote up to the next CR LF. The CR
  // and LF inside it would not cut anyway, since neither is the whole separator.
  const std::vector<SplitCase> cases = {
      {L"a\r\nb\r\n", {L"a", L"b"}},
      {L"a\r\n\r\nb", {L"a", L"", L"b"}},
      {L"a\nb\n", {L"a\nb\n"}},  // line feeds alone do not end a line
      {L"a\rb\r\nc", {L"a\rb", L"c"}},
      {L"\"x\ny\r\"z\r\nw", {L"\"x\ny\r\"z", L"w"}},
      {L"\"x\r\ny\"\r\nw", {L"\"x\r\ny\"", L"w"}},
      {L"一行目\r\n二行目\r\n", {L"一行目", L"二行目"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(String_SplitLine(c.text.c_str(), true), c.fields) << c.text;
    EXPECT_EQ(String_Split(c.text, true, L"\r\n"), c.fields) << c.text;
  }
  EXPECT_EQ(String_Split(L"a::b:c::", true, L"::"), (List{L"a", L"b:c"}));
}

TEST(StringSplit, SplitLineOutsideLineModeCutsAtEveryCrAndLf) {
  // CR and LF are two separators here, so a Windows line end leaves an empty field between the
  // lines.
  EXPECT_EQ(String_SplitLine(L"a\r\nb", false), (List{L"a", L"", L"b"}));
  EXPECT_EQ(String_SplitLine(L"a\nb\rc", false), (List{L"a", L"b", L"c"}));
  EXPECT_EQ(String_SplitLine(L"", false), List{});
  EXPECT_EQ(String_SplitLine(nullptr, true), List{});
}

TEST(StringSplit, SplitSpaceCutsAtRunsAndKeepsQuotedStretches) {
  const wchar_t* ws = L" \t\r\n";
  // A run of separators counts as one, and runs at the start or end give no empty fields, unlike
  // String_Split.
  EXPECT_EQ(String_SplitSpace(L"  a \t \"b c\"\r\n", ws), (List{L"a", L"\"b c\""}));
  EXPECT_EQ(String_SplitSpace(L"", ws), List{});
  EXPECT_EQ(String_SplitSpace(L" \t ", ws), List{});
  EXPECT_EQ(String_SplitSpace(L"'部品 一' 寸法", ws), (List{L"'部品 一'", L"寸法"}));
  // The views point into this string, so it has to be a named variable that outlives them.
  const std::wstring text = L" 1  2,'3 4'";
  const auto views = String_SplitSpaceViews(text, L" ,");
  EXPECT_EQ(std::vector<std::wstring>(views.begin(), views.end()), (List{L"1", L"2", L"'3 4'"}));
  // The first view starts at offset 1, just after the leading blank, which proves that nothing was
  // copied.
  EXPECT_EQ(views[0].data(), text.data() + 1);
}

TEST(StringSplit, SkipEmptyKeepsOrder) {
  EXPECT_EQ(SkipEmpty({L"", L"b", L"", L"a", L""}), (List{L"b", L"a"}));
  EXPECT_EQ(SkipEmpty({}), List{});
}

TEST(StringJoin, PutsTheSeparatorOnlyBetweenElements) {
  const List abc{L"a", L"b", L"c"};
  EXPECT_EQ(String_Join(abc, L","), L"a,b,c");
  EXPECT_EQ(String_Join(abc, L','), L"a,b,c");
  EXPECT_EQ(String_Join(abc, std::wstring(L"、")), L"a、b、c");
  EXPECT_EQ(String_Join(List{L"a"}, L","), L"a");
  EXPECT_EQ(String_Join(List{}, L","), L"");
  // Two elements always have one separator between them, even if both are empty.
  EXPECT_EQ(String_Join(List{L"", L""}, L","), L",");
  EXPECT_EQ(String_Join(abc, nullptr), L"abc");
}

TEST(StringJoin, JoinLineEndsEveryElementWithCrLf) {
  EXPECT_EQ(String_Join_Line({L"a", L"b"}), L"a\r\nb\r\n");
  // An empty list still yields one CR LF, where String_Join yields empty text; a null list behaves
  // the same.
  EXPECT_EQ(String_Join_Line(List{}), L"\r\n");
  const List lines{L"図面", L"部品"};
  EXPECT_EQ(String_Join_Line(&lines), L"図面\r\n部品\r\n");
  EXPECT_EQ(String_Join_Line(nullptr), L"\r\n");
}

TEST(StringJoin, SplitLineUndoesJoinLine) {
  // The third element survives only because its quotes protect the CR LF inside; without them it
  // would come back as two.
  const List lines{L"図面", L"", L"\"部品\r\n一\"", L"寸法 \u3000"};
  EXPECT_EQ(String_SplitLine(String_Join_Line(lines).c_str(), true), lines);
}

TEST(StringJoin, ShowsItsProgressForLongLists) {
  std::uint32_t now = 0;
  const platform::ScopedTickSource tick([&now] { return now += 1000; });  // every redraw is due
  TitleHost host;
  const platform::ScopedHost installed(host);
  // 200 single characters and 199 commas make 399.
  EXPECT_EQ(String_Join(List(200, L"図"), L",").size(), 399u);
  EXPECT_TRUE(host.showed(L"::String_Join ..."));
  ASSERT_FALSE(host.titles.empty());
  EXPECT_EQ(host.titles.back(), L"Test");
}

TEST(StringArrayTo, CutsEachElementAtItsFirstNul) {
  // The explicit lengths keep the characters after the NUL in the source, so that there is
  // something to cut off.
  const List src{std::wstring(L"ab\0cd", 5), L"図面", std::wstring(L"\0x", 2)};
  EXPECT_EQ(StringArrayTo(src), (List{L"ab", L"図面", L""}));
}

}  // namespace
