// The small value types every model is built from: 2D and 3D points of
// doubles, integer pairs and triples, rectangles and 3D extents, with the
// system's tolerance rules (equality exact, nearness strict per coordinate).
#pragma once

#include <cstdint>

// The system's geometric tolerance, compared per coordinate and strictly.
inline constexpr double kGeomTolerance = 1e-7;

struct Pi2;
struct P3;

struct P2 {
  double x = 0.0;
  double y = 0.0;

  P2() = default;
  explicit P2(double v) : x(v), y(v) {}
  P2(double x_, double y_) : x(x_), y(y_) {}
  P2(const Pi2& p);
  explicit P2(const P3& p);

  P2 operator+(const P2& o) const { return {x + o.x, y + o.y}; }
  P2 operator-(const P2& o) const { return {x - o.x, y - o.y}; }
  P2 operator*(double d) const { return {x * d, y * d}; }
  // Division by exactly 0 gives the zero vector rather than infinities.
  P2 operator/(double d) const;
  bool operator==(const P2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const P2& o) const { return !(*this == o); }

  double DX(const P2& o) const { return o.x - x; }
  double DY(const P2& o) const { return o.y - y; }
  P2 M(const P2& o) const { return {(x + o.x) * 0.5, (y + o.y) * 0.5}; }
  P2 Mid(const P2& o) const { return M(o); }
  double MY(const P2& o) const { return (y + o.y) * 0.5; }
  P2 ExtMin(const P2& o) const;
  P2 ExtMax(const P2& o) const;
  double Distance() const;
  double Distance(const P2& o) const;
  // True when every coordinate differs by strictly less than prec.
  bool Near(const P2& o, double prec) const;
  // Direction angle of o - this in radians.
  double Incline(const P2& o) const;
  // Counter-clockwise angle at this point from p1 to p2, in [0, 2pi).
  double Angle(const P2& p1, const P2& p2) const;
  // This point rotated counter-clockwise about the origin by theta radians.
  P2 Spin(double theta) const;
  // o rotated counter-clockwise about this point by theta radians.
  P2 Spin(const P2& o, double theta) const;
  P2 Zoom(double d) const { return {x * d, y * d}; }
  P2 Zoom(const P2& r) const { return {x * r.x, y * r.y}; }
};

