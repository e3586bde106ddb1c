#include "platform/dc.h"

#include "platform/scanline.h"
#include "platform/text_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;

int Round(double v) { return int(std::lround(v)); }

Rect Normalized(Rect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// Enough segments that a chord strays less than a quarter pixel from the
// curve of radius r.
int SegmentsFor(double r, double sweep) {
  if (r < 1) return 4;
  const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
  return std::clamp(int(std::ceil(sweep / step)), 4, 4096);
}

// The points of an elliptic arc in device pixels (y down), counter-clockwise
// on screen from angle a0 over `sweep` radians.
void AppendArc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double a0,
               double sweep) {
  const int n = SegmentsFor(std::max(rx, ry), std::abs(sweep));
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    const Point p{Round(cx + rx * std::cos(a)), Round(cy - ry * std::sin(a))};
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
}

double ScreenAngle(double cx, double cy, double rx, double ry, Point p) {
  // Angles on the ellipse's own circle, so that a ray meets the ellipse
  // where the angle says.
  return std::atan2(-(p.y - cy) / std::max(ry, 1e-9), (p.x - cx) / std::max(rx, 1e-9));
}

std::vector<Point> RectOutline(int l, int t, int r, int b) {
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

}  // namespace

// ---- Region ---------------------------------------------------------------

Region Region::FromRect(const Rect& rect) {
  Region region;
  region.unlimited_ = false;
  const Rect r = Normalized(rect);
  if (!r.empty()) region.rects_.push_back(r);
  return region;
}

Region Region::FromPolygons(const std::vector<std::vector<Point>>& polygons, int fill_mode) {
  Region region;
  region.unlimited_ = false;
  std::vector<std::pair<int, std::vector<std::pair<int, int>>>> rows;
  ScanPolygons(polygons, fill_mode, std::numeric_limits<int>::min() / 4,
               std::numeric_limits<int>::max() / 4, [&](int y, int x0, int x1) {
                 if (rows.empty() || rows.back().first != y) rows.push_back({y, {}});
                 rows.back().second.push_back({x0, x1});
               });
  // Neighbouring rows with the same runs join into taller rectangles.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t j = i + 1;
    while (j < rows.size() && rows[j].first == rows[j - 1].first + 1 &&
           rows[j].second == rows[i].second)
      ++j;
    for (const auto& run : rows[i].second)
      region.rects_.push_back({run.first, rows[i].first, run.second, rows[j - 1].first + 1});
    i = j;
  }
  return region;
}

