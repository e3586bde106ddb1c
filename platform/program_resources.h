// The running program's icon and bitmap resources by number, which a
// Windows program file carries inside it. Here the program registers them
// when it starts (its icon is the one it installs for the desktop), and the
// library looks them up by the same numbers. User-interface thread only.
#pragma once

#include <functional>

#include "platform/bitmap.h"

namespace platform {

// An icon drawn at a side length in pixels (premultiplied ARGB); null when
// it cannot be drawn.
using IconRenderer = std::function<Bitmap(int side)>;

// Registers icon resource id, replacing one of the same number; an empty
// renderer removes it.
void SetIconResource(int id, IconRenderer render);
// The icon at side x side pixels; null when there is no such icon, the side
// is not positive or the icon cannot be drawn.
Bitmap LoadIconResource(int id, int side);

// Registers bitmap resource id as a copy of `bitmap`, replacing one of the
// same number; a null bitmap removes it.
void SetBitmapResource(int id, const Bitmap& bitmap);
// A copy of the bitmap; null when there is none.
Bitmap LoadBitmapResource(int id);

// A bitmap of the same size and pixels; null for a null one.
Bitmap CopyBitmap(const Bitmap& bitmap);

}  // namespace platform
