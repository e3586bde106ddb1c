// The small vector, box and segment types of the vector mesh, and the free
// helpers that compare, search and measure lists of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

template <typename T>
struct Vector2 {
  T x{};
  T y{};

  Vector2() = default;
  explicit Vector2(T v) : x(v), y(v) {}
  Vector2(T x_, T y_) : x(x_), y(y_) {}

  Vector2 operator+(const Vector2& o) const { return {T(x + o.x), T(y + o.y)}; }
  Vector2 operator-(const Vector2& o) const { return {T(x - o.x), T(y - o.y)}; }
  bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }

  T Dot(const Vector2& o) const { return x * o.x + y * o.y; }
  T Cross(const Vector2& o) const { return x * o.y - y * o.x; }
  T LengthSquared() const { return x * x + y * y; }
  T Length() const { return std::sqrt(LengthSquared()); }
  // A zero vector is left as it is.
  Vector2& Normalize() {
    const T len = Length();
    if (len > 0) {
      const T inv = T(1) / len;
      x *= inv;
      y *= inv;
    }
    return *this;
  }
  Vector2 Normalized() const { return Vector2(*this).Normalize(); }
  Vector2 ExtG(const Vector2& o) const { return {x > o.x ? x : o.x, y > o.y ? y : o.y}; }
  Vector2 ExtL(const Vector2& o) const { return {x < o.x ? x : o.x, y < o.y ? y : o.y}; }
};

template <typename T>
struct Vector3 {
  T x{};
  T y{};
  T z{};

  Vector3() = default;
  explicit Vector3(T v) : x(v), y(v), z(v) {}
  Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

  Vector3 operator+(const Vector3& o) const { return {T(x + o.x), T(y + o.y), T(z + o.z)}; }
  Vector3 operator-(const Vector3& o) const { return {T(x - o.x), T(y - o.y), T(z - o.z)}; }
  Vector3 operator*(const Vector3& o) const { return {T(x * o.x), T(y * o.y), T(z * o.z)}; }
  Vector3 operator*(T d) const { return {T(x * d), T(y * d), T(z * d)}; }
  Vector3 operator/(T d) const { return {T(x / d), T(y / d), T(z / d)}; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  Vector3& operator*=(const Vector3& o) { return *this = *this * o; }
  Vector3& operator*=(T d) { return *this = *this * d; }
  bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }

  T Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vector3 Cross(const Vector3& o) const {
    return {T(y * o.z - z * o.y), T(z * o.x - x * o.z), T(x * o.y - y * o.x)};
  }
  // For float the sum is taken in double and rounded once, so that float
  // and double meshes agree on which normals are zero.
  T LengthSquared() const {
    if constexpr (std::is_same_v<T, float>) {
      return float(double(x) * x + double(y) * y + double(z) * z);
    } else {
      return x * x + y * y + z * z;
    }
  }
  T Length() const {
    if constexpr (std::is_same_v<T, float>) {
      return float(std::sqrt(double(LengthSquared())));
    } else {
      return std::sqrt(LengthSquared());
    }
  }
  T Length(const Vector3& o) const { return (o - *this).Length(); }
  // A zero vector is left as it is.
  Vector3& Normalize() {
    const T len = Length();
    if (len > 0) {
      if constexpr (std::is_same_v<T, float>) {
        const double inv = 1.0 / double(len);
        x = float(x * inv);
        y = float(y * inv);
        z = float(z * inv);
      } else {
        const T inv = T(1) / len;
        x *= inv;
        y *= inv;
        z *= inv;
      }
    }
    return *this;
  }
  Vector3 Normalized() const { return Vector3(*this).Normalize(); }
  Vector3 ExtG(const Vector3& o) const {
    return {x > o.x ? x : o.x, y > o.y ? y : o.y, z > o.z ? z : o.z};
  }
  Vector3 ExtL(const Vector3& o) const {
    return {x < o.x ? x : o.x, y < o.y ? y : o.y, z < o.z ? z : o.z};
  }
};

