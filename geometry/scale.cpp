/*
 * Keeps a linear mapping from model units to device pixels and changes it for fitting, panning and
 * zooming. Storing a rectangle ends in Calc, which finds the axis signs and the scale and leaves
 * the offset to SetS. The view commands instead change the scale and the pan offset dx, dy, from
 * which Zoom() rebuilds x and y. The fit and zoom factors are shared by all objects, and a new fit
 * factor shows only at the next Calc.
 */
#include "geometry/scale.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "geometry/angle.h"

namespace {

// Shared by all scales; set from the view settings while drawings may be
// fitted on other threads.
std::atomic<double> g_fullFactor{0.9};
std::atomic<double> g_inFactor{1.4};
std::atomic<double> g_outFactor{0.7};

// Truncation toward zero that stays defined far outside the device: a point
// zoomed off the screen keeps its side instead of wrapping.
std::int32_t Trunc32(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

Scale::Scale() { Calc(); }

Scale::Scale(std::int32_t dx2, std::int32_t dy2) : sd(0, 0, dx2, dy2) { Calc(); }

Scale::Scale(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2)
    : sd(dx1, dy1, dx2, dy2) {
  Calc();
}

Scale::Scale(std::int32_t dx2, std::int32_t dy2, double l, double b, double r, double t)
    : od(l, b, r, t), sd(0, 0, dx2, dy2) {
  Calc();
}

Scale::Scale(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2, double l,
             double b, double r, double t)
    : od(l, b, r, t), sd(dx1, dy1, dx2, dy2) {
  Calc();
}

P2 Scale::PsD(double px, double py) const {
  const double X = s * px * sx + sd.l + x;
  const double Y = s * py * sy + sd.b - y;
  if (!rotated) return P2(X, Y);
  // The turn is made in pixels, after scale and offset, so its pivot stays at the device centre
  // when the drawing is panned.
  const Pi2 c = sd.M();
  const double cx = c.x;
  const double cy = c.y;
  return P2((X - cx) * cosine - (Y - cy) * sine + cx, (X - cx) * sine + (Y - cy) * cosine + cy);
}

Pi2 Scale::Ps(double px, double py) const {
  const P2 p = PsD(px, py);
  return Pi2(Trunc32(p.x), Trunc32(p.y));
}

// Leaves the rotation out, as Ys does, so the two agree with Ps only while rotated is 0.
std::int32_t Scale::Xs(double px) const { return Trunc32(s * px * sx + sd.l + x); }

std::int32_t Scale::Ys(double py) const { return Trunc32(s * py * sy + sd.b - y); }

Pi2 Scale::PsF(double px, double py) const { return Pi2(Trunc32(XsF(px)), Trunc32(YsF(py))); }

double Scale::GetI() { return g_inFactor.load(); }

double Scale::GetO() { return g_outFactor.load(); }

// The other Set overloads build their rectangles and end here. A result of 0 comes from Calc
// refusing a single-point model rectangle; sd and od have been replaced even then.
int Scale::Set(const Ri4& sd_, const R4& od_) {
  sd = sd_;
  od = od_;
  return Calc();
}

int Scale::Set(const Ri4& sd_, double l, double b, double r, double t) {
  return Set(sd_, R4(l, b, r, t));
}

int Scale::Set(const Ri4& sd_, const P2& lb, const P2& rt) {
  return Set(sd_, R4(lb.x, lb.y, rt.x, rt.y));
}

int Scale::Set(std::int32_t dx2, std::int32_t dy2, const R4& od_) {
  return Set(Ri4(0, 0, dx2, dy2), od_);
}

int Scale::Set(std::int32_t dx2, std::int32_t dy2, double l, double b, double r, double t) {
  return Set(Ri4(0, 0, dx2, dy2), R4(l, b, r, t));
}

int Scale::Set(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2,
               const R4& od_) {
  return Set(Ri4(dx1, dy1, dx2, dy2), od_);
}

int Scale::Set(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2, double l,
               double b, double r, double t) {
  return Set(Ri4(dx1, dy1, dx2, dy2), R4(l, b, r, t));
}

int Scale::SetSD(const Ri4& sd_) {
  sd = sd_;
  return Calc();
}

int Scale::SetSD(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2) {
  return SetSD(Ri4(dx1, dy1, dx2, dy2));
}

int Scale::SetOD(const R4& od_) {
  od = od_;
  return Calc();
}

int Scale::SetOD(double l, double b, double r, double t) { return SetOD(R4(l, b, r, t)); }

// The pan offset is not touched, so a later Zoom() replaces the x and y given here with values
// worked out from dx, dy and the rectangles.
int Scale::SetSXY(double s_, double x_, double y_) {
  s = s_;
  x = x_;
  y = y_;
  return 1;
}

int Scale::SetS(double s_, int refPoint) {
  s = s_;
  double mx = 0.0;
  double my = 0.0;
  double X0 = 0.0;
  double Y0 = 0.0;
  // PsD takes y off sd.b, so with sx 1 and sy -1 the model height my lands on sd.b + sd.t - Y0.
  // That is why the top edge od.t is paired with sd.b: it comes out at sd.t.
  switch (refPoint) {
    case 1:
      mx = od.l;
      my = od.t;
      X0 = sd.l;
      Y0 = sd.b;
      break;
    case 2:
      mx = od.l;
      my = od.b;
      X0 = sd.l;
      Y0 = sd.t;
      break;
    case 3:
      mx = od.r;
      my = od.t;
      X0 = sd.r;
      Y0 = sd.b;
      break;
    case 4:
      mx = od.r;
      my = od.b;
      X0 = sd.r;
      Y0 = sd.t;
      break;
    default:
      // The model centre stays exact: a model a few units wide would
      // otherwise be shifted by a sizeable part of the window.
      mx = (od.l + od.r) * 0.5;
      my = (od.b + od.t) * 0.5;
      X0 = std::trunc((double(sd.l) + sd.r) * 0.5);
      Y0 = std::trunc((double(sd.b) + sd.t) * 0.5);
      break;
  }
  x = X0 - s * mx - sd.l;
  y = Y0 - s * my - sd.t;
  dx = 0.0;
  dy = 0.0;
  return 1;
}

int Scale::SetF(double sf) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(sf > 0.0 && sf < 2.0)) return 0;
  g_fullFactor = sf;
  return 1;
}

