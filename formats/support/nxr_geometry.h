// The four texts of an NXR "geometry": coordinates, normals, texture
// coordinates and indices of a triangle mesh written unwelded, every
// triangle with three vertices of its own numbered from 1 in writing order,
// so that one index list serves all three lists. Values are written at
// single precision.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/poly_corners.h"
#include "geometry/vector.h"

// Faces of corners (position, normal, texture-coordinate index, from 0).
using NxrFaces = PolyList;

namespace nxr_out {

// The texts of Geometry in UTF-8, as the writers put them into their
// elements: a part of a million triangles makes texts of hundreds of
// megabytes, a quarter of their wide size.
std::vector<std::string> GeometryUtf8(const std::vector<Vector3<double>>& positions,
                                      const std::vector<Vector3<double>>& normals,
                                      const std::vector<Vector2<double>>& texUVs,
                                      const NxrFaces& faces);

// Each text begins with CR LF and holds one line per triangle, ended by CR
// LF: every corner's position (normal) as TAB and three TAB-separated
// values, its texture coordinate as TAB and two values, and the indices
// TAB n TAB for n = 3i + 1 .. 3i + 3. Every corner takes its normal and
// texture coordinate by its own indexes; an index outside its list writes
// zeros. A face gives the triangle of its first three corners; a face of
// fewer corners is left out.
std::vector<std::wstring> Geometry(const std::vector<Vector3<double>>& positions,
                                   const std::vector<Vector3<double>>& normals,
                                   const std::vector<Vector2<double>>& texUVs,
                                   const NxrFaces& faces);

}  // namespace nxr_out

namespace NxrOut {

// The same texts for the array mesh's lists.
std::vector<std::wstring> Geometry(const std::vector<Vector3<double>>& positions,
                                   const std::vector<Vector3<double>>& normals,
                                   const std::vector<Vector2<double>>& texUVs,
                                   const NxrFaces& faces);

}  // namespace NxrOut
