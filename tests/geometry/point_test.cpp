/*
 * Pins down the numeric behaviour of the point, vector, rectangle and box types and of the free
 * helpers that work on them, above all for degenerate input such as zero vectors, flat boxes and
 * coincident points. The tests share no changeable state, so they can run in any order. Larger
 * input sets sit in local tables that a loop feeds to the code. EXPECT_EQ on doubles is exact, so
 * even a reordering of arithmetic that changes the last bit can fail here.
 */
#include "geometry/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/vector.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(P3Direction, CodesForAxesPlanesAndGeneralDirections) {
  struct Case {
    P3 v;
    int direction;
    int getDirection;
  };
  // In the one-axis codes the high digit is the axis, 1 to 3 for x to z, and the low digit the
  // sign, 1 for plus and 2 for minus. With one zero component GetDirection appends the signs of
  // the other two in x, y, z order: (0, 1, -1) gives 0x8212, where Direction stops at 0x82. With
  // no zero component Direction returns 0, as it does for the zero vector.
  const Case cases[] = {
      {{0, 0, 0}, 0, 0},           {{5e-8, -5e-8, 0}, 0, 0},  // within the tolerance of the zero
                                                              // vector
      {{3, 0, 0}, 0x11, 0x11},     {{-3, 0, 0}, 0x12, 0x12},   {{0, 2, 0}, 0x21, 0x21},
      {{0, -2, 0}, 0x22, 0x22},    {{0, 0, 5}, 0x31, 0x31},    {{0, 0, -5}, 0x32, 0x32},
      {{1, 1e-9, 0}, 0x11, 0x11},  // near +x after normalising
      {{0, 1, 1}, 0x82, 0x8211},   {{0, 1, -1}, 0x82, 0x8212}, {{0, -1, 1}, 0x82, 0x8221},
      {{0, -1, -1}, 0x82, 0x8222}, {{1, 0, 1}, 0x83, 0x8311},  {{-1, 0, -1}, 0x83, 0x8322},
      {{1, 1, 0}, 0x81, 0x8111},   {{1, -1, 0}, 0x81, 0x8112}, {{-1, 1, 0}, 0x81, 0x8121},
      {{-1, -1, 0}, 0x81, 0x8122}, {{1, 1, 1}, 0, 0xF111},     {{1, -1, -1}, 0, 0xF122},
      {{-1, -1, -1}, 0, 0xF222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << ", " << c.v.z);
    EXPECT_EQ(c.v.Direction(), c.direction);
    EXPECT_EQ(c.v.GetDirection(), c.getDirection);
  }
  EXPECT_EQ(P3(1, 1, 1).GetDirection(), 61713);
  EXPECT_EQ(P3(-1, -1, -1).GetDirection(), 61986);
}

TEST(P3Tolerance, NearIsStrictAndEqualityExact) {
  // A difference of exactly the tolerance is not near. (2.0000001 - 2 is
  // 9.9999999836e-8 in doubles, so that pair is near.)
  EXPECT_FALSE(P2(1, 0).Near(P2(1, 1e-7), 1e-7));
  EXPECT_TRUE(P2(1, 2).Near(P2(1, 2.0000001), 1e-7));
  const double inf = std::numeric_limits<double>::infinity();
  // Infinity minus infinity is NaN, which is below no tolerance. V3_is_near, by contrast, takes
  // identical values as near.
  EXPECT_FALSE(P3(inf, 0, 0).Near(P3(inf, 0, 0), 1.0));  // no equality shortcut
  EXPECT_TRUE(V2_is_near(Vector2<double>(1, 2), Vector2<double>(1, 2), 0.0));
  EXPECT_TRUE(V3_is_near(Vector3<double>(inf, 0, 0), Vector3<double>(inf, 0, 0), 0.0));
  EXPECT_FALSE(V1_is_near(1.0, 1.0 + 1e-7, 1e-7));
  EXPECT_TRUE(V1_is_near(1.0, 1.0 + 5e-8, 1e-7));
  EXPECT_NE(P3(0, 0, 1), P3(0, 0, std::nextafter(1.0, 2.0)));
  EXPECT_EQ(P3(-0.0, 0, 0), P3(0.0, 0, 0));
  EXPECT_TRUE(
      V3_is_near(Vector3<float>(1.0f, 2.0f, 3.0f), Vector3<float>(1.0f, 2.0f, 3.00001f), 1e-4));
}

