// The vector mesh: a model (GonsA) is a named list of parts (Gons1), a part
// a mesh (Gons) with its material. Corners are (position, normal, texture
// coordinate) numbers into the part's lists, -1 for none; numbers are not
// checked when stored, and every read through them gives a zero value for a
// number outside its list. Gons3 is a plain triangle list with merged points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/exact_index.h"
#include "geometry/poly_corners.h"
#include "geometry/vector.h"
#include "model/material.h"

class d3D_Polygons;
class GonsA;

class Gons {
 public:
  Gons() = default;
  Gons(const Gons& other) = default;
  Gons(Gons&& other) noexcept = default;
  Gons& operator=(const Gons& other) = default;
  Gons& operator=(Gons&& other) noexcept;
  ~Gons() = default;

  virtual bool SetPosition(const std::vector<Vector3<double>>& pnts);
  virtual bool SetNormal(const std::vector<Vector3<double>>& nrms);
  virtual bool SetTexUV(const std::vector<Vector2<double>>& txUV);
  virtual bool SetLine(const std::vector<std::vector<std::int32_t>>& lins);
  virtual bool SetPoly(const PolyList& pis);
  // These take the list over: the whole-model passes hand over the lists
  // they make instead of copying them.
  bool SetPosition(std::vector<Vector3<double>>&& pnts);
  bool SetNormal(std::vector<Vector3<double>>&& nrms);
  bool SetTexUV(std::vector<Vector2<double>>&& txUV);
  bool SetLine(std::vector<std::vector<std::int32_t>>&& lins);
  bool SetPoly(PolyList&& pis);
  // Hand the polygons (positions, normals) over, leaving the part none: a
  // pass that renumbers the corners or moves the points of a large part
  // does so in place and sets them back.
  PolyList TakePoly();
  std::vector<Vector3<double>> TakePosition();
  std::vector<Vector3<double>> TakeNormal();
  virtual std::int32_t GetCountPosition() const;
  virtual std::int32_t GetCountPoly() const;
  virtual std::int32_t GetCountNormal() const;
  virtual std::int32_t GetCountLine() const;
  // A copy of the positions; each non-null pointer receives a copy of the
  // polygons, the polylines, the normals and the texture coordinates.
  virtual std::vector<Vector3<double>> Get(PolyList* polyAry,
                                           std::vector<std::vector<std::int32_t>>* lineAry,
                                           std::vector<Vector3<double>>* normal,
                                           std::vector<Vector2<double>>* texUV) const;

  // The lists themselves, for reading without copies.
  const std::vector<Vector3<double>>& Positions() const { return m_positions; }
  const std::vector<Vector3<double>>& Normals() const { return m_normals; }
  const std::vector<Vector2<double>>& TexUVs() const { return m_texUV; }
  const PolyList& Polys() const { return m_polys; }
  const std::vector<std::vector<std::int32_t>>& Lines() const { return m_lines; }

 private:
  // Sets the normal numbers of the corners where they are.
  friend bool Gons_CalcNormal(Gons* gons_, std::uint16_t smAngle);
  // Sets the texture numbers of the corners where they are.
  friend void GonsA_CalcTexUV(GonsA* model);
  friend bool Gons_Rotate(Gons* gons, const Vector3<double>& rot);
  friend bool Gons_Scale(Gons* gons, const Vector3<double>& scale);
  friend Gons To_Gons(const d3D_Polygons& other);
  // Appends in place, so that joining many shapes stays linear.
  friend bool Gons_Add(Gons* _this, const Gons& other);

  std::vector<Vector3<double>> m_positions;
  std::vector<Vector3<double>> m_normals;
  std::vector<Vector2<double>> m_texUV;
  PolyList m_polys;
  std::vector<std::vector<std::int32_t>> m_lines;
};

