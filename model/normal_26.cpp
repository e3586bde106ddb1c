#include "model/normal_26.h"

#include <cmath>

#include "geometry/normal.h"

namespace {

// Whether (x, y, z) is shorter than 2 and clear of every axis plane far
// beyond the tolerance of P3::GetDirection's and P3::Direction's zero, axis
// and plane tests: making it unit then moves no component near them and
// changes no sign, so its codes are those of its octant.
bool InOctant(double x, double y, double z) {
  constexpr double kClear = 1e-5;
  return x * x + y * y + z * z < 4.0 && std::fabs(x) > kClear && std::fabs(y) > kClear &&
         std::fabs(z) > kClear;
}

// Digit of a direction code: 1 for a positive, 2 for a negative component.
double FromDigit(int digit) { return digit == 1 ? 1.0 : digit == 2 ? -1.0 : 0.0; }

}  // namespace

P3 P3_GetNormal_26(const P3& pnt) {
  const int code = pnt.GetDirection();
  const int a = (code >> 4) & 0xF;
  const int b = code & 0xF;
  switch (code >> 8) {
    case 0x00:
      // Axis codes 0x11 .. 0x32: the axis in the high digit, the sign low.
      if (a >= 1 && a <= 3 && (b == 1 || b == 2)) {
        P3 d;
        double* axis[3] = {&d.x, &d.y, &d.z};
        *axis[a - 1] = FromDigit(b);
        return d;
      }
      return pnt;
    case 0x81:
      return {FromDigit(a), FromDigit(b), 0.0};
    case 0x82:
      return {0.0, FromDigit(a), FromDigit(b)};
    case 0x83:
      return {FromDigit(a), 0.0, FromDigit(b)};
    case 0xF0:
    case 0xF1:
    case 0xF2:
      return {FromDigit((code >> 8) & 0xF), FromDigit(a), FromDigit(b)};
    default:
      return pnt;
  }
}

P3 P3_GetUnitNormal_26(const P3& unit) {
  if (InOctant(unit.x, unit.y, unit.z)) {
    const auto sign = [](double v) { return v > 0.0 ? 1.0 : -1.0; };
    return {sign(unit.x), sign(unit.y), sign(unit.z)};
  }
  return P3_GetNormal_26(unit);
}

std::pair<int, int> V3_DirectionCodes(const Vector3<double>& v) {
  if (InOctant(v.x, v.y, v.z)) {
    const auto digit = [](double c) { return c > 0.0 ? 1 : 2; };
    return {0xF000 | digit(v.x) << 8 | digit(v.y) << 4 | digit(v.z), 0};
  }
  return {V3_GetDirection(v), V3_Direction(v)};
}
