// B-spline patches of the polygon-list files and the curves and surfaces
// the polygon-list readers sample from control points: clamped and uniform
// knots, the Cox-de Boor basis, rational evaluation (w is each control
// point's weight), open and closed sampling, tensor-product surfaces, and
// cardinal (Hermite) splines through point lists and grids. Every function
// is pure and gives a defined result for degenerate input.
#pragma once

#include <utility>
#include <vector>

#include "geometry/vector.h"
#include "model/polygon_list.h"

using V4Row = std::vector<Vector4<double>>;
using V4Grid = std::vector<V4Row>;
using V3Row = std::vector<Vector3<double>>;
using V3Grid = std::vector<V3Row>;

// One patch of a polygon-list file: control rows with degrees and knot
// vectors, or plain records. A degree of (0, 0) means none was given.
class BSP {
 public:
  // Degree (0, 0), knots, control points and records emptied; true.
  bool Clear();
  void SetDegree(const Vector2<long>& degree) { m_degree = degree; }
  void SetCP(const V4Grid& cp) { m_cp = cp; }
  void SetCP(V4Grid&& cp) { m_cp = std::move(cp); }
  void SetPLF(const std::vector<PLF>& plf) { m_plf = plf; }
  void SetPLF(std::vector<PLF>&& plf) { m_plf = std::move(plf); }
  // The first vector becomes knot1 and the second knot2, each only when
  // present; true.
  bool SetKnot(const std::vector<std::vector<double>>& knots);

  Vector2<long> GetDegree() const { return m_degree; }
  Vector2<long> GetOrder() const { return {m_degree.x + 1, m_degree.y + 1}; }
  long GetOrder1() const { return m_degree.x + 1; }
  long GetOrder2() const { return m_degree.y + 1; }
  const V4Grid& GetCP() const { return m_cp; }
  const std::vector<PLF>& GetPLF() const { return m_plf; }
  // Hands the records over, leaving the patch none.
  std::vector<PLF> TakePLF() { return std::move(m_plf); }
  const std::vector<double>& GetKnot1() const { return m_knot1; }
  const std::vector<double>& GetKnot2() const { return m_knot2; }

 private:
  Vector2<long> m_degree{0, 0};
  std::vector<double> m_knot1;
  std::vector<double> m_knot2;
  V4Grid m_cp;
  std::vector<PLF> m_plf;
};

// The basis value of control point i at t; -1 for a knot vector that is
// empty or shorter than i + order + 1.
double BS_basis(double t, const std::vector<double>& knot, long order, long i);
// Clamped uniform knots (0 .. 0, 1, 2, .., n-k+1 .. n-k+1) for k =
// min(points, order); empty for order < 1.
std::vector<double> BS_make_knot_o(const V4Row& points, long order);
// Plain uniform knots 0, 1, .., n+k-1 for closed curves; empty for order < 1.
std::vector<double> BS_make_knot_i(const V4Row& points, long order);

// One curve point: the weighted sums divided by the sum of weights (kept in
// w); undivided with w 0 when that sum is 0; (0, 0, 0, 0) for an empty or
// descending knot vector. t is clamped into the knot range.
Vector4<double> b_spline(const V4Row& points, const std::vector<double>& knot, long order,
                         double t);
// An open curve sampled over the whole knot range in div steps (div_c, or
// 6 when negative, kept between points-1 and 6 * (points-1)).
V4Row b_spline_o(const V4Row& points, const std::vector<double>& knot, long order, long div_c);
// A closed curve over its valid range [k-1, n] of uniform knots, with
// div_c (kept between 2 and 10) samples per knot span.
V4Row b_spline_i(const V4Row& points, const std::vector<double>& knot, long order, long div_c);
// A curve with automatic knots: closed (uniform, wrapped) when the last
// point equals the first and not all points do, else open (clamped).
V4Row b_spline(const V4Row& points, long order, long div_c);
// Surfaces: every column sampled, then every row.
V4Grid b_spline(const V4Grid& grid, const std::vector<double>& knot1,
                const std::vector<double>& knot2, long order1, long order2, long div);
V4Grid b_spline(const V4Grid& grid, long order1, long order2, long div);

// One segment from q1 to q2 in div_c (at least 2) steps, tangents av times
// the neighbours' chords (0.5: Catmull-Rom).
V3Row cardinal(const Vector3<double>& q0, const Vector3<double>& q1, const Vector3<double>& q2,
               const Vector3<double>& q3, long div_c, double av);
// Every segment of the list in order (inner joints twice); closed when the
// last point equals the first.
V3Row cardinal(const V3Row& points, long div, double av);
// Columns, then rows, with av 0.5.
V3Grid cardinal(const V3Grid& grid, long div);
