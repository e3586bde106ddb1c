// Writing either mesh as an ASCII PLY file: one vertex line per polygon
// corner (position, normal, flags, colour) and one face line per polygon
// (vertex numbers, flags, a texture coordinate per corner, texture
// number). Parts are kept apart by the texture number: a textured part's
// faces name its "comment TextureFile" line, an untextured part i's faces
// carry -(i+1). The array-mesh writer triangulates first. UTF-8 without a
// byte-order mark; the caller's model is not changed.
#pragma once

#include <string>

#include "model/gons.h"
#include "model/pgons.h"

// False when the file could not be written (the old one then stays).
bool GonsA_ToPLY(const GonsA& gnsa, const std::wstring& outName);
bool PgonsA_ToPLY(const d3D_PgonsA& pgonsAry, const std::wstring& outName);
