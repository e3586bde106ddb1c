/*
 * Keeps no pixels: it collects the calls noted on it and reduces each device operation to a box of
 * pixels. The Device methods work out that box in device coordinates, several of them from corner
 * points through BoxOf, and hand it to AddDrawn, which cuts it to the clipping area and, unless
 * told otherwise, to the device before uniting it with drawn_. The call list and the box are fed
 * separately, so a listed call need not enlarge the box. Both grow until Clear empties them.
 */
#include "platform/recording_dc.h"

#include "platform/scanline.h"
#include "platform/text_codec.h"
#include "platform/text_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {

namespace {

// The coordinate just past v, held at the largest int.
int Past(int v) { return v == INT_MAX ? v : v + 1; }

// The points are pixels, so the box ends one past the largest: (2,3) and (5,3) give (2,3,6,4).
// With no points the box stays inside out, which counts as empty and which AddDrawn drops.
Rect BoxOf(const std::vector<Point>& points) {
  Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const Point& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, Past(p.x));
    box.bottom = std::max(box.bottom, Past(p.y));
  }
  return box;
}

}  // namespace

RecordingDC::RecordingDC(const DeviceCaps& caps) : DC(caps) { NoteCalls(true); }

void RecordingDC::Note(const DcCall& call) { calls_.push_back(call); }

// The caps and outside_device_ stay as they are; just the results start afresh.
void RecordingDC::Clear() {
  calls_.clear();
  drawn_ = {};
}

// Numbers come first, then points, then text, as in Name(1, 2, (3,4), "hi"). Empty text is left
// out, quotes included.
std::string RecordingDC::Listing() const {
  std::string out;
  for (const DcCall& call : calls_) {
    out += call.name;
    out += '(';
    bool first = true;
    auto separate = [&]() {
      if (!first) out += ", ";
      first = false;
    };
    for (int a : call.args) {
      separate();
      out += std::to_string(a);
    }
    for (const Point& p : call.points) {
      separate();
      out += '(' + std::to_string(p.x) + ',' + std::to_string(p.y) + ')';
    }
    if (!call.text.empty()) {
      separate();
      out += '"' + to_utf8(call.text) + '"';
    }
    out += ")\n";
  }
  return out;
}

void RecordingDC::AddDrawn(Rect box) {
  // Only what lies inside the clipping area and the device counts.
  const Rect clip = GetClipRegion().Box();
  box = {std::max(box.left, clip.left), std::max(box.top, clip.top),
         std::min(box.right, clip.right), std::min(box.bottom, clip.bottom)};
  if (!outside_device_) {
    box = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, GetCaps().width),
           std::min(box.bottom, GetCaps().height)};
  }
  if (box.empty()) return;
  // An empty drawn_ must be replaced, not united: its zeros would stretch the box to the origin.
  if (drawn_.empty()) {
    drawn_ = box;
    return;
  }
  drawn_ = {std::min(drawn_.left, box.left), std::min(drawn_.top, box.top),
            std::max(drawn_.right, box.right), std::max(drawn_.bottom, box.bottom)};
}

void RecordingDC::DeviceFill(const std::vector<std::vector<Point>>& polygons, int fill_mode,
                             const Brush&) {
  // Only rows that can count are scanned; a fill taller than that many
  // rows counts by its corners' box, at most a pixel larger, so that a
  // huge figure costs no more than a small one.
  constexpr int kMaxRows = 1 << 16;
  Rect rows = GetClipRegion().Box();
  if (!outside_device_)
    rows = {0, std::max(rows.top, 0), 0, std::min(rows.bottom, GetCaps().height)};
  std::vector<Point> corners;
  for (const auto& polygon : polygons)
    corners.insert(corners.end(), polygon.begin(), polygon.end());
  Rect box = BoxOf(corners);
  const int top = std::max(rows.top, box.top);
  const int bottom = std::min(rows.bottom, box.bottom);
  // The box is rebuilt from the runs the scan really finds, so it can be tighter than the corners'
  // box. It starts inside out again and stays empty when no run is found. The scan's last row is
  // inclusive, hence bottom - 1.
  if (bottom - top <= kMaxRows) {
    box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    ScanPolygons(polygons, fill_mode, top, bottom - 1, [&](int y, int x0, int x1) {
      box = {std::min(box.left, x0), std::min(box.top, y), std::max(box.right, x1),
             std::max(box.bottom, y + 1)};
    });
  }
  AddDrawn(box);
}

