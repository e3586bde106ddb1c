// Faces spanned between the rows of a point grid, as the polygon-list
// readers turn sampled surfaces into mesh faces.
#pragma once

#include <vector>

#include "geometry/vector.h"

using PointRow = std::vector<Vector3<double>>;
using RowFace = std::vector<Vector3<double>>;

// For every pair of neighbouring rows: between rows of equal length a
// quadrilateral per pair of neighbouring columns, or, with div, four
// triangles around its centre when its two halves are not in one plane
// (unit normals differing by 1e-7 or more); between a single point and a
// row a fan of triangles; nothing for empty rows or other unequal lengths.
// With is_ccw false the two rows swap roles, which reverses every face.
std::vector<RowFace> BuildFace(const std::vector<PointRow>& rows, bool is_ccw, bool div);
