#include "formats/3mf_amf/part_pack.h"

#include <algorithm>
#include <utility>

#include "foundation/number_text.h"

std::int64_t MF_LeadingIndex(std::string_view text) {
  const char* p = text.data();
  const char* const e = p + text.size();
  while (p < e && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (p >= e || *p < '0' || *p > '9') return -1;
  std::int64_t v = 0;
  for (; p < e && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > INT32_MAX) return -1;
  }
  return negative ? -v : v;
}

double MF_LeadingDouble(std::string_view text) {
  return ttod(text.data(), text.data() + text.size(), nullptr);
}

PartPack::PartPack(const std::vector<Vector3<double>>& positions,
                   const std::vector<Vector3<double>>& normals)
    : m_positions(positions),
      m_normals(normals),
      m_withNormals(!normals.empty() && normals.size() == positions.size()),
      m_positionMap(positions.size(), -1) {}

bool PartPack::Add(const std::array<std::int64_t, 3>& positions,
                   const std::array<std::int64_t, 3>& uvs,
                   const std::vector<Vector2<double>>& texUVs) {
  for (int c = 0; c < 3; ++c) {
    if (positions[c] < 0 || positions[c] >= std::int64_t(m_positions.size())) return false;
    if (uvs[c] >= std::int64_t(texUVs.size())) return false;
  }
  if (&texUVs != m_uvList) {
    // Numbers into another list: its values are new to the part.
    for (std::int64_t i : m_usedUVs) m_uvMap[std::size_t(i)] = -1;
    m_usedUVs.clear();
    m_uvList = &texUVs;
  }
  if (m_uvMap.size() < texUVs.size()) m_uvMap.resize(texUVs.size(), -1);
  PolyCorners poly(3);
  for (int c = 0; c < 3; ++c) {
    std::int32_t& p = m_positionMap[std::size_t(positions[c])];
    if (p < 0) {
      p = std::int32_t(m_partPositions.size());
      m_partPositions.push_back(m_positions[std::size_t(positions[c])]);
      if (m_withNormals) m_partNormals.push_back(m_normals[std::size_t(positions[c])]);
      m_usedPositions.push_back(positions[c]);
    }
    std::int32_t t = -1;
    if (uvs[c] >= 0) {
      std::int32_t& u = m_uvMap[std::size_t(uvs[c])];
      if (u < 0) {
        u = std::int32_t(m_partUVs.size());
        m_partUVs.push_back(texUVs[std::size_t(uvs[c])]);
        m_usedUVs.push_back(uvs[c]);
      }
      t = u;
    }
    poly[c] = {p, m_withNormals ? p : -1, t};
  }
  m_polys.push_back(std::move(poly));
  return true;
}

void PartPack::Reserve(std::size_t triangles) {
  const std::size_t positions = std::min(3 * triangles, m_positions.size());
  m_polys.reserve(triangles);
  m_partPositions.reserve(positions);
  m_usedPositions.reserve(positions);
  if (m_withNormals) m_partNormals.reserve(positions);
}

void PartPack::Take(Gons& part) {
  for (std::int64_t i : m_usedPositions) m_positionMap[std::size_t(i)] = -1;
  for (std::int64_t i : m_usedUVs) m_uvMap[std::size_t(i)] = -1;
  m_usedPositions.clear();
  m_usedUVs.clear();
  part.SetPosition(std::exchange(m_partPositions, {}));
  part.SetNormal(std::exchange(m_partNormals, {}));
  part.SetTexUV(std::exchange(m_partUVs, {}));
  part.SetPoly(std::exchange(m_polys, {}));
}

GonsA MF_PartsOfElements(const Xml_E& element, std::string_view name,
                         GonsA (*convert)(const Xml_E&)) {
  GonsA parts;
  if (element.GetNameUtf8() == name) parts = convert(element);
  for (const Xml_E& child : element.GetChildren()) {
    for (Gons1& part : MF_PartsOfElements(child, name, convert)) parts.push_back(std::move(part));
  }
  return parts;
}
