/*
 * Turns drawing calls in logical units into lines, polygons and pixel blocks in device pixels, and
 * hands these to the Device methods, which do the drawing. A shape is noted with its logical
 * arguments when noting_ is set, mapped by LPtoDP, cut into straight pieces if curved, and passed
 * to StrokeOrAdd and FillFigures. state_ holds the selected objects, modes and mapping these steps
 * read; SaveDC and RestoreDC stack copies of it. While path_ is open, outlines gather there
 * undrawn, so BeginPath, the shapes, EndPath and a fill or stroke call have to come in that order.
 */
#include "platform/dc.h"

#include "platform/dc_geometry.h"
#include "platform/scanline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

using dc_geometry::Normalized;
using dc_geometry::RectOutline;
using dc_geometry::Round;

// Enough segments that a chord strays less than a quarter pixel from the
// curve of radius r.
int SegmentsFor(double r, double sweep) {
  if (r < 1) return 4;
  // A chord over the angle step lies r * (1 - cos(step / 2)) off the curve, and solving that for
  // 0.25 gives this line. For r = 100 and a full turn, step is 2 * acos(0.9975) = 0.1414, and
  // 6.283 / 0.1414 rounds up to 45 segments.
  const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
  return std::clamp(int(std::ceil(sweep / step)), 4, 4096);
}

// The points of an elliptic arc in device pixels (y down), counter-clockwise
// on screen from angle a0 over `sweep` radians.
void AppendArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double a0,
               double sweep) {
  const int n = SegmentsFor(std::max(rx, ry), std::abs(sweep));
  // Both ends are included, so n segments give up to n + 1 points. A point that rounds onto the
  // one before it is dropped, also where `out` already ends in an earlier arc, as in RoundRect.
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    const Point p{Round(cx + rx * std::cos(a)), Round(cy - ry * std::sin(a))};
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
}

// Gives the angle of p on the unit circle the ellipse is squeezed into, the form AppendArc takes.
// With radii 20 and 10 around (0, 0), the point (20, -10) gives atan2(1, 1), 45 degrees, where its
// plain direction would be 26.6. The floor of 1e-9 keeps a box one pixel wide or high, whose
// radius is 0, from dividing by zero.
double ScreenAngle(double cx, double cy, double rx, double ry, Point p) {
  // Angles on the ellipse's own circle, so that a ray meets the ellipse
  // where the angle says.
  return std::atan2(-(p.y - cy) / std::max(ry, 1e-9), (p.x - cx) / std::max(rx, 1e-9));
}

}  // namespace

bool DcCall::operator==(const DcCall& other) const {
  return name == other.name && args == other.args && points == other.points &&
         counts == other.counts && text == other.text && source == other.source;
}

// ---- DC: objects and modes --------------------------------------------------

DC::DC(const DeviceCaps& caps) : caps_(caps) {
  state_.pen = GetStockPen(BLACK_PEN);
  state_.brush = GetStockBrush(WHITE_BRUSH);
  state_.font = GetStockFont(SYSTEM_FONT);
}

DC::~DC() = default;

void DC::Emit(DcCall&& call) {
  if (noting_) Note(call);
}

// Builds the record only when notes are wanted. Methods whose records hold point lists or text
// test noting_ themselves for the same reason and call Note directly.
void DC::Emit(const char* name, std::initializer_list<int> args) {
  if (noting_) Note(DcCall{name, args, {}, {}, {}, nullptr, {}});
}

Pen DC::SelectObject(const Pen& pen) {
  Pen old = std::exchange(state_.pen, pen);
  const LOGPEN& lp = pen.GetLogPen();
  Emit("SelectObject(pen)", {int(lp.lopnStyle), lp.lopnWidth.x, int(lp.lopnColor), pen.StockId()});
  return old;
}

Brush DC::SelectObject(const Brush& brush) {
  Brush old = std::exchange(state_.brush, brush);
  const LOGBRUSH& lb = brush.GetLogBrush();
  Emit("SelectObject(brush)", {int(lb.lbStyle), int(lb.lbColor), int(lb.lbHatch), brush.StockId()});
  return old;
}

Font DC::SelectObject(const Font& font) {
  Font old = std::exchange(state_.font, font);
  if (noting_) {
    const LOGFONTW& lf = font.GetLogFont();
    Note(DcCall{"SelectObject(font)",
                {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight,
                 lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, font.StockId()},
                {},
                {},
                lf.FaceName(),
                nullptr,
                {}});
  }
  return old;
}

void DC::SelectStockObject(int index) {
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
    SelectObject(GetStockBrush(index));
  } else if (index >= WHITE_PEN && index <= NULL_PEN) {
    SelectObject(GetStockPen(index));
  } else if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT) {
    SelectObject(GetStockFont(index));
  }
}

COLORREF DC::SetTextColor(COLORREF color) {
  const COLORREF old = std::exchange(state_.text_color, color & 0xFFFFFF);
  Emit("SetTextColor", {int(color)});
  return old;
}

COLORREF DC::SetBkColor(COLORREF color) {
  const COLORREF old = std::exchange(state_.bk_color, color & 0xFFFFFF);
  Emit("SetBkColor", {int(color)});
  return old;
}

