// Flat drawings of a 3D model: the model seen through a projection with its
// hidden lines (a flat model laid into the drawing plane instead), the
// reordering of coordinates, and the views that the upload of a model
// publishes: an oblique view, the view from above, the front and the right
// view, or one view of a flat model, each as the drawing its SVG file
// holds. A 2D drawing made here lies in the x-z plane (x to the right, z
// upward); the drawing of an SVG view lies in the x-y plane.
#pragma once

#include <string>
#include <vector>

#include "geometry/eye.h"
#include "model/hidden_lines.h"
#include "model/parts_array.h"

// A copy of pa whose positions have their coordinates reordered or dropped
// as order (compared in lower case) names them: each letter the old
// coordinate that becomes the new x, y or z, "0" for 0. "xyz", "xy0",
// "yz0", "zx0", "yx0", "zy0", "xz0", "yzx", "zxy", "yxz", "zyx", "xzy";
// any other order keeps them.
PartsA Proj2D_AxisOrder(const PartsA& pa, const wchar_t* order);

// 1 when the drawing's extent has size exactly 0 along x, y or z.
int PartsA_IsFlat(const PartsA& pa);
// 1 when it has a size along all three.
int PartsA_HasVolume(const PartsA& pa);

// The drawing of src seen through prj: its hidden lines' parts followed by
// its visible lines' parts (mode 5: the visible ones alone). cnv is filled
// from src on first use (src getting convex faces and ridges when it has
// none) and reused for further projections of the same src. A flat src is
// not projected but laid into the x-z plane, and cnv stays empty.
PartsA PartsA_Project2D(PartsCnvA& cnv, PartsA& src, const Prj& prj, int mode);

// The drawing that the SVG view of the 2D drawing pa holds: its x-z plane
// turned into the x-y plane and, when frame is non-zero, a part of two
// points that widens its extent to be at least as wide as tall with a
// margin of 5 % of the diagonal on every side.
PartsA PartsA_SVGViewDrawing(const PartsA& pa, int frame);

// One view of a model: the SVG file it is written to and its drawing.
struct SVGView {
  std::wstring path;
  PartsA drawing;
};

// The views of pa for the source file srcPath, named after the source's
// title in the suite's dated temporary folder: a flat model gives one view
// (title + ".svg"), any other the oblique, top, front and right views
// (title + "0.svg", "p.svg", "f.svg", "r.svg"), all projected with one
// conversion array.
std::vector<SVGView> PartsA_SVGViews(const wchar_t* srcPath, const PartsA& pa);
