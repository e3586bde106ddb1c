#include "view/opgl.h"

#include "settings/error_collector.h"
#include "tests/view/gl_test_support.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// 25 pixels a unit: x from 0 to 8, the other axis from -1 to 3.
constexpr int kW = 200, kH = 100;

void Flat(bool textUp) {
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 8, -1, 3, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Seen from the front: the text's up (z) up the picture.
  if (textUp) glRotated(-90, 1, 0, 0);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3d(1, 1, 1);
}

struct Ink {
  int count = 0;
  int left = kW, right = -1, bottom = kH, top = -1;  // pixels, y up
};

Ink InkOf(const q_DIB& picture) {
  Ink ink;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = 0; x < picture.GetWidth(); ++x) {
      if ((picture.GetPixel(x, y) & 0xFF) < 128) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

Ink Text(const std::wstring& text, const P3& direction = P3(1, 0, 0), bool textUp = true) {
  return InkOf(view_test::render(kW, kH, [&](OpGL& gl) {
    Flat(textUp);
    EXPECT_EQ(gl.TextOutW(P3(1, 0, 0), text, 1.0, direction), 1);
    EXPECT_NE(gl.GetFontLists(), 0u);
  }));
}

TEST(OpGLFont, TextIsDrawnFromTheFontsOutlinesOneEmAUnit) {
  const Ink h = Text(L"H");
  // Standing on the baseline at x 1: a capital about 0.7 em high.
  EXPECT_GE(h.left, 24);
  EXPECT_LE(h.left, 28);
  EXPECT_NEAR(h.bottom, 25, 1);
  EXPECT_NEAR(h.top - h.bottom, 18, 3);
  // Each glyph moves the next one on by its advance.
  const Ink hh = Text(L"HH");
  EXPECT_NEAR(hh.count, 2 * h.count, h.count / 10);
  EXPECT_GT(hh.right - hh.left, 2 * (h.right - h.left));
  // Only the font's codes draw: the others leave nothing, not other lists.
  EXPECT_EQ(Text(L"H\u00e9\u65e5").count, h.count);
  EXPECT_EQ(Text(L" ").count, 0);
  // Filled by the outline's winding: the counter of an O stays open.
  const Ink o = Text(L"O");
  EXPECT_LT(o.count, (o.right - o.left + 1) * (o.top - o.bottom + 1) / 2);
}

TEST(OpGLFont, TheTextTurnsTowardsItsDirection) {
  // Towards y the text stands in the y-z plane: seen along y, edge on.
  EXPECT_LT(Text(L"HHHH", P3(0, 1, 0)).count, Text(L"HHHH").count / 4);
  // Towards z it is turned a quarter about z before it stands up: from the
  // front its run goes up the picture from the baseline's start, its
  // letters' tops to the left.
  const Ink up = Text(L"HHHH", P3(0, 0, 1));
  EXPECT_GT(up.top - up.bottom, 3 * (up.right - up.left));
  EXPECT_LE(up.right, 26);
  EXPECT_NEAR(up.bottom, 25, 2);
}

TEST(OpGLFont, ExtrudedGlyphsHaveDepth) {
  const auto topView = [](float extrusion) {
    return InkOf(view_test::render(kW, kH, [&](OpGL& gl) {
      Flat(false);
      ASSERT_EQ(gl.MakeFontList(L"DejaVu Sans", extrusion), 1);
      gl.TextOutW(P3(1, 0, 0), L"HH", 1.0, P3(1, 0, 0));
    }));
  };
  // Seen from above, flat text is a line; extruded by half an em it covers
  // a band half an em deep behind it.
  const Ink flat = topView(0.0f), deep = topView(0.5f);
  EXPECT_LE(flat.top - flat.bottom, 1);
  EXPECT_NEAR(deep.top - deep.bottom, 12, 2);
}

TEST(OpGLFont, WithoutAPictureBeingDrawnThereAreNoLists) {
  OpGL gl;
  EM.Clear();
  EXPECT_EQ(gl.MakeFontList(L"DejaVu Sans", 0.0f), 0);
  EXPECT_NE(EM.Get().find(L"OpGL MakeFontList  CurrentDC が NULL"), std::wstring::npos);
  EXPECT_EQ(gl.TextOutW(P3(), L"H", 1.0, P3(1, 0, 0)), 0);
  EXPECT_EQ(gl.GetFontLists(), 0u);
  EM.Clear();
}

}  // namespace
