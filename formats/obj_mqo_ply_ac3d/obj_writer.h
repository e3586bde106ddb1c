// Writing either mesh as a Wavefront OBJ file with its MTL material file, or
// as one qmo file (any extension other than "obj") that carries its
// materials itself. Parts keep their polygons; the model is written y-up
// (a point (x, y, z) as (x, z, -y)) under the common comment header, in
// UTF-8 with a byte-order mark. The caller's model is not changed.
#pragma once

#include <string>

#include "model/gons.h"
#include "model/material.h"
#include "model/pgons.h"

// False when the OBJ file (or its material file) could not be written; the
// old files then stay as they were.
bool GonsA_ToOBJ(const GonsA& gnsa, const std::wstring& outPath);
// 1 after writing, 0 when a file could not be written.
int PgonsA_ToOBJ(const d3D_PgonsA& pgonsAry, const std::wstring& outPath);

// The material block of one part for a file at outPath, every line ended by
// CR LF.
std::wstring Material_To_MTL(const Material& material, const std::wstring& outPath);
std::wstring Pgons1_To_MTL(const d3D_Pgons1& part, const std::wstring& outPath);

// The material file's name for an OBJ file at outPath: its title and
// ".mtl", or, for a title that is not 7-bit text, the time ("%H%M"), "_",
// a counter of three digits and ".mtl", taking the first such name not yet
// in the folder; for any extension but "obj" the file's own name.
std::wstring OBJ_MaterialFileName(const std::wstring& outPath);
