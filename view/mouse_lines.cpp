/*
 * Turns a tracker's stored points and the pointer into pixel lines and dots. The simple line
 * trackers map their points first and do the geometry in pixels, while the spline and the segment
 * patterns are computed in the units of Cursor() and mapped last. For patterns, MouseLinA::Draw
 * tests Drawable first, and Figures then filters the segments of the copy that Placed returns.
 * Each Placed starts again from pa_, so scaling and turning do not build up from one drawing to
 * the next.
 */
#include "view/mouse_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "geometry/intersection.h"
#include "geometry/spline.h"
#include "settings/env.h"

namespace view {

namespace {

constexpr double kPi = std::numbers::pi;
// Curve points per span of the spline tracker.
constexpr int kSplineDivision = 20;
// Patterns of more points than this may leave out segments shorter than the
// setting "Mouse" / "DrawLineMin" (squared pixels, 1 to 100).
constexpr int kThinnedPatternPoints = 30;

}  // namespace

std::vector<Figure> MouseLinH::Figures() const {
  std::vector<Figure> out;
  const P2 a = MapD(p1_);
  AddLine(out, a, P2(pm_.x, a.y));
  return out;
}

std::vector<Figure> MouseLinV::Figures() const {
  std::vector<Figure> out;
  const P2 a = MapD(p1_);
  AddLine(out, a, P2(a.x, pm_.y));
  return out;
}

std::vector<Figure> MouseLinS::Figures() const {
  // The model direction drawn with the screen's y axis pointing down: the
  // pointer projected along d1 onto the line through a in direction d2.
  const P2 a = MapD(p1_);
  // d1 and d2 are perpendicular for every angle, so the two lines always meet, and pm_ - x is the
  // pointer's part along d2. At angle 0, a = (10, 10) and the pointer (50, 30) give x = (10, 30)
  // and a line ending at (50, 10).
  const P2 d1(std::cos(kPi / 2 - angle_), std::sin(kPi / 2 - angle_));
  const P2 d2(std::cos(kPi - angle_), std::sin(kPi - angle_));
  P2 x;
  GetLineX(a, a + d1, pm_, pm_ + d2, &x);
  std::vector<Figure> out;
  AddLine(out, a, a + pm_ - x);
  return out;
}

std::vector<Figure> MouseLinR::Figures() const {
  const P2 a = MapD(p1_);
  const double length = a.Distance(pm_), phi = a.Incline(pm_), h = width_ / 2;
  auto corner = [&](double dx, double dy) { return a.Spin(a + P2(dx, dy), phi); };
  // The half width also extends the outline beyond both ends: a width of 10 and a length of 100
  // run from -5 to 105 before the turn about a.
  const P2 ca = corner(-h, -h), cb = corner(length + h, h), cc = corner(-h, h),
           cd = corner(length + h, -h);
  std::vector<Figure> out;
  AddPolyline(out, {ca, cd, cb, cc, ca});
  return out;
}

std::vector<Figure> MouseLinF::Figures() const {
  std::vector<Figure> out;
  if (sc_ != nullptr)
    AddLine(out, pm_ + P2(sc_->PsF(p0_ + p1_)), pm_ + P2(sc_->PsF(p0_ + p2_)));
  else
    AddLine(out, pm_ + p0_ + p1_, pm_ + p0_ + p2_);
  return out;
}

std::vector<Figure> MouseLinM::Figures() const {
  const P2 u = sc_ != nullptr ? P2(sc_->PsF(p2_)) : p2_;
  const P2 v = sc_ != nullptr ? P2(sc_->PsF(p3_)) : p3_;
  const P2 mid = MapD(p1_).M(pm_);
  std::vector<Figure> out;
  AddLine(out, mid + u, mid + v);
  return out;
}

std::vector<Figure> MouseLnRS::Figures() const {
  const double s = sc_ != nullptr ? sc_->S() : 1.0;
  const P2 a = MapD(p1_);
  const double phi = a.Incline(pm_);
  const P2 shift = a + (pm_ - a) * Anchor();
  std::vector<Figure> out;
  AddLine(out, shift + (p2_ * s).Spin(phi), shift + (p3_ * s).Spin(phi));
  return out;
}

std::vector<P2> MousePts::Points(const P2A& pa) const {
  std::vector<P2> points;
  points.reserve(std::size_t(pa.GetSize()));
  for (int i = 0; i < pa.GetSize(); ++i) points.push_back(sc_ != nullptr ? MapD(pa[i]) : pa[i]);
  return points;
}

std::vector<Figure> MouseSLin::Figures() const {
  P2A list = pa_;
  list.Add(Cursor());
  const std::vector<P2> points = Points(list);
  std::vector<Figure> out;
  for (std::size_t i = 1; i < points.size(); ++i) AddLine(out, points[i - 1], points[i]);
  for (const P2& p : points) AddDot(out, p);
  return out;
}

std::vector<Figure> MouseSpln::Figures() const {
  P2A control = pa_;
  control.Add(Cursor());
  P2A curve;
  // The curve is computed in the units of the picked points; only its vertices are mapped.
  Spline1(control).GetVertex(&curve, kSplineDivision);
  std::vector<Figure> out;
  AddPolyline(out, Points(curve));
  for (const P2& p : Points(control)) AddDot(out, p);
  return out;
}

int MouseLinA::Draw() const {
  if (!Drawable(pa_.GetExtent())) return 0;
  return Mouse0::Draw();
}

bool MouseLinA::Drawable(const R4& extent) const {
  return extent.r - extent.l != 0 || extent.t - extent.b != 0;
}

P2A MouseLinA::Placed(const P2& cursor) const {
  P2A pattern = pa_;
  pattern.Move(cursor);
  return pattern;
}

std::vector<Figure> MouseLinA::Figures() const {
  const P2A pattern = Placed(Cursor());
  int lineMin = 0;
  if (Thinned() && pattern.GetSize() > kThinnedPatternPoints) {
    lineMin = int(Env_GetInt(L"Mouse", L"DrawLineMin", 0));
    // A setting outside 1 to 100 means no limit. With a limit of 9, a segment of 2 by 2 pixels (8)
    // is left out and one of 3 by 0 (9) stays.
    if (lineMin < 1 || lineMin > 100) lineMin = 0;
  }
  std::vector<Figure> out;
  // A segment listed twice would be drawn twice and cancel itself.
  std::set<std::array<int, 4>> drawn;
  for (int i = 0; i + 1 < pattern.GetSize(); i += 2) {
    const P2 s = pattern[i], e = pattern[i + 1];
    const platform::Point ps = Map(s), pe = Map(e);
    if (Thinned()) {
      const long dx = long(pe.x) - ps.x, dy = long(pe.y) - ps.y;
      if (ps == pe || dx * dx + dy * dy < lineMin) continue;
    }
    // Repeats are judged in whole pixels, so different model segments that land on the same pixels
    // count as one.
    if (Unique() && !drawn.insert({ps.x, ps.y, pe.x, pe.y}).second) continue;
    AddLine(out, P2(ps.x, ps.y), P2(pe.x, pe.y));
  }
  return out;
}

P2A MouseLnAM::Placed(const P2& cursor) const {
  P2A pattern = pa_;
  pattern.Move(pb_.M(cursor));
  return pattern;
}

P2A MouseLARS::Placed(const P2& cursor) const {
  P2A pattern = pa_;
  // The turn comes before the move, while the pattern still lies about its own origin.
  pattern.Rotate(pb_.Incline(cursor));
  pattern.Move(pb_ + (cursor - pb_) * Anchor());
  return pattern;
}

bool MouseLAKA::Drawable(const R4& extent) const {
  // Both sides must differ from 0, because Placed divides by them here and in MouseLAKC.
  return extent.r - extent.l != 0 && extent.t - extent.b != 0;
}

P2A MouseLAKA::Placed(const P2& cursor) const {
  // The reference corner is the far corner of a pattern drawn from its upper
  // left corner, in pixels (y down) and in model units (y up) alike.
  const R4 ext = pa_.GetExtent();
  double wx = ext.r, wy = sc_ != nullptr ? ext.b : ext.t;
  if (wx <= 0 || wy == 0) {
    wx = ext.r - ext.l;
    wy = ext.t - ext.b;
  }
  // The larger ratio wins, and the signs are left to the mirroring below. With wx = 40, wy = -20
  // and the pointer at pb + (80, -10), the ratios are 2 and 0.5, so k is 2.
  const double k = std::max(std::abs((cursor.x - pb_.x) / wx), std::abs((cursor.y - pb_.y) / wy));
  P2A pattern = pa_;
  pattern.Zoom(P2(k, k));
  bool mirrorY = pb_.y > cursor.y;
  // A mapping that turns the y axis over turns the mirroring with it.
  if (sc_ != nullptr && sc_->SyF(100) < 0) mirrorY = !mirrorY;
  pattern.Inverse(Pi2(pb_.x > cursor.x ? 1 : 0, mirrorY ? 1 : 0), 0);
  pattern.Move(pb_);
  return pattern;
}

P2A MouseLAKC::Placed(const P2& cursor) const {
  const R4 ext = pa_.GetExtent();
  const double wx = ext.r - ext.l, wy = ext.t - ext.b;
  // The factor 2 is there because only half the pattern lies on the pointer's side of pb: a width
  // of 40 and a pointer 30 away give k = 1.5, a width of 60 and a half width of 30.
  const double k =
      2 * std::max(std::abs((cursor.x - pb_.x) / wx), std::abs((cursor.y - pb_.y) / wy));
  P2A pattern = pa_;
  pattern.Zoom(P2(k, k));
  // Measured again after the zoom, since the centre of a pattern not centred on its origin moves
  // with the scale.
  const R4 scaled = pattern.GetExtent();
  pattern.Move(pb_ - P2((scaled.l + scaled.r) / 2, (scaled.b + scaled.t) / 2));
  return pattern;
}

}  // namespace view
