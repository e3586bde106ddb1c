#include "formats/native/spline_patch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V4 = Vector4<double>;
using V3 = Vector3<double>;

V4Row Row(std::initializer_list<V3> points) {
  V4Row out;
  for (const V3& p : points) out.emplace_back(p.x, p.y, p.z, 1.0);
  return out;
}

void ExpectNear(const V4& got, const V4& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
  EXPECT_NEAR(got.w, want.w, 1e-12);
}

const V4Row kFour = Row({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});

TEST(SplineKnots, ClampedAndUniform) {
  EXPECT_EQ(BS_make_knot_o(kFour, 3), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  EXPECT_EQ(BS_make_knot_i(kFour, 3), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
  // The order never exceeds the number of points.
  EXPECT_EQ(BS_make_knot_o(Row({{0, 0, 0}, {1, 0, 0}}), 4), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_TRUE(BS_make_knot_o(kFour, 0).empty());
  EXPECT_TRUE(BS_make_knot_i(kFour, 0).empty());
}

TEST(SplineBasis, EndOfRangeBelongsToTheLastSpan) {
  const std::vector<double> knot{0, 0, 0, 1, 2, 2, 2};
  for (long i = 0; i < 3; ++i) EXPECT_EQ(BS_basis(2, knot, 3, i), 0.0) << i;
  EXPECT_EQ(BS_basis(2, knot, 3, 3), 1.0);
  // The values at an inner parameter sum to 1.
  double sum = 0;
  for (long i = 0; i < 4; ++i) sum += BS_basis(0.75, knot, 3, i);
  EXPECT_NEAR(sum, 1.0, 1e-15);
  // A knot vector too short for the point, or empty, gives -1.
  EXPECT_EQ(BS_basis(1, knot, 3, 4), -1);
  EXPECT_EQ(BS_basis(1, {}, 3, 0), -1);
  EXPECT_EQ(BS_basis(1, knot, 0, 0), 0);
  ExpectNear(b_spline(kFour, knot, 3, 2.0), {4, 0, 0, 1});
  ExpectNear(b_spline(kFour, knot, 3, 0.0), {0, 0, 0, 1});
  // Outside the range the parameter is clamped.
  ExpectNear(b_spline(kFour, knot, 3, 9.0), {4, 0, 0, 1});
}

TEST(SplineCurves, RationalWeights) {
  const V4Row weighted{{0, 0, 0, 1}, {1, 0, 0, 3}, {2, 0, 0, 1}};
  ExpectNear(b_spline(weighted, BS_make_knot_o(weighted, 3), 3, 0.5), {1, 0, 0, 2});
  // Weights pull the curve towards the heavier point: the quarter point of
  // the quadratic moves from x 0.5 to 5/7 with the middle weight 3
  // (basis 9/16, 6/16, 1/16).
  const V4 quarter = b_spline(weighted, BS_make_knot_o(weighted, 3), 3, 0.25);
  EXPECT_NEAR(quarter.x, 5.0 / 7.0, 1e-12);
  EXPECT_NEAR(quarter.w, 1.75, 1e-12);
  // All weights 0: the sums stay undivided, all zero.
  const V4Row zero{{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}};
  for (const V4& p : b_spline(zero, 3, 8)) ExpectNear(p, {0, 0, 0, 0});
  // An empty or descending knot vector gives the zero point.
  ExpectNear(b_spline(kFour, {}, 3, 0.5), {0, 0, 0, 0});
  ExpectNear(b_spline(kFour, {2, 1}, 3, 0.5), {0, 0, 0, 0});
}

TEST(SplineCurves, SampleCounts) {
  const std::vector<double> knot = BS_make_knot_o(kFour, 3);
  struct Case {
    long div;
    std::size_t samples;
  };
  // Open: div kept between points - 1 and 6 (points - 1); -1 means 6.
  for (const Case c : {Case{8, 9}, Case{-1, 7}, Case{100, 19}, Case{1, 4}}) {
    const V4Row curve = b_spline_o(kFour, knot, 3, c.div);
    ASSERT_EQ(curve.size(), c.samples) << c.div;
    ExpectNear(curve.front(), kFour.front());
    ExpectNear(curve.back(), kFour.back());
  }
  // Closed: 2 to 10 samples per knot span over [k - 1, n].
  const std::vector<double> uniform = BS_make_knot_i(kFour, 3);
  EXPECT_EQ(b_spline_i(kFour, uniform, 3, 1).size(), (4 - 3 + 1) * 2 + 1u);
  EXPECT_EQ(b_spline_i(kFour, uniform, 3, 20).size(), (4 - 3 + 1) * 10 + 1u);
  // Too few points or too low an order: the points as they are.
  EXPECT_EQ(b_spline_o(Row({{0, 0, 0}, {1, 0, 0}}), {0, 0, 1, 1}, 2, 8).size(), 2u);
  EXPECT_EQ(b_spline(kFour, 1, 8), kFour);
  EXPECT_EQ(b_spline_o(kFour, {}, 3, 8), kFour);
}

TEST(SplineCurves, ClosedListIsWrapped) {
  // Five points, the last equal to the first: extended by point 1 to six
  // and sampled over [2, 6] with 2 samples per span.
  const V4Row ring = Row({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  const V4Row curve = b_spline(ring, 3, -1);
  ASSERT_EQ(curve.size(), (6 - 3 + 1) * 2 + 1u);
  V4Row extended = ring;
  extended.push_back(ring[1]);
  const std::vector<double> knot = BS_make_knot_i(extended, 3);
  ExpectNear(curve.front(), b_spline(extended, knot, 3, 2.0));
  ExpectNear(curve.back(), b_spline(extended, knot, 3, 6.0));
  // A closed quadratic starts and ends at the same point: the midpoint of
  // the first and second control points.
  ExpectNear(curve.front(), {1, 0, 0, 1});
  ExpectNear(curve.back(), {1, 0, 0, 1});
  // All points equal: open, not closed.
  const V4Row same = Row({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(b_spline(same, 3, -1).size(), 7u);
}

TEST(SplineSurfaces, GridOfSamples) {
  V4Grid grid;
  for (int r = 0; r < 3; ++r)
    grid.push_back(Row({{0, double(r), 0}, {1, double(r), 1}, {2, double(r), 0}}));
  const std::vector<double> knot{0, 0, 0, 1, 1, 1};
  const V4Grid surface = b_spline(grid, knot, knot, 3, 3, -1);
  ASSERT_EQ(surface.size(), 7u);
  for (const V4Row& row : surface) ASSERT_EQ(row.size(), 7u);
  ExpectNear(surface[0][0], {0, 0, 0, 1});
  ExpectNear(surface[6][6], {2, 2, 0, 1});
  // The middle of the quadratic bump: 0.25 * 0 + 0.5 * 1 + 0.25 * 0.
  ExpectNear(surface[3][3], {1, 1, 0.5, 1});
  EXPECT_EQ(b_spline(grid, 3, 3, -1), surface);
}

TEST(CardinalSplines, SegmentsAndGrids) {
  const std::vector<V3> three{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  const std::vector<V3> curve = cardinal(three, 2, 0.5);
  ASSERT_EQ(curve.size(), 6u);
  EXPECT_EQ(curve[0], three[0]);
  EXPECT_EQ(curve[2], three[1]);
  EXPECT_EQ(curve[3], three[1]);
  EXPECT_EQ(curve[5], three[2]);
  // Catmull-Rom at t = 0.5 of the first segment (q0 = p0): 0.5 p0 + 0.5 p1
  // + 0.125 * 0.5 (p1 - p0) - 0.125 * 0.5 (p2 - p0).
  EXPECT_NEAR(curve[1].x, 0.5 + 0.0625 - 0.125, 1e-12);
  EXPECT_NEAR(curve[1].y, 0.5 + 0.0625, 1e-12);
  // Two points closer than 1e-7: div + 1 copies of the first.
  const std::vector<V3> still = cardinal({0, 0, 0}, {1, 1, 1}, {1, 1, 1 + 5e-8}, {2, 2, 2}, 3, 0.5);
  EXPECT_EQ(still, std::vector<V3>(4, V3(1, 1, 1)));
  EXPECT_EQ(cardinal(std::vector<V3>{{0, 0, 0}, {1, 0, 0}}, 4, 0.5).size(), 2u);
  // A grid: each direction 3 points -> 2 segments of 3 samples.
  V3Grid grid{three, three, three};
  for (int r = 0; r < 3; ++r) {
    for (V3& p : grid[std::size_t(r)]) p.z = r;
  }
  const V3Grid smooth = cardinal(grid, 2);
  ASSERT_EQ(smooth.size(), 6u);
  for (const std::vector<V3>& row : smooth) EXPECT_EQ(row.size(), 6u);
}

TEST(SplinePatch, ClearAndKnots) {
  BSP patch;
  patch.SetDegree({3, 2});
  patch.SetKnot({{0, 1}, {2, 3}});
  patch.SetKnot({{5}});
  EXPECT_EQ(patch.GetKnot1(), std::vector<double>{5});
  EXPECT_EQ(patch.GetKnot2(), (std::vector<double>{2, 3}));
  EXPECT_EQ(patch.GetOrder(), Vector2<long>(4, 3));
  patch.SetCP({kFour});
  EXPECT_TRUE(patch.Clear());
  EXPECT_EQ(patch.GetDegree(), Vector2<long>(0, 0));
  EXPECT_TRUE(patch.GetKnot1().empty() && patch.GetKnot2().empty() && patch.GetCP().empty());
}

}  // namespace
