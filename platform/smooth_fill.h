// The smooth fill of the drawing contexts on a Cairo context: antialiased
// figures (their union) filled with a linear gradient.
#pragma once

#include "platform/dc.h"

typedef struct _cairo cairo_t;

namespace platform {

void PaintSmoothFill(cairo_t* cr, const std::vector<std::vector<PointF>>& figures,
                     const DC::LinearGradient& gradient);

}  // namespace platform
