/*
 * Carries out the longer arithmetic of the point, rectangle and extent types: distances,
 * rotations, direction codes, nearness and growing boxes. Nothing is kept between calls; only the
 * Extent methods change their object, the others return new values. Plane angles come from a
 * shared helper that measures one leg, and both direction codings first reject near-zero vectors,
 * then normalise, then look for an axis. Nearness of 3D points goes from exact equality through
 * the tolerance to comparing printed digits.
 */
#include "geometry/point.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "geometry/angle.h"

namespace {

// Sign digit of a direction code: 1 for positive, 2 for negative.
int SignDigit(double v) { return v > 0.0 ? 1 : 2; }

// Direction of one leg of P2::Angle, from its sine, mirrored for a leg that
// points to the left.
double LegAngle(const P2& from, const P2& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A leg of zero length counts as pointing right; dividing by len would give NaN.
  if (len == 0.0) return 0.0;
  const double a = std::asin(dy / len);
  // Results run from -pi/2 up to but not including 3pi/2, so two legs differ by less than a full
  // turn.
  return dx < 0.0 ? std::numbers::pi - a : a;
}

std::string Scientific(double v, int dec) {
  // With dec capped at 40 by Dbl_IsNear, the longest finite text is 48 characters, which fits.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", dec, v);
  return buf;
}

}  // namespace

P2 P2::operator/(double d) const {
  if (d == 0.0) return {};
  const double inv = 1.0 / d;
  return {x * inv, y * inv};
}

P2 P2::ExtMin(const P2& o) const { return {std::min(x, o.x), std::min(y, o.y)}; }
P2 P2::ExtMax(const P2& o) const { return {std::max(x, o.x), std::max(y, o.y)}; }

double P2::Distance() const { return std::sqrt(x * x + y * y); }

double P2::Distance(const P2& o) const {
  const double dx = o.x - x;
  const double dy = o.y - y;
  return std::sqrt(dx * dx + dy * dy);
}

bool P2::Near(const P2& o, double prec) const {
  // Being strict, a prec of 0 rejects even identical points.
  return std::fabs(o.x - x) < prec && std::fabs(o.y - y) < prec;
}

double P2::Incline(const P2& o) const {
  const double dx = o.x - x;
  const double dy = o.y - y;
  if (dx != 0.0) return std::atan2(dy, dx);
  // Coincident points also end here and give -pi/2, whereas atan2(0, 0) would give 0.
  return dy > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}

double P2::Angle(const P2& p1, const P2& p2) const {
  if (p1 == p2) return 0.0;
  const double a = LegAngle(*this, p2) - LegAngle(*this, p1);
  // One added turn is enough. From the origin, p1 (-1, -1) measures 5pi/4 and p2 (1, 0) measures
  // 0; the difference -5pi/4 becomes 3pi/4.
  return a < 0.0 ? a + 2 * std::numbers::pi : a;
}

P2 P2::Spin(double theta) const { return P2().Spin(*this, theta); }

P2 P2::Spin(const P2& o, double theta) const {
  double s = std::sin(theta);
  double c = std::cos(theta);
  // Takes both values by pointer and may alter them, so it must run before the rotation uses them.
  ReviseSinCos(theta, &s, &c);
  const double dx = o.x - x;
  const double dy = o.y - y;
  return {dx * c - dy * s + x, dy * c + dx * s + y};
}

P3 P3::operator/(double d) const {
  if (d == 0.0) return {};
  const double inv = 1.0 / d;
  return {x * inv, y * inv, z * inv};
}

P3 P3::ExtMin(const P3& o) const { return {std::min(x, o.x), std::min(y, o.y), std::min(z, o.z)}; }

P3 P3::ExtMax(const P3& o) const { return {std::max(x, o.x), std::max(y, o.y), std::max(z, o.z)}; }

double P3::Distance() const { return std::sqrt(x * x + y * y + z * z); }

