// A direction snapped to one of the 26 axis and diagonal directions, for
// choosing the plane onto which a face's texture is projected.
#pragma once

#include "geometry/point.h"

// The direction of P3::GetDirection's code, components -1, 0 or 1 (not unit
// length); the input itself for the zero vector and for a direction that
// has no code.
P3 P3_GetNormal_26(const P3& pnt);
// P3_GetNormal_26 of a vector made unit by P3::Uni, for a caller that made it
// so already: a direction clear of every axis plane snaps to the corner of
// its signs without being made unit again.
P3 P3_GetUnitNormal_26(const P3& unit);
