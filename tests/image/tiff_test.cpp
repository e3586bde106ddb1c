/*
 * Checks the TIFF reader: fixture pixels against ImageMagick's, then pages, the text listing, and
 * hand-built files for odd depths, row padding and damaged headers. Those files are assembled in
 * layers: Put writes one number, TiffFile lays out header, directory and data, and StripFile
 * supplies the entries of a plain one-strip picture. Data offsets come from DataAt, which has to
 * agree with the layout that TiffFile writes.
 */
#include "image/codecs/tiff.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

// One 12-byte directory entry. The value is written as four bytes, low byte first, so it can hold
// an offset, and a 16-bit number (type 3) lands in the first two.
struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;
};

// Appends the lowest `bytes` bytes of the value, low byte first: Put(out, 8, 4) adds 08 00 00 00.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// Where the data of a one-directory file of n entries starts.
std::uint32_t DataAt(std::size_t n) { return static_cast<std::uint32_t>(8 + 2 + 12 * n + 4); }

// A little-endian file: header, one directory with the entries (next
// directory `next`), then the data.
std::string TiffFile(const std::vector<Entry>& entries, const std::string& data,
                     std::uint32_t next = 0) {
  std::string out = "II*";
  // The zero is added on its own because a string assigned from a literal ends at the first zero.
  out += '\0';
  Put(out, 8, 4);
  Put(out, entries.size(), 2);
  for (const Entry& e : entries) {
    Put(out, e.tag, 2);
    Put(out, e.type, 2);
    Put(out, e.count, 4);
    Put(out, e.value, 4);
  }
  Put(out, next, 4);
  return out + data;
}

// A one-strip picture of `bits` bits per pixel and the given extra entries.
std::string StripFile(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                      const std::string& data, std::vector<Entry> extra = {}) {
  std::vector<Entry> entries = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 1, bits},
                                {259, 3, 1, 1},     {262, 3, 1, 1},      {279, 4, 1, 0}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  entries.push_back({273, 4, 1, 0});
  // The byte count (tag 279) is found by its position, so entries placed ahead of it would change
  // this index.
  entries[5].value = static_cast<std::uint32_t>(data.size());
  // The offset can be set only once all entries are in, as each moves the data by 12 bytes: 7
  // entries put it at 98, 8 at 110.
  entries.back().value = DataAt(entries.size());
  return TiffFile(entries, data);
}

struct FixtureCase {
  const char* file;
  int tolerance;  // 16-bit samples: the high byte against ImageMagick's rounding
};

class TiffFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(TiffFixtures, DecodeAsImageMagickDoes) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture(GetParam().file)), 1);
  EXPECT_EQ(image.IsSupported(), 1);
  EXPECT_LE(MaxDifference(PicturePixels(image), MagickPixels(Fixture(GetParam().file))),
            GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TiffFixtures,
    testing::Values(FixtureCase{"tif_strips.tif", 0}, FixtureCase{"tif_packbits.tif", 0},
                    FixtureCase{"tif_tiles.tif", 0}, FixtureCase{"tif_tiles_packbits.tif", 0},
                    FixtureCase{"tif_bigendian.tif", 0}, FixtureCase{"tif8_palette.tif", 0},
                    FixtureCase{"tif4_palette.tif", 0}, FixtureCase{"tif8_grey.tif", 0},
                    FixtureCase{"tif1_bilevel.tif", 0}, FixtureCase{"tif32_rgba.tif", 0},
                    FixtureCase{"tif48_bigendian.tif", 1}));

TEST(Tiff, PagesAndSwitching) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("tif_multipage.tif")), 1);
  EXPECT_EQ(image.GetImageCount(), 2u);
  // Page 0 is LZW, which is handed on undecoded: page 1 is the picture.
  Image strips;
  ASSERT_EQ(strips.ReadWrite(0, Fixture("tif_strips.tif")), 1);
  EXPECT_EQ(MaxDifference(PicturePixels(image), PicturePixels(strips)), 0);
  EXPECT_EQ(image.SwitchImage(0), 1);
  EXPECT_NE(MaxDifference(PicturePixels(image), PicturePixels(strips)), 0);
  EXPECT_NE(image.GetInfoString().find(L" LZW "), std::wstring::npos);
  EXPECT_EQ(image.SwitchImage(2), 0);
  // Reading a one-page file into the same object leaves one page.
  ASSERT_EQ(image.ReadWrite(0, Fixture("tif_strips.tif")), 1);
  EXPECT_EQ(image.GetImageCount(), 1u);
}

TEST(Tiff, ListingAndSummary) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("tif_strips.tif")), 1);
  const std::wstring debug = image.GetInfoDebug();
  // The tag and the value are in hexadecimal: 0100 is tag 256, and 28 is the width 40.
  EXPECT_NE(debug.find(L"0100 ImageWidth                 3  1 28 \r\n"), std::wstring::npos);
  EXPECT_NE(debug.find(L"0103 Compression                3  1 1 無圧縮     (1)\r\n"),
            std::wstring::npos);
  const std::wstring size = std::to_wstring(FixtureBytes("tif_strips.tif").size());
  EXPECT_EQ(image.GetInfoString().rfind(L"　　40 Ｘ 20 　 " + size + L" Byte　　24    II    42", 0),
            0u);
  EXPECT_EQ(GetTagString(50000), L"?? 50000 ??");
  EXPECT_EQ(GetTagString(260), L"? 0x0104 ?          260  ");
  EXPECT_EQ(GetTagString(321), L"? 0x0141 ?               ");
  EXPECT_EQ(GetTagString(262), L"PhotometricInterpretation");
}

