// The SVG view files of a model for its upload: each view drawing written
// as an SVG file with an enhanced-metafile preview beside it, in the
// suite's dated temporary folder, every file deleted at the program's end.
#pragma once

#include <string>
#include <vector>

#include "model/parts_array.h"

// Writes the 2D drawing pa (in the x-z plane), turned into the x-y plane
// and framed when frame is non-zero, as the SVG file outPath, and its
// preview as outPath with the extension "emf". Gives the preview's path,
// whether or not the files could be written; empty, writing nothing,
// without an outPath.
std::wstring PartsA_SaveSVGView(const wchar_t* outPath, const PartsA& pa, int frame);

// Writes the views of pa (one for a flat model, else the oblique, top,
// front and right views) named after srcPath's title, and gives every path
// meant to be written: the SVG files, then their previews. A file that
// could not be written is missing; its name is in the list all the same.
std::vector<std::wstring> PartsA_ToSVG4(const wchar_t* srcPath, const PartsA& pa);
