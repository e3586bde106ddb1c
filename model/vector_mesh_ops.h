// Whole-model operations of the vector mesh that readers and writers share:
// the size for file headers, turning and scaling every part, and the
// per-part passes (normals, recalculated normals, packing) run in parallel
// over the parts. Each returns a new model and leaves its argument as it
// was; given a model it may take over (a temporary, or std::move), the
// passes work on that model in place instead of on a copy, with the same
// result. The extent and the unique part names are in model/gons.h.
#pragma once

#include <cstdint>

#include "geometry/vector.h"
#include "model/gons.h"

// Width, depth and height of GonsA_GetExtent.
Vector3<double> GonsA_GetVolume(const GonsA& gnsa);
// Every part turned by rot (radians about x, then y, then z); (0, 0, 0)
// gives an unchanged copy.
GonsA GonsA_Rotate(const GonsA& gnsa_, const Vector3<double>& rot);
GonsA GonsA_Rotate(GonsA&& gnsa_, const Vector3<double>& rot);
// Every part scaled; (1, 1, 1) gives an unchanged copy.
GonsA GonsA_Scale(const GonsA& gnsa_, const Vector3<double>& scale);
GonsA GonsA_Scale(GonsA&& gnsa_, const Vector3<double>& scale);
// Vertex normals at 30 degrees for the parts that have none, or for every
// part with force.
GonsA GonsA_CalcNormal(const GonsA& gnsa_, bool force);
GonsA GonsA_CalcNormal(GonsA&& gnsa_, bool force);
// Vertex normals of every part at smAngle degrees.
GonsA GonsA_ReCalcNormal(const GonsA& gnsa_, std::uint16_t smAngle);
GonsA GonsA_ReCalcNormal(GonsA&& gnsa_, std::uint16_t smAngle);
// Every part without the values nothing refers to (Gons_Pack).
GonsA GonsA_Pack(const GonsA& gnsa_);
GonsA GonsA_Pack(GonsA&& gnsa_);
