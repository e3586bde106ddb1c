// The pixels of a raster context as text rows, for pictures that a test
// spells out.
#pragma once

#include "platform/raster_dc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The rows of a picture as text, '#' for pixels other than white.
inline std::vector<std::string> Picture(const RasterDC& dc) {
  constexpr std::uint32_t white = 0x00FFFFFF;
  std::vector<std::string> rows;
  const PixelGrid grid = dc.GetPixels();
  for (int y = 0; y < grid.height; ++y) {
    std::string row;
    for (int x = 0; x < grid.width; ++x) row += grid.Row(y)[x] == white ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace platform
