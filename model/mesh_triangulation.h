// Triangulation of the vector mesh: one polygon of corners, one part, or a
// whole model part by part in parallel. Positions, normals and texture
// coordinates are never touched; triangles reuse the polygon's own corners.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector.h"
#include "model/gons.h"

// The triangles of the polygon pia over the part's positions pnts, each
// three of pia's corners. A triangle, or a closed triangle (four corners,
// the last equal to the first), comes back as it is. Corners on equal
// coordinates count as one vertex.
PolyList Gon_Triangulation(const std::vector<Vector3<double>>& pnts, const PolyCorners& pia);
// Whether Gons_Triangulation gives the part's polygons as they are (every
// polygon a triangle), so that a writer can use the part itself.
bool Gons_IsTriangulated(const Gons& part);
// A copy of the part whose polygons are all triangles; polygons of fewer
// than three corners are dropped.
Gons1 Gons_Triangulation(const Gons1& gns1_);
// A copy of the model with every part triangulated, parts in parallel; a
// model it may take over is triangulated in place.
GonsA GonsA_Triangulation(const GonsA& gnsa_);
GonsA GonsA_Triangulation(GonsA&& gnsa_);