// A mode outside the accepted values leaves the state alone, is not noted and returns 0. SetROP2,
// SetPolyFillMode, SetStretchBltMode and SetMapMode follow the same rule.
int DC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  const int old = std::exchange(state_.bk_mode, mode);
  Emit("SetBkMode", {mode});
  return old;
}

int DC::SetROP2(int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  const int old = std::exchange(state_.rop2, rop2);
  Emit("SetROP2", {rop2});
  return old;
}

int DC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  const int old = std::exchange(state_.fill_mode, mode);
  Emit("SetPolyFillMode", {mode});
  return old;
}

int DC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = std::exchange(state_.stretch_mode, mode);
  Emit("SetStretchBltMode", {mode});
  return old;
}

std::uint32_t DC::SetTextAlign(std::uint32_t align) {
  const std::uint32_t old = std::exchange(state_.text_align, align);
  Emit("SetTextAlign", {int(align)});
  return old;
}

// ---- mapping --------------------------------------------------------------

int DC::SetMapMode(int mode) {
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  const int old = std::exchange(state_.map_mode, mode);
  // Both extents go back to 1 by 1, so one logical unit is one pixel again.
  if (mode == MM_TEXT) {
    state_.window_ext = {1, 1};
    state_.viewport_ext = {1, 1};
  }
  Emit("SetMapMode", {mode});
  return old;
}

Point DC::SetWindowOrg(int x, int y) {
  const Point old = std::exchange(state_.window_org, Point{x, y});
  Emit("SetWindowOrg", {x, y});
  return old;
}

// The extent is taken up only outside MM_TEXT, so the mode has to be set first. A zero side is
// refused because ScaleX and ScaleY divide by it. The call is noted in either case and returns the
// extent that was in force.
Size DC::SetWindowExt(int cx, int cy) {
  const Size old = state_.window_ext;
  if (state_.map_mode != MM_TEXT && cx != 0 && cy != 0) state_.window_ext = {cx, cy};
  Emit("SetWindowExt", {cx, cy});
  return old;
}

Point DC::SetViewportOrg(int x, int y) {
  const Point old = std::exchange(state_.viewport_org, Point{x, y});
  Emit("SetViewportOrg", {x, y});
  return old;
}

Point DC::OffsetViewportOrg(int dx, int dy) {
  const Point old = state_.viewport_org;
  state_.viewport_org = {old.x + dx, old.y + dy};
  Emit("OffsetViewportOrg", {dx, dy});
  return old;
}

Size DC::SetViewportExt(int cx, int cy) {
  const Size old = GetViewportExt();
  if (state_.map_mode != MM_TEXT && cx != 0 && cy != 0) state_.viewport_ext = {cx, cy};
  Emit("SetViewportExt", {cx, cy});
  return old;
}

// The stored extent stays as the caller set it; in MM_ISOTROPIC the adjusted one is worked out at
// each call from the window extent of that moment. With a window of 100 by 100 and a viewport of
// 200 by 100 the scales are 2 and 1, so cx becomes 100 * 1 = 100 and the result is 100 by 100.
Size DC::GetViewportExt() const {
  Size ext = state_.viewport_ext;
  if (state_.map_mode != MM_ISOTROPIC) return ext;
  // Both directions take the smaller of the two scales.
  const double sx = std::abs(double(ext.cx) / state_.window_ext.cx);
  const double sy = std::abs(double(ext.cy) / state_.window_ext.cy);
  if (sx < sy) {
    ext.cy = Round(std::abs(state_.window_ext.cy) * sx) * (ext.cy < 0 ? -1 : 1) *
             (state_.window_ext.cy < 0 ? -1 : 1);
  } else if (sy < sx) {
    ext.cx = Round(std::abs(state_.window_ext.cx) * sy) * (ext.cx < 0 ? -1 : 1) *
             (state_.window_ext.cx < 0 ? -1 : 1);
  }
  return ext;
}

double DC::ScaleX() const { return double(GetViewportExt().cx) / state_.window_ext.cx; }
double DC::ScaleY() const { return double(GetViewportExt().cy) / state_.window_ext.cy; }

// The scaled distance is rounded before the viewport origin is added, so moving that origin shifts
// a drawing by whole pixels without changing its shape. With window origin 100, viewport origin 10
// and scale 0.5, x = 300 gives 200 * 0.5 + 10 = 110. MM_TEXT needs no scale and stays in integers.
Point DC::LPtoDP(Point p) const {
  if (state_.map_mode == MM_TEXT) {
    return {p.x - state_.window_org.x + state_.viewport_org.x,
            p.y - state_.window_org.y + state_.viewport_org.y};
  }
  return {Round((p.x - state_.window_org.x) * ScaleX()) + state_.viewport_org.x,
          Round((p.y - state_.window_org.y) * ScaleY()) + state_.viewport_org.y};
}

void DC::LPtoDP(Point* points, int count) const {
  for (int i = 0; i < count; ++i) points[i] = LPtoDP(points[i]);
}

