/*
 * Compares, searches and measures points and index lists, and tests planar boxes and segments for
 * contact. The functions keep no state and leave their inputs unchanged. Both planar tests lean
 * towards contact: boxes compare coordinates within kGeomTolerance, while segments apply the same
 * number to cross products, which are areas rather than distances.
 */
#include "geometry/vector.h"

#include <cmath>

#include "geometry/point.h"

bool V1_is_near(double v, double other, double prec) {
  // Equality comes first because equal infinities differ by NaN, and a prec of 0 would otherwise
  // reject identical values.
  return v == other || std::fabs(v - other) < prec;
}

bool V2_is_near(const Vector2<double>& v, const Vector2<double>& other, double prec) {
  if (v == other) return true;
  return std::fabs(v.x - other.x) < prec && std::fabs(v.y - other.y) < prec;
}

bool V3_is_near(const Vector3<double>& v, const Vector3<double>& other, double prec) {
  if (v == other) return true;
  return std::fabs(v.x - other.x) < prec && std::fabs(v.y - other.y) < prec &&
         std::fabs(v.z - other.z) < prec;
}

bool V3_is_near(const Vector3<float>& v, const Vector3<float>& other, double prec) {
  if (v == other) return true;
  auto diff = [](float a, float b) { return std::fabs(float(double(a) - double(b))); };
  return diff(v.x, other.x) < prec && diff(v.y, other.y) < prec && diff(v.z, other.z) < prec;
}

Vector2<double> V2_get(const std::vector<Vector2<double>>& pnts, std::int32_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || std::size_t(index) >= pnts.size()) return {};
  return pnts[std::size_t(index)];
}

Vector3<double> V3_get(const std::vector<Vector3<double>>& pnts, std::int32_t index) {
  if (index < 0 || std::size_t(index) >= pnts.size()) return {};
  return pnts[std::size_t(index)];
}

std::int32_t Vx_Search_(const std::vector<Vector3<double>>& pnts, const Vector3<double>& pos,
                        std::uint32_t max) {
  for (std::size_t i = 0; i < pnts.size() && i < max; ++i) {
    if (pnts[i] == pos) return std::int32_t(i);
  }
  return -1;
}

std::vector<std::int32_t> VxA_close(const std::vector<std::int32_t>& pnts) {
  std::vector<std::int32_t> out = pnts;
  // {4, 7, 9} becomes {4, 7, 9, 4}; a single entry stays as it is.
  if (out.size() >= 2 && out.front() != out.back()) out.push_back(out.front());
  return out;
}

Vector3<double> V3_GetNormal(const std::vector<Vector3<double>>& pnts) {
  Vector3<double> sum;
  if (pnts.size() < 2) return sum;
  for (std::size_t i = 1; i < pnts.size(); ++i) {
    // The first term is zero, as pnts[0] minus itself is. The square (0,0,0), (1,0,0), (1,1,0),
    // (0,1,0) adds z = 1 twice, giving (0, 0, 2).
    sum += (pnts[i - 1] - pnts[0]).Cross(pnts[i] - pnts[0]);
  }
  return sum;
}

namespace {

// a lies beyond b (a < b) by more than the tolerance.
bool Beyond(double a, double b) { return !V1_is_near(a, b, kGeomTolerance) && a < b; }

// Without the snap, rounding noise could put a touching end point on the wrong side and give a
// positive product.
double SnapZero(double v) { return std::fabs(v) < kGeomTolerance ? 0.0 : v; }

}  // namespace

bool V2_Is_intersect_extent(const Extent2<double>& bExt, const Extent2<double>& lExt) {
  if (Beyond(lExt.max.x, bExt.min.x) || Beyond(bExt.max.x, lExt.min.x)) return false;
  if (Beyond(lExt.max.y, bExt.min.y) || Beyond(bExt.max.y, lExt.min.y)) return false;
  return true;
}

bool V2_Is_intersect_line(const VLine2<double>& l1, const VLine2<double>& l2) {
  const Vector2<double>& a = l1.start;
  const Vector2<double>& b = l1.end;
  const Vector2<double>& c = l2.start;
  const Vector2<double>& d = l2.end;
  // Side of a point q of the line c-d, and of a point q of the line a-b.
  auto side_cd = [&](const Vector2<double>& q) {
    return SnapZero((c.x - q.x) * (c.y - d.y) + (q.y - c.y) * (c.x - d.x));
  };
  auto side_ab = [&](const Vector2<double>& q) {
    return SnapZero((q.y - a.y) * (a.x - b.x) + (a.x - q.x) * (a.y - b.y));
  };
  // Each segment's ends must lie on opposite sides of the other's line, or on it. Collinear
  // segments give only zeros, so (0,0)-(1,0) and (2,0)-(3,0) pass though apart;
  // V2_Is_intersect_extent separates those.
  return side_cd(a) * side_cd(b) <= 0.0 && side_ab(c) * side_ab(d) <= 0.0;
}
