// 3MF packages and bare 3MF model parts read into the vector mesh. Each
// object becomes one part per run of triangles with the same property
// reference; colours come from "color" resources, colour groups
// ("m:colorgroup") and base materials ("basematerials", as other programs
// write them), textures from "texture" and "m:texture2d" resources. A
// package is unpacked through the suite's zip code and its bounds; every
// part keeps only the vertices it uses, and a triangle with a number
// outside its lists is left out. Units: millimeter, centimeter, meter,
// inch, foot and micron; any other reads as millimetres.
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/mf_records.h"
#include "model/gons.h"

// The model of a 3MF package or model part, named with the path and
// visible; the empty model when nothing could be read.
GonsA tMF_ToGonsA(const wchar_t* path);
// The same; without normals the parts have none, for a caller that makes
// those GonsA_CalcNormal would make when it needs them.
GonsA tMF_ToGonsA(const wchar_t* path, bool normals);
// The parts of every "resources" element in the subtree, in document order.
GonsA tMF_ToGonsA(const Xml_E& element);
GonsA tMF_resources_To(const Xml_E& resources);
GonsA tMF_object_To(const Xml_E& object, const tMF_Materials& materials);
std::vector<Vector3<double>> tMF_vertices_To(const Xml_E& vertices);
std::vector<Vector2<double>> tMF_t_vertices_To(const Xml_E& texturevertices);
GonsA tMF_triangles_To(const Xml_E& triangles, const std::vector<Vector3<double>>& points,
                       const std::vector<Vector2<double>>& texUVs, const tMF_Materials& materials);
tMF_Texture tMF_texture_To(const Xml_E& texture);
tMF_Color tMF_color_To(const Xml_E& color, const std::vector<tMF_Texture>& textures);
// "RRGGBB" or "RRGGBBAA" (without "#") as 0xAABBGGRR; alpha 255 when not
// given, a missing colour pair 0.
std::uint32_t tMF_color_To(std::string_view text);
// An "m:colorgroup" (or "basematerials"): its colours numbered 0, 1, ...
std::vector<tMF_Color> tMF_colorgroup_To(const Xml_E& group);
tMF_Material tMF_material_To(const Xml_E& material);
tMF_Texture2d tMF_texture2dgroup_To(const Xml_E& group, const std::vector<tMF_Texture>& textures);
