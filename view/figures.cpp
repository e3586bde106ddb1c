#include "view/figures.h"

#include <algorithm>

namespace view {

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
        dc.PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, platform::DSTINVERT);
        break;
      }
    }
    dc.SelectObject(old);
  }
  dc.SetROP2(oldRop);
}

}  // namespace view
