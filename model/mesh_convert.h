// Conversions between the vector mesh (GonsA) and the array mesh
// (d3D_PgonsA). Each returns a new object and leaves its argument as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "model/gons.h"
#include "model/pgons.h"

// Vector to array mesh: the same values and numbers; a polyline of n
// entries becomes its n - 1 lines. The visible flag is not consulted.
d3D_PgonsA To_PgonsA(const GonsA& other);
d3D_Pgons1 To_Pgons1(const Gons1& other);
d3D_Polygons To_Pgons(const Gons& other);
// ia_a emptied and given one Pi3A per polygon; 0 when it is null.
int To_Pi3A_A(const PolyList& va, std::vector<Pi3A>* ia_a);

// Array to vector mesh: the same values and numbers, every line a polyline
// of two entries; a mesh whose first corner has no texture coordinate gets
// them first (size 100 x 100). The model comes out visible.
GonsA To_GonsA(const d3D_PgonsA& other);
Gons1 To_Gons1(const d3D_Pgons1& other);
Gons To_Gons(const d3D_Polygons& other);

// A copy of the mesh in triangles, with one number per distinct combination
// of point, normal and texture coordinate, the same in all three lists (as
// vertex-indexed formats need); lines are kept. A mesh without polygons
// gives an empty mesh. Where corners with and without normals or texture
// coordinates are mixed, the shorter list is padded with zero values so that
// the numbers stay in step.
d3D_Polygons Pgons_ToTriangle(const d3D_Polygons& polygons);
// Appends the triangles of one polygon given by its own lists to d_pia:
// numbers into pta, each normal and texture number equal to the position
// number, or -1 when nva or uva is empty; 0 (nothing appended) for fewer
// than 3 points.
int Pgons_ToTriangle(P3A* pta, P3A* nva, P2A* uva, std::vector<Pi3A>* d_pia);
