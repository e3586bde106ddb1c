// A direction snapped to one of the 26 axis and diagonal directions, for
// choosing the plane onto which a face's texture is projected.
#pragma once

#include "geometry/point.h"

// The direction of P3::GetDirection's code, components -1, 0 or 1 (not unit
// length); the input itself for the zero vector and for a direction that
// has no code.
P3 P3_GetNormal_26(const P3& pnt);
