/*
 * Checks the PCX and PNM readers against ImageMagick, where both formats are lossless and so have
 * to match exactly, and then against small files written out byte by byte. The handmade files
 * reach what the fixtures may not: runs of length zero, empty sizes, odd header layouts and data
 * that ends early. They go through a ScratchFolder and are read by Image or, for the information
 * string, by the codec itself.
 */
#include "image/codecs/pcx.h"
#include "image/codecs/pnm.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

class PcxPnmFixtures : public testing::TestWithParam<const char*> {};

TEST_P(PcxPnmFixtures, DecodeAsImageMagickDoes) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture(GetParam())), 1);
  EXPECT_EQ(image.IsSupported(), 1);
  // The difference includes alpha, so the opaque pixels of the reader are compared too.
  EXPECT_EQ(MaxDifference(PicturePixels(image), MagickPixels(Fixture(GetParam()))), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PcxPnmFixtures,
                         testing::Values("pcx24.pcx", "pcx8.pcx", "p1.pbm", "p2.pgm",
                                         "p2_max15.pgm", "p3.ppm", "p4.pbm", "p5.pgm", "p6.ppm"));

// A PCX header of one 8-bit plane per colour and the given run-length data.
std::string PcxFile(int width, int height, int planes, int bytesPerLine, const std::string& data) {
  // Bytes not set below stay 0, which puts the minimum corner at (0, 0). Only the low byte of each
  // size is written, so width and height must lie in 1 to 256 and bytesPerLine must stay below
  // 256.
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  h[8] = static_cast<char>(width - 1);
  h[10] = static_cast<char>(height - 1);
  h[65] = static_cast<char>(planes);
  h[66] = static_cast<char>(bytesPerLine);
  return h + data;
}

TEST(Pcx, RunOfZeroLengthConsumesItsValue) {
  ScratchFolder scratch;
  // One line of three planes of two bytes: C0 7F adds nothing.
  const std::string data = std::string("\x10\xC0\x7F\x20\x30\x40\x50\x60", 8);
  Image image;
  // The planes come one after another: red 10 20, green 30 40, blue 50 60, so pixel 0 is 10 30 50.
  // Were 7F not consumed with its C0, it would become the second red sample and shift the rest.
  ASSERT_EQ(image.ReadWrite(0, scratch.file("p.pcx", PcxFile(2, 1, 3, 2, data))), 1);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFF103050u);
  EXPECT_EQ(image.GetARGB(1, 0), 0xFF204060u);
}

TEST(Pcx, RefusedAndUnwritable) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  // x min 10 and x max 9: no width.
  std::string zero = PcxFile(2, 1, 3, 2, "abcdef");
  // The width is x max - x min + 1, here 9 - 10 + 1 = 0.
  zero[4] = 10;
  zero[8] = 9;
  Image empty;
  EXPECT_EQ(empty.ReadWrite(0, scratch.file("z.pcx", zero)), 0);
  EXPECT_EQ(empty.IsSupported(), 0);
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("pcx24.pcx")), 1);
  EXPECT_EQ(image.ReadWrite(1, scratch.path("out.pcx")), 0);
  // The refusal has to come before the target is opened, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(scratch.native("out.pcx")));
  EXPECT_TRUE(host.showed(L"ＰＣＸ形式の出力はサポートしていません　"));
}

// Opens the slots of the forms PCX files do not use.
class PcxSlots : public ImagePCX {
 public:
  using ImagePCX::ImportPcx0801;
  using ImagePCX::ImportPcx1602;
  using ImagePCX::ImportPcx1610;
  using ImagePCX::ImportPcx2402;
  using ImagePCX::ImportPcx3202;
  using ImagePCX::ImportPcx3210;
};

TEST(Pcx, SlotsOfUnusedFormsDecodeNothing) {
  PcxSlots image;
  image.SetImageSize(2, 1);
  image.SetARGB(0, 0xFF102030u);
  image.SetARGB(1, 0xFF405060u);
  // As run-length data this is a run of two 7F, enough to overwrite both pixels if a slot did
  // decode it.
  const std::uint8_t data[] = {0xC2, 0x7F, 0x01};
  using Slot = int (ImagePCX::*)(std::span<const std::uint8_t>);
  // A using-declaration changes the access but not the class of the member, so these pointers
  // still have the type ImagePCX::*. One image serves the whole loop, so a change made by one slot
  // would also show in the next rounds.
  for (const Slot slot :
       {&PcxSlots::ImportPcx3210, &PcxSlots::ImportPcx1610, &PcxSlots::ImportPcx2402,
        &PcxSlots::ImportPcx3202, &PcxSlots::ImportPcx1602, &PcxSlots::ImportPcx0801}) {
    EXPECT_EQ((image.*slot)(std::span<const std::uint8_t>(data)), 1);
    EXPECT_EQ(image.GetARGB(0, 0), 0xFF102030u);
    EXPECT_EQ(image.GetARGB(1, 0), 0xFF405060u);
  }
}

