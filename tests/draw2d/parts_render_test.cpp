#include "draw2d/parts_render.h"

#include "image/image.h"
#include "model/parts_array.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::Size;

namespace {

// A part drawn and filled in one colour (0x00BBGGRR).
Parts1 Coloured(std::uint32_t color) {
  Parts1 part;
  part.SetSColor(color);
  return part;
}

// The pixel at (x, y) counted from the top row.
std::uint32_t PixelAt(const q_DIB& dib, int x, int y) {
  return dib.GetPixel(x, dib.GetHeight() - 1 - y);
}

TEST(PartsRenderTest, OutputSizeIsMadeUsable) {
  struct Case {
    Size in;
    Size out;
  };
  for (const Case& c :
       {Case{{0, 0}, {100, 100}}, Case{{5, 300}, {300, 300}}, Case{{300, 5}, {300, 300}},
        Case{{5, 5}, {10, 10}}, Case{{200, 300}, {200, 300}}}) {
    EXPECT_EQ(PartsA_OutSize(c.in, {100, 100}), c.out) << c.in.cx << "x" << c.in.cy;
  }
}

TEST(PartsRenderTest, PictureTakesTheAspectOfTheModel) {
  PartsA model;
  Parts1 part;
  part.SetLine(P3(0, 0, 0), P3(200, 100, 0));
  model.Add(part);
  const PartsView wide = PartsA_FitView(model, Eye('n'), {400, 400});
  EXPECT_EQ(wide.size, (Size{400, 200}));
  // An empty model keeps a usable picture.
  const PartsView empty = PartsA_FitView(PartsA(), Eye('R'), {0, 0});
  EXPECT_GE(empty.size.cx, 10);
  EXPECT_GE(empty.size.cy, 10);
}

TEST(PartsRenderTest, FlatAndSolidModelsShowTheirColourOnWhite) {
  struct Case {
    const char* what;
    P3 high;  // the box from the origin
    EyeKind eye;
  };
  for (const Case& c :
       {Case{"flat", P3(100, 100, 0), 'n'}, Case{"solid", P3(100, 100, 100), 'R'}}) {
    SCOPED_TRACE(c.what);
    PartsA model;
    Parts1 part = Coloured(0x0000FF);
    if (c.high.z == 0) {
      part.SetFace(std::vector<P3>{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 1);
    } else {
      part.SetBoxFace(P3(0, 0, 0), c.high);
    }
    model.Add(part);
    const PartsView view = PartsA_FitView(model, Eye(c.eye), {200, 200});
    const q_DIB dib = PartsA_DrawDIB(model, view);
    ASSERT_EQ(dib.GetWidth(), view.size.cx);
    const std::uint32_t centre = PixelAt(dib, dib.GetWidth() / 2, dib.GetHeight() / 2);
    // Red, shaded by the faces' angle to the eye; never a blend.
    EXPECT_GT(centre & 0xFF0000, 0u) << std::hex << centre;
    EXPECT_EQ(centre & 0x00FFFF, 0u) << std::hex << centre;
    EXPECT_EQ(centre >> 24, 0xFFu);
    if (c.high.z == 0) EXPECT_EQ(centre, 0xFFFF0000u);
    if (c.high.z != 0) EXPECT_EQ(PixelAt(dib, 0, 0), 0xFFFFFFFFu);
  }
}

TEST(PartsRenderTest, ToPelkanWritesWholeFilesOrNone) {
  PartsA model;
  Parts1 part = Coloured(0x00FF00);
  part.SetFace(std::vector<P3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  model.Add(part);
  const fs::path dir = fs::temp_directory_path() / "parts_render_test";
  fs::create_directories(dir);

  const fs::path png = dir / "top.png";
  ASSERT_EQ(PartsA_ToPelkan(model, png.wstring(), Eye('n'), {64, 64}), 1);
  Image image;
  ASSERT_EQ(image.Load(png.wstring()), 1);
  EXPECT_EQ(image.GetWidth(), 64u);
  // An extension without a writer goes to a TGA beside it.
  ASSERT_EQ(PartsA_ToPelkan(model, (dir / "top.xyz").wstring(), Eye('n'), {0, 0}), 1);
  EXPECT_TRUE(fs::exists(dir / "top.xyz.tga"));
  // A folder that does not exist: nothing written, nothing left.
  EXPECT_EQ(PartsA_ToPelkan(model, (dir / "none" / "a.png").wstring(), Eye('n'), {0, 0}), 0);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
  fs::remove_all(dir);
}

TEST(PartsRenderTest, ToDarkShiftsBrightColoursOnly) {
  const auto shifted = [](std::uint32_t color, short shift) {
    PartsA model;
    Parts1 part;
    part.SetColor(color);
    model.Add(part);
    EXPECT_EQ(PartsA_ToDark(model, 100, shift), 1);
    return model[0].GetPColor();
  };
  // Red 200 darkened by 50: the brightest channel drops to 150, the hue stays.
  const std::uint32_t darker = shifted(0x6464C8, -50);
  EXPECT_EQ(platform::GetRValue(darker), 150);
  EXPECT_EQ(platform::GetGValue(darker), platform::GetBValue(darker));
  EXPECT_LT(platform::GetGValue(darker), 150);
  // Below the brightness limit nothing changes; past white the colour pales.
  EXPECT_EQ(shifted(0x101010, -50), 0x101010u);
  EXPECT_EQ(shifted(0x6464C8, 100), 0xFFFFFFu);
}

}  // namespace
