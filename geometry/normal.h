// The 26 direction classes of normals: the six axes, the twelve diagonals of
// the coordinate planes and the eight octants, with the coarser axis class
// that the smoothing of vertex normals compares as well.
#pragma once

#include "geometry/vector.h"

// Axis class: 0 for the zero vector and for any general direction; 17/18,
// 33/34, 49/50 for +-x, +-y, +-z; 130, 131, 129 for a vector in the plane
// x = 0, y = 0, z = 0. The float form computes in single precision.
int V3_Direction(const Vector3<double>& v);
int V3_Direction(const Vector3<float>& v);
// Direction code: 0 for the zero vector, the axis codes as above, 0x81ab,
// 0x82ab, 0x83ab in the planes and 0xFabc in the octants (a digit 1 for a
// positive component, 2 for a negative one); -1 when no rule applies.
int V3_GetDirection(const Vector3<double>& v);
int V3_GetDirection(const Vector3<float>& v);
