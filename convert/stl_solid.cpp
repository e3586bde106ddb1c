/*
 * Turns mesh polygons, or the raw records of a binary STL file, into facets with a fresh normal
 * and a colour word. Facets leave either one by one through a callback or as binary records laid
 * into a buffer by number, in parallel pieces. Small overloads hide the differences between the
 * two mesh types, so the same templates walk both. Numbered access depends on start tables built
 * in the constructors, and both ways share the normal and colour helpers so that their facets
 * agree.
 */
#include "convert/stl_solid.h"

#include <algorithm>
#include <cstdint>

#include "formats/3ds_stl_off/byte_io.h"

#include "foundation/progress.h"

namespace {

// The position of a corner; the origin for a number outside the list.
template <typename Point>
Vector3<double> at(const Point* points, std::size_t count, std::int32_t index) {
  // A bad index still yields a point, so the facet is kept and the numbers of the later ones do
  // not shift.
  if (index < 0 || std::size_t(index) >= count) return {};
  const Point& p = points[index];
  return {p.x, p.y, p.z};
}

// How the facet walk reads the two meshes.
const std::vector<Gons1>& parts_of(const GonsA& model) { return model; }
const std::vector<d3D_Pgons1>& parts_of(const d3D_PgonsA& model) { return model.PartList(); }

std::size_t corner_count(const PolyCorners& poly) { return poly.size(); }
std::size_t corner_count(const Pi3A& poly) { return std::size_t(poly.GetSize()); }
const Vector3<std::int32_t>* corners_of(const PolyCorners& poly) { return poly.data(); }
const Pi3* corners_of(const Pi3A& poly) { return poly.GetData(); }

const Vector3<double>* points_of(const Gons1& part, std::size_t* count) {
  *count = part.Positions().size();
  return part.Positions().data();
}
const P3* points_of(const d3D_Pgons1& part, std::size_t* count) {
  *count = std::size_t(part.Positions().GetSize());
  return part.Positions().GetData();
}

// Must apply the same three-corner test as for_each_facet, whose output it sizes.
template <typename Model>
std::size_t facet_count(const Model& model) {
  std::size_t facets = 0;
  for (const auto& part : parts_of(model))
    for (const auto& poly : part.Polys())
      if (corner_count(poly) >= 3) ++facets;
  return facets;
}

// The unit normal of the facet's plane, left as computed when it has no
// length.
Vector3<double> facet_normal(const Vector3<double>& p1, const Vector3<double>& p2,
                             const Vector3<double>& p3) {
  // The corner order sets the direction: (0,0,0), (2,0,0), (0,2,0) give (0,0,4), which becomes
  // (0,0,1). Corners on one line give length 0, and the test avoids dividing by it.
  Vector3<double> normal = (p2 - p1).Cross(p3 - p1);
  const double length = normal.Length();
  if (length > 0) normal = normal / length;
  return normal;
}

// Added, not or-ed (an odd part whose blue is 31 carries into green): the
// suite's earlier files carry the sum.
std::uint16_t facet_color(std::uint32_t partColor, std::size_t index) {
  // Neighbouring parts of equal colour thus get different words. The cast wraps the sum to 16
  // bits.
  return std::uint16_t(To_STL_Color(partColor) + (index & 1));
}

// Calls `each` with every facet of the model.
template <typename Model, typename Each>
void for_each_facet(const Model& model, Each&& each) {
  const auto& parts = parts_of(model);
  MessageMFC msg(L"GonsA_ToSTL ...", ProgressMaxOf(parts.size()));
  // One object is refilled for every facet, so a callback that keeps a facet must copy it.
  STL_face face;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    msg.SetBarInc();
    const auto& part = parts[i];
    face.SetColor(facet_color(part.GetColor(), i));
    std::size_t count = 0;
    const auto* points = points_of(part, &count);
    for (const auto& poly : part.Polys()) {
      if (corner_count(poly) < 3) continue;
      const auto* corners = corners_of(poly);
      // The x of a corner is its position index. Corners after the third are ignored, so a quad
      // would give only its first triangle.
      const Vector3<double> p1 = at(points, count, corners[0].x);
      const Vector3<double> p2 = at(points, count, corners[1].x);
      const Vector3<double> p3 = at(points, count, corners[2].x);
      face.SetVertex1(p1);
      face.SetVertex2(p2);
      face.SetVertex3(p3);
      face.SetNormal(facet_normal(p1, p2, p3));
      each(face);
    }
  }
}

