/*
 * Builds meshes from typed point records, joins meshes, and feeds plain point lists to a drawing
 * part. Records go up in three levels: one record to a mesh, a list to one part, a list of lists
 * to a coloured model. Joining, in whichever form, rests on one rule: the appended mesh's points
 * go behind those already there, so its numbers grow by the earlier list's length. Positions,
 * normals and texture coordinates are separate lists, so each has its own offset. Nothing here
 * merges equal positions when joining.
 */
#include "model/polygon_list.h"

#include <cstdint>
#include <utility>

#include "foundation/progress.h"
#include "geometry/array_convert.h"
#include "platform/error_stream.h"

namespace {

// The colours of the parts of a polygon-list model, by the list's place
// modulo 8.
constexpr std::uint32_t kListColors[8] = {0x808080, 0x606060, 0x0000C0, 0x00C000,
                                          0xC00000, 0x00C0C0, 0xC000C0, 0xC0C000};

// A negative number means the corner has no entry in that list, so it must not move: with by = 10,
// 2 becomes 12 but -1 stays -1, where plain addition would make it point at entry 9.
std::int32_t Shifted(std::int32_t n, std::int32_t by) { return n >= 0 ? n + by : n; }

}  // namespace

std::uint32_t qpl_color(std::size_t k) { return kListColors[k % 8]; }

Gons PLF_ToGons(const PLF& plf, bool line_to_face) {
  Gons gons;
  if (!plf.Is_PLF()) return gons;
  const std::int32_t n = std::int32_t(plf.GetPoints().size());
  gons.SetPosition(ToVd3A(plf.GetPoints()));
  auto all = [n] {
    PolyCorners corners;
    corners.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) corners.push_back({i, -1, -1});
    return corners;
  };
  if (plf.Is_face()) {
    gons.SetPoly(PolyList{all()});
  } else if (plf.Is_line()) {
    std::vector<std::int32_t> line;
    for (std::int32_t i = 0; i < n; ++i) line.push_back(i);
    gons.SetLine(std::vector<std::vector<std::int32_t>>{std::move(line)});
    // The polygon reuses the polyline's position numbers; two points or fewer would enclose no
    // area.
    if (line_to_face && n > 2) gons.SetPoly(PolyList{all()});
  } else {
    std::vector<std::vector<std::int32_t>> lines;
    for (std::int32_t i = 0; i < n; ++i) lines.push_back({i, i});
    gons.SetLine(std::move(lines));
  }
  return gons;
}

Gons1 PLF_ToGons(const std::vector<PLF>& v_plf, bool line_to_face) {
  // The records' meshes joined as Gons_Add joins them, built in place: a
  // list of a million faces must not make a mesh per face.
  std::vector<Vector3<double>> positions;
  PolyList polys;
  std::vector<std::vector<std::int32_t>> lines;
  MessageMFC bar(L"", 0);
  bar.SetBar(L"PLF_ToGons ...", ProgressMaxOf(v_plf.size()));
  for (const PLF& plf : v_plf) {
    bar.SetBarInc();
    // Tested before the type, so an empty record of an unknown type is skipped without the
    // message.
    if (plf.GetPoints().empty()) continue;
    if (!plf.Is_PLF()) {
      platform::write_output(L"not PLF\n");
      continue;
    }
    // Must be read before the points are appended, as it is the number the record's first point
    // will get. After a face of 4 points, a face of 3 gets first = 4 and the corners 4, 5, 6.
    const std::int32_t first = std::int32_t(positions.size());
    const std::int32_t n = std::int32_t(plf.GetPoints().size());
    for (const Vector4<double>& p : plf.GetPoints()) positions.emplace_back(p.x, p.y, p.z);
    const auto face = [&] {
      PolyCorners& corners = polys.emplace_back();
      corners.reserve(std::size_t(n));
      for (std::int32_t i = 0; i < n; ++i) corners.push_back({first + i, -1, -1});
    };
    if (plf.Is_face()) {
      face();
    } else if (plf.Is_line()) {
      std::vector<std::int32_t>& line = lines.emplace_back();
      line.reserve(std::size_t(n));
      for (std::int32_t i = 0; i < n; ++i) line.push_back(first + i);
      if (line_to_face && n > 2) face();
    } else {
      for (std::int32_t i = 0; i < n; ++i) lines.push_back({first + i, first + i});
    }
  }
  // Normals and texture coordinates stay unset, which matches the -1 in every corner built above.
  Gons1 part;
  part.SetPosition(std::move(positions));
  part.SetPoly(std::move(polys));
  part.SetLine(std::move(lines));
  return part;
}

GonsA PLF_ToGonsA(const std::vector<std::vector<PLF>>& vv_plf, bool line_to_face) {
  GonsA model;
  MessageMFC bar(L"", 0);
  std::size_t k = 0;
  for (const std::vector<PLF>& list : vv_plf) {
    // Counted before the empty test, so an empty list still uses up a colour: with the second of
    // three lists empty, the parts get entries 1 and 3 of the table. A list whose records are all
    // skipped still adds a part without points.
    ++k;
    if (list.empty()) continue;
    Gons1 part = PLF_ToGons(list, line_to_face);
    part.SetColor(qpl_color(k));
    model.push_back(std::move(part));
  }
  return model;
}

