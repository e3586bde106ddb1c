/*
 * Exercises the conversions between text and lists of strings, and the operations that sort,
 * reverse or thin out a list in place. Line1ToStringArray replaces the target list, while
 * StringToStringArray and the two joining functions append to what is already there. The last test
 * runs the in-place operations under a recording host and an artificial clock to see which titles
 * they show while working. The functions return 1 wherever the result is checked, even for empty
 * input.
 */
#include "foundation/string_list.h"

#include "platform/tick.h"
#include "title_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::wstring>;

TEST(StringList, Line1ToStringArrayReplacesTheListWithProtectedFields) {
  // The old element must be gone afterwards. Quotes protect the comma inside them and stay in the
  // field, and the comma at the end adds no empty field.
  List list{L"old"};
  EXPECT_EQ(Line1ToStringArray(L"a,\"b,c\",,d,", list, L","), 1);
  EXPECT_EQ(list, (List{L"a", L"\"b,c\"", L"", L"d"}));

  EXPECT_EQ(Line1ToStringArray(L"'x", list, L","), 1);
  EXPECT_EQ(list, List{L"'x"});
  EXPECT_EQ(Line1ToStringArray(L"", list, L","), 1);
  EXPECT_EQ(list, List{});
  // Each character of the last argument separates by itself, here a tab or a semicolon.
  Line1ToStringArray(L"図面\t「部品」;寸法", list, L"\t;");
  EXPECT_EQ(list, (List{L"図面", L"「部品」", L"寸法"}));
}

TEST(StringList, StringArrayToLine1JoinsAndEndsWithCrLf) {
  struct Case {
    std::wstring before;
    List list;
    std::wstring sp, after;
  };
  // The results are as if each element were added with a separator and one separator then removed
  // before the CR LF. For a and an empty element that means "a,," and then "a,". Nothing is put
  // between the earlier text and the first element, so x and a give xa.
  const std::vector<Case> cases = {
      {L"", {L"a", L"b"}, L",", L"a,b\r\n"},
      {L"", {}, L",", L"\r\n"},
      {L"x,", {}, L",", L"x\r\n"},  // a separator already at the end goes too
      {L"x", {L"a"}, L",", L"xa\r\n"},
      {L"", {L"a", L""}, L",", L"a,\r\n"},
      {L"", {L"図面", L"部品"}, L"、", L"図面、部品\r\n"},
      {L"", {L"a", L"b"}, L"", L"ab\r\n"},
  };
  for (const auto& c : cases) {
    std::wstring str = c.before;
    EXPECT_EQ(StringArrayToLine1(c.list, str, c.sp), 1);
    EXPECT_EQ(str, c.after) << c.before;
  }
}

TEST(StringList, StringToStringArrayAppendsFieldsAtTheWholeSeparator) {
  // The existing element shows that fields are appended. Four colons in a row are two separators
  // with an empty field between them, while the separator at the end adds none.
  List list{L"kept"};
  EXPECT_EQ(StringToStringArray(L"a::b::::c::", list, L"::"), 1);
  EXPECT_EQ(list, (List{L"kept", L"a", L"b", L"", L"c"}));

  struct Case {
    const wchar_t *text, *sp;
    List fields;
  };
  const std::vector<Case> cases = {
      {L"", L"::", {}},
      {L"::a", L"::", {L"", L"a"}},
      {L"a:b", L"::", {L"a:b"}},
      {L"\"a::b\"::c", L"::", {L"\"a", L"b\"", L"c"}},  // quotes have no meaning here
      {L"一\r\n二\r\n\r\n", L"\r\n", {L"一", L"二", L""}},
      {L"a::b", L"", {L"a::b"}},
  };
  for (const auto& c : cases) {
    List out;
    StringToStringArray(c.text, out, c.sp);
    EXPECT_EQ(out, c.fields) << c.text;
    // The overload taking a pointer must give the same fields; unlike the reference one it can be
    // handed null, which the call after the loop checks.
    List by_pointer;
    EXPECT_EQ(StringToStringArray(c.text, &by_pointer, c.sp), 1);
    EXPECT_EQ(by_pointer, c.fields) << c.text;
  }
  EXPECT_EQ(StringToStringArray(L"a", nullptr, L","), 1);
}

TEST(StringList, StringArrayToStringDoesNotDoubleASeparator) {
  struct Case {
    List list;
    std::wstring after;
  };
  // A separator is added only if the text does not already end in one. With two empty elements the
  // first gives CR LF and the second adds nothing, so blank lines can be lost in this form.
  const std::vector<Case> cases = {
      {{L"a", L"b"}, L"a\r\nb\r\n"},
      {{L"a\r\n", L"b"}, L"a\r\nb\r\n"},
      {{L"", L"a"}, L"\r\na\r\n"},
      {{L"", L""}, L"\r\n"},
      {{}, L""},
      {{L"図面", L"部品\r\n"}, L"図面\r\n部品\r\n"},
  };
  for (const auto& c : cases) {
    std::wstring str;
    EXPECT_EQ(StringArrayToString(c.list, str, L"\r\n"), 1);
    EXPECT_EQ(str, c.after);
  }
  std::wstring str = L"x";
  StringArrayToString({L"a"}, str, L";");
  EXPECT_EQ(str, L"xa;");
}

