/*
 * Reads and writes bitmap files through Image and compares the pixels with those ImageMagick
 * gives, or with values worked out from bytes built in the test. ReadWrite takes 0 to read and 1
 * to write, and returns 1 on success. Files made on the spot go into a ScratchFolder, while the
 * stored samples come from Fixture. GetARGB counts rows from the bottom, as the file stores them,
 * whereas the Rgba pictures used for comparing count from the top.
 */
#include "image/codecs/bmp.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

// A bitmap file of the given rows (bottom row first, each padded already),
// with a 40-byte header and an optional colour table.
std::string BmpFile(int width, int height, int bits, const std::string& rows,
                    const std::vector<std::uint32_t>& colours = {}, std::uint32_t compression = 0) {
  std::vector<std::uint8_t> out;
  BitmapFileHeader file;
  file.bfType = kBmpType;
  // The pixels start after 14 + 40 bytes of headers and 4 bytes for each colour; with two colours
  // that is byte 62.
  file.bfOffBits = static_cast<std::uint32_t>(54 + 4 * colours.size());
  file.bfSize = file.bfOffBits + static_cast<std::uint32_t>(rows.size());
  BitmapInfoHeader info = BitmapInfoHeader::Initial();
  info.biWidth = width;
  info.biHeight = height;
  info.biBitCount = static_cast<std::uint16_t>(bits);
  info.biCompression = compression;
  info.biClrUsed = static_cast<std::uint32_t>(colours.size());
  file.Write(out);
  info.Write(out);
  for (std::uint32_t c : colours) PutLittleDWord(out, c);
  std::string bytes(out.begin(), out.end());
  return bytes + rows;
}

struct FixtureCase {
  const char* file;
  unsigned bits;
  // The largest 5-bit value shows the gap: 31 shifted left by 3 is 248, while scaling gives 255,
  // hence the 7 allowed for 16-bit files.
  int tolerance;  // 5-bit channels are widened by shifting, ImageMagick scales them
  bool alpha;
};

class BmpFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(BmpFixtures, DecodeAsImageMagickDoes) {
  const FixtureCase& c = GetParam();
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture(c.file)), 1);
  EXPECT_EQ(image.IsSupported(), 1);
  EXPECT_EQ(image.GetBitCount(), c.bits);
  EXPECT_LE(MaxDifference(PicturePixels(image), MagickPixels(Fixture(c.file)), c.alpha),
            c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpFixtures,
    testing::Values(FixtureCase{"bmp24.bmp", 24, 0, true}, FixtureCase{"bmp24_v5.bmp", 24, 0, true},
                    FixtureCase{"bmp32_alpha.bmp", 32, 0, true},
                    FixtureCase{"bmp8.bmp", 8, 0, true}, FixtureCase{"bmp4.bmp", 4, 0, true},
                    FixtureCase{"bmp1.bmp", 1, 0, true}, FixtureCase{"bmp16_565.bmp", 16, 7, true},
                    FixtureCase{"bmp16_555.bmp", 16, 7, true}));

TEST(Bmp, SixteenBitPixelsWithoutAlphaBitAreOpaqueAndRowsArePadded) {
  ScratchFolder scratch;
  // Width 3: six bytes of pixels and two of padding per row.
  const std::string row = std::string("\xFF\x7F\xFF\xFF\x1F\x00", 6) + std::string(2, '\0');
  const std::wstring file = scratch.file("p.bmp", BmpFile(3, 2, 16, row + row));
  Image image;
  ASSERT_EQ(image.ReadWrite(0, file), 1);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFFF8F8F8u);
  EXPECT_EQ(image.GetARGB(1, 0), 0xFFF8F8F8u);
  // This pixel is in the second stored row, which starts at byte 8. A reader that skipped no
  // padding would start at byte 6 and find white here.
  EXPECT_EQ(image.GetARGB(2, 1), 0xFF0000F8u);
}

TEST(Bmp, IndexBeyondTheColourTableStaysTransparent) {
  ScratchFolder scratch;
  const std::string row("\x00\x01\x05\x00", 4);
  // The row holds the indexes 0, 1 and 5 and one byte of padding. The table has two entries, so 5
  // has no colour; the other two become opaque although their fourth byte is 0.
  const std::wstring file = scratch.file("p.bmp", BmpFile(3, 1, 8, row, {0x00112233, 0x00445566}));
  Image image;
  ASSERT_EQ(image.ReadWrite(0, file), 1);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFF112233u);
  EXPECT_EQ(image.GetARGB(1, 0), 0xFF445566u);
  EXPECT_EQ(image.GetARGB(2, 0), 0u);
}

