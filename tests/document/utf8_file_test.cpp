/*
 * Tests the UTF-8 check and the file reader that turns several encodings into UTF-8 text.
 * IsValidUtf8 is compared with a plain check that goes byte by byte, over good and broken
 * sequences shifted through a long run of ASCII. Utf8File is then read both into memory and
 * mapped, and has to give the same text either way. The last test changes the mapped text and
 * replaces the file on disk to show that the two are independent.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "document/utf8_text.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Well-formed UTF-8 a byte at a time, by the table of well-formed byte
// sequences: the oracle for the word-at-a-time check.
bool valid_bytewise(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (b < 0x80) {
      n = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      // The narrower second byte after E0 rules out forms longer than needed, and after ED it
      // rules out the surrogates from U+D800.
      n = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
      // F0 needs at least 90 for the same reason as E0, and F4 stops at 8F because U+10FFFF is the
      // last code point.
      n = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    } else {
      // Continuation bytes, C0, C1 and anything above F4 cannot begin a sequence.
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap, and a sequence cut off by the end
    // is refused.
    if (bytes.size() - i < n) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n;
  }
  return true;
}

TEST(IsValidUtf8, AgreesWithTheBytewiseCheckAtEveryOffset) {
  const struct {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"\xC3\xA9", true},
      {"\xE3\x81\x82", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xEF\xBF\xBF", true},
      {"\xC3", false},
      {"\xE3\x81", false},
      {"\xF0\x9F\x98", false},
      {"\x80", false},
      {"\xBF\xBF", false},
      {"\xC0\xAF", false},
      {"\xC1\xBF", false},
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\xF5\x80\x80\x80", false},
      {"\xFE", false},
      {"\xFF", false},
      {"\xC3\xA9\xC3", false},
      {"\xC3\x41", false},
      {std::string_view("\0\xC3\xA9", 3), true},
  };
  for (const auto& c : cases) {
    // Placed at every offset of two 64-byte blocks of ASCII, a sequence
    // crosses every boundary the check reads its words at, and ends the text.
    for (std::size_t at = 0; at <= 130; ++at) {
      // With nothing after it the sequence ends the text. With 70 letters after it, a cut-off
      // sequence runs into ASCII and must still be refused.
      for (const std::size_t after : {std::size_t(0), std::size_t(70)}) {
        const std::string text =
            std::string(at, 'a') + std::string(c.bytes) + std::string(after, 'z');
        EXPECT_EQ(IsValidUtf8(text), c.valid) << testing::PrintToString(c.bytes) << " at " << at;
        EXPECT_EQ(valid_bytewise(text), c.valid) << testing::PrintToString(c.bytes) << " at " << at;
      }
    }
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8(std::string(1000, 'x')));
}

TEST(Utf8File, DecodesEveryFormAndEndsAtTheFirstNul) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // The explicit lengths keep the NULs: 4 + 1 + 4 = 9 bytes for the text with one in the middle,
  // and 2 + 8 = 10 for the UTF-16 one. The bytes 96 D8 are not valid UTF-8, so that text is read
  // as code page 932.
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
      // Each pass writes the same file name again, and the object, with any mapping it holds, is
      // gone by then.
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
  // Index 3 is the "1" after the three characters of "<a>". The span covers the same characters
  // that Text() shows.
  text[3] = 'X';
  EXPECT_EQ(file.Text(), "<a>X23 456</a>");
  EXPECT_EQ(file_bytes(path), "<a>123 456</a>");
  // A file replaced by a new one meanwhile leaves the text as it was read.
  scratch.file("new.xml", "<b/>");
  // The rename puts another file under the name and does not write into the one that was opened.
  std::filesystem::rename(scratch.native("new.xml"), scratch.native("text.xml"));
  EXPECT_EQ(file.Text(), "<a>X23 456</a>");
}

}  // namespace
