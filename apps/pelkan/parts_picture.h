// A drawing model seen through an eye as plain lines: drawn into a drawing
// context (the view's line displays) or into a picture file (the bitmap
// outputs of the converter). The drawing is fitted into the rectangle with
// its aspect kept, y upward.
#pragma once

#include "geometry/eye.h"
#include "model/parts_array.h"
#include "platform/dc.h"

#include <cstdint>
#include <string>

// Draws every point, line and face outline of the parts in `colour`
// (0x00BBGGRR), dotted when asked.
void DrawPartsLines(platform::DC& dc, const PartsA& parts, const Eye& eye,
                    const platform::Rect& rect, std::uint32_t colour, bool dotted = false);
// The same fitting for several drawings at once (hidden lines under the
// visible ones), so that they keep one scale.
void DrawPartsLayers(platform::DC& dc, const PartsA& back, const PartsA& front, const Eye& eye,
                     const platform::Rect& rect);

// A white picture of size x size pixels with the parts in black, written as
// PNG or BMP by the path's extension (beside and renamed); false when
// nothing was written.
bool WritePartsPicture(const PartsA& parts, const Eye& eye, const std::wstring& path, int size);
