// Ear-clipping triangulation of simple polygons given as lists of position
// numbers, in space (Poly_1) and in the plane (Poly_1_2D). Triangles are
// index lists taken from the polygon's own list, in the polygon's winding;
// no position is ever made, moved or merged.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector.h"

// A polygon in space, triangulated in the plane seen from its normal.
class Poly_1 {
 public:
  Poly_1(const std::vector<Vector3<double>>& pnts, const std::vector<std::int32_t>& pIndex);

  virtual std::vector<Vector3<double>> GetPosition() const;
  virtual std::vector<std::int32_t> GetPIndex() const;
  // The fan sum over the indexed points (twice the area, toward the side
  // from which the polygon runs counter-clockwise); not normalised.
  virtual Vector3<double> GetNormal() const;
  virtual std::vector<std::vector<std::int32_t>> Triangulation() const;

 private:
  std::vector<Vector3<double>> m_positions;
  std::vector<std::int32_t> m_pIndex;
};

// A polygon in the plane, expected counter-clockwise.
class Poly_1_2D {
 public:
  Poly_1_2D(const std::vector<Vector2<double>>& pnts, const std::vector<std::int32_t>& pIndex);

  virtual std::vector<Vector2<double>> GetPosition() const;
  virtual std::vector<std::int32_t> GetPIndex() const;
  virtual bool AddPosition(const std::vector<Vector2<double>>& posAry);
  // Fewer triangles, or none, for a polygon that cannot be cut completely.
  virtual std::vector<std::vector<std::int32_t>> Triangulation() const;

 private:
  std::vector<Vector2<double>> m_positions;
  std::vector<std::int32_t> m_pIndex;
};

std::vector<std::vector<std::int32_t>> V3_Triangulation(const std::vector<Vector3<double>>& pnts,
                                                        const std::vector<std::int32_t>& pIndex);

// posAry[pIndex[i]] for every entry; (0, 0, 0) for a number outside the list.
std::vector<Vector3<double>> ToVxA(const std::vector<Vector3<double>>& posAry,
                                   const std::vector<std::int32_t>& pIndex);

// Polylines to their consecutive pairs, and pairs to two-entry polylines.
std::vector<Vector2<std::int32_t>> Gons_change_line_poly(
    const std::vector<std::vector<std::int32_t>>& vvl_lins);
std::vector<std::vector<std::int32_t>> Gons_change_line_poly(
    const std::vector<Vector2<std::int32_t>>& vl2_lins);

// The planar tests of the ear clipper. Points closer than the geometric
// tolerance on both axes count as one.
bool PointIsOnLine(const Vector2<double>& pt, const Vector2<double>& ls, const Vector2<double>& le);
// Strictly inside; never for a point on a corner or a collapsed triangle.
bool PointInsideTriangle(const Vector2<double>& pt, const Vector2<double>& P,
                         const Vector2<double>& Q, const Vector2<double>& R);
// Signed turn in radians from bln to oln, in (-pi, pi], positive to the
// left; pi/2 when either direction has no length.
double Get_direction(const VLine2<double>& bln, const VLine2<double>& oln);

// At least four entries, the first equal to the last.
bool PL_Is_close(const std::vector<std::int32_t>& pIndex);
// The list without spurs at its closing point (x, y, ..., y, x) and without
// spikes (x, y, x).
std::vector<std::int32_t> PL_Skip_not_triangle(const std::vector<std::int32_t>& pIndex_);
// The rejections of the candidate ear (W[0], W[1], W[2]) of the working list:
// another entry's point inside or on it, the same triangle run the other
// way, the diagonal W[0]-W[2] touching an edge of the list.
bool PL_Check_other_point(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w);
bool PL_Check_not_triangle(const std::vector<std::int32_t>& w);
bool PL_Check_other_cross(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w);
