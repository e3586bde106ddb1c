/*
 * Tests Scale, which maps model coordinates to device pixels with one zoom scale for both axes, an
 * offset and an optional rotation. Set fits the model rectangle into the device rectangle, Pan and
 * the Zoom family then change that mapping, PsD and Ps carry points to the device and Sp brings
 * them back. The pan and zoom tests read the model point under a pixel first, change the view and
 * check where that point has gone. The fit, zoom-in and zoom-out factors are static, so the
 * fixture restores them after each test.
 */
#include "geometry/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A window's client area: bottom 400, top 0 (device y grows downward).
const Ri4 kWindow(0, 400, 640, 0);
// Height limits the fit: 400 / 100 * 0.9 gives 3.6 pixels per unit. The model then spans 360
// pixels around (320, 200), so its x runs from 140 to 500 and its y from 380 up to 20.
const R4 kModel(0, 0, 100, 100);

void ExpectAt(const Scale& sc, const P2& model, const P2& device, double tol = 1e-9) {
  const P2 d = sc.PsD(model);
  EXPECT_NEAR(d.x, device.x, tol) << model.x << "," << model.y;
  EXPECT_NEAR(d.y, device.y, tol) << model.x << "," << model.y;
}

Scale WindowScale() {
  Scale sc;
  // An ASSERT would not compile here: it returns without a value and so needs a void function.
  EXPECT_EQ(sc.Set(kWindow, kModel), 1);
  return sc;
}

// The zoom factors are shared by all scales: every test leaves the defaults.
class ScaleTest : public testing::Test {
 protected:
  // Runs even when a test stops at a failed ASSERT, so changed factors do not leak into the next
  // test.
  void TearDown() override { ASSERT_EQ(Scale::SetFIO(0.9, 1.4, 0.7), 1); }
};

TEST_F(ScaleTest, DefaultFitsTheTighterAxisToNinetyPercent) {
  const Scale sc;
  EXPECT_DOUBLE_EQ(sc.S(), 3.6);  // min(640 / 100, 400 / 100) x 0.9
  EXPECT_EQ(sc.GetRotate(), 0.0);
  EXPECT_DOUBLE_EQ(Scale::GetI(), 1.4);
  EXPECT_DOUBLE_EQ(Scale::GetO(), 0.7);
}

TEST_F(ScaleTest, WindowFullViewIsCentredAndInvertible) {
  const Scale sc = WindowScale();
  EXPECT_DOUBLE_EQ(sc.S(), 3.6);
  ExpectAt(sc, P2(50, 50), P2(320, 200));
  ExpectAt(sc, P2(0, 0), P2(140, 380));
  ExpectAt(sc, P2(100, 100), P2(500, 20));
  EXPECT_EQ(sc.Ps(P2(50, 50)), Pi2(320, 200));
  EXPECT_EQ(sc.Xs(100), 500);
  EXPECT_EQ(sc.Ys(100), 20);
  const P2 back = sc.Sp(Pi2(140, 380));
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  EXPECT_NEAR(sc.Sx(500), 100, 1e-9);
  EXPECT_NEAR(sc.Sy(20), 100, 1e-9);
}

TEST_F(ScaleTest, SmallModelIsCentredToo) {
  // A model one unit wide: its centre (0.5, 0.5) must not be rounded to a
  // whole unit, which would move the drawing by half the window.
  Scale sc;
  ASSERT_EQ(sc.Set(kWindow, R4(0, 0, 1, 1)), 1);
  EXPECT_DOUBLE_EQ(sc.S(), 360);
  ExpectAt(sc, P2(0.5, 0.5), P2(320, 200));
  ExpectAt(sc, P2(0, 0), P2(140, 380));
  // Zoom() recomputes the same offset.
  const P2 before = sc.PsD(P2(0.25, 0.75));
  sc.Zoom();
  ExpectAt(sc, P2(0.25, 0.75), before);
}

struct RefCase {
  int refPoint;
  P2 model;
  P2 device;
};

