// DXF entities drawn as wire frames on a drawing context, through a
// projection to 2D and a scale to device pixels.
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

#include "formats/dxf/dxf_document.h"
#include "formats/dxf/dxf_entities.h"
#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/dc.h"

namespace {

// Circles and arcs are drawn with 36 points, 10 degrees apart.
constexpr int kCirclePoints = 36;
constexpr double kStepDegrees = 10.0;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Truncated toward zero and held within +-limit (0 for no number), so that
// a huge or meaningless value in a file gives a large value rather than
// undefined behaviour.
int truncated(double v, int limit = INT_MAX) {
  if (std::isnan(v)) return 0;
  if (v >= limit) return limit;
  if (v <= -limit) return -limit;
  return static_cast<int>(v);
}

// Font sizes in device pixels are held to this: a text taller than any
// device still covers it, and the text engine's sizes stay in range.
constexpr int kMaxFontPixels = 16384;

// Model points to device points and the pen strokes between them.
class WireFrame {
 public:
  WireFrame(platform::DC* dc, const Prj& prj, const Scale& scale)
      : dc_(dc), prj_(prj), scale_(scale) {}

  void MoveTo(const P3& p) { dc_->MoveTo(Device(p)); }
  void LineTo(const P3& p) { dc_->LineTo(Device(p)); }

 private:
  platform::Point Device(const P3& p) const {
    const Pi2 d = scale_.Ps(prj_.P3to2(p));
    return {d.x, d.y};
  }

  platform::DC* dc_;
  const Prj& prj_;
  const Scale& scale_;
};

// The entity's own pen while it draws, when the caller lets it choose one.
class OwnPen {
 public:
  OwnPen(platform::DC* dc, int nopPen, const DxfCommon& entity) : dc_(dc) {
    if (nopPen == 0)
      previous_ = dc_->SelectObject(platform::Pen(platform::PS_SOLID, 1, entity.GetColor()));
  }
  ~OwnPen() {
    if (previous_) dc_->SelectObject(*previous_);
  }
  OwnPen(const OwnPen&) = delete;
  OwnPen& operator=(const OwnPen&) = delete;

 private:
  platform::DC* dc_;
  std::optional<platform::Pen> previous_;
};

// The points of a circle (in steps of 10 degrees from the start angle) at
// its base, and with a thickness also raised by it: each point is joined to
// its raised twin, and the raised points to one another.
template <class Angle>
void DrawRing(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
              const DxfCircle& circle, Angle angle, bool closed) {
  const OwnPen pen(pDC, nopPen, circle);
  WireFrame frame(pDC, prj, scale);
  const P3& c = circle.point;
  auto rim = [&](double degrees, double z) {
    const double a = radians(degrees);
    return circle.GetWCS(P3(c.x + circle.r * std::cos(a), c.y + circle.r * std::sin(a), z));
  };
  P3 first;
  P3 raisedBefore;
  for (int i = 0; i < kCirclePoints; ++i) {
    const double degrees = angle(i);
    const P3 p = rim(degrees, c.z);
    if (i == 0) {
      frame.MoveTo(p);
      first = p;
    } else {
      frame.LineTo(p);
    }
    if (circle.thick != 0.0) {
      const P3 raised = rim(degrees, c.z + circle.thick);
      frame.LineTo(raised);
      if (i > 0) frame.LineTo(raisedBefore);
      frame.MoveTo(p);
      raisedBefore = raised;
    }
  }
  if (closed) frame.LineTo(first);
}

// Every entity of the lists placed by insert, the inserts with blocks.
int DrawEntities(const DxfEntities& entities, platform::DC* pDC, const Prj& prj, const Scale& scale,
                 int nopPen, const DxfBlocks& blocks, const DxfInsert& insert) {
  auto each = [&](const auto& list) {
    for (const auto& entity : list) entity.Draw(pDC, prj, scale, nopPen, insert);
  };
  each(entities.lines);
  each(entities.points);
  each(entities.circles);
  each(entities.arcs);
  each(entities.solids);
  each(entities.texts);
  each(entities.polylines);
  each(entities.d3faces);
  for (const DxfInsert& reference : entities.inserts) {
    reference.Draw(pDC, prj, scale, nopPen, blocks);
  }
  return 1;
}

}  // namespace

int DxfCommon::Draw(platform::DC*, const Prj&, const Scale&, int, const DxfInsert&) const {
  return 1;
}

int DxfPoint::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                   const DxfInsert&) const {
  const OwnPen pen(pDC, nopPen, *this);
  if (thick != 0.0) {
    WireFrame frame(pDC, prj, scale);
    frame.MoveTo(point);
    frame.LineTo(point + normal * thick);
  }
  return 1;
}

int DxfCircle::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                    const DxfInsert&) const {
  DrawRing(
      pDC, prj, scale, nopPen, *this, [](int i) { return kStepDegrees * i; }, true);
  return 1;
}

int DxfArc::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                 const DxfInsert&) const {
  const double end = angleS > angleE ? angleE + 360.0 : angleE;
  auto angle = [&](int i) {
    const double a = angleS + kStepDegrees * i;
    return a > end ? angleE : a;
  };
  DrawRing(pDC, prj, scale, nopPen, *this, angle, false);
  return 1;
}