TEST(Tiff, SixteenBitPixelsAreOpaqueWithoutExtraSamples) {
  ScratchFolder scratch;
  const std::string pixels("\x00\x7C\x00\xFC", 4);
  Image plain;
  ASSERT_EQ(plain.ReadWrite(0, scratch.file("a.tif", StripFile(2, 1, 16, pixels))), 1);
  // 0x7C00 and 0xFC00 both hold red 31, giving 0xF8, and differ only in the top bit. That bit
  // counts as alpha only in the second file, which has tag 338.
  EXPECT_EQ(plain.GetARGB(0, 0), 0xFFF80000u);
  EXPECT_EQ(plain.GetARGB(1, 0), 0xFFF80000u);
  Image withAlpha;
  ASSERT_EQ(
      withAlpha.ReadWrite(0, scratch.file("b.tif", StripFile(2, 1, 16, pixels, {{338, 3, 1, 2}}))),
      1);
  EXPECT_EQ(withAlpha.GetARGB(0, 0), 0x00F80000u);
  EXPECT_EQ(withAlpha.GetARGB(1, 0), 0xFFF80000u);
}

TEST(Tiff, BitmapRowsStartAtWholeBytes) {
  ScratchFolder scratch;
  // 10 pixels a row, two bytes a row; the last six bits are padding.
  const std::string rows("\xFF\xC0\x00\x3F", 4);
  // In each row the padding is the opposite of the pixels: FF C0 is ten ones and six zeros, 00 3F
  // ten zeros and six ones. Pixel 9 is the last bit before the padding.
  Image image;
  ASSERT_EQ(image.ReadWrite(0, scratch.file("a.tif", StripFile(10, 2, 1, rows))), 1);
  EXPECT_EQ(image.GetARGB(9, 1), 0xFFFFFFFFu);
  EXPECT_EQ(image.GetARGB(0, 0), 0xFF000000u);
  EXPECT_EQ(image.GetARGB(9, 0), 0xFF000000u);
}

TEST(Tiff, HostileHeadersAreRefusedOrBounded) {
  ScratchFolder scratch;
  Image image;
  EXPECT_EQ(image.ReadWrite(0, scratch.file("im.tif", "IM*\0\x08\0\0\0")), 0);
  // A zero tile width, a tile length far beyond the picture.
  const std::vector<Entry> tiles = {{256, 3, 1, 4},        {257, 3, 1, 4},        {258, 3, 1, 8},
                                    {322, 3, 1, 0},        {323, 4, 1, 1u << 30}, {325, 4, 1, 16},
                                    {324, 4, 1, DataAt(7)}};
  EXPECT_EQ(image.ReadWrite(0, scratch.file("t0.tif", TiffFile(tiles, std::string(16, 'x')))), 0);
  EXPECT_NE(image.GetInfoString().find(L"タイルの大きさが不正です"), std::wstring::npos);
  std::vector<Entry> longTiles = tiles;
  // Index 3 is the tile width. A tile of 16 x 2^30 one-byte pixels is 2^34 bytes, more than 32
  // bits can count, yet the read has to succeed with 16 bytes of data.
  longTiles[3].value = 16;
  EXPECT_EQ(image.ReadWrite(0, scratch.file("t1.tif", TiffFile(longTiles, std::string(16, 'x')))),
            1);
  // A chain of directories that comes back to itself ends.
  EXPECT_EQ(image.ReadWrite(
                0, scratch.file("loop.tif", TiffFile({{256, 3, 1, 1}, {257, 3, 1, 1}}, "", 8))),
            1);
  // The next-directory offset 8 is where the first directory starts, so it must be counted once.
  EXPECT_EQ(image.GetImageCount(), 1u);
  // A colour map of a 24-bit picture is not built.
  EXPECT_EQ(
      image.ReadWrite(0, scratch.file("cm.tif", StripFile(1, 1, 24, "abc", {{320, 3, 768, 8}}))),
      1);
  // The map entry claims 768 values at offset 8, though the file has only 113 bytes. The pixel
  // comes straight from "abc", 61 62 63.
  EXPECT_EQ(image.GetARGB(0), 0xFF616263u);
  // Sizes beyond the bound or the file.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("w.tif", StripFile(20001, 1, 8, "a"))), 0);
  // At 8 bits this picture needs 400,000,000 bytes, and the strip has one.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("h.tif", StripFile(20000, 20000, 8, "a"))), 0);
}

TEST(Tiff, UnsupportedDepthIsNamed) {
  ScratchFolder scratch;
  Image image;
  // Two pixels of 12 bits fill exactly the three bytes given, so the data is not short and the
  // depth is what gets refused.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("12.tif", StripFile(2, 1, 12, "abc"))), 0);
  EXPECT_NE(image.GetInfoString().find(L"　この色数は未サポート"), std::wstring::npos);
}

}  // namespace
