/*
 * Tests the 32-bit bottom-up bitmap q_DIB and the functions around it: trimming, flipping, reading
 * and writing bitmap files, and conversion from raw rows, Image and platform::Bitmap. Numbered and
 * Drawing make pictures whose pixels are known in advance, and BmpBytes makes files, including
 * ones the fast reader has to refuse. Row 0 is the bottom row in q_DIB and in Image, but the top
 * row in Rgba and in a cairo surface, so checks that cross over have to turn y round. The last
 * tests run ConvertDIB from file to file, through the program's own readers and through
 * ImageMagick.
 */
#include "image/q_dib.h"
#include "foundation/suite_folders.h"
#include "image/image.h"
#include "image/image_converter.h"
#include "platform/bitmap.h"
#include "tests/image/image_test_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Each pixel holds its index y * width + x, so an expected value names the place a pixel came
// from: 1929 in a picture 100 wide is (29, 19). The alpha of these small numbers is 0.
q_DIB Numbered(std::int32_t width, std::int32_t height) {
  q_DIB dib;
  dib.Create(width, height);
  for (std::size_t i = 0; i < dib.Pixels().size(); ++i) dib.Pixels()[i] = std::uint32_t(i);
  return dib;
}

// A q_DIB of one colour with a rectangle of another.
q_DIB Drawing(std::int32_t width, std::int32_t height, const platform::Rect& box) {
  q_DIB dib;
  dib.Create(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Right and bottom are exclusive, so a box of four zeros contains nothing and leaves the
      // picture white.
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      dib.SetPixel(x, y, inside ? 0xFF000000u : 0xFFFFFFFFu);
    }
  }
  return dib;
}

// A bitmap file: the 14-byte file header (pixels at `offset`), the info
// header and `rest` (masks, then rows).
std::string BmpBytes(std::int32_t width, std::int32_t height, int bits, std::uint32_t offset,
                     const std::string& rest) {
  // The two headers take 14 + 40 = 54 bytes, so `offset` is 54 when `rest` starts with the rows
  // and 66 when 12 bytes of masks come first. Nothing here checks `offset` against `rest`, and a
  // negative height is written as given; the refusal tests use that.
  std::vector<std::uint8_t> out;
  BitmapFileHeader file;
  file.bfType = kBmpType;
  file.bfOffBits = offset;
  file.Write(out);
  BitmapInfoHeader info = BitmapInfoHeader::Initial();
  info.biWidth = width;
  info.biHeight = height;
  info.biBitCount = static_cast<std::uint16_t>(bits);
  info.Write(out);
  return std::string(out.begin(), out.end()) + rest;
}

std::uint32_t Dword(const std::uint8_t* at) {
  std::uint32_t v;
  // The size field of a bitmap file lies at byte 2, which need not be aligned for a 32-bit read;
  // memcpy works at any address. The bytes are taken in the order of the host.
  std::memcpy(&v, at, 4);
  return v;
}

TEST(QDib, CreateGivesTheHeaderBlockOfABottomUp32BitBitmap) {
  q_DIB dib;
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.GetP_BMI(), nullptr);
  ASSERT_TRUE(dib.Create(3, 2));
  const std::uint8_t* block = dib.GetP_BMI();
  // Little-endian fields: header size 40, width 3, height 2 (positive, hence bottom-up), one
  // plane, 32 bits, no compression, and 3 * 2 * 4 = 24 bytes of pixels.
  const std::vector<std::uint8_t> expected = {40, 0, 0,  0, 3, 0, 0, 0, 2,  0, 0, 0,
                                              1,  0, 32, 0, 0, 0, 0, 0, 24, 0, 0, 0};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block));
  // The rest of the 1064 bytes (resolution, colours, colour table) is 0.
  EXPECT_TRUE(std::all_of(block + 24, block + q_DIB::kHeaderBytes, [](auto b) { return b == 0; }));
  EXPECT_EQ(dib.GetPixelCount(), 6);

  // Sides are clamped; a side of 0 keeps one pixel so the bits stay valid.
  EXPECT_FALSE(dib.Create(-5, 30000));
  EXPECT_EQ(dib.GetWidth(), 0);
  EXPECT_EQ(dib.GetHeight(), 20000);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Pixels().size(), 1u);
  EXPECT_NE(dib.GetP_Bits(), nullptr);
  EXPECT_EQ(dib.GetPixel(0, 0), 0u);

  q_DIB kept = Numbered(3, 3);
  ASSERT_TRUE(kept.Create(2, 2));
  // Pixels survive a new Create by index and not by place: (0, 1) now holds 2, while the old
  // picture had 3 there.
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(kept.Pixels()[i], i);

  q_DIB moved = std::move(kept);
  EXPECT_EQ(moved.GetWidth(), 2);
  EXPECT_EQ(kept.GetWidth(), 0);  // NOLINT: a moved-from bitmap is empty
  EXPECT_TRUE(moved.Clear());
  EXPECT_EQ(moved.GetHeight(), 0);
}