// The binary records of facets [first, end) of parts that make a facet of
// every polygon, partStart numbering their first facets.
template <typename Model>
void put_records(const Model& model, const std::vector<std::size_t>& partStart, std::size_t first,
                 std::size_t end, char* out) {
  const auto& parts = parts_of(model);
  // Finds the last part that starts at or before the facet. With starts {0, 3, 3, 5} and first = 3
  // this is part 2, passing over the empty part 1.
  std::size_t i =
      std::size_t(std::upper_bound(partStart.begin(), partStart.end(), first) - partStart.begin()) -
      1;
  for (std::size_t f = first; f < end; ++i) {
    const auto& part = parts[i];
    const std::uint16_t color = facet_color(part.GetColor(), i);
    std::size_t count = 0;
    const auto* points = points_of(part, &count);
    const auto& polys = part.Polys();
    // The closing entry of partStart makes i + 1 valid for the last part too. An empty part gives
    // last = f and writes nothing.
    const std::size_t last = std::min(end, partStart[i + 1]);
    for (; f < last; ++f) {
      // The difference is a polygon number only because no polygon was skipped in the count.
      const auto* corners = corners_of(polys[f - partStart[i]]);
      const Vector3<double> p1 = at(points, count, corners[0].x);
      const Vector3<double> p2 = at(points, count, corners[1].x);
      const Vector3<double> p3 = at(points, count, corners[2].x);
      out = STL_PutRecord(out, facet_normal(p1, p2, p3), p1, p2, p3, color);
    }
  }
}

// Polygons of fewer than three corners pass, as they make no facet anyway.
template <typename Model>
bool only_triangles(const Model& model) {
  for (const auto& part : parts_of(model))
    for (const auto& poly : part.Polys())
      if (corner_count(poly) > 3) return false;
  return true;
}

template <typename Model>
STL_solid to_solid(const Model& model) {
  STL_solid stl;
  stl.facets.reserve(facet_count(model));
  for_each_facet(model, [&stl](const STL_face& face) { stl.facets.push_back(face); });
  return stl;
}

}  // namespace

STL_solid To_STL_solid(const GonsA& model) { return to_solid(model); }

STL_solid To_STL_solid(const d3D_PgonsA& model) { return to_solid(model); }

bool STL_IsTriangles(const GonsA& model) { return only_triangles(model); }

bool STL_IsTriangles(const d3D_PgonsA& model) { return only_triangles(model); }

template <typename Model>
Mesh_STL_Facets<Model>::Mesh_STL_Facets(const Model& model) : m_model(model) {
  const auto& parts = parts_of(model);
  m_partStart.reserve(parts.size() + 1);
  bool everyPolygon = true;
  for (const auto& part : parts) {
    m_partStart.push_back(m_count);
    for (const auto& poly : part.Polys()) {
      if (corner_count(poly) >= 3)
        ++m_count;
      else
        everyPolygon = false;
    }
  }
  m_partStart.push_back(m_count);
  // With a skipped polygon, facet numbers no longer lead to polygon numbers, so the table is
  // dropped and PutRecords declines. A model without parts keeps the single entry 0.
  if (!everyPolygon) m_partStart.clear();
}

template <typename Model>
bool Mesh_STL_Facets<Model>::PutRecords(std::size_t first, std::size_t count, char* out) const {
  // Nothing has been put into the buffer at this point; the facets are still to be had through
  // ForEach.
  if (m_partStart.empty()) return false;
  // Pieces large enough that a thread's start costs little beside them.
  constexpr std::size_t kPiece = 4096;
  // Rounded up: 10000 facets make 3 pieces of 4096, 4096 and 1808. Each piece writes at its own
  // offset, so the threads never overlap.
  const std::int64_t pieces = std::int64_t((count + kPiece - 1) / kPiece);
#pragma omp parallel for schedule(dynamic, 1) if (pieces > 1)
  for (std::int64_t k = 0; k < pieces; ++k) {
    const std::size_t begin = first + std::size_t(k) * kPiece;
    put_records(m_model, m_partStart, begin, std::min(first + count, begin + kPiece),
                out + (begin - first) * kSTL_RecordSize);
  }
  return true;
}

