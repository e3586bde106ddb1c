// Face subdivision of a drawing part (the members of Parts are declared in
// model/parts.h): each level cuts every face into quadrilaterals and smooths
// the positions by the Catmull-Clark rules, sharp vertices and sharp or open
// ridges acting as creases.
#pragma once

#include "model/parts.h"

// out becomes a copy of fdParts, receives the vertices of sParts at
// positions not yet copied and the ridges of sParts whose pair of positions
// was not yet copied, and gets its ridge information rebuilt; returns out.
Parts* Parts__CCS_VertEdgeCopy(Parts* out, const Parts& fdParts, const Parts& sParts);
// When the division mode holds a value other than 0 and 1, switches
// subdivision on (one level) for a part of at most 90 vertices, 90 faces
// and 180 ridges that is not entirely sharp; 1 when it did.
int Debug_CCS_Check(Parts& base);
