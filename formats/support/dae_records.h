// The records into which the COLLADA reader collects a document before it
// builds the vector mesh: images, effects, materials, geometries and the
// instances of the nodes, with the asset's unit and up axis. Plain values;
// copies are deep. To_tstring of each record is its one-line dump text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/vector.h"
#include "model/gons.h"

// The base of the records: the element's "id".
class dae_ID {
 public:
  dae_ID() = default;
  dae_ID(const dae_ID& other) = default;
  dae_ID(dae_ID&& other) noexcept = default;
  dae_ID& operator=(const dae_ID& other) = default;
  dae_ID& operator=(dae_ID&& other) noexcept = default;
  virtual ~dae_ID() = default;

  virtual std::wstring get_ID() const { return m_id; }
  virtual bool set_ID(const std::wstring& id);
  // The id is empty.
  virtual bool is_empty() const { return m_id.empty(); }
  // The id.
  virtual std::wstring To_tstring() const { return m_id; }

 private:
  std::wstring m_id;
};

// A record that refers to another by a url (without its "#").
class dae_URL : public dae_ID {
 public:
  // The id and the url are both empty.
  bool is_empty() const override;
  // id TAB url.
  std::wstring To_tstring() const override;
  virtual std::wstring get_URL() const { return m_url; }
  virtual bool set_URL(const std::wstring& url);

 private:
  std::wstring m_url;
};

// A source read as points: triples (dae_V3A) or pairs (dae_V2A).
template <typename Point>
class dae_PointA : public dae_ID {
 public:
  dae_PointA() = default;
  dae_PointA(std::vector<Point> pnts) : points(std::move(pnts)) {}
  // Takes the points; the id stays.
  dae_PointA& operator=(std::vector<Point> pnts) {
    points = std::move(pnts);
    return *this;
  }

  std::vector<Point> points;
};
using dae_V3A = dae_PointA<Vector3<double>>;
using dae_V2A = dae_PointA<Vector2<double>>;

// A source read as triples or as pairs (at most one list is filled).
class dae_VxA : public dae_ID {
 public:
  std::vector<Vector3<double>> points3;
  std::vector<Vector2<double>> points2;
};

class dae_image : public dae_ID {
 public:
  // id TAB texture path.
  std::wstring To_tstring() const override;
  std::wstring GetTexture() const { return m_texture; }
  bool SetTexture(const std::wstring& tex);

 private:
  std::wstring m_texture;
};

class dae_effect : public dae_ID {
 public:
  // id TAB colour as eight lower-case hexadecimal digits TAB image id.
  std::wstring To_tstring() const override;
  // Red in the lowest byte, then green and blue.
  std::uint32_t GetColor() const { return m_color; }
  bool SetColor(std::uint32_t col);
  std::wstring GetImageID() const { return m_imageId; }
  bool SetImageID(const std::wstring& id);

 private:
  std::uint32_t m_color = 0xFF4080C0;
  std::wstring m_imageId;
};

// The url names the material's effect.
class dae_material : public dae_URL {};

class dae_geometry : public dae_ID {
 public:
  GonsA GetGonsA() const { return m_gonsA; }
  // The mesh itself, and the mesh taken out of the record (which is left
  // without parts), for readers that place it without a copy.
  const GonsA& Parts() const { return m_gonsA; }
  GonsA TakeGonsA() { return std::move(m_gonsA); }
  bool SetGonsA(const GonsA& gonsA);
  bool SetGonsA(GonsA&& gonsA);

 private:
  GonsA m_gonsA;
};

// One instance found in a node: the id is the node's, the url names the
// instantiated geometry or node.
class dae_node : public dae_URL {
 public:
  // The id, the url, the node reference, the symbol and the material are
  // all empty.
  bool is_empty() const override;
  // id TAB url TAB material.
  std::wstring To_tstring() const override;
  Matrix4<double> get_matrix() const { return m_matrix; }
  bool set_matrix(const Matrix4<double>& m);
  std::wstring GetNode() const { return m_node; }
  std::wstring GetSymbol() const { return m_symbol; }
  bool SetSymbol(const std::wstring& symbol);
  std::wstring GetMaterial() const { return m_material; }
  bool SetMaterial(const std::wstring& material);
  // Every material binding of the instance, in document order: the symbol a
  // primitive names and the material bound to it. The symbol and material
  // above are those of the first.
  const std::vector<std::pair<std::wstring, std::wstring>>& GetBindings() const {
    return m_bindings;
  }
  bool AddBinding(const std::wstring& symbol, const std::wstring& material);

 private:
  Matrix4<double> m_matrix;  // the identity
  std::wstring m_node;
  std::wstring m_symbol;
  std::wstring m_material;
  std::vector<std::pair<std::wstring, std::wstring>> m_bindings;
};

class dae_asset {
 public:
  dae_asset() = default;
  dae_asset(const dae_asset& other) = default;
  dae_asset(dae_asset&& other) noexcept = default;
  dae_asset& operator=(const dae_asset& other) = default;
  dae_asset& operator=(dae_asset&& other) noexcept = default;
  virtual ~dae_asset() = default;

  // The unit in fixed notation with six decimals ("1.000000").
  virtual std::wstring To_tstring() const;
  // Metres per model unit: the "meter" attribute of "unit".
  double GetUnit() const { return m_unit; }
  bool SetUnit(double unit);
  // 1 when the document's up axis is "Y_UP" (also when it names none), 0
  // for any other axis.
  int GetUpAxis() const { return m_upAxis; }
  bool SetUpAxis(int upAxis);

 private:
  double m_unit = 1.0;
  int m_upAxis = 1;
};

// The whole document.
struct dae_collada {
  dae_asset asset;
  std::vector<dae_image> images;             // "library_images"
  std::vector<dae_effect> effects;           // "library_effects"
  std::vector<dae_material> materials;       // "library_materials"
  std::vector<dae_geometry> geometries;      // "library_geometries"
  std::vector<dae_node> nodes;               // "library_nodes"
  std::vector<dae_node> visual_scene_nodes;  // "library_visual_scenes"
};

// Each record's To_tstring followed by CR LF; empty for an empty list.
std::wstring To_tstring(const std::vector<dae_effect>& records);
std::wstring To_tstring(const std::vector<dae_geometry>& records);
std::wstring To_tstring(const std::vector<dae_image>& records);
std::wstring To_tstring(const std::vector<dae_material>& records);
std::wstring To_tstring(const std::vector<dae_node>& records);