int DxfVertex::Draw(platform::DC*, const Prj&, const Scale&, int, const DxfInsert&) const {
  return 1;
}

int DxfInsert::Draw(platform::DC*, const Prj&, const Scale&, int, const DxfBlocks&) const {
  return 1;
}

int DxfLine::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                  const DxfInsert& insert) const {
  const P3 a = insert.InsertPoint(point1);
  const P3 b = insert.InsertPoint(point2);
  const OwnPen pen(pDC, nopPen, *this);
  WireFrame frame(pDC, prj, scale);
  frame.MoveTo(a);
  frame.LineTo(b);
  if (thick != 0.0) {
    const P3 e = normal * thick;
    frame.MoveTo(a);
    frame.LineTo(b);
    frame.LineTo(point2 + e);
    frame.LineTo(point1 + e);
    frame.LineTo(a);
  }
  return 1;
}

int DxfSolid::Draw(platform::DC*, const Prj&, const Scale&, int, const DxfInsert&) const {
  return 1;
}

int Dxf3dface::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                    const DxfInsert& insert) const {
  const P3 corners[] = {insert.InsertPoint(point1), insert.InsertPoint(point2),
                        insert.InsertPoint(point3), insert.InsertPoint(point4)};
  const OwnPen pen(pDC, nopPen, *this);
  WireFrame frame(pDC, prj, scale);
  frame.MoveTo(corners[0]);
  frame.LineTo(corners[1]);
  frame.LineTo(corners[2]);
  frame.LineTo(corners[3]);
  frame.LineTo(corners[0]);
  return 1;
}

int DxfText::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                  const DxfInsert& insert) const {
  const Placement p = Place();
  const P2 a = prj.P3to2(insert.InsertPoint(P3(p.anchor.x, p.anchor.y, point1.z)));
  platform::LOGFONTW log;
  log.lfHeight = truncated(scale.S() * p.height, kMaxFontPixels);
  log.lfWidth = truncated(scale.S() * p.height * p.width, kMaxFontPixels);
  log.lfEscapement = truncated(p.rotate * 10.0);
  log.lfOrientation = truncated(italic * 10.0);
  log.lfWeight = 100;
  log.lfCharSet = platform::SHIFTJIS_CHARSET;
  log.lfClipPrecision = 16;  // angles turn by the coordinate system's direction
  const platform::Font previousFont = pDC->SelectObject(platform::Font(log));
  std::optional<platform::COLORREF> previousColor;
  if (nopPen == 0) previousColor = pDC->SetTextColor(GetColor());
  pDC->SetBkMode(platform::TRANSPARENT);
  // The top of the box above the anchor, at the side the justification
  // holds.
  const Pi2 at = scale.Ps(a.Spin(P2(a.x, a.y + p.top), radians(p.rotate)));
  const std::uint32_t align = pDC->SetTextAlign(p.side == -1  ? platform::TA_LEFT
                                                : p.side == 0 ? platform::TA_CENTER
                                                              : platform::TA_RIGHT);
  pDC->TextOut(at.x, at.y, text);
  pDC->SetTextAlign(align);
  pDC->SelectObject(previousFont);
  if (previousColor) pDC->SetTextColor(*previousColor);
  return 1;
}

int DxfPolyline::Draw(platform::DC*, const Prj&, const Scale&, int, const DxfInsert&) const {
  return 1;
}

int DxfEntities::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                      const DxfBlocks& blocks) const {
  return DrawEntities(*this, pDC, prj, scale, nopPen, blocks, DxfInsert());
}

int DxfTCommon::Draw(platform::DC*) const { return 1; }

int DxfTable::Draw(platform::DC* pDC) const {
  auto each = [&](const auto& list) {
    for (const auto& entry : list) entry.Draw(pDC);
  };
  each(appids);
  each(dimstyles);
  each(ltypes);
  each(layers);
  each(styles);
  each(ucss);
  each(views);
  each(vports);
  return 1;
}

int DxfTables::Draw(platform::DC* pDC) const {
  for (const DxfTable& table : tables) table.Draw(pDC);
  return 1;
}

int DxfBlock::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
                   const DxfBlocks& blocks, const DxfInsert& insert) const {
  DrawEntities(*this, pDC, prj, scale, nopPen, blocks, insert);
  endblk.Draw(pDC, prj, scale, nopPen, insert);
  return 1;
}

int DxfBlock::DrawName(platform::DC*) const { return 1; }

int DxfBlocks::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen) const {
  const DxfInsert origin;
  for (const DxfBlock& block : blocks) block.Draw(pDC, prj, scale, nopPen, *this, origin);
  return 1;
}

int DxfBlocks::DrawName(platform::DC* pDC) const {
  for (const DxfBlock& block : blocks) block.DrawName(pDC);
  return 1;
}

int Dxf::Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen) const {
  tables.Draw(pDC);
  blocks.DrawName(pDC);
  return entities.Draw(pDC, prj, scale, nopPen, blocks);
}
