/*
 * Checks how pictures, DIBs and icons reach a device context, and how an image with a transparent
 * background is made from drawing. Results are judged in two ways: a RasterDC is really drawn on
 * and its pixels are read back, while a RecordingDC lists the calls it receives, which shows the
 * path taken on a printer or the exact placing of an icon. Picture rows count from the bottom and
 * raster rows from the top, so the expected positions are flipped between them.
 */
#include "image/dib_draw.h"
#include "image/image_alpha.h"
#include "image/image_root.h"
#include "platform/raster_dc.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Rect;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Returns the top byte as well. Tests that care only about the colour mask it off.
std::uint32_t At(const platform::DC& dc, int x, int y) { return dc.GetPixels().Row(y)[x]; }

// A picture of `width` x `height` in one colour 0xAARRGGBB.
ImageRoot Plain(unsigned width, unsigned height, std::uint32_t argb, unsigned bits = 32) {
  ImageRoot image;
  image.SetImageSize(width, height);
  image.SetBitCount(bits);
  for (unsigned i = 0; i < width * height; ++i) image.SetARGB(int(i), argb);
  return image;
}

TEST(ImageDraw, FitsPicturesIntoRectangles) {
  struct Case {
    unsigned width, height;
    Rect rect, expected;
  };
  const Case cases[] = {
      {30, 20, {}, {0, 0, 30, 20}},                       // own size at the origin
      {100, 100, {0, 0, 200, 100}, {50, 0, 150, 100}},    // height decides
      {100, 50, {10, 10, 110, 210}, {10, 85, 110, 135}},  // width decides
      {10, 10, {0, 0, 40, 40}, {0, 0, 40, 40}},           // enlarged
  };
  // The smaller scale wins and the spare room is halved. In the third case 100 x 50 meets a room
  // of 100 x 200: the width allows a scale of 1, the height 4, so 150 rows are spare and the top
  // is 10 + 75 = 85.
  for (const Case& c : cases) EXPECT_EQ(FitPicture(c.width, c.height, c.rect), c.expected);
}

TEST(ImageDraw, DrawTakesThePixelsOnADisplayAndAMemoryBitmapOnAPrinter) {
  ImageRoot image = Plain(4, 2, 0xFF0000FF);
  image.SetARGB(0, 0, 0xFFFF0000);  // bottom-left red
  platform::RasterDC display(10, 10, kWhite);
  EXPECT_EQ(image.Draw(&display, Rect{}), 1);
  EXPECT_EQ(At(display, 0, 1), 0x00FF0000u);  // the bottom row is drawn lowest
  EXPECT_EQ(At(display, 3, 0), 0x000000FFu);
  EXPECT_EQ(At(display, 4, 0), kWhite);

  platform::RecordingDC printer(platform::DeviceCaps{platform::DT_RASPRINTER, 4800, 6800});
  EXPECT_EQ(image.Draw(&printer, Rect{100, 100, 300, 200}, 0), 1);
  const std::vector<platform::DcCall>& calls = printer.Calls();
  ASSERT_FALSE(calls.empty());
  // One copy of the whole white-backed memory bitmap by the raster operation
  // of the settings.
  EXPECT_EQ(calls.back().name, "StretchDIBits");
  // The source is 200 x 100 like the target, not 4 x 2: the picture is scaled into the memory
  // bitmap first, and the printer gets a copy at one to one.
  EXPECT_EQ(calls.back().args, (std::vector<int>{100, 100, 200, 100, 0, 0, 200, 100, 0xCC0020}));

  ImageRoot empty;
  EXPECT_EQ(empty.Draw(&display, Rect{}), 0);
}

TEST(ImageDraw, DrawABBlendsByStraightAlphaOfThirtyTwoBitPictures) {
  // Half-transparent red over white: red stays full, the others halve.
  ImageRoot image = Plain(1, 1, 0x80FF0000);
  platform::RasterDC dc(1, 1, kWhite);
  image.DrawAB(&dc, Rect{});
  // Alpha 128 leaves 127 of 255 for the white below: red is 128 + 127 = 255, green and blue are
  // 127, or 0x7F.
  EXPECT_EQ(At(dc, 0, 0) & 0xFFFFFF, 0x00FF7F7Fu);
  // A 24-bit picture's alpha bytes mean nothing.
  ImageRoot opaque = Plain(1, 1, 0x00FF0000, 24);
  platform::RasterDC dc24(1, 1, kWhite);
  opaque.Draw(&dc24, Rect{}, 1);
  // Alpha is 0 in this picture, so a blend that used it would have left the pixel white.
  EXPECT_EQ(At(dc24, 0, 0) & 0xFFFFFF, 0x00FF0000u);
  // On a printer the blend goes through a white memory bitmap.
  platform::RecordingDC printer(platform::DeviceCaps{platform::DT_RASPRINTER, 4800, 6800});
  image.DrawAB(&printer, Rect{0, 0, 10, 10});
  EXPECT_EQ(printer.Calls().back().name, "StretchDIBits");
}

