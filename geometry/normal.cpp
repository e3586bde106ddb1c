#include "geometry/normal.h"

#include <cmath>

#include "geometry/point.h"

namespace {

// Digit of a component's sign in a direction code; 0 for an exact zero,
// which no code can carry.
int SignDigit(float v) { return v > 0.0f ? 1 : v < 0.0f ? 2 : 0; }

bool IsZero(float v) { return std::fabs(v) < kGeomTolerance; }

int AxisCode(const Vector3<float>& u) {
  // Near an axis, the other two components are near 0: most vectors are
  // told apart without comparing them with the six axes.
  if (int(IsZero(u.x)) + int(IsZero(u.y)) + int(IsZero(u.z)) < 2) return 0;
  static const struct {
    Vector3<float> axis;
    int code;
  } kAxes[] = {
      {{1, 0, 0}, 0x11},  {{-1, 0, 0}, 0x12}, {{0, 1, 0}, 0x21},
      {{0, -1, 0}, 0x22}, {{0, 0, 1}, 0x31},  {{0, 0, -1}, 0x32},
  };
  for (const auto& a : kAxes) {
    if (V3_is_near(u, a.axis, kGeomTolerance)) return a.code;
  }
  return 0;
}

// The plane code of a unit vector whose component `zero` is near 0: the
// other two components in x, y, z order; 0 when one of them is exactly 0.
int PlaneCode(int plane, float a, float b) {
  const int da = SignDigit(a);
  const int db = SignDigit(b);
  if (da == 0 || db == 0) return 0;
  return plane << 8 | da << 4 | db;
}

}  // namespace

int V3_Direction(const Vector3<double>& v) { return P3(v.x, v.y, v.z).Direction(); }

int V3_Direction(const Vector3<float>& v) {
  if (V3_is_near(v, Vector3<float>(), kGeomTolerance)) return 0;
  const Vector3<float> u = v.Normalized();
  if (const int axis = AxisCode(u)) return axis;
  if (IsZero(u.x)) return 0x82;
  if (IsZero(u.y)) return 0x83;
  if (IsZero(u.z)) return 0x81;
  return 0;
}

int V3_GetDirection(const Vector3<double>& v) { return P3(v.x, v.y, v.z).GetDirection(); }

int V3_GetDirection(const Vector3<float>& v) {
  // Shorter than 2 and clear of every axis plane far beyond the tolerance:
  // made unit, no component comes near zero or changes sign, so the code is
  // the octant's. Most normals of a mesh are such and need no square root.
  constexpr float kClear = 1e-5f;
  if (v.x * v.x + v.y * v.y + v.z * v.z < 4.0f && std::fabs(v.x) > kClear &&
      std::fabs(v.y) > kClear && std::fabs(v.z) > kClear)
    return 0xF000 | SignDigit(v.x) << 8 | SignDigit(v.y) << 4 | SignDigit(v.z);
  if (V3_is_near(v, Vector3<float>(), kGeomTolerance)) return 0;
  const Vector3<float> u = v.Normalized();
  if (const int axis = AxisCode(u)) return axis;
  int code = 0;
  if (IsZero(u.x)) code = PlaneCode(0x82, u.y, u.z);
  if (code == 0 && IsZero(u.y)) code = PlaneCode(0x83, u.x, u.z);
  if (code == 0 && IsZero(u.z)) code = PlaneCode(0x81, u.x, u.y);
  if (code != 0) return code;
  const int dx = SignDigit(u.x);
  const int dy = SignDigit(u.y);
  const int dz = SignDigit(u.z);
  if (dx == 0 || dy == 0 || dz == 0) return -1;
  return 0xF000 | dx << 8 | dy << 4 | dz;
}
