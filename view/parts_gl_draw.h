// The drawing model drawn into the current OpenGL rendering of an OpGL:
// faces as lit triangles in the part's pen colour, lines and "N" ridges as
// unlit lines stippled by the pen style, points and sharp vertices as fat
// points. The projection and eye are the caller's; prj and scale are only
// passed along. Each returns 1.
#pragma once

#include "geometry/eye.h"
#include "geometry/scale.h"

class OpGL;
class Parts;
class Parts1;
class PartsA;

// Every part in order.
int Draw(PartsA& model, OpGL* oGL, const Prj& prj, const Scale& scale);
// The part's colour and stipple (and, with "Debug" / "OpenGL_AlphaSupport",
// half transparency), then the part itself.
int Draw(Parts1& part, OpGL* oGL, const Prj& prj, const Scale& scale);
// The display copy when the part has or makes one, else faces (lit), lines,
// ridges, points and vertices.
int Draw(Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);

// Triangles and quadrilaterals with a repeated last corner as one triangle,
// other faces as the triangles of their convex division.
int DrawFace(const Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);
int DrawLine(const Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);
// Ridges of type "N" only.
int DrawEdge(const Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);
// Points, and sharp vertices, five pixels wide, when their switch is on.
int DrawPoint(const Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);
int DrawVertex(const Parts& part, OpGL* oGL, const Prj& prj, const Scale& scale);
