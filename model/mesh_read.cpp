#include "model/mesh_read.h"

const d3D_Polygons& MeshWithTexUV(const d3D_Polygons& mesh, std::optional<d3D_Polygons>* holder) {
  const std::vector<Pi3A>& polys = mesh.Polys();
  if (polys.empty() || polys.front().GetSize() == 0 || polys.front()[0].z >= 0) return mesh;
  holder->emplace(mesh);
  (*holder)->CalcTexUV(P2(100.0, 100.0));
  return **holder;
}