template <typename T>
struct Vector4 {
  T x{};
  T y{};
  T z{};
  T w{};

  Vector4() = default;
  explicit Vector4(T v) : x(v), y(v), z(v), w(v) {}
  Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4(const Vector3<T>& v, T w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const Vector4& o) const { return !(*this == o); }
};

template <typename T>
struct Extent2 {
  Vector2<T> min;
  Vector2<T> max;

  Extent2() = default;
  // Normalised: min holds the smaller value of each coordinate.
  Extent2(const Vector2<T>& a, const Vector2<T>& b) : min(a.ExtL(b)), max(a.ExtG(b)) {}
};

template <typename T>
struct Extent3 {
  Vector3<T> min;
  Vector3<T> max;

  Extent3() = default;
  // Normalised: min holds the smaller value of each coordinate.
  Extent3(const Vector3<T>& a, const Vector3<T>& b) : min(a.ExtL(b)), max(a.ExtG(b)) {}

  Extent3& Extent(const Extent3& o) {
    min = min.ExtL(o.min);
    max = max.ExtG(o.max);
    return *this;
  }
  Extent3& Extent(const Vector3<T>& p) {
    min = min.ExtL(p);
    max = max.ExtG(p);
    return *this;
  }
  Vector3<T> Middle() const { return (min + max) * T(0.5); }
  Vector3<T> Volume() const { return max - min; }
  bool is_0() const { return min == Vector3<T>() && max == Vector3<T>(); }
  bool operator==(const Extent3& o) const { return min == o.min && max == o.max; }
  bool operator!=(const Extent3& o) const { return !(*this == o); }

  Vector3<T> lll() const { return min; }
  Vector3<T> llg() const { return {min.x, min.y, max.z}; }
  Vector3<T> lgl() const { return {min.x, max.y, min.z}; }
  Vector3<T> lgg() const { return {min.x, max.y, max.z}; }
  Vector3<T> gll() const { return {max.x, min.y, min.z}; }
  Vector3<T> glg() const { return {max.x, min.y, max.z}; }
  Vector3<T> ggl() const { return {max.x, max.y, min.z}; }
  Vector3<T> ggg() const { return max; }
};

template <typename T>
struct VLine2 {
  Vector2<T> start;
  Vector2<T> end;

  VLine2() = default;
  VLine2(const Vector2<T>& s, const Vector2<T>& e) : start(s), end(e) {}
};

// Exactly equal, or every component closer than prec (strictly).
bool V1_is_near(double v, double other, double prec);
bool V2_is_near(const Vector2<double>& v, const Vector2<double>& other, double prec);
bool V3_is_near(const Vector3<double>& v, const Vector3<double>& other, double prec);
bool V3_is_near(const Vector3<float>& v, const Vector3<float>& other, double prec);

// The element at index, or a zero vector for a bad index.
Vector2<double> V2_get(const std::vector<Vector2<double>>& pnts, std::int32_t index);
Vector3<double> V3_get(const std::vector<Vector3<double>>& pnts, std::int32_t index);

// Index of the first element exactly equal to pos among the first max; -1 if none.
std::int32_t Vx_Search_(const std::vector<Vector3<double>>& pnts, const Vector3<double>& pos,
                        std::uint32_t max);
// The list closed: the first element appended when it differs from the last.
std::vector<std::int32_t> VxA_close(const std::vector<std::int32_t>& pnts);
// Fan sum of cross products; twice the polygon's area, not normalised.
Vector3<double> V3_GetNormal(const std::vector<Vector3<double>>& pnts);

// Boxes overlap or touch; coordinates within the tolerance count as touching.
bool V2_Is_intersect_extent(const Extent2<double>& bExt, const Extent2<double>& lExt);
// Segments cross or touch; collinear segments count as crossing.
bool V2_Is_intersect_line(const VLine2<double>& l1, const VLine2<double>& l2);