TEST_F(ScaleTest, SetSPlacesTheCentreOrACorner) {
  // Codes 0 and 7 centre the model; 1 to 4 put one model corner on the matching window corner.
  // Code 2 pins (0, 0) to (0, 400), which takes (100, 100) to (360, 40).
  const RefCase cases[] = {
      {0, {50, 50}, {320, 200}}, {7, {50, 50}, {320, 200}}, {1, {0, 100}, {0, 0}},
      {2, {0, 0}, {0, 400}},     {3, {100, 100}, {640, 0}}, {4, {100, 0}, {640, 400}},
  };
  for (const RefCase& c : cases) {
    Scale sc = WindowScale();
    sc.Pan(400, 300);
    EXPECT_EQ(sc.SetS(3.6, c.refPoint), 1);
    ExpectAt(sc, c.model, c.device);
    // The pan offset is reset: a recomputed offset centres the model.
    sc.Zoom();
    ExpectAt(sc, P2(50, 50), P2(320, 200));
  }
}

TEST_F(ScaleTest, SinglePointModelIsRefusedAndTheMappingKept) {
  Scale sc = WindowScale();
  EXPECT_EQ(sc.SetOD(5, 5, 5, 5), 0);
  // ZoomFull refuses as well after this, and neither refusal touches the scale or the offset, so
  // drawing goes on with the last good mapping.
  EXPECT_EQ(sc.ZoomFull(), 0);
  EXPECT_DOUBLE_EQ(sc.S(), 3.6);
  ExpectAt(sc, P2(50, 50), P2(320, 200));
}

struct LineCase {
  R4 od;
  double s;
  P2 centre;
};

TEST_F(ScaleTest, ModelLinesAreWidenedToASquare) {
  // A line has no extent on one axis, so its length is used for both and its middle stays the
  // centre. Length 10 gives 400 / 10 * 0.9 = 36, length 16 gives 22.5.
  const LineCase cases[] = {
      {{5, 0, 5, 10}, 36, {5, 5}},    // vertical line
      {{0, 3, 10, 3}, 36, {5, 3}},    // horizontal line
      {{-5, 0, 5, 0}, 36, {0, 0}},    // centred on the axis
      {{0, -8, 0, 8}, 22.5, {0, 0}},  // centred on the other axis
  };
  for (const LineCase& c : cases) {
    Scale sc;
    ASSERT_EQ(sc.Set(kWindow, c.od), 1);
    EXPECT_DOUBLE_EQ(sc.S(), c.s);
    ExpectAt(sc, c.centre, P2(320, 200));
  }
}

