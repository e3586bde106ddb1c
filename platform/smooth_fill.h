// The smooth fill of the drawing contexts on a Cairo context: antialiased
// figures (their union) filled with a linear gradient.
#pragma once

#include "platform/dc.h"

typedef struct _cairo cairo_t;

namespace platform {

// The box of the figures' points, each side kept within 10^8 of the
// origin; an inverted box (left > right) when there are none.
struct SmoothBounds {
  double left = 1e8;
  double top = 1e8;
  double right = -1e8;
  double bottom = -1e8;
};
SmoothBounds BoundsOf(const std::vector<std::vector<PointF>>& figures);

void PaintSmoothFill(cairo_t* cr, const std::vector<std::vector<PointF>>& figures,
                     const DC::LinearGradient& gradient);

}  // namespace platform
