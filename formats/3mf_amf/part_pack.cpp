/*
 * Reads numbers from the front of a text and packs triangles that index long shared lists into
 * parts holding only the vertices they use. The calls on a PartPack run Reserve, Add for each
 * triangle, then Take, which hands the part over and readies the pack for the next. While the
 * positions are used in list order, Add only counts them; the first jump makes Unordered switch to
 * renumbering through a map.
 */
#include "formats/3mf_amf/part_pack.h"

#include <algorithm>
#include <utility>

#include "formats/support/number_runs.h"
#include "foundation/number_text.h"

// Reading stops at the first character that is no digit: "12abc" gives 12. Text without a number
// and values above INT32_MAX give -1, which PartPack::Add refuses as a position and takes as
// "none" for a texture coordinate.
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
  // A vertex list holds millions of plain decimals: those are read in one
  // pass, anything else by ttod, which gives the same value for them.
  const char* const end = text.data() + text.size();
  double value = 0.0;
  if (Decimal_FastRun(text.data(), end, &value) != nullptr) return value;
  return ttod(text.data(), end, nullptr);
}

PartPack::PartPack(const std::vector<Vector3<double>>& positions,
                   const std::vector<Vector3<double>>& normals)
    : m_positions(positions),
      m_normals(normals),
      m_withNormals(!normals.empty() && normals.size() == positions.size()) {}

// Only the addresses are kept here. The caller's lists must stay alive and unchanged until the
// last Take, which may empty them.
PartPack::PartPack(std::vector<Vector3<double>>&& positions, std::vector<Vector3<double>>&& normals)
    : PartPack(positions, normals) {
  m_givenPositions = &positions;
  m_givenNormals = &normals;
}

bool PartPack::Add(const std::array<std::int64_t, 3>& positions,
                   const std::array<std::int64_t, 3>& uvs,
                   const std::vector<Vector2<double>>& texUVs) {
  // All corners are checked before anything changes, so a refused triangle leaves the part as it
  // was.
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
    const std::size_t at = std::size_t(positions[c]);
    // In order means every corner is either known or the next new one: 0 1 2, 2 1 3 keeps the
    // order with a count of 4, and a corner 7 after that ends it. Until then the numbers stay as
    // they are and nothing is copied.
    if (m_ordered && at == m_orderedCount) ++m_orderedCount;
    if (m_ordered && at > m_orderedCount) Unordered();
    std::int32_t p = std::int32_t(at);
    if (!m_ordered) {
      std::int32_t& mapped = m_positionMap[at];
      if (mapped < 0) {
        mapped = std::int32_t(m_partPositions.size());
        m_partPositions.push_back(m_positions[at]);
        if (m_withNormals) m_partNormals.push_back(m_normals[at]);
        m_usedPositions.push_back(positions[c]);
      }
      p = mapped;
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

// Rebuilds what the map would hold had it been used from the start. The first m_orderedCount
// positions keep their numbers, so triangles already added stay valid.
void PartPack::Unordered() {
  m_ordered = false;
  m_positionMap.resize(m_positions.size(), -1);
  m_partPositions.reserve(m_reservedPositions);
  m_usedPositions.reserve(m_reservedPositions);
  if (m_withNormals) m_partNormals.reserve(m_reservedPositions);
  const auto first = std::ptrdiff_t(m_orderedCount);
  m_partPositions.assign(m_positions.begin(), m_positions.begin() + first);
  if (m_withNormals) m_partNormals.assign(m_normals.begin(), m_normals.begin() + first);
  for (std::size_t i = 0; i < m_orderedCount; ++i) {
    m_positionMap[i] = std::int32_t(i);
    m_usedPositions.push_back(std::int64_t(i));
  }
}

void PartPack::Reserve(std::size_t triangles) {
  m_reservedPositions = std::min(3 * triangles, m_positions.size());
  m_polys.reserve(triangles);
}

void PartPack::Take(Gons& part, bool last) {
  if (m_ordered) {
    const auto first = std::ptrdiff_t(m_orderedCount);
    // The lists are moved out whole only for the last part, since an earlier Take would leave
    // later parts without positions.
    if (last && m_givenPositions != nullptr && m_orderedCount == m_positions.size()) {
      m_partPositions = std::move(*m_givenPositions);
      if (m_withNormals) m_partNormals = std::move(*m_givenNormals);
    } else {
      m_partPositions.assign(m_positions.begin(), m_positions.begin() + first);
      if (m_withNormals) m_partNormals.assign(m_normals.begin(), m_normals.begin() + first);
    }
  }
  // Only the entries this part used are reset, so the cost follows the part and not the whole
  // list.
  for (std::int64_t i : m_usedPositions) m_positionMap[std::size_t(i)] = -1;
  for (std::int64_t i : m_usedUVs) m_uvMap[std::size_t(i)] = -1;
  m_usedPositions.clear();
  m_usedUVs.clear();
  m_ordered = true;
  m_orderedCount = 0;
  part.SetPosition(std::exchange(m_partPositions, {}));
  part.SetNormal(std::exchange(m_partNormals, {}));
  part.SetTexUV(std::exchange(m_partUVs, {}));
  part.SetPoly(std::exchange(m_polys, {}));
}

GonsA MF_PartsOfElements(const Xml_E& element, std::string_view name,
                         GonsA (*convert)(const Xml_E&)) {
  GonsA parts;
  if (element.GetNameUtf8() == name) parts = convert(element);
  // The search goes on below a matching element too; parts of nested matches follow those of the
  // outer one.
  for (const Xml_E& child : element.GetChildren()) {
    for (Gons1& part : MF_PartsOfElements(child, name, convert)) parts.push_back(std::move(part));
  }
  return parts;
}
