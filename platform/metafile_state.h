// What a metafile starts from when it plays onto a drawing context: one
// starting state for the EMF and the WMF player.
#pragma once

#include "platform/dc.h"

namespace platform {

// Saves dc's state, then gives it the defaults a metafile starts from
// whatever the caller had selected: the black pen, the white brush and the
// system font, black text on an opaque white background, copying pen,
// alternate filling, black-on-white stretching and text placed by its top
// left. The saved level, for RestoreDC when the file ends.
int StartMetafileState(DC& dc);

}  // namespace platform