struct P3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  P3() = default;
  explicit P3(double v) : x(v), y(v), z(v) {}
  P3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit P3(const P2& p) : x(p.x), y(p.y) {}

  P3 operator+(const P3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  P3 operator-(const P3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  P3 operator*(double d) const { return {x * d, y * d, z * d}; }
  // Division by exactly 0 gives the zero vector rather than infinities.
  P3 operator/(double d) const;
  bool operator==(const P3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const P3& o) const { return !(*this == o); }

  P2 XY() const { return {x, y}; }
  P2 XZ() const { return {x, z}; }
  P3 M(const P3& o) const { return {(x + o.x) * 0.5, (y + o.y) * 0.5, (z + o.z) * 0.5}; }
  P3 Mid(const P3& o) const { return M(o); }
  double MX(const P3& o) const { return (x + o.x) * 0.5; }
  double MY(const P3& o) const { return (y + o.y) * 0.5; }
  double MZ(const P3& o) const { return (z + o.z) * 0.5; }
  P3 ExtMin(const P3& o) const;
  P3 ExtMax(const P3& o) const;
  double Distance() const;
  double Distance(const P3& o) const;
  // Unit vector; the zero vector stays zero.
  P3 Uni() const;
  // True when every coordinate differs by strictly less than prec.
  bool Near(const P3& o, double prec) const;
  // Equal, within the tolerance, or equal to dec digits when closer than 1.
  bool IsNear(const P3& o, int dec) const;
  // Axis or plane code: 0x11.. 0x32 for the six axes, 0x81/0x82/0x83 for
  // the xy, yz and xz planes, 0 for the zero vector and any other direction.
  int Direction() const;
  // Direction refined by the signs of the components (0x8111, 0xF122, ...).
  int GetDirection() const;
  P3 Zoom(double d) const { return {x * d, y * d, z * d}; }
  P3 Zoom(const P3& r) const { return {x * r.x, y * r.y, z * r.z}; }
};

struct Pi2 {
  std::int32_t x = 0;
  std::int32_t y = 0;

  Pi2() = default;
  explicit Pi2(std::int32_t v) : x(v), y(v) {}
  Pi2(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

  Pi2 operator+(const Pi2& o) const { return {x + o.x, y + o.y}; }
  Pi2 operator-(const Pi2& o) const { return {x - o.x, y - o.y}; }
  bool operator==(const Pi2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Pi2& o) const { return !(*this == o); }
};

struct Pi3 {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;

  Pi3() = default;
  explicit Pi3(std::int32_t v) : x(v), y(v), z(v) {}
  Pi3(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}

  Pi3 operator-(const Pi3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  bool operator==(const Pi3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Pi3& o) const { return !(*this == o); }
  double Distance(const Pi3& o) const;
};

inline P2::P2(const Pi2& p) : x(p.x), y(p.y) {}
inline P2::P2(const P3& p) : x(p.x), y(p.y) {}

// 2D rectangle: left, bottom, right, top (y grows upward).
struct R4 {
  double l = 0.0;
  double b = 0.0;
  double r = 0.0;
  double t = 0.0;

  R4() = default;
  R4(double l_, double b_, double r_, double t_) : l(l_), b(b_), r(r_), t(t_) {}
  // Normalised: the smaller value of each coordinate becomes l or b.
  R4(const P2& lb, const P2& rt);

  double W() const { return r - l; }
  double H() const { return t - b; }
  double MX() const { return (l + r) * 0.5; }
  double MY() const { return (b + t) * 0.5; }
  P2 M() const { return {MX(), MY()}; }
  P2 Mid() const { return M(); }
  P2 LT() const { return {l, t}; }
  P2 LB() const { return {l, b}; }
  P2 RT() const { return {r, t}; }
  P2 RB() const { return {r, b}; }
  P2 Min() const { return LB(); }
  P2 Max() const { return RT(); }
  P2 WH() const { return {W(), H()}; }
  // Empty when both width and height are exactly 0.
  bool IsEmpty() const { return W() == 0.0 && H() == 0.0; }
  // Bounds inclusive; an axis of exactly zero size accepts any coordinate.
  bool InRect(const P2& p) const;
  // Grows the rectangle to hold p and returns it.
  R4& Extent(const P2& p);
  R4 Zoom(double scale, const P2& mid) const;
  bool operator==(const R4& o) const { return l == o.l && b == o.b && r == o.r && t == o.t; }
  bool operator!=(const R4& o) const { return !(*this == o); }
};

// Integer rectangle: left, bottom, right, top.
struct Ri4 {
  std::int32_t l = 0;
  std::int32_t b = 0;
  std::int32_t r = 0;
  std::int32_t t = 0;

  Ri4() = default;
  Ri4(std::int32_t l_, std::int32_t b_, std::int32_t r_, std::int32_t t_)
      : l(l_), b(b_), r(r_), t(t_) {}

  std::int32_t W() const { return r - l; }
  std::int32_t H() const { return t - b; }
  std::int32_t MX() const { return (l + r) / 2; }
  std::int32_t MY() const { return (b + t) / 2; }
  Pi2 M() const;
  Pi2 Mid() const { return M(); }
  Pi2 LT() const { return {l, t}; }
  Pi2 LB() const { return {l, b}; }
  Pi2 RT() const { return {r, t}; }
  Pi2 RB() const { return {r, b}; }
  bool operator==(const Ri4& o) const { return l == o.l && b == o.b && r == o.r && t == o.t; }
  bool operator!=(const Ri4& o) const { return !(*this == o); }
};

// 3D extent; W is the size along x, D along y (depth), H along z (up).
struct E6 {
  P3 min;
  P3 max;

  E6() = default;
  // Kept as given, not reordered.
  E6(const P3& mn, const P3& mx) : min(mn), max(mx) {}

  double W() const { return max.x - min.x; }
  double D() const { return max.y - min.y; }
  double H() const { return max.z - min.z; }
  double MX() const { return (min.x + max.x) * 0.5; }
  double MY() const { return (min.y + max.y) * 0.5; }
  double MZ() const { return (min.z + max.z) * 0.5; }
  P3 M() const { return {MX(), MY(), MZ()}; }
  P3 Mid() const { return M(); }
  P3 WDH() const { return {W(), D(), H()}; }
  P3 Min() const { return min; }
  P3 Max() const { return max; }
  // Empty when all three sizes are exactly 0; a flat extent is not empty.
  bool IsEmpty() const { return W() == 0.0 && D() == 0.0 && H() == 0.0; }
  // Grows the extent to hold p (or o) and returns it.
  E6& Extent(const P3& p);
  E6& Extent(const E6& o);
  // Overlap on all three axes, touching included; never with an empty one.
  bool IsIntersect(const E6& o) const;
  E6 Zoom(double scale, const P3& mid) const;
  bool operator==(const E6& o) const { return min == o.min && max == o.max; }
  bool operator!=(const E6& o) const { return !(*this == o); }
};

// True when equal, or when "%.*e" with dec digits gives the same text.
bool Dbl_IsNear(double value, double other, int dec);
