// Reading AC3D files into either mesh. The scan is flat: every "OBJECT
// poly" becomes one part in file order, with its own "loc" translation
// only; the MATERIAL lines before the world object's "kids" line give one
// colour each, and a part takes the colour its surfaces name (white for a
// textured part). Every polygon surface becomes one polygon with a texture
// coordinate per corner, every line surface (closed or open) a polyline of
// the part; a corner naming no vertex of its object is left out. A surface
// list ends at its count, at the end of the file or at a key of its object,
// which the object block then reads. The model is turned from the file's
// y-up axes to z-up. The readers never fail: an unreadable file gives a
// model without parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/support/mesh_records.h"
#include "model/gons.h"
#include "model/pgons.h"

// The material colours and the poly objects of an AC3D text.
struct AC3D_File {
  std::vector<std::uint32_t> colors;
  std::vector<AC3D_Object> objects;
};
AC3D_File AC3_Read(std::string_view text);

GonsA AC3_ToGonsA(const std::wstring& pathName);
d3D_PgonsA AC3_ToPgonsA(const std::wstring& pathName);
