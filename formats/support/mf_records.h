// The values in which the 3MF and AMF readers and writers carry materials,
// colours and textures between their XML and the vector mesh: the tMF_
// classes hold what a 3MF model's resources say and answer which colour a
// material or colour reference stands for; the AMF_ classes hold a texture
// image, the four channel textures made of one image file, one triangle's
// texture mapping and a vertex list. Plain values: every setter returns
// true, every getter returns a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_element.h"
#include "geometry/vector.h"

// What a lookup answers when it finds nothing: white, no id, no texture.
inline constexpr std::uint32_t kMF_DefaultColor = 0xFFFFFF;

class tMF_Texture {
 public:
  tMF_Texture() = default;
  tMF_Texture(const tMF_Texture&) = default;
  tMF_Texture(tMF_Texture&&) noexcept = default;
  tMF_Texture& operator=(const tMF_Texture&) = default;
  tMF_Texture& operator=(tMF_Texture&&) noexcept = default;
  virtual ~tMF_Texture() = default;

  virtual std::wstring GetID() const { return m_id; }
  virtual std::wstring GetTexture() const { return m_texture; }
  virtual bool SetID(const std::wstring& id);
  virtual bool SetTexture(const std::wstring& tex);

 private:
  std::wstring m_id;
  std::wstring m_texture;
};

// A group of texture coordinates.
class tMF_Texture2d {
 public:
  tMF_Texture2d() = default;
  tMF_Texture2d(const tMF_Texture2d&) = default;
  tMF_Texture2d(tMF_Texture2d&&) noexcept = default;
  tMF_Texture2d& operator=(const tMF_Texture2d&) = default;
  tMF_Texture2d& operator=(tMF_Texture2d&&) noexcept = default;
  virtual ~tMF_Texture2d() = default;

  virtual std::wstring GetID() const { return m_id; }
  virtual std::vector<Vector2<double>> GetUV() const { return m_uv; }
  virtual std::wstring GetTexture() const { return m_texture; }
  virtual bool SetID(const std::wstring& id);
  virtual bool SetUV(const std::vector<Vector2<double>>& uv);
  virtual bool SetTexture(const std::wstring& tex);

 private:
  std::wstring m_id;
  std::vector<Vector2<double>> m_uv;
  std::wstring m_texture;
};

// The colour is kept as the 3MF reader and writer store it.
class tMF_Color {
 public:
  tMF_Color() = default;
  tMF_Color(const tMF_Color&) = default;
  tMF_Color(tMF_Color&&) noexcept = default;
  tMF_Color& operator=(const tMF_Color&) = default;
  tMF_Color& operator=(tMF_Color&&) noexcept = default;
  virtual ~tMF_Color() = default;

  virtual std::wstring GetID() const { return m_id; }
  virtual std::uint32_t GetColor() const { return m_color; }
  virtual std::wstring GetTexture() const { return m_texture; }
  virtual bool SetID(const std::wstring& id);
  virtual bool SetColor(std::uint32_t col);
  virtual bool SetTexture(const std::wstring& tex);

 private:
  std::wstring m_id;
  std::uint32_t m_color = kMF_DefaultColor;
  std::wstring m_texture;
};

class tMF_Material {
 public:
  tMF_Material() = default;
  tMF_Material(const tMF_Material&) = default;
  tMF_Material(tMF_Material&&) noexcept = default;
  tMF_Material& operator=(const tMF_Material&) = default;
  tMF_Material& operator=(tMF_Material&&) noexcept = default;
  virtual ~tMF_Material() = default;

  virtual std::wstring GetID() const { return m_id; }
  virtual std::wstring GetColorID() const { return m_colorId; }
  virtual std::wstring GetName() const { return m_name; }
  virtual bool SetID(const std::wstring& id);
  virtual bool SetColorID(const std::wstring& id);
  virtual bool SetName(const std::wstring& name);

 private:
  std::wstring m_id;
  std::wstring m_colorId;
  std::wstring m_name;
};

// The resources of one 3MF model. The colour and material lists are read
// only through the two lookups.
class tMF_Materials {
 public:
  tMF_Materials() = default;
  tMF_Materials(const tMF_Materials&) = default;
  tMF_Materials(tMF_Materials&&) noexcept = default;
  tMF_Materials& operator=(const tMF_Materials&) = default;
  tMF_Materials& operator=(tMF_Materials&&) noexcept = default;
  virtual ~tMF_Materials() = default;

  // The colour of the first material with that id (ids compare exactly);
  // the default colour when there is none or its colour id names none.
  virtual tMF_Color GetColor_M(const std::wstring& materialId) const;
  // The first colour with that id; the default colour when there is none.
  virtual tMF_Color GetColor(const std::wstring& colorId) const;
  virtual bool SetTexture(const std::vector<tMF_Texture>& textures);
  virtual bool SetColor(const std::vector<tMF_Color>& colors);
  virtual bool SetMaterial(const std::vector<tMF_Material>& materials);
  virtual bool SetTexture2d(const tMF_Texture2d& texture2d);
  virtual std::vector<tMF_Texture> GetTexture() const { return m_textures; }
  virtual tMF_Texture2d GetTexture2d() const { return m_texture2d; }

 private:
  std::vector<tMF_Texture> m_textures;
  std::vector<tMF_Color> m_colors;
  std::vector<tMF_Material> m_materials;
  tMF_Texture2d m_texture2d;
};

