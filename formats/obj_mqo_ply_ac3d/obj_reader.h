// Reading Wavefront OBJ files and the single-file qmo form into either mesh:
// one part per material, object or group as the statements end them, with
// the materials of the MTL library the file names (or of the file itself),
// turned from the file's y-up axes into the model's z-up ones unless an FBX
// exporter wrote the file. The readers never fail: a file that cannot be
// read gives an empty model. Corners that name no position read so far are
// dropped, and so is a face left without corners; a texture or normal
// number outside its list leaves the corner without one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vector.h"
#include "model/gons.h"
#include "model/material.h"
#include "model/pgons.h"

GonsA OBJ_ToGonsA(const std::wstring& path);
// The same, leaving out the smooth normals it makes for the parts the file
// gives none, where they can be made later exactly as it makes them; then
// *normalsLater gives them to the model read (its parts as they are read,
// positions untouched), else it is empty. Made before anything else
// changes the model, those normals are the ones OBJ_ToGonsA(path) gives.
GonsA OBJ_ToGonsA(const std::wstring& path, std::function<void(GonsA&)>* normalsLater);
d3D_PgonsA OBJ_ToPgonsA(const std::wstring& path);

// The materials of the library that the OBJ text objText (of the file path)
// names in its first "mtllib" statement: that file when it exists (a
// relative name next to the OBJ file), else the OBJ file itself, which is
// also the library of a file without "mtllib". "Kd" colours are scaled by
// 256 (kdScale256, the vector mesh) or 255, each channel limited to 255.
std::vector<Material> OBJ_MTL_To(std::string_view objText, const std::wstring& path,
                                 bool kdScale256);

// The corners of an "f" statement's arguments as the file numbers them:
// (position, normal, texture coordinate) from each v/vt/vn word, 0 for an
// empty or missing field.
PolyCorners OBJ_f_ToIndexes(std::string_view args);
// The segments of an "l" statement's arguments: words taken in pairs, each
// read up to a "/"; an odd last word is dropped.
std::vector<Vector2<std::int32_t>> OBJ_l_ToIndexes(std::string_view args);
