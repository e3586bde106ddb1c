#include <gtest/gtest.h>

#include <string>

#include "document/utf8_text.h"
#include "tests/foundation/scratch_folder.h"

namespace {

TEST(Utf8File, DecodesEveryFormAndEndsAtTheFirstNul) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"UTF-8", "<a>\xE6\x9C\xA8</a>", "<a>\xE6\x9C\xA8</a>"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBF<a/>", "<a/>"},
      {"ends at a NUL", std::string("<a/>\0<b/>", 9), "<a/>"},
      {"UTF-16LE", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "<a/>"},
      {"code page 932", "<a>\x96\xD8</a>", "<a>\xE6\x9C\xA8</a>"},
      {"empty", "", ""},
  };
  ScratchFolder scratch;
  for (const Utf8File::Read read : {Utf8File::Read::into_memory, Utf8File::Read::mapped}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Utf8File file(scratch.file("text.xml", c.bytes).c_str(), read);
      EXPECT_EQ(file.Text(), c.text);
    }
    EXPECT_TRUE(Utf8File(scratch.path("missing.xml").c_str(), read).Text().empty());
  }
}

TEST(Utf8File, ChangesToTheTextStayOutOfTheFile) {
  ScratchFolder scratch;
  const std::wstring path = scratch.file("text.xml", "<a>123 456</a>");
  Utf8File file(path.c_str(), Utf8File::Read::mapped);
  const std::span<char> text = file.MutableText();
  ASSERT_EQ(text.size(), 14u);
  text[3] = 'X';
  EXPECT_EQ(file.Text(), "<a>X23 456</a>");
  EXPECT_EQ(file_bytes(path), "<a>123 456</a>");
  // A file replaced by a new one meanwhile leaves the text as it was read.
  scratch.file("new.xml", "<b/>");
  std::filesystem::rename(scratch.native("new.xml"), scratch.native("text.xml"));
  EXPECT_EQ(file.Text(), "<a>X23 456</a>");
}

}  // namespace
