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

}  // namespace