void RecordingDC::DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) {
  std::vector<Point> drawn = points;
  // An open line leaves out its end pixel.
  if (!closed && drawn.size() > 1 && pen.GetLogPen().lopnWidth.x <= 1) {
    Point& end = drawn.back();
    const Point before = drawn[drawn.size() - 2];
    // The end moves back one pixel along the longer axis: (0,0) to (10,3) ends at (9,3). The
    // differences are taken in 64 bits because two far-apart ints could overflow.
    if (std::abs(std::int64_t(end.x) - before.x) >= std::abs(std::int64_t(end.y) - before.y))
      end.x += end.x > before.x ? -1 : 1;
    else
      end.y += end.y > before.y ? -1 : 1;
  }
  Rect box = BoxOf(drawn);
  // Half the pen lies on either side of the line: width 5 adds 2 pixels all round, widths 0 and 1
  // add none.
  const int half = pen.GetLogPen().lopnWidth.x / 2;
  auto moved = [](int v, int by) {
    return int(std::clamp<std::int64_t>(std::int64_t(v) + by, INT_MIN, INT_MAX));
  };
  box = {moved(box.left, -half), moved(box.top, -half), moved(box.right, half),
         moved(box.bottom, half)};
  AddDrawn(box);
}

// Turns the text's box about its origin and takes the box around the result. As y grows downwards,
// a positive angle turns the text upwards: a 40 x 10 extent at (100,100) turned by 90 degrees has
// corners between (100,60) and (110,100).
void RecordingDC::DeviceText(const TextRun& run) {
  const Size extent = text::Extent(run.font, run.text, run.advances);
  const double rad = run.angle * std::numbers::pi / 180;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  std::vector<Point> corners;
  for (const Point& p :
       {Point{0, 0}, Point{extent.cx, 0}, Point{extent.cx, extent.cy}, Point{0, extent.cy}}) {
    corners.push_back({int(std::lround(run.origin.x + p.x * c + p.y * s)),
                       int(std::lround(run.origin.y - p.x * s + p.y * c))});
  }
  AddDrawn(BoxOf(corners));
}

void RecordingDC::DeviceSetPixel(int x, int y, COLORREF) { AddDrawn({x, y, Past(x), Past(y)}); }

// No pixels are kept, so every point reads as white.
COLORREF RecordingDC::DeviceGetPixel(int, int) const { return 0xFFFFFF; }

bool RecordingDC::DeviceBlt(const Rect& dst, const PixelGrid*, const Rect&, std::uint32_t) {
  // A mirrored target has its right before its left or its bottom before its top; without sorting
  // the edges it would count as empty.
  AddDrawn({std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
            std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)});
  return true;
}

bool RecordingDC::DeviceBlend(const Rect& dst, const PixelGrid&, const Rect&, BLENDFUNCTION) {
  AddDrawn(dst);
  return true;
}

void RecordingDC::DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                                   const LinearGradient&) {
  std::vector<Point> corners;
  // floor names the pixel that holds the point, also below zero: -0.5 belongs to pixel -1, where a
  // plain cast would give 0.
  for (const auto& figure : figures)
    for (const PointF& p : figure) corners.push_back({int(std::floor(p.x)), int(std::floor(p.y))});
  AddDrawn(BoxOf(corners));
}

}  // namespace platform
