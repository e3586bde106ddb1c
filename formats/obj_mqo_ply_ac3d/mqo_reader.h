// Reading Metasequoia text documents into either mesh. The file is a tree
// of chunks in braces; a chunk is known by the first word of the line in
// front of its brace: the first top-level "Material" chunk holds the
// materials, every top-level "Object" chunk an object, whose "vertex" and
// "face" chunks hold its points and faces. Each object gives one part per
// material its faces use, named after the object and the material, and one
// "Undefined" part for faces without a usable material; a part holds only
// the points its faces use. Faces keep their corners in reverse order and
// their texture coordinates with v flipped; the model is turned from the
// file's y-up axes to z-up. The readers never fail: a file without object
// chunks gives an empty model named after the path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/support/mesh_records.h"
#include "model/gons.h"
#include "model/material.h"
#include "model/pgons.h"

GonsA MQO_ToGonsA(const std::wstring& pathName);
d3D_PgonsA MQO_ToPgonsA(const std::wstring& pathName);

// The materials of the file's text: name, colour of "col" (four numbers
// from 0 to 1, each times 255 into one byte; fewer give all bits set) and
// texture of "tex" as the file names it.
std::vector<Material> MQO_Material_To(std::string_view text);
// One face line after its corner count: "V" vertex numbers, "M" material
// number, "UV" texture coordinates.
MQO_Face MQO_Face_1_To(std::string_view foStr);
