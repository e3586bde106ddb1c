#include "image/codecs/txt_prw.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(TextDump, WritesSizeAndOneSignedValuePerPixel) {
  ScratchFolder scratch;
  Image image;
  image.SetImageSize(2, 1);
  image.SetARGB(0, 0xFFFFFFFFu);
  const std::wstring file = scratch.path("dump.dat");
  ASSERT_EQ(image.ReadWrite(1, file), 1);
  EXPECT_EQ(file_bytes(file),
            ";Width\r\n2\r\n;Height\r\n1\r\n;Data\r\n        -1\r\n         0\r\n");
  std::vector<std::wstring> lines;
  image.ExportTxt(lines);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], L"        -1\r\n");

  Image back;
  ASSERT_EQ(back.ReadWrite(0, file), 1);
  EXPECT_EQ(back.GetWidth(), 2u);
  EXPECT_EQ(back.GetBitCount(), 32u);
  EXPECT_EQ(back.GetARGB(0, 0), 0xFFFFFFFFu);
}

TEST(TextDump, ValuesAloneAndHexadecimal) {
  ImageTXT dump;
  EXPECT_EQ(dump.ImportTxt({}), 0);
  EXPECT_EQ(dump.ImportTxt({L"16711680", L"ff", L"1a", L"0x10"}), 1);
  EXPECT_EQ(dump.GetWidth(), 4u);
  EXPECT_EQ(dump.GetHeight(), 1u);
  // "1a" starts with a decimal digit and reads as 1; only a 0 is read again.
  const std::uint32_t expected[] = {16711680, 255, 1, 16};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dump.GetARGB(i), expected[i]);
}

TEST(TextDump, SizesOutOfBoundsAreRefused) {
  ScratchFolder scratch;
  Image image;
  // Lines ended by a line feed alone are one line: a width header, no size.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("lf.dat", ";Width\n2\n;Height\n1\n;Data\n1\n2\n")), 0);
  EXPECT_EQ(image.IsSupported(), 0);
  // A stated size is padded with zeros only as far as the text can describe.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("big.dat", ";Width\r\n20000\r\n;Height\r\n20000\r\n")),
            0);
  EXPECT_EQ(image.GetImageSize(), 0u);
  ASSERT_EQ(
      image.ReadWrite(0, scratch.file("pad.dat", ";Width\r\n3\r\n;Height\r\n2\r\n;Data\r\n7\r\n")),
      1);
  EXPECT_EQ(image.GetImageSize(), 6u);
  EXPECT_EQ(image.GetARGB(0), 7u);
}

TEST(TextDump, ReadsUtf16WithMark) {
  ScratchFolder scratch;
  const std::string text =
      "\xFF\xFE" + platform::to_utf16le(L";Width\r\n1\r\n;Height\r\n1\r\n;Data\r\n-16777216\r\n");
  ImageTXT dump;
  const std::wstring file = scratch.file("u.txt", text);
  EXPECT_EQ(dump.ReadInfo(file), 1);
  EXPECT_EQ(dump.GetInfoString(), L"　　1 Ｘ 1 　 " + std::to_wstring(text.size()) + L" Byte");
  Image image;
  ASSERT_EQ(image.ReadWrite(0, file), 1);
  EXPECT_EQ(image.GetARGB(0), 0xFF000000u);
}

TEST(Prw, RunsFillTheTopLeftAndTheRestStaysEmpty) {
  ScratchFolder scratch;
  Image image;
  // A run of two red pixels, then three literal pixels of which the file
  // holds only one.
  const std::string data = std::string("\0\0\x82\xFF\x00\x00\x03\x01\x02\x03\x04", 11);
  ASSERT_EQ(image.ReadWrite(0, scratch.file("a.prw", data)), 1);
  EXPECT_EQ(image.GetWidth(), 80u);
  EXPECT_EQ(image.GetBitCount(), 24u);
  EXPECT_EQ(image.GetARGB(0, 79), 0xFFFF0000u);
  EXPECT_EQ(image.GetARGB(1, 79), 0xFFFF0000u);
  EXPECT_EQ(image.GetARGB(2, 79), 0xFF010203u);
  EXPECT_EQ(image.GetARGB(3, 79), 0u);
  EXPECT_EQ(image.GetImageSize(), 6400u);

  Image headerOnly;
  ASSERT_EQ(headerOnly.ReadWrite(0, scratch.file("b.prw", std::string(2, '\0'))), 1);
  EXPECT_EQ(headerOnly.IsSupported(), 1);
  EXPECT_EQ(headerOnly.GetARGB(40, 40), 0u);
}

TEST(Prw, PreviewOfRunsAndLiterals) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("preview.prw")), 1);
  // The first row of the file is the top row of the picture.
  EXPECT_EQ(image.GetARGB(79, 79), 0xFFFF0000u);
  EXPECT_EQ(image.GetARGB(10, 78), 0xFF1E1E1Eu);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFF0000FFu);
}

TEST(Prw, SuspiciousHeaderAndWritingAreNoticed) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  ImagePRW codec;
  const std::wstring file = scratch.file("s.prw", std::string("\xD3\xD3\x81\x01\x02\x03", 6));
  EXPECT_EQ(codec.ReadInfo(file), 0);
  EXPECT_TRUE(host.showed(L"???? Header ... FileSize == 211,211......"));
  // The full read decodes it all the same.
  Image image;
  EXPECT_EQ(image.ReadWrite(0, file), 1);
  EXPECT_EQ(image.GetARGB(0, 79), 0xFF010203u);
  EXPECT_EQ(image.ReadWrite(1, scratch.path("out.prw")), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch.native("out.prw")));
  EXPECT_TRUE(host.showed(L"ＰＲＷ形式の出力はサポートしていません"));
}

}  // namespace
