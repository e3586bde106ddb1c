/*
 * Computes crossings of lines, rectangles, circles and planes, and derives arcs from points. Most
 * of the 2D work rests on edit_get_X, which treats its inputs as endless lines; callers add their
 * own limits, such as the rectangle test or the distance of a foot from a centre. Integer results
 * are 1 for found and 0 for none, and outputs passed as null are skipped or replaced by locals.
 * The 3D arc functions first derive a centre and two axes, from which points are then taken by
 * angle.
 */
#include "geometry/intersection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

bool Within(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

double Dot(const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

P3 Cross(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Crossing of a segment with the rectangle's diagonal (dl, db)-(dr, dt),
// accepted only inside the rectangle l..r, b..t.
bool DiagonalX(double xs, double ys, double xe, double ye, double dl, double db, double dr,
               double dt, double l, double b, double r, double t, double* x, double* y) {
  // The crossing may lie anywhere on the two endless lines, so the range test is what keeps it on
  // the diagonal. It reads *x and *y after a result of 1, so both must be valid pointers.
  return edit_get_X(xs, ys, xe, ye, dl, db, dr, dt, x, y) == 1 && l <= *x && *x <= r && b <= *y &&
         *y <= t;
}

}  // namespace

int edit_get_X(double x1s, double y1s, double x1e, double y1e, double x2s, double y2s, double x2e,
               double y2e, double* Xx, double* Xy) {
  double lx = 0.0;
  double ly = 0.0;
  if (Xx == nullptr) Xx = &lx;
  if (Xy == nullptr) Xy = &ly;
  const double dx1 = x1e - x1s;
  const double dy1 = y1e - y1s;
  const double dx2 = x2e - x2s;
  const double dy2 = y2e - y2s;
  // Two vertical or two horizontal lines count as having no crossing, even when they coincide.
  if (dx1 == 0.0 && dx2 == 0.0) return 0;
  if (dy1 == 0.0 && dy2 == 0.0) return 0;
  // The tests above leave a slanted line as the partner of a point. The point is its own crossing
  // if it falls in the box spanned by that segment; the outputs are written even when the result
  // is 0.
  if (dx1 == 0.0 && dy1 == 0.0) {
    *Xx = x1s;
    *Xy = y1s;
    return Within(x1s, x2s, x2e) && Within(y1s, y2s, y2e) ? 1 : 0;
  }
  if (dx2 == 0.0 && dy2 == 0.0) {
    *Xx = x2s;
    *Xy = y2s;
    return Within(x2s, x1s, x1e) && Within(y2s, y1s, y1e) ? 1 : 0;
  }
  // Slopes are compared, not angles: 1 and 1.00000005 count as parallel. Vertical lines are kept
  // out because they would divide by zero.
  if (dx1 != 0.0 && dx2 != 0.0 && std::fabs(dy1 / dx1 - dy2 / dx2) < 1e-7) return 0;
  const double den = dx2 * dy1 - dy2 * dx1;
  // Slopes apart by the tolerance can still give a product that underflows.
  if (den == 0.0) return 0;
  // Both line equations are multiplied by dx1 * dx2, so a vertical line needs no case of its own:
  // dx1 = 0 reduces this to x1s. For (0,0)-(2,2) and (0,2)-(2,0), den is 8 and x is 8 / 8 = 1.
  const double x = (dx2 * dy1 * x1s - dy2 * dx1 * x2s + dx2 * dx1 * (y2s - y1s)) / den;
  // y from the line that is better conditioned; never from a vertical one,
  // which has no slope.
  const bool fromLine2 =
      dx2 != 0.0 && (std::fabs(dx1) < 1e-7 || (dx1 <= 0.0 && std::fabs(dx2) > 1e-7));
  *Xx = x;
  *Xy = fromLine2 ? dy2 / dx2 * (x - x2s) + y2s : dy1 / dx1 * (x - x1s) + y1s;
  return 1;
}

int GetLineX(const P2& l1s, const P2& l1e, const P2& l2s, const P2& l2e, P2* X) {
  P2 local;
  if (X == nullptr) X = &local;
  return edit_get_X(l1s.x, l1s.y, l1e.x, l1e.y, l2s.x, l2s.y, l2e.x, l2e.y, &X->x, &X->y);
}

int edit_chk_X(double xs, double ys, double xe, double ye, double l, double b, double r, double t,
               double* Xx, double* Xy) {
  // Cheap rejection when the boxes do not overlap. It expects l <= r and b <= t.
  if (r < std::min(xs, xe) || l > std::max(xs, xe) || t < std::min(ys, ye) || b > std::max(ys, ye))
    return 0;
  double x = 0.0;
  double y = 0.0;
  // A line through a rectangle meets at least one diagonal inside it, and the second is needed
  // when the first is parallel. The point reported lies on a diagonal, not on the border: in the
  // square 0..10, the segment (-5,2)-(15,2) gives (2,2).
  if (!DiagonalX(xs, ys, xe, ye, l, b, r, t, l, b, r, t, &x, &y) &&
      !DiagonalX(xs, ys, xe, ye, l, t, r, b, l, b, r, t, &x, &y))
    return 0;
  if (Xx != nullptr) *Xx = x;
  if (Xy != nullptr) *Xy = y;
  return 1;
}

int CheckLineX(const P2& s, const P2& e, const R4 r, P2* X) {
  P2 local;
  if (X == nullptr) X = &local;
  return edit_chk_X(s.x, s.y, e.x, e.y, r.l, r.b, r.r, r.t, &X->x, &X->y);
}

int CheckLineX(const P2& s, const P2& e, const R4 r) {
  if (CheckLineX(s, e, r, nullptr) == 1) return 1;
  // In a rectangle of zero width or height a point finds no diagonal crossing, because edit_get_X
  // rejects the equal zero differences. This direct test accepts it, borders included.
  return s == e && r.l <= s.x && s.x <= r.r && r.b <= s.y && s.y <= r.t ? 1 : 0;
}

int GetPerpendicularX(const P2& ls, const P2& le, const P2& pp, P2* x) {
  const double a = ls.Incline(le) + kHalfPi;
  // A second point one unit away at a right angle defines the perpendicular. The foot may lie
  // beyond the segment: (0,0)-(4,0) with pp = (6,3) gives (6,0).
  return GetLineX(ls, le, pp, pp + P2(std::cos(a), std::sin(a)), x);
}

int GetLineCircleX(const P2& ls, const P2& le, const P2& cc, double r, P2* x1, P2* x2) {
  if (ls.Near(le, kGeomTolerance)) return 0;
  P2 foot;
  // The comparison is strict, so a tangent line gives 0. Outputs are still untouched at this
  // point.
  if (GetPerpendicularX(ls, le, cc, &foot) == 0 || !(foot.Distance(cc) < r)) return 0;
  P2 a;
  P2 b;
  if (le.x == ls.x) {
    // Half the chord by Pythagoras, as a vertical line has no slope: x = 3 through a circle of
    // radius 5 at the origin gives h = 4.
    const double d2 = (ls.x - cc.x) * (ls.x - cc.x);
    if (r * r <= d2) return 0;
    const double h = std::sqrt(r * r - d2);
    a = P2(ls.x, cc.y + h);
    b = P2(ls.x, cc.y - h);
  } else {
    const double m = le.y == ls.y ? 0.0 : (le.y - ls.y) / (le.x - ls.x);
    const double c = le.y - le.x * m;
    // Coefficients of the quadratic in x after putting y = m x + c into the circle equation. For y
    // = 3 and radius 5 at the origin they are 1, 0 and -16, so x is 4 and -4.
    const double A = m * m + 1.0;
    const double B = 2.0 * (c * m - cc.x - cc.y * m);
    const double C = cc.x * cc.x - r * r + (c - cc.y) * (c - cc.y);
    // The foot lies inside the circle, so a negative discriminant is rounding
    // of a line that only just crosses: take it as touching, not as NaN.
    const double q = std::sqrt(std::max(0.0, B * B - 4.0 * A * C));
    const double xa = (q - B) / (2.0 * A);
    const double xb = (-B - q) / (2.0 * A);
    a = P2(xa, m * xa + c);
    b = P2(xb, m * xb + c);
  }
  // The crossing nearer to ls is returned first, so swapping the line's ends swaps the results.
  if (ls.Distance(b) < ls.Distance(a)) std::swap(a, b);
  if (x1 != nullptr) *x1 = a;
  if (x2 != nullptr) *x2 = b;
  return 1;
}

int GetCircleX(const P2& c1, double r1, const P2& c2, double r2, P2* x1, P2* x2) {
  P2 l1;
  P2 l2;
  if (x1 == nullptr) x1 = &l1;
  if (x2 == nullptr) x2 = &l2;
  *x1 = c1;
  *x2 = c2;
  // Shared centres have no common chord and would divide by zero below. On this and later failures
  // the outputs hold the two centres.
  if (c1.Near(c2, kGeomTolerance) || c1.Distance(c2) > r1 + r2) return 0;
  if (std::fabs(c2.y - c1.y) < 1e-7) {
    // The common chord is vertical.
    const double d = (c1.x * c1.x - c2.x * c2.x - r1 * r1 + r2 * r2) / (2.0 * (c1.x - c2.x));
    // The chord line starts at the bottom, so x1 is the crossing nearer to that end, here (3,-4).
    return GetLineCircleX(P2(d, -2.0 * r1), P2(d, 2.0 * r1), c1, r1, x1, x2);
  }
  // Otherwise the chord is y = m x + k. Centres (0,0) and (0,6) with radii 5 give m = 0 and k = 3,
  // and the roots below are x = 4 and -4.
  const double m = (c1.x - c2.x) / (c2.y - c1.y);
  const double k = (c2.x * c2.x - c1.x * c1.x - c1.y * c1.y + c2.y * c2.y + r1 * r1 - r2 * r2) /
                   (2.0 * c2.y - 2.0 * c1.y);
  const double A = m * m + 1.0;
  const double B = 2.0 * (k * m - c1.x - c1.y * m);
  const double D = B * B - 4.0 * A * (k * k + c1.x * c1.x - 2.0 * k * c1.y + c1.y * c1.y - r1 * r1);
  // No real root, as when one circle lies inside the other.
  if (D < 0.0) return 0;
  const double xa = (std::sqrt(D) - B) / (2.0 * A);
  const double xb = (-B - std::sqrt(D)) / (2.0 * A);
  *x1 = P2(xa, m * xa + k);
  *x2 = P2(xb, m * xb + k);
  return 1;
}

int PointOnLine(P2 p0, P2 p1, P2 p2) {
  // Rejects points outside the segment's box, so the slope test below need not check the extent.
  if ((p0.x < p1.x && p0.x < p2.x) || (p0.x > p1.x && p0.x > p2.x) ||
      (p0.y < p1.y && p0.y < p2.y) || (p0.y > p1.y && p0.y > p2.y))
    return 0;
  const double dx = p2.x - p1.x;
  const double dy = p2.y - p1.y;
  const double px = p0.x - p1.x;
  const double py = p0.y - p1.y;
  if ((dx == 0.0 && px == 0.0) || (dy == 0.0 && py == 0.0)) return 1;
  if (dx == 0.0 || dy == 0.0 || px == 0.0 || py == 0.0) return 0;
  const double s1 = dy / dx;
  const double s2 = py / px;
  return s1 == s2 || std::fabs(s1 - s2) < 1e-7 ? 1 : 0;
}

double GetArcPoints2D(P2 p1, P2 p2, P2 p3, P2* arcC, P2* arcS, P2* arcE) {
  if (arcC == nullptr || arcS == nullptr || arcE == nullptr) return 0.0;
  P2 centre;
  P2 start;
  P2 end;
  // When two of the three points coincide, the remaining pair is taken as a diameter, and equal
  // start and end stand for the full circle.
  if (p1.Near(p2, kGeomTolerance)) {
    centre = p1.M(p3);
    start = end = p1;
  } else if (p1.Near(p3, kGeomTolerance)) {
    centre = p1.M(p2);
    start = end = p1;
  } else if (p2.Near(p3, kGeomTolerance)) {
    centre = p1.M(p2);
    start = end = p2;
  } else {
    start = p1;
    end = p2;
    // The crossing of the perpendicular bisectors of p1-p3 and p2-p3.
    const P2 m13 = p1.M(p3);
    const P2 m23 = p2.M(p3);
    // Three points in a line have parallel bisectors, so the result is 0 and the outputs stay
    // unchanged.
    if (GetLineX(m13, m13.Spin(p1, kHalfPi), m23, m23.Spin(p2, kHalfPi), &centre) == 0) return 0.0;
    // p3 left of p1 -> p2: the counter-clockwise walk from p2 passes p3.
    if ((p3 - p1).Spin(-p1.Incline(p2)).y > 0.0) std::swap(start, end);
  }
  *arcC = centre;
  *arcS = start;
  *arcE = end;
  return centre.Distance(start);
}

int GetArcInfo(double r, const P3& ps, const P3& pe, const P3& lsn, double* aAngle, P3* aPc,
               P3* aLs, P3* aTs) {
  const double chord = ps.Distance(pe);
  // The margin keeps a chord equal to the diameter inside the domain of asin.
  const double h = chord / 2.0 - 1e-10;
  const double ratio = r == 0.0 ? 0.0 : h / r;
  // The angle of the shorter arc: chord 6 and radius 5 give 2 asin(0.6), about 1.287. A chord
  // longer than the diameter gives 0.
  const double angle = r == 0.0 || ratio > 1.0 || ratio < -1.0 ? 0.0 : 2.0 * std::asin(ratio);
  const P3 d = (pe - ps) / chord;
  const double u = std::sqrt(std::fabs(r * r - h * h));
  // With lsn a unit vector at right angles to the chord, the centre lies u to the left of ps -> pe
  // when lsn points at the viewer. For (4,-3,0) to (4,3,0), radius 5 and lsn = +z, u is 4 and the
  // centre is the origin.
  const P3 centre = ps.M(pe) + Cross(lsn, d) * u;
  const P3 ls = (ps - centre) / r;
  if (aAngle != nullptr) *aAngle = angle;
  if (aPc != nullptr) *aPc = centre;
  if (aLs != nullptr) *aLs = ls;
  if (aTs != nullptr) *aTs = Cross(lsn, ls);
  return 1;
}

P3 GetArcPoint(const P3& pc, const P3& ls, const P3& ts, double r, double theta) {
  // ls points from the centre to the start and ts along the arc there, so theta = 0 gives ps and
  // theta = aAngle gives pe.
  return pc + (ls * std::cos(theta) + ts * std::sin(theta)) * r;
}

P3 GetArcPoint(double r, const P3& ps, const P3& pe, const P3& lsn, double theta) {
  P3 pc;
  P3 ls;
  P3 ts;
  // Derives the arc again on each call; for many points on one arc, calling GetArcInfo once and
  // using the other overload avoids that.
  GetArcInfo(r, ps, pe, lsn, nullptr, &pc, &ls, &ts);
  return GetArcPoint(pc, ls, ts, r, theta);
}

int GetLineFaceX(const P3& ls, const P3& le, const P3& fnv, const P3& fp, double* t) {
  double local = 0.0;
  if (t == nullptr) t = &local;
  // The length of fnv cancels in the quotient. t is 0 at ls and 1 at le and is not limited to that
  // range: z from 0 to 10 against the plane z = 4 gives 0.4.
  const double g = Dot(le - ls, fnv);
  // A line parallel to the plane gives 0, even when it lies in the plane.
  if (g == 0.0) {
    *t = 0.0;
    return 0;
  }
  *t = Dot(fp - ls, fnv) / g;
  return 1;
}
