/*
 * Keeps the set of rubber-band figures that are on and strokes them over the finished picture.
 * Trackers change the set through Toggle, which cancels an equal figure, and Paint later draws
 * what is left in shown_. Nothing is drawn at toggle time, so a change shows only at the next
 * paint.
 */
#include "view/figures.h"

#include <algorithm>

#include "model/truetype_text.h"

namespace view {

namespace {

// The glyph outlines as closed polygons. Under the inverting mix a fill of
// the default white brush changes nothing, so the hollow brush draws the
// same pixels.
void PaintText(platform::DC& dc, const FigureText& t) {
  std::vector<unsigned> counts;
  P2A points;
  GetOutline(&dc, t.at, t.tate, t.str.c_str(), t.face.c_str(), &counts, &points, t.ch, t.cw, t.rx,
             t.ry, t.weight);
  std::vector<platform::Point> device;
  device.reserve(std::size_t(points.GetSize()));
  for (int i = 0; i < points.GetSize(); ++i) device.push_back({int(points[i].x), int(points[i].y)});
  std::vector<int> polygons(counts.begin(), counts.end());
  if (!polygons.empty()) dc.PolyPolygon(device.data(), polygons.data(), int(polygons.size()));
}

}  // namespace

// Equality covers every field, pen and text included, so a figure goes off only when toggled with
// exactly the values that put it on; the same line in another pen colour is a second figure.
void FigureOverlay::Toggle(const Figure& figure) {
  ++toggles_;
  auto it = std::find(shown_.begin(), shown_.end(), figure);
  if (it != shown_.end())
    shown_.erase(it);
  else
    shown_.push_back(figure);
}

bool FigureOverlay::IsShown(const Figure& figure) const {
  return std::find(shown_.begin(), shown_.end(), figure) != shown_.end();
}

std::vector<Figure> FigureOverlay::Shown() const { return shown_; }

void FigureOverlay::Paint(platform::DC& dc, const platform::Rect& client) const {
  if (shown_.empty()) return;
  // This mix yields NOT (pen XOR screen): a black pen inverts what is under it, and pen 0x008000
  // over white 0xFFFFFF gives 0x008000, its own colour.
  const int oldRop = dc.SetROP2(platform::R2_NOTXORPEN);
  dc.SelectStockObject(platform::NULL_BRUSH);
  for (const Figure& f : shown_) {
    const platform::Pen old =
        dc.SelectObject(platform::Pen(f.penStyle, f.penWidth, platform::COLORREF(f.penColor)));
    const platform::Point& a = f.points.at(0);
    switch (f.kind) {
      case FigureKind::Line:
        dc.MoveTo(a);
        dc.LineTo(f.points.at(1));
        break;
      case FigureKind::Rectangle: {
        const platform::Point& b = f.points.at(1);
        // The corners are sorted because the second point may lie on any side of the first.
        dc.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                     std::max(a.y, b.y));
        break;
      }
      case FigureKind::CrossHair:
        dc.MoveTo(client.left, a.y);
        dc.LineTo(client.right, a.y);
        dc.MoveTo(a.x, client.top);
        dc.LineTo(a.x, client.bottom);
        break;
      case FigureKind::InvertedCell: {
        const platform::Point& b = f.points.at(1);
        // The size is b minus a, so column b.x and row b.y stay outside and neighbouring cells
        // share no pixel.
        dc.PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, platform::DSTINVERT);
        break;
      }
      case FigureKind::Ellipse: {
        const platform::Point& b = f.points.at(1);
        dc.Ellipse(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        break;
      }
      case FigureKind::Polyline:
        dc.Polyline(f.points);
        break;
      case FigureKind::Text:
        PaintText(dc, f.text);
        break;
    }
    dc.SelectObject(old);
  }
  dc.SetROP2(oldRop);
}

}  // namespace view
