/*
 * Holds a view as an offset from a target plus a projection type, and turns model points into 2D
 * points with a depth. Assigning an offset or type looks up the matching kind in the preset table,
 * while choosing a preset writes offset, type and kind together. A Prj pairs such an Eye with a
 * matrix derived from it, so a change of its eye must be followed by Cnv before points are
 * projected. Projection then branches on the kind: a few parallel presets use plain coordinate
 * formulas, while other views, bulk conversion and bounds go through ByMatrix.
 */
#include "geometry/eye.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double k2Pi = 2 * std::numbers::pi;
constexpr double kDeg89 = 1.5533430342749535;
constexpr double kDeg271 = 4.729842272904633;
constexpr double kDeg75 = 1.3089969389957472;

// The smallest normal float: stands in for a zero w so that a point at the
// eye projects far away instead of dividing by zero.
constexpr double kTinyW = 1.1754943508222875e-38;

struct Preset {
  const wchar_t* name;
  EyeKind kind;
  P3 offset;
};

// In the order in which a direction is matched to a kind: plans and
// elevations before the oblique views.
const Preset kPresets[] = {
    {L"PlnF", 'n', {0, 0, 10000}},
    {L"PlnL", 'p', {0.01, 0, 10000}},
    {L"PlnB", 'm', {0, -0.01, -10000}},
    {L"Rght", 'r', {10000, 0, 0}},
    {L"Left", 'l', {-10000, 0, 0}},
    {L"Frnt", 'f', {0, -10000, 0}},
    {L"Back", 'c', {0, 10000, 0}},
    {L"StdR", 'R', {7000, -10000, 6000}},
    {L"StdL", 'L', {-7000, -10000, 6000}},
    {L"StBR", 'B', {7000, 10000, 6000}},
    {L"StBL", 'b', {-7000, 10000, 6000}},
    {L"StUR", 's', {7000, -10000, -6000}},
    {L"StUL", 't', {-7000, -10000, -6000}},
    {L"SUBR", 'U', {7000, 10000, -6000}},
    {L"SUBL", 'u', {-7000, 10000, -6000}},
    {L"IsoR", 'I', {10000, -10000, 10000}},
    {L"IsoL", 'S', {-10000, -10000, 10000}},
    {L"IsBR", 'J', {10000, 10000, 10000}},
    {L"IsBL", 'j', {-10000, 10000, 10000}},
    {L"IsUR", 'K', {10000, -10000, -10000}},
    {L"IsUL", 'k', {-10000, -10000, -10000}},
    {L"IUBR", 'H', {10000, 10000, -10000}},
    {L"IUBL", 'h', {-10000, 10000, -10000}},
};

// The index ties this to the table's order: a row inserted above StdR would change the fallback of
// Set(EyeKind).
const Preset& StdR() { return kPresets[7]; }

// Elevation limits short of the poles, over the whole range a turned
// elevation can reach.
double ClampElevation(double a) {
  // In degrees, 100 becomes 89, 200 becomes -89, -100 becomes -89 and -200 becomes 89. 280 passes
  // unchanged, being the same direction as -80.
  if (kDeg89 <= a && a < kPi) return kDeg89;
  if (kPi <= a && a < kDeg271) return -kDeg89;
  if (-kPi <= a && a < -kDeg89) return -kDeg89;
  if (-kDeg271 <= a && a < -kPi) return kDeg89;
  return a;
}

}  // namespace

// The offset points the same way as PlnF, so 'n' agrees with the table without a lookup.
Eye::Eye() : eye(0, 0, 1), type('P'), kind('n') {}

Eye::Eye(EyeKind k) : type('P'), kind(k) { Set(k); }

Eye::Eye(const P3& e, EyeType t, const P3& tgt) : eye(e), type(t), kind('o'), target(tgt) {
  UpdateKind();
}

Eye& Eye::operator=(const Eye& o) {
  eye = o.eye;
  type = o.type;
  target = o.target;
  // An unknown kind stored by Set(k) does not survive this: the offset is that of StdR, so the
  // assigned eye becomes 'R'. The defaulted copy constructor keeps k.
  UpdateKind();
  return *this;
}

Eye& Eye::operator=(const P3& e) {
  eye = e;
  UpdateKind();
  return *this;
}

int Eye::SetEye(const P3& e, EyeType t, const P3& tgt) {
  eye = e;
  type = t;
  target = tgt;
  return UpdateKind();
}

int Eye::SetType(EyeType t) {
  type = t;
  return UpdateKind();
}

int Eye::SetTarget(const P3& tgt) {
  // The kind depends on type and offset alone, so no UpdateKind is needed here.
  target = tgt;
  return 1;
}

