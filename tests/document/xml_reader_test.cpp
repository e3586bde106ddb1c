/*
 * Parses small XML texts and files and checks the Xml_E tree that comes back. The first tests go
 * through Parse_xml, which returns the document element or a stand-by element when the text has
 * none. Later ones load files through Load_xml_2018_12, step through a text by index with
 * Parse_xml_element, and call the scanner's helper functions directly. The XmlProbe tests cover
 * the cheaper question of whether a file is XML and what its root is called. Bad input shows in
 * the returned element, by its name or by being empty, so the tests look there for failures.
 */
#include "document/xml_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

namespace {

std::wstring Data(const char* name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/xml/" + name);
}

// A text nested `depth` elements deep.
std::wstring Nested(int depth) {
  // Nested(2) is <e><e></e></e>: the document element counts as one level, and a depth of 0 gives
  // an empty text.
  std::wstring text;
  for (int i = 0; i < depth; ++i) text += L"<e>";
  for (int i = 0; i < depth; ++i) text += L"</e>";
  return text;
}

}  // namespace

TEST(XmlReader, TagsGiveNamesAndAttributes) {
  const Xml_E empty = Parse_xml(L"<a/>");
  EXPECT_EQ(empty.GetName(), L"a");
  EXPECT_EQ(empty.GetAttributeCount(), 0);

  const Xml_E two = Parse_xml(L"<a x='1' y=\"2\" />");
  ASSERT_EQ(two.GetAttributeCount(), 2);
  EXPECT_EQ(two.GetAttribute(0).GetName(), L"x");
  EXPECT_EQ(two.GetAttribute(L"x"), L"1");
  EXPECT_EQ(two.GetAttribute(L"y"), L"2");

  // What XML allows besides: blanks around "=", and ">" or "/" in a value.
  const Xml_E spaced = Parse_xml(L"<a x = \"1 > 0\" y= '/'/>");
  // The quotes decide: a scan that ended the tag at the first ">" would cut x to "1 ", and the
  // quoted "/" of y must not count as the tag's own closing slash.
  EXPECT_EQ(spaced.GetAttribute(L"x"), L"1 > 0");
  EXPECT_EQ(spaced.GetAttribute(L"y"), L"/");
  EXPECT_EQ(spaced.GetChildCount(), 0);
}

// GetText stops at the first child, so " second " is neither part of the text nor a child of its
// own. Trimming also takes the ideographic space U+3000, and a text of blanks alone becomes empty.
TEST(XmlReader, TheTextBeforeTheFirstChildIsKeptTrimmed) {
  EXPECT_EQ(Parse_xml(L"<a>  some text \r\n</a>").GetText(), L"some text");
  const Xml_E mixed = Parse_xml(L"<a> first <b/> second </a>");
  EXPECT_EQ(mixed.GetText(), L"first");
  EXPECT_EQ(mixed.GetChildCount(), 1);
  EXPECT_EQ(Parse_xml(L"<a>\u3000全角\u3000</a>").GetText(), L"全角");
  EXPECT_TRUE(Parse_xml(L"<a>   </a>").GetText().empty());
}

TEST(XmlReader, ReferencesAndCdataAreDecoded) {
  struct Case {
    const wchar_t* xml;
    const wchar_t* text;
  };
  // Trimming comes before decoding, so blanks written as &#32; survive. In the CDATA case the
  // outer blanks go and the inner ones stay: "1 " + " 2 " + " 3" gives "1  2  3". Unknown names,
  // the code 0, a lone surrogate and a reference without its semicolon stay as written.
  for (const Case& c : {
           Case{L"<a>&lt;&gt;&amp;&quot;&apos;</a>", L"<>&\"'"},
           Case{L"<a>&#65;&#x42;&#x1D11E;</a>", L"AB\U0001D11E"},
           Case{L"<a>&unknown; &#0; &#xD800; &amp</a>", L"&unknown; &#0; &#xD800; &amp"},
           Case{L"<a><![CDATA[x < y & z]]></a>", L"x < y & z"},
           Case{L"<a> 1 <![CDATA[ 2 ]]> 3 </a>", L"1  2  3"},
           Case{L"<a>&#32;kept&#32;</a>", L" kept "},
       }) {
    EXPECT_EQ(Parse_xml(c.xml).GetText(), c.text) << c.xml;
  }
  EXPECT_EQ(Parse_xml(L"<a v=\"&lt;&#9;&#10;\"/>").GetAttribute(L"v"), L"<\t\n");
}

