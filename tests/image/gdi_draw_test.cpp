#include "image/gdi_draw.h"
#include "platform/raster_dc.h"
#include "settings/env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::Rect;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

std::uint32_t At(const platform::DC& dc, int x, int y) {
  return dc.GetPixels().Row(y)[x] & 0xFFFFFF;
}

// The pixel form (0x00RRGGBB) of a colour 0x00BBGGRR.
std::uint32_t Pixel(std::uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TEST(GdiDraw, ShadesAndRings) {
  EXPECT_EQ(Color3D_Light(0x00808080), 0x00BFBFBFu);
  EXPECT_EQ(Color3D_Light(0x00C0C0C0), 0x00FFFFFFu);
  EXPECT_EQ(Color3D_LGray(0x00F0F0F0), 0x00FFFFFFu);
  EXPECT_EQ(Color3D_DGray(0x00FFFFFF), 0x00AAAAAAu);
  EXPECT_EQ(Color3D_Dark_(0x00FFFFFF), 0x007F7F7Fu);
  EXPECT_EQ(Color3D_Face_(0xFF123456), 0x00123456u);
  EXPECT_EQ(Color3D_Light(0x00C1103F), 0x00FF4F7Eu);  // channels apart
  const Rect r{10, 10, 30, 20};
  EXPECT_EQ(Rect_Outer_(r), r);
  EXPECT_EQ(Rect_RB_Out(r), r);
  EXPECT_EQ(Rect_LT_Out(r), (Rect{10, 10, 29, 19}));
  EXPECT_EQ(Rect_Inner_(r), (Rect{11, 11, 29, 19}));
  EXPECT_EQ(Rect_RB_In_(r), (Rect{11, 11, 29, 19}));
  EXPECT_EQ(Rect_LT_In_(r), (Rect{11, 11, 28, 18}));
  EXPECT_EQ(Rect_Face__(r), (Rect{12, 12, 28, 18}));
  const std::uint32_t c = 0x00808080;
  const std::uint32_t raised[5] = {Color3D_Light(c), Color3D_LGray(c), c, Color3D_DGray(c),
                                   Color3D_Dark_(c)};
  const std::uint32_t sunken[5] = {Color3D_Dark_(c), Color3D_DGray(c), c, Color3D_LGray(c),
                                   Color3D_Light(c)};
  for (unsigned pos = 1; pos <= 5; ++pos) {
    EXPECT_EQ(LGB_GetColor(c, kEdgeRaised, pos), raised[pos - 1]);
    EXPECT_EQ(LGB_GetColor(c, kEdgeSunken, pos), sunken[pos - 1]);
  }
  EXPECT_EQ(LGB_GetColor(c, 7, 1), c);
  EXPECT_EQ(LGB_GetColor(c, kEdgeRaised, 6), c);
}

TEST(GdiDraw, FillsWithoutOutlineKeepTheSelection) {
  platform::RasterDC dc(20, 20, kWhite);
  const platform::Pen pen(platform::PS_DASH, 0, 0x0000FF);
  dc.SelectObject(pen);
  EXPECT_EQ(FillEllipse(&dc, {0, 0, 20, 20}, 0x00FF00), 1);
  EXPECT_EQ(dc.GetCurrentPen(), pen);
  EXPECT_EQ(At(dc, 10, 10), 0x0000FF00u);
  EXPECT_EQ(At(dc, 0, 0), kWhite);
  EXPECT_EQ(FillRoundRect(&dc, {0, 0, 20, 20}, 0xFF0000, {6, 6}), 1);
  EXPECT_EQ(At(dc, 10, 0), 0x000000FFu);
  EXPECT_EQ(At(dc, 0, 0), kWhite);
}

// Smooth drawing is on by default: bevels are gradients along the
// element's longer side's cross direction.
TEST(GdiDraw, SmoothBevelsRunAcrossTheElement) {
  ASSERT_EQ(IsSupportedGDIPlus(), 1);
  const std::uint32_t grey = 0x00808080;
  platform::RasterDC wide(300, 20, kWhite);
  const Rect wide_rect{0, 0, 300, 20};
  Rect3D(&wide, &wide_rect, grey, 85, 3, 3);
  EXPECT_GT(At(wide, 150, 1) & 0xFF, At(wide, 150, 18) & 0xFF);  // light top, dark bottom
  EXPECT_EQ(At(wide, 2, 10), At(wide, 297, 10));
  platform::RasterDC tall(20, 300, kWhite);
  const Rect tall_rect{0, 0, 20, 300};
  Rect3D(&tall, &tall_rect, grey, 85, 3, 3);
  EXPECT_GT(At(tall, 1, 150) & 0xFF, At(tall, 18, 150) & 0xFF);  // light left, dark right
  // A corner box as large as the element makes it an ellipse.
  platform::RasterDC ellipse(100, 40, kWhite);
  DrawEdgeEllipse(&ellipse, {0, 0, 100, 40}, grey, kEdgeRaised);
  EXPECT_EQ(At(ellipse, 1, 1), kWhite);
  EXPECT_EQ(At(ellipse, 50, 20), Pixel(grey));
}

// With both switches off the bevels are stacked plain shapes. The switches
// are read once a process, so this runs in a process of its own, which puts
// them back once they are read.
void DrawPlainBevelsAndExit() {
  Env suite(Profile::GetReg_Common().c_str());
  Profile program(L"");
  suite.SetInt(L"GDIPlus", L"UseGDIPlus", 0);
  program.SetInt(L"GDIPlus", L"UseGDIPlus", 0);
  const int smooth = IsSupportedGDIPlus();
  suite.SetInt(L"GDIPlus", L"UseGDIPlus", 1);
  program.SetInt(L"GDIPlus", L"UseGDIPlus", 1);
  const std::uint32_t grey = 0x00808080;
  platform::RasterDC dc(30, 20, kWhite);
  const Rect rect{0, 0, 30, 20};
  Rect3D(&dc, &rect, grey, 85, 2, 2);
  // Narrower than two bevels: only filled.
  platform::RasterDC narrow(3, 10, kWhite);
  const Rect three{0, 0, 3, 10};
  Rect3D(&narrow, &three, grey, 85, 2, 2);
  platform::RasterDC round(40, 40, kWhite);
  DrawEdgeRoundRect(&round, {0, 0, 40, 40}, grey, kEdgeSunken, {10, 10});
  const bool ok = smooth == 0 && At(dc, 1, 0) == Pixel(Color3D_Light(grey)) &&
                  At(dc, 15, 10) == Pixel(grey) && At(dc, 28, 18) == Pixel(Color3D_Dark_(grey)) &&
                  At(narrow, 0, 0) == Pixel(grey) && At(narrow, 2, 9) == Pixel(grey) &&
                  At(round, 20, 20) == Pixel(grey) &&
                  At(round, 20, 0) == Pixel(Color3D_Dark_(grey));
  std::exit(ok ? 0 : 1);
}

TEST(GdiDrawDeathTest, PlainBevelsWithoutSmoothDrawing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DrawPlainBevelsAndExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
