#include "convert/stl_solid.h"

#include <cstdint>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "foundation/progress.h"

namespace {

// Facets appended part by part.
class Facets {
 public:
  Facets(STL_solid* stl, std::size_t parts, std::size_t facets)
      : m_stl(stl), m_msg(L"GonsA_ToSTL ...", ProgressMaxOf(parts)) {
    m_stl->facets.reserve(facets);
  }

  // Added, not or-ed (an odd part whose blue is 31 carries into green): the
  // suite's earlier files carry the sum.
  void StartPart(std::size_t index, std::uint32_t colour) {
    m_msg.SetBarInc();
    m_colour = std::uint16_t(To_STL_Color(colour) + (index & 1));
  }

  void Add(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3) {
    Vector3<double> normal = (p2 - p1).Cross(p3 - p1);
    const double length = normal.Length();
    if (length > 0) normal = normal / length;
    STL_face& face = m_stl->facets.emplace_back();
    face.SetVertex1(p1);
    face.SetVertex2(p2);
    face.SetVertex3(p3);
    face.SetNormal(normal);
    face.SetColor(m_colour);
  }

 private:
  STL_solid* m_stl;
  MessageMFC m_msg;
  std::uint16_t m_colour = 0;
};

// The position of a corner; the origin for a number outside the list.
template <typename Point>
Vector3<double> at(const Point* points, std::size_t count, std::int32_t index) {
  if (index < 0 || std::size_t(index) >= count) return {};
  const Point& p = points[index];
  return {p.x, p.y, p.z};
}

}  // namespace

STL_solid To_STL_solid(const GonsA& model) {
  STL_solid stl;
  std::size_t polygons = 0;
  for (const Gons1& part : model) polygons += part.Polys().size();
  Facets facets(&stl, model.size(), polygons);
  for (std::size_t i = 0; i < model.size(); ++i) {
    const Gons1& part = model[i];
    facets.StartPart(i, part.GetColor());
    const auto* points = part.Positions().data();
    const std::size_t count = part.Positions().size();
    for (const std::vector<Vector3<std::int32_t>>& poly : part.Polys())
      if (poly.size() >= 3)
        facets.Add(at(points, count, poly[0].x), at(points, count, poly[1].x),
                   at(points, count, poly[2].x));
  }
  return stl;
}

STL_solid To_STL_solid(const d3D_PgonsA& model) {
  STL_solid stl;
  const std::vector<d3D_Pgons1>& parts = model.PartList();
  std::size_t polygons = 0;
  for (const d3D_Pgons1& part : parts) polygons += part.Polys().size();
  Facets facets(&stl, parts.size(), polygons);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const d3D_Pgons1& part = parts[i];
    facets.StartPart(i, part.GetColor());
    const P3* points = part.Positions().GetData();
    const auto count = std::size_t(part.Positions().GetSize());
    for (const Pi3A& poly : part.Polys()) {
      if (poly.GetSize() < 3) continue;
      const Pi3* corners = poly.GetData();
      facets.Add(at(points, count, corners[0].x), at(points, count, corners[1].x),
                 at(points, count, corners[2].x));
    }
  }
  return stl;
}