TEST_F(ScaleTest, ConstructorsAndSetFormsAgree) {
  const Scale ref;
  EXPECT_TRUE(Scale(640, 400) == ref);
  EXPECT_TRUE(Scale(0, 0, 640, 400) == ref);
  EXPECT_TRUE(Scale(640, 400, 0, 0, 100, 100) == ref);
  EXPECT_TRUE(Scale(0, 0, 640, 400, 0, 0, 100, 100) == ref);
  EXPECT_FALSE(Scale(640, 401) == ref);

  const R4 od(-10, -20, 30, 40);
  Scale win;
  ASSERT_EQ(win.Set(kWindow, od), 1);
  Scale up;
  ASSERT_EQ(up.Set(Ri4(0, 0, 640, 480), od), 1);
  Scale sc[8];
  EXPECT_EQ(sc[0].Set(kWindow, -10, -20, 30, 40), 1);
  EXPECT_EQ(sc[1].Set(kWindow, P2(-10, -20), P2(30, 40)), 1);
  EXPECT_EQ(sc[2].Set(0, 400, 640, 0, od), 1);
  EXPECT_EQ(sc[3].Set(0, 400, 640, 0, -10, -20, 30, 40), 1);
  EXPECT_EQ(sc[4].SetSD(0, 400, 640, 0), 1);
  EXPECT_EQ(sc[4].SetOD(od), 1);
  EXPECT_EQ(sc[5].Set(640, 480, od), 1);
  EXPECT_EQ(sc[6].Set(640, 480, -10, -20, 30, 40), 1);
  EXPECT_EQ(sc[7].SetOD(-10, -20, 30, 40), 1);
  // Here the model is set before the device, for sc[4] the other way round; either order must end
  // in the same mapping as a single Set call.
  EXPECT_EQ(sc[7].SetSD(Ri4(0, 0, 640, 480)), 1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(sc[i] == win) << i;
  for (int i = 5; i < 8; ++i) EXPECT_TRUE(sc[i] == up) << i;

  // Corners are taken as given: reversed ones mirror the model.
  Scale mirrored;
  Scale mirroredR4;
  // The points must not pass through R4's two-point constructor, which sorts the corners and would
  // lose the mirroring.
  mirrored.Set(kWindow, P2(30, 40), P2(-10, -20));
  mirroredR4.Set(kWindow, R4(30, 40, -10, -20));
  EXPECT_TRUE(mirrored == mirroredR4);
  EXPECT_FALSE(mirrored == win);
}

TEST_F(ScaleTest, FactorsAreCheckedAndSharedByAllScales) {
  // The fit factor must be above 0, and 2 is too large; zoom-in must exceed 1 and zoom-out lie
  // strictly between 0 and 1. NaN fails every ordering comparison, so the check has to ask whether
  // a value is inside the range, not whether it is outside.
  EXPECT_EQ(Scale::SetF(2.0), 0);
  EXPECT_EQ(Scale::SetF(0.0), 0);  // would collapse the drawing to a point
  EXPECT_EQ(Scale::SetF(-0.5), 0);
  EXPECT_EQ(Scale::SetF(std::nan("")), 0);
  EXPECT_EQ(Scale::SetI(1.0), 0);
  EXPECT_EQ(Scale::SetO(1.0), 0);
  EXPECT_EQ(Scale::SetO(0.0), 0);
  EXPECT_DOUBLE_EQ(Scale().S(), 3.6);

  EXPECT_EQ(Scale::SetF(0.5), 1);
  EXPECT_DOUBLE_EQ(Scale().S(), 2.0);
  EXPECT_EQ(Scale::SetI(2.0), 1);
  EXPECT_EQ(Scale::GetI(), 2.0);
  EXPECT_EQ(Scale::SetO(0.5), 1);
  EXPECT_EQ(Scale::GetO(), 0.5);

  // The first refusal stops; what was set before it stays set.
  EXPECT_EQ(Scale::SetFIO(0.8, 1.0, 0.25), 0);
  EXPECT_DOUBLE_EQ(Scale().S(), 3.2);
  EXPECT_EQ(Scale::GetI(), 2.0);
  EXPECT_EQ(Scale::GetO(), 0.5);
  EXPECT_EQ(Scale::SetFIO(0.9, 1.5, 0.25), 1);
  EXPECT_EQ(Scale::GetI(), 1.5);
  EXPECT_EQ(Scale::GetO(), 0.25);
}

TEST_F(ScaleTest, PanMakesADevicePointTheCentre) {
  Scale sc = WindowScale();
  const P2 atCentre = sc.PsD(P2(50, 50));
  const P2 corner = sc.PsD(P2(0, 0));
  EXPECT_EQ(sc.Pan(320, 200), 1);
  ExpectAt(sc, P2(50, 50), atCentre);
  ExpectAt(sc, P2(0, 0), corner);

  // Has to be read before the pan, since Sp uses the current mapping: (400, 300) is about (72.2,
  // 22.2) in the model.
  const P2 m = sc.Sp(400, 300);
  EXPECT_EQ(sc.Pan(Pi2(400, 300)), 1);
  ExpectAt(sc, m, P2(320, 200));
  // Pans accumulate.
  const P2 m2 = sc.Sp(400, 300);
  sc.Pan(400, 300);
  ExpectAt(sc, m2, P2(320, 200));
  EXPECT_DOUBLE_EQ(sc.S(), 3.6);
}

TEST_F(ScaleTest, ZoomAboutAPointCentresItAndScales) {
  Scale sc = WindowScale();
  const P2 m = sc.Sp(400, 300);
  EXPECT_EQ(sc.Zoom(400, 300, 2.0), 1);
  EXPECT_DOUBLE_EQ(sc.S(), 7.2);
  ExpectAt(sc, m, P2(320, 200));

  Scale in = WindowScale();
  Scale ratio = WindowScale();
  in.ZoomIn(Pi2(400, 300));
  ratio.Zoom(400, 300, 1.4);
  EXPECT_TRUE(in == ratio);
  Scale out = WindowScale();
  ratio = WindowScale();
  out.ZoomOut(400, 300);
  ratio.Zoom(400, 300, 0.7);
  EXPECT_TRUE(out == ratio);
}

TEST_F(ScaleTest, BareZoomInAndOutWaitForZoom) {
  Scale sc = WindowScale();
  sc.Pan(400, 300);
  const P2 m = sc.Sp(320, 200);
  // The model origin lands on the offset whatever the scale, so an unmoved origin shows an
  // unchanged offset.
  const P2 origin = sc.PsD(P2(0, 0));
  EXPECT_EQ(sc.ZoomIn(), 1);
  EXPECT_DOUBLE_EQ(sc.S(), 3.6 * 1.4);
  // The offset is not yet recomputed: only the scale about the origin moved.
  EXPECT_NEAR(sc.PsD(P2(0, 0)).x, origin.x, 1e-9);
  EXPECT_EQ(sc.Zoom(), 1);
  ExpectAt(sc, m, P2(320, 200));  // the panned centre stays the centre
  EXPECT_EQ(sc.ZoomOut(), 1);
  sc.Zoom();
  // Zooming in and out are not inverses: 1.4 * 0.7 is 0.98, so the scale ends at 3.528.
  EXPECT_DOUBLE_EQ(sc.S(), 3.6 * 1.4 * 0.7);
  ExpectAt(sc, m, P2(320, 200));
}

struct DragCase {
  Pi2 p1;
  Pi2 p2;
  double factor;
};

TEST_F(ScaleTest, ZoomIntoADraggedRectangleKeepsAllOfItVisible) {
  // The factor is the smaller of 640 / width and 400 / height of the drag: 200 x 100 gives
  // min(3.2, 4), 50 x 200 gives min(12.8, 2). The 2-pixel minimum keeps a click from dividing by
  // zero and gives min(320, 200) = 200.
  const DragCase cases[] = {
      {{100, 100}, {300, 200}, 3.2},  // wide: the width limits
      {{300, 200}, {100, 100}, 3.2},  // dragged the other way
      {{100, 100}, {150, 300}, 2.0},  // tall: the height limits
      {{100, 100}, {100, 100}, 200},  // a click counts as 2 x 2 pixels
      {{100, 100}, {500, 100}, 1.6},  // no height: 2 pixels
  };
  for (const DragCase& c : cases) {
    Scale sc = WindowScale();
    const P2 m1 = sc.Sp(c.p1);
    const P2 m2 = sc.Sp(c.p2);
    const P2 mid = sc.Sp((c.p1.x + c.p2.x) * 0.5, (c.p1.y + c.p2.y) * 0.5);
    EXPECT_EQ(sc.ZoomIn(c.p1, c.p2), 1);
    EXPECT_DOUBLE_EQ(sc.S(), 3.6 * c.factor);
    ExpectAt(sc, mid, P2(320, 200), 1e-6);
    for (const P2& m : {m1, m2}) {
      const P2 d = sc.PsD(m);
      EXPECT_GE(d.x, -1e-6);
      EXPECT_LE(d.x, 640 + 1e-6);
      EXPECT_GE(d.y, -1e-6);
      EXPECT_LE(d.y, 400 + 1e-6);
    }
  }

  Scale a = WindowScale();
  Scale b = WindowScale();
  Scale c = WindowScale();
  Scale d = WindowScale();
  a.ZoomIn(100, 100, 100, 100);
  b.ZoomIn(99, 99, 101, 101);
  c.ZoomIn(Ri4(99, 99, 101, 101));
  d.ZoomIn(Pi2(99, 99), Pi2(101, 101));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == c);
  EXPECT_TRUE(c == d);
}