// The reverse of LPtoDP: 110 in the example there goes back to (110 - 10) / 0.5 + 100 = 300. At
// scales below 1 several logical points share a pixel, so a round trip need not return the exact
// start.
void DC::DPtoLP(Point* points, int count) const {
  const double sx = ScaleX();
  const double sy = ScaleY();
  for (int i = 0; i < count; ++i) {
    points[i] = {Round((points[i].x - state_.viewport_org.x) / sx) + state_.window_org.x,
                 Round((points[i].y - state_.viewport_org.y) / sy) + state_.window_org.y};
  }
}

// Lengths have no origin, so only the scale counts, and the absolute value keeps a mirrored axis
// from making them negative.
int DC::LengthToDevice(int length, bool vertical) const {
  return Round(std::abs(length * (vertical ? ScaleY() : ScaleX())));
}

int DC::GetDeviceCaps(int index) const {
  const DeviceCaps& c = caps_;
  switch (index) {
    case TECHNOLOGY:
      return c.technology;
    case HORZRES:
      return c.width;
    case VERTRES:
      return c.height;
    // Millimetres at 25.4 per inch.
    case HORZSIZE:
      // 960 pixels at 96 per inch give 960 * 25.4 / 96 = 254 mm.
      return Round(c.width * 25.4 / c.dpi_x);
    case VERTSIZE:
      return Round(c.height * 25.4 / c.dpi_y);
    case LOGPIXELSX:
      return c.dpi_x;
    case LOGPIXELSY:
      return c.dpi_y;
    case BITSPIXEL:
      return c.bits_pixel;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return c.num_colors;
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP;
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    case SIZEPALETTE:
      return 0;
    case PHYSICALWIDTH:
      // The printable width plus physical_offset_x on both sides: 4760 with an offset of 100 gives
      // 4960. A device that is no printer reports 0 for the four physical values.
      return c.technology == DT_RASPRINTER ? c.width + 2 * c.physical_offset_x : 0;
    case PHYSICALHEIGHT:
      return c.technology == DT_RASPRINTER ? c.height + 2 * c.physical_offset_y : 0;
    case PHYSICALOFFSETX:
      return c.technology == DT_RASPRINTER ? c.physical_offset_x : 0;
    case PHYSICALOFFSETY:
      return c.technology == DT_RASPRINTER ? c.physical_offset_y : 0;
    default:
      return 0;
  }
}

// ---- shapes ---------------------------------------------------------------

void DC::StrokeOrAdd(std::vector<Point>&& line, bool closed) {
  if (path_.open) {
    path_.figures.push_back(std::move(line));
    path_.closed.push_back(closed);
    return;
  }
  if ((state_.pen.GetLogPen().lopnStyle & PS_STYLE_MASK) == PS_NULL || line.empty()) return;
  // A pen's width is in logical units, as every other length.
  LOGPEN pen = state_.pen.GetLogPen();
  // Widths of 0 and 1 are passed on unscaled. A wider pen follows the horizontal scale but never
  // gets thinner than one pixel: width 3 at scale 0.2 gives 0.6 and ends as 1.
  if (pen.lopnWidth.x > 1) pen.lopnWidth.x = std::max(1, LengthToDevice(pen.lopnWidth.x, false));
  DeviceStroke(line, closed, Pen(pen));
}

void DC::FillFigures(const std::vector<std::vector<Point>>& figures) {
  if (state_.brush.GetLogBrush().lbStyle == BS_NULL) return;
  DeviceFill(figures, state_.fill_mode, state_.brush);
}

// The fill goes first so that the pen's outline lies on top of it. In an open path the outline
// alone is kept, and filling waits for FillPath or StrokeAndFillPath.
void DC::DrawClosed(std::vector<Point>&& fill, std::vector<Point>&& outline) {
  if (path_.open) {
    StrokeOrAdd(std::move(outline), true);
    return;
  }
  FillFigures({std::move(fill)});
  StrokeOrAdd(std::move(outline), true);
}

void DC::DrawOpen(std::vector<Point>&& line) { StrokeOrAdd(std::move(line), false); }

Point DC::MoveTo(int x, int y) {
  const Point old = std::exchange(state_.position, Point{x, y});
  // In an open path each move begins a new figure with this one point, which the next LineTo,
  // PolylineTo or PolyBezierTo extends. A figure left at a single point is skipped by the stroke
  // methods.
  if (path_.open) {
    path_.figures.push_back({LPtoDP(state_.position)});
    path_.closed.push_back(false);
  }
  Emit("MoveTo", {x, y});
  return old;
}

// Joins the points to the path's last figure when that figure is open and ends exactly at `from`;
// otherwise a new one starts there. MoveTo(10, 10), LineTo(20, 10) and LineTo(20, 20) so give one
// figure of three points under a 1:1 mapping. Without a path the piece is stroked on its own.
void DC::ContinueFrom(Point from, std::vector<Point>&& points) {
  if (path_.open) {
    // Lines drawn one after the other make one figure of the path.
    if (path_.figures.empty() || path_.closed.back() || path_.figures.back().empty() ||
        !(path_.figures.back().back() == from)) {
      path_.figures.push_back({from});
      path_.closed.push_back(false);
    }
    auto& figure = path_.figures.back();
    figure.insert(figure.end(), points.begin(), points.end());
    return;
  }
  points.insert(points.begin(), from);
  DrawOpen(std::move(points));
}

