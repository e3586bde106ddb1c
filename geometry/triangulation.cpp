#include "geometry/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "geometry/array_convert.h"
#include "geometry/intersection.h"
#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/point_array.h"

namespace {

using Index = std::vector<std::int32_t>;

bool Near(double a, double b) { return V1_is_near(a, b, kGeomTolerance); }

bool Near(const Vector2<double>& a, const Vector2<double>& b) {
  return V2_is_near(a, b, kGeomTolerance);
}

// v lies below both bounds or above both.
bool Outside(double v, double a, double b) { return (v < a && v < b) || (v > a && v > b); }

// A spur at the closing point: x, y, ..., y, x.
bool HasClosingSpur(const Index& w) {
  const std::size_t n = w.size();
  return n > 4 && w.front() == w.back() && w[1] == w[n - 2];
}

// Drops a spur at the closing point, keeping y, ..., y.
Index SkipClosingSpur(const Index& w) {
  return HasClosingSpur(w) ? Index(w.begin() + 1, w.end() - 1) : w;
}

// Whether PL_Skip_not_triangle would change the list, found without
// building a new one: most passes have nothing to skip.
bool HasSpurOrSpike(const Index& w) {
  if (HasClosingSpur(w)) return true;
  if (w.size() < 4) return false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == w[i - 2]) return true;
  }
  return false;
}

// The working list turned by one place; a closed list stays closed.
void Rotate(Index* w, bool closed) {
  if (closed) w->pop_back();
  std::rotate(w->begin(), w->begin() + 1, w->end());
  if (closed) w->push_back(w->front());
}

// A candidate that repeats a corner is no ear: the repeat is removed. True
// when that happened.
bool RemoveRepeat(Index* w) {
  const std::int32_t a = (*w)[0];
  const std::int32_t b = (*w)[1];
  const std::int32_t c = (*w)[2];
  if (a == b || c == a) {
    w->erase(w->begin() + 1);
  } else if (b == c) {
    w->erase(w->begin() + 2);
  } else {
    return false;
  }
  return true;
}

bool IsEar(const std::vector<Vector2<double>>& pnts, const Index& w) {
  const Vector2<double> A = V2_get(pnts, w[0]);
  const Vector2<double> B = V2_get(pnts, w[1]);
  const Vector2<double> C = V2_get(pnts, w[2]);
  const double turn = Get_direction({A, B}, {B, C});
  const double interior = 180.0 - turn * 180.0 / std::numbers::pi;
  // Only a strict left turn is a convex corner of a counter-clockwise polygon.
  if (!(interior > 0.0 && interior < 180.0)) return false;
  if (PointIsOnLine(A, B, C) || PointIsOnLine(B, A, C) || PointIsOnLine(C, A, B)) return false;
  if (w.size() > 3) {
    if (PL_Check_other_point(pnts, w) || PL_Check_not_triangle(w) ||
        PL_Check_other_cross(pnts, w)) {
      return false;
    }
  }
  return true;
}

bool InRange(std::int32_t i, std::size_t n) { return i >= 0 && std::size_t(i) < n; }

// Poly_1::GetNormal of the points pnts under the index list pIndex.
// Always from the indexed points: the stored order of the positions says
// nothing about the polygon once the index list names them in another order.
Vector3<double> FanNormal(const std::vector<Vector3<double>>& pnts, const Index& pIndex) {
  const std::size_t n = pnts.size();
  if (pIndex.empty() || n == 0) return V3_GetNormal(pnts);
  const auto first =
      std::find_if(pIndex.begin(), pIndex.end(), [n](std::int32_t i) { return InRange(i, n); });
  Vector3<double> sum;
  if (first == pIndex.end()) return sum;
  const Vector3<double>& p0 = pnts[std::size_t(*first)];
  for (std::size_t i = 1; i < pIndex.size(); ++i) {
    const std::int32_t ia = pIndex[i - 1];
    const std::int32_t ib = pIndex[i];
    if (!InRange(ia, n) || !InRange(ib, n)) continue;
    sum += (pnts[std::size_t(ia)] - p0).Cross(pnts[std::size_t(ib)] - p0);
  }
  return sum;
}

