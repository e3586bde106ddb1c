/*
 * Checks the cubic spline tables and evaluators against systems solved by hand, then the curve
 * class built from control points, and last the stepping of quadratic glyph segments. The curve
 * tests pass control points in through P2A or P3A, take the polyline from GetVertex and compare
 * chosen entries. For a true curve GetVertex writes the first point twice at the head, so with d
 * divisions control point q is found at index 1 + q * d.
 */
#include "geometry/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

P2A ToP2A(const std::vector<P2>& points) {
  P2A out;
  for (const P2& p : points) out.Add(p);
  return out;
}

std::vector<P2> ToVector(const P2A& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

TEST(Spline, TablesSolveTheNaturalAndPeriodicSystems) {
  // Knots 0..3 at unit spacing; the second derivatives / 6 worked by hand.
  const double x[] = {0, 1, 2, 3};
  struct Case {
    bool periodic;
    std::vector<double> y;
    std::vector<double> z;
    double t;
    double value;
  };
  // In the natural case z is 0 at both ends and the inner rows are 4 z1 + z2 = -2 and z1 + 4 z2 =
  // 2, which give -2/3 and 2/3. At t = 0.5 the straight line gives 0.5 and the cubic part, -2/3 *
  // (0.125 - 0.5), adds 0.25. Periodic arguments wrap by 3: 3.5 is read as 0.5 and -0.5 as 2.5.
  const Case cases[] = {
      {false, {0, 1, 0, 1}, {0, -2.0 / 3, 2.0 / 3, 0}, 0.5, 0.75},
      // Outside the knots the end pieces go on.
      {false, {0, 1, 0, 1}, {0, -2.0 / 3, 2.0 / 3, 0}, -1.0, -1.0},
      {true, {0, 1, 0, 0}, {1.0 / 3, -2.0 / 3, 1.0 / 3, 1.0 / 3}, 3.5, 0.625},
      {true, {0, 1, 0, 0}, {1.0 / 3, -2.0 / 3, 1.0 / 3, 1.0 / 3}, -0.5, -0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // The filler 99 shows up if a table function leaves an entry unwritten, the ends included.
    std::vector<double> z(4, 99);
    if (c.periodic) {
      // The periodic functions take the number of intervals, 3, yet fill z[3] too, equal to z[0];
      // the natural ones take the number of knots, 4.
      PS__maketable(x, c.y.data(), z.data(), 3);
    } else {
      S__maketable(x, c.y.data(), z.data(), 4);
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(z[std::size_t(i)], c.z[std::size_t(i)], 1e-12) << i;
    const double v = c.periodic ? PS__spline(c.t, x, c.y.data(), z.data(), 3)
                                : S__spline(c.t, x, c.y.data(), z.data(), 4);
    EXPECT_NEAR(v, c.value, 1e-12);
    for (int i = 0; i < 4; ++i) {
      const double at = c.periodic ? PS__spline(x[i], x, c.y.data(), z.data(), 3)
                                   : S__spline(x[i], x, c.y.data(), z.data(), 4);
      EXPECT_NEAR(at, c.y[std::size_t(i)], 1e-12);
    }
  }
}

TEST(Spline, OpenCurvePassesThroughItsPointsByChordLength) {
  const Spline1 s(ToP2A({{0, 0}, {1, 1}, {2, 0}}));
  P2A out;
  ASSERT_EQ(s.GetVertex(&out, 4), 1);
  // Two spans of 4 steps make 9 samples, and the doubled first point makes 10. The middle control
  // point is sample 4, hence index 5.
  ASSERT_EQ(out.GetCount(), 10);
  EXPECT_EQ(out[0], P2(0, 0));
  EXPECT_EQ(out[1], P2(0, 0));
  EXPECT_NEAR(out[5].x, 1, 1e-12);
  EXPECT_NEAR(out[5].y, 1, 1e-12);
  EXPECT_NEAR(out[9].x, 2, 1e-12);
  EXPECT_NEAR(out[9].y, 0, 1e-12);
}

TEST(Spline, ClosedCurveIsASmoothLoop) {
  const Spline1 s(ToP2A({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  P2A out;
  ASSERT_EQ(s.GetVertex(&out, 200), 1);
  const int n = out.GetCount();
  ASSERT_EQ(n, 4 * 200 + 2);
  EXPECT_EQ(out[0], P2(0, 0));
  EXPECT_NEAR(out[n - 1].x, 0, 1e-12);
  EXPECT_NEAR(out[n - 1].y, 0, 1e-12);
  // The step leaving (0, 0) turns from the step arriving there no more than
  // neighbouring steps turn (about half a degree); a corner would turn by
  // tens of degrees.
  const P2 leaving = out[2] - out[1];
  const P2 arriving = out[n - 1] - out[n - 2];
  // Both directions lie near -45 degrees, far from the jump of atan2 at 180 degrees, so the plain
  // difference is the turn.
  const double turn = std::atan2(leaving.y, leaving.x) - std::atan2(arriving.y, arriving.x);
  EXPECT_LT(std::fabs(turn), 1.0 * std::numbers::pi / 180);
  // It passes through every control point (each a quarter of the loop).
  for (int q = 0; q < 4; ++q) {
    const P2 expected[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_NEAR(out[1 + q * 200].x, expected[q].x, 1e-12);
    EXPECT_NEAR(out[1 + q * 200].y, expected[q].y, 1e-12);
  }
}

TEST(Spline, FewPointsComeOutAsTheyAre) {
  struct Case {
    std::vector<P3> control;
    int divCount;
    int result;
    std::vector<P2> out;
  };
  // An empty list returns 0 and leaves the old (9, 9) in place; the other lists replace it, with z
  // dropped. Zero divisions give the control points themselves.
  const Case cases[] = {
      {{}, 4, 0, {{9, 9}}},
      {{{1, 2, 3}}, 4, 1, {{1, 2}}},
      {{{0, 0, 0}, {3, 4, 0}}, 4, 1, {{0, 0}, {3, 4}}},
      {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0, 1, {{0, 0}, {1, 1}, {2, 0}}},
      // Points that differ only in z leave too few for a curve.
      {{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, 4, 1, {{0, 0}, {0, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control.size());
    P3A control;
    for (const P3& p : c.control) control.Add(p);
    P2A out = ToP2A({{9, 9}});
    EXPECT_EQ(Spline1(control).GetVertex(&out, c.divCount), c.result);
    EXPECT_EQ(ToVector(out), c.out);
  }
}

TEST(Spline, RepeatedControlPointIsStoredOnce) {
  P3A control;
  for (const P3& p : {P3(0, 0, 0), P3(1, 1, 0), P3(1, 1, 0), P3(1, 1, 1), P3(2, 0, 0)}) {
    control.Add(p);
  }
  const Spline1 s(control);
  ASSERT_EQ(s.GetCount(), 4);
  // Equality takes in z: the second (1, 1, 0) is dropped, while (1, 1, 1) stays and gets index 2.
  EXPECT_EQ(s[2], P3(1, 1, 1));
  EXPECT_EQ(Spline1(ToP2A({{0, 0}, {0, 0}, {1, 0}})).GetCount(), 2);
}

TEST(Spline, GlyphSegmentStepsBySize) {
  auto fx = [](double x, double y) {
    // The coordinates are fixed point with 16 fraction bits: 1.5 becomes 98304.
    return POINTFX{std::int32_t(std::lround(x * 65536)), std::int32_t(std::lround(y * 65536))};
  };
  struct Case {
    POINTFX segment[3];
    int steps;
    P2 middle;  // the point at w = 1/2 when the steps are even
  };
  // At w = 1/2 the three points weigh 1/4, 1/2 and 1/4; in the last case y is 2.25 / 4 + 8.25 / 2
  // + 8.25 / 4 = 6.75.
  const Case cases[] = {
      {{fx(0, 0), fx(0, 0), fx(3, 0)}, 2, {0.75, 0}},
      {{fx(0, 0), fx(30, 60), fx(60, 0)}, 20, {30, 30}},
      {{fx(0, 0), fx(40, 80), fx(80, 0)}, 30, {40, 40}},
      {{fx(-1.5, 2.25), fx(-1.5, 8.25), fx(4.5, 8.25)}, 2, {0, 6.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    P2A out = ToP2A({{7, 7}});
    EXPECT_EQ(QSpline2Polyline(&out, c.segment), c.steps);
    ASSERT_EQ(out.GetCount(), 1 + c.steps);
    EXPECT_EQ(out[0], P2(7, 7));
    // The new points follow the old entry and leave out the segment's start, so step k is at index
    // k.
    EXPECT_EQ(out[c.steps / 2], c.middle);
    EXPECT_EQ(out[c.steps], P2(c.segment[2].x / 65536.0, c.segment[2].y / 65536.0));
  }
}

}  // namespace
