/*
 * Builds small trees of Xml_E elements and checks their attributes, children, lookups, copies and
 * text, then the joining of CSS entries by v_Xml_Style. Elements are added by copy and own their
 * children, so a tree is built from the leaves up. Misses and indexes out of range give an empty
 * object instead of an error, which lets calls be chained without checks. Lookups return
 * references into a living tree, but values when the tree is a temporary.
 */
#include "document/xml_element.h"

#include <gtest/gtest.h>

#include <utility>

#include "document/xml_style.h"

namespace {

// r holding A (holding x with the text B) and x with the text C.
Xml_E TreeWithTwoX() {
  Xml_E a(L"A");
  a.AddChild(Xml_E(L"x", L"B"));
  Xml_E root(L"r");
  // The tree takes a copy, so A must have its child before this call.
  root.AddChild(a);
  root.AddChild(Xml_E(L"x", L"C"));
  return root;
}

}  // namespace

TEST(XmlElement, AttributesKeepOrderAndTheFirstOfANameWins) {
  Xml_E e(L"e");
  e.AddAttribute(L"x", L"1");
  // A repeated name is stored as a second attribute and does not replace the first. Lookup by name
  // stops at the first, so "2" can be reached only by index.
  e.AddAttribute(std::wstring(L"x"), std::wstring(L"2"));
  EXPECT_EQ(e.GetAttributeCount(), 2);
  EXPECT_EQ(e.GetAttribute(L"x"), L"1");
  EXPECT_EQ(e.GetAttribute(L"X"), L"");  // case counts
  EXPECT_EQ(e.GetAttribute(1).GetValue(), L"2");
  EXPECT_EQ(e.GetAttribute(-1).GetName(), L"");
  EXPECT_EQ(e.GetAttribute(2).GetValue(), L"");
  EXPECT_EQ(e.GetAttributeUtf8("x"), "1");
}

TEST(XmlElement, ChildOutOfRangeIsTheEmptyElement) {
  Xml_E e(L"e");
  e.AddChild(Xml_E(L"c"));
  EXPECT_TRUE(e.GetChild(-1).IsEmpty());
  EXPECT_TRUE(e.GetChild(1).IsEmpty());
  EXPECT_EQ(e.GetChild(0).GetName(), L"c");
}

TEST(XmlElement, ANamelessElementAddsItsChildrenAlone) {
  Xml_E fragment;
  fragment.SetText(L"dropped");
  fragment.AddAttribute(L"dropped", L"1");
  fragment.AddChild(Xml_E(L"one"));
  fragment.AddChild(Xml_E(L"two"));
  Xml_E e(L"e");
  e.AddChild(fragment);
  // With neither name nor children there is nothing to add, so the count stays at 2.
  e.AddChild(Xml_E());
  ASSERT_EQ(e.GetChildCount(), 2);
  EXPECT_EQ(e.GetChild(0).GetName(), L"one");
  EXPECT_EQ(e.GetChild(1).GetName(), L"two");
  EXPECT_EQ(e.GetText(), L"");
  EXPECT_EQ(e.GetAttributeCount(), 0);
  EXPECT_EQ(fragment.GetChildCount(), 2);  // added by copy
}

TEST(XmlElement, CommentsBreakEveryDoubleHyphen) {
  struct Case {
    const wchar_t* given;
    const wchar_t* held;
  };
  // In each "--" the second hyphen becomes a tab, and a tab goes at both ends. "---" thus becomes
  // hyphen, tab, hyphen. XML allows neither "--" inside a comment nor a hyphen right before its
  // end.
  for (const Case& c : {Case{L"a--b", L"\ta-\tb\t"}, Case{L"", L"\t\t"}, Case{L"---", L"\t-\t-\t"},
                        Case{L"a-b", L"\ta-b\t"}}) {
    Xml_E e(L"old");
    e.AddAttribute(L"k", L"v");
    e.SetComment(c.given);
    // This name replaces the old one and marks the element as a comment.
    EXPECT_EQ(e.GetName(), L"---");
    EXPECT_EQ(e.GetText(), c.held) << c.given;
    EXPECT_TRUE(e.IsComment());
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(e.GetAttributeCount(), 1);  // only Xml_Out::SetComment starts afresh
  }
}

