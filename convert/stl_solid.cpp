#include "convert/stl_solid.h"

#include <cstdint>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "foundation/progress.h"

STL_solid To_STL_solid(const GonsA& model) {
  STL_solid stl;
  MessageMFC msg(L"GonsA_ToSTL ...", ProgressMaxOf(model.size()));
  std::size_t facets = 0;
  for (const Gons1& part : model) facets += part.Polys().size();
  stl.facets.reserve(facets);
  for (std::size_t i = 0; i < model.size(); ++i) {
    msg.SetBarInc();
    const Gons1& part = model[i];
    // Added, not or-ed (an odd part whose blue is 31 carries into green):
    // the suite's earlier files carry the sum.
    const auto color = std::uint16_t(To_STL_Color(part.GetColor()) + (i & 1));
    const std::vector<Vector3<double>>& positions = part.Positions();
    const auto at = [&positions](std::int32_t index) {
      return index >= 0 && std::size_t(index) < positions.size() ? positions[std::size_t(index)]
                                                                 : Vector3<double>();
    };
    for (const std::vector<Vector3<std::int32_t>>& poly : part.Polys()) {
      if (poly.size() < 3) continue;
      const Vector3<double> p1 = at(poly[0].x);
      const Vector3<double> p2 = at(poly[1].x);
      const Vector3<double> p3 = at(poly[2].x);
      Vector3<double> normal = (p2 - p1).Cross(p3 - p1);
      const double length = normal.Length();
      if (length > 0) normal = normal / length;
      STL_face& face = stl.facets.emplace_back();
      face.SetVertex1(p1);
      face.SetVertex2(p2);
      face.SetVertex3(p3);
      face.SetNormal(normal);
      face.SetColor(color);
    }
  }
  return stl;
}