bool DC::LineTo(int x, int y) {
  // The start is mapped before the position changes, since ContinueFrom needs the old position in
  // device pixels.
  const Point from = LPtoDP(state_.position);
  state_.position = {x, y};
  Emit("LineTo", {x, y});
  ContinueFrom(from, {LPtoDP(state_.position)});
  return true;
}

bool DC::PolylineTo(const Point* points, int count) {
  if (points == nullptr || count < 1) return false;
  std::vector<Point> line(points, points + count);
  if (noting_) Note(DcCall{"PolylineTo", {}, line, {}, {}, nullptr, {}});
  const Point from = LPtoDP(state_.position);
  state_.position = points[count - 1];
  for (Point& p : line) p = LPtoDP(p);
  ContinueFrom(from, std::move(line));
  return true;
}

bool DC::PolyPolyline(const Point* points, const int* counts, int lines) {
  if (points == nullptr || counts == nullptr || lines < 1) return false;
  int total = 0;
  // Every count is checked before the note and the first stroke, so a bad one makes the call fail
  // with nothing drawn.
  for (int i = 0; i < lines; ++i) {
    if (counts[i] < 2) return false;
    total += counts[i];
  }
  if (noting_) {
    Note(DcCall{"PolyPolyline",
                {},
                std::vector<Point>(points, points + total),
                std::vector<int>(counts, counts + lines),
                {},
                nullptr,
                {}});
  }
  int at = 0;
  for (int i = 0; i < lines; ++i) {
    std::vector<Point> line(points + at, points + at + counts[i]);
    at += counts[i];
    for (Point& p : line) p = LPtoDP(p);
    DrawOpen(std::move(line));
  }
  return true;
}

namespace {

// The points of cubic Bezier curves after `start` (device pixels), each
// curve cut into enough chords that none strays more than a quarter pixel.
std::vector<Point> FlattenBeziers(Point start, const std::vector<Point>& controls) {
  std::vector<Point> out;
  Point p0 = start;
  for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
    const Point p1 = controls[i];
    const Point p2 = controls[i + 1];
    const Point p3 = controls[i + 2];
    // bend is the larger second difference of the control points, and n chords stray at most 0.75
    // * bend / (n * n) from the curve. Setting that to 0.25 gives n = sqrt(3 * bend): a bend of 12
    // needs 6 chords.
    const double bend = std::max(std::hypot(p0.x - 2.0 * p1.x + p2.x, p0.y - 2.0 * p1.y + p2.y),
                                 std::hypot(p1.x - 2.0 * p2.x + p3.x, p1.y - 2.0 * p2.y + p3.y));
    const int n = std::clamp(int(std::ceil(std::sqrt(3 * bend))), 1, 1024);
    for (int k = 1; k <= n; ++k) {
      const double t = double(k) / n;
      const double u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const Point p{Round(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                    Round(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
      if ((out.empty() ? start : out.back()) != p) out.push_back(p);
    }
    p0 = p3;
  }
  return out;
}

}  // namespace

bool DC::PolyBezier(const Point* points, int count) {
  // One start point and three more for each curve: 4, 7, 10 and so on. Unlike in PolyBezierTo, the
  // current position plays no part and stays.
  if (points == nullptr || count < 4 || (count - 1) % 3 != 0) return false;
  std::vector<Point> controls(points + 1, points + count);
  if (noting_)
    Note(DcCall{"PolyBezier", {}, std::vector<Point>(points, points + count), {}, {}, nullptr, {}});
  const Point start = LPtoDP(points[0]);
  // Mapping comes before the curve is cut, so the quarter pixel is measured on the device whatever
  // the scale.
  for (Point& p : controls) p = LPtoDP(p);
  std::vector<Point> line = FlattenBeziers(start, controls);
  line.insert(line.begin(), start);
  DrawOpen(std::move(line));
  return true;
}

bool DC::PolyBezierTo(const Point* points, int count) {
  // Three points a curve, since the current position serves as the first start; it then moves on
  // to the last point given.
  if (points == nullptr || count < 3 || count % 3 != 0) return false;
  std::vector<Point> controls(points, points + count);
  if (noting_) Note(DcCall{"PolyBezierTo", {}, controls, {}, {}, nullptr, {}});
  const Point from = LPtoDP(state_.position);
  state_.position = points[count - 1];
  for (Point& p : controls) p = LPtoDP(p);
  ContinueFrom(from, FlattenBeziers(from, controls));
  return true;
}

bool DC::Polyline(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  std::vector<Point> line(points, points + count);
  if (noting_) Note(DcCall{"Polyline", {}, line, {}, {}, nullptr, {}});
  for (Point& p : line) p = LPtoDP(p);
  DrawOpen(std::move(line));
  return true;
}

bool DC::Polygon(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  std::vector<Point> poly(points, points + count);
  if (noting_) Note(DcCall{"Polygon", {}, poly, {}, {}, nullptr, {}});
  for (Point& p : poly) p = LPtoDP(p);
  std::vector<Point> outline = poly;
  DrawClosed(std::move(poly), std::move(outline));
  return true;
}

bool DC::PolyPolygon(const Point* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons < 1) return false;
  std::vector<std::vector<Point>> figures;
  int at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return false;
    std::vector<Point> poly(points + at, points + at + counts[i]);
    at += counts[i];
    figures.push_back(std::move(poly));
  }
  if (noting_) {
    Note(DcCall{"PolyPolygon",
                {},
                std::vector<Point>(points, points + at),
                std::vector<int>(counts, counts + polygons),
                {},
                nullptr,
                {}});
  }
  for (auto& poly : figures)
    for (Point& p : poly) p = LPtoDP(p);
  // The figures are filled together, so a polygon inside another can leave a hole under ALTERNATE;
  // filled one by one, both areas would be solid. The outlines follow on top.
  if (!path_.open) FillFigures(figures);
  for (auto& poly : figures) StrokeOrAdd(std::move(poly), true);
  return true;
}

