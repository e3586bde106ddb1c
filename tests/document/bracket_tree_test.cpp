/*
 * Parses short bracketed texts with ParseBracket, checks the tree of Nst_E nodes that comes back,
 * and tries the helpers that strip, add and pair brackets. A group puts the text before its
 * bracket in an outer node and the text inside in that node's child, so the tests go down two
 * levels, GetChild(0).GetChild(0), to reach the contents. Lookups by name work on the outer nodes,
 * whose last word serves as the name. The final test applies the same steps to model files from
 * the test data folder.
 */
#include "document/bracket_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/text_document.h"
#include "foundation/string_split.h"
#include "foundation/text_file.h"
#include "platform/text_codec.h"
#include "tests/support/test_data.h"

namespace {

std::wstring Data(const char* name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/bracket/" + name);
}

}  // namespace

TEST(BracketTree, AGroupGivesAnOuterAndAnInnerNode) {
  const Nst_E root = ParseBracket(L"a { b } end", L"{");
  EXPECT_EQ(root.GetText(), L"");  // what follows the last group is in no node
  ASSERT_EQ(root.GetChildCount(), 1);
  const Nst_E& outer = root.GetChild(0);
  EXPECT_EQ(outer.GetText(), L"a ");
  ASSERT_EQ(outer.GetChildCount(), 1);
  EXPECT_EQ(outer.GetChild(0).GetText(), L" b ");
  EXPECT_EQ(outer.GetChild(0).GetChildCount(), 0);
}

TEST(BracketTree, NestedGroupsSitInTheInnerNode) {
  // Text before a nested bracket goes to that group's outer node, and text after the last nested
  // group stays with the enclosing inner node. Here " point " moves down and " tail " remains.
  const Nst_E root = ParseBracket(L"Shape { point [ 1 2 ] tail }", L"{[");
  const Nst_E& shape = root.GetChild(0).GetChild(0);
  EXPECT_EQ(shape.GetText(), L" tail ");
  ASSERT_EQ(shape.GetChildCount(), 1);
  EXPECT_EQ(shape.GetChild(0).GetText(), L" point ");
  EXPECT_EQ(shape.GetChild(0).GetChild(0).GetText(), L" 1 2 ");
  // A "]" with no "[" open is an ordinary character of the "{" group.
  EXPECT_EQ(ParseBracket(L"a { x ] y }", L"{[").GetChild(0).GetChild(0).GetText(), L" x ] y ");
  // A quote in the set is closed by itself.
  EXPECT_EQ(ParseBracket(L"n \"q { r\" s", L"\"").GetChild(0).GetChild(0).GetText(), L"q { r");
}

TEST(BracketTree, AGroupThatNeverClosesRunsToTheEnd) {
  const Nst_E root = ParseBracket(L"a { b [ c ] d", L"{[");
  const Nst_E& open = root.GetChild(0).GetChild(0);
  // The end comes before a "}" does, so the trailing " d" does not become the node's text as "
  // tail " does in a closed group. The nested group that did close is kept.
  EXPECT_EQ(open.GetText(), L"");
  ASSERT_EQ(open.GetChildCount(), 1);
  EXPECT_EQ(open.GetChild(0).GetChild(0).GetText(), L" c ");
}

TEST(BracketTree, TheIndexFormStopsAtItsClosingCharacter) {
  const std::wstring text = L"x(a{b}c)rest";
  // Index 2 is the "a" just after "(", so the caller has already consumed the opening bracket. On
  // return the index has moved past the ")" at 7 to 8, where "rest" begins.
  unsigned int index = 2;
  const Nst_E node = ParseBracket(text, L')', L"{", &index);
  EXPECT_EQ(node.GetText(), L"c");
  EXPECT_EQ(node.GetChild(0).GetText(), L"a");
  EXPECT_EQ(index, text.find(L"rest"));
}

TEST(BracketTree, DeepNestingIsRefused) {
  const std::wstring deep =
      std::wstring(kBracketMaxDepth, L'{') + std::wstring(kBracketMaxDepth, L'}');
  EXPECT_FALSE(ParseBracket(deep, L"{").IsEmpty());
  // One level beyond kBracketMaxDepth empties the whole result; no partial tree is returned. The
  // next line shows that unclosed brackets count towards the depth as well.
  EXPECT_TRUE(ParseBracket(L"{" + deep + L"}", L"{").IsEmpty());
  EXPECT_TRUE(ParseBracket(std::wstring(100000, L'['), L"[").IsEmpty());
}

TEST(BracketTree, NamesAreTheLastWordBeforeTheBracket) {
  EXPECT_EQ(Nst_E(L"Object \"box\" ").GetName(), L"\"box\"");
  EXPECT_EQ(Nst_E(L"\r\nMaterial 2\r\n\t ").GetName(), L"2");
  // With no word to find, the text comes back as it is, blanks included.
  EXPECT_EQ(Nst_E(L"   ").GetName(), L"   ");
  const std::wstring data(1000, L'1');
  EXPECT_EQ(Nst_E(data.c_str()).GetName(), data);
  // When the last word is this long, the name is the whole text, with the leading "a " still in
  // it.
  EXPECT_EQ(Nst_E((L"a " + data).c_str()).GetName(), L"a " + data);

  // A name matches if it equals the last word or the whole text. A part of a word, such as
  // "child", does not match.
  const Nst_E node(L"Transform children");
  EXPECT_TRUE(node.IsIncludeName(L"children"));
  EXPECT_FALSE(node.IsIncludeName(L"Transform"));  // in the text, but not its last word
  EXPECT_TRUE(node.IsIncludeName(L"Transform children"));
  EXPECT_FALSE(node.IsIncludeName(L"child"));
}