TEST(Pnm, HeaderLayouts) {
  ScratchFolder scratch;
  struct Case {
    const char* text;
    int result;
    unsigned width;
    unsigned height;
    unsigned bits;
  };
  // The expected size and depth also show how far a refused header got: the fourth case has stored
  // width 2 and 8 bits before failing on height 0. The depth follows the maximum value: 255 gives
  // 8, 15 gives 4 and 1 gives 2. The texts are C strings, so no case may contain a zero byte.
  const Case cases[] = {
      {"P2 2 1 255\n1 2\n", 0, 0, 0, 0},      // all on one line
      {"P2\r\n2 1\n255\n1 2\n", 0, 0, 0, 0},  // CR before the line feed
      {"P2\n2\n1\n255\n1 2\n", 0, 0, 0, 0},   // width and height apart
      {"P2\n2  1\n255\n1 2\n", 0, 2, 0, 8},   // two spaces: height 0
      {"P2\n# made by hand\n2 1\n15\n15 0\n", 1, 2, 1, 4},
      {"P2\n2 1\n1\n1 0\n", 1, 2, 1, 2},
      {"P5\n2 1\n255\n\x80\x40", 1, 2, 1, 8},
  };
  for (const Case& c : cases) {
    Image image;
    EXPECT_EQ(image.ReadWrite(0, scratch.file("h.pgm", c.text)), c.result) << c.text;
    EXPECT_EQ(image.GetWidth(), c.width) << c.text;
    EXPECT_EQ(image.GetHeight(), c.height) << c.text;
    EXPECT_EQ(image.GetBitCount(), c.bits) << c.text;
  }
}

TEST(Pnm, SamplesScaleAndBitmapsInvert) {
  ScratchFolder scratch;
  Image grey;
  ASSERT_EQ(grey.ReadWrite(0, scratch.file("a.pgm", "P2\n2 1\n15\n15 8\n")), 1);
  EXPECT_EQ(grey.GetARGB(0, 0), 0xFFFFFFFFu);
  // 8 of 15 scales to 8 * 255 / 15 = 136, which is 0x88.
  EXPECT_EQ(grey.GetARGB(1, 0), 0xFF888888u);
  // Each digit of a plain bitmap is a pixel, with or without spaces.
  Image bits;
  ASSERT_EQ(bits.ReadWrite(0, scratch.file("b.pbm", "P1\n3 1\n01 1\n")), 1);
  EXPECT_EQ(bits.GetARGB(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(bits.GetARGB(1, 0), 0xFF000000u);
  EXPECT_EQ(bits.GetARGB(2, 0), 0xFF000000u);
  // A pixel cut by the end of the file is left out.
  Image cut;
  ASSERT_EQ(cut.ReadWrite(0, scratch.file("c.ppm", "P6\n2 1\n255\n\x01\x02\x03\x04")), 1);
  EXPECT_EQ(cut.GetARGB(0, 0), 0xFF010203u);
  // Two pixels need six bytes and four are there. The second pixel is 0 with its alpha, which
  // tells it from a decoded black, 0xFF000000.
  EXPECT_EQ(cut.GetARGB(1, 0), 0u);
}

TEST(Pnm, ReadInfoNamesTheComments) {
  ImagePNM codec;
  EXPECT_EQ(codec.ReadInfo(Fixture("p5.pgm")), 1);
  EXPECT_EQ(codec.GetInfoString(), L"　　7 Ｘ 5 　 46 Byte　　8    P5    ");
  ScratchFolder scratch;
  EXPECT_EQ(codec.ReadInfo(scratch.file("a.ppm", "P3\n# one\n# two\n1 1\n255\n1 2 3\n")), 1);
  // The same codec object has read p5.pgm before: the string is built anew for each read. The
  // comments appear without their # signs, and 29 is the length of the whole file.
  EXPECT_EQ(codec.GetInfoString(), L"　　1 Ｘ 1 　 29 Byte　　24    P3     one  two ");
  // A bitmap header alone is complete.
  EXPECT_EQ(codec.ReadInfo(scratch.file("b.pnm", "P4\n8 1\n\xFF")), 1);
}

}  // namespace