// Writes the kind directly instead of calling UpdateKind, which would replace an unknown k by 'R'.
// The type is forced to parallel and the target is left alone.
int Eye::Set(EyeKind k) {
  const auto it = std::find_if(std::begin(kPresets), std::end(kPresets),
                               [k](const Preset& p) { return p.kind == k; });
  eye = it != std::end(kPresets) ? it->offset : StdR().offset;
  type = 'P';
  kind = k;
  return 1;
}

int Eye::Set(const std::wstring& name) {
  const auto it = std::find_if(std::begin(kPresets), std::end(kPresets),
                               [&name](const Preset& p) { return name == p.name; });
  // Returns before any member is written, so an unknown name leaves the eye as it was.
  if (it == std::end(kPresets)) return 0;
  return Set(it->kind);
}

bool Eye::operator==(const Eye& o) const {
  return eye == o.eye && type == o.type && target == o.target;
}

int Eye::UpdateKind() {
  // Starting from 'o' lets a perspective return at once without a preset kind. P3to2 relies on
  // this, because its direct formulas hold for parallel views.
  kind = 'o';
  if (type != 'P') return 1;
  const P3 u = eye.Uni();
  for (const Preset& p : kPresets) {
    // Comparing unit vectors leaves the distance out: (0, -5, 0) is a front view just as (0,
    // -10000, 0) is.
    if (p.offset.Uni() == u) {
      kind = p.kind;
      break;
    }
  }
  return 1;
}

double Eye::GetAngleXY() const { return P2().Angle(P2(1, 0), P2(eye.x, eye.y)); }

double Eye::GetAngleZ() const {
  // Using |y| gives front and back views the same sign of elevation, and x is ignored: StdR gives
  // atan(6000 / 10000), about 31 degrees. Below the horizon the angle comes out near a full turn,
  // so 315 degrees is folded to -45.
  const double a = P2().Angle(P2(1, 0), P2(std::fabs(eye.y), eye.z));
  return a > kPi ? a - k2Pi : a;
}

Eye Eye::GetSpinXY(double theta) const {
  const P2 xy = P2(eye.x, eye.y).Spin(theta);
  return Eye(P3(xy.x, xy.y, eye.z), type, target);
}

Eye Eye::GetSpinZ(double theta) const {
  const double now = GetAngleZ();
  double a = ClampElevation(now + theta);
  if (type == '2') {
    // The limit applies to the elevation itself; an angle kept beyond a
    // half turn is judged by its equivalent in (-pi, pi].
    const double e = std::remainder(a, k2Pi);
    // With a = 280 degrees, e is -80 and the result is -75. Comparing a itself would wrongly pick
    // +75.
    if (std::fabs(e) > kDeg75) a = e < 0 ? -kDeg75 : kDeg75;
  }
  double d = a - now;
  // The elevation was measured on |y|, so for a negative y the real y-z vector has to turn the
  // other way to rise. From (-1, 0), raising by 30 degrees spins by -30 and gives z = 0.5.
  if (eye.y < 0) d = -d;
  const P2 yz = P2(eye.y, eye.z).Spin(d);
  return Eye(P3(eye.x, yz.x, yz.y), type, target);
}

double Eye::GetViewAngle(const E6& extent) const {
  // The eight corners with z varying fastest; the first of equally far
  // corners is taken.
  P3 farthest;
  // Below any distance, so the first corner is accepted even when it coincides with the target.
  double m = -1.0;
  for (int i = 0; i < 8; ++i) {
    const P3 c((i & 4) ? extent.max.x : extent.min.x, (i & 2) ? extent.max.y : extent.min.y,
               (i & 1) ? extent.max.z : extent.min.z);
    const double dist = c.Distance(target);
    if (dist > m) {
      m = dist;
      farthest = c;
    }
  }
  double dist = eye.Distance(farthest);
  // A nonzero distance keeps the angle below a half turn: m = 10 gives about 169 degrees instead
  // of 180.
  if (dist == 0.0) dist = 1.0;
  return 2.0 * std::atan2(m, dist);
}

EyeType Eye::GetEyeType(char c) {
  if (c == '2') return '2';
  if (c == '3') return '3';
  return 'P';
}

Prj::Prj(const Eye& e) {
  eye_ = e;
  Cnv();
}

Prj::Prj(const P3& p, EyeType type, const P3& target) {
  eye_.SetEye(p, type, target);
  Cnv();
}

Prj::Prj(double x, double y, double z, EyeType type, const P3& target) {
  eye_.SetEye(P3(x, y, z), type, target);
  Cnv();
}

Prj::Prj(EyeKind kind, const P3& target) {
  eye_.Set(kind);
  eye_.SetTarget(target);
  Cnv();
}

// The matrix can be copied without Cnv because it is built from offset, type and target, not from
// the kind. The eye is assigned in the body so that its kind is looked up again.
Prj::Prj(const Prj& o) : matrix_(o.matrix_) { eye_ = o.eye_; }

