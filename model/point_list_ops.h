// Operations on plain point lists shared by the mesh operations, readers
// and writers: extent, safe indexing, closing, normalising and the float
// and double forms of a vector. None changes its argument.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector.h"

// Per-axis minimum and maximum; all zero for an empty list.
Extent3<double> V3_GetExtent(const std::vector<Vector3<double>>& pnts);
// The point at index, or the zero vector for a bad index.
Vector2<double> Vx_get(const std::vector<Vector2<double>>& pnts, std::int32_t index);
Vector3<double> Vx_get(const std::vector<Vector3<double>>& pnts, std::int32_t index);
// A copy with the first point appended when the last differs from it
// (exactly); a list of fewer than two points stays as it is.
std::vector<Vector3<double>> V3_Close(const std::vector<Vector3<double>>& pnts);
// A copy with every point of non-zero length made unit length.
std::vector<Vector3<double>> V3_Normalized(const std::vector<Vector3<double>>& pnts);

// The double form of a vector (the forms from the point types and the
// float forms ToVf2 and ToVf3 are in geometry/array_convert.h).
Vector2<double> ToVd2(const Vector2<float>& v);
Vector2<double> ToVd2(const Vector2<double>& v);
Vector3<double> ToVd3(const Vector3<float>& v);
Vector3<double> ToVd3(const Vector3<double>& v);