TEST(P3Tolerance, IsNearComparesDigitsOnlyWithinOne) {
  struct Case {
    P3 a, b;
    int dec;
    bool near;
  };
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0, true},
      {{1, 2, 3}, {1, 2, 3.00000005}, 0, true},   // within the tolerance
      {{1, 2, 3}, {1, 2, 4.5}, 10, false},        // not within 1
      {{1.2341, 2, 3}, {1.2344, 2, 3}, 3, true},  // 1.234e+00 both
      {{1.2341, 2, 3}, {1.2344, 2, 3}, 4, false},
      {{0.5, 0, 0}, {0.50001, 0, 0}, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.IsNear(c.b, c.dec), c.near) << c.b.x << " " << c.b.z << " dec " << c.dec;
  }
  EXPECT_TRUE(Dbl_IsNear(1.23456, 1.23457, 3));
  EXPECT_FALSE(Dbl_IsNear(1.23456, 1.23457, 5));
  // The two values differ by about 2.2e-16 and still fail, so Dbl_IsNear has no tolerance that
  // lets close values through.
  EXPECT_FALSE(Dbl_IsNear(1.0, std::nextafter(1.0, 2.0), 1000000));  // a huge count is safe
}

TEST(P2Angles, InclineAngleAndSpin) {
  // Coincident points have no direction; the fixed result is -pi/2, not 0 or NaN.
  EXPECT_DOUBLE_EQ(P2(1, 1).Incline(P2(1, 1)), -kPi / 2);
  EXPECT_DOUBLE_EQ(P2(0, 0).Incline(P2(0, 3)), kPi / 2);
  EXPECT_DOUBLE_EQ(P2(0, 0).Incline(P2(-1, 0)), kPi);
  const P2 o(1, 1);
  EXPECT_EQ(o.Angle(P2(2, 1), P2(2, 1)), 0.0);
  EXPECT_DOUBLE_EQ(o.Angle(P2(2, 1), P2(1, 2)), kPi / 2);
  // The turn from the first arm to the second is measured counterclockwise about o and not folded
  // to the smaller angle: right to down is 270 degrees, not 90.
  EXPECT_DOUBLE_EQ(o.Angle(P2(2, 1), P2(1, 0)), 3 * kPi / 2);
  EXPECT_DOUBLE_EQ(o.Angle(P2(2, 1), P2(0, 1)), kPi);
  // Quarter turns are exact thanks to the snapped sine and cosine.
  EXPECT_EQ(P2(1, 0).Spin(kPi / 2), P2(0, 1));
  // The receiver is the centre and the argument the point that turns: (3, 1) lies 2 to the right
  // of (1, 1) and lands 2 to the left of it.
  EXPECT_EQ(P2(1, 1).Spin(P2(3, 1), kPi), P2(-1, 1));
  EXPECT_EQ(P2(2, 0).Spin(kPi / 6).x, std::cos(kPi / 6) * 2);
  EXPECT_EQ(P2(2, 0).Spin(kPi / 6).y, 1.0);
}

TEST(PointArithmetic, DivisionByZeroAndUnitVectors) {
  EXPECT_EQ(P2(3, 4) / 0.0, P2());
  EXPECT_EQ(P3(3, 4, 5) / 0.0, P3());
  EXPECT_EQ(P2(3, 4) / 2.0, P2(1.5, 2));
  EXPECT_EQ(P3().Uni(), P3());
  // Uni has to divide by the length: 3 / 5.0 is the double 0.6, while 3 * (1 / 5.0) is one step
  // above it. Normalized on Vector3 multiplies, so the two can differ in the last bit.
  EXPECT_EQ(P3(0, 3, 4).Uni(), P3(0, 0.6, 0.8));
  EXPECT_EQ(P3(1, 2, 2).Distance(), 3.0);
  EXPECT_EQ(Pi3(1, 2, 3).Distance(Pi3(1, 5, 7)), 5.0);
  EXPECT_EQ(P2(1, 5).DX(P2(4, 1)), 3.0);
  EXPECT_EQ(P2(1, 5).ExtMin(P2(4, 1)), P2(1, 1));
  EXPECT_EQ(P3(P2(1, 2)), P3(1, 2, 0));
  EXPECT_EQ(P2(P3(1, 2, 3)), P2(1, 2));
  EXPECT_EQ(P3(1, 2, 3).Zoom(P3(2, 3, 4)), P3(2, 6, 12));
}