TEST(ImageDraw, DibCopiesAndBlends) {
  q_DIB dib;
  dib.Create(2, 1);
  dib.SetPixel(0, 0, 0x80FF0000);
  dib.SetPixel(1, 0, 0x000000FF);
  platform::RasterDC dc(2, 1, kWhite);
  EXPECT_TRUE(AlphaBlend(dc, Get_DIB_RECT(dib), dib));
  EXPECT_EQ(At(dc, 0, 0) & 0xFFFFFF, 0x00FF7F7Fu);
  EXPECT_EQ(At(dc, 1, 0), kWhite);  // transparent stays unseen
  // The plain copy ignores alpha: the second pixel, unseen in the blend above, now comes out blue.
  EXPECT_TRUE(StretchDIBits(dc, Get_DIB_RECT(dib), dib));
  EXPECT_EQ(At(dc, 0, 0), 0x00FF0000u);
  EXPECT_EQ(At(dc, 1, 0), 0x000000FFu);
  EXPECT_FALSE(AlphaBlend(dc, Rect{}, q_DIB()));
  // A raster context's pixels come back bottom-up, as drawn.
  const q_DIB back = ToPelkan(dc);
  EXPECT_EQ(back.GetWidth(), 2);
  EXPECT_EQ(back.GetPixel(1, 0), 0x000000FFu);
}

TEST(ImageAlpha, SceneOpaqueAndBackgroundTransparent) {
  ImageAlpha alpha;
  EXPECT_FALSE(alpha.SetImageSize(0, 300));
  // A height of 0 means a square, here 40 x 40, while a width of 0 is refused.
  EXPECT_TRUE(alpha.SetImageSize(40, 0));
  for (platform::DC* dc : {alpha.GetMemoryDC1(), alpha.GetMemoryDC2()}) {
    ASSERT_NE(dc, nullptr);
    dc->SelectObject(platform::Brush(platform::RGB(255, 0, 0)));
    // Without this, an outline in the pen's own colour could break the check below that each pixel
    // is either clear or opaque red.
    dc->SelectObject(platform::GetStockPen(platform::NULL_PEN));
    dc->Ellipse(5, 5, 35, 35);
  }
  const q_DIB image = alpha.GetImage();
  ASSERT_EQ(image.GetWidth(), 40);
  ASSERT_EQ(image.GetHeight(), 40);
  int opaque = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t v = image.GetPixel(x, y);
      ASSERT_TRUE(v == 0 || v == 0xFFFF0000u) << std::hex << v;
      opaque += v != 0;
    }
  // The circle has a radius of 15 and so covers about 707 pixels; 500 leaves room for how its edge
  // is drawn.
  EXPECT_GT(opaque, 500);
  EXPECT_EQ(image.GetPixel(0, 0), 0u);
  EXPECT_EQ(image.GetPixel(20, 20), 0xFFFF0000u);

  ImageAlpha small(0);
  small.GetMemoryDC1();
  EXPECT_EQ(small.GetImage().GetWidth(), 10);
}

TEST(FileIcons, IconDrawnIntoASquareOnLightBlue) {
  // No such file exists, so the icon cannot depend on the picture's content.
  const q_DIB icon = GetIcon_DIB(L"/nowhere/picture.png", 64);
  ASSERT_FALSE(icon.IsEmpty());
  EXPECT_EQ(icon.GetWidth(), 64);
  EXPECT_EQ(icon.GetPixel(0, 0) & 0xFFFFFF, 0x00F0F0FFu);
  EXPECT_EQ(icon.GetPixel(63, 63) & 0xFFFFFF, 0x00F0F0FFu);
  int drawn = 0;
  for (int y = 10; y < 54; ++y)
    for (int x = 10; x < 54; ++x) drawn += (icon.GetPixel(x, y) & 0xFFFFFF) != 0x00F0F0FFu;
  EXPECT_GT(drawn, 200);
  EXPECT_TRUE(GetIcon_DIB(L"/nowhere/picture.png", 0).IsEmpty());
}

TEST(FileIcons, IconDrawPlacesAndScales) {
  platform::Bitmap icon = platform::Bitmap::create(32, 32);
  struct Case {
    Rect rect;
    int resize, stretch;
    std::vector<int> args;  // x, y, width, height of the drawing
  };
  // With both switches 0 the icon keeps its size and is centred: (100 - 32) / 2 = 34. Resize alone
  // keeps it square, so a height of 50 gives 50 x 50 at x = 25. Stretch fills the rectangle, and
  // swapped corners are put in order first.
  const Case cases[] = {
      {{0, 0, 100, 100}, 0, 0, {34, 34, 32, 32}}, {{0, 0, 100, 50}, 1, 0, {25, 0, 50, 50}},
      {{0, 0, 100, 50}, 1, 1, {0, 0, 100, 50}},   {{100, 50, 0, 0}, 1, 1, {0, 0, 100, 50}},
      {{0, 0, 20, 20}, 0, 0, {0, 0, 20, 20}},  // too small to fit: fitted
  };
  for (const Case& c : cases) {
    platform::RecordingDC dc;
    EXPECT_TRUE(Icon_Draw(dc, c.rect, icon, c.resize, c.stretch));
    ASSERT_EQ(dc.Calls().size(), 1u);
    EXPECT_EQ(dc.Calls()[0].args, c.args);
  }
  platform::RecordingDC dc;
  EXPECT_FALSE(Icon_Draw(dc, {0, 0, 10, 10}, platform::Bitmap(), 1, 1));
}

}  // namespace