TEST(Bmp, CutFileGivesTheRowsItHolds) {
  ScratchFolder scratch;
  const std::string whole = FixtureBytes("bmp24.bmp");  // 7 x 5, 24 bytes a row
  // After the header come two whole rows and 10 bytes of the third: three pixels of 3 bytes, and
  // one byte too few to make a fourth.
  const std::wstring file = scratch.file("cut.bmp", whole.substr(0, 54 + 2 * 24 + 10));
  Image image;
  ASSERT_EQ(image.ReadWrite(0, file), 1);
  const Rgba ours = PicturePixels(image);
  const Rgba peer = MagickPixels(Fixture("bmp24.bmp"));
  // Rows are stored bottom-up: the two whole rows and three pixels of the
  // next are the bottom of the picture.
  for (int x = 0; x < 7; ++x) {
    EXPECT_EQ(0, std::memcmp(ours.at(x, 4), peer.at(x, 4), 4));
    EXPECT_EQ(0, std::memcmp(ours.at(x, 3), peer.at(x, 3), 4));
  }
  EXPECT_EQ(0, std::memcmp(ours.at(2, 2), peer.at(2, 2), 4));
  // Pixels the file does not reach stay 0: the cut fourth one in the middle row, and the top row,
  // which is y = 4 here.
  EXPECT_EQ(image.GetARGB(3, 2), 0u);
  EXPECT_EQ(image.GetARGB(0, 4), 0u);
}

TEST(Bmp, HeadersTheReaderRefuses) {
  ScratchFolder scratch;
  struct Refused {
    const char* name;
    std::string bytes;
    const wchar_t* info;
  };
  // The data is long enough in the wide and top-down cases (20001 * 3 = 60003 bytes, padded to
  // 60004), so it is the header that gets them refused. The huge one claims 1.2 billion bytes of
  // pixels and brings 100.
  const Refused cases[] = {
      {"zero.bmp", BmpFile(0, 2, 24, ""), L"画像の大きさが不正です"},
      {"wide.bmp", BmpFile(20001, 1, 24, std::string(60004, '\0')), L"画像の大きさが不正です"},
      {"topdown.bmp", BmpFile(2, -2, 24, std::string(16, '\0')), L"画像の大きさが不正です"},
      {"huge.bmp", BmpFile(20000, 20000, 24, std::string(100, '\0')), L"画像の大きさが不正です"},
      {"rle.bmp", BmpFile(2, 2, 8, std::string(8, '\0'), {}, 1), L"未サポート"},
      {"text.bmp", "not a bitmap", L"ビットマップファイルではありません"},
  };
  for (const Refused& c : cases) {
    Image image;
    EXPECT_EQ(image.ReadWrite(0, scratch.file(c.name, c.bytes)), 0) << c.name;
    EXPECT_EQ(image.IsSupported(), 0) << c.name;
    // A refused file leaves no picture behind, and the reason can be read from the info string.
    EXPECT_EQ(image.GetImageSize(), 0u) << c.name;
    EXPECT_NE(image.GetInfoString().find(c.info), std::wstring::npos) << c.name;
  }
}

TEST(Bmp, WriterStatesTheImageSizeInBytes) {
  ScratchFolder scratch;
  Image image;
  image.SetImageSize(2, 2);
  image.SetARGB(0, 0x80112233u);
  image.SetBitCount(32);
  const std::wstring file = scratch.path("two.bmp");
  ASSERT_EQ(image.ReadWrite(1, file), 1);
  const std::string bytes = file_bytes(file);
  // 54 bytes of headers and 2 * 2 pixels of 4 bytes make 70; biSizeImage counts the 16 bytes of
  // pixels alone.
  ASSERT_EQ(bytes.size(), 70u);
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(BitmapFileHeader::Read(span).bfSize, 70u);
  EXPECT_EQ(BitmapInfoHeader::Read(span.subspan(14)).biSizeImage, 16u);
  // Pixel 0 comes first in the file, with its alpha kept.
  EXPECT_EQ(LittleDWord(span, 54), 0x80112233u);
}