int Region::Kind() const {
  if (unlimited_) return SIMPLEREGION;
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Rect Region::Box() const {
  if (unlimited_) {
    constexpr int big = std::numeric_limits<int>::max() / 4;
    return {-big, -big, big, big};
  }
  if (rects_.empty()) return {};
  Rect box = rects_.front();
  for (const Rect& r : rects_) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

bool Region::Contains(int x, int y) const {
  if (unlimited_) return true;
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

Region Region::Intersect(const Region& other) const {
  if (unlimited_) return other;
  if (other.unlimited_) return *this;
  Region result;
  result.unlimited_ = false;
  for (const Rect& a : rects_)
    for (const Rect& b : other.rects_) {
      const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
      if (!r.empty()) result.rects_.push_back(r);
    }
  std::sort(result.rects_.begin(), result.rects_.end(), [](const Rect& a, const Rect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return result;
}

std::vector<std::pair<int, int>> Region::RowSpans(int y) const {
  std::vector<std::pair<int, int>> spans;
  if (unlimited_) {
    spans.push_back({std::numeric_limits<int>::min() / 4, std::numeric_limits<int>::max() / 4});
    return spans;
  }
  for (const Rect& r : rects_)
    if (y >= r.top && y < r.bottom) spans.push_back({r.left, r.right});
  std::sort(spans.begin(), spans.end());
  return spans;
}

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

void DC::DPtoLP(Point* points, int count) const {
  const double sx = ScaleX();
  const double sy = ScaleY();
  for (int i = 0; i < count; ++i) {
    points[i] = {Round((points[i].x - state_.viewport_org.x) / sx) + state_.window_org.x,
                 Round((points[i].y - state_.viewport_org.y) / sy) + state_.window_org.y};
  }
}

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
  if (pen.lopnWidth.x > 1) pen.lopnWidth.x = std::max(1, LengthToDevice(pen.lopnWidth.x, false));
  DeviceStroke(line, closed, Pen(pen));
}

void DC::FillFigures(const std::vector<std::vector<Point>>& figures) {
  if (state_.brush.GetLogBrush().lbStyle == BS_NULL) return;
  DeviceFill(figures, state_.fill_mode, state_.brush);
}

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
  if (path_.open) {
    path_.figures.push_back({LPtoDP(state_.position)});
    path_.closed.push_back(false);
  }
  Emit("MoveTo", {x, y});
  return old;
}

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

// One line of a text box: its text as shown (prefixes taken out unless told
// not to), its width and where it starts by the box's alignment.
struct PlacedLine {
  PrefixedText shown;
  int width;
  int left;
};

PlacedLine PlaceTextLine(const DC& dc, std::wstring_view text, const TextLine& line,
                         const Rect& rect, std::uint32_t format) {
  const std::wstring_view piece = text.substr(line.begin, line.end - line.begin);
  PrefixedText shown{std::wstring(piece), -1};
  if ((format & DT_NOPREFIX) == 0) shown = StripPrefixes(piece);
  if ((format & DT_HIDEPREFIX) != 0) shown.underline = -1;
  const int width = dc.GetTextExtent(shown.text).cx;
  int left = rect.left;
  if (format & DT_CENTER)
    left = rect.left + (rect.right - rect.left - width) / 2;
  else if (format & DT_RIGHT)
    left = rect.right - width;
  return {std::move(shown), width, left};
}

}  // namespace

bool DC::PolyBezier(const Point* points, int count) {
  if (points == nullptr || count < 4 || (count - 1) % 3 != 0) return false;
  std::vector<Point> controls(points + 1, points + count);
  if (noting_)
    Note(DcCall{"PolyBezier", {}, std::vector<Point>(points, points + count), {}, {}, nullptr, {}});
  const Point start = LPtoDP(points[0]);
  for (Point& p : controls) p = LPtoDP(p);
  std::vector<Point> line = FlattenBeziers(start, controls);
  line.insert(line.begin(), start);
  DrawOpen(std::move(line));
  return true;
}

bool DC::PolyBezierTo(const Point* points, int count) {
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
  if (!path_.open) FillFigures(figures);
  for (auto& poly : figures) StrokeOrAdd(std::move(poly), true);
  return true;
}

bool DC::Rectangle(int left, int top, int right, int bottom) {
  Emit("Rectangle", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  const Rect r = Normalized({a.x, a.y, b.x, b.y});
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
  const double rx = std::min(LengthToDevice(width, false) / 2.0, (rr - l) / 2);
  const double ry = std::min(LengthToDevice(height, true) / 2.0, (bb - t) / 2);
  std::vector<Point> outline;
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
  double sweep = a1 - a0;
  while (sweep <= 1e-12) sweep += 2 * kPi;
  std::vector<Point> points;
  AppendArc(points, cx, cy, rx, ry, a0, sweep);
  if (kind == 0) {
    DrawOpen(std::move(points));
    return true;
  }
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
    Note(DcCall{"FillRect",
                {rect.left, rect.top, rect.right, rect.bottom, int(lb.lbStyle), int(lb.lbColor),
                 int(lb.lbHatch)},
                {},
                {},
                {},
                nullptr,
                {}});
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

void DC::FillSolidRect(const Rect& rect, COLORREF color) {
  SetBkColor(color);
  FillRect(rect, Brush(color & 0xFFFFFF));
}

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
  path_.closed.back() = true;
  return true;
}

bool DC::FillPath() {
  Emit("FillPath", {});
  if (!path_.done) return false;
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
  FillFigures(path.figures);
  for (std::size_t i = 0; i < path.figures.size(); ++i)
    if (path.figures[i].size() > 1) StrokeOrAdd(std::move(path.figures[i]), true);
  return true;
}

bool DC::SelectClipPath(int mode) {
  Emit("SelectClipPath", {mode});
  if (!path_.done || (mode != RGN_AND && mode != RGN_COPY)) return false;
  const Region area = Region::FromPolygons(path_.figures, state_.fill_mode);
  state_.clip = mode == RGN_COPY ? area : state_.clip.Intersect(area);
  path_ = {};
  return true;
}

int DC::IntersectClipRect(int left, int top, int right, int bottom) {
  Emit("IntersectClipRect", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  state_.clip = state_.clip.Intersect(Region::FromRect({a.x, a.y, b.x, b.y}));
  return state_.clip.Kind();
}

int DC::SelectClipRgn(const Region* region) {
  state_.clip = region == nullptr ? Region() : *region;
  // After the change: a recorder writes the region the context now has.
  Emit("SelectClipRgn", {region == nullptr ? 0 : 1});
  return state_.clip.Kind();
}

int DC::GetClipBox(Rect* rect) const {
  Rect box = state_.clip.Box();
  if (state_.clip.IsUnlimited()) box = {0, 0, caps_.width, caps_.height};
  Point corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  DPtoLP(corners, 2);
  if (rect != nullptr) *rect = Normalized({corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  return state_.clip.Kind();
}

int DC::SaveDC() {
  saved_.push_back(state_);
  Emit("SaveDC", {});
  return int(saved_.size());
}

bool DC::RestoreDC(int saved) {
  Emit("RestoreDC", {saved});
  const int count = int(saved_.size());
  const int index = saved < 0 ? count + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= count) return false;
  state_ = saved_[index];
  saved_.resize(index);
  return true;
}

// ---- text -------------------------------------------------------------------

LOGFONTW DC::DeviceFont() const {
  LOGFONTW lf = state_.font.GetLogFont();
  lf.lfHeight =
      lf.lfHeight < 0 ? -LengthToDevice(-lf.lfHeight, true) : LengthToDevice(lf.lfHeight, true);
  lf.lfWidth = LengthToDevice(lf.lfWidth, false);
  return lf;
}

Size DC::GetTextExtent(std::wstring_view text) const {
  const Size device = text::Extent(DeviceFont(), text);
  return {Round(device.cx / std::abs(ScaleX())), Round(device.cy / std::abs(ScaleY()))};
}

bool DC::GetTextMetrics(TEXTMETRICW* metrics) const {
  if (metrics == nullptr) return false;
  const LOGFONTW lf = DeviceFont();
  const text::CellMetrics m = text::Metrics(lf);
  const double sy = std::abs(ScaleY());
  const double sx = std::abs(ScaleX());
  *metrics = {};
  metrics->tmHeight = Round(m.height / sy);
  metrics->tmAscent = Round(m.ascent / sy);
  metrics->tmDescent = metrics->tmHeight - metrics->tmAscent;
  metrics->tmInternalLeading = Round(m.internal_leading / sy);
  metrics->tmAveCharWidth = Round(m.ave_char_width / sx);
  metrics->tmMaxCharWidth = Round(m.max_char_width / sx);
  metrics->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  metrics->tmItalic = lf.lfItalic;
  metrics->tmUnderlined = lf.lfUnderline;
  metrics->tmStruckOut = lf.lfStrikeOut;
  metrics->tmCharSet = lf.lfCharSet;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x30FB;
  metrics->tmBreakChar = 0x20;
  metrics->tmDigitizedAspectX = caps_.dpi_x;
  metrics->tmDigitizedAspectY = caps_.dpi_y;
  return true;
}

std::uint32_t DC::GetGlyphOutline(std::uint32_t character, std::uint32_t format,
                                  GLYPHMETRICS* metrics, std::uint32_t buffer_size,
                                  void* buffer) const {
  if (format != GGO_NATIVE && format != GGO_METRICS) return GDI_ERROR;
  GLYPHMETRICS gm;
  std::vector<std::uint8_t> native;
  if (!text::GlyphOutline(DeviceFont(), char32_t(character), &gm, &native)) return GDI_ERROR;
  if (metrics != nullptr) *metrics = gm;
  if (format == GGO_METRICS) return 0;
  if (buffer == nullptr || buffer_size == 0) return std::uint32_t(native.size());
  if (buffer_size < native.size()) return GDI_ERROR;
  std::copy(native.begin(), native.end(), static_cast<std::uint8_t*>(buffer));
  return std::uint32_t(native.size());
}

std::vector<int> DC::GetTextAdvances(std::wstring_view text) const {
  std::vector<int> advances = text::Advances(DeviceFont(), text);
  // Logical advances that add up to the logical width, whatever the scale.
  const double sx = std::abs(ScaleX());
  int device = 0;
  int logical = 0;
  for (int& a : advances) {
    device += a;
    const int next = Round(device / sx);
    a = next - logical;
    logical = next;
  }
  return advances;
}

bool DC::TextOut(int x, int y, std::wstring_view text) {
  if (noting_) Note(DcCall{"TextOut", {x, y}, {}, {}, std::wstring(text), nullptr, {}});
  return ShowLine(x, y, 0, nullptr, text, {});
}

bool DC::ExtTextOut(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                    std::span<const int> dx) {
  if (noting_) {
    DcCall call{"ExtTextOut", {x, y, int(options)}, {}, {}, std::wstring(text), nullptr, {}};
    if (rect != nullptr) call.points = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    call.counts.assign(dx.begin(), dx.end());
    Note(call);
  }
  return ShowLine(x, y, options, rect, text, dx);
}

bool DC::ShowLine(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                  std::span<const int> dx) {
  const bool pdy = (options & ETO_PDY) != 0;
  if (!dx.empty() && dx.size() < text.size() * (pdy ? 2 : 1)) return false;
  const bool update_cp = (state_.text_align & TA_UPDATECP) != 0;
  const Point anchor = LPtoDP(update_cp ? state_.position : Point{x, y});
  const LOGFONTW lf = DeviceFont();
  const text::CellMetrics m = text::Metrics(lf);
  // Where each character starts along the line (and across it, with
  // ETO_PDY) in device pixels, and the line's width.
  std::vector<int> natural = text::Advances(lf, text);
  std::vector<Point> starts(text.size() + 1);
  bool as_laid_out = true;
  bool along = true;  // every advance runs along the line
  if (!dx.empty()) {
    // Advances run along the text whatever way the mapping turns the axes.
    const double sx = std::abs(ScaleX());
    const double sy = std::abs(ScaleY());
    long long lx = 0;
    long long ly = 0;
    int at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      lx += dx[pdy ? 2 * i : i];
      if (pdy) ly -= dx[2 * i + 1];
      starts[i + 1] = {Round(double(lx) * sx), Round(double(ly) * sy)};
      at += natural[i];
      as_laid_out = as_laid_out && starts[i + 1] == Point{at, 0};
      along = along && starts[i + 1].y == 0;
    }
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) starts[i + 1] = {starts[i].x + natural[i], 0};
  }
  const int width = starts.back().x;
  const double angle = lf.lfEscapement / 10.0;
  // The cell's top-left corner relative to the anchor, before turning.
  double ax = 0;
  double ay = 0;
  switch (state_.text_align & TA_CENTER) {
    case TA_RIGHT:
      ax = -width;
      break;
    case TA_CENTER:
      ax = -width / 2;
      break;
    default:
      break;
  }
  switch (state_.text_align & TA_BASELINE) {
    case TA_BASELINE:
      ay = -m.ascent;
      break;
    case TA_BOTTOM:
      ay = -m.height;
      break;
    default:
      break;
  }
  const double rad = angle * kPi / 180;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  const Point origin{Round(anchor.x + ax * c + ay * s), Round(anchor.y - ax * s + ay * c)};
  auto turned = [&](double px, double py) {
    return Point{Round(origin.x + px * c + py * s), Round(origin.y - px * s + py * c)};
  };
  if (update_cp) {
    // The position moves along the baseline by the text's width.
    const double advance = (state_.text_align & TA_CENTER) == TA_RIGHT ? -width : width;
    if ((state_.text_align & TA_CENTER) != TA_CENTER) {
      state_.position.x += Round(advance * c / ScaleX());
      state_.position.y += Round(-advance * s / ScaleY());
    }
  }
  if (path_.open) return true;
  const bool boxed = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  Rect box;
  if (boxed) {
    const Point a = LPtoDP({rect->left, rect->top});
    const Point b = LPtoDP({rect->right, rect->bottom});
    box = Normalized({a.x, a.y, b.x, b.y});
  }
  const int rop2 = std::exchange(state_.rop2, R2_COPYPEN);
  if (boxed && (options & ETO_OPAQUE) != 0 && !box.empty())
    DeviceFill({RectOutline(box.left, box.top, box.right, box.bottom)}, ALTERNATE,
               Brush(state_.bk_color));
  state_.rop2 = rop2;
  if (text.empty()) return true;
  const Region clip = state_.clip;
  if (boxed && (options & ETO_CLIPPED) != 0)
    state_.clip = state_.clip.Intersect(Region::FromRect(box));
  if (state_.bk_mode == OPAQUE) {
    // The cells are first painted in the background colour.
    std::vector<Point> cells = {turned(0, 0), turned(width, 0), turned(width, m.height),
                                turned(0, m.height)};
    state_.rop2 = R2_COPYPEN;
    DeviceFill({cells}, ALTERNATE, Brush(state_.bk_color));
    state_.rop2 = rop2;
  }
  const bool shaped = (options & (ETO_GLYPH_INDEX | ETO_IGNORELANGUAGE)) == 0;
  if (as_laid_out) {
    DeviceText(TextRun{std::wstring(text), lf, origin, angle, -1});
  } else if (shaped && along) {
    TextRun run{std::wstring(text), lf, origin, angle, -1};
    run.advances.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) run.advances[i] = starts[i + 1].x - starts[i].x;
    DeviceText(run);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      DeviceText(
          TextRun{std::wstring(1, text[i]), lf, turned(starts[i].x, starts[i].y), angle, -1});
    }
  }
  state_.clip = clip;
  return true;
}

int DC::DrawText(std::wstring_view text, Rect* rect, std::uint32_t format) {
  if (rect == nullptr) return 0;
  const bool as_lines = noting_ && NotesTextBoxLines() && (format & DT_CALCRECT) == 0;
  if (noting_ && !as_lines) {
    Note(DcCall{"DrawText",
                {rect->left, rect->top, rect->right, rect->bottom, int(format)},
                {},
                {},
                std::wstring(text),
                nullptr,
                {}});
  }
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  TEXTMETRICW tm;
  GetTextMetrics(&tm);
  const int line_height = tm.tmHeight;
  auto measure = [&](std::wstring_view piece) {
    if (!prefixes) return GetTextExtent(piece).cx;
    return GetTextExtent(StripPrefixes(piece).text).cx;
  };
  std::vector<TextLine> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back({0, text.size()});
  } else {
    lines = BreakTextLines(text, rect->right - rect->left, (format & DT_WORDBREAK) != 0, measure);
  }
  int widest = 0;
  for (const TextLine& line : lines)
    widest = std::max(widest, measure(text.substr(line.begin, line.end - line.begin)));
  const int height = line_height * int(lines.size());
  if (format & DT_CALCRECT) {
    if (!lines.empty()) rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - line_height;
  }
  if (as_lines) {
    DrawTextLines(text, *rect, format, lines, top, line_height);
    return height;
  }
  // The box's own clipping and alignment are not calls of the caller's.
  const bool noting = std::exchange(noting_, false);
  const bool clip = (format & DT_NOCLIP) == 0;
  int saved = 0;
  if (clip) {
    saved = SaveDC();
    IntersectClipRect(*rect);
  }
  const std::uint32_t align = SetTextAlign(TA_LEFT | TA_TOP);
  const LOGFONTW lf = DeviceFont();
  for (const TextLine& line : lines) {
    const auto [shown, width, left] = PlaceTextLine(*this, text, line, *rect, format);
    const Point origin = LPtoDP({left, top});
    if (!shown.text.empty() && !path_.open) {
      if (state_.bk_mode == OPAQUE) {
        const Point end = LPtoDP({left + width, top + line_height});
        const int rop2 = std::exchange(state_.rop2, R2_COPYPEN);
        DeviceFill({RectOutline(origin.x, origin.y, end.x, end.y)}, ALTERNATE,
                   Brush(state_.bk_color));
        state_.rop2 = rop2;
      }
      DeviceText(TextRun{shown.text, lf, origin, 0, shown.underline});
    }
    top += line_height;
  }
  state_.text_align = align;
  if (clip) RestoreDC(saved);
  noting_ = noting;
  return height;
}

