#include "formats/support/nxr_geometry.h"

#include <initializer_list>
#include <utility>

#include "formats/support/vector_text.h"
#include "geometry/array_convert.h"

namespace nxr_out {

std::vector<std::wstring> Geometry(const std::vector<Vector3<double>>& positions,
                                   const std::vector<Vector3<double>>& normals,
                                   const std::vector<Vector2<double>>& texUVs,
                                   const NxrFaces& faces) {
  // Each list starts with an empty line; a triangle's lines take about
  // this many characters.
  std::wstring coords = L"\r\n";
  std::wstring nrms = L"\r\n";
  std::wstring uvs = L"\r\n";
  std::wstring indices = L"\r\n";
  coords.reserve(faces.size() * 64);
  nrms.reserve(faces.size() * 64);
  uvs.reserve(faces.size() * 48);
  indices.reserve(faces.size() * 32);
  std::int64_t vertex = 0;
  for (const std::vector<Vector3<std::int32_t>>& face : faces) {
    if (face.size() < 3) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const Vector3<std::int32_t>& corner = face[k];
      coords += L'\t';
      V3_Append(coords, ToVf3(V3_get(positions, corner.x)), L"\t");
      nrms += L'\t';
      V3_Append(nrms, ToVf3(V3_get(normals, corner.y)), L"\t");
      uvs += L'\t';
      V2_Append(uvs, ToVf2(V2_get(texUVs, corner.z)), L"\t");
      indices += L'\t';
      Vx_Append(indices, ++vertex);
      indices += L'\t';
    }
    for (std::wstring* text : {&coords, &nrms, &uvs, &indices}) *text += L"\r\n";
  }
  return {std::move(coords), std::move(nrms), std::move(uvs), std::move(indices)};
}

}  // namespace nxr_out

namespace NxrOut {

std::vector<std::wstring> Geometry(const std::vector<Vector3<double>>& positions,
                                   const std::vector<Vector3<double>>& normals,
                                   const std::vector<Vector2<double>>& texUVs,
                                   const NxrFaces& faces) {
  return nxr_out::Geometry(positions, normals, texUVs, faces);
}

}  // namespace NxrOut