bool DC::Rectangle(int left, int top, int right, int bottom) {
  Emit("Rectangle", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
  // In a path the far corner is kept as given; drawn at once, it moves in by one pixel. Under a
  // 1:1 mapping Rectangle(0, 0, 10, 5) uses the far corner (10, 5) for a path, but (9, 4) for the
  // fill and the pen.
  if (path_.open) {
    StrokeOrAdd(RectOutline(r.left, r.top, r.right, r.bottom), true);
    return true;
  }
  // The fill's area ends one pixel before the outline's last row and
  // column; the pen draws that row and column.
  DrawClosed(RectOutline(r.left, r.top, r.right - 1, r.bottom - 1),
             RectOutline(r.left, r.top, r.right - 1, r.bottom - 1));
  return true;
}

bool DC::Ellipse(int left, int top, int right, int bottom) {
  Emit("Ellipse", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
  // The last row and column stay outside, as for Rectangle: 0 to 11 gives a radius of 5 around 5,
  // so the curve runs from 0 to 10.
  const double rx = (r.right - 1 - r.left) / 2.0;
  const double ry = (r.bottom - 1 - r.top) / 2.0;
  std::vector<Point> outline;
  AppendArc(outline, r.left + rx, r.top + ry, rx, ry, 0, 2 * kPi);
  if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();
  std::vector<Point> fill = outline;
  DrawClosed(std::move(fill), std::move(outline));
  return true;
}

bool DC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  Emit("RoundRect", {left, top, right, bottom, width, height});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
  const double l = r.left;
  const double t = r.top;
  const double rr = r.right - 1;
  const double bb = r.bottom - 1;
  // width and height are full sizes of the corner ellipse, hence the halves. Each radius stops at
  // half the box, where opposite corners meet and do not cross: a box 21 pixels wide limits rx to
  // 10.
  const double rx = std::min(LengthToDevice(width, false) / 2.0, (rr - l) / 2);
  const double ry = std::min(LengthToDevice(height, true) / 2.0, (bb - t) / 2);
  std::vector<Point> outline;
  // Four quarter turns run counter-clockwise from the top right corner; the straight sides come
  // from joining the end of one arc to the start of the next.
  AppendArc(outline, rr - rx, t + ry, rx, ry, 0, kPi / 2);
  AppendArc(outline, l + rx, t + ry, rx, ry, kPi / 2, kPi / 2);
  AppendArc(outline, l + rx, bb - ry, rx, ry, kPi, kPi / 2);
  AppendArc(outline, rr - rx, bb - ry, rx, ry, 3 * kPi / 2, kPi / 2);
  if (outline.size() > 1 && outline.front() == outline.back()) outline.pop_back();
  std::vector<Point> fill = outline;
  DrawClosed(std::move(fill), std::move(outline));
  return true;
}

// kind 0: arc, 1: chord, 2: pie.
bool DC::ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe,
                  int ye) {
  static const char* const names[] = {"Arc", "Chord", "Pie"};
  Emit(names[kind], {left, top, right, bottom, xs, ys, xe, ye});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
  const double rx = (r.right - 1 - r.left) / 2.0;
  const double ry = (r.bottom - 1 - r.top) / 2.0;
  const double cx = r.left + rx;
  const double cy = r.top + ry;
  const double a0 = ScreenAngle(cx, cy, rx, ry, LPtoDP({xs, ys}));
  const double a1 = ScreenAngle(cx, cy, rx, ry, LPtoDP({xe, ye}));
  // Arcs run counter-clockwise, so a sweep that is not positive gets a full turn added. From
  // straight up (pi / 2) to the right (0) the difference is -pi / 2 and the arc covers 3 * pi / 2.
  // Equal rays give the whole ellipse.
  double sweep = a1 - a0;
  while (sweep <= 1e-12) sweep += 2 * kPi;
  std::vector<Point> points;
  AppendArc(points, cx, cy, rx, ry, a0, sweep);
  if (kind == 0) {
    DrawOpen(std::move(points));
    return true;
  }
  // The centre is the pie's last corner, and closing the outline draws the two radii. A chord is
  // closed by the straight line between its ends.
  if (kind == 2) points.push_back({Round(cx), Round(cy)});
  std::vector<Point> fill = points;
  DrawClosed(std::move(fill), std::move(points));
  return true;
}

