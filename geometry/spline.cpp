/*
 * Turns point lists and quadratic glyph segments into polylines, using cubic splines for the
 * former. GetVertex gives the points a chord-length parameter from 0 to 1 and treats x and y as
 * two separate splines over it. A table function must run first, and its result goes to the
 * matching evaluator with the same N: the S functions are for open curves, the PS functions for
 * closed ones. N is the number of knots in the S functions but the index of the last knot in the
 * PS functions, whose arrays hold N + 1 values.
 */
#include "geometry/spline.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Drops a point only when it equals the last one kept. The end point of a closed line therefore
// survives, and GetVertex can recognise the line as closed by it.
template <typename Array>
P3A WithoutRepeats(const Array& in) {
  P3A out;
  for (int i = 0; i < in.GetCount(); ++i) {
    const P3 p(in[i]);
    if (out.GetCount() == 0 || p != P3(out[out.GetCount() - 1])) out.Add(p);
  }
  return out;
}

// The knot interval holding t among x[0 .. last], by binary search; the
// first or last interval for t outside.
int Interval(double t, const double* x, int last) {
  int i = 0;
  int j = last;
  // Ends at the first knot not below t, or at last. For knots 0, 1, 2, t = 1 stops at i = 1 and
  // gives interval 0, while t = 5 stops at 2 and gives 1, so knot i + 1 exists whenever last is at
  // least 1.
  while (i < j) {
    const int k = (i + j) / 2;
    if (t > x[k]) {
      i = k + 1;
    } else {
      j = k;
    }
  }
  return i > 0 ? i - 1 : i;
}

// z holds a sixth of the second derivative at the knots. The cubic gives y[i] at d = 0 and y[i +
// 1] at d = h; a t beyond the end knots continues the end piece.
double CubicPiece(double t, const double* x, const double* y, const double* z, int i) {
  const double h = x[i + 1] - x[i];
  const double d = t - x[i];
  return (((z[i + 1] - z[i]) * d / h + z[i] * 3) * d +
          ((y[i + 1] - y[i]) / h - (z[i] * 2 + z[i + 1]) * h)) *
             d +
         y[i];
}

// The chord-length parameter of points 0 .. last, from 0 to 1.
void ChordParameters(double* p, const double* x, const double* y, int last) {
  p[0] = 0;
  for (int i = 1; i <= last; ++i) p[i] = p[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  // The total length p[last] is the divisor for all the others, so it must be divided last, as the
  // rising order does.
  for (int i = 1; i <= last; ++i) p[i] /= p[last];
}

}  // namespace

// ---------------------------------------------------------------------------
// Spline element

Spline1::Spline1(const P2A& points) : points(WithoutRepeats(points)) {}

Spline1::Spline1(const P3A& points) : points(WithoutRepeats(points)) {}

