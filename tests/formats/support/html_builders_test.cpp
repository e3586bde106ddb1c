/*
 * Pins the elements that the HtmOut builders return, then the text of a whole page made of them.
 * The first two tests read attributes, text and the markup flag straight from the returned
 * elements. The last nests the builders' results into one page, has it written out and compares it
 * with the golden text, where text flagged as markup shows up unescaped.
 */
#include "formats/support/html_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formats/support/xml_files.h"

namespace {

// Keeps the element's own order, so one comparison with a list checks the order of the attributes
// and that there are no others.
std::vector<std::wstring> AttributeNames(const Xml_E& e) {
  std::vector<std::wstring> names;
  for (const Xml_Attribute& a : e.GetAttributes()) names.push_back(a.GetName());
  return names;
}

TEST(HtmlBuilders, LinksAndImages) {
  // An empty caption becomes one space, so the link still has text.
  const Xml_E link = HtmOut::a(L"model.htm", L"");
  EXPECT_EQ(link.GetAttribute(L"href"), L"model.htm");
  EXPECT_EQ(link.GetText(), L" ");
  EXPECT_EQ(HtmOut::a(L"x", L"Model").GetText(), L"Model");

  // An empty first argument adds no attribute at all, not even an empty one.
  EXPECT_EQ(AttributeNames(HtmOut::img(L"", L"a.png")), std::vector<std::wstring>{L"src"});
  const Xml_E image = HtmOut::img_at(L"data_3d", L"a.png", L"a.qmo");
  EXPECT_EQ(AttributeNames(image), (std::vector<std::wstring>{L"class", L"src", L"alt", L"title"}));
  EXPECT_EQ(image.GetAttribute(L"alt"), L"a.qmo");
  EXPECT_EQ(image.GetAttribute(L"title"), L"a.qmo");

  // The link holds the image as already written text, equal to image.ToText(), and the flag marks
  // it as markup. Without an image file the text falls back to one space and the flag stays off.
  const Xml_E imageLink = HtmOut::a_img(L"data_3d", L"a.png", L"a.qmo");
  EXPECT_EQ(imageLink.GetAttribute(L"href"), L"a.qmo");
  EXPECT_TRUE(imageLink.IsMarkup());
  EXPECT_EQ(imageLink.GetText(), image.ToText());
  const Xml_E noImage = HtmOut::a_img(L"data_3d", L"", L"a.qmo");
  EXPECT_EQ(noImage.GetText(), L" ");
  EXPECT_FALSE(noImage.IsMarkup());

  // The group is an element without a name that only holds three siblings: the caption link, the
  // break and the image link.
  const Xml_E group = HtmOut::a_br_img(L"data_br", L"a.png", L"a.qmo", L"A");
  EXPECT_EQ(group.GetName(), L"");
  ASSERT_EQ(group.GetChildCount(), 3);
  EXPECT_EQ(group.GetChild(0).GetText(), L"A");
  EXPECT_EQ(group.GetChild(1).GetName(), L"br");
  EXPECT_TRUE(group.GetChild(2).IsMarkup());
}

TEST(HtmlBuilders, DivisionsAndScripts) {
  EXPECT_EQ(HtmOut::html().GetAttribute(L"lang"), L"ja");
  EXPECT_EQ(HtmOut::div(L"x").GetText(), L"x");
  const Xml_E centred = HtmOut::div_c();
  EXPECT_EQ(centred.GetAttribute(L"style"), L"text-align : center ;");
  EXPECT_EQ(centred.GetText(), L"");
  EXPECT_EQ(HtmOut::div_r(L"2025/03/01").GetAttribute(L"style"), L"text-align : right ;");

  // An empty file leaves src out, and a tab stands in as the text. With two arguments the type
  // comes first and the file second.
  const Xml_E inline_script = HtmOut::script(L"");
  EXPECT_EQ(AttributeNames(inline_script), std::vector<std::wstring>{L"type"});
  EXPECT_EQ(inline_script.GetAttribute(L"type"), L"text/javascript");
  EXPECT_EQ(inline_script.GetText(), L"\t");
  const Xml_E module = HtmOut::script(L"module", L"view.js");
  EXPECT_EQ(module.GetAttribute(L"type"), L"module");
  EXPECT_EQ(module.GetAttribute(L"src"), L"view.js");
}

// A page of the builders as the writer puts it into a file: the image tag
// inside a link is markup, and elements that need an end tag keep it.
TEST(HtmlBuilders, PageFile) {
  // Built from the inside out: each element is moved into its parent, so it must be complete by
  // then and not used afterwards.
  Xml_E page = HtmOut::html();
  Xml_E head(L"head");
  head.AddChild(HtmOut::script(L"js/three.min.js"));
  page.AddChild(std::move(head));
  Xml_E body(L"body");
  Xml_E centred = HtmOut::div_c();
  centred.AddChild(HtmOut::a_br_img(L"data_br", L"thumb/a b.png", L"a&b.qmo", L"a&b"));
  body.AddChild(std::move(centred));
  body.AddChild(HtmOut::div(L"1 < 2"));
  body.AddChild(HtmOut::div_r(L"2025/03/01 12:34:56"));
  page.AddChild(std::move(body));
  const std::string file = WrittenXml(page, "page.htm");
  EXPECT_EQ(file, GoldenXml("html_builders.htm"));
  EXPECT_NE(file.find("<a\thref=\"a&amp;b.qmo\"\t><img\tclass=\"data_br\""), std::string::npos);
  EXPECT_NE(file.find("<script\ttype=\"text/javascript\"\tsrc=\"js/three.min.js\"\t>\t</script>"),
            std::string::npos);
}

}  // namespace
