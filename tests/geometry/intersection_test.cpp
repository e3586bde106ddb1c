/*
 * Checks plane and space geometry against known coordinates: crossings of lines, rectangles,
 * circles and planes, and arcs given by their ends. The larger groups are tables: a struct holds
 * the input and expected output of a row, a parameterised fixture passes it on, and a single
 * TEST_P body makes the call. Output points in the tables start as kUnwritten, so a row can also
 * require that a call leaves its outputs alone. No state passes from one test to another.
 */
#include "geometry/intersection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// Lies away from the points the tables expect as results, so an output that still holds it was not
// written.
const P2 kUnwritten(-99, -99);

void ExpectNear(const P2& a, const P2& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// Has no default tolerance, because the accuracy of the arc results varies: the direction vectors
// near a half turn are compared to 1e-4, the centres to 1e-9.
void ExpectNear(const P3& a, const P3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct LineCase {
  const char* name;
  P2 l1s, l1e, l2s, l2e;
  // 1 means that the infinite lines cross, even outside a segment. The range of a segment matters
  // only when the other one has shrunk to a point.
  int result;
  P2 x;  // kUnwritten: left as it was
};

class GetLineXTable : public testing::TestWithParam<LineCase> {};

TEST_P(GetLineXTable, Crossing) {
  const LineCase& c = GetParam();
  P2 x = kUnwritten;
  EXPECT_EQ(GetLineX(c.l1s, c.l1e, c.l2s, c.l2e, &x), c.result);
  ExpectNear(x, c.x);
  // The return value must not depend on whether the caller asks for the point.
  EXPECT_EQ(GetLineX(c.l1s, c.l1e, c.l2s, c.l2e, nullptr), c.result);
}

// Parallel is decided by comparing slopes with a tolerance. In SlopesWithinTheTolerance the second
// slope is (10 + 5e-7) / 10, only 5e-8 away from 1, so the lines count as parallel.
// NearlyVerticalAgainstVertical has the slope 1 / 1e-8 = 1e8 and so reaches y = 5e8 at x = 5.
// Doubles of that size are about 6e-8 apart, so the tolerance of 1e-12 there amounts to an exact
// comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetLineXTable,
    testing::Values(
        // The lines cross outside the first segment.
        LineCase{"OutsideTheSegment", {0, 0}, {1, 0}, {5, -1}, {5, 1}, 1, {5, 0}},
        LineCase{"TouchingAtAnEnd", {0, 0}, {2, 2}, {2, 2}, {4, 0}, 1, {2, 2}},
        LineCase{"VerticalAndSloped", {2, -1}, {2, 5}, {0, 0}, {4, 2}, 1, {2, 1}},
        LineCase{"SlopedAndVertical", {0, 0}, {4, 2}, {2, 5}, {2, -1}, 1, {2, 1}},
        LineCase{"ParallelVertical", {0, 0}, {0, 1}, {2, 0}, {2, 5}, 0, kUnwritten},
        LineCase{"ParallelHorizontal", {0, 0}, {1, 0}, {0, 2}, {3, 2}, 0, kUnwritten},
        LineCase{"CollinearOverlapping", {0, 0}, {4, 4}, {2, 2}, {6, 6}, 0, kUnwritten},
        LineCase{
            "SlopesWithinTheTolerance", {0, 0}, {10, 10}, {0, 1}, {10, 11 + 5e-7}, 0, kUnwritten},
        // A point segment gives its point, and 1 only within the other's range.
        LineCase{"PointOnTheSegment", {3, 3}, {3, 3}, {0, 0}, {5, 5}, 1, {3, 3}},
        LineCase{"PointOffTheSegment", {3, 3}, {3, 3}, {0, 0}, {1, 1}, 0, {3, 3}},
        LineCase{"SecondIsAPointAtTheEnd", {0, 0}, {5, 5}, {5, 5}, {5, 5}, 1, {5, 5}},
        LineCase{"TwoPoints", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 0, kUnwritten},
        // A nearly vertical line against a vertical one: y comes from the
        // line that has a slope, not from a division by zero.
        LineCase{"NearlyVerticalAgainstVertical", {0, 0}, {1e-8, 1}, {5, -1}, {5, 1}, 1, {5, 5e8}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The slopes differ by 2e-6 / 10 = 2e-7 and the lines are 1 apart at x = 0, so they meet at x = -1
// / 2e-7 = -5e6. Dividing by so small a difference magnifies rounding: an error of 2e-16 in a
// slope moves the crossing by about 5e-3, hence the wide tolerance of 1.0.
TEST(GetLineX, SlopesJustBeyondTheToleranceCrossFarAway) {
  P2 x;
  ASSERT_EQ(GetLineX({0, 0}, {10, 10}, {0, 1}, {10, 11 + 2e-6}, &x), 1);
  EXPECT_NEAR(x.x, -5e6, 1.0);
  EXPECT_NEAR(x.y, -5e6, 1.0);
}

struct RectCase {
  const char* name;
  P2 s, e;
  R4 r;
  // The two forms have separate expectations because they disagree on a point segment in a
  // rectangle of zero width.
  int four;   // CheckLineX with an output point
  int three;  // CheckLineX without
};

class CheckLineXTable : public testing::TestWithParam<RectCase> {};

TEST_P(CheckLineXTable, SegmentAgainstRectangle) {
  const RectCase& c = GetParam();
  P2 x = kUnwritten;
  EXPECT_EQ(CheckLineX(c.s, c.e, c.r, &x), c.four);
  // A hit fixes only that the point lies in the rectangle, edges included, not which of the
  // possible points is reported.
  if (c.four == 1) {
    EXPECT_TRUE(c.r.l <= x.x && x.x <= c.r.r && c.r.b <= x.y && x.y <= c.r.t);
  } else {
    // A miss must leave the output exactly as it was.
    EXPECT_EQ(x, kUnwritten);
  }
  EXPECT_EQ(CheckLineX(c.s, c.e, c.r), c.three);
}

// ShortSegmentInside meets no edge and still counts as a hit; it passes through (5, 5), where the
// diagonals cross. BoxOverlapsLineMisses lies on x + y = 21, while the nearest corner (10, 10) has
// the sum 20: the bounding boxes overlap between 9 and 10, yet the segment passes outside, so a
// test of the boxes alone would be wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLineXTable,
    testing::Values(RectCase{"ShortSegmentInside", {4, 5}, {6, 5}, {0, 0, 10, 10}, 1, 1},
                    RectCase{"Through", {-5, 5}, {15, 5}, {0, 0, 10, 10}, 1, 1},
                    RectCase{"AlongTheBottomEdge", {0, 0}, {10, 0}, {0, 0, 10, 10}, 1, 1},
                    RectCase{"BoxBeside", {11, 0}, {12, 10}, {0, 0, 10, 10}, 0, 0},
                    RectCase{"BoxOverlapsLineMisses", {9, 12}, {12, 9}, {0, 0, 10, 10}, 0, 0},
                    RectCase{"PointInside", {3, 4}, {3, 4}, {0, 0, 10, 10}, 1, 1},
                    RectCase{"PointOutside", {20, 20}, {20, 20}, {0, 0, 10, 10}, 0, 0},
                    // Both diagonals of a rectangle of zero width are vertical: only the
                    // form without an output point accepts a point segment in it.
                    RectCase{"PointInZeroWidth", {0, 5}, {0, 5}, {0, 0, 0, 10}, 0, 1},
                    RectCase{"PointBeyondZeroWidth", {0, 11}, {0, 11}, {0, 0, 0, 10}, 0, 0}),
    [](const testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(EditChkX, NullOutputsAreAllowed) {
  EXPECT_EQ(edit_chk_X(-5, 5, 15, 5, 0, 0, 10, 10, nullptr, nullptr), 1);
  double xx = 0;
  EXPECT_EQ(edit_chk_X(-5, 5, 15, 5, 0, 0, 10, 10, &xx, nullptr), 1);
  // The reported x is where the line y = 5 meets the diagonals, not where it enters the rectangle
  // at x = 0.
  EXPECT_EQ(xx, 5);
}

// The second case projects (0, 4) on the direction (1, 1): 4 / 2 = 2 steps from the origin give
// (2, 2). The vertical line has no slope, so it needs a path of its own, and the last call runs it
// downwards without an output.
TEST(GetPerpendicularX, FootOfThePerpendicular) {
  P2 x;
  ASSERT_EQ(GetPerpendicularX({0, 0}, {10, 0}, {3, 5}, &x), 1);
  ExpectNear(x, {3, 0});
  ASSERT_EQ(GetPerpendicularX({0, 0}, {4, 4}, {0, 4}, &x), 1);
  ExpectNear(x, {2, 2});
  ASSERT_EQ(GetPerpendicularX({1, -5}, {1, 5}, {4, 2}, &x), 1);
  ExpectNear(x, {1, 2});
  ASSERT_EQ(GetPerpendicularX({1, 5}, {1, -5}, {4, 2}, nullptr), 1);
}

struct LineCircleCase {
  const char* name;
  P2 ls, le, cc;
  double r;
  // 0 covers a miss, a tangent and a line too short to have a direction alike; both outputs then
  // stay untouched.
  int result;
  P2 x1, x2;
};

class GetLineCircleXTable : public testing::TestWithParam<LineCircleCase> {};

TEST_P(GetLineCircleXTable, Crossings) {
  const LineCircleCase& c = GetParam();
  P2 x1 = kUnwritten;
  P2 x2 = kUnwritten;
  EXPECT_EQ(GetLineCircleX(c.ls, c.le, c.cc, c.r, &x1, &x2), c.result);
  ExpectNear(x1, c.x1);
  ExpectNear(x2, c.x2);
}

// The line is taken as infinite: HorizontalFromLeft ends at x = -4, short of the circle, and still
// gives -1 and 1. In HorizontalFromRight the centre 1 and radius 2 give x = 3 and -1, and 3 comes
// first because ls is at 5. NoLine has ends only 5e-8 apart, which is treated as no line although
// its start is the centre of the circle.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetLineCircleXTable,
    testing::Values(
        // The point nearer to ls comes first.
        LineCircleCase{"VerticalFromAbove", {0, 5}, {0, -5}, {0, 0}, 1, 1, {0, 1}, {0, -1}},
        LineCircleCase{"VerticalFromBelow", {0, -5}, {0, 5}, {0, 0}, 1, 1, {0, -1}, {0, 1}},
        LineCircleCase{"HorizontalFromLeft", {-5, 0}, {-4, 0}, {0, 0}, 1, 1, {-1, 0}, {1, 0}},
        LineCircleCase{"HorizontalFromRight", {5, 2}, {4, 2}, {1, 2}, 2, 1, {3, 2}, {-1, 2}},
        LineCircleCase{"Sloped", {3, 3}, {2, 2}, {0, 0}, std::sqrt(2.0), 1, {1, 1}, {-1, -1}},
        LineCircleCase{"Tangent", {-5, 1}, {5, 1}, {0, 0}, 1, 0, kUnwritten, kUnwritten},
        LineCircleCase{"Missing", {-5, 3}, {5, 4}, {0, 0}, 1, 0, kUnwritten, kUnwritten},
        LineCircleCase{"NoLine", {0, 0}, {5e-8, 0}, {0, 0}, 1, 0, kUnwritten, kUnwritten}),
    [](const testing::TestParamInfo<LineCircleCase>& info) { return info.param.name; });

TEST(GetLineCircleX, LineThatOnlyJustCrossesGivesFinitePoints) {
  // The foot lies inside the circle, but the discriminant of the quadratic
  // rounds to a small negative value.
  const P2 ls(-5.2831811283304173, -7.0343126798875453);
  // The inputs carry 17 significant digits so that they read back as the same doubles; shortening
  // them could change the rounding this case depends on.
  const P2 le(-5.8932468798843924, -6.0473243204458216);
  const P2 cc(-9.6095739528036574, 0.40970110219982026);
  const double r = 0.23376322418061193;
  P2 x1;
  P2 x2;
  ASSERT_EQ(GetLineCircleX(ls, le, cc, r, &x1, &x2), 1);
  ASSERT_TRUE(std::isfinite(x1.x) && std::isfinite(x1.y));
  // The line is almost a tangent, so the two crossings nearly fall together, but they must still
  // lie on the circle.
  ExpectNear(x1, x2, 1e-6);
  EXPECT_NEAR(x1.Distance(cc), r, 1e-9);
}

struct CircleCase {
  const char* name;
  P2 c1;
  double r1;
  P2 c2;
  double r2;
  int result;
  P2 x1, x2;
};

class GetCircleXTable : public testing::TestWithParam<CircleCase> {};

TEST_P(GetCircleXTable, Crossings) {
  const CircleCase& c = GetParam();
  // No row of this table expects kUnwritten: the outputs are written for both results, with the
  // crossings for 1 and the centres for 0. A caller must therefore look at the result before using
  // the points.
  P2 x1 = kUnwritten;
  P2 x2 = kUnwritten;
  EXPECT_EQ(GetCircleX(c.c1, c.r1, c.c2, c.r2, &x1, &x2), c.result);
  ExpectNear(x1, c.x1);
  ExpectNear(x2, c.x2);
}

// Unit circles with centres 1 apart cross halfway between them, at a distance of sqrt(1 - 0.5 *
// 0.5) from the line of centres.
const double kH = std::sqrt(0.75);

// TouchingStacked returns 1 with the same point twice, unlike a line tangent to a circle, which
// returns 0. JustApart has a distance of 2.001 against radii adding up to 2. In InsideLevel the
// distance 1 is below 5 - 1 = 4, so the small circle lies wholly within the large one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetCircleXTable,
    testing::Values(
        // Centres level: ordered from below; otherwise the + root first.
        CircleCase{"Level", {0, 0}, 1, {1, 0}, 1, 1, {0.5, -kH}, {0.5, kH}},
        CircleCase{"Stacked", {0, 0}, 1, {0, 1}, 1, 1, {kH, 0.5}, {-kH, 0.5}},
        CircleCase{"TouchingStacked", {0, 0}, 1, {0, 2}, 1, 1, {0, 1}, {0, 1}},
        // No crossing: x1 and x2 are the centres.
        CircleCase{"Concentric", {2, 3}, 1, {2, 3}, 2, 0, {2, 3}, {2, 3}},
        CircleCase{
            "CentresWithinTheTolerance", {2, 3}, 1, {2, 3 + 5e-8}, 1, 0, {2, 3}, {2, 3 + 5e-8}},
        CircleCase{"JustApart", {0, 0}, 1, {2.001, 0}, 1, 0, {0, 0}, {2.001, 0}},
        CircleCase{"InsideLevel", {0, 0}, 5, {1, 0}, 1, 0, {0, 0}, {1, 0}},
        CircleCase{"InsideOffset", {0, 0}, 5, {1, 0.5}, 1, 0, {0, 0}, {1, 0.5}}),
    [](const testing::TestParamInfo<CircleCase>& info) { return info.param.name; });

struct OnLineCase {
  // p0 is the point under test, p1 and p2 are the start and end of the segment.
  P2 p0, p1, p2;
  int result;
};

class PointOnLineTable : public testing::TestWithParam<OnLineCase> {};

TEST_P(PointOnLineTable, OnTheSegment) {
  const OnLineCase& c = GetParam();
  // The rows have no names, so a failure prints the coordinates to identify the row.
  EXPECT_EQ(PointOnLine(c.p0, c.p1, c.p2), c.result)
      << c.p0.x << "," << c.p0.y << " on " << c.p1.x << "," << c.p1.y << "-" << c.p2.x << ","
      << c.p2.y;
}

// The direction of a sloped segment matters: its end (4, 4) is on it and its start is not, while
// vertical and horizontal segments include their start. In the tolerance rows, 5e-8 over a run of
// 2 changes the slope by 2.5e-8, which is accepted; 4e-7 changes it by 2e-7, which is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointOnLineTable,
    testing::Values(OnLineCase{{2, 2}, {0, 0}, {4, 4}, 1}, OnLineCase{{4, 4}, {0, 0}, {4, 4}, 1},
                    // The start of a sloped segment is not on it.
                    OnLineCase{{0, 0}, {0, 0}, {4, 4}, 0}, OnLineCase{{0, 2}, {0, 0}, {0, 4}, 1},
                    OnLineCase{{0, 0}, {0, 0}, {0, 4}, 1}, OnLineCase{{2, 0}, {0, 0}, {4, 0}, 1},
                    OnLineCase{{0, 0}, {0, 0}, {4, 0}, 1}, OnLineCase{{5, 5}, {0, 0}, {4, 4}, 0},
                    OnLineCase{{3, 1}, {0, 0}, {4, 4}, 0}, OnLineCase{{0, 3}, {0, 0}, {4, 4}, 0},
                    OnLineCase{{1, 2}, {0, 0}, {0, 4}, 0},
                    // Slopes compared with the tolerance.
                    OnLineCase{{2, 2 + 5e-8}, {0, 0}, {4, 4}, 1},
                    OnLineCase{{2, 2 + 4e-7}, {0, 0}, {4, 4}, 0}));

struct ArcCase {
  const char* name;
  P2 p1, p2, p3;
  // 0 means that there is no arc, and the three output points are then left alone.
  double radius;
  P2 c, s, e;
};

class GetArcPoints2DTable : public testing::TestWithParam<ArcCase> {};

TEST_P(GetArcPoints2DTable, ArcThroughThreePoints) {
  const ArcCase& a = GetParam();
  P2 c = kUnwritten;
  P2 s = kUnwritten;
  P2 e = kUnwritten;
  EXPECT_NEAR(GetArcPoints2D(a.p1, a.p2, a.p3, &c, &s, &e), a.radius, 1e-12);
  ExpectNear(c, a.c);
  // Start and end must equal input points exactly; only the centre and radius are computed values.
  EXPECT_EQ(s, a.s);
  EXPECT_EQ(e, a.e);
}

// The exchange keeps the arc counterclockwise from s through p3 to e: LowerHalf runs from (-1, 0)
// through (0, -1) to (1, 0). When two points coincide, the distinct pair is a diameter and the
// doubled point is both start and end: EndsCoincide has (1, 0) and (3, 0), giving the centre (2,
// 0) and radius 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetArcPoints2DTable,
    testing::Values(
        ArcCase{"UpperHalf", {1, 0}, {-1, 0}, {0, 1}, 1, {0, 0}, {1, 0}, {-1, 0}},
        // p3 left of p1 -> p2: start and end exchange.
        ArcCase{"LowerHalf", {1, 0}, {-1, 0}, {0, -1}, 1, {0, 0}, {-1, 0}, {1, 0}},
        ArcCase{"QuarterLeft", {2, 1}, {0, 3}, {0, 1}, std::sqrt(2.0), {1, 2}, {0, 3}, {2, 1}},
        // Two points coinciding: a full circle.
        ArcCase{"EndsCoincide", {1, 0}, {1, 0}, {3, 0}, 1, {2, 0}, {1, 0}, {1, 0}},
        ArcCase{"FirstAndThrough", {0, 0}, {4, 0}, {0, 0}, 2, {2, 0}, {0, 0}, {0, 0}},
        ArcCase{"SecondAndThrough", {0, 0}, {4, 0}, {4, 0}, 2, {2, 0}, {4, 0}, {4, 0}},
        ArcCase{"Collinear", {0, 0}, {4, 4}, {2, 2}, 0, kUnwritten, kUnwritten, kUnwritten},
        ArcCase{"CollinearLevel", {0, 0}, {4, 0}, {9, 0}, 0, kUnwritten, kUnwritten, kUnwritten}),
    [](const testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

// One null output is enough to refuse the whole call; the other two are not filled in part.
TEST(GetArcPoints2D, NullOutputGivesNothing) {
  P2 c = kUnwritten;
  P2 s = kUnwritten;
  EXPECT_EQ(GetArcPoints2D({1, 0}, {-1, 0}, {0, 1}, &c, &s, nullptr), 0.0);
  EXPECT_EQ(c, kUnwritten);
  EXPECT_EQ(s, kUnwritten);
}

TEST(GetArcInfo, HalfTurnStaysInsideTheDomainOfArcsin) {
  double angle = 0;
  P3 pc;
  P3 ls;
  P3 ts;
  ASSERT_EQ(GetArcInfo(1, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, &angle, &pc, &ls, &ts), 1);
  // The expected centre is off the chord by sqrt(2e-10), about 1.4e-5, which matches a half angle
  // whose sine is held at 1 - 1e-10. The full angle then falls short of pi by about 2.8e-5, within
  // the 1e-4 allowed here.
  EXPECT_LT(angle, kPi);
  EXPECT_NEAR(angle, kPi, 1e-4);
  ExpectNear(pc, {0, -std::sqrt(2e-10), 0}, 1e-9);
  ExpectNear(ls, {1, 0, 0}, 1e-4);
  ExpectNear(ts, {0, 1, 0}, 1e-4);
  ExpectNear(GetArcPoint(pc, ls, ts, 1, angle / 2), {0, 1, 0}, 1e-4);
  // The shortened angle and the shifted centre belong together, so the full angle still lands on
  // the end to within 1e-9.
  ExpectNear(GetArcPoint(1, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, angle), {-1, 0, 0}, 1e-9);
}

TEST(GetArcInfo, QuarterArcAndItsMirror) {
  double angle = 0;
  P3 pc;
  ASSERT_EQ(GetArcInfo(1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, &angle, &pc, nullptr, nullptr), 1);
  EXPECT_NEAR(angle, kPi / 2, 1e-9);
  ExpectNear(pc, {0, 0, 0}, 1e-9);
  const double q = std::sqrt(0.5);
  ExpectNear(GetArcPoint(1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 4), {q, q, 0}, 1e-9);
  ExpectNear(GetArcPoint(1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0), {1, 0, 0}, 1e-12);
  // The ends swapped: the centre on the other side of the chord.
  ASSERT_EQ(GetArcInfo(1, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, &angle, &pc, nullptr, nullptr), 1);
  // The arc turns counterclockwise about the normal from its start. From (0, 1) to (1, 0) a
  // quarter turn of that sense has its centre at (1, 1), not at the origin.
  ExpectNear(pc, {1, 1, 0}, 1e-9);
}

// A degenerate arc still returns 1, so the angle of 0 is the only sign of it.
TEST(GetArcInfo, DegenerateArcsHaveAZeroAngle) {
  double angle = -1;
  // Starts away from zero so that the zero vector expected below shows a write.
  P3 ls(9);
  ASSERT_EQ(GetArcInfo(0, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, &angle, nullptr, &ls, nullptr), 1);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(ls, P3());
  // A chord longer than the diameter.
  ASSERT_EQ(GetArcInfo(0.5, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, &angle, nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(angle, 0.0);
  // Equal ends with a radius below the margin: 0, not the arcsine of -100.
  ASSERT_EQ(GetArcInfo(1e-12, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, &angle, nullptr, nullptr, nullptr),
            1);
  EXPECT_EQ(angle, 0.0);
}

// The arguments are the line's two points, the plane's normal and a point in the plane. A parallel
// line returns 0 and sets t to 0. Otherwise t runs from 0 at the first point to 1 at the second:
// from z = -1 to 1, the plane z = 0.5 gives 1.5 / 2 = 0.75.
TEST(GetLineFaceX, LineParameterOfTheCrossing) {
  double t = 5;
  EXPECT_EQ(GetLineFaceX({0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {3, 4, 2}, &t), 0);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(GetLineFaceX({0, 0, -1}, {0, 0, 1}, {0, 0, 1}, {3, 4, 0.5}, &t), 1);
  EXPECT_EQ(t, 0.75);
  // The normal has length 2, which must cancel out: (3 + 1) / 2 = 2.
  EXPECT_EQ(GetLineFaceX({0, 0, -1}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, &t), 1);
  EXPECT_EQ(t, 2.0);  // beyond the segment
  EXPECT_EQ(GetLineFaceX({0, 0, -1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, nullptr), 1);
}

}  // namespace
