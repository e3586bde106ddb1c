#include "platform/dib_decode.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "platform/wmf_player.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A BITMAPINFO of width x height with the given bits a pixel and
// compression, and a colour table of black, red, green and blue.
Bytes Info(int width, int height, int bit_count, std::uint32_t compression,
           std::uint32_t image_size = 0) {
  Bytes b;
  Put32(b, 40);
  Put32(b, std::uint32_t(width));
  Put32(b, std::uint32_t(height));
  b.push_back(1);
  b.push_back(0);
  b.push_back(std::uint8_t(bit_count));
  b.push_back(0);
  Put32(b, compression);
  Put32(b, image_size);
  for (int i = 0; i < 4; ++i) Put32(b, 0);  // resolution, colours used, important
  for (std::uint32_t c : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu}) Put32(b, c);
  return b;
}

// Rows top first: '.' black, r, g, b, '#' anything else.
std::vector<std::string> Letters(const DecodedDib& dib) {
  std::vector<std::string> rows;
  for (int y = 0; y < dib.height; ++y) {
    std::string row;
    for (int x = 0; x < dib.width; ++x) {
      const std::uint32_t p = dib.pixels[std::size_t(y) * dib.width + x] & 0xFFFFFF;
      row += p == 0 ? '.' : p == 0xFF0000 ? 'r' : p == 0x00FF00 ? 'g' : p == 0x0000FF ? 'b' : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(DibDecode, RunLengthCodesWithDeltasAndLineEndsStayInsideTheBitmap) {
  struct Case {
    const char* name;
    int width, height, bit_count;
    std::uint32_t compression;
    Bytes codes;
    std::vector<std::string> rows;  // top first
  };
  const Case cases[] = {
      // A run, an end of line, three indexes as they stand (padded to a
      // word), a delta of one right, a run, the end of the bitmap.
      {"rle8",
       4,
       3,
       8,
       BI_RLE8,
       {3, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 1, 0, 2, 3, 0, 1},
       {".bb.", "gbg.", "rrr."}},
      // A delta up a row; runs past the right edge are cut, not wrapped;
      // codes after the top row are left alone.
      {"rle8 edges", 3, 2, 8, BI_RLE8, {0, 2, 1, 1, 6, 3, 0, 0, 2, 1, 0, 0, 9, 2}, {".bb", "..."}},
      // Two indexes taking turns, then five as they stand (three bytes and
      // a pad byte), then a delta along the top row.
      {"rle4",
       5,
       3,
       4,
       BI_RLE4,
       {3, 0x12, 0, 0, 0, 5, 0x31, 0x23, 0x10, 0, 0, 0, 0, 2, 2, 0, 2, 0x33, 0, 1},
       {"..bb.", "brgbr", "rgr.."}},
      // Codes cut short: what came before stays.
      {"cut", 3, 1, 8, BI_RLE8, {2, 3, 0, 4, 1}, {"bb."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes info = Info(c.width, c.height, c.bit_count, c.compression);
    const auto dib = DecodeDib(info, c.codes);
    ASSERT_TRUE(dib);
    EXPECT_EQ(Letters(*dib), c.rows);
    EXPECT_FALSE(dib->top_down);
    // The same packed behind its colour table, as a WMF record holds it.
    Bytes packed =
        Info(c.width, c.height, c.bit_count, c.compression, std::uint32_t(c.codes.size()));
    packed.resize(40 + 4 * (std::size_t(1) << c.bit_count));
    packed.insert(packed.end(), c.codes.begin(), c.codes.end());
    packed.insert(packed.end(), {0xEE, 0xEE, 0xEE, 0xEE});  // beyond the image size
    const auto from_packed = DecodePackedDib(packed);
    ASSERT_TRUE(from_packed);
    EXPECT_EQ(from_packed->pixels, dib->pixels);
  }
}

TEST(DibDecode, UncompressedAndBitFieldPixels) {
  // 2 x 2 at 4 bits, bottom row first: red blue / green black.
  const auto four = DecodeDib(Info(2, 2, 4, BI_RGB), Bytes{0x13, 0, 0, 0, 0x20, 0, 0, 0});
  ASSERT_TRUE(four);
  EXPECT_EQ(Letters(*four), (std::vector<std::string>{"g.", "rb"}));
  // Top-down: the first row stored is the top.
  const auto down = DecodeDib(Info(2, -2, 4, BI_RGB), Bytes{0x13, 0, 0, 0, 0x20, 0, 0, 0});
  ASSERT_TRUE(down);
  EXPECT_TRUE(down->top_down);
  EXPECT_EQ(Letters(*down), (std::vector<std::string>{"rb", "g."}));
  // 16 bits in 5-6-5 fields: full red, full green.
  Bytes fields = Info(2, 1, 16, BI_BITFIELDS);
  fields.resize(40);
  for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) Put32(fields, m);
  const auto wide = DecodeDib(fields, Bytes{0x00, 0xF8, 0xE0, 0x07});
  ASSERT_TRUE(wide);
  EXPECT_EQ(Letters(*wide), (std::vector<std::string>{"rg"}));
  // 32 bits keep their spare byte, which may be alpha.
  const auto argb = DecodeDib(Info(1, 1, 32, BI_RGB), Bytes{0x10, 0x20, 0x30, 0x80});
  ASSERT_TRUE(argb);
  EXPECT_EQ(argb->pixels[0], 0x80302010u);
  // What does not fit: too few bits, a top-down run-length bitmap, codes of
  // the wrong depth, an unknown compression, a header longer than the info.
  EXPECT_FALSE(DecodeDib(Info(4, 4, 8, BI_RGB), Bytes(12)));
  EXPECT_FALSE(DecodeDib(Info(4, -4, 8, BI_RLE8), Bytes{0, 1}));
  EXPECT_FALSE(DecodeDib(Info(4, 4, 4, BI_RLE8), Bytes{0, 1}));
  EXPECT_FALSE(DecodeDib(Info(4, 4, 8, 9), Bytes(64)));
  Bytes long_header = Info(1, 1, 24, BI_RGB);
  long_header[0] = 200;
  EXPECT_FALSE(DecodeDib(long_header, Bytes(4)));
  EXPECT_FALSE(DecodeDib(Info(1 << 16, 1 << 16, 1, BI_RGB), Bytes(1 << 16)));
}

TEST(DibDecode, AMaskedPictureIsThePictureAtTheMasksOpacity) {
  DecodedDib mask{{0xFFFFFF, 0x000000, 0x808080}, 3, 1, false};
  DecodedDib picture{{0x0000FF, 0xFFFFFF, 0xFF0000}, 3, 1, false};
  const auto pixels = MaskedPicture(mask, picture);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(*pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0x00000000, 0x80800000}));
  DecodedDib other{{0, 0}, 2, 1, false};
  EXPECT_FALSE(MaskedPicture(other, picture));
}

// LibreOffice writes a picture that fades to transparent as a mask drawn
// with SRCPAINT (run-length encoded in EMF), then the picture with SRCAND:
// tests/platform/data/emf/fade.svg, a blue fade over a red bar on white.
TEST(DibDecode, BothPlayersDrawLibreOfficesMaskedPicturesAsFades) {
  for (const char* name : {"emf/libreoffice_fade.emf", "wmf/libreoffice_fade.wmf"}) {
    SCOPED_TRACE(name);
    const std::wstring path = from_utf8(std::string(quenta_test::test_data_folder) + "/" + name);
    const auto bytes =
        std::string_view(name).starts_with("emf") ? LoadEnhMetaFile(path) : LoadMetaFile(path);
    ASSERT_TRUE(bytes);
    RasterDC dc(160, 64, 0x00FFFFFF);
    const Rect target{0, 0, 159, 63};
    ASSERT_TRUE(std::string_view(name).starts_with("emf") ? PlayEnhMetaFile(dc, *bytes, target)
                                                          : PlayMetaFile(dc, *bytes, target));
    const PixelGrid grid = dc.GetPixels();
    auto channel = [&](int x, int y, int shift) { return int(grid.Row(y)[x] >> shift & 0xFF); };
    // Above the bar: from blue to white, the blue staying whole.
    int last_red = -1;
    for (const int x : {6, 40, 80, 120, 154}) {
      SCOPED_TRACE(x);
      EXPECT_GT(channel(x, 8, 16), last_red);
      EXPECT_EQ(channel(x, 8, 8), channel(x, 8, 16));
      EXPECT_GE(channel(x, 8, 0), 250);
      last_red = channel(x, 8, 16);
    }
    EXPECT_LT(channel(6, 8, 16), 40);
    EXPECT_GT(channel(154, 8, 16), 215);
    // Over the red bar: from blue to red, never dark.
    last_red = -1;
    for (const int x : {6, 40, 80, 120, 150}) {
      SCOPED_TRACE(x);
      EXPECT_GT(channel(x, 32, 16), last_red);
      EXPECT_GE(channel(x, 32, 16) + channel(x, 32, 0), 245);
      EXPECT_LE(channel(x, 32, 8), 8);
      last_red = channel(x, 32, 16);
    }
  }
}

}  // namespace
}  // namespace platform
