// Polygon lists (the records of the suite's qpl files) turned into the
// vector mesh, the joining of two meshes of either form, and two builders
// that fill a drawing part from plain point lists (faces, and a grid drawn
// along its rows and columns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/vector.h"
#include "model/gons.h"
#include "model/parts.h"
#include "model/pgons.h"

// One record: a set of points ('P'), a polyline ('L') or a face ('F') by its
// points. The conversions take x, y and z and ignore w.
class PLF {
 public:
  PLF(wchar_t type, const std::vector<Vector4<double>>& v4a) : m_points(v4a), m_type(type) {}
  PLF(wchar_t type, std::vector<Vector4<double>>&& v4a) : m_points(std::move(v4a)), m_type(type) {}

  wchar_t GetType() const { return m_type; }
  const std::vector<Vector4<double>>& GetPoints() const { return m_points; }
  bool Is_point() const { return m_type == L'P'; }
  bool Is_line() const { return m_type == L'L'; }
  bool Is_face() const { return m_type == L'F'; }
  bool Is_PLF() const { return Is_point() || Is_line() || Is_face(); }

 private:
  std::vector<Vector4<double>> m_points;
  wchar_t m_type;
};

// The colour of the k-th list of a model (from 1, empty lists counted),
// repeating every 8: grey, dark grey, red, green, blue, yellow, magenta,
// cyan for k mod 8 = 0 .. 7.
std::uint32_t qpl_color(std::size_t k);

// One record as a mesh: a face as one polygon, a polyline as one polyline
// (and with line_to_face, above two points, also as a polygon), points as
// two-entry polylines (i, i). Another type gives an empty mesh.
Gons PLF_ToGons(const PLF& plf, bool line_to_face);
// One list as a mesh part, the records joined in order; records without
// points are skipped, records of another type too (with "not PLF" on the
// standard output).
Gons1 PLF_ToGons(const std::vector<PLF>& v_plf, bool line_to_face);
// One part per list that has records, coloured by the list's place among all
// lists (empty ones counted). Name and visibility are the caller's.
GonsA PLF_ToGonsA(const std::vector<std::vector<PLF>>& vv_plf, bool line_to_face);

// Appends other to _this, its numbers shifted past _this's lists; a _this
// without positions becomes a copy of other. Always true.
bool Gons_Add(Gons* _this, const Gons& other);
// The join of the two meshes, other_ given texture coordinates (size 100 x
// 100) first when its first corner has none; _this is not changed.
d3D_Polygons PGS_Add(d3D_Polygons* _this, const d3D_Polygons& other_);

// Every outline as a face (positions merged, not painted). Always true.
bool Parts_AddFaces(const std::vector<std::vector<Vector3<double>>>& faceAry, Parts* parts);
// A grid drawn along its rows and then its columns: every segment as a line
// and as a ridge of type 'l'. Always true.
bool Parts_SetEdge(const std::vector<std::vector<Vector3<double>>>& v_pnts_, Parts* parts);