void DC::DrawTextLines(std::wstring_view text, const Rect& rect, std::uint32_t format,
                       const std::vector<TextLine>& lines, int top, int line_height) {
  const bool clip = (format & DT_NOCLIP) == 0;
  int saved = 0;
  if (clip) {
    saved = SaveDC();
    IntersectClipRect(rect);
  }
  const std::uint32_t align = SetTextAlign(TA_LEFT | TA_TOP);
  // Text boxes are drawn level, whatever the font's escapement.
  const Font font = state_.font;
  LOGFONTW level = font.GetLogFont();
  const bool turned = level.lfEscapement != 0 || level.lfOrientation != 0;
  if (turned) {
    level.lfEscapement = level.lfOrientation = 0;
    SelectObject(Font(level));
  }
  for (const TextLine& line : lines) {
    const auto [shown, width, left] = PlaceTextLine(*this, text, line, rect, format);
    const int marked = shown.underline;
    if (marked < 0 || std::size_t(marked) >= shown.text.size()) {
      if (!shown.text.empty()) TextOut(left, top, shown.text);
    } else {
      // The marked character goes in an underlined font of its own; each
      // piece keeps the advances it has in the whole line.
      const std::vector<int> advances = GetTextAdvances(shown.text);
      const std::wstring_view all = shown.text;
      const std::span<const int> dx = advances;
      int x = left;
      for (int i = 0; i < marked; ++i) x += advances[i];
      if (marked > 0) ExtTextOut(left, top, 0, nullptr, all.substr(0, marked), dx.first(marked));
      LOGFONTW underlined = state_.font.GetLogFont();
      underlined.lfUnderline = 1;
      const Font plain = SelectObject(Font(underlined));
      ExtTextOut(x, top, 0, nullptr, all.substr(marked, 1), dx.subspan(marked, 1));
      SelectObject(plain);
      if (std::size_t(marked) + 1 < all.size())
        ExtTextOut(x + advances[marked], top, 0, nullptr, all.substr(marked + 1),
                   dx.subspan(marked + 1));
    }
    top += line_height;
  }
  if (turned) SelectObject(font);
  SetTextAlign(align);
  if (clip) RestoreDC(saved);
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
  if (path_.open) return true;
  const double sx = ScaleX();
  const double sy = ScaleY();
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

bool DC::StretchBltFrom(int x, int y, int width, int height, const DC* source, int sx, int sy,
                        int swidth, int sheight, std::uint32_t rop) {
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  const Rect dst{a.x, a.y, b.x, b.y};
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
  const std::size_t row_bytes =
      dib.bit_count == 32 ? std::size_t(w) * 4 : (std::size_t(w) * 3 + 3) & ~std::size_t(3);
  for (int y = 0; y < h; ++y) {
    const int stored = dib.height > 0 ? h - 1 - y : y;
    const std::uint8_t* row = bytes + row_bytes * stored;
    std::uint32_t* to = out.data() + std::size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      if (dib.bit_count == 32) {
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
  const int top = h - (sy + sheight);
  const Point a = LPtoDP({x, y});
  const Point b = LPtoDP({x + width, y + height});
  if (path_.open) return true;
  return DeviceBlend({a.x, a.y, b.x, b.y}, pixels, {sx, top, sx + swidth, top + sheight}, blend);
}

bool DC::DrawIcon(int x, int y, const Bitmap& icon) { return DrawIconEx(x, y, icon, 0, 0); }

bool DC::DrawIconEx(int x, int y, const Bitmap& icon, int width, int height) {
  const PixelGrid pixels = icon ? BitmapPixels(icon) : PixelGrid{};
  if (noting_) {
    // The icon's pixels (premultiplied, top row first) go with the call.
    DibView dib;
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
  return DeviceBlend({a.x, a.y, b.x, b.y}, pixels, {0, 0, icon.width(), icon.height()},
                     BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

}  // namespace platform
