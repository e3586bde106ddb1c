// A direction snapped to one of the 26 axis and diagonal directions, for
// choosing the plane onto which a face's texture is projected.
#pragma once

#include <utility>

#include "geometry/point.h"
#include "geometry/vector.h"

// The direction of P3::GetDirection's code, components -1, 0 or 1 (not unit
// length); the input itself for the zero vector and for a direction that
// has no code.
P3 P3_GetNormal_26(const P3& pnt);
// P3_GetNormal_26 for a caller that made the vector unit already: one of
// about unit length clear of every axis plane snaps to the corner of its
// signs without being made unit again.
P3 P3_GetUnitNormal_26(const P3& unit);
// V3_GetDirection(v) and V3_Direction(v), in that order. A vector of about
// unit length clear of every axis plane lies in an octant and along no axis
// or plane, which its signs tell without making it unit again.
std::pair<int, int> V3_DirectionCodes(const Vector3<double>& v);
