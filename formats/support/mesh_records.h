// The small records in which the STL, AC3D, Metasequoia and PLY readers
// collect what they read before they build the mesh. Plain values; copies
// are deep.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vector.h"

// One STL facet: three corners, the normal, and the 15-bit colour that
// binary STL keeps in a facet's attribute word.
class STL_face {
 public:
  STL_face() = default;
  STL_face(const STL_face& other) = default;
  STL_face(STL_face&& other) noexcept = default;
  STL_face& operator=(const STL_face& other) = default;
  STL_face& operator=(STL_face&& other) noexcept = default;
  ~STL_face() = default;

  virtual Vector3<double> GetVertex1() const { return m_vertex1; }
  virtual Vector3<double> GetVertex2() const { return m_vertex2; }
  virtual Vector3<double> GetVertex3() const { return m_vertex3; }
  virtual Vector3<double> GetNormal() const { return m_normal; }
  virtual std::uint16_t GetColor() const { return m_color; }
  virtual bool SetVertex1(const Vector3<double>& v);
  virtual bool SetVertex2(const Vector3<double>& v);
  virtual bool SetVertex3(const Vector3<double>& v);
  virtual bool SetNormal(const Vector3<double>& v);
  virtual bool SetColor(std::uint16_t color);

 private:
  Vector3<double> m_vertex1;
  Vector3<double> m_vertex2;
  Vector3<double> m_vertex3;
  Vector3<double> m_normal;
  std::uint16_t m_color = 0;
};

// One STL solid; the reader and writer fill and read the facets directly.
class STL_solid {
 public:
  STL_solid() = default;
  STL_solid(const STL_solid& other) = default;
  STL_solid(STL_solid&& other) noexcept = default;
  STL_solid& operator=(const STL_solid& other) = default;
  STL_solid& operator=(STL_solid&& other) noexcept = default;
  ~STL_solid() = default;

  virtual bool SetName(const std::wstring& name);
  virtual std::wstring GetName() const { return m_name; }

  std::vector<STL_face> facets;

 private:
  std::wstring m_name;
};

// One AC3D surface: material (-1 for none), references into the object's
// vertices and one texture coordinate per reference.
struct AC3D_Surf {
  // The low four bits of the "SURF" flags: 0 a polygon, 1 a closed line, 2
  // an open line.
  enum Kind : std::uint8_t { kPolygon = 0, kClosedLine = 1, kLine = 2 };
  Kind kind = kPolygon;
  std::int32_t material = -1;
  std::vector<std::int32_t> refs;
  std::vector<Vector2<double>> uvs;
};

// One AC3D object, from its "name" and "texture" lines, vertices and
// surfaces.
struct AC3D_Object {
  std::wstring name;
  std::wstring texture;
  std::vector<Vector3<double>> vertices;
  std::vector<AC3D_Surf> surfaces;
};

// One face of a Metasequoia object.
struct MQO_Face {
  std::int32_t material = -1;
  std::vector<std::int32_t> vertices;
  std::vector<Vector2<double>> uvs;
};

// One PLY face: "vertex_indices" (or "vertex_index"), "flags", "texcoord"
// and "texnumber" (-1 for none).
struct PLY_Face {
  std::vector<std::int32_t> vertices;
  std::int32_t flags = 0;
  std::vector<Vector2<double>> texcoord;
  std::int32_t texnumber = -1;
};
