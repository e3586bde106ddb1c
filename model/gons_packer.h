// Packing a part: the values its corners and polylines use, each distinct
// value once, numbered in the order the corners and polylines are handed to
// the packer. Gons_Pack and Gons_Packed pack this way, and writers that
// number corners as they write them use it so that their numbers are the
// packed part's.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/poly_corners.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/vector_search.h"

class Gons_Packer {
 public:
  // gons is read until Take; its normals are left out unless withNormals.
  Gons_Packer(const Gons& gons, bool withNormals);
  Gons_Packer(const Gons_Packer&) = delete;
  Gons_Packer& operator=(const Gons_Packer&) = delete;

  // The packed numbers of a corner, -1 where it has none or the part has no
  // such list.
  Vector3<std::int32_t> Corner(const Vector3<std::int32_t>& c);
  std::int32_t Position(const Vector3<std::int32_t>& c);
  std::int32_t Texture(const Vector3<std::int32_t>& c);
  // The part's polylines numbered in the packed positions; asked for once
  // the corners are numbered.
  std::vector<std::vector<std::int32_t>> Lines();

  // The packed lists with the polygons and polylines given; the source part
  // is read no more.
  Gons Take(PolyList&& polys, std::vector<std::vector<std::int32_t>>&& lines);

 private:
  const Gons& m_gons;
  std::vector<Vector3<double>> m_positions;
  std::vector<Vector3<double>> m_normals;
  std::vector<Vector2<double>> m_texUV;
  V3_Searcher m_positionSearch{&m_positions};
  V3_Searcher m_normalSearch{&m_normals};
  V2_Searcher m_texSearch{&m_texUV};
  Remap<Vector3<double>, V3_Searcher> m_toPosition;
  Remap<Vector3<double>, V3_Searcher> m_toNormal;
  Remap<Vector2<double>, V2_Searcher> m_toTex;
  bool m_hasPositions;
  bool m_hasNormals;
  bool m_hasTex;
};
