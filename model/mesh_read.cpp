/*
 * One test, on the first corner alone, decides for both the in-place fill and the copy.
 */
#include "model/mesh_read.h"

namespace {

bool LacksTexUV(const d3D_Polygons& mesh) {
  const std::vector<Pi3A>& polys = mesh.Polys();
  return !polys.empty() && polys.front().GetSize() > 0 && polys.front()[0].z < 0;
}

}  // namespace

void GiveDefaultTexUV(d3D_Polygons* mesh) {
  if (LacksTexUV(*mesh)) mesh->CalcTexUV(P2(100.0, 100.0));
}

// The result refers to mesh or into holder, so whichever it is must outlive it.
const d3D_Polygons& MeshWithTexUV(const d3D_Polygons& mesh, std::optional<d3D_Polygons>* holder) {
  if (!LacksTexUV(mesh)) return mesh;
  holder->emplace(mesh);
  GiveDefaultTexUV(&**holder);
  return **holder;
}
