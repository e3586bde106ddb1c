// A drawing model seen through an eye as plain lines in a picture file, the
// converter's bitmap outputs: fitted into the picture with its aspect kept.
#pragma once

#include <string>
#include "geometry/eye.h"
#include "model/parts_array.h"

// A white picture of size x size pixels with the parts in black, written as
// PNG, BMP or EMF by the path's extension (beside and renamed); false when
// nothing was written.
bool WritePartsPicture(const PartsA& parts, const Eye& eye, const std::wstring& path, int size);
