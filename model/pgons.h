// The array mesh: a model (d3D_PgonsA) is a named list of parts
// (d3D_Pgons1), a part a mesh (d3D_Polygons) with its material. A mesh keeps
// positions, normals and texture coordinates, polygons whose corners are
// (position, normal, texture coordinate) numbers (-1: none) and lines of two
// position numbers. Numbers are not checked when stored; reading through a
// number outside its list gives the zero value and never grows the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/exact_index.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/material.h"

class Gons;
class GonsA;

class d3D_Polygons {
 public:
  d3D_Polygons() = default;
  d3D_Polygons(const d3D_Polygons& other) = default;
  d3D_Polygons(d3D_Polygons&& other) noexcept = default;
  d3D_Polygons& operator=(const d3D_Polygons& other) = default;
  d3D_Polygons& operator=(d3D_Polygons&& other) noexcept = default;
  virtual ~d3D_Polygons() = default;

  // Normals and texture coordinates are compared with the first and the
  // last this many entries only.
  static constexpr std::uint32_t kSearchReach = 1000;

  virtual std::int32_t GetPositionCount() const;
  virtual int SetPosition(const P3A& pnts);
  virtual int SetPoly(const std::vector<Pi3A>& pis);
  // std::invalid_argument for a number outside the polygons.
  virtual Pi3A GetPoly(std::int32_t pIndex) const;
  // A polygon through the given points (merged with equal positions), then
  // its face normal.
  virtual int Add(const P3A& plyps);
  // A polygon of the given position numbers, then its face normal.
  virtual int Add(const std::vector<std::uint32_t>& pIndexes);
  // The corners as given; no normal is computed.
  virtual int Add(const Pi3A& pia);
  // The position equal to p met first from both ends, p appended when none.
  virtual std::int32_t Search(const P3& p);
  virtual std::int32_t GetCount() const;
  // The points of polygon pIndex in corner order; std::invalid_argument for
  // a number outside the polygons.
  virtual P3A Get(std::int32_t pIndex) const;
  // A copy of the positions, and of the other lists through each non-null
  // pointer; first gives the mesh texture coordinates (size 100 x 100) when
  // its first corner has none.
  virtual P3A Get(std::vector<Pi3A>* polyAry, Pi2A* lineAry, P3A* normal, P2A* texUV);
  virtual std::int32_t GetLineCount() const;
  virtual int SetLine(const Pi2A& lines);
  virtual int AddLine(const P3& s, const P3& e);
  virtual std::int32_t GetNormalCount() const;
  virtual int SetNormal(const P3A& nrms);
  // Unit face normals for every polygon; 0 without polygons.
  virtual int CalcNormal();
  // The face normal of the last polygon; 0 without polygons.
  virtual int GetNormal();
  // As Search, over the first and last 1000 normals only.
  virtual std::int32_t SearchNormal(const P3& p);
  virtual std::int32_t GetTexUV_Count() const;
  virtual int SetTexUV(const P2A& texUV);
  // Texture coordinates by projecting each polygon along the nearest of 26
  // directions, divided by the texture size (each side at least 1); 0
  // without polygons.
  virtual int CalcTexUV(const P2& tex_Size);
  // As Search, over the first and last 1000 texture coordinates only.
  virtual std::int32_t SearchTexUV(const P2& p);
  // Starts loading what a search of p will read first: a caller searching
  // many values issues this some values ahead.
  void PrefetchTexUV(const P2& p) const { m_texIndex.Prefetch(KeyOf(p)); }
  // The extent of all positions, used or not.
  virtual E6 GetExtent() const;
  // Rebuilds the mesh with only the values its polygons and lines use, equal
  // values merged, numbered in order of first use.
  virtual int PackPosition();
  // Positions scaled; with negative factors the normals follow the inverse
  // transpose and are made unit again, and a mirror (an odd number of
  // negative factors) reverses every polygon.
  virtual int Scale(const P3& scale);
  virtual int Translate(const P3& mov);
  // Positions and normals turned about x, then y, then z (radians).
  virtual int Rotate(const P3& rot);

  // The lists themselves, for reading without copies.
  const P3A& Positions() const { return m_positions; }
  const P3A& Normals() const { return m_normals; }
  const P2A& TexUVs() const { return m_texUV; }
  const std::vector<Pi3A>& Polys() const { return m_polys; }
  const Pi2A& Lines() const { return m_lines; }

