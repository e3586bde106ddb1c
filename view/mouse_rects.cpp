/*
 * Turns the picked points and the pointer into the outline of a rectangle or quadrilateral. Each
 * Figures first passes the picked points through MapD, so they can be combined with the pointer
 * pm_, then derives the corners and hands them to an Add helper. Draw is overridden where an angle
 * can make the shape collapse, and otherwise defers to the base class. Variants share their
 * arithmetic through Diagonal, Factor and Corners, and differ by the virtual Cut and Upright.
 */
#include "view/mouse_rects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/intersection.h"

namespace view {

namespace {

constexpr double kPi = std::numbers::pi;

// The smallest slant, in degrees, of a parallelogram's sides.
constexpr double kMinSlant = 5;

}  // namespace

std::vector<Figure> MouseRctC::Figures() const {
  const P2 z = MapD(p1_);
  const P2 h(std::abs(pm_.x - z.x), std::abs(pm_.y - z.y));
  std::vector<Figure> out;
  AddRectangle(out, z - h, z + h);
  AddDot(out, z);
  return out;
}

int MouseRcKA::Draw() const {
  // At a quarter turn one component of Diagonal is zero or nearly so, and Factor divides by both,
  // so these angles leave before any figure is built.
  if (angle_ == 0 || angle_ == kPi / 2 || angle_ == kPi || angle_ == 4.71238898038469) return 0;
  return Mouse1::Draw();
}

// The length 10 cancels out, since Factor divides by these components and its callers multiply by
// them again.
P2 MouseRcKA::Diagonal() const { return P2(10, 0).Spin(std::abs(angle_)); }

double MouseRcKA::Factor(const P2& d) const {
  const P2 a = MapD(p1_);
  // The larger ratio wins, so the rectangle reaches the pointer on one axis and may pass it on the
  // other. With d = (8, 6) and the pointer 40 across and 15 down, the ratios are 5 and 2.5, giving
  // a 40 by 30 rectangle.
  return std::max(std::abs((pm_.x - a.x) / d.x), std::abs((pm_.y - a.y) / d.y));
}

std::vector<Figure> MouseRcKA::Figures() const {
  const P2 a = MapD(p1_), d = Diagonal();
  const double k = Factor(d);
  // The factor carries no sign, so each axis is negated separately when the pointer lies on its
  // smaller side.
  const P2 size(a.x > pm_.x ? -k * d.x : k * d.x, a.y > pm_.y ? -k * d.y : k * d.y);
  std::vector<Figure> out;
  AddRectangle(out, a, a + size);
  return out;
}

std::vector<Figure> MouseRcKC::Figures() const {
  const P2 a = MapD(p1_), d = Diagonal();
  const P2 half = d * Factor(d);
  std::vector<Figure> out;
  AddRectangle(out, a - half, a + half);
  return out;
}

std::vector<Figure> MouseRc2H::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  std::vector<Figure> out;
  // The far points follow the order of the base: the partner of c1 comes before that of c2.
  AddQuad(out, c1, c2, P2(pm_.x, c1.y), P2(pm_.x, c2.y));
  return out;
}

std::vector<Figure> MouseRc2V::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  std::vector<Figure> out;
  AddQuad(out, c1, c2, P2(c1.x, pm_.y), P2(c2.x, pm_.y));
  return out;
}

std::vector<Figure> MousePar2::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 shift = pm_ - c1.M(c2);
  std::vector<Figure> out;
  AddQuad(out, c1, c2, c1 + shift, c2 + shift);
  return out;
}

std::vector<Figure> MousePr2H::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 shift(pm_.x - c1.M(c2).x, 0);
  std::vector<Figure> out;
  AddQuad(out, c1, c2, c1 + shift, c2 + shift);
  return out;
}

std::vector<Figure> MousePr2V::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 shift(0, pm_.y - c1.M(c2).y);
  std::vector<Figure> out;
  AddQuad(out, c1, c2, c1 + shift, c2 + shift);
  return out;
}

int MousePr2F::Draw() const {
  if (std::abs(angle_ * 180 / kPi) < kMinSlant) return 0;
  return Mouse2::Draw();
}

void MousePr2F::Corners(const P2& c1, const P2& c2, P2* a, P2* b) const {
  // Only the line's direction matters here. For a base from (0, 0) to (10, 0), a right angle and
  // the pointer at (4, 3), the line meets the base at (4, 0), so d is (0, 3) and the far corners
  // are (0, 3) and (10, 3).
  const double phi = c1.Incline(c2) + kPi - angle_;
  // A side parallel to the base meets it nowhere: the origin stands in.
  P2 x;
  if (GetLineX(c1, c2, pm_, pm_ + P2(std::cos(phi), std::sin(phi)), &x) == 0) x = P2(0, 0);
  const P2 d = pm_ - x;
  *a = c1 + d;
  *b = c2 + d;
}

std::vector<Figure> MousePr2F::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  P2 a, b;
  Corners(c1, c2, &a, &b);
  std::vector<Figure> out;
  AddQuad(out, c1, c2, a, b);
  return out;
}

std::vector<Figure> MouseP2FH::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  P2 a, b;
  Corners(c1, c2, &a, &b);
  P2 p, q;
  std::vector<Figure> out;
  // Corners supplies only the directions of the sides here; their ends come from the cut. Both
  // cuts must exist before anything is added, so a failure returns an empty list.
  if (GetLineX(c1, a, pm_, pm_ + Cut(), &p) == 0 || GetLineX(c2, b, pm_, pm_ + Cut(), &q) == 0)
    return out;
  AddQuad(out, c1, c2, p, q);
  return out;
}

std::vector<Figure> MouseP2TH::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 shift = pm_ - c1.M(c2);
  P2 p, q;
  std::vector<Figure> out;
  if (GetLineX(c1, c1 + shift, pm_, pm_ + Cut(), &p) == 0 ||
      GetLineX(c2, c2 + shift, pm_, pm_ + Cut(), &q) == 0)
    return out;
  AddQuad(out, c1, c2, p, q);
  return out;
}

std::vector<Figure> MouseP2RX::Figures() const {
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  const P2 mid = c1.M(c2);
  P2 k1 = c1, k2(c2.x, c1.y), k3 = c2, k4(c1.x, c2.y);
  const P2 t(mid.x, c1.y), u(mid.x, c2.y), l(c1.x, mid.y), r(c2.x, mid.y);
  const double a = mid.Incline(pm_);
  // Turning the top and bottom sides about their midpoints, then the left
  // and right ones (or the other way round when upright).
  auto turnRows = [&](double by) {
    k1 = t.Spin(k1, by), k2 = t.Spin(k2, by), k3 = u.Spin(k3, by), k4 = u.Spin(k4, by);
  };
  auto turnColumns = [&](double by) {
    k1 = l.Spin(k1, by), k4 = l.Spin(k4, by), k2 = r.Spin(k2, by), k3 = r.Spin(k3, by);
  };
  if (Upright()) {
    // A left or right side starts upright, so the extra quarter turn brings it parallel to the
    // direction a, as the plain turn by a does for a level side.
    turnColumns(a + kPi / 2);
    turnRows(-angle_);
  } else {
    turnRows(a);
    turnColumns(-angle_);
  }
  std::vector<Figure> out;
  AddPolyline(out, {k1, k2, k3, k4, k1});
  return out;
}

}  // namespace view