int Scale::SetI(double si) {
  if (!(si > 1.0)) return 0;
  g_inFactor = si;
  return 1;
}

int Scale::SetO(double so) {
  if (!(so > 0.0 && so < 1.0)) return 0;
  g_outFactor = so;
  return 1;
}

int Scale::SetFIO(double sf, double si, double so) {
  if (!SetF(sf)) return 0;
  if (!SetI(si)) return 0;
  return SetO(so);
}

int Scale::SetRotate(double deg) {
  // The sign of the y axis turns the angle into the device's sense; GetRotate multiplies by sy
  // again to give back the caller's degrees.
  angle = deg * sy;
  if (angle == 0.0) {
    rotated = 0;
    rad = 0.0;
    sine = 0.0;
    cosine = 1.0;
    return 1;
  }
  rotated = 1;
  rad = angle * std::numbers::pi / 180;
  sine = std::sin(rad);
  cosine = std::cos(rad);
  // A negative angle is passed one turn higher, -30 as 330, which has the same sine and cosine.
  ReviseSinCosDeg(angle < 0 ? angle + 360 : angle, &sine, &cosine);
  return 1;
}

int Scale::Calc() {
  if (od.l == od.r && od.b == od.t) return 0;
  // A line along one axis gets the size of the other, so that it fits as a
  // square would.
  if (od.l == od.r) {
    const double half = std::fabs(od.t - od.b) * 0.5;
    // od itself is widened: l = r = 5 with b = 0 and t = 10 becomes l = 0 and r = 10, which gives
    // the division below a width.
    od.l -= half;
    od.r += half;
  } else if (od.b == od.t) {
    const double half = std::fabs(od.r - od.l) * 0.5;
    od.b -= half;
    od.t += half;
  }
  // Widened to double before subtracting, as the difference of two 32-bit edges can overflow. The
  // smaller ratio decides the scale: 640 by 400 pixels for 100 by 100 units gives 6.4 and 4, so s
  // is 4 times the full view factor, 3.6 at 0.9.
  const double fx = (double(sd.r) - sd.l) / (od.r - od.l);
  const double fy = (double(sd.t) - sd.b) / (od.t - od.b);
  sx = fx >= 0 ? 1 : -1;
  sy = fy >= 0 ? 1 : -1;
  return SetS(std::fmin(std::fabs(fx), std::fabs(fy)) * g_fullFactor.load(), 0);
}

