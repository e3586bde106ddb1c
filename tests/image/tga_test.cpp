/*
 * Checks the TGA reader and writer through Image::ReadWrite, which is given 0 to read and 1 to
 * write. Fixture files are compared pixel by pixel with what ImageMagick decodes, while TgaFile
 * builds tiny files in memory where exact header and packet bytes matter. ScratchFolder puts those
 * bytes on disk, since ReadWrite works on file names.
 */
#include "image/codecs/tga.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

// An 18-byte header followed by data.
std::string TgaFile(int type, int depth, int width, int height, int descriptor,
                    const std::string& data, int mapLength = 0, int mapBits = 0) {
  std::string h(18, '\0');
  // Byte 1 says whether there is a colour map, so it follows mapLength. Two-byte fields are stored
  // low byte first: a width of 300 becomes 0x2C, 0x01.
  h[1] = static_cast<char>(mapLength > 0 ? 1 : 0);
  h[2] = static_cast<char>(type);
  h[5] = static_cast<char>(mapLength & 0xFF);
  h[6] = static_cast<char>(mapLength >> 8);
  h[7] = static_cast<char>(mapBits);
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h + data;
}

class TgaFixtures : public testing::TestWithParam<const char*> {};

TEST_P(TgaFixtures, DecodeAsImageMagickDoes) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture(GetParam())), 1);
  EXPECT_EQ(image.IsSupported(), 1);
  EXPECT_EQ(MaxDifference(PicturePixels(image), MagickPixels(Fixture(GetParam()))), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TgaFixtures,
                         testing::Values("tga24.tga", "tga24_rle.tga", "tga24_topleft.tga",
                                         "tga32_alpha.tga", "tga8_map.tga", "tga8_map_rle.tga"));

TEST(Tga, PacketHeadersAndSixteenBitAlpha) {
  ScratchFolder scratch;
  // Raw header 0x00 and run header 0x80 give one pixel each, 0x81 two.
  const std::string packets = std::string("\x00\xFF\x7F\x80\xFF\xFF\x81\x00\x7C", 9);
  struct Case {
    int descriptor;
    std::uint32_t first;
  };
  // Without attribute bits there is no alpha bit: every pixel is opaque.
  for (const Case c : {Case{0x00, 0xFFF8F8F8u}, Case{0x01, 0x00F8F8F8u}}) {
    // The first pixel, 0x7FFF, has its top bit clear and the second, 0xFFFF, has it set. Five-bit
    // 31 shifted up by three gives 0xF8.
    const std::wstring file = scratch.file("p.tga", TgaFile(10, 16, 4, 1, c.descriptor, packets));
    Image image;
    ASSERT_EQ(image.ReadWrite(0, file), 1);
    EXPECT_EQ(image.GetARGB(0, 0), c.first);
    EXPECT_EQ(image.GetARGB(1, 0), 0xFFF8F8F8u);
    // Alpha is masked off because 0x7C00 has its top bit clear, so its alpha depends on the
    // descriptor.
    EXPECT_EQ(image.GetARGB(2, 0) & 0x00FFFFFFu, 0xF80000u);
    EXPECT_EQ(image.GetARGB(3, 0), image.GetARGB(2, 0));
  }
}

TEST(Tga, RefusedHeadersAndMaps) {
  ScratchFolder scratch;
  NoticeHost host;
  // Notices go to `host` while `scoped` lives, so it must exist before the reads whose messages
  // are checked.
  platform::ScopedHost scoped(host);
  Image depth15;
  EXPECT_EQ(depth15.ReadWrite(0, scratch.file("a.tga", TgaFile(2, 15, 1, 1, 0, "xx"))), 0);
  EXPECT_EQ(depth15.GetInfoString(), L"　　1 Ｘ 1 　 20 Byte　　15　　2");
  Image grey;
  EXPECT_EQ(grey.ReadWrite(0, Fixture("tga_grey.tga")), 0);
  Image map16;
  const std::wstring file = scratch.file("b.tga", TgaFile(1, 8, 2, 1, 0, "\1\2\3\4\0\1", 2, 16));
  map16.ReadWrite(0, file);
  EXPECT_TRUE(host.showed(L"Palette Bits != 24"));
  EXPECT_NE(map16.GetInfoString().find(L"　未サポート"), std::wstring::npos);
  EXPECT_EQ(host.slept, 0u);
  Image mapped24;
  mapped24.ReadWrite(0, scratch.file("c.tga", TgaFile(1, 24, 1, 1, 0, "abc", 1, 24)));
  EXPECT_TRUE(host.showed(L"ＲＬＥ圧縮ＲＧＢ，ＲＧＢ以外はサポートしていません　"));
}

TEST(Tga, WriterAndImageMagickAgree) {
  ScratchFolder scratch;
  Image image;
  image.SetImageSize(3, 2);
  for (int i = 0; i < 6; ++i) image.SetARGB(i, 0x10203040u * (i + 1));
  const std::wstring file = scratch.path("out.tga");
  ASSERT_EQ(image.ReadWrite(1, file), 1);
  // 18 header bytes plus 3 x 2 pixels of four bytes make 42.
  EXPECT_EQ(file_bytes(file).size(), 42u);
  Image back;
  ASSERT_EQ(back.ReadWrite(0, file), 1);
  EXPECT_EQ(MaxDifference(PicturePixels(back), PicturePixels(image)), 0);
  EXPECT_EQ(MaxDifference(MagickPixels(file), PicturePixels(image)), 0);
}

TEST(Tga, WriterRefusesSidesItCannotState) {
  ScratchFolder scratch;
  Image image;
  // 65536 needs 17 bits and the header has 16 per side, so its low two bytes would state a width
  // of 0.
  image.SetWidth(65536);
  image.SetHeight(1);
  const std::wstring file = scratch.path("wide.tga");
  EXPECT_EQ(image.ReadWrite(1, file), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch.native("wide.tga")));
}

}  // namespace
