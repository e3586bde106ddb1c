#include "formats/support/list_cuts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The names of the tags the walk stops at, in order.
std::vector<std::string> tags_walked(std::string_view text) {
  std::vector<std::string> names;
  Xml_ForEachTag(text, [&](std::size_t i) {
    std::string_view name = text.substr(i + 1, text.find_first_of(" >", i) - i - 1);
    if (name.ends_with('/')) name.remove_suffix(1);
    names.emplace_back(name);
    return i;
  });
  return names;
}

TEST(XmlForEachTag, PassesOverCommentsSectionsAndInstructionsWhole) {
  // What lies inside them, tags and ends of other kinds included, is never
  // walked; the dashes and marks of an opening end nothing, and the walk
  // goes on at the next "<" (not at the end of the comment, where a reader
  // looking for a tag's end would pass over the tag that follows).
  struct Case {
    std::string_view text;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"<a><!-- <p> --><b/></a>", {"a", "b", "/a"}},
      {"<a><!-- --><b x=\"1\"/></a>", {"a", "b", "/a"}},
      {"<a><!--> <p> --><b/></a>", {"a", "b", "/a"}},
      {"<a><!---> <p> --><b/></a>", {"a", "b", "/a"}},
      {"<a><!----><b/></a>", {"a", "b", "/a"}},
      {"<a><!-- x > <p> -- y --><b/></a>", {"a", "b", "/a"}},
      {"<a><![CDATA[]]><b/></a>", {"a", "b", "/a"}},
      {"<a><![CDATA[ ]> <p> ]]><b/></a>", {"a", "b", "/a"}},
      {"<?xml version=\"1.0\"?><a/>", {"a"}},
      {"<?> <p> ?><a/>", {"a"}},
      // Not closed: the walk ends there.
      {"<a><!--> <p>", {"a"}},
      // A document type declaration ends the walk.
      {"<a/><!DOCTYPE a><b/>", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tags_walked(c.text), c.tags) << c.text;
}

// A text that is exactly a mark of a list read before gives that list,
// moved out; any other text is parsed as it stands.
TEST(XmlListOf, MarksGiveTheirListAndOtherTextsAreParsed) {
  const auto parse = [](std::string_view text) { return std::vector<int>{int(text.size())}; };
  struct Case {
    std::string_view text;
    std::vector<int> list;
  };
  const Case cases[] = {
      {"quenta-list d1", {7, 8}}, {"quenta-list d0", {5}},  {"quenta-list d2", {14}},
      {"quenta-list d1 ", {15}},  {"quenta-list i1", {14}}, {"quenta-list d+1", {15}},
      {"quenta-list d", {13}},    {"1 2 3", {5}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<int>> lists{{5}, {7, 8}};
    EXPECT_EQ(Xml_ListOf(c.text, "d", &lists, parse), c.list) << c.text;
  }
  std::vector<std::vector<int>> lists{{5}, {7, 8}};
  EXPECT_EQ(Xml_ListOf("quenta-list d1", "d", &lists, parse), (std::vector<int>{7, 8}));
  EXPECT_TRUE(lists[1].empty());
  EXPECT_EQ(Xml_ListOf("quenta-list d1", "d", static_cast<std::vector<std::vector<int>>*>(nullptr),
                       parse),
            (std::vector<int>{14}));
  EXPECT_EQ(Xml_MarkNumber("12", 13), 12u);
  EXPECT_EQ(Xml_MarkNumber("12", 12), std::nullopt);
  EXPECT_EQ(Xml_MarkNumber("", 12), std::nullopt);
}

}  // namespace
