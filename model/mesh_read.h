// Reading an array mesh for conversion or export: a mesh whose first corner
// has no texture coordinate is read from a copy given them (size 100 x 100),
// any other mesh where it stands.
#pragma once

#include <optional>

#include "model/pgons.h"

const d3D_Polygons& MeshWithTexUV(const d3D_Polygons& mesh, std::optional<d3D_Polygons>* holder);