// The vertex list of one AMF mesh.
class AMF_Vertices {
 public:
  AMF_Vertices() = default;
  AMF_Vertices(const AMF_Vertices&) = default;
  AMF_Vertices(AMF_Vertices&&) noexcept = default;
  AMF_Vertices& operator=(const AMF_Vertices&) = default;
  AMF_Vertices& operator=(AMF_Vertices&&) noexcept = default;
  virtual ~AMF_Vertices() = default;

  virtual std::vector<Vector3<double>> GetCoord() const { return m_coord; }
  virtual std::vector<Vector3<double>> GetNormal() const { return m_normal; }
  virtual bool SetCoord(const std::vector<Vector3<double>>& coord);
  virtual bool SetNormal(const std::vector<Vector3<double>>& normal);

 private:
  std::vector<Vector3<double>> m_coord;
  std::vector<Vector3<double>> m_normal;
};

// One triangle's mapping onto channel textures: their ids and the texture
// coordinates of its three corners.
class AMF_Texmap {
 public:
  AMF_Texmap() = default;
  AMF_Texmap(const AMF_Texmap&) = default;
  AMF_Texmap(AMF_Texmap&&) noexcept = default;
  AMF_Texmap& operator=(const AMF_Texmap&) = default;
  AMF_Texmap& operator=(AMF_Texmap&&) noexcept = default;
  virtual ~AMF_Texmap() = default;

  virtual bool IsValid() const { return m_valid; }
  virtual std::wstring GetR_ID() const { return m_rId; }
  virtual std::wstring GetG_ID() const { return m_gId; }
  virtual std::wstring GetB_ID() const { return m_bId; }
  virtual std::wstring GetA_ID() const { return m_aId; }
  virtual Vector2<double> GetUV1() const { return m_uv1; }
  virtual Vector2<double> GetUV2() const { return m_uv2; }
  virtual Vector2<double> GetUV3() const { return m_uv3; }
  virtual bool SetValid(bool valid);
  virtual bool SetR_ID(const std::wstring& id);
  virtual bool SetG_ID(const std::wstring& id);
  virtual bool SetB_ID(const std::wstring& id);
  virtual bool SetA_ID(const std::wstring& id);
  virtual bool SetUV1(const Vector2<double>& uv);
  virtual bool SetUV2(const Vector2<double>& uv);
  virtual bool SetUV3(const Vector2<double>& uv);
  // "R=<r> G=<g> B=<b> a=<a> ": the same for two mappings onto the same
  // channel textures.
  virtual std::wstring MakeNameID() const;

 private:
  bool m_valid = false;
  std::wstring m_rId;
  std::wstring m_gId;
  std::wstring m_bId;
  std::wstring m_aId;
  Vector2<double> m_uv1;
  Vector2<double> m_uv2;
  Vector2<double> m_uv3;
};

// One AMF texture image: one channel, one byte per pixel.
class AMF_Texture {
 public:
  AMF_Texture() = default;
  AMF_Texture(const AMF_Texture&) = default;
  AMF_Texture(AMF_Texture&&) noexcept = default;
  AMF_Texture& operator=(const AMF_Texture&) = default;
  AMF_Texture& operator=(AMF_Texture&&) noexcept = default;
  virtual ~AMF_Texture() = default;

  virtual std::wstring GetID() const { return m_id; }
  virtual std::uint32_t GetWidth() const { return m_width; }
  virtual std::uint32_t GetHeight() const { return m_height; }
  virtual std::uint32_t GetDepth() const { return m_depth; }
  virtual std::vector<std::uint8_t> GetTexture() const { return m_texture; }
  virtual bool SetID(const std::wstring& id);
  virtual bool SetWidth(std::uint32_t width);
  virtual bool SetHeight(std::uint32_t height);
  virtual bool SetDepth(std::uint32_t depth);
  virtual bool SetTexture(const std::vector<std::uint8_t>& data);

 private:
  std::wstring m_id;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  std::uint32_t m_depth = 1;
  std::vector<std::uint8_t> m_texture;
};

// The channel textures made of one image file: the file, the ids of its
// red, green, blue and alpha textures, and those texture elements.
class AMF_Textures {
 public:
  AMF_Textures() = default;
  AMF_Textures(const AMF_Textures&) = default;
  AMF_Textures(AMF_Textures&&) noexcept = default;
  AMF_Textures& operator=(const AMF_Textures&) = default;
  AMF_Textures& operator=(AMF_Textures&&) noexcept = default;
  virtual ~AMF_Textures() = default;

  // A null path is empty.
  virtual bool SetTexture(const wchar_t* tex);
  virtual bool SetR_ID(const std::wstring& id);
  virtual bool SetG_ID(const std::wstring& id);
  virtual bool SetB_ID(const std::wstring& id);
  virtual bool SetA_ID(const std::wstring& id);
  virtual std::wstring GetTexture() const { return m_texture; }
  virtual std::wstring GetR_ID() const { return m_rId; }
  virtual std::wstring GetG_ID() const { return m_gId; }
  virtual std::wstring GetB_ID() const { return m_bId; }
  virtual std::wstring GetA_ID() const { return m_aId; }

  // The texture elements, red, green, blue and alpha in that order.
  const std::vector<Xml_E>& GetElements() const { return m_elements; }
  bool SetElements(std::vector<Xml_E> elements);

 private:
  std::wstring m_texture;
  std::wstring m_rId;
  std::wstring m_gId;
  std::wstring m_bId;
  std::wstring m_aId;
  std::vector<Xml_E> m_elements;
};