Prj& Prj::operator=(const Prj& o) {
  eye_ = o.eye_;
  matrix_ = o.matrix_;
  return *this;
}

// Builds translation, turn about z, tilt about x and perspective, then multiplies them in that
// order, since row vectors meet the leftmost factor first. The result is stored last, so a return
// of 0 leaves the previous matrix in place.
int Prj::Cnv() {
  if (eye_.type != 'P' && eye_.type != '2' && eye_.type != '3') eye_.SetType('P');
  const EyeType type = eye_.type;
  const P3& e = eye_.eye;
  // A parallel view does not depend on the target; perspectives move the
  // absolute eye point to the origin.
  const P3 t = type == 'P' ? e : eye_.GetEyePoint();

  double az = 0.0;
  double el = 0.0;
  const double r = std::sqrt(e.x * e.x + e.y * e.y);
  // Straight above or below there is no azimuth and x / r would divide by zero, so az stays 0. The
  // 0.01 in PlnL avoids this branch on purpose of its result: az becomes 90 degrees and the plan
  // appears turned by a quarter.
  if (r == 0.0) {
    el = e.z > 0 ? kPi / 2 : -kPi / 2;
  } else {
    const double d = std::sqrt(e.z * e.z + r * r);
    // Azimuth counts from the front (-y) towards +x: front 0, right 90, left -90 degrees. asin
    // cannot tell front from back, so y > 0 is mirrored, which puts the back at 180.
    az = std::asin(e.x / r);
    if (e.y > 0) az = kPi - az;
    el = std::acos(r / d);
    if (e.z < 0) el = -el;
  }

  Matrix m(4, 4);
  Matrix rz(4, 4);
  Matrix rx(4, 4);
  Matrix p(4, 4);
  if (m.GetRowCnt() != 4 || rz.GetRowCnt() != 4 || rx.GetRowCnt() != 4 || p.GetRowCnt() != 4)
    return 0;

  m.Set(3, 0, -t.x);
  m.Set(3, 1, -t.y);
  m.Set(3, 2, -t.z);

  // Plain sines and cosines: the angles come from asin and acos and are
  // never snapped.
  const double a = -az;
  // For the right view az is 90 degrees, so (x, y) becomes (y, -x): y runs across and depth grows
  // towards -x, as in case 'r' of P3to2.
  rz.Set(0, 0, std::cos(a));
  rz.Set(0, 1, std::sin(a));
  rz.Set(1, 0, -std::sin(a));
  rz.Set(1, 1, std::cos(a));

  // For a view from above el is 90 degrees, so (y, z) becomes (-z, y): depth grows downward and y
  // points up the picture.
  rx.Set(1, 1, std::cos(el));
  rx.Set(1, 2, std::sin(el));
  rx.Set(2, 1, -std::sin(el));
  rx.Set(2, 2, std::cos(el));

  // A point at depth d gets w = 0.0006 d and a depth of 1 - 10000 / d after division. At d =
  // 10000, w is 6 and the depth 0; at d = 20000, they are 12 and 0.5.
  p.Set(1, 1, PRJ_K / PRJ_H);
  p.Set(1, 3, PRJ_K / PRJ_H);
  p.Set(3, 1, -PRJ_K);
  p.Set(3, 3, 0.0);

  if (!m.Mlt(rz)) return 0;
  // Without the tilt, type '2' keeps z as the picture's upward axis, so vertical edges stay
  // vertical; the height of the eye still acts through the translation.
  if (type != '2' && !m.Mlt(rx)) return 0;
  if (type != 'P' && !m.Mlt(p)) return 0;
  matrix_ = m;
  return 1;
}

int Prj::Cnv(EyeKind kind) {
  eye_.Set(kind);
  return Cnv();
}

int Prj::Cnv(double x, double y, double z, EyeType type) {
  eye_.eye = P3(x, y, z);
  // The offset was written straight into the member, so this call is also what brings the kind up
  // to date. It has to follow that write.
  eye_.SetType(type);
  return Cnv();
}

int Prj::Cnv(const P3& p, EyeType type) {
  eye_ = p;
  eye_.SetType(type);
  return Cnv();
}

int Prj::Cnv(const Eye& e) {
  eye_ = e;
  return Cnv();
}

int Prj::SetTarget(const P3& target) {
  eye_.SetTarget(target);
  return Cnv();
}

int Prj::SetTarget(const P3& extMin, const P3& extMax) { return SetTarget(extMin.Mid(extMax)); }

