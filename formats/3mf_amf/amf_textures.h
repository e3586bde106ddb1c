// Texture images of an AMF document: the textures of a model copied into a
// work folder as BMP files, and each image turned into "texture" elements,
// one per colour channel, holding that channel's bytes (one a pixel, the
// top row first) in Base64. Ids come from one process-wide counter.
#pragma once

#include <string>
#include <vector>

#include "formats/support/mf_records.h"

class GonsA;
class d3D_PgonsA;

// The next document id of the process ("1" first).
std::wstring AMF_GetID();
// The listing of one image file: four ids drawn (red, green, blue, alpha;
// the alpha id dropped when the image has no varying alpha) and their
// elements; for an image that cannot be read no id and one element
// "texture" TextureFileName=<path>.
AMF_Textures ToAMF_texture(const std::wstring& texName);
// One listing per texture image that can be read, in the order the parts
// first name it: parts that share a texture share its listing.
std::vector<AMF_Textures> GonsA_ToAMF_texture(const GonsA& gonsA);
std::vector<AMF_Textures> PgonsA_ToAMF_texture(const d3D_PgonsA& pgonsA);
// A copy of the model whose textures are BMP files in a work folder of the
// output (images other than BMP fitted within 256 x 256).
GonsA ToAMF_Copy_texture(const GonsA& ga_, const std::wstring& saveName);
