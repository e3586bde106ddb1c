// qx3, the XML form of a 3DS chunk tree: the element of each chunk, and the
// writers of both meshes. The vector-mesh writer renders the whole chunk
// tree of the 3DS writer (every element with its identifier and length);
// the array-mesh writer builds a reduced tree straight from the parts.
#pragma once

#include <cstdint>
#include <string>

#include "document/xml_element.h"
#include "formats/support/chunk_3ds.h"
#include "model/gons.h"
#include "model/pgons.h"

// The element named after the identifier ("_4110_VERTEXL", "qx3_unk" for
// an unknown one) with the attributes "qx3_id" (four lower-case hexadecimal
// digits) and "qx3_len".
Xml_E Ch3_to_xml(std::uint16_t id, std::uint32_t len);
// The same completed with the chunk's typed values (not its children):
// colour text, "vPosition" / "tPosition" / "vIndex" children with "Count",
// names and number lists.
Xml_E Ch3_to_xml(const Chunk_3DS& chnk);

// The mesh as a qx3 file (exporter 1.21). False when it could not be
// written; an old file is then left as it was.
bool GonsA_Toqx3(const GonsA& gonsAry, const std::wstring& outPath);
// The array mesh as a qx3 file (exporter 1.11): one object per part
// (objIs1 0, names cut to their last 10 characters) or one object for all
// parts; a part, or a single object, beyond 65535 vertices or faces is
// written as several objects. Texture names stand in "_A300_MAT_MAPNAME"
// inside "_A200_MAT_TEXMAP". 0 when the file could not be written.
int PgonsA_To_qx3(const d3D_PgonsA& pgonsAry, const std::wstring& outPath, int objIs1);
