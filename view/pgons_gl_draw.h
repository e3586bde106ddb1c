// The array mesh drawn into the current OpenGL rendering of an OpGL: every
// polygon filled with its normals and texture coordinates, in the part's
// material or texture, and every line one pixel wide and unlit.
#pragma once

#include "geometry/eye.h"
#include "geometry/point.h"
#include "model/pgons.h"
#include "model/triangle_stream.h"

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

// The stream's triangles drawn as PgonsA_Draw's full drawing draws a mesh
// of them: each batch in its colour (as PgonsA_PartColour makes it), with
// its normals, or for flat shading each triangle with its face normal.
// False when the stream failed on the way.
bool TriangleStream_Draw(TriangleStream& stream, OpGL* oGL);

// The colour a part is drawn in when untextured: channels of a very dark
// colour (sum below 0.6) raised to 0.2, of a very light one (sum above
// 2.4) lowered to 0.8, red first.
void PgonsA_PartColour(std::uint32_t colorRef, float rgb[3]);
