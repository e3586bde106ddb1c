/*
 * Renders small scenes through OpGL into pictures in memory and checks pixels, GL state and return
 * values against figures worked out by hand. Most scenes follow one order: clear, projection,
 * view, then light or material, then faces. Where only coverage matters the background is cleared
 * with alpha 0, so a pixel's top byte tells the model from the ground. Many results depend on
 * settings stored in profiles, so tests write these before the call that reads them, and the
 * fixture clears the OpenGL sections afterwards.
 */
#include "view/opgl.h"

#include "gl_test_support.h"
#include "image/texture.h"
#include "platform/gl_context.h"
#include "platform/text_codec.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "tests/support/captured_stderr.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace {

using view_test::near_colour;
using view_test::render;
using view_test::Rgba;

constexpr int kSide = 100;
const platform::Rect kPicture{0, 0, kSide, kSide};

// A square of side 2 about the origin in the xy plane, seen from above.
const E6 kSquare{P3(-1, -1, 0), P3(1, 1, 0)};
const Eye kTopView{P3(0, 0, 10), 'P', P3(0, 0, 0)};

// Draws the extent's outline at z 0 whatever its own z range is. The corners run counter-clockwise
// seen from above, so the front of the face is towards kTopView and the lights above it.
void draw_square(OpGL& gl, const E6& extent) {
  gl.Face(P3(extent.min.x, extent.min.y, 0), P3(extent.max.x, extent.min.y, 0),
          P3(extent.max.x, extent.max.y, 0), P3(extent.min.x, extent.max.y, 0));
}

// The six faces of a box.
void draw_box(OpGL& gl, const E6& box) {
  // Bit 0 picks the largest x, bit 1 the largest y and bit 2 the largest z: corner(5) is largest
  // x, smallest y, largest z.
  auto corner = [&](int bits) {
    return P3((bits & 1) != 0 ? box.max.x : box.min.x, (bits & 2) != 0 ? box.max.y : box.min.y,
              (bits & 4) != 0 ? box.max.z : box.min.z);
  };
  for (int axis = 0; axis < 3; ++axis) {
    // u and v are the bits of the two other axes. For axis 0 they are 2 and 4, so the faces are
    // the corners 0, 2, 6, 4 and 1, 3, 7, 5. Both go round the same way, so the order of the
    // corners does not tell the outside from the inside.
    const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
    for (const int fixed : {0, 1 << axis})
      gl.Face(corner(fixed), corner(fixed | u), corner(fixed | u | v), corner(fixed | v));
  }
}

// The square lit from lightAt in the given material, over black.
q_DIB lit_square(float r, float g, float b, const P3& lightAt) {
  return render(kSide, kSide, [&](OpGL& gl) {
    gl.ClearBack(0x000000, 1.0f);
    gl.Projection(kTopView, kSquare, kPicture, 1.0);
    gl.LookAt(kTopView, kSquare);
    // The light comes after LookAt because OpenGL transforms a light's position by the modelview
    // matrix in force when the light is set.
    gl.BaseLight(&lightAt);
    gl.Material(r, g, b, 1.0f);
    draw_square(gl, kSquare);
  });
}

// Settings outlive a test, so the two OpenGL sections that the tests write are cleared after each
// one; a clear colour or light left behind would change the pixels of the next. Other sections,
// such as Abort, are left to the test that writes them.
class OpGLTest : public testing::Test {
 protected:
  void TearDown() override {
    Profile(L"").SetStr(L"OpenGL\\981020", nullptr, nullptr);
    Profile(Profile::GetReg_Common().c_str()).SetStr(L"OpenGL", nullptr, nullptr);
  }
};

