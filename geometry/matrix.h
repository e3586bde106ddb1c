// Matrices of the geometry: the dense double matrix of the drawing model
// (points are rows (x, y, z, 1) multiplied from the left) and the fixed 4 x 4
// matrix of the vector mesh (column vectors multiplied from the right).
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/angle.h"
#include "geometry/vector.h"

struct P3;

// A dense matrix of doubles, row by row. Never larger than 100000000 bytes of
// data; sizes beyond that, and failed allocations, leave it empty.
class Matrix {
 public:
  Matrix() = default;
  // r x c: the identity when square, zeros otherwise; empty when not possible.
  Matrix(std::int32_t r, std::int32_t c);
  // r rows (x, y, z, 1) of the points p.
  Matrix(std::int32_t r, const P3* p);
  Matrix(const Matrix& other);
  Matrix(Matrix&& other) noexcept;
  // Assignment gives a copy of other's size and values.
  Matrix& operator=(const Matrix& other);
  Matrix& operator=(Matrix&& other) noexcept;

  // Resizes to r x c (identity when square, zeros otherwise); 0 and no
  // change for a size that is not positive or over the limit; 0 and empty
  // when the allocation fails.
  int Change(std::int32_t r, std::int32_t c);
  int Set(std::int32_t r, std::int32_t c, double d);
  int Get(std::int32_t r, std::int32_t c, double* d) const;
  // The element, or 0.0 outside the matrix. Inline: projections read their
  // matrix element by element for every point.
  double Get(std::int32_t r, std::int32_t c) const { return Inside(r, c) ? At(r, c) : 0.0; }
  std::int32_t GetRowCnt() const { return rows_; }
  std::int32_t GetColCnt() const { return cols_; }
  int Zero();
  // 0 unless square and non-empty.
  int Idn();
  // Copies ma's values; an empty matrix is first given ma's size; 0 when
  // ma is this matrix or the sizes differ.
  int Move(const Matrix& ma);
  // The product this x mb into mc, which takes the product's size.
  int Mlt(const Matrix& mb, Matrix* mc) const;
  // Replaces this matrix by this x mb.
  int Mlt(const Matrix& mb);
  Matrix operator*(const Matrix& mb) const;
  // The inverse into the top-left block of mb; 0 unless this matrix is
  // square and non-empty, mb square and at least as large, and the matrix
  // is not singular (mb is then unchanged).
  int Inv(Matrix* mb) const;
  int Inv();
  // The 4 x 4 rotation about x, then y, then z (radians), counter-clockwise
  // seen from the positive end of each axis, for points as rows.
  int GetRotate(double x, double y, double z);
  int GetRot(const P3& p);
  int GetRot(double x, double y, double z);
  // The 4 x 4 mirror negating each axis whose argument is 1.
  int GetInverse(int x, int y, int z);

 private:
  bool Inside(std::int32_t r, std::int32_t c) const {
    return r >= 0 && c >= 0 && r < rows_ && c < cols_;
  }
  double& At(std::int32_t r, std::int32_t c) { return data_[std::size_t(r) * cols_ + c]; }
  double At(std::int32_t r, std::int32_t c) const { return data_[std::size_t(r) * cols_ + c]; }
  void Clear();

  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
  std::vector<double> data_;
};

template <typename T>
class Matrix4;

// The 4 x 4 matrix of the vector mesh: four rows (x, y, z, w), element
// (r, c) is component c of row r; used with column vectors, v' = M x v.
template <>
class Matrix4<double> {
 public:
  // The identity.
  Matrix4();
  // Filled row by row from 16 doubles.
  explicit Matrix4(const double* m);

  Matrix4 operator*(const Matrix4& b) const;
  Vector4<double> operator*(const Vector4<double>& v) const;

  // Rotations by an angle in degrees, snapped on the 30-degree grid when the
  // angle is whole. RotateX and RotateY turn counter-clockwise about their
  // axes; Rotate turns clockwise about z seen from +z.
  Matrix4& RotateX(double degrees);
  Matrix4& RotateY(double degrees);
  Matrix4& Rotate(double degrees);

  Vector4<double> rows[4];
};

// The view matrix that puts the eye at the origin looking along -f, with f
// the direction from target to eye; up becomes (0, 1, 0) when the eye stands
// on the z axis.
Matrix4<double> M4_LookAt(const Vector3<double>& eye_, const Vector3<double>& target,
                          const Vector3<double>& up_);
// Each point p becomes x, y, z of m x (p, 1); w is dropped without division.
std::vector<Vector3<double>> Matrix_Multiply(const Matrix4<double>& m,
                                             const std::vector<Vector3<double>>& pnts);
