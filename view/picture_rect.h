// Where a picture goes in a frame: as large as fits without distortion,
// centred.
#pragma once

#include "image/q_dib.h"
#include "platform/rect.h"

namespace view {

// The rectangle inside dstR that the picture fills, touching two opposite
// sides; a frame without area keeps its corner and takes the picture's size.
platform::Rect CalcDrawRECT(const platform::Rect& dstR, const q_DIB& dib);
// (0, 0, width, height) of the picture.
platform::Rect Get_DIB_RECT(const q_DIB& dib);

}  // namespace view
