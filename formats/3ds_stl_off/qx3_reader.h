// Reading a qx3 document (the XML form of a 3DS chunk tree) back into a
// Chunk_3DS tree, and a qx3 file into the vector mesh through that tree.
// The nesting of the chunks that carry model content is fixed; any other
// element becomes a bare chunk (identifier and length only).
#pragma once

#include "document/xml_element.h"
#include "formats/support/chunk_3ds.h"
#include "model/gons.h"

// The main chunk of a document whose root is "q_xml_3DS" (its
// "_4D4D_MAIN3DS" found anywhere below); a chunk with identifier 0xFFFF and
// nothing else otherwise.
Chunk_3DS get_qx3(const Xml_E& root);
// The identifier ("qx3_id", else the element name after its first
// character, read as hexadecimal) and length ("qx3_len") of an element.
Chunk_3DS get_qx3_chunk(const Xml_E& e);
Chunk_3DS get_qx3_nop(const Xml_E& e);
// The readers of the chunk elements: each gives the bare chunk of an
// element of another name.
Chunk_3DS get_qx3_edit(const Xml_E& e);
Chunk_3DS get_qx3_e_material(const Xml_E& e);
Chunk_3DS get_qx3_diffuse(const Xml_E& e);
// Its "_A300_MAT_MAPNAME" child names the texture; without one, a text of
// its own does.
Chunk_3DS get_qx3_texmap(const Xml_E& e);
Chunk_3DS get_qx3_object(const Xml_E& e);
Chunk_3DS get_qx3_trimesh(const Xml_E& e);
Chunk_3DS get_qx3_vertexl(const Xml_E& e);
Chunk_3DS get_qx3_mapcoor(const Xml_E& e);
Chunk_3DS get_qx3_facel(const Xml_E& e);
Chunk_3DS get_qx3_material(const Xml_E& e);
Chunk_3DS get_qx3_keyf(const Xml_E& e);
Chunk_3DS get_qx3_key_obj(const Xml_E& e);
Chunk_3DS get_qx3_hierarchy(const Xml_E& e);

// The qx3 file read into the mesh, named pathName and visible, texture
// names resolved against the file's folder; without parts for a file that
// is not qx3.
GonsA qx3_ToGonsA(const wchar_t* pathName);
// The same for a document already read.
GonsA qx3_ToGonsA(const Xml_E& root);