 private:
  friend d3D_Polygons To_Pgons(const Gons& other);
  friend d3D_Polygons Pgons_ToTriangle(const d3D_Polygons& polygons);

  P3A m_positions;
  P3A m_normals;
  P2A m_texUV;
  std::vector<Pi3A> m_polys;
  Pi2A m_lines;
  ExactIndex m_texIndex{2};  // of m_texUV, caught up on each search
};

// One part of a model; a new part is light grey (0xC0C0C0).
class d3D_Pgons1 : public d3D_Polygons, public Material {
 public:
  d3D_Pgons1();
  d3D_Pgons1(const d3D_Polygons& other, std::uint32_t col, const wchar_t* tex, const wchar_t* name);
  d3D_Pgons1(const d3D_Pgons1& other) = default;
  d3D_Pgons1(d3D_Pgons1&& other) noexcept = default;
  d3D_Pgons1& operator=(const d3D_Pgons1& other) = default;
  d3D_Pgons1& operator=(d3D_Pgons1&& other) noexcept = default;
  ~d3D_Pgons1() override = default;
};

class d3D_PgonsA {
 public:
  d3D_PgonsA() = default;
  d3D_PgonsA(const d3D_PgonsA& other) = default;
  d3D_PgonsA(d3D_PgonsA&& other) noexcept = default;
  d3D_PgonsA& operator=(const d3D_PgonsA& other) = default;
  d3D_PgonsA& operator=(d3D_PgonsA&& other) noexcept = default;
  ~d3D_PgonsA() = default;

  virtual int Clear();
  virtual int IsEmpty() const;
  virtual std::int32_t GetCount() const;
  virtual int Add(const d3D_Pgons1& pg);
  // The same, taking the part over.
  int Add(d3D_Pgons1&& pg);
  // A copy of the part; a default part for a bad index.
  virtual d3D_Pgons1 Get(int index) const;
  virtual int SetName(const wchar_t* name);
  virtual std::wstring GetName() const;
  // The extent of the parts that have positions and a polygon or a line;
  // ((0, 0, 0), (1, 1, 0)) when that has no size at all.
  virtual E6 GetExtent() const;
  // Every part a non-empty name without spaces, unique among all parts.
  virtual int SetUniqueName();
  virtual int PackPosition();
  // Nothing at all for the identity or a model without parts.
  virtual int Scale(const P3& scale);
  virtual int Translate(const P3& mov);
  virtual int Rotate(const P3& rot);
  virtual int DebugDump();

  d3D_Pgons1 operator[](int index) const { return Get(index); }
  // The parts themselves, for reading without copies.
  const std::vector<d3D_Pgons1>& PartList() const { return m_parts; }
  // The access through which readers fill a model: past the end the model
  // first grows with default parts; a negative index gives one spare part
  // shared by all such calls and belonging to no model.
  d3D_Pgons1& operator[](int index);

 private:
  std::wstring m_name;
  std::vector<d3D_Pgons1> m_parts;
};

// A copy in which parts get texture coordinates: every part with force, else
// the parts that have none. The texture size is 60000 / the setting
// "OpenGL" / "Texture100mmToPixel" (default 600) in both directions.
d3D_PgonsA PgonsA_CalcTexUV(const d3D_PgonsA& pa, int force);
// The same on a model it may take over, without copying it.
d3D_PgonsA PgonsA_CalcTexUV(d3D_PgonsA&& pa, int force);
// The texture coordinates PgonsA_CalcTexUV(model, 0) gives, on the vector
// mesh: To_PgonsA of the result equals PgonsA_CalcTexUV of To_PgonsA(model).
GonsA GonsA_CalcTexUV(GonsA&& model);
// The same in place, for a model read meanwhile: only the corners' texture
// numbers and the parts' texture lists are written, and neither the parts
// nor their polygon lists move, so that a reader of the rest (positions,
// normals, the corners' other numbers) may go on beside.
void GonsA_CalcTexUV(GonsA* model);
// Where PgonsA_CalcTexUV reads that setting; until one is installed, and
// after nullptr, the default 600.
void PgonsA_SetTexture100mmReader(std::uint32_t (*reader)());
