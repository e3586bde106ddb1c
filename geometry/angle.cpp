#include "geometry/angle.h"

#include <cmath>
#include <limits>

namespace {

// The exact values one angle of the grid snaps to; kKeep leaves a value.
struct Snap {
  double sin;
  double cos;
};

constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

constexpr Snap kSin0Cos1{0.0, 1.0};
constexpr Snap kSin1Cos0{1.0, 0.0};
constexpr Snap kSin0CosM1{0.0, -1.0};
constexpr Snap kSinM1Cos0{-1.0, 0.0};
constexpr Snap kSinHalf{0.5, kKeep};
constexpr Snap kSinMHalf{-0.5, kKeep};
constexpr Snap kCosHalf{kKeep, 0.5};
constexpr Snap kCosMHalf{kKeep, -0.5};

void Apply(const Snap& snap, double* sinT, double* cosT) {
  if (!std::isnan(snap.sin) && sinT != nullptr) *sinT = snap.sin;
  if (!std::isnan(snap.cos) && cosT != nullptr) *cosT = snap.cos;
}

// The snap for one of the listed angles, or null. The comparisons are exact
// on purpose: only the stored constants of the grid are corrected.
const Snap* SnapOfRadians(double theta) {
  if (theta == 0.0) return &kSin0Cos1;
  if (theta == 1.5707963267948966 || theta == -4.71238898038469) return &kSin1Cos0;
  if (theta == 3.141592653589793 || theta == -3.141592653589793) return &kSin0CosM1;
  if (theta == 4.71238898038469 || theta == -1.5707963267948966) return &kSinM1Cos0;
  if (theta == 6.283185307179586 || theta == -6.283185307179586) return &kSin0Cos1;
  if (theta == 0.5235987755982988 || theta == -5.759586531581287 || theta == 2.6179938779914944 ||
      theta == -3.6651914291880923)
    return &kSinHalf;
  if (theta == 3.6651914291880923 || theta == -2.6179938779914944 || theta == 5.759586531581287 ||
      theta == -0.5235987755982988)
    return &kSinMHalf;
  if (theta == 1.0471975511965976 || theta == -5.235987755982989 || theta == 5.235987755982989 ||
      theta == -1.0471975511965976)
    return &kCosHalf;
  if (theta == 2.0943951023931953 || theta == -4.1887902047863905 || theta == 4.1887902047863905 ||
      theta == -2.0943951023931953)
    return &kCosMHalf;
  return nullptr;
}

// Whole degrees from -360 to 360; the same table as for radians.
const Snap* SnapOfDegrees(double deg) {
  if (deg == 0 || deg == 360 || deg == -360) return &kSin0Cos1;
  if (deg == 90 || deg == -270) return &kSin1Cos0;
  if (deg == 180 || deg == -180) return &kSin0CosM1;
  if (deg == 270 || deg == -90) return &kSinM1Cos0;
  if (deg == 30 || deg == -330 || deg == 150 || deg == -210) return &kSinHalf;
  if (deg == 210 || deg == -150 || deg == 330 || deg == -30) return &kSinMHalf;
  if (deg == 60 || deg == -300 || deg == 300 || deg == -60) return &kCosHalf;
  if (deg == 120 || deg == -240 || deg == 240 || deg == -120) return &kCosMHalf;
  return nullptr;
}

}  // namespace

int ReviseSinCos(double theta, double* sinT, double* cosT) {
  if (const Snap* snap = SnapOfRadians(theta)) Apply(*snap, sinT, cosT);
  return 1;
}

int ReviseSinCosDeg(double theta, double* sinT, double* cosT) {
  if (const Snap* snap = SnapOfDegrees(theta)) Apply(*snap, sinT, cosT);
  return 1;
}

SinCos Revise_deg(std::int32_t deg_, SinCos sc_) {
  // The remainder keeps the sign of deg_, so -30 and 330 both stay on the grid.
  if (const Snap* snap = SnapOfDegrees(deg_ % 360)) Apply(*snap, &sc_.sin, &sc_.cos);
  return sc_;
}
