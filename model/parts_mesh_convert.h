// Conversions between the drawing model (PartsA) and the array mesh
// (d3D_PgonsA). Each returns a new object and leaves its argument as it was.
#pragma once

#include "model/parts_array.h"
#include "model/pgons.h"

// One drawing part per mesh part that yields a position: its polygons of
// three or more corners as faces (positions merged), then its lines; the
// material's name becomes the layer and its colour the pen colour. Normals,
// texture coordinates and the texture are not carried over. A corner whose
// position number is outside the positions reads as (0, 0, 0).
PartsA PgonsA_ToPartsA(const d3D_PgonsA& pgsa);

// One mesh part per part of the display copy (subdivided parts in their
// divided form), named by its layer and coloured by its pen colour (its
// brush colour when the pen is black), with texture coordinates and, for a
// suite-wide "OpenGL" / "SmoothAngle" above 0 (default 30), vertex normals.
d3D_PgonsA PartsA_ToPgonsA(const PartsA& pa_);

// The mesh of one part: its positions with their numbers, its lines and
// polylines as lines, its faces of three or more positions as polygons
// with face normals. Circles, splines, ridges, points and texts are left.
d3D_Polygons Parts_ToPolygons(const Parts& parts);