// One part of a model; a new part is light grey (0xC0C0C0).
class Gons1 : public Gons, public Material {
 public:
  Gons1();
  Gons1(const Gons1& other) = default;
  Gons1(Gons1&& other) noexcept = default;
  Gons1& operator=(const Gons1& other) = default;
  Gons1& operator=(Gons1&& other) noexcept = default;
  ~Gons1() = default;
};

// One model: the parts in order, a name and a visible flag.
class GonsA : public std::vector<Gons1> {
 public:
  GonsA() = default;
  GonsA(const GonsA& other) = default;
  GonsA(GonsA&& other) noexcept;
  GonsA& operator=(const GonsA& other) = default;
  GonsA& operator=(GonsA&& other) noexcept;
  ~GonsA() = default;

  virtual std::wstring GetName() const;
  // Naming a model also makes it visible; returns SetVisible's result.
  virtual bool SetName(const wchar_t* name);
  virtual bool IsVisible() const;
  virtual bool SetVisible(bool f);

 private:
  std::wstring m_name;
  bool m_visible = true;
};

struct Gon3 {
  Vector3<double> a;
  Vector3<double> b;
  Vector3<double> c;
};

// Triangles over shared points; equal points (exactly) are stored once.
class Gons3 {
 public:
  virtual bool SetPosition(const std::vector<Vector3<double>>& pnts);
  // Looks up c, then b, then a, so new points are appended in that order.
  virtual bool Add(const Gon3& t);
  virtual bool Add(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c);
  virtual bool Add(std::int32_t a, std::int32_t b, std::int32_t c);
  // The first position equal to p, appending p when there is none.
  virtual std::int32_t Search(const Vector3<double>& p);
  virtual std::int32_t GetCount() const;
  virtual std::vector<Vector3<double>> GetPosition() const;
  virtual std::vector<Vector3<std::int32_t>> GetIndexes() const;
  // Zero corners for a bad triangle or position number.
  virtual Gon3 Get(std::int32_t tIndex) const;

 private:
  std::vector<Vector3<double>> m_positions;
  std::vector<Vector3<std::int32_t>> m_triangles;
  ExactIndex m_index{3};  // of m_positions, caught up on each search
};

// Rebuilds the part with only the values its polygons and polylines use,
// each distinct value once, numbered in order of first use.
bool Gons_Pack(Gons* gons);
// The lists Gons_Pack makes of gons, leaving gons as it is.
Gons Gons_Packed(const Gons& gons);
// The same without the normals (every corner's normal number -1), for
// writers of formats that keep none.
Gons Gons_Packed(const Gons& gons, bool withNormals);
// Positions and normals turned about x, then y, then z (radians).
bool Gons_Rotate(Gons* gons, const Vector3<double>& rot);
// Positions scaled; unless the scale is uniform and positive the normals
// follow the inverse transpose and are made unit again, and an odd number of
// negative factors (a mirror) reverses every polygon so that faces keep
// their side.
bool Gons_Scale(Gons* gons, const Vector3<double>& scale);

// A model with gnsa's name and visibility and as many parts, each new and
// empty: the whole-model passes make every part of their result from the
// part at its place, without first copying lists they replace.
GonsA GonsA_EmptyLike(const GonsA& gnsa);
// The extent of the positions of all parts; parts without positions add
// nothing, and a model without any gives the zero extent.
Extent3<double> GonsA_GetExtent(const GonsA& gnsa);
// A copy whose part names are non-empty and unique among all parts: empty
// names become Gons_001, ...; unless all were empty, names are reduced to
// 7-bit characters and a repeated name gets "_" and the part number.
GonsA GonsA_SetUniqueName(const GonsA& gnsa_);
// The names GonsA_SetUniqueName gives parts named these, in order.
std::vector<std::wstring> Unique_Part_Names(std::vector<std::wstring> names);
// The part names of GonsA_SetUniqueName(gnsa), worked out on the names alone.
std::vector<std::wstring> GonsA_UniqueNames(const GonsA& gnsa);