// Poly_1_2D::Triangulation of the points pnts under the index list pIndex.
std::vector<std::vector<std::int32_t>> EarClip(const std::vector<Vector2<double>>& pnts,
                                               const Index& pIndex) {
  std::vector<std::vector<std::int32_t>> result;
  result.reserve(pIndex.size());
  const bool closed = PL_Is_close(pIndex);
  Index w = pIndex;
  // Passes without an ear; bounded so that a polygon that cannot be cut
  // (self-crossing, collapsed) ends with what was cut so far.
  for (std::size_t fails = 0; fails < 3 * w.size(); ++fails) {
    if (w.size() >= 3 && HasSpurOrSpike(w)) w = PL_Skip_not_triangle(w);
    if (w.size() < 3) continue;
    if (!RemoveRepeat(&w) && IsEar(pnts, w)) {
      result.push_back({w[0], w[1], w[2]});
      w.erase(w.begin() + 1);
      fails = 0;
    }
    if (w.size() >= 3) Rotate(&w, closed);
  }
  return result;
}

// Poly_1::Triangulation of the points pnts under the index list pIndex
// whose fan normal is normal.
std::vector<std::vector<std::int32_t>> SpaceTriangulation(const std::vector<Vector3<double>>& pnts,
                                                          const Index& pIndex,
                                                          const Vector3<double>& normal) {
  const Index closed = VxA_close(pIndex);
  // Seen from the unit normal rather than its tip: the tip of a small face's
  // normal lies within the tolerance of the origin, where the view would
  // fall back to looking down z and flatten a vertical face to a line.
  const Vector3<double> eye = normal.Normalized();
  const Matrix4<double> view = M4_LookAt(eye, Vector3<double>(), Vector3<double>(0.0, 0.0, 1.0));
  return EarClip(ToVd2A(Matrix_Multiply(view, pnts)), closed);
}

}  // namespace

Poly_1::Poly_1(const std::vector<Vector3<double>>& pnts, const std::vector<std::int32_t>& pIndex)
    : m_positions(pnts), m_pIndex(pIndex) {}

std::vector<Vector3<double>> Poly_1::GetPosition() const { return m_positions; }

std::vector<std::int32_t> Poly_1::GetPIndex() const { return m_pIndex; }

Vector3<double> Poly_1::GetNormal() const { return FanNormal(m_positions, m_pIndex); }

std::vector<std::vector<std::int32_t>> Poly_1::Triangulation() const {
  return SpaceTriangulation(GetPosition(), GetPIndex(), GetNormal());
}

Poly_1_2D::Poly_1_2D(const std::vector<Vector2<double>>& pnts,
                     const std::vector<std::int32_t>& pIndex)
    : m_positions(pnts), m_pIndex(pIndex) {}

std::vector<Vector2<double>> Poly_1_2D::GetPosition() const { return m_positions; }

std::vector<std::int32_t> Poly_1_2D::GetPIndex() const { return m_pIndex; }

bool Poly_1_2D::AddPosition(const std::vector<Vector2<double>>& posAry) {
  m_positions.insert(m_positions.end(), posAry.begin(), posAry.end());
  return true;
}

std::vector<std::vector<std::int32_t>> Poly_1_2D::Triangulation() const {
  return EarClip(m_positions, m_pIndex);
}

std::vector<std::vector<std::int32_t>> V3_Triangulation(const std::vector<Vector3<double>>& pnts,
                                                        const std::vector<std::int32_t>& pIndex) {
  // What a Poly_1 of these lists gives, without copying them into one.
  return SpaceTriangulation(pnts, pIndex, FanNormal(pnts, pIndex));
}

std::vector<Vector3<double>> ToVxA(const std::vector<Vector3<double>>& posAry,
                                   const std::vector<std::int32_t>& pIndex) {
  std::vector<Vector3<double>> out;
  out.reserve(pIndex.size());
  for (std::int32_t i : pIndex) out.push_back(V3_get(posAry, i));
  return out;
}

std::vector<Vector2<std::int32_t>> Gons_change_line_poly(
    const std::vector<std::vector<std::int32_t>>& vvl_lins) {
  std::vector<Vector2<std::int32_t>> out;
  for (const Index& line : vvl_lins) {
    for (std::size_t i = 1; i < line.size(); ++i) out.emplace_back(line[i - 1], line[i]);
  }
  return out;
}

