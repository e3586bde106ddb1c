// The element trees of the builders as the XML writer puts them into a
// file: written into a scratch folder, checked by xmllint, and compared with
// golden files of tests/formats/support/data/xml.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/xml_writer.h"
#include "tests/document/xmllint.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

// The bytes of the file the writer makes of the tree; a failure when the
// write fails or xmllint refuses the file.
inline std::string WrittenXml(const Xml_E& tree, const char* name = "tree.xml") {
  ScratchFolder dir;
  const std::wstring file = dir.path(name);
  EXPECT_TRUE(Xml_Out::ExportI(tree, file.c_str())) << name;
  EXPECT_TRUE(XmllintAccepts(file)) << name;
  return file_bytes(file);
}

inline std::string GoldenXml(const char* name) {
  return file_bytes(
      platform::from_utf8(std::string(quenta_test::test_data_folder) + "/xml/" + name));
}

// Every "--" of the text stands in a comment's "<!--" or "-->".
inline bool HyphensOnlyInCommentMarks(std::string text) {
  for (const char* mark : {"<!--", "-->"}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, std::string(mark).size(), "<>");
  }
  return text.find("--") == std::string::npos;
}
