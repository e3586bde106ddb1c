// The suite's NXR model file: an XML document holding one triangle-mesh
// "geometry" per part (unwelded corners, 1-based indices), one clearcoat
// "material" per part and a "scene" pairing them, stored turned by a
// quarter turn about x. Written from either mesh form; read back into the
// vector mesh (geometry only).
#pragma once

#include <string>

#include "document/xml_element.h"
#include "model/gons.h"
#include "model/pgons.h"

// Writes the vector mesh; false when the file could not be written (an
// old file then stays as it was).
bool GonsA_ToNXR(const GonsA& gonsA, const std::wstring& outPath);
// The same document from the array mesh; the search text is not used.
int PgonsA_ToNXR(const d3D_PgonsA& pgonsA, const std::wstring& outPath, const wchar_t* search);

// The geometries of an NXR file, turned back and named after the path; a
// mesh without parts when the file is no NXR document.
GonsA NXR_ToGonsA(const std::wstring& path);
// Appends a part for every "geometry" element at or below element (model
// references, "geometry" elements with a "ref", are no parts); true.
bool NXR_ToGonsA(GonsA* gonsA, const Xml_E& element, const std::wstring& path);
// One part from a "geometry" element: positions, normals and texture
// coordinates from their texts, triangles from "indices" (index n is corner
// n - 1 of all three lists), normals computed when there are none. An
// empty part for another element.
Gons1 NXR_geometry_ToGons1(const Xml_E& element, const std::wstring& path);