bool DC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(0, l, t, r, b, xs, ys, xe, ye);
}
bool DC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(1, l, t, r, b, xs, ys, xe, ye);
}
bool DC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(2, l, t, r, b, xs, ys, xe, ye);
}

bool DC::FillRect(const Rect& rect, const Brush& brush) {
  if (noting_) {
    const LOGBRUSH& lb = brush.GetLogBrush();
    DcCall call{"FillRect",
                {rect.left, rect.top, rect.right, rect.bottom, int(lb.lbStyle), int(lb.lbColor),
                 int(lb.lbHatch)},
                {},
                {},
                {},
                nullptr,
                {}};
    NoteBrush(call, brush);
    Note(call);
  }
  if (brush.GetLogBrush().lbStyle == BS_NULL) return true;
  const Point a = LPtoDP({rect.left, rect.top});
  const Point b = LPtoDP({rect.right, rect.bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
  if (r.empty()) return true;
  // Raster operations do not apply to FillRect.
  const int rop2 = std::exchange(state_.rop2, R2_COPYPEN);
  DeviceFill({RectOutline(r.left, r.top, r.right, r.bottom)}, ALTERNATE, brush);
  state_.rop2 = rop2;
  return true;
}

// The colour stays behind as the background colour, and the call is noted as its two parts.
void DC::FillSolidRect(const Rect& rect, COLORREF color) {
  SetBkColor(color);
  FillRect(rect, Brush(color & 0xFFFFFF));
}

// Bounds and clip are tested on the mapped point, and a miss returns CLR_INVALID with nothing
// written. The result is read back through DeviceGetPixel rather than repeated from the argument.
COLORREF DC::SetPixel(int x, int y, COLORREF color) {
  Emit("SetPixel", {x, y, int(color)});
  const Point p = LPtoDP({x, y});
  if (p.x < 0 || p.y < 0 || p.x >= caps_.width || p.y >= caps_.height) return CLR_INVALID;
  if (!state_.clip.Contains(p.x, p.y)) return CLR_INVALID;
  DeviceSetPixel(p.x, p.y, color & 0xFFFFFF);
  return DeviceGetPixel(p.x, p.y);
}

COLORREF DC::GetPixel(int x, int y) const {
  const Point p = LPtoDP({x, y});
  if (p.x < 0 || p.y < 0 || p.x >= caps_.width || p.y >= caps_.height) return CLR_INVALID;
  return DeviceGetPixel(p.x, p.y);
}

// ---- paths and clipping -----------------------------------------------------

bool DC::BeginPath() {
  if (!caps_.paths) return false;
  Emit("BeginPath", {});
  path_ = {};
  path_.open = true;
  return true;
}

bool DC::EndPath() {
  Emit("EndPath", {});
  if (!path_.open) return false;
  path_.open = false;
  path_.done = true;
  return true;
}

bool DC::AbortPath() {
  Emit("AbortPath", {});
  path_ = {};
  return true;
}

bool DC::CloseFigure() {
  Emit("CloseFigure", {});
  if (!path_.open || path_.figures.empty()) return false;
  // Only the last figure is marked. ContinueFrom sees the mark and starts a new figure for the
  // next line.
  path_.closed.back() = true;
  return true;
}

bool DC::FillPath() {
  Emit("FillPath", {});
  if (!path_.done) return false;
  // The figures are gone after the fill, so filling and stroking one path takes StrokeAndFillPath.
  FillFigures(path_.figures);
  path_ = {};
  return true;
}

bool DC::StrokePath() {
  Emit("StrokePath", {});
  if (!path_.done) return false;
  Path path = std::exchange(path_, {});
  for (std::size_t i = 0; i < path.figures.size(); ++i)
    if (path.figures[i].size() > 1) StrokeOrAdd(std::move(path.figures[i]), path.closed[i]);
  return true;
}

bool DC::StrokeAndFillPath() {
  Emit("StrokeAndFillPath", {});
  if (!path_.done) return false;
  Path path = std::exchange(path_, {});
  // Filled first, then outlined with each figure closed, whether CloseFigure was called on it or
  // not.
  FillFigures(path.figures);
  for (std::size_t i = 0; i < path.figures.size(); ++i)
    if (path.figures[i].size() > 1) StrokeOrAdd(std::move(path.figures[i]), true);
  return true;
}

// Returns the number of saved states, which also names this one for RestoreDC: the first is 1. The
// path is not part of what is saved.
int DC::SaveDC() {
  saved_.push_back(state_);
  Emit("SaveDC", {});
  return int(saved_.size());
}

bool DC::RestoreDC(int saved) {
  Emit("RestoreDC", {saved});
  const int count = int(saved_.size());
  // Positive numbers count from the first save, negative ones back from the latest. With three
  // saved, -1 gives index 2 and 2 gives index 1. The restored state and those saved after it are
  // dropped from the stack.
  const int index = saved < 0 ? count + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= count) return false;
  state_ = saved_[index];
  saved_.resize(index);
  return true;
}

// ---- smooth drawing ---------------------------------------------------------

bool DC::FillSmooth(const std::vector<std::vector<PointF>>& figures,
                    const LinearGradient& gradient) {
  if (noting_) {
    DcCall call{
        "FillSmooth", {int(gradient.from_color), int(gradient.to_color)}, {}, {}, {}, nullptr, {}};
    for (const auto& figure : figures) {
      call.counts.push_back(int(figure.size()));
      for (const PointF& p : figure) call.points.push_back({Round(p.x), Round(p.y)});
    }
    Note(call);
  }
  // Smooth fills do not enter a path; the call is noted and reports success with nothing drawn.
  if (path_.open) return true;
  const double sx = ScaleX();
  const double sy = ScaleY();
  // Maps like LPtoDP but keeps the fractions, which smooth edges need: 3 at scale 0.5 stays 1.5.
  // The gradient's ends go through it too, so the colours keep their place on the figures.
  auto device = [&](PointF p) {
    return PointF{(p.x - state_.window_org.x) * sx + state_.viewport_org.x,
                  (p.y - state_.window_org.y) * sy + state_.viewport_org.y};
  };
  std::vector<std::vector<PointF>> mapped = figures;
  for (auto& figure : mapped)
    for (PointF& p : figure) p = device(p);
  LinearGradient g = gradient;
  g.from = device(gradient.from);
  g.to = device(gradient.to);
  DeviceFillSmooth(mapped, g);
  return true;
}

// ---- bitmaps ----------------------------------------------------------------

bool DC::BlitFrom(const Rect& dst, const PixelGrid* source, const Rect& src, std::uint32_t rop) {
  if (path_.open) return true;
  return DeviceBlt(dst, source, src, rop);
}

bool DC::BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy,
                std::uint32_t rop) {
  if (noting_)
    Note(DcCall{"BitBlt", {x, y, width, height, sx, sy, int(rop)}, {}, {}, {}, source, {}});
  return StretchBltFrom(x, y, width, height, source, sx, sy, width, height, rop);
}

