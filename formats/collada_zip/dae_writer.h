// The COLLADA writers: the vector mesh (dae_out family, exporter 1.20), the
// array mesh (DaeOut family, exporter 1.11) and the drawing model (DaeOut
// family, exporter 1.00.2012.10). Both write a copy of the
// model turned from Z up to Y up ((x, y, z) becomes (x, z, -y)) and scaled
// from millimetres to metres, with unique part names; each part with
// polygons gives one geometry, image (textured parts), effect, material and
// instance, and two cameras look at the whole. The file is written through a
// temporary file, so a failure leaves an old file as it was.
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"
#include "model/gons.h"
#include "model/parts_array.h"
#include "model/pgons.h"

// The seven header lines of the vector-mesh writer, each ended by CR LF.
std::wstring to_DAE_comment(const GonsA& gnsa, const std::wstring& outName);

// Writes the model to outName; texture paths below its folder are written
// relative to it. True when the file was written.
bool GonsA_ToDAE(const GonsA& gonsAry, const std::wstring& outName);
// The document's root element; the header lines of to_DAE_comment (without
// a save name) when cmt_ary_ is empty.
Xml_E GonsA_ToDAE(const GonsA& gnsa, const std::vector<std::wstring>& cmt_ary_);

// Writes the array mesh to outName; searchText (may be null) ends the
// header. 1 when the file was written, else 0.
int PgonsA_ToDAE(const d3D_PgonsA& pgonsAry, const wchar_t* outName, const wchar_t* searchText);

// Writes the drawing model to outName: every layer (also one without faces)
// as a geometry of its faces, coloured by its pen, with the image
// "Texture.bmp", "Texture1.bmp", "Texture2.bmp" or "Texture3.bmp" by its
// place; tex != 0 makes the effects sample it. searchText (may be null) ends
// the header. 1 when the file was written, else 0.
int PartsA_ToDAE(const PartsA& partsAry, const wchar_t* outName, int tex,
                 const wchar_t* searchText);

// Gives every layer a name ("Parts1_001" for the first without one) and
// makes the names distinct: a name an earlier layer has gets "_" and the
// layer's number (three digits or more) until it is free. 1.
int PartsA_Fnc_SetUniqueLayer(PartsA* pa);