TEST(BracketTree, LookupsFindTheFirstNodeDepthFirst) {
  const Nst_E root = ParseBracket(L"Group { Shape { } } Shape { x }", L"{");
  const Nst_E& shape = root.GetElement(L"Shape");
  // The nested Shape wins over the later one at the top level, since the first group is searched
  // to its bottom before its sibling. Equal addresses show that the lookup returns the node in the
  // tree itself.
  EXPECT_EQ(&shape, &root.GetChild(0).GetChild(0).GetChild(0));
  // GetElement tests the node it is called on before its children.
  EXPECT_EQ(&root.GetChild(0).GetElement(std::wstring(L"Group")), &root.GetChild(0));
  EXPECT_TRUE(root.GetElement(L"none").IsEmpty());
  EXPECT_TRUE(root.GetChild(2).IsEmpty());
  EXPECT_EQ(root.GetChild(root.GetChildCount()).GetText(), L"");
  // On a temporary tree the node comes back by value.
  EXPECT_EQ(ParseBracket(L"A { B { z } }", L"{").GetElement(L"B").GetChild(0).GetText(), L" z ");
}

TEST(BracketTree, NodesCopyDeeply) {
  Nst_E node(L"a");
  node.AddChild(Nst_E(L"b"));
  Nst_E copy = node;
  copy.AddChild(Nst_E());
  node.SetText(L"changed");
  EXPECT_EQ(copy.GetText(), L"a");
  EXPECT_EQ(copy.GetChildCount(), 2);
  EXPECT_EQ(node.GetChildCount(), 1);
  // The source lies inside the target, so the assignment must not destroy the old children before
  // the child has been taken over.
  copy = copy.GetChild(0);
  EXPECT_EQ(copy.GetText(), L"b");
}

TEST(BracketTree, LineCommentsAreCut) {
  const std::vector<std::wstring> lines{L"# whole", L"keep # cut", L"", L"plain"};
  // A line that starts with the mark disappears, while a line that was already empty stays. An
  // empty mark, as below, gives no lines at all.
  EXPECT_EQ(Parse_TrimComment(lines, L"#"), (std::vector<std::wstring>{L"keep ", L"", L"plain"}));
  EXPECT_EQ(Parse_TrimComment(lines, L""), std::vector<std::wstring>{});
}

TEST(BracketHelpers, EnclosingPairs) {
  struct Case {
    const wchar_t* text;
    bool enclosed;
    const wchar_t* stripped;
  };
  // Only the first and last characters decide whether a text is enclosed, so "(a)(b)" counts and
  // strips to "a)(b". Stripping stops after three pairs: "((((a))))" keeps "(a)". Double quotes
  // are not taken as an enclosing pair.
  for (const Case& c : {Case{L"(", false, L"("}, Case{L"(]", false, L"(]"}, Case{L"()", true, L""},
                        Case{L"(a)(b)", true, L"a)(b"}, Case{L"((a))", true, L"a"},
                        Case{L"((((a))))", true, L"(a)"}, Case{L"[<x>]", true, L"x"},
                        Case{L"{a}", true, L"a"}, Case{L"\"a\"", false, L"\"a\""}}) {
    EXPECT_EQ(Bracket_IsEnclosed(c.text), c.enclosed) << c.text;
    EXPECT_EQ(Bracket_Del_All(c.text), c.stripped) << c.text;
  }
  EXPECT_EQ(Bracket_Add(L"x", L'['), L"[x]");
  EXPECT_EQ(Bracket_Add(static_cast<const wchar_t*>(nullptr), L'('), L"()");
  EXPECT_EQ(GetBracketPair(L'<'), L'>');
  EXPECT_EQ(GetBracketPair(L'\''), L'\'');
}

TEST(BracketTree, ModelTextsAreWalkedByName) {
  const Nst_E mqo = ParseBracket(LoadText(Data("cube.mqo").c_str()), L"{");
  // Names keep their quotes, so the lookup has to include them.
  const Nst_E& box = mqo.GetElement(L"\"box\"");
  ASSERT_EQ(box.GetChildCount(), 1);
  const Nst_E& body = box.GetChild(0);
  ASSERT_EQ(body.GetChildCount(), 2);  // the vertex and face chunks
  EXPECT_EQ(body.GetChild(1).GetName(), L"1");
  EXPECT_NE(body.GetChild(0).GetChild(0).GetText().find(L"100.0 100.0 0.0"), std::wstring::npos);

  // Comments are cut line by line before parsing, so that a bracket inside one cannot open or
  // close a group. The lines are then joined again because the parser takes a single text.
  const std::vector<std::wstring> lines =
      Parse_TrimComment(qDocText::v_Load(Data("shape.wrl").c_str()), L"#");
  const Nst_E wrl = ParseBracket(String_Join(lines, L"\n"), L"{[");
  EXPECT_EQ(wrl.GetElement(L"point").GetChild(0).GetText(), L" 0 0 0, 1 0 0, 1 1 0 ");
  EXPECT_EQ(wrl.GetElement(L"coordIndex").GetChild(0).GetText(), L" 0 1 2 -1 ");
  EXPECT_EQ(wrl.GetChild(0).GetName(), L"Transform");
}
