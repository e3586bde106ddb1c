/*
 * Tests the way from a 3D model to flat SVG drawings: reordering axes, telling flat models from
 * solid ones, projecting with hidden lines, framing, and choosing views and file names. Small
 * models go in, and coordinates or line ends are compared. The conversion array passes from one
 * projection to the next in places, so a result must not depend on what it held before.
 */
#include "draw2d/projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/suite_folders.h"
#include "tests/model/hidden_line_scenes.h"

namespace {

PartsA OnePoint(const P3& p) {
  Parts part;
  part.SetPoint(p);
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  return pa;
}

PartsA Box(const P3& lo, const P3& hi) {
  Parts part;
  part.SetBoxFace(lo, hi);
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  return pa;
}

// Positions and lines of every part, to compare drawings.
std::vector<std::vector<P3>> LineEnds(const PartsA& pa) {
  std::vector<std::vector<P3>> out;
  for (const Parts1& p : pa.PartList()) {
    std::vector<P3> ends;
    for (int i = 0; i < p.GetLineCount(); ++i) {
      ends.push_back(p.GetPLineS(i));
      ends.push_back(p.GetPLineE(i));
    }
    // A part without lines still adds an empty entry, so drawings with different part counts
    // compare unequal.
    out.push_back(ends);
  }
  return out;
}

TEST(Proj2D_AxisOrder, ReordersOrDropsCoordinates) {
  const struct {
    const wchar_t* order;
    P3 expected;
  } cases[] = {
      {L"XZ0", {1, 3, 0}}, {L"xy0", {1, 2, 0}}, {L"yz0", {2, 3, 0}}, {L"zx0", {3, 1, 0}},
      {L"yzx", {2, 3, 1}}, {L"zyx", {3, 2, 1}}, {L"xzy", {1, 3, 2}}, {L"abc", {1, 2, 3}},
  };
  // Upper and lower case both work, a 0 puts zero in its place, and an order naming no axis leaves
  // the point alone. With "zx0", (1, 2, 3) becomes (3, 1, 0).
  for (const auto& c : cases) {
    const PartsA out = Proj2D_AxisOrder(OnePoint(P3(1, 2, 3)), c.order);
    EXPECT_EQ(out[0].GetPPoint(0), c.expected);
  }
}

TEST(PartsA_IsFlat, FlatWhenAnAxisHasNoSize) {
  // Both points have z = 5, so the extent is 3 by 4 by 0.
  PartsA plane = OnePoint(P3(0, 0, 5));
  plane[0].SetPoint(P3(3, 4, 5));
  EXPECT_EQ(PartsA_IsFlat(plane), 1);
  EXPECT_EQ(PartsA_IsFlat(OnePoint(P3(1, 2, 3))), 1);
  EXPECT_EQ(PartsA_HasVolume(Box(P3(0, 0, 0), P3(1, 1, 1))), 1);
  EXPECT_EQ(PartsA_IsFlat(Box(P3(0, 0, 0), P3(1, 1, 1))), 0);
}

TEST(PartsA_Project2D, HiddenPartsThenVisibleOnesAndTheArrayReused) {
  PartsA model = CubeWithCylinder();
  PartsCnvA cnv;
  const PartsA front = PartsA_Project2D(cnv, model, Prj('f', P3()), 2);
  EXPECT_EQ(cnv.GetCount(), 2);
  ASSERT_EQ(front.GetCount(), 4);
  EXPECT_EQ(front[0].GetLineCount() + front[1].GetLineCount(), 26);
  EXPECT_EQ(front[2].GetLineCount() + front[3].GetLineCount(), 24);
  EXPECT_EQ(front[0].GetPStyle(), 2);

  // The same array for another view gives what a fresh one gives.
  const PartsA top = PartsA_Project2D(cnv, model, Prj('n', P3()), 2);
  PartsCnvA fresh;
  // Projecting can add ridges to the model passed in, so the fresh array gets a model that has not
  // been projected yet.
  PartsA again = CubeWithCylinder();
  EXPECT_EQ(LineEnds(top), LineEnds(PartsA_Project2D(fresh, again, Prj('n', P3()), 2)));
  // Mode 5: the visible lines alone.
  const std::vector<std::vector<P3>> all = LineEnds(front);
  // Mode 2 puts the two hidden parts first; skipping them leaves what mode 5 must return.
  EXPECT_EQ(LineEnds(PartsA_Project2D(cnv, model, Prj('f', P3()), 5)),
            (std::vector<std::vector<P3>>(all.begin() + 2, all.end())));
}

// A drawing flat along any axis is laid into the drawing (x-z) plane: its
// constant coordinate becomes y.
TEST(PartsA_Project2D, AFlatDrawingIsLaidIntoTheDrawingPlane) {
  const struct {
    P3 corners[4];
    P3 laid;  // the third corner
  } cases[] = {
      {{P3(0, 0, 0), P3(2, 0, 0), P3(2, 1, 0), P3(0, 1, 0)}, P3(2, 0, 1)},  // flat in z
      {{P3(3, 0, 0), P3(3, 2, 0), P3(3, 2, 1), P3(3, 0, 1)}, P3(2, 3, 1)},  // flat in x
      {{P3(0, 4, 0), P3(2, 4, 0), P3(2, 4, 1), P3(0, 4, 1)}, P3(2, 4, 1)},  // flat in y
  };
  for (const auto& c : cases) {
    Parts square;
    square.SetFace(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    PartsA flat;
    flat.Add(Parts1(square, 0, 0, L""));
    PartsCnvA cnv;
    const PartsA laid = PartsA_Project2D(cnv, flat, Prj('R', P3()), 1);
    EXPECT_EQ(cnv.GetCount(), 0);
    EXPECT_EQ(laid[0].GetPosition(2), c.laid) << c.corners[2].x << "," << c.corners[2].y;
    // Ridges were made for it on the way.
    EXPECT_GT(flat.GetEdgeCount(), 0);
  }
}

TEST(PartsA_SVGViewDrawing, FramedSquareWithAMargin) {
  Parts part;
  part.SetLine(P3(0, 0, 0), P3(100, 0, 300));
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  const PartsA c = PartsA_SVGViewDrawing(pa, 1);
  ASSERT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c[0].GetPLineE(0), P3(100, 300, 0));
  // The margin is 5% of the diagonal of the framed square. The drawing is 100 by 300, so the
  // square has side 300 and g is about 21.2. Centred on x = 50 it runs from -100 to 200, which the
  // margin widens to about -121.2 on the left.
  const double g = 0.05 * 300 * std::sqrt(2.0);
  const E6 e = c.GetExtent();
  EXPECT_NEAR(e.W(), 300 + 2 * g, 1e-9);
  EXPECT_NEAR(e.D(), 300 + 2 * g, 1e-9);
  EXPECT_NEAR(e.min.x, -100 - g, 1e-9);
  EXPECT_EQ(PartsA_SVGViewDrawing(pa, 0).GetCount(), 1);
}

TEST(PartsA_SVGViews, FourViewsOfASolidAndOneOfAFlatDrawing) {
  const std::wstring folder = Get_Quenta_tmp_date();
  const std::vector<SVGView> four =
      PartsA_SVGViews(L"/models/house.wrl", Box(P3(0, 0, 0), P3(5, 10, 2)));
  ASSERT_EQ(four.size(), 4u);
  const wchar_t* names[] = {L"house0.svg", L"housep.svg", L"housef.svg", L"houser.svg"};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(four[k].path, folder + names[k]);

  // Longest along y and flattest along z: the top view turned ('p').
  PartsCnvA cnv;
  PartsA box = Box(P3(0, 0, 0), P3(5, 10, 2));
  // The eye position is the direction (-7, -10, 3) scaled by the size of the box, and (2.5, 5, 1)
  // is the centre of the box.
  const Eye obliqueEye(P3(-7, -10, 3).Uni() * P3(5, 10, 2).Distance() * 2, '2', P3(2.5, 5, 1));
  const PartsA oblique = PartsA_Project2D(cnv, box, Prj(obliqueEye), 2);
  EXPECT_EQ(LineEnds(four[0].drawing), LineEnds(PartsA_SVGViewDrawing(oblique, 1)));
  const PartsA top = PartsA_Project2D(cnv, box, Prj(Eye('p')), 2);
  EXPECT_EQ(LineEnds(four[1].drawing), LineEnds(PartsA_SVGViewDrawing(top, 1)));
  // A source of the "mbl" kind is seen from the right front instead.
  const std::vector<SVGView> mbl = PartsA_SVGViews(L"/m/house.MBL", box);
  EXPECT_NE(LineEnds(mbl[0].drawing), LineEnds(four[0].drawing));

  Parts square;
  square.SetFace(P3(0, 0, 0), P3(2, 0, 0), P3(2, 1, 0), P3(0, 1, 0));
  PartsA flat;
  flat.Add(Parts1(square, 0, 0, L""));
  const std::vector<SVGView> one = PartsA_SVGViews(L"/models/plan.dxf", flat);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].path, folder + L"plan.svg");
  // Laid into the x-z plane the corner (2, 1, 0) is (2, 0, 1); moving z into y for the picture
  // brings it back to (2, 1, 0).
  EXPECT_EQ(one[0].drawing[0].GetPosition(2), P3(2, 1, 0));
  // Nothing is written there yet: the dated folder made for the names goes.
  std::error_code ignored;
  // This removes a folder only when it is empty, so one holding other files stays and the error is
  // dropped.
  std::filesystem::remove(std::filesystem::path(folder), ignored);
}

}  // namespace
