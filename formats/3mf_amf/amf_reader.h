// AMF documents, plain or zipped, read into the vector mesh: one part per
// volume of every mesh, with the volume's name, colour, triangles and
// texture mapping; the document's channel textures are put together again
// as BMP images in a work folder. Every part keeps only the vertices its
// triangles use, and a triangle with a number outside the vertex list is
// left out. Units: millimeter, meter, inch, feet and micron; any other
// reads as millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/mf_records.h"
#include "model/gons.h"

// The largest channel texture that is put together (pixels); a texture
// claiming more gives no image.
inline constexpr std::uint64_t kAMF_MaxTexturePixels = std::uint64_t{1} << 26;

// The model of the file, named with the path and visible; the empty model
// when nothing could be read.
GonsA AMF_ToGonsA(const wchar_t* path);
// The parts of every "mesh" in the element's subtree, in document order.
GonsA AMF_ToGonsA(const Xml_E& element);
GonsA AMF_mesh_ToGonsA(const Xml_E& mesh);
AMF_Vertices AMF_vertices_To(const Xml_E& mesh);
Vector3<double> AMF_coordinates_To(const Xml_E& coordinates);
Vector3<double> AMF_normal_To(const Xml_E& normal);
Gons1 AMF_volume_ToGons(const Xml_E& volume, const AMF_Vertices& vertices);
// 0x00BBGGRR; 0xFFFFFFFF for an element that is no "color".
std::uint32_t AMF_color_To(const Xml_E& color);
AMF_Texmap AMF_texmap_To(const Xml_E& texmap);
AMF_Texture AMF_texture_To(const Xml_E& texture);
// Writes the image of a texture-map key (MakeNameID) into folder as a BMP
// file; its path, or empty when the key names no texture of the document,
// or the red texture's size is out of bounds or beyond the bytes the
// document gives for the channels.
std::wstring AMF_MakeTextureFile(const std::vector<AMF_Texture>& textures, const std::wstring& key,
                                 const std::wstring& folder);