TEST(Rectangles, NormalisingAndInRect) {
  const R4 r(P2(5, 1), P2(2, 7));
  EXPECT_EQ(r, R4(2, 1, 5, 7));
  EXPECT_EQ(R4(5, 1, 2, 7).l, 5.0);  // four numbers are kept as given
  struct Case {
    R4 rect;
    P2 p;
    bool in;
  };
  // Borders count as inside, with no tolerance beyond them. An axis on which the rectangle has no
  // extent is skipped, so the all-zero rectangle accepts even (-7, 7).
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0}, true},
      {{0, 0, 10, 10}, {10, 10}, true},
      {{0, 0, 10, 10}, {10.000001, 5}, false},
      {{0, 0, 0, 10}, {99, 5}, true},  // zero width: x not tested
      {{0, 0, 0, 10}, {99, 11}, false},
      {{0, 3, 10, 3}, {5, -40}, true},  // zero height: y not tested
      {{0, 0, 0, 0}, {-7, 7}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.InRect(c.p), c.in) << c.p.x << ", " << c.p.y;
  }
  EXPECT_TRUE(R4().IsEmpty());
  EXPECT_FALSE(R4(0, 0, 0, 1).IsEmpty());
  R4 grown(0, 0, 1, 1);
  grown.Extent(P2(-2, 5));
  EXPECT_EQ(grown, R4(-2, 0, 1, 5));
  // Each side moves to centre + (side - centre) * factor: 1 + (0 - 1) * 2 = -1 and 1 + (2 - 1) * 2
  // = 3.
  EXPECT_EQ(R4(0, 0, 2, 2).Zoom(2, P2(1, 1)), R4(-1, -1, 3, 3));
  // Integer centres drop the half: (-3 + 4) / 2 gives 0, and (1 + 4) / 2 below gives 2.
  EXPECT_EQ(Ri4(-3, 0, 4, 5).MX(), 0);
  EXPECT_EQ(Ri4(1, 2, 4, 7).M(), Pi2(2, 4));
}

TEST(Extents, EmptinessAndIntersection) {
  const E6 flat(P3(0, 0, 0), P3(1, 1, 0));
  EXPECT_FALSE(flat.IsEmpty());
  EXPECT_TRUE(E6().IsEmpty());
  EXPECT_FALSE(flat.IsIntersect(E6()));
  EXPECT_FALSE(E6().IsIntersect(flat));
  EXPECT_TRUE(flat.IsIntersect(E6(P3(1, 1, 0), P3(2, 2, 2))));  // touching
  EXPECT_FALSE(flat.IsIntersect(E6(P3(1.5, 0, 0), P3(2, 2, 2))));
  E6 e(P3(0, 0, 0), P3(1, 1, 1));
  e.Extent(P3(-1, 2, 0.5));
  EXPECT_EQ(e, E6(P3(-1, 0, 0), P3(1, 2, 1)));
  e.Extent(E6(P3(0, 0, -4), P3(0, 0, 0)));
  EXPECT_EQ(e.WDH(), P3(2, 2, 5));
  EXPECT_EQ(E6(P3(0, 0, 0), P3(2, 2, 2)).Zoom(0.5, P3(1, 1, 1)),
            E6(P3(0.5, 0.5, 0.5), P3(1.5, 1.5, 1.5)));
}