int Scale::Zoom() {
  const double cx = (od.l + od.r) * 0.5;
  const double cy = (od.b + od.t) * 0.5;
  const Pi2 c = sd.M();
  // The two cx terms cancel but for rounding, leaving c.x - s * cx + dx * sx: the model centre is
  // put at the device centre, then shifted by the pan.
  x = cx - s * cx + dx * sx + (c.x - cx);
  y = cy - s * cy + dy * sy + (c.y - cy);
  return 1;
}

int Scale::Pan(std::int32_t x_, std::int32_t y_) {
  sd0 = sd;
  const Pi2 c = sd0.M();
  // Adds to the earlier pan. With the centre at 320, a click at 400 lowers dx by 80, and the
  // drawing moves 80 pixels left.
  dx = double(c.x) - x_ + dx;
  dy = double(c.y) - y_ + dy;
  return Zoom();
}

int Scale::Zoom(std::int32_t x_, std::int32_t y_, double ratio) {
  sd0 = sd;
  const Pi2 c = sd0.M();
  // The offset is in pixels of the old scale, so after the clicked point is brought to the centre
  // it must grow by the same ratio as s, or the point would drift away.
  dx = (double(c.x) - x_ + dx) * ratio;
  dy = (double(c.y) - y_ + dy) * ratio;
  s *= ratio;
  return Zoom();
}

int Scale::ZoomIn(std::int32_t x_, std::int32_t y_) { return Zoom(x_, y_, GetI()); }

int Scale::ZoomOut(std::int32_t x_, std::int32_t y_) { return Zoom(x_, y_, GetO()); }

int Scale::ZoomIn() { return Magnify(GetI()); }

int Scale::ZoomOut() { return Magnify(GetO()); }

int Scale::Magnify(double f) {
  // Scaling dx and dy together with s keeps the model point at the device centre in place once
  // Zoom() has run.
  dx *= f;
  dy *= f;
  s *= f;
  return 1;
}

int Scale::ZoomIn(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  double w = std::fabs(double(x2) - x1);
  double h = std::fabs(double(y2) - y1);
  // A rectangle without width or height counts as 2 pixels, which avoids a division by zero below.
  if (w == 0.0) w = 2.0;
  if (h == 0.0) h = 2.0;
  const double sdW = double(sd.r) - sd.l;
  const double sdH = double(sd.t) - sd.b;
  // Takes the smaller of the two enlargements, compared by cross-multiplying, with sx and sy
  // cancelling the signs of the device sizes when the model rectangle is in order. Dragging 64 by
  // 100 in a 640 by 400 window offers 10 and 4, and t becomes 4.
  const double t = sdH * w * sy > sdW * h * sx ? sx * sdW / w : sdH * sy / h;
  sd0 = sd;
  const Pi2 c = sd.M();
  dx = (c.x - (double(x1) + x2) * 0.5 + dx) * t;
  dy = (c.y - (double(y1) + y2) * 0.5 + dy) * t;
  s *= t;
  return Zoom();
}

int Scale::operator==(const Scale& o) const {
  return s == o.s && sx == o.sx && sy == o.sy && x == o.x && y == o.y && od == o.od && sd == o.sd &&
         sd0 == o.sd0 && dx == o.dx && dy == o.dy && rotated == o.rotated && angle == o.angle;
}
