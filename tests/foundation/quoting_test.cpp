/*
 * Pins the helpers that put quote marks or brackets around a text, test for them and take them
 * off. Adding never escapes marks already inside, and removal looks at the two ends of the text,
 * so a mark in the middle is left alone. The automatic forms come in two variants that differ on
 * line breaks and on texts already quoted.
 */
#include "foundation/quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
  std::wstring in;
  std::wstring out;
};

TEST(Quoting, AddPutsTheMarkOnBothSidesWithoutEscaping) {
  EXPECT_EQ(QuotM_Add(std::wstring(L"a\"b"), L'"'), L"\"a\"b\"");
  EXPECT_EQ(QuotM_Add(L"3 / 10", L' '), L" 3 / 10 ");
  EXPECT_EQ(QuotM_Add(std::wstring(), L'\''), L"''");
  EXPECT_EQ(QuotM_Add(static_cast<const wchar_t*>(nullptr), L'"'), L"\"\"");
  EXPECT_EQ(Add_QuotM(L"図面 1", L'"'), L"\"図面 1\"");
}

TEST(Quoting, EnclosedNeedsTwoCharactersAndTheSameQuoteAtBothEnds) {
  // A lone quote is both the first and the last character, so comparing the ends is not enough
  // without the length rule. Brackets do not count as quotes, even in matching pairs.
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"\"a\"", true}, {L"'a'", true},  {L"\"\"", true}, {L"''", true},
      {L"\"", false},   {L"'", false},   {L"", false},    {L"\"a'", false},
      {L"a\"", false},  {L"(a)", false}, {L"\"a", false}, {L"「a」", false},
  };
  for (const auto& [text, enclosed] : cases) EXPECT_EQ(QuotM_IsEnclosed(text), enclosed) << text;
}

TEST(Quoting, AddAutoQuotesOnlyTextsWithSeparatorsThatAreNotEnclosed) {
  const std::vector<TextCase> cases = {
      {L"a b", L"\"a b\""},
      {L"ab", L"ab"},
      {L"'a b'", L"'a b'"},  // already enclosed
      {L"x\r\ny", L"\"x\r\ny\""},
      {L"x\ty", L"\"x\ty\""},
      {L"1,2", L"\"1,2\""},
      {L"", L""},
      {L"say \"hi\" now", L"\"say \"hi\" now\""},  // inner quotes stay as they are
      {L"図面\u3000一", L"図面\u3000一"},          // only the listed separators count
      {L"図面 一", L"\"図面 一\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuotM_Add_Auto(c.in), c.out) << c.in;
    EXPECT_EQ(QuotM_Add_Auto(c.in.c_str()), c.out) << c.in;
  }
  // The list form treats each element on its own and keeps an empty one, so positions in the list
  // do not shift.
  EXPECT_EQ(QuotM_Add_Auto(std::vector<std::wstring>{L"a b", L"c", L""}),
            (std::vector<std::wstring>{L"\"a b\"", L"c", L""}));
}

TEST(Quoting, OlderAutoFormIgnoresLineBreaksAndDoesNotTestForEnclosing) {
  // A second pass is not harmless here: "a b" in quotes still contains a blank and gets another
  // pair, where QuotM_Add_Auto leaves an enclosed text as it is.
  const std::vector<TextCase> cases = {
      {L"x\ny", L"x\ny"},   {L"x\r\ny", L"x\r\ny"}, {L"\"a b\"", L"\"\"a b\"\""},
      {L"a,b", L"\"a,b\""}, {L"a\tb", L"\"a\tb\""}, {L"ab", L"ab"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Add_QuotM_Auto(c.in.c_str()), c.out) << c.in;
  EXPECT_EQ(Add_QuotM_Auto(nullptr), L"");
}

TEST(Quoting, DelAllRemovesNestedPairsAndStopsOnQuoteOnlyTexts) {
  // Pairs come off from the outside until the ends differ: '"x"'y' loses its single quotes, and
  // the rest starts with a double quote but ends in y. Four marks vanish while six leave two, so a
  // result can still be enclosed.
  const std::vector<TextCase> cases = {
      {L"\"'a'\"", L"a"},
      {L"\"a'", L"\"a'"},  // different quote characters
      {L"\"", L"\""},
      {L"\"\"", L""},
      {L"\"\"\"\"\"\"", L"\"\""},  // six quotes leave two
      {L"''''", L""},
      {L"'\"x\"'y'", L"\"x\"'y"},
      {L"「図面」", L"「図面」"},
      {L"\"図面 一\"", L"図面 一"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotM_Del_All(c.in), c.out) << c.in;
  EXPECT_EQ(QuotM_Del_All(std::vector<std::wstring>{L"\"a\"", L"b", L"'\"c\"'"}),
            (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(Quoting, DelAndTrimRemoveOnePairOnly) {
  // Both functions must agree on this table; only TrimQuotM is also given a null pointer, which
  // counts as empty text.
  const std::vector<TextCase> cases = {
      {L"\"'a'\"", L"'a'"}, {L"'a'", L"a"},           {L"\"a'", L"\"a'"}, {L"\"", L"\""},
      {L"\"\"", L""},       {L"a \"b\"", L"a \"b\""}, {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuotM_Del(c.in), c.out) << c.in;
    EXPECT_EQ(TrimQuotM(c.in.c_str()), c.out) << c.in;
  }
  EXPECT_EQ(TrimQuotM(nullptr), L"");
}

TEST(Quoting, BracketAddClosesWithThePartnerOrTheSameCharacter) {
  // The four ASCII opening brackets have a partner here; a closing bracket or a Japanese corner
  // bracket is simply repeated.
  const std::vector<std::pair<wchar_t, std::wstring>> cases = {
      {L'[', L"[x]"},   {L'<', L"<x>"}, {L'{', L"{x}"},    {L'(', L"(x)"},
      {L'"', L"\"x\""}, {L')', L")x)"}, {L'「', L"「x「"},
  };
  for (const auto& [q, out] : cases) EXPECT_EQ(Bracket_Add(L"x", q), out) << out;
}

}  // namespace