bool Gons_Add(Gons* _this, const Gons& other) {
  // The whole mesh is assigned, so polygons or normals that a target without positions still held
  // are replaced, not joined.
  if (_this->m_positions.empty()) {
    *_this = other;
    return true;
  }
  // All three counts are taken before anything is appended; read later, they would include the new
  // entries and shift the numbers too far.
  const std::int32_t np = std::int32_t(_this->m_positions.size());
  const std::int32_t nn = std::int32_t(_this->m_normals.size());
  const std::int32_t nt = std::int32_t(_this->m_texUV.size());
  // Copies first: other may be _this itself.
  PolyList polys = other.m_polys;
  for (auto& poly : polys) {
    for (auto& c : poly) c = {Shifted(c.x, np), Shifted(c.y, nn), Shifted(c.z, nt)};
  }
  std::vector<std::vector<std::int32_t>> lines = other.m_lines;
  for (auto& line : lines) {
    for (std::int32_t& n : line) n = Shifted(n, np);
  }
  // A vector's insert may not take a range from the vector itself, so adding a mesh to itself
  // needs these copies.
  const std::vector<Vector3<double>> positions = other.m_positions;
  const std::vector<Vector3<double>> normals = other.m_normals;
  const std::vector<Vector2<double>> texUV = other.m_texUV;
  _this->m_positions.insert(_this->m_positions.end(), positions.begin(), positions.end());
  _this->m_normals.insert(_this->m_normals.end(), normals.begin(), normals.end());
  _this->m_texUV.insert(_this->m_texUV.end(), texUV.begin(), texUV.end());
  for (auto& poly : polys) _this->m_polys.push_back(std::move(poly));
  for (auto& line : lines) _this->m_lines.push_back(std::move(line));
  return true;
}

d3D_Polygons PGS_Add(d3D_Polygons* _this, const d3D_Polygons& other_) {
  d3D_Polygons other(other_);
  // The first corner of the first polygon decides for the whole mesh, and the size tests must come
  // before it is read. The coordinates are made on the local copy, before its list is joined
  // below, so the new entries are included.
  if (!other.Polys().empty() && other.Polys().front().GetCount() > 0 &&
      other.Polys().front().GetData()[0].z < 0) {
    other.CalcTexUV(P2(100, 100));
  }
  const std::int32_t np = _this->GetPositionCount();
  const std::int32_t nn = _this->GetNormalCount();
  const std::int32_t nt = _this->GetTexUV_Count();
  // The first list comes in by value, so the additions go to a copy and the mesh behind _this
  // keeps its own.
  auto joined = [](auto list, const auto& more) {
    for (int i = 0; i < more.GetCount(); ++i) list.Add(more.GetData()[i]);
    return list;
  };
  d3D_Polygons result;
  result.SetPosition(joined(_this->Positions(), other.Positions()));
  result.SetNormal(joined(_this->Normals(), other.Normals()));
  result.SetTexUV(joined(_this->TexUVs(), other.TexUVs()));
  // These polygons need no shift, because the lists of _this come first in each joined list.
  std::vector<Pi3A> polys = _this->Polys();
  for (const Pi3A& poly : other.Polys()) {
    Pi3A shifted;
    for (int i = 0; i < poly.GetCount(); ++i) {
      const Pi3 c = poly.GetData()[i];
      shifted.Add(Pi3(Shifted(c.x, np), Shifted(c.y, nn), Shifted(c.z, nt)));
    }
    polys.push_back(std::move(shifted));
  }
  result.SetPoly(polys);
  Pi2A lines = _this->Lines();
  for (int i = 0; i < other.Lines().GetCount(); ++i) {
    const Pi2 l = other.Lines().GetData()[i];
    lines.Add(Pi2(Shifted(l.x, np), Shifted(l.y, np)));
  }
  result.SetLine(lines);
  return result;
}

bool Parts_AddFaces(const std::vector<std::vector<Vector3<double>>>& faceAry, Parts* parts) {
  std::vector<P3> points;
  for (const std::vector<Vector3<double>>& face : faceAry) {
    points.clear();
    for (const Vector3<double>& v : face) points.push_back(ToP3(v));
    parts->SetFace(std::span<const P3>(points), 0);
  }
  return true;
}

bool Parts_SetEdge(const std::vector<std::vector<Vector3<double>>>& v_pnts_, Parts* parts) {
  auto along = [parts](const std::vector<std::vector<Vector3<double>>>& rows) {
    for (const std::vector<Vector3<double>>& row : rows) {
      // Starting at 1 pairs each point with the one before it, so a row of fewer than two points
      // draws nothing. A grid of 3 rows of 4 points gives 9 segments along the rows and 8 along
      // the columns.
      for (std::size_t k = 1; k < row.size(); ++k) {
        const P3 a = ToP3(row[k - 1]);
        const P3 b = ToP3(row[k]);
        parts->SetLine(a, b);
        // Parts::MakeEdge turns lines into ridges only while the part has no ridge at all, so each
        // line gets its ridge here.
        parts->SetEdge(a, b, 'l', -1, -1, 0);
      }
    }
  };
  along(v_pnts_);
  along(transpose(v_pnts_));
  return true;
}
