/*
 * Checks two kinds of matrix that follow opposite conventions. Matrix has a size chosen at run
 * time, takes angles in radians and transforms points as rows on its left, so a translation sits
 * in its last row. Matrix4 is fixed at 4 x 4, takes degrees and transforms columns on its right,
 * so a translation sits in its last column. The Matrix tests build their input with FromRows and
 * compare with ExpectRows, and they check that a refused operation returns 0 and leaves the old
 * values in place. Rotations by whole degrees are compared exactly, while general inverses and
 * view matrices get a tolerance.
 */
#include "geometry/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/point.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The first row sets the number of columns and is read without a check, so the table needs at
// least one row, and the rows should be equally long.
Matrix FromRows(const std::vector<std::vector<double>>& rows) {
  Matrix m(std::int32_t(rows.size()), std::int32_t(rows[0].size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      m.Set(std::int32_t(r), std::int32_t(c), rows[r][c]);
  }
  return m;
}

// Compares values exactly. The sizes must be checked first: Get returns 0.0 outside the matrix, so
// a missing element could pass for an expected zero. A failed ASSERT leaves only this helper, and
// the calling test goes on.
void ExpectRows(const Matrix& m, const std::vector<std::vector<double>>& rows) {
  ASSERT_EQ(m.GetRowCnt(), std::int32_t(rows.size()));
  ASSERT_EQ(m.GetColCnt(), std::int32_t(rows[0].size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      EXPECT_EQ(m.Get(std::int32_t(r), std::int32_t(c)), rows[r][c]) << r << "," << c;
    }
  }
}

// The row (x, y, z, 1) times a 4 x 4 matrix.
std::vector<double> RowTimes(const std::vector<double>& p, const Matrix& m) {
  Matrix row = FromRows({p});
  // Starts empty; Mlt gives it the size of the product.
  Matrix out;
  EXPECT_EQ(row.Mlt(m, &out), 1);
  return {out.Get(0, 0), out.Get(0, 1), out.Get(0, 2), out.Get(0, 3)};
}

struct SizeCase {
  std::int32_t rows;
  std::int32_t cols;
  // When false, the constructor must leave an empty matrix of 0 x 0 instead of failing in some
  // other way.
  bool made;
};

class MatrixSizeCap : public testing::TestWithParam<SizeCase> {};

TEST_P(MatrixSizeCap, HoldsAtMostOneHundredMillionBytes) {
  const SizeCase c = GetParam();
  const Matrix m(c.rows, c.cols);
  EXPECT_EQ(m.GetRowCnt(), c.made ? c.rows : 0);
  EXPECT_EQ(m.GetColCnt(), c.made ? c.cols : 0);
  // Reading the last element as well as the first shows that the matrix covers its full extent.
  if (c.made) {
    // Identity when square, zeros otherwise.
    EXPECT_EQ(m.Get(c.rows - 1, c.cols - 1), c.rows == c.cols ? 1.0 : 0.0);
    EXPECT_EQ(m.Get(0, 0), c.rows == c.cols ? 1.0 : 0.0);
  }
}

// An element takes 8 bytes, so the limit is 12500000 elements. The large sizes also probe the
// arithmetic of the check: 20000 x 20000 elements fit in 32 bits but their 3.2e9 bytes do not fit
// in a signed 32-bit number, and the bytes of the largest size, about 3.7e19, exceed even 64 bits.
// A product that wrapped round could slip under the limit.
INSTANTIATE_TEST_SUITE_P(Sizes, MatrixSizeCap,
                         testing::Values(SizeCase{3500, 3500, true},     // 98000000 bytes
                                         SizeCase{20000, 20000, false},  // 3.2e9 bytes
                                         SizeCase{12500000, 1, true},    // exactly at the limit
                                         SizeCase{12500001, 1, false}, SizeCase{1, 12500001, false},
                                         SizeCase{std::numeric_limits<std::int32_t>::max(),
                                                  std::numeric_limits<std::int32_t>::max(), false},
                                         SizeCase{0, 3, false}, SizeCase{-2, 3, false},
                                         SizeCase{3, -2, false}, SizeCase{2, 3, true}));

TEST(Matrix, RowsOfPointsAreHomogeneous) {
  const P3 pts[2] = {P3(1, 2, 3), P3(-4, 5, -6)};
  ExpectRows(Matrix(2, pts), {{1, 2, 3, 1}, {-4, 5, -6, 1}});
  // The array holds only two points, so the count has to be refused before any point is read.
  EXPECT_EQ(Matrix(3125001, pts).GetRowCnt(), 0);  // 32 bytes a row over the limit
  EXPECT_EQ(Matrix(0, pts).GetRowCnt(), 0);
  EXPECT_EQ(Matrix(2, static_cast<const P3*>(nullptr)).GetRowCnt(), 0);
}

TEST(Matrix, ChangeOverTheLimitKeepsTheOldValues) {
  Matrix m = FromRows({{1, 2}, {3, 4}});
  EXPECT_EQ(m.Change(20000, 20000), 0);
  EXPECT_EQ(m.Change(-1, 2), 0);
  ExpectRows(m, {{1, 2}, {3, 4}});
  // A successful change keeps none of the old values: the matrix starts again as the identity, or
  // as zeros when it is not square.
  EXPECT_EQ(m.Change(3, 3), 1);
  ExpectRows(m, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(m.Change(1, 2), 1);
  ExpectRows(m, {{0, 0}});
}

TEST(Matrix, ElementAccessChecksEveryIndex) {
  Matrix m(2, 3);
  EXPECT_EQ(m.Set(1, 2, 7.5), 1);
  double d = 0;
  EXPECT_EQ(m.Get(1, 2, &d), 1);
  EXPECT_EQ(d, 7.5);
  for (const auto& [r, c] : std::vector<std::pair<int, int>>{{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(m.Set(r, c, 1.0), 0) << r << "," << c;
    // Set anew for each index, so that the check below shows that a refused read leaves the output
    // alone.
    d = 9;
    EXPECT_EQ(m.Get(r, c, &d), 0);
    EXPECT_EQ(d, 9);
    // This form has no way to report a bad index; its 0.0 looks the same as a stored zero.
    EXPECT_EQ(m.Get(r, c), 0.0);
  }
  Matrix empty;
  EXPECT_EQ(empty.Get(0, 0), 0.0);
  // An empty matrix can be zeroed but has no identity, so Zero succeeds where Idn refuses.
  EXPECT_EQ(empty.Zero(), 1);
  EXPECT_EQ(empty.Idn(), 0);
  EXPECT_EQ(m.Idn(), 0);  // not square
}

TEST(Matrix, MoveCopiesValuesOfTheSameSize) {
  const Matrix a = FromRows({{1, 2}, {3, 4}});
  Matrix empty;
  EXPECT_EQ(empty.Move(a), 1);  // an empty matrix takes the size
  ExpectRows(empty, {{1, 2}, {3, 4}});
  Matrix other(3, 3);
  // Unlike assignment, Move does not resize a matrix that already has a size; it refuses, and the
  // identity made by the constructor stays.
  EXPECT_EQ(other.Move(a), 0);
  EXPECT_EQ(other.Get(2, 2), 1.0);
  EXPECT_EQ(other.Move(other), 0);
}

TEST(Matrix, CopyAndAssignmentGiveEqualMatrices) {
  const Matrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const Matrix copy(a);
  ExpectRows(copy, {{1, 2, 3}, {4, 5, 6}});
  Matrix assigned(4, 4);
  assigned = a;  // another size: takes a's size as well
  ExpectRows(assigned, {{1, 2, 3}, {4, 5, 6}});
  assigned = Matrix();
  EXPECT_EQ(assigned.GetRowCnt(), 0);
}

TEST(Matrix, Products) {
  const Matrix a = FromRows({{1, 2, 3}, {4, 5, 6}});
  const Matrix b = FromRows({{7, 8}, {9, 10}, {11, 12}});
  // The wrong size is deliberate: the product must resize its output to 2 x 2. Its first element
  // is 1 * 7 + 2 * 9 + 3 * 11 = 58.
  Matrix c(5, 5);
  EXPECT_EQ(a.Mlt(b, &c), 1);
  ExpectRows(c, {{58, 64}, {139, 154}});
  EXPECT_EQ(a.Mlt(a, &c), 0);  // 3 columns against 2 rows
  ExpectRows(a * b, {{58, 64}, {139, 154}});

  Matrix sq = FromRows({{1, 2}, {3, 4}});
  // The operand goes on the right, which exchanges the columns here; on the left it would exchange
  // the rows.
  EXPECT_EQ(sq.Mlt(FromRows({{0, 1}, {1, 0}})), 1);
  ExpectRows(sq, {{2, 1}, {4, 3}});
  // Writing results straight into the matrix would spoil this: the first element is 2 * 2 + 1 * 4
  // = 8, and the second needs the old 2 to give 2 * 1 + 1 * 3 = 5, where the new 8 would give 11.
  EXPECT_EQ(sq.Mlt(sq), 1);  // the operand may be the matrix itself
  ExpectRows(sq, {{8, 5}, {20, 13}});
}

TEST(Matrix, MltWithMismatchedSizesLeavesTheMatrix) {
  Matrix m(4, 4);
  // A mark outside the identity, so that a reset matrix could not pass for an untouched one.
  m.Set(0, 3, 2.0);
  EXPECT_EQ(m.Mlt(Matrix(3, 4)), 0);
  EXPECT_EQ(m.GetRowCnt(), 4);
  EXPECT_EQ(m.Get(0, 3), 2.0);
  EXPECT_EQ(m.Get(3, 3), 1.0);
}

// The cosine of the nearest double to pi / 2 is about 6e-17, not 0. The vectors are compared
// exactly, so such a residue would fail the test.
TEST(Matrix, GetRotateQuarterTurnHasNoRoundingResidue) {
  Matrix m;
  ASSERT_EQ(m.GetRotate(0, 0, 1.5707963267948966), 1);
  EXPECT_EQ(RowTimes({1, 0, 0, 1}, m), (std::vector<double>{0, 1, 0, 1}));
  ASSERT_EQ(m.GetRotate(kPi / 2, 0, 0), 1);
  EXPECT_EQ(RowTimes({0, 1, 0, 1}, m), (std::vector<double>{0, 0, 1, 1}));
  ASSERT_EQ(m.GetRot(P3(0, kPi / 2, 0)), 1);
  EXPECT_EQ(RowTimes({0, 0, 1, 1}, m), (std::vector<double>{1, 0, 0, 1}));
  // x first, then z: y goes to z and stays there (the other order gives -x).
  ASSERT_EQ(m.GetRot(kPi / 2, 0, kPi / 2), 1);
  EXPECT_EQ(RowTimes({0, 1, 0, 1}, m), (std::vector<double>{0, 0, 1, 1}));
  // Thirty degrees about z: cos computed, sin exactly one half.
  ASSERT_EQ(m.GetRotate(0, 0, kPi / 6), 1);
  // The sine is positive above the diagonal because points are rows; in Matrix4, which works on
  // columns, the signs are the other way round.
  EXPECT_EQ(m.Get(0, 1), 0.5);
  EXPECT_EQ(m.Get(1, 0), -0.5);
  EXPECT_EQ(m.Get(0, 0), std::cos(kPi / 6));
  ASSERT_EQ(m.GetRotate(0, 0, 0), 1);
  ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

// Builds a mirror matrix and does not invert anything; Inv does that. Only the value 1 mirrors an
// axis, so 2 and -1 count as no mirror. The matrix becomes 4 x 4 whatever its size was.
TEST(Matrix, GetInverseMirrorsTheAxesGivenAsOne) {
  Matrix m(2, 2);
  ASSERT_EQ(m.GetInverse(1, 0, 1), 1);
  ExpectRows(m, {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}});
  ASSERT_EQ(m.GetInverse(2, 1, -1), 1);
  ExpectRows(m, {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

struct InverseCase {
  const char* name;
  std::vector<std::vector<double>> a;
};

class MatrixInverse : public testing::TestWithParam<InverseCase> {};

// Multiplies back instead of listing expected inverses, so a new row in the table needs only the
// matrix.
TEST_P(MatrixInverse, ProductWithTheInverseIsTheIdentity) {
  const Matrix a = FromRows(GetParam().a);
  Matrix inv(a.GetRowCnt(), a.GetRowCnt());
  ASSERT_EQ(a.Inv(&inv), 1);
  const Matrix p = a * inv;
  for (std::int32_t r = 0; r < p.GetRowCnt(); ++r) {
    for (std::int32_t c = 0; c < p.GetColCnt(); ++c) {
      EXPECT_NEAR(p.Get(r, c), r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }
  }
}

// In ZeroPivotLater the zero appears during the work: taking twice the first row from the second
// leaves (0, 0, 1), so the second pivot is 0 until the rows are exchanged. Swap is its own inverse
// and cannot show an exchange undone in the wrong order; Cycle differs from its inverse and can.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatrixInverse,
    testing::Values(InverseCase{"General", {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}},
                    InverseCase{"Scale", {{2, 0}, {0, 0.25}}},
                    // Zeros on the diagonal need an exchange of rows.
                    InverseCase{"Swap", {{0, 1}, {1, 0}}},
                    InverseCase{"ZeroPivotLater", {{1, 2, 3}, {2, 4, 7}, {1, 3, 3}}},
                    InverseCase{"Cycle", {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}},
                    InverseCase{"Translation",
                                {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, -3, 2, 1}}}),
    [](const testing::TestParamInfo<InverseCase>& info) { return info.param.name; });

// Compares without a tolerance: inverting a quarter turn has to give the same numbers as building
// the turn by the opposite angle.
TEST(Matrix, InverseOfRotationsAndMirrorsIsExact) {
  Matrix quarter;
  quarter.GetRotate(0, 0, kPi / 2);
  Matrix back;
  back.GetRotate(0, 0, -kPi / 2);
  Matrix inv(4, 4);
  ASSERT_EQ(quarter.Inv(&inv), 1);
  ExpectRows(inv, {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  ExpectRows(back, {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});

  Matrix mirror;
  mirror.GetInverse(1, 1, 0);
  ASSERT_EQ(mirror.Inv(), 1);  // in place
  ExpectRows(mirror, {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

TEST(Matrix, InverseFillsTheTopLeftBlockOfALargerMatrix) {
  const Matrix a = FromRows({{2, 0}, {0, 4}});
  Matrix big(3, 3);
  // Lies outside the 2 x 2 block, so it must survive, as must the 1 in the last corner.
  big.Set(2, 0, 9);
  ASSERT_EQ(a.Inv(&big), 1);
  ExpectRows(big, {{0.5, 0, 0}, {0, 0.25, 0}, {9, 0, 1}});
}

TEST(Matrix, InverseRefusesSingularAndMisfitMatrices) {
  Matrix out(2, 2);
  // Marks the output, so that a refused inversion that had already begun to write would show.
  out.Set(0, 1, 7);
  // A singular matrix reaches a pivot of exactly 0 with no row to exchange.
  EXPECT_EQ(FromRows({{1, 2}, {2, 4}}).Inv(&out), 0);
  EXPECT_EQ(FromRows({{0, 0}, {0, 1}}).Inv(&out), 0);
  ExpectRows(out, {{1, 7}, {0, 1}});
  // Taken in order, the pivots are 1 and -3, and the last one is -12 - 2 * -6 = 0 exactly. Picking
  // the largest pivot first would divide by 7 and could leave a tiny remainder in place of 0,
  // hiding that the matrix is singular.
  Matrix singular = FromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // In place, a refusal must also leave no trace of the elimination.
  EXPECT_EQ(singular.Inv(), 0);
  ExpectRows(singular, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});

  Matrix small(2, 2);
  EXPECT_EQ(Matrix(3, 3).Inv(&small), 0);  // result too small
  EXPECT_EQ(Matrix(2, 3).Inv(&small), 0);  // not square
  EXPECT_EQ(Matrix(2, 2).Inv(nullptr), 0);
  Matrix rect(2, 3);
  EXPECT_EQ(Matrix(2, 2).Inv(&rect), 0);  // result not square
  EXPECT_EQ(Matrix().Inv(&small), 0);
}

// Each call replaces the whole matrix instead of adding to the last turn; otherwise the sine after
// the second call would belong to 60.7 degrees. Whole degrees give exact values such as 0.5, and
// other angles must equal the plain library result to the last bit.
TEST(Matrix4, RotationsSnapOnlyWholeDegrees) {
  Matrix4<double> m;
  m.RotateX(30);
  EXPECT_EQ(m.rows[2].y, 0.5);
  EXPECT_EQ(m.rows[1].z, -0.5);
  EXPECT_EQ(m.rows[1].y, std::cos(30 * kPi / 180));
  m.RotateX(30.7);
  EXPECT_EQ(m.rows[2].y, std::sin(30.7 * 3.141592653589793 / 180));
  EXPECT_EQ(m.rows[1].y, std::cos(30.7 * 3.141592653589793 / 180));
  // Radians as degrees x pi / 180, in that order (not degrees x (pi / 180)).
  m.RotateY(0.09);
  EXPECT_EQ(m.rows[0].z, std::sin(0.09 * 3.141592653589793 / 180));
  // 390 - 360 = 30, so the sine must again be exactly one half.
  m.RotateX(390);  // whole degrees beyond one turn
  EXPECT_EQ(m.rows[2].y, 0.5);
}

TEST(Matrix4, RotationDirections) {
  const Vector4<double> x(1, 0, 0, 1);
  const Vector4<double> y(0, 1, 0, 1);
  const Vector4<double> z(0, 0, 1, 1);
  EXPECT_EQ(Matrix4<double>().RotateX(90) * y, z);
  EXPECT_EQ(Matrix4<double>().RotateY(90) * z, x);
  // Rotate turns clockwise seen from +z.
  EXPECT_EQ(Matrix4<double>().Rotate(90) * x, Vector4<double>(0, -1, 0, 1));
  EXPECT_EQ(Matrix4<double>().Rotate(-90) * x, y);
  Matrix4<double> a;
  a.RotateX(90);
  Matrix4<double> half;
  half.RotateX(180);
  // Two quarter turns equal a half turn exactly only because their sines and cosines are whole
  // numbers without residue.
  const Matrix4<double> twice = a * a;
  for (int r = 0; r < 4; ++r) EXPECT_EQ(twice.rows[r], half.rows[r]) << r;
}

TEST(Matrix4, ProductsOfRowsAndColumns) {
  // The array is read row by row, so the second row starts at its fifth value.
  const double va[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Matrix4<double> a(va);
  EXPECT_EQ(a.rows[1], Vector4<double>(5, 6, 7, 8));
  EXPECT_EQ(a * Vector4<double>(1, 0, 0, 1), Vector4<double>(5, 13, 21, 29));
  const double vt[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
  const Matrix4<double> p = a * Matrix4<double>(vt);
  // A translation on the right changes only the last column: 10 + 40 + 90 + 4 = 144.
  EXPECT_EQ(p.rows[0], Vector4<double>(1, 2, 3, 1 * 10 + 2 * 20 + 3 * 30 + 4));
  EXPECT_EQ(p.rows[3], Vector4<double>(13, 14, 15, 13 * 10 + 14 * 20 + 15 * 30 + 16));
}

struct LookAtCase {
  const char* name;
  Vector3<double> eye;
  Vector3<double> target;
  Vector3<double> up;
  // The first three rows hold the side, up and backward directions of the view, each with minus
  // its dot product with the eye as w. FromTheSide looks from (10, 0, 0) at the origin: backward
  // is (1, 0, 0) and its w is -10.
  Vector4<double> rows[4];
};

class LookAt : public testing::TestWithParam<LookAtCase> {};

TEST_P(LookAt, Rows) {
  const LookAtCase& c = GetParam();
  const Matrix4<double> m = M4_LookAt(c.eye, c.target, c.up);
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(m.rows[r].x, c.rows[r].x, 1e-12) << r;
    EXPECT_NEAR(m.rows[r].y, c.rows[r].y, 1e-12) << r;
    EXPECT_NEAR(m.rows[r].z, c.rows[r].z, 1e-12) << r;
    EXPECT_NEAR(m.rows[r].w, c.rows[r].w, 1e-12) << r;
  }
}

// The side is up x backward, which vanishes when the two are parallel, so those cases need another
// up. For AlongTheYUp that is +z, giving the side (-1, 0, 0). In AtTheTolerance backward is about
// (1e-8, 0, 1); with z as up, the tiny product (0, 1e-8, 0) is scaled to (0, 1, 0), so the view is
// a quarter turn away from WithinTheTolerance. Moving the tolerance would flip that picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAt,
    testing::Values(
        // On the z axis the up direction becomes +y.
        LookAtCase{"AboveTheOrigin",
                   {0, 0, 10},
                   {0, 0, 0},
                   {0, 0, 1},
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}},
        LookAtCase{"WithinTheTolerance",
                   {5e-8, 0, 10},
                   {5e-8, 0, 0},
                   {0, 0, 1},
                   {{1, 0, 0, -5e-8}, {0, 1, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}},
        // Strictly less than 1e-7: at 1e-7 the z up stays, s is +y.
        LookAtCase{"AtTheTolerance",
                   {1e-7, 0, 10},
                   {0, 0, 0},
                   {0, 0, 1},
                   {{0, 1, 0, 0}, {-1, 0, 1e-8, 0}, {1e-8, 0, 1, -10}, {0, 0, 0, 1}}},
        // Straight down on a target off the z axis: the z up lies along the
        // line of sight and +y is used instead of a collapsed matrix.
        LookAtCase{"DownOnAnotherTarget",
                   {3, 0, 10},
                   {3, 0, 0},
                   {0, 0, 1},
                   {{1, 0, 0, -3}, {0, 1, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}},
        LookAtCase{"AlongTheYUp",
                   {0, 5, 1},
                   {0, 0, 1},
                   {0, 1, 0},
                   {{-1, 0, 0, 0}, {0, 0, 1, -1}, {0, 1, 0, -5}, {0, 0, 0, 1}}},
        // An eye on the target is lifted by 1e-5.
        LookAtCase{"EyeOnTarget",
                   {0, 0, 0},
                   {0, 0, 0},
                   {0, 0, 1},
                   {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1e-5}, {0, 0, 0, 1}}},
        LookAtCase{"FromTheSide",
                   {10, 0, 0},
                   {0, 0, 0},
                   {0, 0, 1},
                   {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, -10}, {0, 0, 0, 1}}}),
    [](const testing::TestParamInfo<LookAtCase>& info) { return info.param.name; });

TEST(Matrix4, MatrixMultiplyDropsWWithoutDivision) {
  // The last row makes w equal to 2. Dividing by it would turn the first result (1, 2, 3) into
  // (0.5, 1, 1.5).
  const double v[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 2};
  const std::vector<Vector3<double>> out =
      Matrix_Multiply(Matrix4<double>(v), {{0, 0, 0}, {1, 1, 1}});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], Vector3<double>(1, 2, 3));
  EXPECT_EQ(out[1], Vector3<double>(2, 3, 4));
  EXPECT_TRUE(Matrix_Multiply(Matrix4<double>(), {}).empty());
}

}  // namespace
