#include "model/mesh_convert.h"

#include <utility>

namespace {

// A mesh that needs texture coordinates computed is copied first; any
// other is read where it stands.
template <typename F>
auto WithTexUV(const d3D_Polygons& mesh, F&& convert) {
  const std::vector<Pi3A>& polys = mesh.Polys();
  if (!polys.empty() && polys.front().GetSize() > 0 && polys.front()[0].z < 0) {
    d3D_Polygons copy(mesh);
    copy.CalcTexUV(P2(100.0, 100.0));
    return convert(copy);
  }
  return convert(mesh);
}

}  // namespace

int To_Pi3A_A(const std::vector<std::vector<Vector3<std::int32_t>>>& va, std::vector<Pi3A>* ia_a) {
  if (ia_a == nullptr) return 0;
  ia_a->clear();
  ia_a->reserve(va.size());
  for (const auto& poly : va) {
    Pi3A corners;
    for (const Vector3<std::int32_t>& c : poly) corners.Add(Pi3(c.x, c.y, c.z));
    ia_a->push_back(std::move(corners));
  }
  return 1;
}

d3D_Polygons To_Pgons(const Gons& other) {
  d3D_Polygons out;
  for (const Vector3<double>& p : other.Positions()) out.m_positions.Add(P3(p.x, p.y, p.z));
  for (const Vector3<double>& n : other.Normals()) out.m_normals.Add(P3(n.x, n.y, n.z));
  for (const Vector2<double>& t : other.TexUVs()) out.m_texUV.Add(P2(t.x, t.y));
  for (const std::vector<std::int32_t>& line : other.Lines()) {
    for (std::size_t j = 1; j < line.size(); ++j) out.m_lines.Add(Pi2(line[j - 1], line[j]));
  }
  To_Pi3A_A(other.Polys(), &out.m_polys);
  return out;
}

d3D_Pgons1 To_Pgons1(const Gons1& other) {
  d3D_Pgons1 out;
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
  return WithTexUV(other, [](const d3D_Polygons& mesh) {
    Gons out;
    const P3A& positions = mesh.Positions();
    const P3A& normals = mesh.Normals();
    const P2A& texUV = mesh.TexUVs();
    const Pi2A& lines = mesh.Lines();
    out.m_positions.reserve(std::size_t(positions.GetSize()));
    for (int i = 0; i < positions.GetSize(); ++i) {
      const P3 p = positions[i];
      out.m_positions.emplace_back(p.x, p.y, p.z);
    }
    out.m_normals.reserve(std::size_t(normals.GetSize()));
    for (int i = 0; i < normals.GetSize(); ++i) {
      const P3 n = normals[i];
      out.m_normals.emplace_back(n.x, n.y, n.z);
    }
    out.m_texUV.reserve(std::size_t(texUV.GetSize()));
    for (int i = 0; i < texUV.GetSize(); ++i) out.m_texUV.emplace_back(texUV[i].x, texUV[i].y);
    out.m_lines.reserve(std::size_t(lines.GetSize()));
    for (int i = 0; i < lines.GetSize(); ++i) out.m_lines.push_back({lines[i].x, lines[i].y});
    out.m_polys.reserve(mesh.Polys().size());
    for (const Pi3A& poly : mesh.Polys()) {
      std::vector<Vector3<std::int32_t>> corners;
      corners.reserve(std::size_t(poly.GetSize()));
      for (int k = 0; k < poly.GetSize(); ++k) corners.emplace_back(poly[k].x, poly[k].y, poly[k].z);
      out.m_polys.push_back(std::move(corners));
    }
    return out;
  });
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