double P3::Distance(const P3& o) const {
  const double dx = o.x - x;
  const double dy = o.y - y;
  const double dz = o.z - z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

P3 P3::Uni() const {
  const double len = Distance();
  // Also reached by a nonzero vector so small that its squares underflow to 0.
  if (len == 0.0) return {};
  return {x / len, y / len, z / len};
}

bool P3::Near(const P3& o, double prec) const {
  return std::fabs(o.x - x) < prec && std::fabs(o.y - y) < prec && std::fabs(o.z - z) < prec;
}

bool P3::IsNear(const P3& o, int dec) const {
  if (*this == o) return true;
  if (Near(o, kGeomTolerance)) return true;
  // Printed digits are relative to magnitude: with dec 3, 1234567 and 1234570 both print
  // 1.235e+06. This limit keeps such points apart.
  if (!Near(o, 1.0)) return false;
  return Dbl_IsNear(x, o.x, dec) && Dbl_IsNear(y, o.y, dec) && Dbl_IsNear(z, o.z, dec);
}

namespace {

// Axis code of a unit vector, 0 when it lies along no axis.
int AxisCode(const P3& u) {
  static const struct {
    P3 axis;
    int code;
  } kAxes[] = {
      {{1, 0, 0}, 0x11},  {{-1, 0, 0}, 0x12}, {{0, 1, 0}, 0x21},
      {{0, -1, 0}, 0x22}, {{0, 0, 1}, 0x31},  {{0, 0, -1}, 0x32},
  };
  for (const auto& a : kAxes) {
    // Expects a unit vector; (2, 0, 0) would match no axis.
    if (u.Near(a.axis, kGeomTolerance)) return a.code;
  }
  return 0;
}

bool IsZeroVector(const P3& p) { return p.Near(P3(), kGeomTolerance); }

}  // namespace

int P3::Direction() const {
  // Tested before Uni, which would stretch a tiny vector to full length: (1e-8, 0, 0) would
  // otherwise be coded 0x11.
  if (IsZeroVector(*this)) return 0;
  const P3 u = Uni();
  // Axes must come first, since (1, 0, 0) would also pass the u.y test below and return 0x83.
  if (const int axis = AxisCode(u)) return axis;
  if (std::fabs(u.x) < kGeomTolerance) return 0x82;
  if (std::fabs(u.y) < kGeomTolerance) return 0x83;
  if (std::fabs(u.z) < kGeomTolerance) return 0x81;
  return 0;
}

int P3::GetDirection() const {
  if (IsZeroVector(*this)) return 0;
  const P3 u = Uni();
  if (const int axis = AxisCode(u)) return axis;
  // A plane code needs both in-plane components to carry a sign; one that is
  // exactly 0 here lies within the tolerance of an axis, so the next rule is
  // tried.
  if (std::fabs(u.x) < kGeomTolerance && u.y != 0.0 && u.z != 0.0) {
    // For (0, 1, -1) the digits are 1 and 2, giving 0x8212.
    return 0x8200 | SignDigit(u.y) << 4 | SignDigit(u.z);
  }
  if (std::fabs(u.y) < kGeomTolerance && u.x != 0.0 && u.z != 0.0) {
    return 0x8300 | SignDigit(u.x) << 4 | SignDigit(u.z);
  }
  if (std::fabs(u.z) < kGeomTolerance && u.x != 0.0 && u.y != 0.0) {
    return 0x8100 | SignDigit(u.x) << 4 | SignDigit(u.y);
  }
  // SignDigit would code a 0 as negative, so an exact 0 gives -1 instead.
  if (u.x == 0.0 || u.y == 0.0 || u.z == 0.0) return -1;
  return 0xF000 | SignDigit(u.x) << 8 | SignDigit(u.y) << 4 | SignDigit(u.z);
}

double Pi3::Distance(const Pi3& o) const {
  // Converting before subtracting avoids 32-bit overflow for coordinates far apart.
  const double dx = double(o.x) - x;
  const double dy = double(o.y) - y;
  const double dz = double(o.z) - z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

R4::R4(const P2& lb, const P2& rt)
    : l(std::min(lb.x, rt.x)),
      b(std::min(lb.y, rt.y)),
      r(std::max(lb.x, rt.x)),
      t(std::max(lb.y, rt.y)) {}

bool R4::InRect(const P2& p) const {
  if (W() != 0.0 && (p.x < l || p.x > r)) return false;
  if (H() != 0.0 && (p.y < b || p.y > t)) return false;
  return true;
}

// The existing corners always count: extending a default rectangle by (2, 3) keeps the origin
// inside, so start from a first point to bound points alone.
R4& R4::Extent(const P2& p) {
  *this = R4(LB().ExtMin(p), RT().ExtMax(p));
  return *this;
}

R4 R4::Zoom(double scale, const P2& mid) const {
  // The four-value constructor does not reorder, so a negative scale leaves l greater than r.
  return {(l - mid.x) * scale + mid.x, (b - mid.y) * scale + mid.y, (r - mid.x) * scale + mid.x,
          (t - mid.y) * scale + mid.y};
}

// Summed in 64 bits so that large coordinates do not overflow on the way.
Pi2 Ri4::M() const {
  // The cast drops the fraction towards zero: -3 and 0 give -1.
  return {std::int32_t((std::int64_t(l) + r) * 0.5), std::int32_t((std::int64_t(b) + t) * 0.5)};
}

E6& E6::Extent(const P3& p) {
  min = min.ExtMin(p);
  max = max.ExtMax(p);
  return *this;
}

E6& E6::Extent(const E6& o) {
  // An empty o is not skipped; a default one pulls the origin in.
  min = min.ExtMin(o.min);
  max = max.ExtMax(o.max);
  return *this;
}

bool E6::IsIntersect(const E6& o) const {
  if (IsEmpty() || o.IsEmpty()) return false;
  return o.max.x >= min.x && max.x >= o.min.x && o.max.y >= min.y && max.y >= o.min.y &&
         o.max.z >= min.z && max.z >= o.min.z;
}

E6 E6::Zoom(double scale, const P3& mid) const {
  return {(min - mid) * scale + mid, (max - mid) * scale + mid};
}

bool Dbl_IsNear(double value, double other, int dec) {
  // Also makes 0.0 and -0.0 equal, although their texts differ.
  if (value == other) return true;
  // Beyond 17 significant digits distinct doubles never print alike, so a
  // larger count only costs buffer space.
  dec = std::clamp(dec, 0, 40);
  // Rounding decides, not distance: with dec 3, 1.2336 and 1.2344 both print 1.234e+00, while
  // 1.2344 and 1.2346 print differently.
  return Scientific(value, dec) == Scientific(other, dec);
}