template <typename Model>
void Mesh_STL_Facets<Model>::ForEach(const std::function<void(const STL_face&)>& each) const {
  for_each_facet(m_model, each);
}

// The member bodies are visible only here, so another mesh type needs its own instantiation as
// well as the accessor overloads above.
template class Mesh_STL_Facets<GonsA>;
template class Mesh_STL_Facets<d3D_PgonsA>;

Records_STL_Facets::Records_STL_Facets(std::string_view bytes) : m_bytes(bytes) {
  // A binary STL file has an 80-byte header, a 32-bit count and 50-byte records. The smaller of
  // the stated count and the whole records present is taken: 184 bytes stating 5 give 2.
  m_count = bytes.size() < 84 ? 0
                              : std::min<std::size_t>(Get_U32(bytes.data() + 80),
                                                      (bytes.size() - 84) / kSTL_RecordSize);
  std::uint16_t word = 0;
  for (std::size_t r = 0; r < m_count; ++r) {
    const std::uint16_t next = Get_U16(bytes.data() + 84 + kSTL_RecordSize * r + 48);
    // The test r > 0 makes record 0 open a run even when its word is 0, the starting value. Words
    // 5, 5, 7, 5 give runs at 0, 2 and 3; the returning 5 is a new run.
    if (r > 0 && next == word) continue;
    word = next;
    m_runStart.push_back(r);
    m_runColor.push_back(word);
  }
  // As the parts of STL_ToGonsA: each run's colour from its word, a lone
  // run of colour 0 taking the reader's own.
  for (std::size_t i = 0; i < m_runColor.size(); ++i) {
    std::uint32_t color = STL_Color_To(m_runColor[i]);
    if (m_runColor.size() == 1 && color == 0) color = 0xC08040;
    // Overwrites the file's word with the one to be written, the run's number serving as part
    // index.
    m_runColor[i] = facet_color(color, i);
  }
  m_runStart.push_back(m_count);
}

void Records_STL_Facets::Facet(std::size_t r, Vector3<double>* corners,
                               std::uint16_t* color) const {
  // Skips the 12 bytes of the stored normal, which is not used; the callers compute it from the
  // corners.
  const char* p = m_bytes.data() + 84 + kSTL_RecordSize * r + 12;
  for (int k = 0; k < 3; ++k, p += 12) corners[k] = {Get_F32(p), Get_F32(p + 4), Get_F32(p + 8)};
  // With run starts {0, 2, 3, 4}, record 2 falls in run 1.
  const std::size_t run =
      std::size_t(std::upper_bound(m_runStart.begin(), m_runStart.end(), r) - m_runStart.begin()) -
      1;
  *color = m_runColor[run];
}

// Needs no refusal as in the mesh class, since every record makes a facet.
bool Records_STL_Facets::PutRecords(std::size_t first, std::size_t count, char* out) const {
  constexpr std::size_t kPiece = 4096;
  const std::int64_t pieces = std::int64_t((count + kPiece - 1) / kPiece);
#pragma omp parallel for schedule(dynamic, 1) if (pieces > 1)
  for (std::int64_t k = 0; k < pieces; ++k) {
    const std::size_t begin = first + std::size_t(k) * kPiece;
    const std::size_t end = std::min(first + count, begin + kPiece);
    char* at = out + (begin - first) * kSTL_RecordSize;
    // Declared inside the loop so that each piece has its own corners and colour.
    Vector3<double> p[3];
    std::uint16_t color = 0;
    for (std::size_t r = begin; r < end; ++r) {
      Facet(r, p, &color);
      at = STL_PutRecord(at, facet_normal(p[0], p[1], p[2]), p[0], p[1], p[2], color);
    }
  }
  return true;
}

void Records_STL_Facets::ForEach(const std::function<void(const STL_face&)>& each) const {
  MessageMFC msg(L"GonsA_ToSTL ...", ProgressMaxOf(m_runColor.size()));
  STL_face face;
  Vector3<double> p[3];
  std::uint16_t color = 0;
  for (std::size_t r = 0; r < m_count; ++r) {
    Facet(r, p, &color);
    face.SetColor(color);
    face.SetVertex1(p[0]);
    face.SetVertex2(p[1]);
    face.SetVertex3(p[2]);
    face.SetNormal(facet_normal(p[0], p[1], p[2]));
    each(face);
  }
}
