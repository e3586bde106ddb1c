// The STL facets the save dispatch writes for a mesh: as a list, or made
// one by one while the writer takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/support/mesh_records.h"
#include "model/gons.h"
#include "model/pgons.h"

// One facet per polygon of at least three corners, from the positions of
// its first three corners (the mesh is triangulated first by the caller),
// with the unit normal of their plane (left as computed when it has no
// length) and the STL colour word of its part's colour plus 1 for every
// part of odd index, added as a 16-bit number. The solid's name is empty.
STL_solid To_STL_solid(const GonsA& model);
// The same facets from the array mesh, as its vector-mesh copy would give.
STL_solid To_STL_solid(const d3D_PgonsA& model);

// No polygon has more than three corners: the facets of the model are
// those of its triangulation.
bool STL_IsTriangles(const GonsA& model);
bool STL_IsTriangles(const d3D_PgonsA& model);

// The facets of To_STL_solid for STL_Write, without the list: the model
// must outlive the object.
template <typename Model>
class Mesh_STL_Facets : public STL_Facets {
 public:
  explicit Mesh_STL_Facets(const Model& model);
  std::wstring GetName() const override { return {}; }
  std::size_t GetCount() const override { return m_count; }
  void ForEach(const std::function<void(const STL_face&)>& each) const override;
  // Where every polygon makes a facet, facets are had by number: a long
  // run of them is laid out on all threads.
  bool PutRecords(std::size_t first, std::size_t count, char* out) const override;

 private:
  const Model& m_model;
  std::size_t m_count = 0;
  // The first facet of every part, then m_count, where every polygon makes
  // a facet; empty otherwise.
  std::vector<std::size_t> m_partStart;
};

extern template class Mesh_STL_Facets<GonsA>;
extern template class Mesh_STL_Facets<d3D_PgonsA>;

// The facets Mesh_STL_Facets gives of STL_ToGonsA(bytes), made straight
// from the records of a binary file's bytes (STL_WholeRecords) without
// merging their corners: a facet's corners are its record's, its part the
// run of one colour word it is in. The bytes must outlive the object.
class Records_STL_Facets : public STL_Facets {
 public:
  explicit Records_STL_Facets(std::string_view bytes);
  std::wstring GetName() const override { return {}; }
  std::size_t GetCount() const override { return m_count; }
  void ForEach(const std::function<void(const STL_face&)>& each) const override;
  bool PutRecords(std::size_t first, std::size_t count, char* out) const override;

 private:
  // The corners of record r and the colour word its facet is written with.
  void Facet(std::size_t r, Vector3<double>* corners, std::uint16_t* color) const;

  std::string_view m_bytes;
  std::size_t m_count = 0;
  // The first record of every run of one colour word, then m_count; and
  // the word each run's facets are written with.
  std::vector<std::size_t> m_runStart;
  std::vector<std::uint16_t> m_runColor;
};
