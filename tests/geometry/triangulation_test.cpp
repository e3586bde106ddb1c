/*
 * Checks ear clipping of polygons given as points plus an index list, in space (Poly_1) and in the
 * plane (Poly_1_2D), together with the predicates the clipping rests on. Small polygons are
 * compared triangle by triangle, concave ones by count, winding and total area, and large
 * generated lists by count and an order-sensitive hash. The triangles hold indexes into the point
 * list, not positions in the index list. A simple polygon of n distinct corners gives n - 2 of
 * them, whether or not the list repeats its first index at the end.
 */
#include "geometry/triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Tris = std::vector<std::vector<std::int32_t>>;
using V3 = Vector3<double>;
using V2 = Vector2<double>;

// Area of a triangle along n (positive: counter-clockwise seen from n).
double SignedArea(const std::vector<V3>& p, const std::vector<std::int32_t>& t, const V3& n) {
  // The cross product is as long as twice the area; its part along the unit normal carries the
  // sign, so a triangle wound against the polygon comes out negative.
  const V3 c = (p[t[1]] - p[t[0]]).Cross(p[t[2]] - p[t[0]]);
  return 0.5 * c.Dot(n.Normalized());
}

std::vector<V3> Flat(const std::vector<V2>& pts) {
  std::vector<V3> out;
  for (const V2& p : pts) out.emplace_back(p.x, p.y, 0.0);
  return out;
}

