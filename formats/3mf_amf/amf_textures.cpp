/*
 * Splits picture files into the channel textures of an AMF document. ToAMF_Copy_texture runs first
 * when the model's pictures need copying; GonsA_ToAMF_texture then walks the parts of the model it
 * is given and has ToAMF_texture build one listing per picture. A listing remembers the path it
 * was made from, and the writer finds it by that path, so listings must be built from the same
 * model that is written.
 */
#include "formats/3mf_amf/amf_textures.h"

#include <atomic>
#include <cstdint>
#include <unordered_set>

#include "formats/support/texture_export.h"
#include "formats/support/work_folder.h"
#include "foundation/charset.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "image/folder_tree_delete.h"
#include "image/q_dib.h"
#include "model/gons.h"
#include "model/mesh_convert.h"
#include "model/pgons.h"
#include "model/texture_files.h"

namespace {

// The shift picks the channel: of a pixel 0x80FF4020, 16 gives red 0xFF, 8 green 0x40, 0 blue 0x20
// and 24 alpha 0x80. Rows are taken in the order they are stored, so the caller flips the image
// first.
Xml_E channel_element(const std::wstring& id, const q_DIB& image, int shift) {
  const auto pixels = image.Pixels();
  std::vector<unsigned char> bytes(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) bytes[i] = (pixels[i] >> shift) & 0xFF;
  const std::vector<char> text = base64_encode(bytes.data(), unsigned(bytes.size()));
  Xml_E element(L"texture");
  element.AddAttribute(L"id", id);
  element.AddAttribute(L"width", std::to_wstring(image.GetWidth()));
  element.AddAttribute(L"height", std::to_wstring(image.GetHeight()));
  // The AMF standard's texture is one channel of grey levels and requires
  // its type; readers that hold to it refuse a texture without one.
  element.AddAttribute(L"depth", L"1");
  element.AddAttribute(L"tiled", L"false");
  element.AddAttribute(L"type", L"grayscale");
  element.SetTextUtf8(std::string(text.begin(), text.end()));
  return element;
}

}  // namespace

// The counter does not restart for a new document, so exporting a model twice in one process gives
// different ids.
std::wstring AMF_GetID() {
  static std::atomic<std::uint32_t> counter{0};
  return std::to_wstring(++counter);
}

AMF_Textures ToAMF_texture(const std::wstring& texName) {
  AMF_Textures listing;
  listing.SetTexture(texName.c_str());
  const q_DIB loaded = DIB_Load(texName.c_str());
  if (loaded.GetPixelCount() == 0 || loaded.IsEmpty()) {
    // No id is set on this path; put_volume takes the empty ids as a sign to write no texmap.
    Xml_E element(L"texture");
    element.AddAttribute(L"TextureFileName", texName);
    listing.SetElements({element});
    return listing;
  }
  // The channels run from the top row down; the bitmap's rows run upwards.
  const q_DIB image = DIB_FlipVertical(loaded);
  const std::wstring r = AMF_GetID(), g = AMF_GetID(), b = AMF_GetID(), a = AMF_GetID();
  listing.SetR_ID(r);
  listing.SetG_ID(g);
  listing.SetB_ID(b);
  std::vector<Xml_E> elements{channel_element(r, image, 16), channel_element(g, image, 8),
                              channel_element(b, image, 0)};
  if (image.CheckAlpha()) {
    listing.SetA_ID(a);
    elements.push_back(channel_element(a, image, 24));
  }
  listing.SetElements(std::move(elements));
  return listing;
}

std::vector<AMF_Textures> GonsA_ToAMF_texture(const GonsA& gonsA) {
  // Parts sharing a texture share its listing: each image is embedded once.
  std::vector<std::wstring> names;
  std::unordered_set<std::wstring> seen;
  for (const Gons1& part : gonsA) {
    const std::wstring name = part.GetTexture();
    // A name is marked before its picture is tried, so an unreadable picture shared by many parts
    // is loaded only once.
    if (name.empty() || !seen.insert(name).second) continue;
    if (DIB_Load(name.c_str()).GetPixelCount() == 0) continue;
    names.push_back(name);
  }
  std::vector<AMF_Textures> listings;
  for (const std::wstring& name : names) listings.push_back(ToAMF_texture(name));
  return listings;
}

std::vector<AMF_Textures> PgonsA_ToAMF_texture(const d3D_PgonsA& pgonsA) {
  return GonsA_ToAMF_texture(To_GonsA(pgonsA));
}

GonsA ToAMF_Copy_texture(const GonsA& ga_, const std::wstring& saveName) {
  const std::wstring work = Get_convert_tmp(saveName.c_str());
  // Without a work folder the model keeps its own texture paths.
  if (work.empty()) return ga_;
  // The folder has to be emptied before the copies are made, or they would be deleted with the
  // rest.
  DelFF_AE_FilesTree(work);
  // Only the copies are converted: a texture that is no picture is never
  // handed to a converter.
  std::vector<std::wstring> files;
  const GonsA copy = GonsA_Copy_texture(ga_, work + L"/" + Path_GetName(saveName), &files);
  std::vector<std::wstring> replacements;
  for (const std::wstring& file : files) {
    std::wstring bmp = file;
    if (Path_GetExtLow(file) != L"bmp") {
      bmp = Path_ChangeExt(file, std::wstring(L"bmp"));
      ConvertDIB(file.c_str(), bmp.c_str(), 256);
    }
    // BMP files get an entry too, so that replacements stays in step with files, one for one.
    replacements.push_back(work + L"/" + String_Change_7bit(Path_GetName(bmp)));
  }
  return GonsA_change_texture(copy, files, replacements);
}
