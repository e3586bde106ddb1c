/*
 * Prepares a mesh for a renderer without calling one: it settles triangles, colours and textures,
 * then passes corner arrays to a callback. A polygon corner is three indices: x into the
 * positions, y into the normals, z into the texture coordinates. The batches count nine position
 * floats a polygon, so the mesh should go through PgonsA_InTriangles first.
 */
#include "view/pgons_drawing.h"

#include "foundation/file_status.h"
#include "geometry/color.h"
#include "image/texture_copy.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"

#include <algorithm>

namespace {

constexpr short kWhite = 15;
constexpr std::uint32_t kFolderAttribute = 0x10;
// Triangles handed over at a time: small enough that the arrays stay in a
// core's cache and a driver's copies stay small.
constexpr std::size_t kBatchTriangles = 16384;

// Views the list without copying, so the span is good only while the list lives unchanged.
template <typename T>
std::span<const T> items(const ElementArray<T>& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}

}  // namespace

void PgonsA_PartColour(std::uint32_t colorRef, float rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = float((colorRef >> (8 * i)) & 0xFF) / 255.0f;
  // Summed before any channel changes, so one adjustment cannot alter the test for the next. Black
  // becomes 0.2, 0.2, 0.2 and white 0.8, 0.8, 0.8; pure blue sums to 1.0 and stays.
  const float sum = rgb[0] + rgb[1] + rgb[2];
  for (int i = 0; i < 3; ++i) {
    if (sum < 0.6f) rgb[i] = std::max(rgb[i], 0.2f);
    if (sum > 2.4f) rgb[i] = std::min(rgb[i], 0.8f);
  }
}

void PgonsA_TexturedColour(float rgb[3]) {
  const std::uint32_t ref = ColorToRef(kWhite);
  for (int i = 0; i < 3; ++i) rgb[i] = float((ref >> (8 * i)) & 0xFF) / 255.0f;
}

bool PgonsA_AllTriangles(const d3D_PgonsA& mesh) {
  for (const d3D_Pgons1& part : mesh.PartList()) {
    for (const Pi3A& poly : part.Polys()) {
      if (poly.GetCount() != 3) return false;
    }
  }
  return true;
}

// The result refers to one of the two arguments, so both must outlive its use. *split is left
// untouched when the mesh is returned.
const d3D_PgonsA& PgonsA_InTriangles(const d3D_PgonsA& mesh, d3D_PgonsA* split) {
  if (PgonsA_AllTriangles(mesh)) return mesh;
  *split = To_PgonsA(GonsA_Triangulation(To_GonsA(mesh)));
  return *split;
}

std::optional<Texture> PgonsA_PartTexture(const d3D_Pgons1& part) {
  if (part.GetTexture().empty()) return std::nullopt;
  const std::wstring file = TextureCopy::GetDrawName(part.GetTexture());
  if (!FileIsExist(file) || (GetFileAttribute(file) & kFolderAttribute) != 0) return std::nullopt;
  return TextureAry::Get()->GetTexture(file, 0, Color4M());
}

// Judges by the first corner of the first polygon alone; a negative index means none. A part
// without polygons gives false.
bool PgonsA_LacksTexUV(const d3D_Polygons& part) {
  return !part.Polys().empty() && part.Polys()[0].GetCount() > 0 && part.Polys()[0][0].z < 0;
}

std::vector<char> PgonsA_Dropped(const d3D_Polygons& part, const TriangleSieve& sieve) {
  return TriangleSieve_Dropped(
      sieve,
      std::span<const P3>(part.Positions().GetData(), std::size_t(part.Positions().GetCount())),
      part.Polys(), [](const Pi3A& poly) { return poly.GetCount(); });
}

P3 PgonsA_FaceNormal(const d3D_Polygons& part, const Pi3A& poly) {
  // Each corner counts equally: (0,0,1), (0,0,1) and (1,0,0) sum to (1,0,2), which is about (0.45,
  // 0, 0.89) as a unit.
  P3 sum;
  for (const Pi3& corner : items(poly)) sum = sum + part.Normals()[corner.y];
  return sum.Uni();
}

void PgonsA_ForEachCornerBatch(const d3D_Polygons& part, bool smooth, bool textured,
                               const std::vector<char>& dropped, const CornerArrays& take) {
  std::vector<float> positions, normals, uvs;
  positions.reserve(kBatchTriangles * 9);
  normals.reserve(kBatchTriangles * 9);
  if (textured) uvs.reserve(kBatchTriangles * 6);
  // Hands over what has gathered and reuses the buffers, so the spans are valid only during the
  // call to take. An empty batch is never handed over.
  const auto flush = [&] {
    if (!positions.empty()) take(positions, normals, uvs);
    positions.clear();
    normals.clear();
    uvs.clear();
  };
  const auto push3 = [](std::vector<float>& out, const P3& p) {
    out.insert(out.end(), {float(p.x), float(p.y), float(p.z)});
  };
  for (std::size_t f = 0; f < part.Polys().size(); ++f) {
    // dropped is indexed by polygon, so unless empty it needs an entry for each one.
    if (!dropped.empty() && dropped[f] != 0) continue;
    const Pi3A& poly = part.Polys()[f];
    for (const Pi3& corner : items(poly)) push3(positions, part.Positions()[corner.x]);
    const P3 flat = smooth ? P3() : PgonsA_FaceNormal(part, poly);
    for (const Pi3& corner : items(poly)) {
      push3(normals, smooth ? part.Normals()[corner.y] : flat);
      if (textured) {
        const P2 uv = part.TexUVs()[corner.z];
        uvs.insert(uvs.end(), {float(uv.x), float(uv.y)});
      }
    }
    // Tested between polygons, so a batch never splits a triangle.
    if (positions.size() >= kBatchTriangles * 9) flush();
  }
  flush();
}