TEST(StringList, ReverseSwapsEndToEnd) {
  const std::vector<std::pair<List, List>> cases = {
      {{L"a", L"b", L"c"}, {L"c", L"b", L"a"}},
      {{L"a", L"b", L"c", L"d"}, {L"d", L"c", L"b", L"a"}},
      {{L"a"}, {L"a"}},
      {{}, {}},
  };
  // Taken by value because the table is const and ReverseString changes its argument.
  for (auto [list, reversed] : cases) {
    EXPECT_EQ(ReverseString(list), 1);
    EXPECT_EQ(list, reversed);
  }
}

TEST(StringList, SortIsAscendingByCharacterCodeAndStable) {
  List list{L"b", L"B", L"a", L"b"};
  EXPECT_EQ(SortString(list), 1);
  EXPECT_EQ(list, (List{L"B", L"a", L"b", L"b"}));

  // Characters beyond U+FFFF are one code point here, so they sort after
  // U+E000..U+FFFF where UTF-16 code units would put them before.
  List wide{L"\U0001F600", L"\uFF21", L"部品", L"図面", L"", L"ab", L"a"};
  SortString(wide);
  EXPECT_EQ(wide, (List{L"", L"a", L"ab", L"図面", L"部品", L"\uFF21", L"\U0001F600"}));

  List empty;
  EXPECT_EQ(SortString(empty), 1);
  EXPECT_TRUE(empty.empty());
}

TEST(StringList, SortKeepsEqualElementsInTheirInputOrder) {
  // Equal texts are told apart by where their storage came from; they are
  // long enough to live outside the string object, so moving keeps it.
  const std::wstring k(40, L'k'), j(40, L'j');
  List list{k, j, k, j, k};
  // Expected order: both j texts from places 1 and 3, then the k texts from 0, 2 and 4. The
  // addresses have to be read before the sort moves the strings.
  const wchar_t* order[] = {list[1].c_str(), list[3].c_str(), list[0].c_str(), list[2].c_str(),
                            list[4].c_str()};
  SortString(list);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].c_str(), order[i]) << i;
}

TEST(StringList, TrimSameKeepsFirstOccurrencesWithCaseCounted) {
  List list{L"a", L"A", L"a", L"b"};
  EXPECT_EQ(TrimSameString(list), 1);
  EXPECT_EQ(list, (List{L"a", L"A", L"b"}));

  // Half-width and full-width forms of the same kana count as different texts, and of the two
  // empty elements one stays.
  List japanese{L"図面", L"部品", L"図面", L"", L"", L"ｽﾞ", L"ズ"};
  TrimSameString(japanese);
  EXPECT_EQ(japanese, (List{L"図面", L"部品", L"", L"ｽﾞ", L"ズ"}));
}

// Counts down from n to 1, so no two elements are equal and TrimSameString has nothing to drop.
List numbered(std::size_t n) {
  List list;
  for (std::size_t i = 0; i < n; ++i) list.push_back(std::to_wstring(n - i));
  return list;
}

TEST(StringListProgress, LongListsShowTheirCountShortOnesOnlyTheBar) {
  std::uint32_t now = 0;
  const platform::ScopedTickSource tick([&now] { return now += 1000; });  // every redraw is due

  struct Case {
    int (*operation)(List&);
    // One element below the length at which the label first appears, and that length itself.
    std::size_t short_count, long_count;
    std::wstring label;
  };
  const std::vector<Case> cases = {
      {SortString, 999, 1000, L" 個をソート中..."},
      {TrimSameString, 999, 1000, L" 個をチェック中..."},
      {ReverseString, 9999, 10000, L" 個を反転中..."},
  };
  for (const auto& c : cases) {
    {
      // Each half has its own host, so titles from the short list cannot be mistaken for those of
      // the long one. The host is declared first because it must outlive its installation.
      TitleHost host;
      const platform::ScopedHost installed(host);
      List list = numbered(c.short_count);
      c.operation(list);
      EXPECT_FALSE(host.titles.empty()) << c.label;  // the bar was drawn
      EXPECT_FALSE(host.showed(c.label)) << c.label;
    }
    {
      TitleHost host;
      const platform::ScopedHost installed(host);
      List list = numbered(c.long_count);
      c.operation(list);
      // The count stands directly before the label, as in "1000 個をソート中...".
      EXPECT_TRUE(host.showed(std::to_wstring(c.long_count) + c.label)) << c.label;
      ASSERT_FALSE(host.titles.empty());
      EXPECT_EQ(host.titles.back(), L"Test");  // the title is restored at the end
    }
  }
}

}  // namespace
