/*
 * Prepares array-mesh parts for the 16-bit limits of 3DS objects. Triangulate_3DS turns a part
 * into indexed triangles, and Split_3DSObjects cuts such a list into pieces that number their own
 * vertices. The name helpers shorten part names and number the further pieces. No state is shared;
 * the link is that every triangle corner must be below the vertex count.
 */
#include "formats/3ds_stl_off/object_split.h"

#include <limits>
#include <optional>

#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "model/mesh_convert.h"
#include "model/mesh_read.h"
#include "model/pgons.h"

std::vector<ObjectPiece> Split_3DSObjects(
    const std::vector<std::array<std::uint32_t, 3>>& triangles, std::size_t vertexCount) {
  std::vector<ObjectPiece> pieces;
  if (triangles.empty()) return pieces;
  // The identity numbering keeps even vertices no triangle uses; the split below takes over only
  // those its faces reach.
  if (vertexCount <= kMax3dsList && triangles.size() <= kMax3dsList) {
    ObjectPiece& one = pieces.emplace_back();
    one.vertices.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) one.vertices[i] = std::uint32_t(i);
    one.faces.reserve(triangles.size());
    for (const auto& t : triangles)
      one.faces.push_back({std::uint16_t(t[0]), std::uint16_t(t[1]), std::uint16_t(t[2]), 0});
    return pieces;
  }
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  // The piece's number of each mesh vertex, valid while its stamp is the
  // piece's index.
  std::vector<std::uint32_t> local(vertexCount, kNone);
  // Piece indexes only grow, so a stamp from an earlier piece cannot match the current one and
  // nothing is reset between pieces.
  std::vector<std::uint32_t> stamp(vertexCount, kNone);
  for (std::size_t f = 0; f < triangles.size(); ++f) {
    const auto& t = triangles[f];
    auto isNew = [&](std::uint32_t v) {
      return pieces.empty() || stamp[v] != std::uint32_t(pieces.size() - 1);
    };
    // Counts distinct corners only: a triangle (7, 7, 9) with both vertices new needs 2 places,
    // not 3.
    const std::size_t fresh = std::size_t(isNew(t[0])) + (t[1] != t[0] && isNew(t[1])) +
                              (t[2] != t[0] && t[2] != t[1] && isNew(t[2]));
    // Decided before any corner is stored, so no triangle is spread over two pieces: with 65534
    // vertices taken and 2 fresh ones, a new piece starts.
    if (pieces.empty() || pieces.back().faces.size() == kMax3dsList ||
        pieces.back().vertices.size() + fresh > kMax3dsList) {
      ObjectPiece& piece = pieces.emplace_back();
      piece.firstFace = f;
    }
    ObjectPiece& piece = pieces.back();
    const std::uint32_t index = std::uint32_t(pieces.size() - 1);
    std::array<std::uint16_t, 3> corner{};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = t[std::size_t(k)];
      if (stamp[v] != index) {
        stamp[v] = index;
        local[v] = std::uint32_t(piece.vertices.size());
        piece.vertices.push_back(v);
      }
      corner[std::size_t(k)] = std::uint16_t(local[v]);
    }
    piece.faces.push_back({corner[0], corner[1], corner[2], 0});
  }
  return pieces;
}

std::wstring Last10(const std::wstring& name) {
  return name.size() > 10 ? name.substr(name.size() - 10) : name;
}

std::wstring Piece_Name(const std::wstring& name, std::size_t k) {
  if (k == 0) return name;
  // The suffix is added before the cut and so survives it: "Cylinder01" with k = 1 gives
  // "linder01_2".
  return Last10(name + L"_" + std::to_wstring(k + 1));
}

PartMesh3DS Triangulate_3DS(const d3D_Pgons1& part, bool giveTexUV) {
  std::optional<d3D_Polygons> holder;
  const d3D_Polygons tri = Pgons_ToTriangle(giveTexUV ? MeshWithTexUV(part, &holder) : part);
  PartMesh3DS mesh;
  const int n = tri.Positions().GetCount();
  mesh.positions.assign(tri.Positions().GetData(), tri.Positions().GetData() + n);
  mesh.texUV.resize(std::size_t(n));
  for (int i = 0; i < n && i < tri.TexUVs().GetCount(); ++i)
    mesh.texUV[std::size_t(i)] = tri.TexUVs()[i];
  for (const Pi3A& poly : tri.Polys()) {
    if (poly.GetCount() < 3) continue;
    const std::array<std::int32_t, 3> v{poly[0].x, poly[1].x, poly[2].x};
    // Dropping these keeps the precondition of Split_3DSObjects, which indexes its lists by vertex
    // number unchecked.
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= n || v[1] >= n || v[2] >= n) continue;
    mesh.triangles.push_back({std::uint32_t(v[0]), std::uint32_t(v[1]), std::uint32_t(v[2])});
  }
  return mesh;
}

d3D_PgonsA Names_3DS(const d3D_PgonsA& model, bool cut) {
  d3D_PgonsA named(model);
  named.SetUniqueName();
  if (!cut) return named;
  bool changed = false;
  for (int k = 0; k < named.GetCount(); ++k) {
    const std::wstring name = named[k].GetName();
    if (name.size() > 10) {
      named[k].SetName(Last10(name));
      changed = true;
    }
  }
  // Cutting can make different names equal: "A_Cylinder01" and "B_Cylinder01" both become
  // "Cylinder01".
  if (changed) named.SetUniqueName();
  return named;
}
