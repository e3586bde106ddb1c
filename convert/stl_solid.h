// The STL facet list the save dispatch writes for a mesh.
#pragma once

#include "formats/support/mesh_records.h"
#include "model/gons.h"
#include "model/pgons.h"

// One facet per polygon of at least three corners, from the positions of
// its first three corners (the mesh is triangulated first by the caller),
// with the unit normal of their plane (left as computed when it has no
// length) and the STL colour word of its part's colour plus 1 for every
// part of odd index, added as a 16-bit number. The solid's name is empty.
STL_solid To_STL_solid(const GonsA& model);
// The same facets from the array mesh, as its vector-mesh copy would give.
STL_solid To_STL_solid(const d3D_PgonsA& model);
