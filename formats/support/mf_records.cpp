/*
 * Keeps the values it is given and resolves colour references for 3MF materials. The setters
 * overwrite their field without checking it, so agreement between ids, lists and image sizes is
 * the caller's to keep. The two lookups of tMF_Materials scan its lists on each call and keep no
 * index, so a replaced list counts from the next lookup on. Because references are ids and not
 * pointers, colours and materials can be set in either order, provided both are there before a
 * lookup.
 */
#include "formats/support/mf_records.h"

#include <utility>

bool tMF_Texture::SetID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool tMF_Texture::SetTexture(const std::wstring& tex) {
  m_texture = tex;
  return true;
}

bool tMF_Texture2d::SetID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool tMF_Texture2d::SetUV(const std::vector<Vector2<double>>& uv) {
  m_uv = uv;
  return true;
}

bool tMF_Texture2d::SetTexture(const std::wstring& tex) {
  m_texture = tex;
  return true;
}

bool tMF_Color::SetID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool tMF_Color::SetColor(std::uint32_t col) {
  m_color = col;
  return true;
}

bool tMF_Color::SetTexture(const std::wstring& tex) {
  m_texture = tex;
  return true;
}

bool tMF_Material::SetID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool tMF_Material::SetColorID(const std::wstring& id) {
  m_colorId = id;
  return true;
}

bool tMF_Material::SetName(const std::wstring& name) {
  m_name = name;
  return true;
}

// Goes in two steps: the material id gives a colour id, which GetColor then resolves. For a
// material "5" whose colour id is "2", the answer is whatever GetColor("2") finds.
tMF_Color tMF_Materials::GetColor_M(const std::wstring& materialId) const {
  for (const tMF_Material& m : m_materials) {
    if (m.GetID() == materialId) return GetColor(m.GetColorID());
  }
  return tMF_Color();
}

tMF_Color tMF_Materials::GetColor(const std::wstring& colorId) const {
  for (const tMF_Color& c : m_colors) {
    if (c.GetID() == colorId) return c;
  }
  // A listed colour may be white too, so the colour value alone does not tell a miss from a hit.
  return tMF_Color();
}

bool tMF_Materials::SetTexture(const std::vector<tMF_Texture>& textures) {
  m_textures = textures;
  return true;
}

bool tMF_Materials::SetColor(const std::vector<tMF_Color>& colors) {
  m_colors = colors;
  return true;
}

bool tMF_Materials::SetMaterial(const std::vector<tMF_Material>& materials) {
  m_materials = materials;
  return true;
}

bool tMF_Materials::SetTexture2d(const tMF_Texture2d& texture2d) {
  m_texture2d = texture2d;
  return true;
}

bool AMF_Vertices::SetCoord(const std::vector<Vector3<double>>& coord) {
  m_coord = coord;
  return true;
}

bool AMF_Vertices::SetNormal(const std::vector<Vector3<double>>& normal) {
  m_normal = normal;
  return true;
}

// The flag stands apart from the rest: filling in ids and coordinates leaves it false until it is
// set here.
bool AMF_Texmap::SetValid(bool valid) {
  m_valid = valid;
  return true;
}

bool AMF_Texmap::SetR_ID(const std::wstring& id) {
  m_rId = id;
  return true;
}

bool AMF_Texmap::SetG_ID(const std::wstring& id) {
  m_gId = id;
  return true;
}

bool AMF_Texmap::SetB_ID(const std::wstring& id) {
  m_bId = id;
  return true;
}

bool AMF_Texmap::SetA_ID(const std::wstring& id) {
  m_aId = id;
  return true;
}

bool AMF_Texmap::SetUV1(const Vector2<double>& uv) {
  m_uv1 = uv;
  return true;
}

bool AMF_Texmap::SetUV2(const Vector2<double>& uv) {
  m_uv2 = uv;
  return true;
}

bool AMF_Texmap::SetUV3(const Vector2<double>& uv) {
  m_uv3 = uv;
  return true;
}

// Coordinates and the valid flag do not enter the name. An unset id keeps its place as empty text:
// ids 1, 2 and 3 without alpha give "R=1 G=2 B=3 a= ", trailing space included.
std::wstring AMF_Texmap::MakeNameID() const {
  return L"R=" + m_rId + L" G=" + m_gId + L" B=" + m_bId + L" a=" + m_aId + L" ";
}

bool AMF_Texture::SetID(const std::wstring& id) {
  m_id = id;
  return true;
}

bool AMF_Texture::SetWidth(std::uint32_t width) {
  m_width = width;
  return true;
}

bool AMF_Texture::SetHeight(std::uint32_t height) {
  m_height = height;
  return true;
}

bool AMF_Texture::SetDepth(std::uint32_t depth) {
  m_depth = depth;
  return true;
}

bool AMF_Texture::SetTexture(const std::vector<std::uint8_t>& data) {
  m_texture = data;
  return true;
}

bool AMF_Textures::SetTexture(const wchar_t* tex) {
  // Assigning a null pointer to a std::wstring is undefined, so null is replaced before it gets
  // there.
  m_texture = tex != nullptr ? tex : L"";
  return true;
}

bool AMF_Textures::SetR_ID(const std::wstring& id) {
  m_rId = id;
  return true;
}

bool AMF_Textures::SetG_ID(const std::wstring& id) {
  m_gId = id;
  return true;
}

bool AMF_Textures::SetB_ID(const std::wstring& id) {
  m_bId = id;
  return true;
}

bool AMF_Textures::SetA_ID(const std::wstring& id) {
  m_aId = id;
  return true;
}

// Taken by value and moved in, so a caller that moves its list here avoids copying the elements.
bool AMF_Textures::SetElements(std::vector<Xml_E> elements) {
  m_elements = std::move(elements);
  return true;
}