TEST(XmlElement, LookupsSearchDepthFirstBelowTheElement) {
  const Xml_E root = TreeWithTwoX();
  // A is searched to its bottom before the next child of the root, so B is found and not C.
  EXPECT_EQ(root.GetChildElement(L"x").GetText(), L"B");
  EXPECT_EQ(root.GetChildElement("x").GetText(), L"B");
  EXPECT_EQ(&root.GetElement(L"r"), &root);
  // GetChildElement leaves out the element it is called on, whereas GetElement, just above, tests
  // it first. An empty name finds nothing.
  EXPECT_TRUE(root.GetChildElement(L"r").IsEmpty());
  EXPECT_TRUE(root.GetChildElement(L"").IsEmpty());
  EXPECT_TRUE(root.GetElement(std::wstring(L"none")).IsEmpty());
  // A lookup hands out the element inside the tree, not a copy of it.
  EXPECT_EQ(&root.GetChildElement(L"A"), &root.GetChild(0));
  EXPECT_EQ(&root.GetChild(1), &root.GetChildren()[1]);
}

TEST(XmlElement, LookupsOnATemporaryTreeGiveValues) {
  const Xml_E found = TreeWithTwoX().GetChildElement(L"x");
  EXPECT_EQ(found.GetText(), L"B");
  const Xml_E missing = TreeWithTwoX().GetChild(7);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_TRUE(Xml_E::Empty().IsEmpty());
  EXPECT_EQ(TreeWithTwoX().GetElement(L"r").GetChildCount(), 2);
  int names = 0;
  // The tree itself may be gone before the first pass of the loop, so GetChildren has to hand over
  // the children by value here.
  for (const Xml_E& child : TreeWithTwoX().GetChildren()) names += !child.GetNameUtf8().empty();
  EXPECT_EQ(names, 2);
}

TEST(XmlElement, CopiesAreDeepAndAnElementCanTakeItsOwnChild) {
  Xml_E source = TreeWithTwoX();
  Xml_E copy = source;
  copy.AddChild(Xml_E(L"more"));
  source.SetName(L"changed");
  EXPECT_EQ(copy.GetName(), L"r");
  EXPECT_EQ(copy.GetChildCount(), 3);
  EXPECT_EQ(source.GetChildCount(), 2);

  // The child belongs to the element being overwritten, so it must outlive the release of the old
  // contents.
  copy = copy.GetChild(0);
  EXPECT_EQ(copy.GetName(), L"A");
  EXPECT_EQ(copy.GetChild(0).GetText(), L"B");

  Xml_E moved = std::move(copy);
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(moved.GetName(), L"A");
  EXPECT_TRUE(moved.Clear());
  EXPECT_TRUE(moved.IsEmpty());
}

TEST(XmlElement, TextIsHeldAsUtf8) {
  Xml_E e(L"e");
  e.SetText(L"日本 \U0001D11E");
  EXPECT_EQ(e.GetTextUtf8(), "日本 \xF0\x9D\x84\x9E");
  EXPECT_EQ(e.GetText(), L"日本 \U0001D11E");
  // FF never occurs in UTF-8 and comes back as the replacement character. The lone surrogate below
  // ends the same way.
  e.SetTextUtf8("ok\xFF");
  EXPECT_EQ(e.GetText(), L"ok\uFFFD");
  e.SetText(std::wstring(1, static_cast<wchar_t>(0xD800)));
  EXPECT_EQ(e.GetText(), L"\uFFFD");
  EXPECT_FALSE(e.IsMarkup());
  e.SetMarkup(L"<b>x</b>");
  EXPECT_TRUE(e.IsMarkup());
  // Setting plain text also takes back the markup state left by SetMarkup.
  e.SetText(L"plain");
  EXPECT_FALSE(e.IsMarkup());
}

TEST(XmlStyle, ToTextJoinsCompleteEntries) {
  v_Xml_Style style;
  EXPECT_EQ(style.ToText(), L"");
  style.AddStyle(L"margin", L"auto");
  style.AddStyle(L"skipped", L"");
  style.AddStyle(std::wstring(L"text-align"), std::wstring(L"center"));
  // The entry with the empty value is counted and can be fetched by index, but ToText passes over
  // it without leaving a stray separator.
  EXPECT_EQ(style.GetCount(), 3);
  EXPECT_EQ(style.ToText(), L"margin : auto ;\ttext-align : center ;");
  EXPECT_EQ(style.GetStyle(-1).GetName(), L"");
  EXPECT_EQ(style.GetStyle(1).GetName(), L"skipped");

  v_Xml_Style empty_values;
  empty_values.AddStyle(L"a", L"");
  EXPECT_EQ(empty_values.ToText(), L"");

  EXPECT_EQ(CSS_margin_auto(), L"margin-left : auto ;\tmargin-right : auto ;");
  EXPECT_EQ(CSS_text_align_center(), L"text-align : center ;");
  EXPECT_EQ(CSS_text_align_right(), L"text-align : right ;");
}