bool DC::StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy,
                    int swidth, int sheight, std::uint32_t rop) {
  if (noting_) {
    Note(DcCall{"StretchBlt",
                {x, y, width, height, sx, sy, swidth, sheight, int(rop)},
                {},
                {},
                {},
                source,
                {}});
  }
  return StretchBltFrom(x, y, width, height, source, sx, sy, swidth, sheight, rop);
}

// Each rectangle is mapped by its own DC: the target by this one, the source by `source`. The
// corners are not put in order here, so under a positive scale a negative width reaches BlitFrom
// with right below left.
bool DC::StretchBltFrom(int x, int y, int width, int height, const DC* source, int sx, int sy,
                        int swidth, int sheight, std::uint32_t rop) {
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  const Rect dst{a.x, a.y, b.x, b.y};
  // An operation without a source may come with a null DC, so this test goes before the null
  // check.
  if (!RopUsesSource(rop)) return BlitFrom(dst, nullptr, {}, rop);
  if (source == nullptr) return false;
  const PixelGrid pixels = source->GetPixels();
  if (pixels.top == nullptr) return false;
  const Point sa = source->LPtoDP({sx, sy});
  const Point sb = source->LPtoDP({sx + swidth, sy + sheight});
  return BlitFrom(dst, &pixels, {sa.x, sa.y, sb.x, sb.y}, rop);
}

bool DC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  Emit("PatBlt", {x, y, width, height, int(rop)});
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  return BlitFrom({a.x, a.y, b.x, b.y}, nullptr, {}, rop);
}

namespace {

// 24-bit rows become 32-bit values; the result is the top row first.
std::vector<std::uint32_t> DibRowsTopDown(const DibView& dib) {
  const int w = dib.width;
  const int h = std::abs(dib.height);
  std::vector<std::uint32_t> out(std::size_t(w) * h);
  const auto* bytes = static_cast<const std::uint8_t*>(dib.bits);
  // 24-bit rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes (15 + 3) &
  // ~3 = 16.
  const std::size_t row_bytes =
      dib.bit_count == 32 ? std::size_t(w) * 4 : (std::size_t(w) * 3 + 3) & ~std::size_t(3);
  for (int y = 0; y < h; ++y) {
    // A positive height means the bottom row is stored first: of three rows, y = 0 reads stored
    // row 2. With a negative one the top row already comes first.
    const int stored = dib.height > 0 ? h - 1 - y : y;
    const std::uint8_t* row = bytes + row_bytes * stored;
    std::uint32_t* to = out.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      if (dib.bit_count == 32) {
        // The first byte goes lowest and the fourth, the alpha, on top, where StretchDIBits masks
        // it off and AlphaBlend keeps it.
        to[x] = std::uint32_t(row[x * 4]) | std::uint32_t(row[x * 4 + 1]) << 8 |
                std::uint32_t(row[x * 4 + 2]) << 16 | std::uint32_t(row[x * 4 + 3]) << 24;
      } else {
        to[x] = std::uint32_t(row[x * 3]) | std::uint32_t(row[x * 3 + 1]) << 8 |
                std::uint32_t(row[x * 3 + 2]) << 16;
      }
    }
  }
  return out;
}

}  // namespace

