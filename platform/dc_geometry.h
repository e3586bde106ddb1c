// Small device-pixel helpers that the drawing context's units share: its
// shapes, its clipping and its text.
#pragma once

#include "platform/rect.h"

#include <cmath>
#include <utility>
#include <vector>

namespace platform::dc_geometry {

inline int Round(double v) { return int(std::lround(v)); }

inline Rect Normalized(Rect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

inline std::vector<Point> RectOutline(int l, int t, int r, int b) {
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

}  // namespace platform::dc_geometry
