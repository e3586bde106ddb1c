/*
 * Builds Xml_E trees by hand and checks what Xml_Out makes of them. Whole files are compared byte
 * for byte with golden files and passed to xmllint, while single elements are checked as the lines
 * of CreateElement and as the one-line form of ToText. The last test closes the circle by loading
 * a written file with the reader and comparing the trees. Layout is part of what is checked: the
 * TABs inside tags and the CR LF line ends are expected exactly.
 */
#include "document/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "platform/text_codec.h"
#include "tests/document/xmllint.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

namespace {

// Compares as raw bytes, so line ends and encoding count as much as the markup does.
std::string Golden(const char* name) {
  return file_bytes(
      platform::from_utf8(std::string(quenta_test::test_data_folder) + "/xml/" + name));
}

// The layout's cases: attributes, a comment, an empty child, a text, and a
// chain of elements deeper than the indentation goes.
Xml_E LayoutTree() {
  // The chain is built from the inside out, as a child is moved into its parent. With a at level 0
  // and d at level 1, the number in a name is its level: l2 stands at 2 and l15 at 15.
  Xml_E deepest(L"l15", L"x");
  for (int level = 14; level >= 2; --level) {
    Xml_E parent(("l" + std::to_string(level)).c_str());
    parent.AddChild(std::move(deepest));
    deepest = std::move(parent);
  }
  Xml_E d(L"d");
  d.AddChild(std::move(deepest));
  Xml_E a(L"a");
  a.AddAttribute(L"k", L"1");
  Xml_Out::AddComment(a, L"h");
  a.AddChild(Xml_E(L"b"));
  a.AddChild(Xml_E(L"c", L"t"));
  a.AddChild(std::move(d));
  return a;
}

// Markup characters in values and texts, ready-made markup, a comment with
// hyphens, Japanese and a character beyond U+FFFF, and a comment holding
// elements and another comment.
Xml_E EscapesTree() {
  Xml_E model(L"model");
  model.AddAttribute(L"name", L"a&b<c>\"d'e");
  model.AddAttribute(L"ws", L"x\ty\nz\r");
  model.AddChild(Xml_E(L"text", L"1 < 2 & \"q\" 'a' > 0"));
  Xml_E raw(L"raw");
  // Markup goes out as it is, so <b> remains a tag, where the same characters set as text would be
  // escaped.
  raw.SetMarkup(L"<b>bold</b>");
  model.AddChild(std::move(raw));
  Xml_Out::AddComment(model, L"x--y-");
  Xml_E jp(L"jp", L"日本語 \U0001D11E");
  jp.AddAttribute(L"name", L"日本語");
  model.AddChild(std::move(jp));
  // XML forbids "--" inside a comment, so a comment that holds another one cannot simply be
  // wrapped around it. The xmllint check would refuse such a file.
  Xml_E old;
  old.SetComment(L"old");
  old.AddChild(Xml_E(L"e1", L"v"));
  Xml_Out::AddComment(old, L"in");
  model.AddChild(std::move(old));
  return model;
}

}  // namespace

TEST(XmlWriter, FilesMatchTheGoldenLayoutAndXmllintReadsThem) {
  ScratchFolder dir;
  struct Case {
    const char* golden;
    Xml_E tree;
  };
  for (const Case& c : {Case{"layout.xml", LayoutTree()}, Case{"escapes.xml", EscapesTree()}}) {
    const std::wstring file = dir.path(c.golden);
    ASSERT_TRUE(Xml_Out::ExportI(c.tree, file.c_str()));
    EXPECT_EQ(file_bytes(file), Golden(c.golden)) << c.golden;
    EXPECT_TRUE(XmllintAccepts(file)) << c.golden;
  }
}