TEST(VectorHelpers, ListsAndNormals) {
  EXPECT_EQ(VxA_close({3}), std::vector<std::int32_t>({3}));
  EXPECT_EQ(VxA_close({3, 5, 3}), std::vector<std::int32_t>({3, 5, 3}));
  EXPECT_EQ(VxA_close({3, 5}), std::vector<std::int32_t>({3, 5, 3}));
  const std::vector<Vector3<double>> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  EXPECT_EQ(V3_GetNormal(square), Vector3<double>(0, 0, 8));  // twice the area
  EXPECT_EQ(V3_GetNormal({{1, 1, 1}}), Vector3<double>());
  // An index out of range gives the zero vector, which looks just like the real corner at index 0.
  EXPECT_EQ(V3_get(square, -1), Vector3<double>());
  EXPECT_EQ(V3_get(square, 4), Vector3<double>());
  EXPECT_EQ(V3_get(square, 2), Vector3<double>(2, 2, 0));
  // The last argument is how many elements to search, so the match at index 2 needs a count of at
  // least 3.
  EXPECT_EQ(Vx_Search_(square, {2, 2, 0}, 3), 2);
  EXPECT_EQ(Vx_Search_(square, {2, 2, 0}, 2), -1);
  EXPECT_EQ(Vx_Search_(square, {2, 2, 1e-300}, 4), -1);
}

TEST(VectorTypes, NormaliseAndExtents) {
  Vector3<double> zero;
  zero.Normalize();
  EXPECT_EQ(zero, Vector3<double>());
  // Multiplied by the reciprocal of the length, not divided by it.
  EXPECT_EQ(Vector3<double>(0, 3, 4).Normalized(),
            Vector3<double>(0, 3 * (1 / 5.0), 4 * (1 / 5.0)));
  EXPECT_EQ(Vector3<float>(0, 3, 4).Normalized(), Vector3<float>(0, 0.6f, 0.8f));
  EXPECT_EQ(Vector2<double>(3, 4).Length(), 5.0);
  EXPECT_EQ(Vector2<double>(1, 0).Cross(Vector2<double>(0, 1)), 1.0);
  const Extent3<double> box(Vector3<double>(1, 5, 0), Vector3<double>(0, 2, 3));
  // The letters choose the lower or greater bound for x, y and z in turn, after the constructor
  // has sorted the corners per axis.
  EXPECT_EQ(box.lll(), Vector3<double>(0, 2, 0));
  EXPECT_EQ(box.ggg(), Vector3<double>(1, 5, 3));
  EXPECT_EQ(box.glg(), Vector3<double>(1, 2, 3));
  // Volume returns the three side lengths, not their product.
  EXPECT_EQ(box.Volume(), Vector3<double>(1, 3, 3));
  EXPECT_FALSE(box.is_0());
  EXPECT_TRUE(Extent3<double>().is_0());
}

TEST(SegmentTests, BoxOverlapAndCrossing) {
  using V = Vector2<double>;
  const Extent2<double> unit(V(0, 0), V(1, 1));
  EXPECT_TRUE(V2_Is_intersect_extent(unit, Extent2<double>(V(1, 0), V(2, 1))));
  EXPECT_TRUE(V2_Is_intersect_extent(unit, Extent2<double>(V(1.00000005, 0), V(2, 1))));
  EXPECT_FALSE(V2_Is_intersect_extent(unit, Extent2<double>(V(1.0000002, 0), V(2, 1))));
  EXPECT_FALSE(V2_Is_intersect_extent(unit, Extent2<double>(V(0, -3), V(1, -2))));
  struct Case {
    VLine2<double> a, b;
    bool cross;
  };
  // Collinear segments count as crossing even when apart, so true does not promise a shared point.
  // In the last row the lines would meet at (3, 0), but the first segment ends at x = 2.
  const Case cases[] = {
      {{V(0, 0), V(2, 2)}, {V(0, 2), V(2, 0)}, true},
      {{V(0, 0), V(1, 0)}, {V(0, 1), V(1, 1)}, false},  // parallel
      {{V(0, 0), V(1, 0)}, {V(3, 0), V(4, 0)}, true},   // collinear but apart
      {{V(0, 0), V(2, 0)}, {V(1, 0), V(1, 5)}, true},   // touching
      {{V(0, 0), V(2, 0)}, {V(3, -1), V(3, 1)}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(V2_Is_intersect_line(c.a, c.b), c.cross)
        << c.b.start.x << "," << c.b.start.y << " " << c.b.end.x << "," << c.b.end.y;
  }
}

}  // namespace
