// The array mesh drawn into the current OpenGL rendering of an OpGL: every
// polygon filled with its normals and texture coordinates, in the part's
// material or texture, and every line one pixel wide and unlit.
#pragma once

#include "geometry/eye.h"
#include "geometry/point.h"
#include "model/pgons.h"
#include "view/pgons_drawing.h"

#include <functional>

class OpGL;

// The pointer position on the screen, polled while the view is dragged.
using CursorReader = std::function<Pi2()>;

// checkMMove 0: the full drawing (polygons split into triangles, textures
// applied). Otherwise the interactive drawing: polygons as stored, faces
// turned away from prj's eye skipped, and, once the cursor has moved since
// the drawing began, no textures and at most eight polygons a part. Without
// a cursor reader the cursor never moves. The projection, eye, light,
// shading and culling are the caller's. Returns 1.
int PgonsA_Draw(const d3D_PgonsA& pgsa_, OpGL* oGL, const Prj& prj, int checkMMove,
                const CursorReader& cursor = {});
