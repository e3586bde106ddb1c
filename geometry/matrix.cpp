/*
 * Computes with two kinds of matrix: a resizable one that reports failure by returning 0 or by
 * staying empty, and a fixed 4 x 4 one. Change gives the resizable one its storage, and copying,
 * multiplying and rotating go through it. Products and inverses are built in a separate matrix
 * first, so the target may also be an operand. With points as rows the left factor of a product
 * acts first, with column vectors the right one does, so the same rotation numbers turn points
 * opposite ways in the two kinds.
 */
#include "geometry/matrix.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "geometry/point.h"

namespace {

// At most 100000000 bytes of doubles.
constexpr std::int64_t kMaxElements = 100000000 / 8;

// The product is taken in 64 bits, so two 32-bit sizes cannot overflow it. The limit is 12500000
// elements: 3535 x 3535 (12496225) fits, 3536 x 3536 (12503296) does not.
bool SizeFits(std::int64_t r, std::int64_t c) { return r > 0 && c > 0 && r * c <= kMaxElements; }

// Sine and cosine of an angle in degrees, exact on the 30-degree grid when the
// angle is whole.
SinCos DegreesSinCos(double degrees) {
  const double rad = degrees * std::numbers::pi / 180.0;
  SinCos sc{std::sin(rad), std::cos(rad)};
  // The range test keeps the cast to 32 bits defined; a fractional, huge or NaN angle keeps the
  // plain sine and cosine.
  if (std::trunc(degrees) == degrees && std::fabs(degrees) < 2147483648.0) {
    sc = Revise_deg(std::int32_t(degrees), sc);
  }
  return sc;
}

double Dot(const Vector4<double>& a, const Vector4<double>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The sum of the rows of b weighted by the components of w: one row of a
// product whose left factor has the row w.
Vector4<double> WeightedRows(const Vector4<double>& w, const Vector4<double> (&b)[4]) {
  return {w.x * b[0].x + w.y * b[1].x + w.z * b[2].x + w.w * b[3].x,
          w.x * b[0].y + w.y * b[1].y + w.z * b[2].y + w.w * b[3].y,
          w.x * b[0].z + w.y * b[1].z + w.z * b[2].z + w.w * b[3].z,
          w.x * b[0].w + w.y * b[1].w + w.z * b[2].w + w.w * b[3].w};
}

}  // namespace

Matrix::Matrix(std::int32_t r, std::int32_t c) { Change(r, c); }

// A null p or a refused size leaves the matrix empty. All four columns are written, so nothing
// remains of the identity that Change puts into a 4 x 4 matrix.
Matrix::Matrix(std::int32_t r, const P3* p) {
  if (p == nullptr || Change(r, 4) == 0) return;
  for (std::int32_t i = 0; i < r; ++i) {
    At(i, 0) = p[i].x;
    At(i, 1) = p[i].y;
    At(i, 2) = p[i].z;
    At(i, 3) = 1.0;
  }
}

// The new matrix is empty, so Move first gives it other's size; if that allocation fails it stays
// empty.
Matrix::Matrix(const Matrix& other) { Move(other); }

// The source ends as a valid 0 x 0 matrix, whose range checks reject every index.
Matrix::Matrix(Matrix&& other) noexcept
    : rows_(std::exchange(other.rows_, 0)),
      cols_(std::exchange(other.cols_, 0)),
      data_(std::move(other.data_)) {
  other.data_.clear();
}

Matrix& Matrix::operator=(const Matrix& other) {
  if (this == &other) return *this;
  if (other.rows_ == 0) {
    Clear();
  } else if (rows_ != other.rows_ || cols_ != other.cols_) {
    // Move refuses differing sizes, so the size must be matched first.
    if (Change(other.rows_, other.cols_) == 0) return *this;
  }
  Move(other);
  return *this;
}

Matrix& Matrix::operator=(Matrix&& other) noexcept {
  if (this != &other) {
    rows_ = std::exchange(other.rows_, 0);
    cols_ = std::exchange(other.cols_, 0);
    data_ = std::move(other.data_);
    other.data_.clear();
  }
  return *this;
}

void Matrix::Clear() {
  rows_ = 0;
  cols_ = 0;
  // Assigning a fresh vector gives the memory back, which clear() would not do.
  data_ = std::vector<double>();
}

// The size is tested before Clear, so a refused size keeps the old contents. The old storage is
// released before the new is requested, so the two do not exist side by side. The counts are set
// only once the data exists, and Idn needs them.
int Matrix::Change(std::int32_t r, std::int32_t c) {
  if (!SizeFits(r, c)) return 0;
  Clear();
  try {
    data_.assign(std::size_t(r) * std::size_t(c), 0.0);
  } catch (const std::bad_alloc&) {
    Clear();
    return 0;
  }
  rows_ = r;
  cols_ = c;
  if (r == c) Idn();
  return 1;
}

int Matrix::Set(std::int32_t r, std::int32_t c, double d) {
  if (!Inside(r, c)) return 0;
  At(r, c) = d;
  return 1;
}

// With a null d this only tells whether the position exists.
int Matrix::Get(std::int32_t r, std::int32_t c, double* d) const {
  if (!Inside(r, c)) return 0;
  if (d != nullptr) *d = At(r, c);
  return 1;
}

int Matrix::Zero() {
  std::fill(data_.begin(), data_.end(), 0.0);
  return 1;
}

int Matrix::Idn() {
  if (rows_ == 0 || rows_ != cols_) return 0;
  Zero();
  for (std::int32_t i = 0; i < rows_; ++i) At(i, i) = 1.0;
  return 1;
}

// Once this matrix has a size, it is not resized here: copying a 3 x 3 into a 4 x 4 returns 0 and
// changes nothing.
int Matrix::Move(const Matrix& ma) {
  if (&ma == this) return 0;
  if (rows_ == 0 && ma.rows_ != 0 && Change(ma.rows_, ma.cols_) == 0) return 0;
  if (rows_ != ma.rows_ || cols_ != ma.cols_) return 0;
  data_ = ma.data_;
  return 1;
}

int Matrix::Mlt(const Matrix& mb, Matrix* mc) const {
  if (cols_ != mb.rows_ || mc == nullptr) return 0;
  // Built apart from mc, because mc may be this matrix or mb, whose elements are still being read.
  // Two empty matrices give an empty product and 1.
  Matrix product;
  if (rows_ != 0 && mb.cols_ != 0) {
    if (product.Change(rows_, mb.cols_) == 0) return 0;
    for (std::int32_t r = 0; r < rows_; ++r) {
      for (std::int32_t c = 0; c < mb.cols_; ++c) {
        double sum = 0.0;
        for (std::int32_t k = 0; k < cols_; ++k) sum += At(r, k) * mb.At(k, c);
        product.At(r, c) = sum;
      }
    }
  }
  *mc = std::move(product);
  return 1;
}

int Matrix::Mlt(const Matrix& mb) { return Mlt(mb, this); }

Matrix Matrix::operator*(const Matrix& mb) const {
  Matrix result(*this);
  result.Mlt(mb);
  return result;
}

int Matrix::Inv(Matrix* mb) const {
  if (mb == nullptr || rows_ == 0 || rows_ != cols_ || mb->rows_ != mb->cols_ || mb->rows_ < rows_)
    return 0;
  Matrix a(*this);
  // The copy comes out empty when its allocation fails.
  if (a.rows_ != rows_) return 0;
  const std::int32_t n = rows_;
  // Gauss-Jordan in place. Rows are exchanged only where a pivot is exactly
  // 0 (a quarter turn has zeros on its diagonal), so that every other
  // matrix is inverted with the same roundings as without pivoting; each
  // exchange of rows swaps the same columns of the result back at the end.
  std::vector<std::pair<std::int32_t, std::int32_t>> swaps;
  for (std::int32_t i = 0; i < n; ++i) {
    if (a.At(i, i) == 0.0) {
      // Only rows below i are searched; those above have already served as pivots.
      std::int32_t k = i + 1;
      while (k < n && a.At(k, i) == 0.0) ++k;
      if (k == n) return 0;  // singular
      for (std::int32_t j = 0; j < n; ++j) std::swap(a.At(i, j), a.At(k, j));
      swaps.emplace_back(i, k);
    }
    const double p = a.At(i, i);
    for (std::int32_t j = 0; j < n; ++j) a.At(i, j) /= p;
    // Column i now holds the inverse's values instead of the unit column that elimination would
    // leave, so no second matrix is needed. p was saved because the division has just turned this
    // element into 1.
    a.At(i, i) = 1.0 / p;
    for (std::int32_t k = 0; k < n; ++k) {
      if (k == i) continue;
      // f is saved and column i skipped in the loop, since the element is then replaced by -f / p,
      // its value in the inverse.
      const double f = a.At(k, i);
      for (std::int32_t j = 0; j < n; ++j) {
        if (j != i) a.At(k, j) -= a.At(i, j) * f;
      }
      a.At(k, i) = -f / p;
    }
  }
  // The exchanges are undone last to first, as later ones act on top of earlier ones. For rows (0,
  // 1) and (-1, 0) the elimination leaves (-1, 0) and (0, 1); swapping the columns gives the
  // inverse (0, -1) and (1, 0).
  for (auto s = swaps.rbegin(); s != swaps.rend(); ++s) {
    for (std::int32_t r = 0; r < n; ++r) std::swap(a.At(r, s->first), a.At(r, s->second));
  }
  // Elements of a larger mb outside the n x n block keep their values.
  for (std::int32_t r = 0; r < n; ++r) {
    for (std::int32_t c = 0; c < n; ++c) mb->At(r, c) = a.At(r, c);
  }
  return 1;
}

int Matrix::Inv() { return Inv(this); }

int Matrix::GetRotate(double x, double y, double z) {
  if ((rows_ != 4 || cols_ != 4) && Change(4, 4) == 0) return 0;
  Idn();
  const double angles[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    const double theta = angles[axis];
    if (theta == 0.0) continue;
    double s = std::sin(theta);
    double c = std::cos(theta);
    ReviseSinCos(theta, &s, &c);
    // The two axes spanning the plane of the turn, in turning order.
    const std::int32_t u = axis == 0 ? 1 : axis == 1 ? 2 : 0;
    const std::int32_t v = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    // For a quarter turn about z, u = 0 and v = 1, so the row point (1, 0, 0) becomes (0, 1, 0).
    // Each turn is multiplied on the right, which makes x act first and z last.
    Matrix rot(4, 4);
    if (rot.rows_ != 4) return 0;
    rot.At(u, u) = c;
    rot.At(u, v) = s;
    rot.At(v, u) = -s;
    rot.At(v, v) = c;
    if (Mlt(rot) == 0) return 0;
  }
  return 1;
}

int Matrix::GetRot(const P3& p) { return GetRotate(p.x, p.y, p.z); }

int Matrix::GetRot(double x, double y, double z) { return GetRotate(x, y, z); }

// Builds mirrors, not the inverse that Inv computes; an argument other than 1 leaves its axis
// alone.
int Matrix::GetInverse(int x, int y, int z) {
  if ((rows_ != 4 || cols_ != 4) && Change(4, 4) == 0) return 0;
  Idn();
  // A product of diagonal mirrors is the diagonal of their signs.
  if (x == 1) At(0, 0) = -1.0;
  if (y == 1) At(1, 1) = -1.0;
  if (z == 1) At(2, 2) = -1.0;
  return 1;
}

Matrix4<double>::Matrix4() : rows{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}

Matrix4<double>::Matrix4(const double* m) {
  for (int r = 0; r < 4; ++r) rows[r] = {m[4 * r], m[4 * r + 1], m[4 * r + 2], m[4 * r + 3]};
}

// In a * b the factor b acts on a vector first. The result is collected in p, so m = m * m works.
Matrix4<double> Matrix4<double>::operator*(const Matrix4& b) const {
  Matrix4 p;
  for (int r = 0; r < 4; ++r) p.rows[r] = WeightedRows(rows[r], b.rows);
  return p;
}

Vector4<double> Matrix4<double>::operator*(const Vector4<double>& v) const {
  return {Dot(rows[0], v), Dot(rows[1], v), Dot(rows[2], v), Dot(rows[3], v)};
}

// Overwrites the whole matrix instead of adding to an earlier turn; turns are combined with
// operator*. At 90 degrees (0, 1, 0) goes to (0, 0, 1).
Matrix4<double>& Matrix4<double>::RotateX(double degrees) {
  const SinCos sc = DegreesSinCos(degrees);
  rows[0] = {1, 0, 0, 0};
  rows[1] = {0, sc.cos, -sc.sin, 0};
  rows[2] = {0, sc.sin, sc.cos, 0};
  rows[3] = {0, 0, 0, 1};
  return *this;
}

Matrix4<double>& Matrix4<double>::RotateY(double degrees) {
  const SinCos sc = DegreesSinCos(degrees);
  rows[0] = {sc.cos, 0, sc.sin, 0};
  rows[1] = {0, 1, 0, 0};
  rows[2] = {-sc.sin, 0, sc.cos, 0};
  rows[3] = {0, 0, 0, 1};
  return *this;
}

// Also replaces all four rows. At 90 degrees (1, 0, 0) goes to (0, -1, 0).
Matrix4<double>& Matrix4<double>::Rotate(double degrees) {
  const SinCos sc = DegreesSinCos(degrees);
  rows[0] = {sc.cos, sc.sin, 0, 0};
  rows[1] = {-sc.sin, sc.cos, 0, 0};
  rows[2] = {0, 0, 1, 0};
  rows[3] = {0, 0, 0, 1};
  return *this;
}

Matrix4<double> M4_LookAt(const Vector3<double>& eye_, const Vector3<double>& target,
                          const Vector3<double>& up_) {
  Vector3<double> e = eye_;
  Vector3<double> u = up_;
  // An eye on its target has no viewing direction, so it is lifted slightly along z.
  if (V3_is_near(e, target, kGeomTolerance)) e.z += 1e-5;
  // Looking straight down or up the z axis: z-up has no screen direction.
  if (V2_is_near(Vector2<double>(e.x, e.y), Vector2<double>(0.0, 0.0), kGeomTolerance)) {
    u = Vector3<double>(0.0, 1.0, 0.0);
  }
  const Vector3<double> f = (e - target).Normalized();
  Vector3<double> s = u.Cross(f);
  // An up direction along the line of sight leaves no screen x axis (looking
  // straight down on a target off the z axis): fall back to +y, then +z,
  // rather than collapse every point onto the line of sight.
  for (const Vector3<double>& fallback : {Vector3<double>(0, 1, 0), Vector3<double>(0, 0, 1)}) {
    if (s.LengthSquared() > 0.0) break;
    // For eye (5, 5, 10), target (5, 5, 0) and up +z, f is (0, 0, 1) and the first cross product
    // is zero; +y then gives s = (1, 0, 0). The +z fallback serves a line of sight along y.
    s = fallback.Cross(f);
  }
  s.Normalize();
  const Vector3<double> v = f.Cross(s).Normalized();
  Matrix4<double> m;
  // The last column subtracts the eye's own coordinates, so each row yields its axis dotted with p
  // - e. What lies in front of the eye gets a negative z.
  m.rows[0] = {s.x, s.y, s.z, -s.Dot(e)};
  m.rows[1] = {v.x, v.y, v.z, -v.Dot(e)};
  m.rows[2] = {f.x, f.y, f.z, -f.Dot(e)};
  m.rows[3] = {0, 0, 0, 1};
  return m;
}

// Output i belongs to input i, so indices into pnts stay valid for the result.
std::vector<Vector3<double>> Matrix_Multiply(const Matrix4<double>& m,
                                             const std::vector<Vector3<double>>& pnts) {
  std::vector<Vector3<double>> out;
  out.reserve(pnts.size());
  for (const Vector3<double>& p : pnts) {
    const Vector4<double> q = m * Vector4<double>(p, 1.0);
    out.emplace_back(q.x, q.y, q.z);
  }
  return out;
}