std::vector<std::vector<std::int32_t>> Gons_change_line_poly(
    const std::vector<Vector2<std::int32_t>>& vl2_lins) {
  std::vector<std::vector<std::int32_t>> out;
  out.reserve(vl2_lins.size());
  for (const Vector2<std::int32_t>& pair : vl2_lins) out.push_back({pair.x, pair.y});
  return out;
}

bool PointIsOnLine(const Vector2<double>& pt, const Vector2<double>& ls,
                   const Vector2<double>& le) {
  if (Near(pt, ls) || Near(pt, le)) return true;
  if (Near(ls.y, le.y) && Near(pt.y, le.y)) return !Outside(pt.x, ls.x, le.x);
  if (Near(ls.x, le.x) && Near(pt.x, le.x)) return !Outside(pt.y, ls.y, le.y);
  return PointOnLine(ToP2(pt), ToP2(ls), ToP2(le)) != 0;
}

bool PointInsideTriangle(const Vector2<double>& pt, const Vector2<double>& P,
                         const Vector2<double>& Q, const Vector2<double>& R) {
  if (Near(pt, P) || Near(pt, Q) || Near(pt, R)) return false;
  if (Near(P, Q) || Near(Q, R) || Near(R, P)) return false;
  return InsideTriangle(ToP2(pt), ToP2(P), ToP2(Q), ToP2(R)) != 0;
}

double Get_direction(const VLine2<double>& bln, const VLine2<double>& oln) {
  const Vector2<double> d1 = (bln.end - bln.start).Normalized();
  const Vector2<double>& to = Near(oln.start, bln.end) ? oln.end : oln.start;
  const Vector2<double> d2 = (to - bln.end).Normalized();
  if (d1.LengthSquared() == 0.0 || d2.LengthSquared() == 0.0) return std::numbers::pi / 2.0;
  const double s = std::clamp(d1.Cross(d2), -1.0, 1.0);
  const double k = std::clamp(d1.Dot(d2), -1.0, 1.0);
  const double angle = std::acos(k);
  return std::asin(s) < 0.0 ? -angle : angle;
}

bool PL_Is_close(const std::vector<std::int32_t>& pIndex) {
  return pIndex.size() >= 4 && pIndex.front() == pIndex.back();
}

std::vector<std::int32_t> PL_Skip_not_triangle(const std::vector<std::int32_t>& pIndex_) {
  Index w = pIndex_;
  for (std::size_t n = w.size() + 1; w.size() != n;) {
    n = w.size();
    w = SkipClosingSpur(w);
  }
  if (w.size() < 4) return w;
  Index out{w.front()};
  bool spike = false;
  std::size_t i = 2;
  while (i < w.size()) {
    if (w[i] == w[i - 2]) {
      spike = true;
      i += 2;
    } else {
      out.push_back(w[i - 1]);
      i += 1;
    }
  }
  if (!spike) return w;
  if (i == w.size()) out.push_back(w.back());
  return out;
}

bool PL_Check_other_point(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w) {
  const Vector2<double> A = V2_get(pnts, w[0]);
  const Vector2<double> B = V2_get(pnts, w[1]);
  const Vector2<double> C = V2_get(pnts, w[2]);
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == w[0] || w[i] == w[1] || w[i] == w[2]) continue;
    const Vector2<double> p = V2_get(pnts, w[i]);
    if (PointInsideTriangle(p, A, B, C) || PointIsOnLine(p, A, B) || PointIsOnLine(p, B, C) ||
        PointIsOnLine(p, C, A)) {
      return true;
    }
  }
  return false;
}

bool PL_Check_not_triangle(const std::vector<std::int32_t>& w) {
  for (std::size_t i = 0; i + 2 < w.size(); ++i) {
    if (w[i] == w[2] && w[i + 1] == w[1] && w[i + 2] == w[0]) return true;
  }
  return false;
}

bool PL_Check_other_cross(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w) {
  const VLine2<double> diagonal(V2_get(pnts, w[0]), V2_get(pnts, w[2]));
  const Extent2<double> box(diagonal.start, diagonal.end);
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::int32_t s = w[i - 1];
    const std::int32_t e = w[i];
    if (s == w[0] || s == w[2] || e == w[0] || e == w[2]) continue;
    const VLine2<double> edge(V2_get(pnts, s), V2_get(pnts, e));
    if (V2_Is_intersect_extent(box, Extent2<double>(edge.start, edge.end)) &&
        V2_Is_intersect_line(diagonal, edge)) {
      return true;
    }
  }
  return false;
}