// Colours are packed with red in the lowest byte: 0x00336699 is red 0x99, green 0x66, blue 0x33.
// The alpha is passed separately.
TEST_F(OpGLTest, ClearColoursFillThePictureWithTheirAlpha) {
  struct Case {
    std::uint32_t colour;
    float alpha;
    Rgba want;
  } cases[] = {{0x00336699, 1.0f, {0x99, 0x66, 0x33, 255}},
               {0x00FFFFFF, 0.0f, {255, 255, 255, 0}},
               {0x00808080, 0.5f, {128, 128, 128, 128}}};
  for (const Case& c : cases) {
    const q_DIB picture = render(8, 4, [&](OpGL& gl) { gl.ClearBack(c.colour, c.alpha); });
    ASSERT_EQ(picture.GetWidth(), 8);
    for (const std::uint32_t pixel : picture.Pixels()) ASSERT_TRUE(near_colour(pixel, c.want));
  }
  // The colour alone keeps the alpha of the last clear.
  const std::uint32_t green = 0x0000FF00;
  // The expected alpha of 128 is the 0.5 of the last case above, set in an earlier render, so that
  // case has to stay last.
  const q_DIB kept = render(2, 2, [&](OpGL& gl) { gl.ClearBack(&green); });
  EXPECT_TRUE(near_colour(kept.GetPixel(0, 0), {0, 255, 0, 128}));

  // Without a colour the settings give it, white and transparent by default.
  const q_DIB fallback = render(2, 2, [](OpGL& gl) { gl.ClearBack(nullptr); });
  EXPECT_TRUE(near_colour(fallback.GetPixel(1, 1), {255, 255, 255, 0}));
  Profile own(L"");
  // Only red and alpha are stored. Green and blue keep their default of 1, which makes the result
  // an opaque cyan.
  own.SetFlt(L"OpenGL\\981020", L"ClearColorR", 0.0);
  own.SetFlt(L"OpenGL\\981020", L"ClearColorA", 1.0);
  const q_DIB stored = render(2, 2, [](OpGL& gl) { gl.ClearBack(nullptr); });
  EXPECT_TRUE(near_colour(stored.GetPixel(1, 1), {0, 255, 255, 255}));
}