TEST(Bmp, WrittenFilesReadBackInImageMagick) {
  ScratchFolder scratch;
  // The host is declared before the ScopedHost that refers to it, so it is still alive when the
  // scope ends.
  NoticeHost host;
  platform::ScopedHost scoped(host);
  for (const char* source : {"bmp24.bmp", "bmp8.bmp"}) {
    Image image;
    ASSERT_EQ(image.ReadWrite(0, Fixture(source)), 1);
    // A width of 7 is written as it is, without complaint.
    const std::wstring file = scratch.path(std::string("out_") + source);
    ASSERT_EQ(image.ReadWrite(1, file), 1);
    // The written file is compared with the picture in memory and with no tolerance, as nothing
    // may be lost in writing.
    EXPECT_EQ(MaxDifference(MagickPixels(file), PicturePixels(image)), 0) << source;
  }
  EXPECT_TRUE(host.beeps.empty());
}

TEST(Bmp, IndexedSourceKeepsItsColourTableInFront) {
  ScratchFolder scratch;
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("bmp1.bmp")), 1);
  const std::wstring file = scratch.path("out.bmp");
  ASSERT_EQ(image.ReadWrite(1, file), 1);
  const std::string bytes = file_bytes(file);
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const BitmapInfoHeader info = BitmapInfoHeader::Read(span.subspan(14));
  EXPECT_EQ(info.biBitCount, 32);
  // The pixels are written with 32 bits and do not need the table, yet its two colours of 4 bytes
  // stay between headers and pixels. Readers therefore have to go by bfOffBits.
  EXPECT_EQ(info.biClrUsed, 2u);
  EXPECT_EQ(BitmapFileHeader::Read(span).bfOffBits, 54u + 8u);
}

TEST(Bmp, BitmapsFromMemory) {
  BitmapInfo bmi;
  bmi.bmiHeader = BitmapInfoHeader::Initial();
  bmi.bmiHeader.biWidth = 2;
  bmi.bmiHeader.biHeight = 1;
  bmi.bmiHeader.biBitCount = 24;
  // Each pixel is stored as blue, green, red, so 30 20 10 reads as 0x102030. The last two bytes
  // fill the row up to 8.
  const std::uint8_t bits[] = {0x30, 0x20, 0x10, 0x03, 0x02, 0x01, 0, 0};
  Image image;
  ASSERT_EQ(image.SetImageBmp(bmi, bits), 1);
  EXPECT_EQ(image.GetBitCount(), 24u);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFF102030u);
  EXPECT_EQ(image.GetARGB(1, 0), 0xFF010203u);
  // Indexed bitmaps are not taken, and the picture stays as it was.
  bmi.bmiHeader.biBitCount = 8;
  EXPECT_EQ(image.SetImageBmp(bmi, bits), 0);
  EXPECT_EQ(image.GetARGB(1, 0), 0xFF010203u);
}

TEST(Bmp, ReadInfoOnItsOwn) {
  ImageBMP codec;
  // An empty path is refused with 0.
  EXPECT_EQ(codec.ReadInfo(L""), 0);
  ScratchFolder scratch;
  const std::wstring upper = scratch.file("A.BMP", FixtureBytes("bmp24.bmp"));
  EXPECT_EQ(codec.ReadInfo(upper), 1);
  EXPECT_EQ(codec.GetWidth(), 7u);
  EXPECT_EQ(codec.GetHeight(), 5u);
  // ReadInfo takes in the header only: width and height are known, but no pixels are held yet.
  EXPECT_EQ(codec.GetImageSize(), 0u);
  // The text gives the file length, 54 + 5 rows of 24 bytes = 174, after the size of the picture.
  EXPECT_EQ(codec.GetInfoString(), L"　　7 Ｘ 5 　 174 Byte　　24　　0");
  const std::wstring other = scratch.file("a.dat", FixtureBytes("bmp24.bmp"));
  // The bytes are the same as before, so it is the extension that decides here; upper case was
  // accepted above.
  EXPECT_EQ(codec.ReadInfo(other), 0);
  EXPECT_EQ(codec.GetInfoString(), L"このファイルはサポートしていません");
}

}  // namespace