TEST_F(ScaleTest, RotationTurnsAboutTheDeviceCentreWithExactQuarterTurns) {
  Scale up;  // device y upward: sy = 1
  const P2 plain = up.PsD(P2(50, 50));
  EXPECT_EQ(plain, P2(320, 560));
  EXPECT_EQ(up.SetRotate(-90), 1);
  EXPECT_EQ(up.GetRotate(), -90);
  // The unrotated point is (0, 360) from the device centre (320, 200); with sine -1 and cosine 0
  // that offset becomes (360, 0).
  EXPECT_EQ(up.PsD(P2(50, 50)), P2(680, 200));  // sine -1, cosine 0 exactly

  Scale win = WindowScale();
  EXPECT_EQ(win.SetRotate(90), 1);  // stored as -90 for the downward y
  EXPECT_EQ(win.GetRotate(), 90);
  // Unrotated, the point is (180, 0) from the centre; the stored -90 turns that into (0, -180),
  // which is upward on the screen.
  EXPECT_EQ(win.PsD(P2(100, 50)), P2(320, 20));
  EXPECT_EQ(win.Ps(P2(100, 50)), Pi2(320, 20));
  EXPECT_EQ(win.Xs(100), 500);  // the single coordinates ignore the rotation
  // Device to model does not undo the rotation.
  EXPECT_NEAR(win.Sp(320, 20).x, 50, 1e-9);

  EXPECT_EQ(win.SetRotate(30), 1);
  EXPECT_EQ(win.PsD(P2(100, 50)).y, 110.0);  // sine -0.5 exactly
  EXPECT_EQ(win.SetRotate(45), 1);
  EXPECT_NEAR(win.PsD(P2(100, 50)).y, 200 - 180 * std::sin(45 * 3.141592653589793 / 180), 1e-9);

  Scale same = WindowScale();
  same.SetRotate(45);
  EXPECT_TRUE(win == same);
  same.SetRotate(46);
  EXPECT_FALSE(win == same);

  // SetRotate replaces the angle instead of adding to it, so 0 brings back the unrotated mapping.
  EXPECT_EQ(win.SetRotate(0), 1);
  EXPECT_EQ(win.GetRotate(), 0);
  ExpectAt(win, P2(100, 50), P2(500, 200));
}