TEST(XmlReader, TheDocumentElementIsTheFirstRealOne) {
  struct Case {
    const wchar_t* xml;
    const wchar_t* name;
  };
  // The DOCTYPE cases hide a tag inside a quoted entity and "] >" inside a comment, where neither
  // may end the declaration. Without a real element the result falls back: "root" for a text
  // without markup, the declaration itself when it stands alone, and the comment, named "---",
  // when one follows it.
  for (const Case& c : {
           Case{L"<?xml version=\"1.0\"?><doc/>", L"doc"},
           Case{L"<?xml version=\"1.0\"?><!DOCTYPE doc SYSTEM \"x.dtd\"><doc/>", L"doc"},
           Case{L"<?xml version=\"1.0\"?><!DOCTYPE doc [<!ENTITY e \"<bad>\"> <!-- ] > -->]>"
                L"<doc/>",
                L"doc"},
           Case{L"<?xml version=\"1.0\"?><doc/><!-- trailing --><?pi x?>", L"doc"},
           Case{L"<!-- lead --><doc/><other/>", L"doc"},
           Case{L"", L"root"},
           Case{L"no markup", L"root"},
           Case{L"<?xml version=\"1.0\"?>", L"xml"},
           Case{L"<?xml version=\"1.0\"?><!--c-->", L"---"},
       }) {
    EXPECT_EQ(Parse_xml(c.xml).GetName(), c.name) << c.xml;
  }
  EXPECT_EQ(Parse_xml(L"").GetChildCount(), 0);
  const Xml_E declaration = Parse_xml(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(declaration.GetAttribute(L"encoding"), L"UTF-8");
}

TEST(XmlReader, CommentsAndInstructionsBecomeElements) {
  const Xml_E a = Parse_xml(L"<a><!-- note --><?pi k=\"v\"?><b/></a>");
  // Comments and instructions count as children in document order, so code that picks a child by
  // its position must reckon with them.
  ASSERT_EQ(a.GetChildCount(), 3);
  EXPECT_TRUE(a.GetChild(0).IsComment());
  // The reader puts a TAB on either side of the comment's text and keeps the blanks inside, unlike
  // the trimmed text of an element.
  EXPECT_EQ(a.GetChild(0).GetText(), L"\t note \t");
  EXPECT_EQ(a.GetChild(1).GetName(), L"pi");
  EXPECT_EQ(a.GetChild(1).GetAttribute(L"k"), L"v");
}

TEST(XmlReader, ClosingTagsCloseTheirOwnElement) {
  // A void tag takes the siblings after it up to its parent's end.
  const Xml_E html = Parse_xml(L"<p>x<br><i/></p>");
  // The </p> closes both br and p, which leaves p with the single child br and puts i below br.
  ASSERT_EQ(html.GetChildCount(), 1);
  EXPECT_EQ(html.GetChild(0).GetName(), L"br");
  EXPECT_EQ(html.GetChild(0).GetChild(0).GetName(), L"i");
  // A closing tag of no open element is passed over; a longer name that
  // begins with the element's own does not close it.
  const Xml_E stray = Parse_xml(L"<a><b></c><d/></b><ab/></abc></a>");
  ASSERT_EQ(stray.GetChildCount(), 2);
  EXPECT_EQ(stray.GetChild(0).GetChild(0).GetName(), L"d");
  EXPECT_EQ(stray.GetChild(1).GetName(), L"ab");
  // A missing closing tag leaves what was read.
  const Xml_E cut = Parse_xml(L"<a><b>t</b><c");
  // The unfinished "<c" has no ">" and makes no child, while b, already closed, stays in the
  // unclosed a.
  EXPECT_EQ(cut.GetName(), L"a");
  EXPECT_EQ(cut.GetChildCount(), 1);
}

TEST(XmlReader, TruncatedAndHostileTextsEndQuickly) {
  for (const wchar_t* xml :
       {L"<a><!-- open", L"<a><?pi", L"<a><![CDATA[x", L"<a b=\"1", L"<", L"<a"}) {
    const Xml_E e = Parse_xml(xml);
    EXPECT_TRUE(e.GetName() == L"a" || e.GetName() == L"root") << xml;
  }
  // Thousands of unterminated pieces must not each scan to the end.
  std::wstring many;
  // One round is 15 characters with three openers, so the text has 300,000 characters and 60,000
  // openers. Scanning from each opener to the end would take about 9 billion steps, far too many
  // for the time limit below.
  for (int i = 0; i < 20000; ++i) many += L"<!--<?<![CDATA[";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Parse_xml(many + L"<doc/>").GetName(), L"doc");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(XmlReader, NestingBeyondTheBoundIsRefused) {
  // The bound is inclusive. One level more gives up the whole document and returns a bare "root",
  // not a tree cut off at the bound.
  EXPECT_EQ(Parse_xml(Nested(kXmlMaxDepth)).GetName(), L"e");
  const Xml_E refused = Parse_xml(Nested(kXmlMaxDepth + 1));
  EXPECT_EQ(refused.GetName(), L"root");
  EXPECT_EQ(refused.GetChildCount(), 0);
}

TEST(XmlReader, EntitiesAreNeverExpanded) {
  // The reference stays in the text as its own characters, so nested definitions cannot make the
  // text grow and an outside entity brings nothing in.
  const Xml_E lol = Load_xml_2018_12(Data("billion_laughs.xml").c_str());
  EXPECT_EQ(lol.GetName(), L"lolz");
  EXPECT_EQ(lol.GetText(), L"&lol9;");
  const Xml_E outside = Load_xml_2018_12(Data("external_entity.xml").c_str());
  EXPECT_EQ(outside.GetText(), L"&secret;");
}

TEST(XmlReader, FilesAreReadInTheirEncoding) {
  // The five files must give the same element name, attribute name, attribute value and child
  // text, so a decoding slip in markup or in content shows up, with the file's name in the
  // message.
  for (const char* name :
       {"utf8.xml", "utf8_bom.xml", "utf16le_bom.xml", "utf16be_bom.xml", "shift_jis.xml"}) {
    const Xml_E root = Load_xml_2018_12(Data(name).c_str());
    EXPECT_EQ(root.GetName(), L"部品") << name;
    EXPECT_EQ(root.GetAttribute(L"名前"), L"日本語") << name;
    EXPECT_EQ(root.GetChildElement(L"t").GetText(), L"テキスト") << name;
  }
  // A file that cannot be read reports no error: the result looks like that of Parse_xml on an
  // empty text.
  const Xml_E missing = Load_xml_2018_12(L"/nonexistent/file.xml");
  EXPECT_EQ(missing.GetName(), L"root");
  EXPECT_EQ(missing.GetChildCount(), 0);
}

TEST(XmlReader, ElementsParseFromAnIndex) {
  const std::wstring text = L"xx<a k=\"1\">t</a><b/>";
  unsigned int index = 0;
  // The parser passes over the leading "xx" and leaves the index on the element's last character,
  // here 15, the ">" of </a>. The caller has to step past it before asking for the next element,
  // which then ends at 19.
  const Xml_E a = Parse_xml_element(text, &index, nullptr);
  EXPECT_EQ(a.GetName(), L"a");
  EXPECT_EQ(a.GetText(), L"t");
  EXPECT_EQ(index, text.find(L"</a>") + 3);
  ++index;
  EXPECT_EQ(Parse_xml_element(text, &index, nullptr).GetName(), L"b");
  EXPECT_EQ(index, text.size() - 1);

  unsigned int open = 0;
  // On an unterminated comment the index moves past the blanks to the "<" at 2 and stays there. An
  // index beyond the text is left as it was, so a loop over elements must stop on the empty
  // result.
  EXPECT_TRUE(Parse_xml_element(L"  <!-- open", &open, nullptr).IsEmpty());
  EXPECT_EQ(open, 2u);
  unsigned int past = 50;
  EXPECT_TRUE(Parse_xml_element(text, &past, nullptr).IsEmpty());
  EXPECT_EQ(past, 50u);
}

TEST(XmlReader, SmallParsersOfTheScanner) {
  EXPECT_EQ(Parse_xml_tag(L"x <name a=\"1\">", 0), L"name");
  EXPECT_EQ(Parse_xml_tag(L"<e/>", 0), L"e");
  EXPECT_EQ(Parse_xml_tag(L"</e>", 0), L"");
  EXPECT_EQ(Parse_xml_tag(L"no tag", 0), L"");

  // Blanks split the tag's inside except between quotes, so "1 2" stays in one piece, and the
  // closing slash is dropped. The first piece is the element's name.
  EXPECT_EQ(Parse_attribute(L"a x=\"1 2\" y='3'/"),
            (std::vector<std::wstring>{L"a", L"x=\"1 2\"", L"y='3'"}));
  const Xml_E spaced = Parse_xml_attribute(L"e k = v");
  EXPECT_EQ(spaced.GetName(), L"e");
  EXPECT_EQ(spaced.GetAttributeCount(), 1);  // "=" alone: no name, no value
  EXPECT_TRUE(Parse_xml_attribute(L"  ").IsEmpty());
  // Instructions and comments give an empty element here, although Parse_xml does make elements of
  // them.
  EXPECT_TRUE(Parse_xml_attribute(L"?xml?").IsEmpty());
  EXPECT_TRUE(Parse_xml_attribute(L"!-- c --").IsEmpty());

  // The search begins at the index itself, so a "b" already under it is found without moving. It
  // looks forward alone: from 2 the "a" at 0 is out of reach.
  unsigned int index = 1;
  EXPECT_TRUE(Parse_advance(L"abcb", &index, L'b'));
  EXPECT_EQ(index, 1u);
  EXPECT_TRUE(Parse_advance(L"abcb", &index, L'c'));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(Parse_advance(L"abcb", &index, L'a'));
  index = 9;
  EXPECT_FALSE(Parse_advance(L"abcb", &index, L'b'));
  EXPECT_EQ(index, 9u);

  EXPECT_TRUE(xml_Is_comment(L"!-- --"));
  // The opening and closing hyphen pairs may not share characters, so three hyphens are too few
  // for a comment.
  EXPECT_FALSE(xml_Is_comment(L"!---"));
  EXPECT_EQ(String_GetLast_TC(L"ab"), L'b');
  EXPECT_EQ(String_GetLast_TC(L""), L'\0');
}

TEST(XmlProbe, FilesWithADeclarationAreXml) {
  ScratchFolder dir;
  const std::string declared = "<?xml version=\"1.0\"?><X3D/>";
  std::string utf16;
  // A zero byte after each ASCII character makes UTF-16 little-endian; FF FE in front is its byte
  // order mark.
  for (const char c : declared) utf16 += std::string{c, '\0'};
  EXPECT_TRUE(File_Is_xml(dir.file("utf8.xml", declared).c_str()));
  EXPECT_TRUE(File_Is_xml(dir.file("utf16.xml", "\xFF\xFE" + utf16).c_str()));
  EXPECT_TRUE(File_Is_xml(dir.file("utf16_no_mark.xml", utf16).c_str()));
  EXPECT_TRUE(File_Is_xml(dir.file("late.xml", std::string(3000, ' ') + declared).c_str()));
  // The declaration decides, not the markup: a well-formed file without one counts as not XML.
  EXPECT_FALSE(File_Is_xml(dir.file("plain.xml", "<X3D/>").c_str()));
  EXPECT_FALSE(File_Is_xml(dir.file("empty.xml", "").c_str()));
  EXPECT_FALSE(File_Is_xml(dir.path("missing.xml").c_str()));
  // Past the head in UTF-16 and in code page 932 too; a long text without
  // the declaration, with or without markup, is not XML.
  std::string lateUtf16;
  for (const char c : std::string(3000, ' ') + declared) lateUtf16 += std::string{c, '\0'};
  EXPECT_TRUE(File_Is_xml(dir.file("late16.xml", "\xFF\xFE" + lateUtf16).c_str()));
  // The bytes 82 A0 are one character in code page 932 but invalid as UTF-8, so the text before
  // the declaration cannot be read as UTF-8.
  EXPECT_TRUE(
      File_Is_xml(dir.file("late932.xml", std::string(3000, ' ') + "\x82\xA0" + declared).c_str()));
  EXPECT_FALSE(File_Is_xml(dir.file("model.ply", "ply\n" + std::string(5000, '1')).c_str()));
  // Markup far into a large file is found wherever the reading's pieces end.
  EXPECT_TRUE(File_Is_xml(dir.file("far.xml", std::string(700000, ' ') + declared).c_str()));
  EXPECT_FALSE(File_Is_xml(dir.file("far.ply", "ply\n" + std::string(700000, '1')).c_str()));
  EXPECT_FALSE(File_Is_xml(dir.file("tags.txt", std::string(3000, ' ') + "<X3D/>").c_str()));
}

TEST(XmlProbe, TheRootNameIsTheFirstElementAfterTheDeclaration) {
  struct Case {
    const wchar_t* text;
    const wchar_t* name;
  };
  // The name is wanted only behind a declaration, so a bare <X3D> gives an empty name. So does
  // "<nxr" at the text's end, where the name may be cut short. The <y> inside the DOCTYPE's entity
  // is not mistaken for the root.
  for (const Case& c : {
           Case{L"<?xml version=\"1.0\"?>\r\n<X3D profile=\"Immersive\" version=\"3.0\">", L"X3D"},
           Case{L"<?xml version=\"1.0\"?><!DOCTYPE X3D PUBLIC \"a\" \"b\">\n<X3D>", L"X3D"},
           Case{L"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"<y>\">]><COLLADA>", L"COLLADA"},
           Case{L"<?xml version=\"1.0\"?><!-- made by a tool --><?pi?><amf unit=\"mm\">", L"amf"},
           Case{L"<?xml version=\"1.0\"?><model/>", L"model"},
           Case{L"<X3D>", L""},
           Case{L"<?xml version=\"1.0\"?><nxr", L""},
       }) {
    EXPECT_EQ(String_GetXmlRootName(c.text), c.name) << c.text;
  }
  EXPECT_EQ(File_GetXmlRootName(Data("utf16le_bom.xml").c_str()), L"部品");
  ScratchFolder dir;
  EXPECT_EQ(File_GetXmlRootName(dir.file("plain.xml", "<X3D/>").c_str()), L"");
}

// A reader of a long list takes each item as it comes: the taken elements
// stay out of the tree, and each is seen with the names around it.
TEST(XmlReader, TakenElementsStayOutOfTheTree) {
  ScratchFolder dir;
  const std::wstring file =
      dir.file("list.xml", "<a><list><v x=\"1\"/><v x=\"2\"><w/></v></list><keep>t</keep></a>");
  std::vector<std::string> seen;
  // Returning true takes the element out of the tree. The open names run from the document element
  // down to the parent, and they are copied into a string because a string_view does not own its
  // characters.
  const XmlTake take = [&seen](Xml_E& e, const std::vector<std::string_view>& open) {
    std::string path;
    for (const std::string_view name : open) path += std::string(name) + "/";
    seen.push_back(path + e.GetNameUtf8() + e.GetAttributeUtf8("x"));
    return e.GetNameUtf8() == "v";
  };
  const Xml_E root = Load_xml_2018_12(file.c_str(), take);
  // An element is offered once its children are done, so w comes before the v around it, and list
  // after both of its items. The document element a is not offered.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"a/list/v1", "a/list/v/w", "a/list/v2", "a/list", "a/keep"}));
  ASSERT_EQ(root.GetChildCount(), 2);
  // The list element itself stays, emptied of its taken items; w went with the v that held it.
  EXPECT_EQ(root.GetChild(0).GetChildCount(), 0);
  EXPECT_EQ(root.GetChild(1).GetText(), L"t");
}