int Spline1::GetVertex(P2A* p2a, int divCount) const {
  const int n = GetCount();
  if (n == 0 || p2a == nullptr) return 0;
  p2a->SetSize(0, 10);
  auto asTheyAre = [&] {
    for (int i = 0; i < n; ++i) p2a->Add(P3(points[i]).XY());
    return 1;
  };
  if (n <= 2 || divCount < 1) return asTheyAre();

  // Compares z as well, so ends that meet only in x and y make an open curve.
  const bool closed = P3(points[0]) == P3(points[n - 1]);
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i < n; ++i) {
    const P3 p = points[i];
    // Neighbours that differ only in z have a chord of length zero, which would give two equal
    // knots and a division by zero in the tables.
    if (!x.empty() && p.x == x.back() && p.y == y.back()) continue;
    x.push_back(p.x);
    y.push_back(p.y);
  }
  const int m = int(x.size());
  // Too few distinct points for a curve (they differ only in z).
  if (m < 3) return asTheyAre();

  std::vector<double> p(static_cast<std::size_t>(m));
  std::vector<double> a(static_cast<std::size_t>(m));
  std::vector<double> b(static_cast<std::size_t>(m));
  if (closed) {
    // The closing point repeats the first, so m points make m - 1 intervals, and the periodic
    // functions take that number.
    PS2_maketable2(p.data(), x.data(), y.data(), a.data(), b.data(), m - 1);
  } else {
    S2__maketable2(p.data(), x.data(), y.data(), a.data(), b.data(), m);
  }
  p2a->Add(P2(x[0], y[0]));
  // Counted in 64 bits because the product of two ints can exceed the int range.
  const std::int64_t steps = std::int64_t(n - 1) * divCount;
  for (std::int64_t j = 0; j <= steps; ++j) {
    const double t = double(j) / double(steps);
    P2 q;
    if (closed) {
      PS2_spline2(t, &q.x, &q.y, p.data(), x.data(), y.data(), a.data(), b.data(), m - 1);
    } else {
      S2__spline2(t, &q.x, &q.y, p.data(), x.data(), y.data(), a.data(), b.data(), m);
    }
    p2a->Add(q);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Spline tables

void S__maketable(const double* x, const double* y, double* z, int N) {
  if (N <= 0) return;
  for (int i = 0; i < N; ++i) z[i] = 0;
  // With fewer than three knots z stays 0, and two knots give a straight line.
  if (N < 3) return;
  // h[i] x z[i - 1] + 2 (h[i - 1] + h[i]) z[i] + h[i] z[i + 1] = d[i] - d[i - 1]
  // for the inner knots, z at both ends 0: forward elimination, then back
  // substitution.
  std::vector<double> h(static_cast<std::size_t>(N));
  std::vector<double> d(static_cast<std::size_t>(N));
  for (int i = 0; i < N - 1; ++i) {
    h[std::size_t(i)] = x[i + 1] - x[i];
    d[std::size_t(i + 1)] = (y[i + 1] - y[i]) / h[std::size_t(i)];
  }
  // d holds the slopes one place up, slope i in d[i + 1], and is overwritten by the pivots as
  // elimination proceeds, so a slope must be read before its place is reused. For knots 0, 1, 2
  // with values 0, 1, 0 the slopes are 1 and -1, z[1] starts at -2, the pivot is 4, and z[1] ends
  // at -0.5.
  z[1] = d[2] - d[1];
  d[1] = 2 * (x[2] - x[0]);
  for (int i = 1; i < N - 2; ++i) {
    const double t = h[std::size_t(i)] / d[std::size_t(i)];
    z[i + 1] = d[std::size_t(i + 2)] - d[std::size_t(i + 1)] - z[i] * t;
    d[std::size_t(i + 1)] = 2 * (x[i + 2] - x[i]) - h[std::size_t(i)] * t;
  }
  for (int i = N - 2; i > 0; --i) z[i] = (z[i] - h[std::size_t(i)] * z[i + 1]) / d[std::size_t(i)];
}

double S__spline(double t, const double* x, const double* y, const double* z, int N) {
  if (N <= 0) return 0;
  if (N == 1) return y[0];
  return CubicPiece(t, x, y, z, Interval(t, x, N - 1));
}

void PS__maketable(const double* x, const double* y, double* z, int N) {
  if (N < 0) return;
  for (int i = 0; i <= N; ++i) z[i] = 0;
  if (N < 2) return;
  // The same equations taken cyclically: a tridiagonal system with one more
  // column (w) for the coupling of the last knot to the first.
  const std::size_t n = std::size_t(N);
  std::vector<double> h(n + 1);
  std::vector<double> d(n + 1);
  std::vector<double> w(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    h[i] = x[i + 1] - x[i];
    w[i] = (y[i + 1] - y[i]) / h[i];
  }
  // w holds the slopes for now. Repeating the first one at the end makes the difference for the
  // last knot wrap round to the first interval.
  w[n] = w[0];
  for (std::size_t i = 1; i < n; ++i) d[i] = 2 * (h[i - 1] + h[i]);
  d[n] = 2 * (h[n - 1] + h[0]);
  for (std::size_t i = 1; i <= n; ++i) z[i] = w[i] - w[i - 1];
  // From here w is the coupling column, what each row owes to the last knot. For n = 4 rows 1 and
  // 3 get h[0] and h[3], row 2 gets 0, and row 4 its own diagonal.
  w[1] = h[0];
  w[n - 1] = h[n - 1];
  w[n] = d[n];
  for (std::size_t i = 2; i + 1 < n; ++i) w[i] = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const double t = h[i] / d[i];
    z[i + 1] = z[i + 1] - z[i] * t;
    d[i + 1] = d[i + 1] - h[i] * t;
    w[i + 1] = w[i + 1] - w[i] * t;
  }
  // Knots 0 and n are the same unknown, so the last row also serves as row 0, where the upward
  // pass can remove its link to knot 1.
  w[0] = w[n];
  z[0] = z[n];
  // The test comes before the decrement, so the body runs from n - 2 down to 0 and the unsigned
  // index is never used below zero.
  for (std::size_t k = n - 1; k-- > 0;) {
    const double t = h[k] / d[k + 1];
    z[k] = z[k] - z[k + 1] * t;
    w[k] = w[k] - w[k + 1] * t;
  }
  // Row 0 now has a single unknown left, and its value settles the other rows below.
  const double t = z[0] / w[0];
  z[0] = t;
  z[n] = t;
  for (std::size_t i = 1; i < n; ++i) z[i] = (z[i] - w[i] * t) / d[i];
}

