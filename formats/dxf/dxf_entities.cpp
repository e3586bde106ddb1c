/*
 * Turns the text of group values into entity fields and works out geometry from them: colours,
 * world coordinates, insertions, extents and text boxes. Each setter converts its value with
 * DxfToInt or DxfToReal and stores it without checking it against other fields, so groups may
 * arrive in any order. The computing methods are const and read the fields afresh on each call, so
 * their results hold only once the entity's setters have run.
 */
#include "formats/dxf/dxf_entities.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "formats/dxf/dxf_number.h"
#include "foundation/display_width.h"
#include "geometry/color.h"

namespace {

// Order matters: swapping a and b flips the sign of the result. GetWCS relies on this for the
// direction of its axes.
P3 cross(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Grows a box that is already set; the callers must fill both corners first.
void widen(P3& extMin, P3& extMax, const P3& p) {
  extMin = extMin.ExtMin(p);
  extMax = extMax.ExtMax(p);
}

}  // namespace

void DxfCommon::SetColor(std::wstring_view value) { color = DxfToInt(value); }
// The normal arrives one coordinate at a time and is not brought to unit length, so GetWCS works
// with the length the file gave.
void DxfCommon::SetNormalX(std::wstring_view value) { normal.x = DxfToReal(value); }
void DxfCommon::SetNormalY(std::wstring_view value) { normal.y = DxfToReal(value); }
void DxfCommon::SetNormalZ(std::wstring_view value) { normal.z = DxfToReal(value); }
void DxfCommon::SetThick(std::wstring_view value) { thick = DxfToReal(value); }

std::uint32_t DxfCommon::GetColor() const {
  // Keeps the low 16 bits and reads them as signed: 65535 becomes -1, while 256 stays 256.
  return ColorDxfToRef(static_cast<short>(static_cast<std::uint16_t>(color & 0xFFFF)));
}

P3 DxfCommon::GetWCS(const P3& ecs) const {
  const P3& n = normal;
  // The general path gives the same point for this default normal; returning early spares the work
  // and any rounding.
  if (n == P3(0.0, 0.0, 1.0)) return ecs;
  constexpr double kNearAxis = 1.0 / 64.0;
  // Near the z axis a cross product with z would be almost zero and its direction unreliable, so y
  // takes its place. With n = (0, 0, -1), ax is (-1, 0, 0) and ay is (0, 1, 0), so (x, y, z)
  // becomes (-x, y, -z).
  const P3 axis = std::abs(n.x) < kNearAxis && std::abs(n.y) < kNearAxis ? P3(0.0, 1.0, 0.0)
                                                                         : P3(0.0, 0.0, 1.0);
  const P3 ax = cross(axis, n).Uni();
  const P3 ay = cross(n, ax);
  return ax * ecs.x + ay * ecs.y + n * ecs.z;
}

void DxfPoint::SetPoint1X(std::wstring_view value) { point.x = DxfToReal(value); }
void DxfPoint::SetPoint1Y(std::wstring_view value) { point.y = DxfToReal(value); }
void DxfPoint::SetPoint1Z(std::wstring_view value) { point.z = DxfToReal(value); }

void DxfPoint::GetExtents(P3& extMin, P3& extMax) const {
  extMin = point;
  extMax = point;
}

void DxfCircle::SetR(std::wstring_view value) { r = DxfToReal(value); }

void DxfArc::SetAngleS(std::wstring_view value) { angleS = DxfToReal(value); }
void DxfArc::SetAngleE(std::wstring_view value) { angleE = DxfToReal(value); }

void DxfVertex::SetFlag(std::wstring_view value) { flag = DxfToInt(value); }
void DxfVertex::SetIndex1(std::wstring_view value) { index1 = DxfToInt(value); }
void DxfVertex::SetIndex2(std::wstring_view value) { index2 = DxfToInt(value); }
void DxfVertex::SetIndex3(std::wstring_view value) { index3 = DxfToInt(value); }
void DxfVertex::SetIndex4(std::wstring_view value) { index4 = DxfToInt(value); }

void DxfInsert::SetAttrib(std::wstring_view value) { attrib = DxfToInt(value); }
void DxfInsert::SetScaleX(std::wstring_view value) { scaleX = DxfToReal(value); }
void DxfInsert::SetScaleY(std::wstring_view value) { scaleY = DxfToReal(value); }
void DxfInsert::SetScaleZ(std::wstring_view value) { scaleZ = DxfToReal(value); }
void DxfInsert::SetRotate(std::wstring_view value) { rotate = DxfToReal(value); }

// The turn affects x and y only. With unit scales, a rotation of 90 and the insertion point (5, 5,
// 0), the point (1, 0, 0) lands on (5, 6, 0).
P3 DxfInsert::InsertPoint(const P3& p) const {
  const double angle = rotate * std::numbers::pi / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {(c * p.x - s * p.y) * scaleX + point.x, (c * p.y + s * p.x) * scaleY + point.y,
          scaleZ * p.z + point.z};
}

void DxfLine::SetPoint1X(std::wstring_view value) { point1.x = DxfToReal(value); }
void DxfLine::SetPoint1Y(std::wstring_view value) { point1.y = DxfToReal(value); }
void DxfLine::SetPoint1Z(std::wstring_view value) { point1.z = DxfToReal(value); }
void DxfLine::SetPoint2X(std::wstring_view value) { point2.x = DxfToReal(value); }
void DxfLine::SetPoint2Y(std::wstring_view value) { point2.y = DxfToReal(value); }
void DxfLine::SetPoint2Z(std::wstring_view value) { point2.z = DxfToReal(value); }

void DxfLine::GetExtents(P3& extMin, P3& extMax) const {
  extMin = point1.ExtMin(point2);
  extMax = point1.ExtMax(point2);
}

void DxfSolid::SetPoint3X(std::wstring_view value) { point3.x = DxfToReal(value); }
void DxfSolid::SetPoint3Y(std::wstring_view value) { point3.y = DxfToReal(value); }
void DxfSolid::SetPoint3Z(std::wstring_view value) { point3.z = DxfToReal(value); }
void DxfSolid::SetPoint4X(std::wstring_view value) { point4.x = DxfToReal(value); }
void DxfSolid::SetPoint4Y(std::wstring_view value) { point4.y = DxfToReal(value); }
void DxfSolid::SetPoint4Z(std::wstring_view value) { point4.z = DxfToReal(value); }

void Dxf3dface::SetEdge(std::wstring_view value) { edge = DxfToInt(value); }

void Dxf3dface::GetExtents(P3& extMin, P3& extMax) const {
  // Must come first: it overwrites both corners with the box of point1 and point2, which the two
  // calls after it then widen.
  DxfLine::GetExtents(extMin, extMax);
  widen(extMin, extMax, point3);
  widen(extMin, extMax, point4);
}

DxfText::Placement DxfText::Place() const {
  // The proportions of the fallback face: descenders and lower-case letters
  // as parts of the character height.
  constexpr double kDescender = 0.285;
  constexpr double kLowerCase = 0.75;
  // Only the box length uses the 0.5 default; p.width keeps the 0, so that callers can still tell
  // that no factor was given.
  const double w = width == 0.0 ? 0.5 : width;
  const double cells = GetLengthB(text);
  Placement p{P2(point1.x, point1.y), P2(), rotate, height, width, height * w * cells, -1, 0.0};
  // Aligned and fit (3 and 5) count only with verPos 0. An unknown pair, such as 3 with 2, falls
  // through both branches and is placed as left and baseline at point1.
  const bool known = horPos >= 0 && horPos <= 5 && verPos >= 0 && verPos <= 3 &&
                     (horPos < 3 || horPos == 4 || verPos == 0);
  double baseline = 0.0;  // the baseline above the anchor
  if (known && (horPos == 3 || horPos == 5)) {
    const P2 a(point1.x, point1.y);
    const P2 b(point2.x, point2.y);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double span = std::hypot(dx, dy);
    p.anchor = P2((a.x + b.x) / 2, (a.y + b.y) / 2);
    p.side = 0;
    // With coinciding or non-finite points there is no direction to follow, so the text keeps its
    // own rotation and size, centred on the midpoint.
    if (span > 1e-12 && std::isfinite(span)) {
      p.rotate = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
      // A text without cells or height has no length to stretch, and the division needs one above
      // zero.
      if (p.length > 0.0) {
        // Height 2, no width factor and 4 cells give a length of 4. Over a span of 8 the stretch
        // is 2: aligned takes height 4, fit takes width factor 1.0, and either way the length
        // becomes 8.
        const double stretch = span / p.length;
        if (horPos == 3)
          p.height = height * stretch;
        else
          p.width = w * stretch;
        p.length = span;
      }
    }
  } else if (known && (horPos != 0 || verPos != 0)) {
    p.anchor = P2(point2.x, point2.y);
    p.side = horPos == 2 ? 1 : horPos == 0 ? -1 : 0;
    // The baseline is shifted so that the chosen level falls on the anchor. For height 10 it is
    // 2.85 for the bottom, -5 for the middle, -10 for the top and -3.75 for horPos 4 with verPos
    // 0.
    switch (verPos) {
      case 1:
        baseline = kDescender * height;
        break;
      case 2:
        baseline = -height / 2;
        break;
      case 3:
        baseline = -height;
        break;
      default:
        if (horPos == 4) baseline = -kLowerCase * height / 2;
        break;
    }
  }
  // Uses p.height rather than height, since an aligned text may have been stretched.
  p.top = baseline + p.height;
  // Steps from the anchor to the middle of the box: half the length forward when held at the left,
  // back when held at the right. The step is taken unrotated, and Spin then turns the result about
  // the anchor.
  const double across = p.side == -1 ? p.length / 2 : p.side == 1 ? -p.length / 2 : 0.0;
  p.centre = p.anchor.Spin(P2(p.anchor.x + across, p.anchor.y + baseline + p.height / 2),
                           p.rotate * std::numbers::pi / 180.0);
  return p;
}

// Stored as read, even outside the known codes; Place sorts those out.
void DxfText::SetHorPos(std::wstring_view value) { horPos = DxfToInt(value); }
void DxfText::SetVerPos(std::wstring_view value) { verPos = DxfToInt(value); }
void DxfText::SetHeight(std::wstring_view value) { height = DxfToReal(value); }
void DxfText::SetWidth(std::wstring_view value) { width = DxfToReal(value); }
void DxfText::SetRotate(std::wstring_view value) { rotate = DxfToReal(value); }
void DxfText::SetItalic(std::wstring_view value) { italic = DxfToReal(value); }

void DxfPolyline::SetPoint1X(std::wstring_view value) { point.x = DxfToReal(value); }
void DxfPolyline::SetPoint1Y(std::wstring_view value) { point.y = DxfToReal(value); }
void DxfPolyline::SetPoint1Z(std::wstring_view value) { point.z = DxfToReal(value); }
// This overload stores the group 66 value; the one taking a DxfVertex appends to the list.
void DxfPolyline::SetVertex(std::wstring_view value) { vertexFlag = DxfToInt(value); }
void DxfPolyline::SetFlag(std::wstring_view value) { flag = DxfToInt(value); }
void DxfPolyline::SetMorV(std::wstring_view value) { morV = DxfToInt(value); }
void DxfPolyline::SetNorS(std::wstring_view value) { norS = DxfToInt(value); }

// Assigning a fresh value empties every list at once, so a list added to the struct later is
// covered too.
void DxfEntities::Clear() { *this = DxfEntities(); }

// Inner blanks go as well as outer ones: " A 1 " becomes "A1".
std::wstring DxfTrimSpace(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(out),
               [](wchar_t c) { return c != L' '; });
  return out;
}