// The settings file's identity: a rewrite replaces the file.
std::pair<ino_t, std::int64_t> stamp(const std::wstring& file) {
  struct stat st {};
  // A file that cannot be read gives {0, 0}, so one missing both before and after compares equal,
  // while one created in between does not.
  if (::stat(platform::to_utf8(file).c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The crash guards of the clear and the swap write no settings per frame,
// and a program without a window is never stopped, nor asked, by what a
// killed run or an earlier default answer left in the settings.
TEST_F(OpGLTest, AStaleCrashGuardNeitherStopsNorAsksWithoutAWindow) {
  Profile own(L"");
  Env common(Profile::GetReg_Common().c_str());
  // Leaves the marks of both guards in both profiles. This has to come before the stamps are
  // taken, or the test's own writes would count as changes.
  for (const wchar_t* name : {L"ClearBack_::glClear", L"::SwapBuffers"}) {
    own.SetInt(L"Abort", (std::wstring(name) + L"_IgnoreFunction").c_str(), 1);
    common.SetInt(L"Abort", name, 1);
  }
  const auto ownBefore = stamp(own.GetName());
  const auto commonBefore = stamp(common.GetName());
  {
    CapturedStderr err;
    // Twenty frames, so that a write made per frame or only now and then would show up in the
    // stamps.
    for (int frame = 0; frame < 20; ++frame) {
      int cleared = 0;
      const q_DIB picture =
          render(2, 2, [&](OpGL& gl) { cleared = gl.ClearBack(0x000000FF, 1.0f); });
      EXPECT_EQ(cleared, 1);
      EXPECT_TRUE(near_colour(picture.GetPixel(0, 0), {255, 0, 0, 255}));
    }
    EXPECT_EQ(err.text().find("この機能は"), std::string::npos) << err.text();
  }
  EXPECT_EQ(stamp(own.GetName()), ownBefore);
  EXPECT_EQ(stamp(common.GetName()), commonBefore);
  // TearDown does not touch the Abort section, so the marks are taken out here; left in place they
  // would reach later tests.
  for (const wchar_t* name : {L"ClearBack_::glClear", L"::SwapBuffers"}) {
    own.SetStr(L"Abort", (std::wstring(name) + L"_IgnoreFunction").c_str(), nullptr);
    common.SetStr(L"Abort", name, nullptr);
  }
}

// For a client of 300 x 200 the side is 300 and the lower edge is (200 - 300) / 2 = -50, so the
// square reaches 50 pixels beyond the area at both ends of the shorter side.
TEST_F(OpGLTest, ViewportIsASquareOfTheLargerSideCentredOnTheClientArea) {
  struct Case {
    platform::Rect client;
    GLint want[4];
  } cases[] = {{{0, 0, 300, 200}, {0, -50, 300, 300}},
               {{0, 0, 200, 300}, {-50, 0, 300, 300}},
               {{0, 0, 64, 64}, {0, 0, 64, 64}}};
  for (const Case& c : cases) {
    render(4, 4, [&](OpGL& gl) {
      gl.Projection_0(kTopView, kSquare, c.client, 1.0);
      GLint viewport[4] = {};
      glGetIntegerv(GL_VIEWPORT, viewport);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], c.want[i]) << c.client.right << " " << i;
    });
  }
}

TEST_F(OpGLTest, ParallelProjectionFitsTheEnlargedExtentCentred) {
  // The extent enlarged by 1.3 fills the picture: the model covers the
  // middle 1 / 1.3 of it, centred, wherever the model lies.
  struct Case {
    E6 extent;
    double zoom;
  } cases[] = {{kSquare, 1.3}, {E6(P3(3, 5, 0), P3(5, 7, 0)), 1.3}, {kSquare, 2.0}};
  for (const Case& c : cases) {
    // Stored before render, since the projection is set up inside it. The case with zoom 2.0 shows
    // that the factor comes from this setting.
    Profile(Profile::GetReg_Common().c_str()).SetFlt(L"OpenGL", L"OrthoExtentZoom", c.zoom);
    const Eye eye(P3(0, 0, 10), 'P', c.extent.M());
    const q_DIB picture = render(kSide, kSide, [&](OpGL& gl) {
      gl.ClearBack(0x000000, 0.0f);
      gl.Projection(eye, c.extent, kPicture, 1.0);
      gl.LookAt(eye, c.extent);
      gl.Material(1, 1, 1, 1);
      draw_square(gl, c.extent);
    });
    // With zoom 1.3 half the model covers 50 / 1.3 = 38.46 pixels, so its edge lies at 11.54. The
    // samples keep a pixel clear of that edge: 13 and 86 must be covered, 10 and 89 must be
    // background.
    const double half = kSide / 2.0 / c.zoom;
    const int inside = int(std::ceil(kSide / 2.0 - half)) + 1;
    const int outside = int(std::floor(kSide / 2.0 - half)) - 1;
    for (const int at : {inside, kSide - 1 - inside}) {
      EXPECT_EQ(picture.GetPixel(at, kSide / 2) >> 24, 255u) << c.zoom << " at " << at;
      EXPECT_EQ(picture.GetPixel(kSide / 2, at) >> 24, 255u) << c.zoom << " at " << at;
    }
    for (const int at : {outside, kSide - 1 - outside}) {
      EXPECT_EQ(picture.GetPixel(at, kSide / 2) >> 24, 0u) << c.zoom << " at " << at;
      EXPECT_EQ(picture.GetPixel(kSide / 2, at) >> 24, 0u) << c.zoom << " at " << at;
    }
  }
}

// Only the middle and two opposite corners are sampled: the square has to be in view and must not
// fill the picture.
TEST_F(OpGLTest, PerspectiveEyeSeesTheModelInTheMiddle) {
  const Eye eye(P3(0, 0, 10), '3', P3(0, 0, 0));
  const q_DIB picture = render(kSide, kSide, [&](OpGL& gl) {
    gl.ClearBack(0x000000, 0.0f);
    gl.Projection(eye, kSquare, kPicture, 1.0);
    gl.LookAt(eye, kSquare);
    gl.Material(1, 1, 1, 1);
    draw_square(gl, kSquare);
  });
  EXPECT_EQ(picture.GetPixel(50, 50) >> 24, 255u);
  EXPECT_EQ(picture.GetPixel(1, 1) >> 24, 0u);
  EXPECT_EQ(picture.GetPixel(98, 98) >> 24, 0u);
}

TEST_F(OpGLTest, CubeKeepsAMarginInWideAndTallWindows) {
  // A cube seen from the views' default direction, in pictures that are not
  // square: the model must keep background on all four sides, while still
  // filling most of the side that limits it.
  const E6 cube(P3(0, 0, 0), P3(100, 100, 100));
  struct Case {
    char type;
    int width, height;
  } cases[] = {{'P', 300, 150}, {'P', 150, 300}, {'3', 300, 150},
               {'3', 150, 300}, {'P', 120, 120}, {'3', 120, 120}};
  for (const Case& c : cases) {
    const Eye eye(P3(700, -1000, 600), c.type, cube.M());
    const platform::Rect client{0, 0, c.width, c.height};
    const q_DIB picture = render(c.width, c.height, [&](OpGL& gl) {
      gl.ClearBack(0x000000, 0.0f);
      gl.Projection(eye, cube, client, 1.0);
      gl.LookAt(eye, cube);
      gl.Material(1, 1, 1, 1);
      draw_box(gl, cube);
    });
    // The bounds start out empty, left beyond right. If nothing is drawn right stays -1, and the
    // ASSERT_GE below stops the test before the margins are compared.
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if ((picture.GetPixel(x, y) >> 24) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const std::string where =
        std::string(1, c.type) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_GE(right, 0) << where;
    // At least a twentieth of each side stays background.
    const int marginX = c.width / 20, marginY = c.height / 20;
    // In a 300 x 150 picture the margins are 15 and, by integer division, 7: the cube has to lie
    // within columns 15 to 284 and rows 7 to 142.
    EXPECT_GE(left, marginX) << where;
    EXPECT_LE(right, c.width - 1 - marginX) << where;
    EXPECT_GE(top, marginY) << where;
    EXPECT_LE(bottom, c.height - 1 - marginY) << where;
    // One side reaching six tenths is enough, since the other may be much longer than the model
    // needs: for 300 x 150 that is 180 columns or 90 rows.
    const bool fillsWidth = right - left + 1 >= c.width * 6 / 10;
    const bool fillsHeight = bottom - top + 1 >= c.height * 6 / 10;
    EXPECT_TRUE(fillsWidth || fillsHeight)
        << where << ": " << left << ".." << right << " x " << top << ".." << bottom;
  }
}

TEST_F(OpGLTest, LightsAndMaterialsGiveTheLitColours) {
  // Global ambient 0.2 and light ambient 0.6 on the default material
  // ambient 0.2 add 0.16; the diffuse part is the material colour times the
  // cosine of the light's angle. A light on an axis has no highlight.
  struct Case {
    float r, g, b;
    P3 light;
    Rgba want;
  } cases[] = {{0.5f, 0.25f, 0.0f, P3(0, 0, 1), {168, 105, 41, 255}},
               {1.0f, 1.0f, 1.0f, P3(1, 0, 1), {221, 221, 221, 255}},
               {0.0f, 0.0f, 1.0f, P3(0, 0, 5), {41, 41, 255, 255}}};
  // Worked out, 0.5 + 0.16 = 0.66 gives 168 of 255. The light at (1, 0, 1) has a cosine of 0.707,
  // and 0.867 gives 221. Blue in the last case reaches 1.16 and is clamped to 255; that light's
  // distance of 5 makes no difference.
  for (const Case& c : cases) {
    const q_DIB picture = lit_square(c.r, c.g, c.b, c.light);
    EXPECT_TRUE(near_colour(picture.GetPixel(50, 50), c.want)) << c.light.x;
  }
  // The light's colours come from the settings.
  Profile own(L"");
  for (const wchar_t* key : {L"Light0AmbientR", L"Light0AmbientG", L"Light0AmbientB"}) {
    own.SetFlt(L"OpenGL\\981020", key, 0.0);
  }
  for (const wchar_t* key : {L"Light0DiffuseR", L"Light0DiffuseG", L"Light0DiffuseB"}) {
    own.SetFlt(L"OpenGL\\981020", key, 0.5);
  }
  // Without the light's ambient only 0.2 x 0.2 = 0.04 is left, and the diffuse part is halved: red
  // is 0.5 x 0.2 + 0.04 = 0.14, or 36 of 255.
  const q_DIB dim = lit_square(0.2f, 0.4f, 0.6f, P3(0, 0, 1));
  EXPECT_TRUE(near_colour(dim.GetPixel(50, 50), {36, 61, 87, 255}));
}

TEST_F(OpGLTest, HighlightOffTheAxesWhitensAFaceSeenAlongTheLight) {
  const q_DIB axis = lit_square(0.5f, 0.0f, 0.0f, P3(0, 0, 1));
  EXPECT_TRUE(near_colour(axis.GetPixel(50, 50), {168, 41, 41, 255}));
  // The view direction itself, off the axes: the highlight saturates.
  const Eye oblique(P3(3, -5, 4), 'P', P3(0, 0, 0));
  const E6 cube(P3(-1, -1, -1), P3(1, 1, 1));
  const q_DIB shiny = render(kSide, kSide, [&](OpGL& gl) {
    gl.ClearBack(0x000000, 1.0f);
    gl.Projection(oblique, cube, kPicture, 1.0);
    gl.LookAt(oblique, cube);
    // The light shines from the eye's own direction, so for a face square to it the reflection
    // goes straight back to the viewer.
    gl.BaseLight(&oblique.eye);
    gl.Material(0.5f, 0.0f, 0.0f, 1.0f);
    const P3 n = oblique.eye.Uni();
    // A face square to the view direction through the origin.
    const P3 u = P3(5, 3, 0).Uni();
    // u is perpendicular to n, as 3 x 5 - 5 x 3 = 0, and v is the cross product of n and u. The
    // corners then run counter-clockwise about n, so the face's front looks at the eye and the
    // light.
    const P3 v(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
    gl.Face(u * -1 + v * -1, u + v * -1, u + v, u * -1 + v);
  });
  // The material has no green or blue, which alone would leave these at 41; reaching 255 takes the
  // highlight.
  EXPECT_TRUE(near_colour(shiny.GetPixel(50, 50), {255, 255, 255, 255}, 3));
}

TEST_F(OpGLTest, TextureSizeKeepsTheImageProportions) {
  Texture image;
  image.SetImageSize(200, 100);
  for (int i = 0; i < 200 * 100; ++i) image.SetARGB(i, 0xFF00FF00u);
  struct Case {
    P2 asked;
    P2 want;
  } cases[] = {{P2(0, 5), P2(1, 0.5)}, {P2(2, 2), P2(2, 1)}, {P2(3, 4), P2(3, 4)}};
  // The image is twice as wide as high. A width of 0 becomes 1 and the 5 is ignored, giving 1 x
  // 0.5; equal sides keep the width and halve the height; two different sides are taken as asked.
  for (const Case& c : cases) {
    render(4, 4, [&](OpGL& gl) {
      EXPECT_EQ(gl.SetTexture(&image, c.asked), 1);
      EXPECT_EQ(gl.GetTextureSize(), c.want) << c.asked.x << " " << c.asked.y;
      EXPECT_EQ(gl.SetTexture(nullptr, 1.0), 1);
    });
  }
  Texture empty;
  // A texture without an image is refused with 0, while taking the texture away with a null
  // pointer succeeds.
  render(2, 2, [&](OpGL& gl) { EXPECT_EQ(gl.SetTexture(&empty, 1.0), 0); });

  // A textured face shows the texture modulated by the white material.
  const q_DIB textured = render(kSide, kSide, [&](OpGL& gl) {
    gl.ClearBack(0x000000, 0.0f);
    gl.Projection(kTopView, kSquare, kPicture, 1.0);
    gl.LookAt(kTopView, kSquare);
    gl.Material(1, 1, 1, 1);
    gl.SetTexture(&image, 1.0);
    draw_square(gl, kSquare);
    gl.SetTexture(nullptr, 1.0);
  });
  EXPECT_TRUE(near_colour(textured.GetPixel(50, 50), {0, 255, 0, 255}));
}

TEST_F(OpGLTest, PictureRectangleFollowsTheSizeSettings) {
  OpGL gl;
  EXPECT_EQ(gl.GetImageRect({}, 0), (platform::Rect{0, 0, 1500, 1500}));
  EXPECT_EQ(gl.GetImageRect({}, 1), (platform::Rect{0, 0, 2000, 2000}));
  Profile suite(Profile::GetReg_Common().c_str());
  suite.SetInt(L"OpenGL", L"ImageSquareFile", 0);
  // With the square turned off the longer side gets the 1500 and the other follows the client
  // area: 1500 x 300 / 400 = 1125.
  EXPECT_EQ(gl.GetImageRect({0, 0, 400, 300}, 0), (platform::Rect{0, 0, 1500, 1125}));
  suite.SetInt(L"OpenGL", L"ImageSizeFile", 1);
  // A size of 1 does not give a picture of one pixel: the longer side comes out as 200. The area
  // of 20 x 40 is enlarged five times to 100 x 200, and its corner stays at (10, 20).
  EXPECT_EQ(gl.GetImageRect({10, 20, 30, 60}, 0), (platform::Rect{10, 20, 110, 220}));
}

TEST_F(OpGLTest, MemoryBitmapIsWrittenAsBmpOrTga) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  OpGL gl;
  // There is no memory bitmap before InitMemDC, so CnvImage has nothing to write and returns 0.
  EXPECT_EQ(gl.CnvImage((folder / "none.bmp").wstring()), 0);
  ASSERT_EQ(gl.InitMemDC(6, 3), 1);
  gl.ClearBack(0x00204080, 1.0f);
  ASSERT_EQ(gl.CnvImage((folder / "picture.bmp").wstring()), 1);
  const q_DIB back = Load_BMP((folder / "picture.bmp").wstring().c_str());
  ASSERT_EQ(back.GetWidth(), 6);
  // The sides differ and the last pixel is read, so a swapped width and height would not go
  // unnoticed.
  EXPECT_TRUE(near_colour(back.GetPixel(5, 2), {0x80, 0x40, 0x20, 255}));
  // Another extension is written as TGA under the name with ".tga" added.
  ASSERT_EQ(gl.CnvImage((folder / "picture.png").wstring()), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "picture.png.tga"));
  EXPECT_FALSE(std::filesystem::exists(folder / "picture.png"));
  gl.TermMemDC();
  for (const char* name : {"picture.bmp", "picture.png.tga"})
    std::filesystem::remove(folder / name);
}

// Goes through a view's life in its order: OnCreate, OnSize, MakeCurrent(1), drawing,
// MakeCurrent(0), OnDestroy. The window picture is read after the frame has ended and has the size
// of the last valid OnSize.
TEST_F(OpGLTest, ViewFrameIsReadBackAsTheWindowPicture) {
  OpGL gl;
  ASSERT_EQ(gl.OnCreate(), 1);
  gl.OnSize(0, 40, 30);
  gl.OnSize(0, 0, 10);  // a zero side keeps the last size
  EXPECT_EQ(gl.GetClientSize(), Pi2(40, 30));
  ASSERT_EQ(gl.MakeCurrent(1), 1);
  EXPECT_EQ(gl.IsCurrent(), 1);
  gl.ClearBack(0x000000FF, 1.0f);
  EXPECT_EQ(gl.MakeCurrent(0), 1);
  EXPECT_EQ(gl.IsCurrent(), 0);
  const q_DIB& picture = gl.GetWindowPicture();
  ASSERT_EQ(picture.GetWidth(), 40);
  ASSERT_EQ(picture.GetHeight(), 30);
  EXPECT_TRUE(near_colour(picture.GetPixel(39, 29), {255, 0, 0, 255}));
  // Ending a frame that was never begun is reported and still succeeds.
  EXPECT_EQ(gl.MakeCurrent(0), 1);
  EXPECT_EQ(gl.OnDestroy(), 1);
}

TEST_F(OpGLTest, EachThreadSetsUpOneContextAndRendersTheSamePixels) {
  const auto scene = [] { return lit_square(0.3f, 0.6f, 0.9f, P3(1, -2, 3)); };
  const q_DIB here = scene();
  // An earlier test may already have set up this thread's context, so the count is taken after the
  // first scene and only its growth is compared.
  const int afterFirst = platform::GlContext::setup_count();
  const q_DIB again = scene();
  EXPECT_EQ(platform::GlContext::setup_count(), afterFirst);

  q_DIB there;
  q_DIB thereAgain;
  int inThread = 0;
  std::thread other([&] {
    there = scene();
    thereAgain = scene();
    inThread = platform::GlContext::setup_count();
  });
  // The join has to come first: the other thread writes both pictures and the count.
  other.join();
  EXPECT_EQ(inThread, afterFirst + 1);
  // Equal sizes are asserted because std::equal reads as many pixels from the second picture as
  // the first one has. The comparison is exact, without the tolerance of near_colour.
  ASSERT_EQ(there.GetPixelCount(), here.GetPixelCount());
  EXPECT_TRUE(std::equal(here.Pixels().begin(), here.Pixels().end(), there.Pixels().begin()));
  EXPECT_TRUE(std::equal(again.Pixels().begin(), again.Pixels().end(), here.Pixels().begin()));
  EXPECT_TRUE(
      std::equal(thereAgain.Pixels().begin(), thereAgain.Pixels().end(), here.Pixels().begin()));
}

// Ending a memory bitmap that was never begun leaves the object empty: no memory DC and an empty
// picture.
TEST_F(OpGLTest, TermWithoutInitIsReportedAndSucceeds) {
  OpGL gl;
  EXPECT_EQ(gl.TermMemDC(), 1);
  EXPECT_FALSE(gl.HasMemDC());
  EXPECT_TRUE(gl.GetMemDIB().IsEmpty());
}

}  // namespace
