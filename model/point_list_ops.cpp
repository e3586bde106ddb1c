/*
 * Computes new values from point lists and single vectors, working on copies where a list is
 * returned. The overloads share one name across vector types, so calling code can be written once
 * for either type.
 */
#include "model/point_list_ops.h"

Extent3<double> V3_GetExtent(const std::vector<Vector3<double>>& pnts) {
  if (pnts.empty()) return {};
  // The box starts at the first point, not at zero: for points 5 and 7 on an axis it gives 5 to 7,
  // not 0 to 7.
  Extent3<double> e(pnts.front(), pnts.front());
  for (const Vector3<double>& p : pnts) e.Extent(p);
  return e;
}

Vector2<double> Vx_get(const std::vector<Vector2<double>>& pnts, std::int32_t index) {
  return V2_get(pnts, index);
}

Vector3<double> Vx_get(const std::vector<Vector3<double>>& pnts, std::int32_t index) {
  return V3_get(pnts, index);
}

std::vector<Vector3<double>> V3_Close(const std::vector<Vector3<double>>& pnts) {
  std::vector<Vector3<double>> out = pnts;
  if (out.size() >= 2 && out.back() != out.front()) out.push_back(out.front());
  return out;
}

std::vector<Vector3<double>> V3_Normalized(const std::vector<Vector3<double>>& pnts) {
  std::vector<Vector3<double>> out = pnts;
  for (Vector3<double>& p : out) p.Normalize();
  return out;
}

Vector2<double> ToVd2(const Vector2<float>& v) { return {v.x, v.y}; }
Vector2<double> ToVd2(const Vector2<double>& v) { return v; }
Vector3<double> ToVd3(const Vector3<float>& v) { return {v.x, v.y, v.z}; }
Vector3<double> ToVd3(const Vector3<double>& v) { return v; }
