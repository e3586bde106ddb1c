// Scan conversion of polygons in device pixels: a pixel belongs to the
// polygons when its centre lies inside them by the fill mode (ALTERNATE or
// WINDING), which leaves out the right and bottom edges of a rectangle.
#pragma once

#include "platform/rect.h"

#include <functional>
#include <vector>

namespace platform {

// Calls `span`(y, x0, x1) for every row y from `first_row` to `last_row`
// (inclusive) and every run x0 .. x1 - 1 of inside pixels, left to right.
void ScanPolygons(const std::vector<std::vector<Point>>& polygons, int fill_mode, int first_row,
                  int last_row, const std::function<void(int, int, int)>& span);

}  // namespace platform
