#include "view/parts_gl_draw.h"

#include "gl_test_support.h"
#include "model/parts_array.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using view_test::near_colour;

// Seen from above with the default extent zoom of 1.3, the model square
// (0, 0)-(10, 10) lies at pixels 15 to 115 of a 130-pixel picture: model
// point (x, y) is pixel (15 + 10x, 15 + 10y), rows counted from the bottom;
// lines lie half a pixel up, on the pixels' centres.
constexpr int kSide = 130;
int px(double model) { return int(15 + 10 * model); }

PartsA sample_model() {
  PartsA model;
  Parts1 face;
  face.SetColor(0x0000FF);
  // Four distinct corners: drawn as the two triangles of its division, even
  // with the face switch off.
  face.SetFace(P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0), P3(0, 4, 0));
  face.SetDrawFace(0);
  model.Add(face);

  Parts1 dashed;
  dashed.SetColor(0x00FF00);
  dashed.SetStyle(1);
  dashed.SetLine(P3(6, 1.05, 0), P3(9.5, 1.05, 0));
  model.Add(dashed);

  Parts1 marks;
  marks.SetColor(0xFF0000);
  marks.SetStyle(0);
  marks.SetEdge(P3(6, 4.05, 0), P3(9, 4.05, 0), 'N', -1, -1, 0);
  marks.SetEdge(P3(6, 6.05, 0), P3(9, 6.05, 0), 'l', -1, -1, 0);
  marks.SetPoint(P3(2, 8, 0));
  // The corners of the extent, so that it is the square (0, 0)-(10, 10).
  marks.SetPoint(P3(0, 0, 0));
  marks.SetPoint(P3(10, 10, 0));
  model.Add(marks);
  return model;
}

TEST(PartsGlDrawTest, FacesLinesRidgesAndPointsInThePartsColours) {
  PartsA model = sample_model();
  const E6 extent(P3(0, 0, 0), P3(10, 10, 0));
  const Eye eye(P3(0, 0, 20), 'P', extent.M());
  const Prj prj(eye);
  GLint stipple = 0;
  const q_DIB picture = view_test::render(kSide, kSide, [&](OpGL& gl) {
    gl.ClearBack(0x000000, 0.0f);
    gl.Projection(eye, extent, {0, 0, kSide, kSide}, 1.0);
    gl.LookAt(eye, extent);
    const P3 light(0, 0, 1);
    gl.BaseLight(&light);
    EXPECT_EQ(Draw(model, &gl, prj, Scale()), 1);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &stipple);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  });
  // The last part was solid.
  EXPECT_EQ(stipple, 0xFFFF);

  // Both triangles of the quadrilateral, lit from straight above.
  for (const auto& [x, y] : {std::pair{0.5, 0.5}, {3.5, 0.5}, {0.5, 3.5}, {3.5, 3.5}}) {
    EXPECT_TRUE(near_colour(picture.GetPixel(px(x), px(y)), {255, 41, 41, 255})) << x << " " << y;
  }
  EXPECT_EQ(picture.GetPixel(px(5), px(2)), 0u);

  // The dashed line: runs of eight pixels on and eight off.
  int on = 0, changes = 0;
  bool last = false;
  for (int x = px(6); x < px(9.5); ++x) {
    const bool lit = (picture.GetPixel(x, px(1)) >> 24) != 0;
    on += lit ? 1 : 0;
    changes += x > px(6) && lit != last ? 1 : 0;
    last = lit;
  }
  EXPECT_NEAR(on, 17, 3);
  EXPECT_GE(changes, 3);
  if (on > 0) EXPECT_TRUE(near_colour(picture.GetPixel(px(6) + 12, px(1)), {0, 255, 0, 255}));

  // Only the ridge of type N, unlit in the pen colour.
  EXPECT_TRUE(near_colour(picture.GetPixel(px(7.5), px(4)), {0, 0, 255, 255}));
  EXPECT_EQ(picture.GetPixel(px(7.5), px(6)), 0u);

  // Points five pixels wide.
  int point = 0;
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) point += picture.GetPixel(px(2) + dx, px(8) + dy) != 0;
  }
  EXPECT_EQ(point, 25);
}

TEST(PartsGlDrawTest, PenStylesChooseTheStipple) {
  struct Case {
    std::int32_t style;
    GLint pattern;
    bool enabled;
  } cases[] = {{1, 0xFF00, true}, {2, 0xCCCC, true}, {0, 0xFFFF, false}, {5, 0xFFFF, false}};
  for (const Case& c : cases) {
    Parts1 part;
    part.SetStyle(c.style);
    view_test::render(4, 4, [&](OpGL& gl) {
      Draw(part, &gl, Prj(Eye()), Scale());
      GLint pattern = 0;
      glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
      EXPECT_EQ(pattern, c.pattern) << c.style;
      EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE, c.enabled) << c.style;
    });
  }
}

}  // namespace
