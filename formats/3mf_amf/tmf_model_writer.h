// The model part of a 3MF package: the meshes of a model with their colour
// and texture resources and the build list, in the core namespace of
// 2013/01 (colours as "color" resources with a "value", textures as
// "texture" resources, "texturevertices" and "cv1".."cv3" on triangles).
// Ids come from one process-wide counter, so the ids of one package never
// repeat and keep growing from one save to the next.
//
// Colour values are "#RRGGBBAA" with the alpha FF: a part of the suite is
// opaque.
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/mf_records.h"

class GonsA;
class d3D_PgonsA;

// The next resource id of the process ("1" first).
std::wstring tMF_GetID();

// "#" and the colour 0x..BBGGRR as lower-case red, green, blue and "ff".
std::wstring tMF_ColorText(std::uint32_t color);

// Appends one "texture" element per distinct texture file name and one
// "color" element per part to resources; the colour records, one per part
// in part order. The array-mesh form labels every texture "image/png" (its
// caller has made every texture a PNG file).
std::vector<tMF_Color> GonsA_To3MF(Xml_E* resources, const GonsA& gonsA);
std::vector<tMF_Color> PgonsA_To3MF(Xml_E* resources, const d3D_PgonsA& pgonsA);

// Writes the model document to outName (atomically); false when the file
// could not be written.
bool GonsA_To_model(const GonsA& gonsA, const wchar_t* outName);
bool PgonsA_To_model(const d3D_PgonsA& pgonsA, const wchar_t* outName);