TEST(QDib, PixelAccessRunsOnAcrossRowsButNeverPastThePixels) {
  q_DIB dib = Numbered(3, 2);
  EXPECT_EQ(dib.GetPixel(3, 0), 3u);  // pixel (0, 1)
  EXPECT_EQ(dib.GetPixel(0, 2), 0u);
  // Index 1 * 3 - 1 = 2 would lie inside the pixels and hold 2, so the answer 0 shows that a
  // negative x is refused before the index is formed. A too large x, as above, is let through.
  EXPECT_EQ(dib.GetPixel(-1, 1), 0u);
  EXPECT_FALSE(dib.SetPixel(-1, 0, 7));
  EXPECT_FALSE(dib.SetPixel(0, 2, 7));
  EXPECT_TRUE(dib.SetPixel(2, 1, 7));
  EXPECT_EQ(*dib.GetP_Pixel(2, 1), 7u);
  EXPECT_EQ(dib.GetPosition(2, 1), 5);
}

// Fully opaque and fully transparent pictures both count as having no alpha; a single half
// transparent pixel among opaque ones is enough to change the answer.
TEST(QDib, CheckAlphaAsksForMixedAlpha) {
  q_DIB dib;
  EXPECT_FALSE(dib.CheckAlpha());
  dib.Create(2, 2);
  std::fill(dib.Pixels().begin(), dib.Pixels().end(), 0xFF000000u);
  EXPECT_FALSE(dib.CheckAlpha());
  std::fill(dib.Pixels().begin(), dib.Pixels().end(), 0x00FFFFFFu);
  EXPECT_FALSE(dib.CheckAlpha());
  std::fill(dib.Pixels().begin(), dib.Pixels().end(), 0xFF000000u);
  dib.SetPixel(1, 1, 0x80000000u);
  EXPECT_TRUE(dib.CheckAlpha());
}

TEST(QDib, TrimTakesStoredRowsAndClips) {
  const q_DIB dib = Numbered(100, 50);
  // The rectangle is 100 x 50, the size of the picture itself, and then counts as the whole
  // picture wherever it lies.
  const q_DIB same = DIB_Trim(dib, {10, 10, 110, 60});
  EXPECT_EQ(same.GetWidth(), 100);
  EXPECT_EQ(same.GetPixel(99, 49), 4999u);

  // Clipped to x 0 to 30 and y 10 to 20. The new (0, 0) is therefore index 10 * 100 = 1000.
  const q_DIB part = DIB_Trim(dib, {-20, 10, 30, 20});
  ASSERT_EQ(part.GetWidth(), 30);
  ASSERT_EQ(part.GetHeight(), 10);
  EXPECT_EQ(part.GetPixel(0, 0), 1000u);
  EXPECT_EQ(part.GetPixel(29, 9), 1929u);

  // A rectangle without width returns the picture whole, whereas one lying outside it gives an
  // empty bitmap.
  EXPECT_EQ(DIB_Trim(dib, {5, 5, 5, 9}).GetWidth(), 100);
  EXPECT_TRUE(DIB_Trim(dib, {200, 0, 300, 10}).IsEmpty());
}

