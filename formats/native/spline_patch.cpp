/*
 * Samples rational B-spline and cardinal curves from control points, and builds surfaces by
 * sampling one grid direction, transposing and sampling the other. A Curve clamps the parameter,
 * lets its Basis compute the values there, and sums the weighted control points over the index
 * range the Basis reports. The samplers make one Curve per control row and reuse it for all
 * samples, so the work done once per knot vector is not repeated. Knots and order belong together:
 * the knot makers and the samplers both limit the order to the number of points. BSP only stores
 * patch data and takes no part in the sampling.
 */
#include "formats/native/spline_patch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/array_convert.h"

namespace {

// The equality test comes first because two equal infinities subtract to NaN, which would fail the
// tolerance test.
bool near(double a, double b) { return a == b || std::fabs(a - b) < 1e-7; }

bool near(const Vector3<double>& a, const Vector3<double>& b) {
  return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// Exact, and the weight counts too: a last point at the first one's position but with another
// weight leaves the curve open.
bool same(const Vector4<double>& a, const Vector4<double>& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The basis values of every control point at one parameter, computed level
// by level from order 1 up (the Cox-de Boor recursion without its repeated
// sub-terms, each value made from the same operands in the same order).
// Only the spans that can be non-zero are visited when the knots ascend,
// so a sample costs order squared, not order times the knot count.
class Basis {
 public:
  Basis(const std::vector<double>& knot, long order) : m_knot(knot), m_order(order) {
    for (std::size_t i = 1; i < knot.size(); ++i) {
      // Written as a negated <= so that a NaN knot also counts as not ascending; At then visits
      // every span instead of searching.
      if (!(knot[i - 1] <= knot[i])) m_ascending = false;
    }
  }

  // Values for i in [First(), Last()]; every other point of a knot vector
  // long enough for it has the value 0.
  void At(double t) {
    const long m = long(m_knot.size());
    m_first = 0;
    m_last = -1;
    // The range 0 to -1 set above is the empty one, so callers that loop from First to Last do
    // nothing.
    if (m_order <= 0 || m < 2) return;
    long lo = 0;
    long hi = m - 2;
    if (m_ascending && !std::isnan(t)) {
      if (t == m_knot.back()) {
        // At the last knot all spans ending there count. With knots 0 0 0 1 2 2 2 and t = 2 this
        // gives lo = 3 and hi = 5, and at order 3 only the fourth point keeps a value, which is 1.
        lo = long(std::lower_bound(m_knot.begin(), m_knot.end(), t) - m_knot.begin()) - 1;
      } else {
        lo = long(std::upper_bound(m_knot.begin(), m_knot.end(), t) - m_knot.begin()) - 1;
        hi = lo;
      }
      // A t outside the knots, possible through BS_basis, would give an index outside the spans.
      // It is moved to a real span, where the test below yields 0.
      lo = std::clamp(lo, 0L, m - 2);
      hi = std::clamp(hi, lo, m - 2);
    }
    const bool atEnd = t == m_knot.back();
    m_values.assign(std::size_t(hi - lo + 1), 0.0);
    for (long j = lo; j <= hi; ++j) {
      const double a = m_knot[std::size_t(j)];
      const double b = m_knot[std::size_t(j + 1)];
      // Spans are half-open so that a t on an inner knot belongs to one span only. At the last
      // knot the right end is included, or a clamped curve would have no value at its end.
      m_values[std::size_t(j - lo)] = (a <= t && (atEnd ? t <= b : t < b)) ? 1.0 : 0.0;
    }
    // m_values[j - lo] holds level p for j in [lo, hi]; level p + 1 reaches
    // one span further down and one less far up the knots.
    for (long p = 2; p <= m_order; ++p) {
      const long nlo = std::max(0L, lo - 1);
      // Basis j of order p reads knot j + p, so j may reach m - p - 1: with 7 knots and p = 3, the
      // last is 3.
      const long nhi = std::min(hi, m - p - 1);
      if (nhi < nlo) {
        m_values.clear();
        return;
      }
      std::vector<double> next(std::size_t(nhi - nlo + 1), 0.0);
      const auto lower = [&](long j) {
        return (j < lo || j > hi) ? 0.0 : m_values[std::size_t(j - lo)];
      };
      for (long j = nlo; j <= nhi; ++j) {
        const double d1 = m_knot[std::size_t(j + p - 1)] - m_knot[std::size_t(j)];
        const double d2 = m_knot[std::size_t(j + p)] - m_knot[std::size_t(j + 1)];
        // Repeated knots make the divisor 0; such a term counts as 0 instead of dividing. Spans
        // narrower than 1e-7 are treated the same way.
        const double a = near(d1, 0) ? 0 : (t - m_knot[std::size_t(j)]) * lower(j) / d1;
        const double b = near(d2, 0) ? 0 : (m_knot[std::size_t(j + p)] - t) * lower(j + 1) / d2;
        next[std::size_t(j - nlo)] = a + b;
      }
      m_values = std::move(next);
      // Moved only now, because lower() reads lo and hi while the next level is being computed.
      lo = nlo;
      hi = nhi;
    }
    m_first = lo;
    m_last = lo + long(m_values.size()) - 1;
  }

  long First() const { return m_first; }
  long Last() const { return m_last; }
  double Value(long i) const { return m_values[std::size_t(i - m_first)]; }

 private:
  const std::vector<double>& m_knot;
  long m_order;
  bool m_ascending = true;
  long m_first = 0;
  long m_last = -1;
  std::vector<double> m_values;
};

// Curve points of one control row: the weighted sums over the basis, the
// points whose basis the knot vector is too short for entering with -1
// (their sums kept ready once per curve).
class Curve {
 public:
  // Points and knots are kept by reference, here and in the Basis, so both must outlive the curve.
  Curve(const V4Row& points, const std::vector<double>& knot, long order)
      : m_points(points), m_knot(knot), m_order(order), m_basis(knot, order) {
    const long n = long(points.size());
    // Basis i needs i + order + 1 knots.
    m_short = std::clamp(long(knot.size()) - order, 0L, n);
    for (long i = m_short; i < n; ++i) {
      const Vector4<double>& q = points[std::size_t(i)];
      m_tail.x -= q.w * q.x;
      m_tail.y -= q.w * q.y;
      m_tail.z -= q.w * q.z;
      m_tail.w -= q.w;
    }
  }

  Vector4<double> At(double t) {
    if (m_knot.empty() || m_knot.back() < m_knot.front()) return {};
    t = std::clamp(t, m_knot.front(), m_knot.back());
    Vector4<double> s = m_tail;
    if (m_order > 0) {
      m_basis.At(t);
      const long first = std::max(m_basis.First(), 0L);
      // Points from m_short on are already in m_tail and must not be added twice. The limit also
      // keeps surplus knots from indexing past the points.
      const long last = std::min(m_basis.Last(), m_short - 1);
      for (long i = first; i <= last; ++i) {
        const Vector4<double>& q = m_points[std::size_t(i)];
        const double nw = m_basis.Value(i) * q.w;
        s.x += nw * q.x;
        s.y += nw * q.y;
        s.z += nw * q.z;
        s.w += nw;
      }
    }
    if (s.w != 0) return {s.x / s.w, s.y / s.w, s.z / s.w, s.w};
    return {s.x, s.y, s.z, 0};
  }

 private:
  const V4Row& m_points;
  const std::vector<double>& m_knot;
  long m_order;
  Basis m_basis;
  long m_short = 0;
  Vector4<double> m_tail;
};

V4Grid each_row(const V4Grid& grid, long minPoints, const auto& f) {
  V4Grid out;
  out.reserve(grid.size());
  for (const V4Row& row : grid) out.push_back(long(row.size()) >= minPoints ? f(row) : row);
  return out;
}

}  // namespace

bool BSP::Clear() {
  m_degree = {0, 0};
  m_knot1.clear();
  m_knot2.clear();
  m_cp.clear();
  m_plf.clear();
  return true;
}

bool BSP::SetKnot(const std::vector<std::vector<double>>& knots) {
  if (!knots.empty()) m_knot1 = knots[0];
  if (knots.size() > 1) m_knot2 = knots[1];
  return true;
}

double BS_basis(double t, const std::vector<double>& knot, long order, long i) {
  if (knot.empty() || i < 0 || long(knot.size()) < i + order + 1) return -1;
  if (order <= 0) return 0;
  // Every call builds a Basis and scans all knots; for many samples of one curve, Curve keeps a
  // single one.
  Basis basis(knot, order);
  basis.At(t);
  return (i < basis.First() || i > basis.Last()) ? 0.0 : basis.Value(i);
}

std::vector<double> BS_make_knot_o(const V4Row& points, long order) {
  const long n = long(points.size());
  if (order < 1 || n == 0) return {};
  const long k = std::min(n, order);
  // The loop below adds one more 0, making k of them. For 4 points and order 3 the result is 0 0 0
  // 1 2 2 2, n + k knots in all.
  std::vector<double> knot(std::size_t(k - 1), 0.0);
  for (long v = 0; v <= n - k; ++v) knot.push_back(double(v));
  knot.insert(knot.end(), std::size_t(k), double(n - k + 1));
  return knot;
}

std::vector<double> BS_make_knot_i(const V4Row& points, long order) {
  const long n = long(points.size());
  if (order < 1 || n == 0) return {};
  const long k = std::min(n, order);
  std::vector<double> knot;
  for (long v = 0; v < n + k; ++v) knot.push_back(double(v));
  return knot;
}

Vector4<double> b_spline(const V4Row& points, const std::vector<double>& knot, long order,
                         double t) {
  return Curve(points, knot, order).At(t);
}

V4Row b_spline_o(const V4Row& points, const std::vector<double>& knot, long order, long div_c) {
  const long n = long(points.size());
  if (order < 2 || n < 3 || knot.empty()) return points;
  const long k = std::min(n, order);
  const long m = n - 1;
  // With 5 points m is 4, so div stays within 4 to 24: a div_c of 2 gives 4, -1 gives 6 and 100
  // gives 24.
  const long div = std::min(std::max(div_c < 0 ? 6L : div_c, m), 6 * m);
  const double t0 = knot.front();
  const double t1 = knot.back();
  const double step = (t1 - t0) / double(div);
  Curve curve(points, knot, k);
  V4Row out;
  double t = t0;
  for (long j = 0; j <= div; ++j) {
    if (!(t < t1 * 1.0001)) break;
    // The last sample uses t1 itself, so rounding in the summed steps cannot shift the curve's
    // end.
    out.push_back(curve.At(j == div ? t1 : t));
    t += step;
  }
  return out;
}

V4Row b_spline_i(const V4Row& points, const std::vector<double>& knot, long order, long div_c) {
  const long n = long(points.size());
  if (order < 2 || n < 3) return points;
  const long k = std::min(n, order);
  const long div = std::clamp(div_c, 2L, 10L);
  Curve curve(points, knot, k);
  V4Row out;
  // The range comes from k and n, not from the knots, so they must be the uniform ones of
  // BS_make_knot_i. With n = 5, k = 3 and div = 4, s runs from 8 to 20, giving 13 points for t
  // from 2 to 5.
  for (long s = (k - 1) * div; s <= n * div; ++s) out.push_back(curve.At(double(s) / double(div)));
  return out;
}

V4Row b_spline(const V4Row& points, long order, long div_c) {
  const long n = long(points.size());
  if (order < 2 || n < 3) return points;
  const long k = std::min(n, order);
  const bool allFirst = std::all_of(points.begin(), points.end(),
                                    [&](const Vector4<double>& p) { return same(p, points[0]); });
  if (!allFirst && same(points.back(), points.front())) {
    V4Row extended = points;
    // The repeated first point and k - 2 more make the ends overlap by k - 1 points. For k = 3, p0
    // p1 p2 p0 becomes p0 p1 p2 p0 p1, whose valid range has three spans, one per distinct point.
    for (long i = 1; i <= k - 2; ++i) extended.push_back(points[std::size_t(i)]);
    return b_spline_i(extended, BS_make_knot_i(extended, k), k, div_c);
  }
  return b_spline_o(points, BS_make_knot_o(points, k), k, div_c);
}

V4Grid b_spline(const V4Grid& grid, const std::vector<double>& knot1,
                const std::vector<double>& knot2, long order1, long order2, long div) {
  // Transposing turns columns into rows, sampled with knot2 and order2; the second transpose
  // restores the orientation. The first pass leaves its weight sum in w, which the second uses as
  // the weight, so the surface stays rational.
  const V4Grid across = each_row(
      transpose(grid), 2, [&](const V4Row& row) { return b_spline_o(row, knot2, order2, div); });
  return each_row(transpose(across), 2,
                  [&](const V4Row& row) { return b_spline_o(row, knot1, order1, div); });
}

V4Grid b_spline(const V4Grid& grid, long order1, long order2, long div) {
  // Each column, and later each row, is tested for being closed on its own.
  const V4Grid across =
      each_row(transpose(grid), 2, [&](const V4Row& row) { return b_spline(row, order2, div); });
  return each_row(transpose(across), 2,
                  [&](const V4Row& row) { return b_spline(row, order1, div); });
}

V3Row cardinal(const Vector3<double>& q0, const Vector3<double>& q1, const Vector3<double>& q2,
               const Vector3<double>& q3, long div_c, double av) {
  const long div = std::max(div_c, 2L);
  // Coinciding ends still give div + 1 points, as any other segment does, so all rows of a grid
  // keep the same length for transposing.
  if (near(q1, q2)) return V3Row(std::size_t(div + 1), q1);
  V3Row out;
  out.reserve(std::size_t(div + 1));
  const Vector3<double> m1 = (q2 - q0) * av;
  const Vector3<double> m2 = (q3 - q1) * av;
  for (long j = 0; j <= div; ++j) {
    const double t = double(j) * (1.0 / double(div));
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The weights of q1, q2 and the two tangents. At t = 0 only h1 is 1 and at t = 1 only h2, so
    // the segment meets both points; at 0.5 they are 0.5, 0.5, 0.125 and -0.125.
    const double h1 = 2 * t3 - 3 * t2 + 1;
    const double h2 = 3 * t2 - 2 * t3;
    const double h3 = t3 - 2 * t2 + t;
    const double h4 = t3 - t2;
    out.push_back(q1 * h1 + q2 * h2 + m1 * h3 + m2 * h4);
  }
  return out;
}

V3Row cardinal(const V3Row& p, long div, double av) {
  const std::size_t n = p.size();
  if (n < 3) return p;
  const bool closed =
      p.front().x == p.back().x && p.front().y == p.back().y && p.front().z == p.back().z;
  V3Row out;
  for (std::size_t s = 0; s + 1 < n; ++s) {
    // In a closed list the last point repeats the first, so the neighbour before p[0] is p[n - 2].
    // An open list uses its end point twice, which makes the end tangent av times the first chord.
    const Vector3<double>& q0 = s == 0 ? (closed ? p[n - 2] : p[0]) : p[s - 1];
    const Vector3<double>& q3 = s == n - 2 ? (closed ? p[1] : p[n - 1]) : p[s + 2];
    const V3Row seg = cardinal(q0, p[s], p[s + 1], q3, div, av);
    out.insert(out.end(), seg.begin(), seg.end());
  }
  return out;
}

V3Grid cardinal(const V3Grid& grid, long div) {
  // A direction with fewer than 3 points passes through unchanged: a grid of 2 rows by 4 columns
  // with div 5 comes out as 2 by 18, three segments of 6 points per row.
  V3Grid across = transpose(grid);
  for (V3Row& row : across) row = cardinal(row, div, 0.5);
  V3Grid out = transpose(across);
  for (V3Row& row : out) row = cardinal(row, div, 0.5);
  return out;
}
