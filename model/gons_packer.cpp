/*
 * Maps a part's corner numbers to numbers in packed lists. Each list has its own remapper and
 * searcher, which fill the packed list as numbers are asked for, and Take moves the filled lists
 * into a new part.
 */
#include "model/gons_packer.h"

#include <utility>

Gons_Packer::Gons_Packer(const Gons& gons, bool withNormals)
    : m_gons(gons),
      m_toPosition(gons.Positions(), &m_positionSearch),
      m_toNormal(gons.Normals(), &m_normalSearch),
      m_toTex(gons.TexUVs(), &m_texSearch),
      m_hasPositions(!gons.Positions().empty()),
      m_hasNormals(withNormals && !gons.Normals().empty()),
      m_hasTex(!gons.TexUVs().empty()) {}

Vector3<std::int32_t> Gons_Packer::Corner(const Vector3<std::int32_t>& c) {
  // With normals left out, y becomes -1 even where the corner has one: (4, 2, -1) as the first
  // corner gives (0, -1, -1).
  return {Position(c), c.y < 0 || !m_hasNormals ? -1 : m_toNormal(c.y), Texture(c)};
}

std::int32_t Gons_Packer::Position(const Vector3<std::int32_t>& c) {
  return c.x < 0 || !m_hasPositions ? -1 : m_toPosition(c.x);
}

std::int32_t Gons_Packer::Texture(const Vector3<std::int32_t>& c) {
  return c.z < 0 || !m_hasTex ? -1 : m_toTex(c.z);
}

std::vector<std::vector<std::int32_t>> Gons_Packer::Lines() {
  std::vector<std::vector<std::int32_t>> lines;
  lines.reserve(m_gons.Lines().size());
  for (const auto& line : m_gons.Lines()) {
    std::vector<std::int32_t>& numbers = lines.emplace_back();
    numbers.reserve(line.size());
    for (const std::int32_t i : line) numbers.push_back(m_toPosition(i));
  }
  return lines;
}

Gons Gons_Packer::Take(PolyList&& polys, std::vector<std::vector<std::int32_t>>&& lines) {
  Gons out;
  // The packed lists are moved out, so Corner and Lines must be finished before Take is called.
  out.SetPosition(std::move(m_positions));
  out.SetNormal(std::move(m_normals));
  out.SetTexUV(std::move(m_texUV));
  out.SetLine(std::move(lines));
  out.SetPoly(std::move(polys));
  return out;
}