TEST_F(ScaleTest, DevicePointsTruncateTowardZeroAndSaturate) {
  Scale sc;
  EXPECT_EQ(sc.SetSXY(1, 0, 0), 1);  // device = model for sd (0, 0, ...)
  EXPECT_EQ(sc.Ps(-0.5, 2.7), Pi2(0, 2));
  EXPECT_EQ(sc.Ps(-1.7, -2.2), Pi2(-1, -2));
  // Converting a double outside the integer's range is undefined in C++, so the value must be
  // limited before the cast; NaN needs its own result, 0.
  EXPECT_EQ(sc.Ps(1e300, -1e300), Pi2(std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()));
  EXPECT_EQ(sc.Ps(std::nan(""), 3), Pi2(0, 3));
  EXPECT_EQ(sc.Xs(-1.7), -1);
  EXPECT_EQ(sc.Ys(5e20), std::numeric_limits<std::int32_t>::max());
}

TEST_F(ScaleTest, SizesHaveNoOffset) {
  const Scale sc = WindowScale();
  EXPECT_EQ(sc.PsF(10, 10), Pi2(36, -36));
  // 0.5 * 3.6 is 1.8, cut to 1; the negative y size is cut toward zero as well, to -1.
  EXPECT_EQ(sc.PsF(P2(0.5, 0.5)), Pi2(1, -1));
  EXPECT_DOUBLE_EQ(sc.XsF(10), 36);
  EXPECT_DOUBLE_EQ(sc.YsF(10), -36);
  const P2 m = sc.SpF(36, -36);
  EXPECT_NEAR(m.x, 10, 1e-12);
  EXPECT_NEAR(m.y, 10, 1e-12);
  EXPECT_NEAR(sc.SxF(72), 20, 1e-12);
  EXPECT_NEAR(sc.SyF(72), -20, 1e-12);
}

}  // namespace