TEST(Poly1Triangulation, CasesGiveTheirTriangles) {
  struct Case {
    std::string name;
    std::vector<V3> pnts;
    std::vector<std::int32_t> index;
    Tris expected;
  };
  const std::vector<V3> square = Flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const std::vector<V3> pentagon = Flat({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}});
  // The order of the triangles and of their corners is part of the expectation. In the pentagon
  // the ear 0-1-2 goes first and leaves 0, 2, 3, 4; the walk goes on from 2 and cuts 2-3-4, and
  // 4-0-2 is what remains.
  const Case cases[] = {
      {"convex pentagon, closed list",
       pentagon,
       {0, 1, 2, 3, 4, 0},
       {{0, 1, 2}, {2, 3, 4}, {4, 0, 2}}},
      {"convex quadrilateral", square, {0, 1, 2, 3}, {{0, 1, 2}, {2, 3, 0}}},
      {"clockwise square keeps its winding", square, {3, 2, 1, 0}, {{3, 2, 1}, {1, 0, 3}}},
      {"triangle", square, {0, 1, 2}, {{0, 1, 2}}},
      {"closed triangle", square, {0, 1, 2, 0}, {{0, 1, 2}}},
      {"three collinear points", Flat({{0, 0}, {1, 0}, {2, 0}}), {0, 1, 2}, {}},
      {"two points", square, {0, 1}, {}},
      {"empty list", square, {}, {}},
      // Vertical: the normal lies in the xy plane.
      {"vertical square",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
       {0, 1, 2, 3},
       {{0, 1, 2}, {2, 3, 0}}},
      // A spike 1-2-1 is skipped before any ear is cut.
      {"square with a spike",
       Flat({{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}}),
       {0, 1, 2, 1, 3, 4},
       {{0, 1, 3}, {3, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The free function and the class must agree, so each case runs through both.
    EXPECT_EQ(V3_Triangulation(c.pnts, c.index), c.expected);
    EXPECT_EQ(Poly_1(c.pnts, c.index).Triangulation(), c.expected);
  }
}

// Triangles must cover the polygon exactly once, in its winding.
TEST(Poly1Triangulation, ConcaveAndSpecialPolygonsAreCoveredInTheirWinding) {
  struct Case {
    std::string name;
    std::vector<V3> pnts;
    std::vector<std::int32_t> index;
    std::size_t triangles;
    double area;
  };
  // L-shape: its notch is the square (1, 1)-(2, 2).
  const std::vector<V3> ell = Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const std::vector<V3> collinear = Flat({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
  const double t = 1e-5;  // a face whose normal is far below the tolerance
  // The L-shape has 2 * 1 + 1 * 1 = 3 units of area and 6 corners, so 4 triangles. With the
  // collinear point 1, cutting 0-1-2 first would give a triangle of no area, so another ear has to
  // come before it.
  const Case cases[] = {
      {"L-shape", ell, {0, 1, 2, 3, 4, 5}, 4, 3.0},
      {"reversed L-shape", ell, {5, 4, 3, 2, 1, 0}, 4, 3.0},
      {"L-shape standing in the plane x = 3",
       {{3, 0, 0}, {3, 2, 0}, {3, 2, 1}, {3, 1, 1}, {3, 1, 2}, {3, 0, 2}},
       {0, 1, 2, 3, 4, 5},
       4,
       3.0},
      {"collinear middle point", collinear, {0, 1, 2, 3, 4}, 3, 2.0},
      {"tiny vertical square",
       {{0, 0, 0}, {t, 0, 0}, {t, 0, t}, {0, 0, t}},
       {0, 1, 2, 3},
       2,
       t * t},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Poly_1 poly(c.pnts, c.index);
    const V3 n = poly.GetNormal();
    const Tris tris = poly.Triangulation();
    ASSERT_EQ(tris.size(), c.triangles);
    double sum = 0.0;
    for (const auto& tri : tris) {
      const double a = SignedArea(c.pnts, tri, n);
      // The sign test is needed beside the sum, as a reversed triangle could otherwise cancel an
      // overlap.
      EXPECT_GT(a, 0.0) << tri[0] << " " << tri[1] << " " << tri[2];
      sum += a;
    }
    // The tolerance scales with the area; a fixed one could swallow the tiny square, whose area is
    // 1e-10.
    EXPECT_NEAR(sum, c.area, c.area * 1e-9);
  }
}

TEST(Poly1Triangulation, NoTriangleCoversTheNotchOfTheLShape) {
  const std::vector<V3> ell = Flat({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  for (const auto& tri : V3_Triangulation(ell, {0, 1, 2, 3, 4, 5})) {
    // Cutting across the inward corner, 2-3-4, would put the centre at (4/3, 4/3), inside the
    // notch.
    const V3 m = (ell[tri[0]] + ell[tri[1]] + ell[tri[2]]) / 3.0;
    EXPECT_FALSE(m.x > 1.0 && m.y > 1.0) << tri[0] << " " << tri[1] << " " << tri[2];
  }
}

// The normal comes from the indexed points even when the list names every
// position once, in an order other than the stored one.
TEST(Poly1Triangulation, NormalFollowsTheIndexListWhateverItsOrder) {
  const std::vector<V3> square = Flat({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const Poly_1 ccw(square, {0, 1, 2, 3});
  const Poly_1 cw(square, {3, 2, 1, 0});
  // The normal is not of unit length: it is twice the area, 2 for the unit square, and its sign
  // follows the winding.
  EXPECT_EQ(ccw.GetNormal(), V3(0, 0, 2));
  EXPECT_EQ(cw.GetNormal(), V3(0, 0, -2));
  EXPECT_EQ(cw.Triangulation().size(), 2u);
  // Bad numbers are left out of the sum; no index list: the stored order.
  EXPECT_EQ(Poly_1(square, {0, 1, 9, 2, 3}).GetNormal(), V3(0, 0, 1));
  EXPECT_EQ(Poly_1(square, {}).GetNormal(), V3(0, 0, 2));
  // Here no index has a point, and the normal stays zero.
  EXPECT_EQ(Poly_1({}, {0, 1, 2}).GetNormal(), V3());
}

TEST(Poly1Triangulation, SelfCrossingPolygonEnds) {
  // The edges 0-1 and 2-3 cross at (0.5, 0.5), so a full set of two triangles is not to be had;
  // the call must still return.
  const std::vector<V3> bowtie = Flat({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
  // One ear is cut off; what is left crosses itself and ends the walk.
  EXPECT_EQ(V3_Triangulation(bowtie, {0, 1, 2, 3}),
            (std::vector<std::vector<std::int32_t>>{{2, 3, 0}}));
}

// Large closed lists of every kind the ear clipper meets.
struct LargeCase {
  const char* name;
  std::vector<Vector2<double>> points;
  std::vector<std::int32_t> index;
};

std::vector<LargeCase> LargeCases() {
  // The seed is fixed and shared by the jagged and the repeats case. Moving these cases or adding
  // a call of next between them changes the later numbers, and with them the stored hashes.
  std::uint64_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    // The unsigned product wraps around at 64 bits, which is well defined, so the sequence is the
    // same on every platform.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return std::uint32_t(seed >> 33) % below;
  };
  const auto round = [](int n, double radius, int k, double r) {
    const double a = 2 * std::numbers::pi * k / n;
    // Corners are put on whole coordinates. This also keeps most last-digit differences of cos and
    // sin out of the points and so out of the hashes.
    return Vector2<double>(std::round(radius * r * std::cos(a)),
                           std::round(radius * r * std::sin(a)));
  };
  std::vector<LargeCase> cases;
  const auto close = [](LargeCase c) {
    // The lambda works on its own copy, so the caller's list stays open.
    c.index.push_back(c.index.front());
    return c;
  };
  // Neighbours are about 209 apart, and a corner stands out from the chord beside it by only about
  // 0.22. Rounding can move it by up to 0.5 each way, so some corners may turn inward.
  LargeCase circle{"circle", {}, {}};
  for (int k = 0; k < 3000; ++k) {
    circle.points.push_back(round(3000, 100000, k, 1.0));
    circle.index.push_back(k);
  }
  cases.push_back(close(circle));
  LargeCase star{"star", {}, {}};
  for (int k = 0; k < 1200; ++k) {
    // Radii of 1000 and 400 take turns, so every second corner points inward.
    star.points.push_back(round(1200, 1000, k, k % 2 == 0 ? 1.0 : 0.4));
    star.index.push_back(k);
  }
  cases.push_back(close(star));
  LargeCase jagged{"jagged", {}, {}};
  for (int k = 0; k < 400; ++k) {
    // The radius factor runs from 0.2 to 0.999, drawn anew for each corner.
    jagged.points.push_back(round(400, 1000, k, 0.2 + next(800) / 1000.0));
    jagged.index.push_back(k);
  }
  cases.push_back(close(jagged));
  LargeCase eight{"figure eight", {}, {}};
  for (int k = 0; k < 600; ++k) {
    const double t = 2 * std::numbers::pi * k / 600;
    // The curve passes through (0, 0) at k = 150 and again at k = 450, so it crosses itself there.
    // The clipper stops early on this one: 413 triangles instead of 598.
    eight.points.push_back({std::round(1000 * std::cos(t)), std::round(500 * std::sin(2 * t))});
    eight.index.push_back(k);
  }
  cases.push_back(close(eight));
  LargeCase winding{"winding", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}};
  // The list goes round the same four points 2000 times. The expected 4000 triangles are two for
  // each round.
  for (int k = 0; k < 8000; ++k) winding.index.push_back(k % 4);
  cases.push_back(close(winding));
  LargeCase spiked{"spiked", {}, {}};
  for (int k = 0; k < 600; ++k) {
    spiked.points.push_back(round(600, 1000, k, 1.0));
    spiked.index.push_back(k);
    // After 3, 4 the list goes back to 3 and again to 4, a spike that has to vanish: 600 corners
    // still give 598 triangles.
    if (k % 5 == 4) spiked.index.insert(spiked.index.end(), {k - 1, k});
  }
  cases.push_back(close(spiked));
  LargeCase repeats{"repeats", {}, {}};
  for (int k = 0; k < 300; ++k) {
    repeats.points.push_back(round(300, 100, k, 1.0));
    repeats.index.push_back(k);
    // About one index in five is doubled in place. Doubles add no triangle, so 298 remain for 300
    // points.
    if (next(5) == 0) repeats.index.push_back(k);
  }
  cases.push_back(close(repeats));
  return cases;
}

std::uint64_t HashOf(const std::vector<std::vector<std::int32_t>>& tris) {
  std::uint64_t h = 1469598103934665603ull;
  // Each step multiplies after mixing in a value, so the order of triangles and corners counts.
  // The borders between triangles are not mixed in; the count is compared separately.
  for (const auto& t : tris)
    for (const std::int32_t v : t) h = (h ^ std::uint32_t(v)) * 1099511628211ull;
  return h;
}

TEST(Poly1_2DTriangulation, LargeListsGiveTheTrianglesOfPassesOverTheWholeList) {
  // Counts and hashes of the triangles of the clipper that went through
  // the whole list at every pass.
  const std::map<std::string, std::pair<std::size_t, std::uint64_t>> expected = {
      {"circle", {2998, 0x96da76f3d51ad207ull}},  {"star", {1198, 0xba0e1b93347e5c15ull}},
      {"jagged", {398, 0x0c9d15b1c6072385ull}},   {"figure eight", {413, 0xaa3313b8f4054977ull}},
      {"winding", {4000, 0xab36ecbe743e7843ull}}, {"spiked", {598, 0x16752e7297ef41c4ull}},
      {"repeats", {298, 0xc3b070d639704de9ull}}};
  for (const LargeCase& c : LargeCases()) {
    SCOPED_TRACE(c.name);
    const Tris tris = Poly_1_2D(c.points, c.index).Triangulation();
    // A new large case needs an entry under its name, since at throws when the name is missing. A
    // change that cuts the same ears in another order keeps the count but fails on the hash.
    EXPECT_EQ(tris.size(), expected.at(c.name).first);
    EXPECT_EQ(HashOf(tris), expected.at(c.name).second);
  }
}

TEST(Poly1_2DTriangulation, CircleOfTwentyThousandCorners) {
  // Every pass through the whole list took minutes.
  const int n = 20000;
  std::vector<V2> points;
  std::vector<std::int32_t> index;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    // A corner stands out from the chord of its neighbours by about 0.05 here, less than the
    // rounding can move it, so the outline is not strictly convex.
    points.push_back({std::round(1e6 * std::cos(a)), std::round(1e6 * std::sin(a))});
    index.push_back(k);
  }
  index.push_back(0);
  const Tris tris = Poly_1_2D(points, index).Triangulation();
  ASSERT_EQ(tris.size(), std::size_t(n - 2));
  double area = 0.0;
  for (const auto& t : tris) {
    // In the plane Cross gives a number, twice the signed area; being above zero shows that the
    // triangle keeps the counter-clockwise winding.
    const double twice = (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]);
    ASSERT_GT(twice, 0.0);
    area += twice / 2;
  }
  // A regular polygon of 20000 corners falls short of the circle by about 1.6e-8 of its area, well
  // within the 1e-6 allowed here.
  EXPECT_NEAR(area, std::numbers::pi * 1e12, 1e12 * 1e-6);
}

TEST(Poly1_2D, AccessorsAndAddPosition) {
  // The list already names point 2, which exists only after AddPosition appends it. Construction
  // accepts that; the triangles are asked for afterwards.
  Poly_1_2D poly({{0, 0}, {1, 0}}, {0, 1, 2});
  EXPECT_TRUE(poly.AddPosition({{0, 1}}));
  EXPECT_EQ(poly.GetPosition(), (std::vector<V2>{{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(poly.GetPIndex(), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(poly.Triangulation(), (Tris{{0, 1, 2}}));
  const Poly_1 poly3({{1, 2, 3}}, {0});
  EXPECT_EQ(poly3.GetPosition(), (std::vector<V3>{{1, 2, 3}}));
  EXPECT_EQ(poly3.GetPIndex(), (std::vector<std::int32_t>{0}));
}

TEST(TriangulationPredicates, PointIsOnLine) {
  struct Case {
    V2 pt, ls, le;
    bool on;
  };
  // The test is for the segment, not the endless line through it, and allows a small tolerance:
  // 5e-8 off an end counts as on it, 0.1 beside it does not.
  const Case cases[] = {
      {{0, 0}, {0, 0}, {2, 2}, true},                                         // an end
      {{2, 2 + 5e-8}, {0, 0}, {2, 2}, true},                                  // near an end
      {{1, 1}, {0, 0}, {2, 2}, true},                                         // on a diagonal
      {{1, 1.1}, {0, 0}, {2, 2}, false},                                      // beside it
      {{3, 3}, {0, 0}, {2, 2}, false},                                        // beyond its end
      {{1, 0}, {0, 0}, {2, 0}, true},                                         // horizontal
      {{3, 0}, {0, 0}, {2, 0}, false},       {{0, 1}, {0, 0}, {0, 2}, true},  // vertical
      {{0, -1}, {0, 0}, {0, 2}, false},      {{1, 0.5}, {0, 0}, {2, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointIsOnLine(c.pt, c.ls, c.le), c.on) << c.pt.x << "," << c.pt.y;
  }
}

TEST(TriangulationPredicates, PointInsideTriangle) {
  struct Case {
    V2 pt;
    bool inside;
  };
  // The inside is strict: corners and edges do not belong to it. (0.5, 0.5) lies on the slanted
  // edge x + y = 1.
  const Case cases[] = {
      {{0.25, 0.25}, true}, {{0, 0}, false}, {{0.5, 0}, false},
      {{0.5, 0.5}, false},  {{1, 1}, false}, {{-0.1, 0.1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointInsideTriangle(c.pt, {0, 0}, {1, 0}, {0, 1}), c.inside)
        << c.pt.x << "," << c.pt.y;
  }
  // A collapsed triangle holds nothing.
  EXPECT_FALSE(PointInsideTriangle({0.5, 0}, {0, 0}, {1, 0}, {1, 0}));
}

TEST(TriangulationPredicates, GetDirection) {
  const double pi = std::numbers::pi;
  struct Case {
    VLine2<double> bln, oln;
    double angle;
  };
  // The angle is the signed turn from bln to oln, positive to the left, with a full reversal given
  // as +pi. In the unjoined case the direction runs from the end of bln, (1, 0), to the start of
  // oln, (2, 1), which is (1, 1) and so pi / 4; the far end (5, 5) plays no part.
  const Case cases[] = {
      {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, pi / 2},    // left turn
      {{{0, 0}, {1, 0}}, {{1, 0}, {1, -1}}, -pi / 2},  // right turn
      {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 0.0},       // straight on
      {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}, pi},        // back
      {{{0, 0}, {1, 0}}, {{2, 1}, {5, 5}}, pi / 4},    // oln not joined: its start
      {{{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}, pi / 2},    // no length
  };
  for (const Case& c : cases) EXPECT_NEAR(Get_direction(c.bln, c.oln), c.angle, 1e-12);
}

TEST(TriangulationPredicates, SkipNotTriangleAndClose) {
  struct Case {
    std::vector<std::int32_t> in, out;
  };
  // Removing a spike takes out its tip and one of the two equal neighbours, so 1-2-1 shrinks to 1.
  // The spur 0-9-0 spans the ends of the list, so both 9s go and the result closes on 0.
  const Case cases[] = {
      {{0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}},
      {{0, 1, 2, 1, 3}, {0, 1, 3}},        // spike 1-2-1
      {{9, 0, 1, 2, 0, 9}, {0, 1, 2, 0}},  // spur at the closing point
      {{0, 1, 2, 1}, {0, 1}},              // spike ending the list
      {{0, 1, 0}, {0, 1, 0}},              // too short to look at
  };
  for (const Case& c : cases) EXPECT_EQ(PL_Skip_not_triangle(c.in), c.out);
  EXPECT_TRUE(PL_Is_close({0, 1, 2, 0}));
  // Equal ends are not enough: a closed list needs at least three corners besides the repeated
  // one.
  EXPECT_FALSE(PL_Is_close({0, 1, 0}));
  EXPECT_FALSE(PL_Is_close({0, 1, 2, 3}));
  // This list runs out to 2 and back over the same points, so it encloses nothing.
  EXPECT_TRUE(PL_Check_not_triangle({0, 1, 2, 2, 1, 0}));
  EXPECT_FALSE(PL_Check_not_triangle({0, 1, 2, 3}));
}

TEST(TriangulationPredicates, EarRejections) {
  // The square (0, 0)-(2, 2) with an inner point 4 at (0.5, 0.5) in the list.
  const std::vector<V2> p{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0.5, 0.5}};
  // The first three entries are the ear and the rest is tested against it. Point 4 lies on the
  // diagonal 0-2, which PointInsideTriangle does not count as inside, so points on the cutting
  // line must be caught as well.
  EXPECT_TRUE(PL_Check_other_point(p, {0, 1, 2, 4}));
  EXPECT_FALSE(PL_Check_other_point(p, {0, 1, 2, 3}));
  // The diagonal 0-2 crosses the edge 1-3.
  EXPECT_TRUE(PL_Check_other_cross(p, {0, 4, 2, 1, 3}));
  // The edges 2-3 and 3-0 meet the diagonal only at its ends, and sharing an end is no crossing.
  EXPECT_FALSE(PL_Check_other_cross(p, {0, 1, 2, 3, 0}));
}

TEST(LineForms, ChangeLinePoly) {
  // A list of k points gives k - 1 pairs; lists of one point or none give nothing. The other way
  // round, each pair becomes a list of two.
  EXPECT_EQ(
      Gons_change_line_poly(std::vector<std::vector<std::int32_t>>{{4, 5, 6}, {1}, {}, {7, 8}}),
      (std::vector<Vector2<std::int32_t>>{{4, 5}, {5, 6}, {7, 8}}));
  EXPECT_EQ(Gons_change_line_poly(std::vector<Vector2<std::int32_t>>{{7, 8}, {1, 2}}),
            (std::vector<std::vector<std::int32_t>>{{7, 8}, {1, 2}}));
}

TEST(LineForms, ToVxA) {
  const std::vector<V3> p{{1, 2, 3}, {4, 5, 6}};
  // Valid numbers are 0 and 1 here. A bad one yields a zero point instead of being dropped, so the
  // result stays as long as the index list and positions still match.
  EXPECT_EQ(ToVxA(p, {1, -1, 0, 2}), (std::vector<V3>{{4, 5, 6}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}}));
}

}  // namespace
