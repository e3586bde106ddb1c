#include "view/mouse_arcs.h"

#include <numbers>

#include "geometry/intersection.h"

namespace view {

namespace {

constexpr double kDegree = 180 / std::numbers::pi;
constexpr double kArcStep = 5;  // degrees between the vertices of an arc

// The centre of a circle through c1 and c2 nearest to m: the foot of the
// perpendicular from m on their bisector; m itself when c1 is c2.
P2 SlidingCentre(const P2& c1, const P2& c2, const P2& m) {
  const P2 mid = c1.M(c2);
  const P2 b = mid.Spin(c2, std::numbers::pi / 2);
  P2 z;
  if (GetLineX(m, m + (c2 - c1), mid, b, &z) == 0) return m;
  return z;
}

// Appends the vertices of the arc about z of radius r from the direction of
// `from` to the direction of `to`, every 5 degrees, growing the angle; a
// full turn when from and to coincide.
void ArcWalk(const P2& z, double r, const P2& from, const P2& to, std::vector<P2>& points) {
  double a0 = z.Incline(from) * kDegree, a1 = z.Incline(to) * kDegree;
  if (a0 >= a1) a1 += 360;
  if (from.Near(to, kGeomTolerance)) {
    a0 = 0;
    a1 = 360;
  }
  for (int k = 0; a0 + kArcStep * k <= a1; ++k)
    points.push_back(z + P2(r, 0).Spin((a0 + kArcStep * k) / kDegree));
}

}  // namespace

std::vector<Figure> MouseCrcl::Figures() const {
  const P2 z = MapD(p1_).M(pm_);
  std::vector<Figure> out;
  AddCircle(out, z, pm_.Distance(z));
  return out;
}

std::vector<Figure> MouseCrcC::Figures() const {
  const P2 z = MapD(p1_);
  std::vector<Figure> out;
  AddCircle(out, z, pm_.Distance(z));
  AddDot(out, z);
  return out;
}

std::vector<Figure> MouseCrcF::Figures() const {
  const P2 half = (sc_ != nullptr ? p1_ * sc_->S() : p1_) / 2;
  const P2 z = pm_ + p0_;
  std::vector<Figure> out;
  AddEllipse(out, z - half, z + half);
  return out;
}

std::vector<Figure> MouseCrc3::Figures() const {
  P2 z, s, e;
  const double r = GetArcPoints2D(MapD(p1_), MapD(p2_), pm_, &z, &s, &e);
  std::vector<Figure> out;
  AddCircle(out, z, r);
  AddDot(out, z);
  return out;
}

std::vector<Figure> MouseCrcM::Figures() const {
  const P2 c2 = MapD(p2_);
  const P2 z = SlidingCentre(MapD(p1_), c2, pm_);
  std::vector<Figure> out;
  AddCircle(out, z, z.Distance(c2));
  AddDot(out, z);
  return out;
}

std::vector<Figure> MouseArcC::Figures() const {
  const P2 z = MapD(p1_), c2 = MapD(p2_);
  std::vector<P2> points{z};
  ArcWalk(z, z.Distance(c2), pm_, c2, points);
  points.push_back(c2);
  std::vector<Figure> out;
  AddPolyline(out, points);
  return out;
}

std::vector<Figure> MouseAcRC::Figures() const {
  const P2 z = MapD(p1_);
  std::vector<P2> points{z};
  ArcWalk(z, z.Distance(pm_), pm_, MapD(p2_), points);
  std::vector<Figure> out;
  AddPolyline(out, points);
  return out;
}

void MouseArc3::Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const {
  const double d12 = c1.Distance(c2), d23 = c2.Distance(m), d31 = m.Distance(c1);
  if (d23 > d12 && d23 > d31) {
    q[0] = c2, q[1] = m, q[2] = c1;
  } else if (d31 > d12 && d31 > d23) {
    q[0] = m, q[1] = c1, q[2] = c2;
  } else {
    q[0] = c1, q[1] = c2, q[2] = m;
  }
}

void MouseArcE::Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const {
  q[0] = c1, q[1] = m, q[2] = c2;
}

void MouseArcP::Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const {
  q[0] = c1, q[1] = c2, q[2] = m;
}

std::vector<Figure> MouseArc3::Figures() const {
  P2 q[3];
  Arguments(MapD(p1_), MapD(p2_), pm_, q);
  P2 z, s, e;
  const double r = GetArcPoints2D(q[0], q[1], q[2], &z, &s, &e);
  std::vector<P2> points{s};
  ArcWalk(z, r, s, e, points);
  points.push_back(e);
  std::vector<Figure> out;
  AddPolyline(out, points);
  AddDot(out, z);
  return out;
}

std::vector<Figure> MouseArcM::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 mid = c1.M(c2);
  const P2 z = SlidingCentre(c1, c2, pm_);
  P2 s = c2, e = c1;
  // The walk grows the angle: the ends are ordered so that it runs on the
  // side of the chord away from the centre.
  if ((z - mid).Spin(-c2.Incline(c1)).y < 0) std::swap(s, e);
  std::vector<P2> points{s};
  ArcWalk(z, z.Distance(c2), s, e, points);
  points.push_back(e);
  std::vector<Figure> out;
  AddPolyline(out, points);
  AddDot(out, z);
  return out;
}

}  // namespace view
