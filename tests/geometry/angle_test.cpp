/*
 * Checks the functions that replace a computed sine or cosine by its exact value at multiples of
 * 30 and 90 degrees. They come in three forms: radians, degrees as a double, and whole degrees.
 * The tables feed a marker value in as the computed one, so a result that still equals the marker
 * was left alone. Comparisons are exact throughout, because being off by one rounding is what
 * these functions are there to remove.
 */
#include "geometry/angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kUnset = 42.0;  // a value no table entry can produce

// An angle and the values it snaps to (kUnset: left as computed).
struct SnapCase {
  double angle;
  double sin;
  double cos;
};

// Takes the function as a parameter so that the radian and the degree form share one check. Both
// return 1 whether or not they changed anything, so the return value does not tell if the angle
// was on the grid.
void ExpectSnap(int (*revise)(double, double*, double*), const SnapCase& c) {
  double s = kUnset;
  double co = kUnset;
  EXPECT_EQ(revise(c.angle, &s, &co), 1);
  EXPECT_EQ(s, c.sin) << c.angle;
  EXPECT_EQ(co, c.cos) << c.angle;
}

class ReviseSinCosTable : public testing::TestWithParam<SnapCase> {};

TEST_P(ReviseSinCosTable, SnapsExactlyOrLeavesTheComputedValue) {
  ExpectSnap(ReviseSinCos, GetParam());
}

// Sine and cosine snap separately: at pi/6 the sine becomes 0.5 while the cosine, half the root of
// 3, is left as computed. The match is on the exact double, so the neighbour of pi/2 is not
// snapped, and 3 pi is not reduced by a turn.
INSTANTIATE_TEST_SUITE_P(
    Grid, ReviseSinCosTable,
    testing::Values(
        SnapCase{0.0, 0, 1}, SnapCase{kPi / 2, 1, 0}, SnapCase{-4.71238898038469, 1, 0},
        SnapCase{kPi, 0, -1}, SnapCase{-kPi, 0, -1}, SnapCase{4.71238898038469, -1, 0},
        SnapCase{-kPi / 2, -1, 0}, SnapCase{2 * kPi, 0, 1}, SnapCase{-2 * kPi, 0, 1},
        SnapCase{kPi / 6, 0.5, kUnset}, SnapCase{5 * kPi / 6, 0.5, kUnset},
        SnapCase{-3.6651914291880923, 0.5, kUnset}, SnapCase{-5.759586531581287, 0.5, kUnset},
        SnapCase{3.6651914291880923, -0.5, kUnset}, SnapCase{-kPi / 6, -0.5, kUnset},
        SnapCase{5.759586531581287, -0.5, kUnset}, SnapCase{kPi / 3, kUnset, 0.5},
        SnapCase{-kPi / 3, kUnset, 0.5}, SnapCase{5.235987755982989, kUnset, 0.5},
        SnapCase{2 * kPi / 3, kUnset, -0.5}, SnapCase{-4.1887902047863905, kUnset, -0.5},
        // Off the grid, or off its stored constant by one rounding.
        SnapCase{kPi / 4, kUnset, kUnset}, SnapCase{std::nextafter(kPi / 2, 4.0), kUnset, kUnset},
        SnapCase{3 * kPi, kUnset, kUnset}));

TEST(ReviseSinCos, SevenSixthsPiComputedInDoublesIsNotTheStoredConstant) {
  // The product rounds to a neighbour of the constant for 210 degrees, so the angle counts as off
  // the grid and both inputs must come back bit for bit. The table above therefore spells that
  // constant out.
  const double theta = 7 * kPi / 6;
  ASSERT_NE(theta, 3.6651914291880923);
  double s = std::sin(theta);
  double c = std::cos(theta);
  ReviseSinCos(theta, &s, &c);
  EXPECT_EQ(s, std::sin(theta));
  EXPECT_EQ(c, std::cos(theta));
}

