// The 3MF and AMF readers hold one list of positions (and normals) per mesh
// and make several parts of it. Each part takes only the values its own
// triangles use, numbered in order of first use, so reading stays linear in
// the size of the file however many parts share one list; a triangle with a
// number outside its list is left out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/xml_element.h"
#include "geometry/vector.h"
#include "model/gons.h"

// The decimal integer at the start of the text (blanks before it passed
// over); -1 for a text without one or a value beyond 32 bits.
std::int64_t MF_LeadingIndex(std::string_view text);
// The decimal number at the start of the text; 0 without one.
double MF_LeadingDouble(std::string_view text);

// The parts that convert makes of every element of that name in the tree,
// in document order; the elements below a converted one are searched too.
GonsA MF_PartsOfElements(const Xml_E& element, std::string_view name,
                         GonsA (*convert)(const Xml_E&));

// A part whose triangles take the mesh's positions in list order (the
// first new number always the next in the list, as a writer of unshared
// corners lays them out) needs no map from mesh to part numbers: its lists
// are the start of the mesh's, and the last part takes the mesh's lists
// over when it uses them all.
class PartPack {
 public:
  // normals are used when they number as the positions do (one per
  // position); otherwise the parts get none.
  PartPack(const std::vector<Vector3<double>>& positions,
           const std::vector<Vector3<double>>& normals);
  // The same for lists the pack may hand to the last part (see Take); they
  // are left empty then.
  PartPack(std::vector<Vector3<double>>&& positions, std::vector<Vector3<double>>&& normals);

  // Adds a triangle of mesh position numbers and numbers into texUVs (-1:
  // none) to the part being made; false, nothing added, when a position
  // number or a given texture number is outside its list.
  bool Add(const std::array<std::int64_t, 3>& positions, const std::array<std::int64_t, 3>& uvs,
           const std::vector<Vector2<double>>& texUVs);
  // Room for a part of that many triangles, and for as many positions as
  // they can use: lists that grow by doubling touch up to twice the memory.
  void Reserve(std::size_t triangles);
  bool Empty() const { return m_polys.empty(); }
  // Hands the part's lists to part and starts the next part; last: no part
  // follows.
  void Take(Gons& part, bool last);

 private:
  // Leaves list order: the part's positions so far are mapped and copied.
  void Unordered();

  const std::vector<Vector3<double>>& m_positions;
  const std::vector<Vector3<double>>& m_normals;
  std::vector<Vector3<double>>* m_givenPositions = nullptr;  // what the last part may take
  std::vector<Vector3<double>>* m_givenNormals = nullptr;
  bool m_withNormals;
  bool m_ordered = true;  // the part's positions are the first m_orderedCount of the mesh's
  std::size_t m_orderedCount = 0;
  std::size_t m_reservedPositions = 0;      // for the lists of a part that leaves list order
  std::vector<std::int32_t> m_positionMap;  // mesh number -> part number, -1 unused
  const std::vector<Vector2<double>>* m_uvList = nullptr;  // what m_uvMap numbers
  std::vector<std::int32_t> m_uvMap;
  std::vector<std::int64_t> m_usedPositions;
  std::vector<std::int64_t> m_usedUVs;
  std::vector<Vector3<double>> m_partPositions;
  std::vector<Vector3<double>> m_partNormals;
  std::vector<Vector2<double>> m_partUVs;
  PolyList m_polys;
};
