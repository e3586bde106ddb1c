// Reading an array mesh for conversion or export: a mesh whose first corner
// has no texture coordinate is read with coordinates of size 100 x 100
// given to it first, any other mesh as it stands.
#pragma once

#include <optional>

#include "model/pgons.h"

// Gives mesh those coordinates when its first corner has none.
void GiveDefaultTexUV(d3D_Polygons* mesh);
// The mesh itself, or a copy in holder given those coordinates.
const d3D_Polygons& MeshWithTexUV(const d3D_Polygons& mesh, std::optional<d3D_Polygons>* holder);
