/*
 * Turns an indexed triangle mesh into four parallel texts by walking the faces once and looking up
 * each corner's position, normal and texture coordinate. GeometryUtf8 does the formatting; the
 * wide Geometry converts its result, and the one in NxrOut forwards to that. The texts come back
 * in the order positions, normals, texture coordinates, indices, which callers must rely on as
 * nothing labels them.
 */
#include "formats/support/nxr_geometry.h"

#include <initializer_list>
#include <utility>

#include "formats/support/text_out.h"
#include "formats/support/vector_text.h"
#include "geometry/array_convert.h"

namespace nxr_out {

std::vector<std::string> GeometryUtf8(const std::vector<Vector3<double>>& positions,
                                      const std::vector<Vector3<double>>& normals,
                                      const std::vector<Vector2<double>>& texUVs,
                                      const NxrFaces& faces) {
  // Each list starts with an empty line; a triangle's lines take about
  // this many characters.
  TextBuffer coords, nrms, uvs, indices;
  coords.Bytes().reserve(faces.size() * 64);
  nrms.Bytes().reserve(faces.size() * 64);
  uvs.Bytes().reserve(faces.size() * 48);
  indices.Bytes().reserve(faces.size() * 32);
  for (TextBuffer* text : {&coords, &nrms, &uvs, &indices}) *text << "\r\n";
  // Values are written at single precision: 7 decimals hide the noise of
  // a float beyond them.
  const auto put = [](TextBuffer& b, float v) {
    b << '\t';
    b.Rz(double(v), 7);
  };
  // Counts vertices written, not faces met, so a skipped face leaves no gap: if the first face has
  // two corners, the next triangle still gets 1, 2 and 3.
  std::int64_t vertex = 0;
  for (const PolyCorners& face : faces) {
    if (face.size() < 3) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const Vector3<std::int32_t>& corner = face[k];
      const Vector3<float> p = ToVf3(V3_get(positions, corner.x));
      const Vector3<float> n = ToVf3(V3_get(normals, corner.y));
      const Vector2<float> t = ToVf2(V2_get(texUVs, corner.z));
      for (float v : {p.x, p.y, p.z}) put(coords, v);
      for (float v : {n.x, n.y, n.z}) put(nrms, v);
      for (float v : {t.x, t.y}) put(uvs, v);
      // Each number brings a tab on both sides, so the first triangle's line reads TAB 1 TAB TAB 2
      // TAB TAB 3 TAB.
      indices << '\t';
      indices.Int(++vertex) << '\t';
    }
    // All four lines end together, which keeps the same line of each text on the same triangle.
    for (TextBuffer* text : {&coords, &nrms, &uvs, &indices}) *text << "\r\n";
  }
  return {std::move(coords.Bytes()), std::move(nrms.Bytes()), std::move(uvs.Bytes()),
          std::move(indices.Bytes())};
}

std::vector<std::wstring> Geometry(const std::vector<Vector3<double>>& positions,
                                   const std::vector<Vector3<double>>& normals,
                                   const std::vector<Vector2<double>>& texUVs,
                                   const NxrFaces& faces) {
  // The texts are ASCII: widening is a plain copy.
  std::vector<std::wstring> out;
  for (const std::string& text : GeometryUtf8(positions, normals, texUVs, faces)) {
    out.emplace_back(text.begin(), text.end());
  }
  return out;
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