// Has to hold before DibRowsTopDown runs, which sizes its buffer from the two sides and reads
// every row without further checks.
bool DibUsable(const DibView& dib) {
  return dib.bits != nullptr && dib.width > 0 && dib.height != 0 &&
         (dib.bit_count == 32 || dib.bit_count == 24);
}

int DC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                      const DibView& dib, std::uint32_t rop) {
  if (noting_) {
    Note(DcCall{"StretchDIBits",
                {x, y, width, height, sx, sy, swidth, sheight, int(rop)},
                {},
                {},
                {},
                nullptr,
                dib});
  }
  if (!DibUsable(dib)) return 0;
  std::vector<std::uint32_t> rows = DibRowsTopDown(dib);
  // Alpha plays no part: the values are taken as colours.
  for (std::uint32_t& v : rows) v &= 0xFFFFFF;
  const int h = std::abs(dib.height);
  const PixelGrid pixels{rows.data(), dib.width, dib.width, h};
  // sy counts from the bottom row; the source rectangle in top-down rows.
  const int top = h - (sy + sheight);
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  if (!BlitFrom({a.x, a.y, b.x, b.y}, &pixels, {sx, top, sx + swidth, top + sheight}, rop))
    return 0;
  // The result counts source rows, not target rows; in an open path it is the same although
  // nothing is drawn.
  return std::abs(sheight);
}

bool DC::AlphaBlend(int x, int y, int width, int height, const DC& source, int sx, int sy,
                    int swidth, int sheight, BLENDFUNCTION blend) {
  if (noting_) {
    Note(DcCall{"AlphaBlend",
                {x, y, width, height, sx, sy, swidth, sheight, blend.SourceConstantAlpha,
                 blend.AlphaFormat},
                {},
                {},
                {},
                &source,
                {}});
  }
  const PixelGrid pixels = source.GetPixels();
  // Empty or negative sizes are refused here, where StretchBlt lets them through. The refusal also
  // holds inside a path, where a valid call returns true undrawn.
  if (pixels.top == nullptr || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0)
    return false;
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  const Point sa = source.LPtoDP({sx, sy});
  const Point sb = source.LPtoDP({sx + swidth, sy + sheight});
  if (path_.open) return true;
  return DeviceBlend({a.x, a.y, b.x, b.y}, pixels, {sa.x, sa.y, sb.x, sb.y}, blend);
}

bool DC::AlphaBlend(int x, int y, int width, int height, const DibView& dib, int sx, int sy,
                    int swidth, int sheight, BLENDFUNCTION blend) {
  if (noting_) {
    Note(DcCall{"AlphaBlend",
                {x, y, width, height, sx, sy, swidth, sheight, blend.SourceConstantAlpha,
                 blend.AlphaFormat},
                {},
                {},
                {},
                nullptr,
                dib});
  }
  if (!DibUsable(dib) || width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return false;
  std::vector<std::uint32_t> rows = DibRowsTopDown(dib);
  const int h = std::abs(dib.height);
  const PixelGrid pixels{rows.data(), dib.width, dib.width, h};
  // As in StretchDIBits, sy counts from the bottom row: of 100 rows, sy = 10 and sheight = 20 give
  // top = 100 - 30 = 70, so rows 70 to 89 are taken.
  const int top = h - (sy + sheight);
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  if (path_.open) return true;
  return DeviceBlend({a.x, a.y, b.x, b.y}, pixels, {sx, top, sx + swidth, top + sheight}, blend);
}

bool DC::DrawIcon(int x, int y, const Bitmap& icon) { return DrawIconEx(x, y, icon, 0, 0); }

// A width or height of 0 or less stands for the icon's own size, which is how DrawIcon calls it.
// The size is in logical units and so scales with the mapping.
bool DC::DrawIconEx(int x, int y, const Bitmap& icon, int width, int height) {
  const PixelGrid pixels = icon ? BitmapPixels(icon) : PixelGrid{};
  if (noting_) {
    // The icon's pixels (premultiplied, top row first) go with the call.
    DibView dib;
    // The view is given no stride, so only pixels stored without gaps between rows can go with the
    // note; the negative height marks the top row as first. It points into the icon and holds no
    // copy.
    if (pixels.top != nullptr && pixels.stride == pixels.width)
      dib = {pixels.top, pixels.width, -pixels.height, 32};
    Note(DcCall{"DrawIconEx", {x, y, width, height}, {}, {}, {}, nullptr, dib});
  }
  if (pixels.top == nullptr) return false;
  if (width <= 0) width = icon.width();
  if (height <= 0) height = icon.height();
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  if (path_.open) return true;
  // A constant alpha of 255 changes nothing, so the icon's own alpha alone decides how much of
  // each pixel shows.
  return DeviceBlend({a.x, a.y, b.x, b.y}, pixels, {0, 0, icon.width(), icon.height()},
                     BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

}  // namespace platform