TEST(ReviseSinCos, NullPointersAreAllowed) {
  double c = kUnset;
  // A null pointer skips that output and leaves the other one working.
  EXPECT_EQ(ReviseSinCos(kPi, nullptr, &c), 1);
  EXPECT_EQ(c, -1.0);
  double s = kUnset;
  EXPECT_EQ(ReviseSinCosDeg(90, &s, nullptr), 1);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(ReviseSinCos(0.0, nullptr, nullptr), 1);
}

class ReviseSinCosDegTable : public testing::TestWithParam<SnapCase> {};

TEST_P(ReviseSinCosDegTable, SnapsExactlyOrLeavesTheComputedValue) {
  ExpectSnap(ReviseSinCosDeg, GetParam());
}

// A full turn either way is listed, but 390 is not treated as 30.
INSTANTIATE_TEST_SUITE_P(
    Grid, ReviseSinCosDegTable,
    testing::Values(SnapCase{0, 0, 1}, SnapCase{360, 0, 1}, SnapCase{-360, 0, 1},
                    SnapCase{90, 1, 0}, SnapCase{-270, 1, 0}, SnapCase{180, 0, -1},
                    SnapCase{-180, 0, -1}, SnapCase{270, -1, 0}, SnapCase{-90, -1, 0},
                    SnapCase{30, 0.5, kUnset}, SnapCase{-210, 0.5, kUnset},
                    SnapCase{330, -0.5, kUnset}, SnapCase{-30, -0.5, kUnset},
                    SnapCase{300, kUnset, 0.5}, SnapCase{-60, kUnset, 0.5},
                    SnapCase{120, kUnset, -0.5}, SnapCase{-240, kUnset, -0.5},
                    // Beyond one turn the degree form does not reduce.
                    SnapCase{390, kUnset, kUnset}, SnapCase{45, kUnset, kUnset},
                    SnapCase{30.5, kUnset, kUnset}));

struct WholeDegreesCase {
  std::int32_t deg;
  double sin;
  double cos;
};

class ReviseDegTable : public testing::TestWithParam<WholeDegreesCase> {};

TEST_P(ReviseDegTable, ReducesModuloOneTurn) {
  const WholeDegreesCase c = GetParam();
  // This form takes the computed pair by value and returns the revised one, so no pointers are
  // involved.
  const SinCos r = Revise_deg(c.deg, SinCos{kUnset, kUnset});
  EXPECT_EQ(r.sin, c.sin) << c.deg;
  EXPECT_EQ(r.cos, c.cos) << c.deg;
}

// Here the angle is reduced first: 450 becomes 90, and -480 becomes -120 with cosine -0.5. The
// smallest int32 is -5965232 * 360 - 128, so it reduces to -128, which is off the grid; negating
// it first would overflow.
INSTANTIATE_TEST_SUITE_P(
    Grid, ReviseDegTable,
    testing::Values(WholeDegreesCase{0, 0, 1}, WholeDegreesCase{720, 0, 1},
                    WholeDegreesCase{-360, 0, 1}, WholeDegreesCase{450, 1, 0},
                    WholeDegreesCase{-270, 1, 0}, WholeDegreesCase{-180, 0, -1},
                    WholeDegreesCase{-90, -1, 0}, WholeDegreesCase{390, 0.5, kUnset},
                    WholeDegreesCase{-210, 0.5, kUnset}, WholeDegreesCase{-30, -0.5, kUnset},
                    WholeDegreesCase{330, -0.5, kUnset}, WholeDegreesCase{-300, kUnset, 0.5},
                    WholeDegreesCase{60, kUnset, 0.5}, WholeDegreesCase{-480, kUnset, -0.5},
                    WholeDegreesCase{240, kUnset, -0.5}, WholeDegreesCase{45, kUnset, kUnset},
                    WholeDegreesCase{std::numeric_limits<std::int32_t>::min(), kUnset, kUnset}));

}  // namespace
