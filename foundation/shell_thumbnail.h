// The picture of a file that file managers show for it, at about a requested
// size, taken from the desktop's shared thumbnail cache. Used where a page
// entry needs a picture of a file and has none of its own.
#pragma once

#include "platform/bitmap.h"

// The thumbnail of `path` within cx x cy pixels, or null when none can be
// had (no such file, no current picture in the cache, a folder or name part
// longer than 259 characters). When the cache has nothing current for the
// requested size, squares of 512, 384, 256, 192, 128, 96, 64, 48 and 32
// pixels are tried in turn. The picture keeps its aspect ratio and is never
// enlarged. The caller owns the result.
platform::Bitmap SE_ExtractImage(const wchar_t* path, int cx, int cy);
