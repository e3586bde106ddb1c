// A drawing as polygon lists, the records of the suite's qpl files: per
// drawn part its points, lines and faces with homogeneous coordinates.
#pragma once

#include <vector>

#include "model/parts_array.h"
#include "model/polygon_list.h"

// One list per drawn part that yields a record, in part order: the 'P'
// records (lines whose two ends are one point, then all point elements
// together), the 'L' records (lines, polylines, splines by their stored
// points) and the 'F' records (faces), every point with w = 1. Circles,
// arcs, ridges and texts are left out.
std::vector<std::vector<PLF>> PartsA_ToPLF(const PartsA& pa);
