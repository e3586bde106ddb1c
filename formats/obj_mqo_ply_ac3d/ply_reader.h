// Reading PLY files (ASCII, binary little- and big-endian) into either
// mesh. The header declares the elements in the order the body holds them;
// "vertex" and "face" elements are read, every other element is passed
// over by its declared count, and each property is read as its declared
// type. Consecutive faces of the same colour (that of their first corner's
// vertex) and texture number ("texnumber", naming a "comment TextureFile"
// line) form one part; a textured part is named after its texture. The
// readers never fail: an unreadable file gives a model without parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/support/mesh_records.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/pgons.h"

// One vertex: position, normal, flags and the colour (red in the low byte,
// alpha in the top byte; white with alpha 255 unless the file says
// otherwise).
struct PLY_Vert {
  Vector3<double> pnt;
  Vector3<double> nrm;
  std::int32_t flags = 0;
  std::uint32_t col = 0xFFFFFFFFu;
};

// What the body holds: the vertex and face records and the texture names
// of the header's "comment TextureFile" lines.
struct PLY_Records {
  std::vector<PLY_Vert> vertices;
  std::vector<PLY_Face> faces;
  std::vector<std::wstring> textures;
};

PLY_Records PLY_Read(const std::wstring& pathName);

GonsA PLY_ToGonsA(const std::wstring& pathName);
d3D_PgonsA PLY_ToPgonsA(const std::wstring& pathName);