TEST(XmlWriter, ANamelessRootWritesTheDeclarationAlone) {
  ScratchFolder dir;
  const std::wstring file = dir.path("empty.xml");
  ASSERT_TRUE(Xml_Out::ExportI(Xml_E(), file.c_str()));
  EXPECT_EQ(file_bytes(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
}

// A text longer than the file's write blocks goes out in pieces, never
// splitting a character or the noncharacter the escaping replaces: the
// same bytes as the element's entry made whole.
TEST(XmlWriter, LongTextsAsTheirWholeEntry) {
  ScratchFolder dir;
  std::string text;
  for (int block = 1; block <= 3; ++block) {
    // The text is filled to one byte short of a multiple of 1 MiB, so the three-byte character
    // that follows straddles it: in the first round it takes bytes 1048575 to 1048577. U+FFFE, "&"
    // and "<" come right behind, which puts replacement and escaping next to the edge.
    text.resize(std::size_t(block) << 20, 'x');
    text.pop_back();
    text += "\xE6\x97\xA5\xEF\xBF\xBE&<";
  }
  Xml_E e(L"a");
  e.SetTextUtf8(text);
  const std::wstring file = dir.path("long.xml");
  ASSERT_TRUE(Xml_Out::ExportI(e, file.c_str()));
  // An element without children gives one line, so the file must be the declaration, that line and
  // a final CR LF.
  const std::vector<std::wstring> lines = Xml_Out::CreateElement(e, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(file_bytes(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
                                  platform::to_utf8(lines[0]) + "\r\n");
}

TEST(XmlWriter, ElementsGiveTheseEntries) {
  using Lines = std::vector<std::wstring>;
  Xml_E withChild(L"a");
  withChild.AddChild(Xml_E(L"b"));
  Xml_E emptyValue(L"a");
  emptyValue.AddAttribute(L"k", L"");
  Xml_E comment;
  comment.SetComment(L"c");
  comment.AddChild(Xml_E(L"x"));
  comment.AddChild(Xml_E(L"y"));

  EXPECT_EQ(Xml_Out::CreateElement(Xml_E(L"a"), 0), Lines{L"<a\t/>"});
  EXPECT_EQ(Xml_Out::CreateElement(Xml_E(L"a", L"t"), 0), Lines{L"<a\t>t</a>"});
  // A child is indented one TAB deeper than its parent, and so is the parent's closing tag. The
  // outer parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(Xml_Out::CreateElement(withChild, 0), (Lines{L"<a\t>", L"\t<b\t/>", L"\t</a>"}));
  EXPECT_EQ(Xml_Out::CreateElement(Xml_E(L"b"), 2), Lines{L"\t\t<b\t/>"});
  EXPECT_EQ(Xml_Out::CreateElement(emptyValue, 0), Lines{L"<a\tk=\"\"\t/>"});
  EXPECT_EQ(Xml_Out::CreateElement(Xml_E(), 0), Lines{});
  // A comment with children is a single entry with line breaks inside: its text becomes one
  // comment, and the children share a second.
  EXPECT_EQ(Xml_Out::CreateElement(comment, 0),
            Lines{L"<!--\tc\t-->\r\n<!--\r\n\t<x\t/>\r\n\t<y\t/>\r\n\t-->"});
}

TEST(XmlWriter, ToTextRendersOneLine) {
  Xml_E attributes(L"a");
  attributes.AddAttribute(L"k", L"1\"");
  Xml_E children(L"a");
  children.AddChild(Xml_E(L"b"));
  children.AddChild(Xml_E(L"c"));
  Xml_E both(L"a", L"t");
  both.AddChild(Xml_E(L"b"));
  Xml_E markup(L"m");
  markup.SetMarkup(L"<i>x</i>");
  Xml_E comment;
  comment.SetComment(L"h");

  EXPECT_EQ(attributes.ToText(), L"<a\tk=\"1&quot;\"\t/>");
  EXPECT_EQ(Xml_E(L"a", L"t").ToText(), L"<a\t>t</a>");
  // The children's text from Child_ToText, "<b\t/>\t<c\t/>", stands between two TABs in front and
  // one TAB behind.
  EXPECT_EQ(children.ToText(), L"<a\t>\t\t<b\t/>\t<c\t/>\t</a>");
  EXPECT_EQ(both.ToText(), L"<a\t>t\t\t<b\t/>\t</a>");
  // Without a name there are no tags, just the escaped text.
  EXPECT_EQ(Xml_E(L"", L"x<y").ToText(), L"x&lt;y");
  EXPECT_EQ(markup.ToText(), L"<m\t><i>x</i></m>");
  EXPECT_EQ(comment.ToText(), L"<!--\th\t-->");
  EXPECT_EQ(children.Child_ToText(), L"<b\t/>\t<c\t/>");
  EXPECT_EQ(Xml_E(L"a").Child_ToText(), L"");
}

TEST(XmlWriter, CommentsAreAddedPerLineOrReplaceTheElement) {
  Xml_E e(L"e");
  // The text is split at its line breaks into one comment child per line, with a TAB on either
  // side. An empty list adds nothing and still counts as success.
  EXPECT_TRUE(Xml_Out::AddComment(e, L"one\r\ntwo\r\nthree"));
  ASSERT_EQ(e.GetChildCount(), 3);
  EXPECT_EQ(e.GetChild(2).GetText(), L"\tthree\t");
  EXPECT_TRUE(e.GetChild(0).IsComment());
  EXPECT_TRUE(Xml_Out::AddComment(e, std::vector<std::wstring>{}));
  EXPECT_EQ(e.GetChildCount(), 3);

  e.AddAttribute(L"k", L"v");
  // Turning an element into a comment discards its attributes and children along with its name, so
  // anything worth keeping must be taken out first.
  EXPECT_TRUE(Xml_Out::SetComment(&e, L"c"));
  EXPECT_EQ(e.GetName(), L"---");
  EXPECT_EQ(e.GetText(), L"\tc\t");
  EXPECT_EQ(e.GetAttributeCount(), 0);
  EXPECT_EQ(e.GetChildCount(), 0);
}

TEST(XmlRoundTrip, WrittenTreesReadBackTheSame) {
  const std::wstring marks = L"a&b<c>\"d'e";
  const std::wstring wide = L"日本語 \U0001D11E";
  Xml_E root(L"部品");
  root.AddAttribute(L"name", marks);
  root.AddAttribute(L"ws", L"x\ty\r\nz");
  Xml_Out::AddComment(root, L"made -- here");
  root.AddChild(Xml_E(L"text", marks.c_str()));
  root.AddChild(Xml_E(L"wide", wide.c_str()));
  root.AddChild(Xml_E(L"lines", L"a\r\nb\tc"));
  Xml_E nested(L"n");
  // The ampersand must be escaped again on writing; otherwise the reader would decode &amp; and
  // return "& stays text".
  nested.AddChild(Xml_E(L"m", L"&amp; stays text"));
  root.AddChild(std::move(nested));

  ScratchFolder dir;
  const std::wstring file = dir.path("round.xml");
  ASSERT_TRUE(Xml_Out::ExportI(root, file.c_str()));
  EXPECT_TRUE(XmllintAccepts(file));
  const Xml_E back = Load_xml_2018_12(file.c_str());

  EXPECT_EQ(back.GetName(), L"部品");
  EXPECT_EQ(back.GetAttribute(L"name"), marks);
  EXPECT_EQ(back.GetAttribute(L"ws"), L"x\ty\r\nz");
  ASSERT_EQ(back.GetChildCount(), 5);
  EXPECT_TRUE(back.GetChild(0).IsComment());
  // Comments do not come back unchanged: besides the added TABs, the second hyphen of "--" has
  // become a TAB.
  EXPECT_EQ(back.GetChild(0).GetText(), L"\t\tmade -\t here\t\t");  // a TAB more each side
  EXPECT_EQ(back.GetChildElement(L"text").GetText(), marks);
  EXPECT_EQ(back.GetChildElement(L"wide").GetText(), wide);
  EXPECT_EQ(back.GetChildElement(L"lines").GetText(), L"a\r\nb\tc");
  // The element m is a child of n, not of the root, so GetChildElement also searches below the
  // direct children.
  EXPECT_EQ(back.GetChildElement(L"m").GetText(), L"&amp; stays text");
}
