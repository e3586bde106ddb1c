// What every full drawing of an array mesh shares, whoever draws it (OpenGL
// in the views, the preview pictures' own renderer): the mesh in triangles,
// each part's colour and texture, and its corners in the arrays a renderer
// takes.
#pragma once

#include "image/texture.h"
#include "model/pgons.h"
#include "model/triangle_stream.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The colour a part is drawn in when untextured: channels of a very dark
// colour (sum below 0.6) raised to 0.2, of a very light one (sum above
// 2.4) lowered to 0.8, red first.
void PgonsA_PartColour(std::uint32_t colorRef, float rgb[3]);

// The colour of a textured part, which its texture modulates: white.
void PgonsA_TexturedColour(float rgb[3]);

bool PgonsA_AllTriangles(const d3D_PgonsA& mesh);

// The mesh as the full drawing draws it: the mesh itself when every polygon
// is a triangle, else its polygons split into triangles, made in *split.
const d3D_PgonsA& PgonsA_InTriangles(const d3D_PgonsA& mesh, d3D_PgonsA* split);

// The texture the full drawing shows on a part: the picture of the file its
// texture names (from the process's texture cache), when that file is there
// and is no folder; none otherwise.
std::optional<Texture> PgonsA_PartTexture(const d3D_Pgons1& part);

// Whether a part has no texture coordinates of its own (its first corner
// names none): a textured drawing then makes them (size 100 x 100).
bool PgonsA_LacksTexUV(const d3D_Polygons& part);

// The polygons of the part that the sieve drops, marked 1.
std::vector<char> PgonsA_Dropped(const d3D_Polygons& part, const TriangleSieve& sieve);

// Three corners a triangle: x, y, z of each position and normal, and u, v
// when textured.
using CornerArrays = std::function<void(
    std::span<const float> positions, std::span<const float> normals, std::span<const float> uvs)>;

// The triangles of a part in batches of corner arrays, in the polygons'
// order, without those marked in dropped (none when it is empty): each
// corner with its stored normal, or with smooth false its triangle's face
// normal, and its texture coordinate when textured.
void PgonsA_ForEachCornerBatch(const d3D_Polygons& part, bool smooth, bool textured,
                               const std::vector<char>& dropped, const CornerArrays& take);

// The normal of a polygon for flat shading: the sum of its corners'
// normals made unit.
P3 PgonsA_FaceNormal(const d3D_Polygons& part, const Pi3A& poly);
