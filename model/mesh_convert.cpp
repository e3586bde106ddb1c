/*
 * Converts meshes in both directions, level by level: a model converts its parts in order, and a
 * part converts its mesh and then adds its material. Positions, normals, texture coordinates,
 * lines and polygons are carried over list by list, so corner numbers need no remapping.
 */
#include "model/mesh_convert.h"

#include <utility>

#include "geometry/array_convert.h"
#include "geometry/triangulation.h"
#include "model/mesh_read.h"

int To_Pi3A_A(const PolyList& va, std::vector<Pi3A>* ia_a) {
  if (ia_a == nullptr) return 0;
  ia_a->clear();
  ia_a->reserve(va.size());
  // An empty polygon still gets its own entry, so polygon numbers agree in both meshes.
  for (const auto& poly : va) ia_a->push_back(ToPi3A(poly));
  return 1;
}

d3D_Polygons To_Pgons(const Gons& other) {
  d3D_Polygons out;
  out.m_positions = ToP3A(other.Positions());
  out.m_normals = ToP3A(other.Normals());
  out.m_texUV = ToP2A(other.TexUVs());
  for (const Vector2<std::int32_t>& pair : Gons_change_line_poly(other.Lines())) {
    out.m_lines.Add(ToPi2(pair));
  }
  To_Pi3A_A(other.Polys(), &out.m_polys);
  return out;
}

d3D_Pgons1 To_Pgons1(const Gons1& other) {
  d3D_Pgons1 out;
  // The cast assigns the mesh base alone; the material is not part of it and follows separately.
  static_cast<d3D_Polygons&>(out) = To_Pgons(other);
  out.SetMaterial(other.GetMaterial());
  return out;
}

d3D_PgonsA To_PgonsA(const GonsA& other) {
  d3D_PgonsA out;
  out.SetName(other.GetName().c_str());
  for (const Gons1& part : other) out.Add(To_Pgons1(part));
  return out;
}

Gons To_Gons(const d3D_Polygons& other) {
  // mesh may refer to a copy kept in holder instead of to other, so holder has to live until the
  // last list is read.
  std::optional<d3D_Polygons> holder;
  const d3D_Polygons& mesh = MeshWithTexUV(other, &holder);
  Gons out;
  out.m_positions = ToVd3A(mesh.Positions());
  out.m_normals = ToVd3A(mesh.Normals());
  out.m_texUV = ToVd2A(mesh.TexUVs());
  out.m_lines = Gons_change_line_poly(ToVl2A(mesh.Lines()));
  out.m_polys = To_v_Vl3A(mesh.Polys());
  return out;
}

Gons1 To_Gons1(const d3D_Pgons1& other) {
  Gons1 out;
  static_cast<Gons&>(out) = To_Gons(other);
  out.SetMaterial(other.GetMaterial());
  return out;
}

GonsA To_GonsA(const d3D_PgonsA& other) {
  GonsA out;
  out.SetName(other.GetName().c_str());
  out.SetVisible(true);
  out.reserve(other.PartList().size());
  for (const d3D_Pgons1& part : other.PartList()) out.push_back(To_Gons1(part));
  return out;
}