void Prj::ByMatrix(double x, double y, double z, double* x2, double* d, double* y2) const {
  double c[4];
  for (int j = 0; j < 4; ++j) {
    c[j] =
        x * matrix_.Get(0, j) + y * matrix_.Get(1, j) + z * matrix_.Get(2, j) + matrix_.Get(3, j);
  }
  // A parallel view gives w = 1, by which a division changes no bit.
  if (c[3] == 1.0) {
    *x2 = c[0];
    *d = c[1];
    *y2 = c[2];
    return;
  }
  // A negative w, for a point behind the eye, is used as it is and mirrors the picture: x = 600
  // with w = -6 gives -100.
  const double w = c[3] == 0.0 ? kTinyW : c[3];
  *x2 = c[0] / w;
  *d = c[1] / w;
  *y2 = c[2] / w;
}

int Prj::P3to2(double x, double y, double z, double* x2, double* d, double* y2) const {
  const P3& e = eye_.eye;
  double px = 0.0;
  double pd = 0.0;
  double py = 0.0;
  // These formulas give what the matrix would, without the rounding of its sines and cosines. The
  // offset components they leave out are zero in these presets, and depth counts from the eye: in
  // the front view y = -10000 gives 0.
  switch (eye_.kind) {
    case 'n':
      px = x;
      pd = e.z - z;
      py = y;
      break;
    case 'f':
      px = x;
      pd = y - e.y;
      py = z;
      break;
    case 'c':
      px = -x;
      pd = e.y - y;
      py = z;
      break;
    case 'r':
      px = y;
      pd = e.x - x;
      py = z;
      break;
    case 'l':
      px = -y;
      pd = x - e.x;
      py = z;
      break;
    // The plan kinds 'p' and 'm' also come here, along with oblique views, perspectives and 'o'.
    default:
      ByMatrix(x, y, z, &px, &pd, &py);
      break;
  }
  if (x2) *x2 = px;
  if (d) *d = pd;
  if (y2) *y2 = py;
  return 1;
}

int Prj::P3to2(double x, double y, double z, double* x2, double* y2) const {
  return P3to2(x, y, z, x2, nullptr, y2);
}

int Prj::P3to2(const P3& p, P2* p2) const {
  if (!p2) return P3to2(p.x, p.y, p.z, nullptr, nullptr, nullptr);
  return P3to2(p.x, p.y, p.z, &p2->x, nullptr, &p2->y);
}

P2 Prj::P3to2(const P3& p) const {
  P2 p2;
  P3to2(p, &p2);
  return p2;
}

int Prj::P3to2(const Matrix& d3, Matrix* d2) const {
  if (!d2) return 0;
  const int rows = d3.GetRowCnt();
  // A wider d2 with the right row count is kept and its further columns stay untouched. Each row
  // is read before it is written, so d2 may be d3 itself.
  if (d2->GetRowCnt() != rows || d2->GetColCnt() < 3) {
    if (!d2->Change(rows, 3)) return 0;
  }
  for (int i = 0; i < rows; ++i) {
    double x2 = 0.0;
    double d = 0.0;
    double y2 = 0.0;
    ByMatrix(d3.Get(i, 0), d3.Get(i, 1), d3.Get(i, 2), &x2, &d, &y2);
    d2->Set(i, 0, x2);
    d2->Set(i, 1, d);
    d2->Set(i, 2, y2);
  }
  return 1;
}

int Prj::GetLBRT(double x1, double y1, double z1, double x2, double y2, double z2, R4* lbrt) const {
  const double xs[2] = {x1, x2};
  const double ys[2] = {y1, y2};
  const double zs[2] = {z1, z2};
  R4 box;
  // Bits of i choose the corner. Straight edges stay straight, so the corners bound the whole box
  // as long as it lies in front of the eye.
  for (int i = 0; i < 8; ++i) {
    double px = 0.0;
    double pd = 0.0;
    double py = 0.0;
    ByMatrix(xs[(i >> 2) & 1], ys[(i >> 1) & 1], zs[i & 1], &px, &pd, &py);
    const P2 p(px, py);
    // Seeding with the first corner keeps the initial value of box out of the bounds.
    if (i == 0) {
      box = R4(p, p);
    } else {
      box.Extent(p);
    }
  }
  if (lbrt) *lbrt = box;
  return 1;
}

int Prj::GetLBRT(const P3& p1, const P3& p2, R4* lbrt) const {
  return GetLBRT(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, lbrt);
}

int Prj::GetLBRT(double x2, double y2, double z2, R4* lbrt) const {
  return GetLBRT(0, 0, 0, x2, y2, z2, lbrt);
}

int Prj::GetLBRT(const P3& p2, R4* lbrt) const { return GetLBRT(P3(), p2, lbrt); }

R4 Prj::GetLBRT(const P3& p1, const P3& p2) const {
  R4 r;
  GetLBRT(p1, p2, &r);
  return r;
}

R4 Prj::GetLBRT(const E6& e) const { return GetLBRT(e.min, e.max); }