double PS__spline(double t, const double* x, const double* y, const double* z, int N) {
  if (N < 0) return 0;
  if (N == 0) return y[0];
  const double period = x[N] - x[0];
  // Without a positive period the loops below could run for ever. With knots from 0 to 1, t = -2.3
  // first gains 2 and then 1, giving 0.7.
  if (period > 0) {
    // Whole periods at once, then the last step as one at a time would.
    if (t > x[N]) t -= std::floor((t - x[N]) / period) * period;
    while (t > x[N]) t -= period;
    if (t < x[0]) t += std::floor((x[0] - t) / period) * period;
    while (t < x[0]) t += period;
  }
  return CubicPiece(t, x, y, z, Interval(t, x, N));
}

void S2__maketable2(double* p, const double* x, const double* y, double* a, double* b, int N) {
  if (N <= 0) return;
  ChordParameters(p, x, y, N - 1);
  S__maketable(p, x, a, N);
  S__maketable(p, y, b, N);
}

void S2__spline2(double t, double* px, double* py, const double* p, const double* x,
                 const double* y, const double* a, const double* b, int N) {
  *px = S__spline(t, p, x, a, N);
  *py = S__spline(t, p, y, b, N);
}

void PS2_maketable2(double* p, const double* x, const double* y, double* a, double* b, int N) {
  if (N < 0) return;
  ChordParameters(p, x, y, N);
  PS__maketable(p, x, a, N);
  PS__maketable(p, y, b, N);
}

void PS2_spline2(double t, double* px, double* py, const double* p, const double* x,
                 const double* y, const double* a, const double* b, int N) {
  *px = PS__spline(t, p, x, a, N);
  *py = PS__spline(t, p, y, b, N);
}

// ---------------------------------------------------------------------------
// Glyph outline segments

int QSpline2Polyline(P2A* lpptPolygon, const POINTFX* lppfSpline) {
  // Coordinates are 16.16 fixed point: 98304 stands for 1.5.
  auto value = [](std::int32_t fixed) { return double(fixed) / 65536.0; };
  const P2 p0(value(lppfSpline[0].x), value(lppfSpline[0].y));
  const P2 p1(value(lppfSpline[1].x), value(lppfSpline[1].y));
  const P2 p2(value(lppfSpline[2].x), value(lppfSpline[2].y));
  auto span = [](double a, double b) { return std::llabs(static_cast<long long>(a - b)); };
  long long largest = 0;
  for (long long s : {span(p1.x, p0.x), span(p1.y, p0.y), span(p2.x, p1.x), span(p2.y, p1.y),
                      span(p0.x, p2.x), span(p0.y, p2.y)}) {
    if (s > largest) largest = s;
  }
  // Longer segments get more steps: a largest span of 12 gives 4, one of 60 gives 20, and from 63
  // on it is 30.
  int steps = int(largest / 3);
  if (steps < 2) steps = 2;
  if (steps > 20) steps = 30;
  // The quadratic Bezier curve multiplied out as a * w * w + b * w + p0, with p1 as the control
  // point.
  const P2 a = p0 - p1 * 2 + p2;
  const P2 b = p1 * 2 - p0 * 2;
  // Starts at 1, so p0 is not added and the caller must have it in the polygon already; the last
  // step, w = 1, ends at p2.
  for (int i = 1; i <= steps; ++i) {
    const double w = double(i) / steps;
    lpptPolygon->Add(P2(a.x * w * w + b.x * w + p0.x, a.y * w * w + b.y * w + p0.y));
  }
  return steps;
}