TEST(QDib, TrimBackKeepsAMarginOfTheContent) {
  const q_DIB drawing = Drawing(1000, 800, {100, 100, 500, 400});
  const q_DIB trimmed = DIB_TrimBack(drawing, 5);
  // The content is 400 x 300 and both sides grow by 40. The margin is 5 percent of the longer
  // side, 20 pixels, and is used for the height as well, where 5 percent of 300 would give only
  // 330.
  EXPECT_EQ(trimmed.GetWidth(), 440);
  EXPECT_EQ(trimmed.GetHeight(), 340);
  EXPECT_EQ(trimmed.GetPixel(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(trimmed.GetPixel(20, 20), 0xFF000000u);

  // A small content gets the margin in pixels.
  const q_DIB small = DIB_TrimBack(Drawing(100, 100, {40, 40, 50, 50}), 5);
  // 5 percent of 10 pixels would be less than one, so 5 pixels are added on each side: 10 + 2 * 5
  // = 20.
  EXPECT_EQ(small.GetWidth(), 20);

  // Corners that differ: unchanged.
  q_DIB corners = Drawing(10, 10, {0, 0, 1, 1});
  EXPECT_EQ(DIB_TrimBack(corners, 5).GetWidth(), 10);

  // A uniform picture has no content: the margin around nothing at the end.
  q_DIB uniform = Drawing(30, 20, {0, 0, 0, 0});
  const q_DIB block = DIB_TrimBack(uniform, 5);
  EXPECT_EQ(block.GetWidth(), 5);
  EXPECT_EQ(block.GetHeight(), 5);
  // Without a margin nothing at all would be left of a uniform picture, so it comes back
  // unchanged.
  EXPECT_EQ(DIB_TrimBack(uniform, 0).GetWidth(), 30);
  EXPECT_EQ(DIB_TrimBack(q_DIB(), 5).GetWidth(), 0);
}

TEST(QDib, FlipVerticalReversesTheRows) {
  const q_DIB flipped = DIB_FlipVertical(Numbered(2, 3));
  // Rows 0 1, 2 3, 4 5 become 4 5, 2 3, 0 1.
  EXPECT_EQ(flipped.GetPixel(0, 0), 4u);
  EXPECT_EQ(flipped.GetPixel(1, 2), 1u);
  EXPECT_EQ(DIB_FlipVertical(DIB_FlipVertical(Numbered(3, 3))).GetPixel(2, 2), 8u);
}

TEST(QDib, FastReaderTakes24And32BitFilesOnly) {
  ScratchFolder scratch;
  // 3 x 2 pixels of 24 bits: nine bytes a row and three of padding.
  const std::string rows = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + "PAD" +
                           std::string("\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12", 9) + "PAD";
  const q_DIB dib = Load_BMP(scratch.file("rgb.bmp", BmpBytes(3, 2, 24, 54, rows)).c_str());
  ASSERT_EQ(dib.GetWidth(), 3);
  // The file stores blue, green, red, so 01 02 03 becomes 0xFF030201. The alpha is filled in as
  // 255, which is why CheckAlpha finds nothing below.
  EXPECT_EQ(dib.GetPixel(0, 0), 0xFF030201u);
  EXPECT_EQ(dib.GetPixel(2, 1), 0xFF121110u);
  EXPECT_FALSE(dib.CheckAlpha());
  // Any extension is read.
  EXPECT_EQ(DIB_Load(scratch.file("rgb.dat", BmpBytes(3, 2, 24, 54, rows)).c_str()).GetWidth(), 3);

  // A file cut inside a row leaves the rest of it 0.
  const q_DIB cut =
      Load_BMP(scratch.file("cut.bmp", BmpBytes(3, 2, 24, 54, rows.substr(0, 13))).c_str());
  // 13 bytes are the first row with its padding and one byte of the second, too few for a pixel.
  EXPECT_EQ(cut.GetPixel(0, 1), 0u);
  EXPECT_EQ(cut.GetPixel(2, 0), 0xFF090807u);

  const std::string pixel(4, '\x10');
  // In order: one byte short of the 54 header bytes, pixels starting at 66 behind masks, rows
  // stored top-down, a side above 20000, 8 bits per pixel, and no file at all. Each has to come
  // back as an empty bitmap.
  for (const std::wstring& refused :
       {scratch.file("short.bmp", std::string(53, 'B')),
        scratch.file("masks.bmp", BmpBytes(1, 1, 32, 66, std::string(12, '\0') + pixel)),
        scratch.file("topdown.bmp", BmpBytes(1, -1, 32, 54, pixel)),
        scratch.file("wide.bmp", BmpBytes(20001, 1, 32, 54, pixel)), Fixture("bmp8.bmp"),
        scratch.path("missing.bmp")}) {
    EXPECT_TRUE(Load_BMP(refused.c_str()).IsEmpty()) << platform::to_utf8(refused);
  }
  // A 32-bit file shorter than its pixels fills what it holds.
  const q_DIB partial = Load_BMP(scratch.file("part.bmp", BmpBytes(2, 2, 32, 54, pixel)).c_str());
  // Four of sixteen bytes are there. With 32 bits the alpha comes from the file, here 0x10, and is
  // not filled in.
  EXPECT_EQ(partial.GetPixel(0, 0), 0x10101010u);
  EXPECT_EQ(partial.GetPixel(1, 0), 0u);
}

TEST(QDib, SaveAndLoadKeepEveryPixelWithAlpha) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  q_DIB dib = Numbered(5, 3);
  dib.SetPixel(1, 1, 0x80FF4020u);
  const std::wstring file = scratch.path("out.bmp");
  ASSERT_TRUE(DIB_Save(dib, file.c_str()));
  const std::string bytes = file_bytes(file);
  ASSERT_EQ(bytes.size(), 54u + 60u);
  // Bytes 2 to 5 hold the file size: 54 of headers and 5 * 3 * 4 = 60 of pixels.
  EXPECT_EQ(Dword(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2), 114u);
  const q_DIB back = Load_BMP(file.c_str());
  ASSERT_EQ(back.GetPixelCount(), 15);
  // Most of these pixels have alpha 0, so a reader that forced them opaque would fail here.
  EXPECT_TRUE(std::equal(back.Pixels().begin(), back.Pixels().end(), dib.Pixels().begin()));
  // ImageMagick reads the same colours.
  const Rgba peer = MagickPixels(file);
  // Row 1 of three is the middle one, so it is the same row counted from the top or from the
  // bottom.
  EXPECT_EQ(peer.at(1, 1)[0], 0xFF);
  EXPECT_EQ(peer.at(1, 1)[2], 0x20);

  // An empty bitmap leaves the target as it was, and failures are told.
  const std::wstring kept = scratch.file("kept.bmp", "old");
  EXPECT_FALSE(DIB_Save(q_DIB(), kept.c_str()));
  // The empty bitmap has to be refused before the target is opened for writing, which would
  // truncate it.
  EXPECT_EQ(file_bytes(kept), "old");
  EXPECT_FALSE(DIB_Save(dib, scratch.path("no/such/folder/x.bmp").c_str()));
}

TEST(QDib, RawRowsKeepTheirPadding) {
  // 3 x 2 pixels of 24 bits, each row padded to 12 bytes: every pixel is read.
  const std::string rows = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + "PAD" +
                           std::string("\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12", 9) + "PAD";
  const q_DIB dib = ToPelkan(rows.data(), 24, 3, 2);
  EXPECT_EQ(dib.GetPixel(2, 1), 0xFF121110u);
  // The second row starts at byte 12. Taken as packed rows, it would start at byte 9, inside the
  // padding.
  EXPECT_EQ(dib.GetPixel(0, 1), 0xFF0C0B0Au);

  const std::uint32_t values[] = {1, 2, 3, 0x80000004u};
  const q_DIB wide = ToPelkan(values, 32, 2, 2);
  EXPECT_EQ(wide.GetPixel(1, 1), 0x80000004u);
  EXPECT_TRUE(ToPelkan(values, 16, 2, 2).IsEmpty());
  EXPECT_TRUE(ToPelkan(nullptr, 32, 2, 2).IsEmpty());
  EXPECT_TRUE(ToPelkan(values, 32, 0, 2).IsEmpty());
  // `values` holds four pixels only, so the width has to be refused before any row is read.
  EXPECT_TRUE(ToPelkan(values, 32, 30000, 1).IsEmpty());
}

TEST(QDib, ImagesAndCodecsKeepPixelsAndAlpha) {
  ScratchFolder scratch;
  Image image;
  ASSERT_EQ(image.Load(Fixture("png32_alpha.png")), 1);
  const q_DIB dib = ToPelkan(image);
  ASSERT_EQ(dib.GetWidth(), int(image.GetWidth()));
  // Both sides count from the bottom left, so equal indexes mean equal places.
  for (int i = 0; i < dib.GetPixelCount(); ++i) ASSERT_EQ(dib.Pixels()[i], image.GetARGB(i));
  EXPECT_TRUE(dib.CheckAlpha());

  const std::wstring file = scratch.path("alpha.bmp");
  ASSERT_TRUE(DIB_Save(dib, file.c_str()));
  Image back;
  ASSERT_EQ(back.Load(file), 1);
  EXPECT_EQ(MaxDifference(PicturePixels(back), PicturePixels(image)), 0);
  EXPECT_TRUE(ToPelkan(Image()).IsEmpty());
}

TEST(QDib, PlatformBitmapsBecomeStraightAlphaBottomUp) {
  platform::Bitmap bitmap = platform::Bitmap::create(2, 3);
  ASSERT_TRUE(bitmap);
  cairo_surface_t* surface = bitmap.surface();
  // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work with stale contents. Rows are reached by the stride, which can exceed width * 4.
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::uint32_t top = 0x80400000u;     // half transparent red, premultiplied
  const std::uint32_t bottom = 0xFF00FF00u;  // opaque green
  std::memcpy(data, &top, 4);
  std::memcpy(data + 2 * stride + 4, &bottom, 4);
  cairo_surface_mark_dirty(surface);

  const std::vector<std::uint8_t> block = DIB_WorkBlock(bitmap);
  // 1068 is the 1064-byte header block and four bytes more; the 24 bytes of pixels that
  // biSizeImage announces would not fit in it.
  ASSERT_EQ(block.size(), 1068u);
  const BitmapInfoHeader info = BitmapInfoHeader::Read(block);
  EXPECT_EQ(info.biSize, 40u);
  EXPECT_EQ(info.biWidth, 2);
  EXPECT_EQ(info.biHeight, 3);
  EXPECT_EQ(info.biBitCount, 32);
  EXPECT_EQ(info.biSizeImage, 24u);
  EXPECT_TRUE(DIB_WorkBlock(platform::Bitmap()).empty());

  const q_DIB dib = ToPelkan(bitmap);
  ASSERT_EQ(dib.GetHeight(), 3);
  // The surface's top row is y = 2 here. Dividing by alpha turns red 0x40 into 0x40 * 255 / 0x80 =
  // 127.5, rounded to 0x80.
  EXPECT_EQ(dib.GetPixel(0, 2), 0x80800000u);
  EXPECT_EQ(dib.GetPixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(dib.GetPixel(1, 1), 0u);
  EXPECT_TRUE(ToPelkan(platform::Bitmap()).IsEmpty());
}

TEST(ConvertDib, OwnReadersReduceLargePicturesOnly) {
  ScratchFolder scratch;
  Image large;
  large.SetImageSize(1024, 768);
  for (int i = 0; i < int(large.GetCount()); ++i) large.SetARGB(i, 0xFF336699u);
  ASSERT_EQ(large.Save(scratch.path("large.jpg")), 1);
  ASSERT_TRUE(
      ConvertDIB(scratch.path("large.jpg").c_str(), scratch.path("large.out").c_str(), 256));
  // The target ends in .out and is still a bitmap file. The longer side becomes 256 and the other
  // follows: 768 / 4 = 192.
  const q_DIB reduced = Load_BMP(scratch.path("large.out").c_str());
  EXPECT_EQ(reduced.GetWidth(), 256);
  EXPECT_EQ(reduced.GetHeight(), 192);

  Image small;
  small.SetImageSize(200, 100);
  small.SetBitCount(32);
  for (int i = 0; i < int(small.GetCount()); ++i) small.SetARGB(i, 0x40102030u);
  ASSERT_EQ(small.Save(scratch.path("small.png")), 1);
  ASSERT_TRUE(
      ConvertDIB(scratch.path("small.png").c_str(), scratch.path("small.bmp").c_str(), 256));
  const q_DIB kept = Load_BMP(scratch.path("small.bmp").c_str());
  // Both sides are below 256 already, and the picture is not enlarged. The pixel checked next
  // shows that its alpha of 0x40 survives the PNG and the bitmap.
  EXPECT_EQ(kept.GetWidth(), 200);
  EXPECT_EQ(kept.GetPixel(7, 7), 0x40102030u);
}

TEST(ConvertDib, FilesOnlyImageMagickReadsGoThroughTheConverter) {
  ASSERT_FALSE(im_convert_program().empty())
      << "ImageMagick's convert is not installed (tools/dev deps installs it)";
  ScratchFolder scratch;
  const std::wstring out = scratch.path("photo.bmp");
  // A layered file: the composite is taken.
  ASSERT_TRUE(ConvertDIB(Fixture("photo.psd").c_str(), out.c_str(), 0));
  // Both pictures are decoded by ImageMagick, so what is compared is the conversion and not two
  // readers. One step per channel is allowed for rounding.
  EXPECT_LE(MaxDifference(MagickPixels(out), MagickPixels(Fixture("photo.psd"))), 1);
  // The intermediate bitmap is gone.
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::to_utf8(Get_Quenta_tmp_date()))) {
    // The folder is searched by name, so an entry named after photo.psd fails the test whoever
    // left it there.
    EXPECT_EQ(entry.path().filename().string().find("photo.psd"), std::string::npos);
  }
  EXPECT_FALSE(ConvertDIB(scratch.file("junk.psd", "not a picture").c_str(), out.c_str(), 0));
}

}  // namespace
