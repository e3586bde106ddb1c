#include "model/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/progress.h"
#include "geometry/array_convert.h"
#include "geometry/normal.h"
#include "model/mesh_read.h"

namespace {

using V3 = Vector3<double>;

// The corners of a part, polygon after polygon: the position each stands
// on, or -1 for one that shares its normal with no other corner.
struct CornerTable {
  std::vector<std::size_t> start{0};  // first corner of each polygon, then the end
  std::vector<std::int32_t> position;

  void Reserve(std::size_t polygons, std::size_t corners) {
    start.reserve(polygons + 1);
    position.reserve(corners);
  }
  std::size_t Polygons() const { return start.size() - 1; }
  void Add(std::int32_t p) { position.push_back(p); }
  void EndPolygon() { start.push_back(position.size()); }
};

// Faces that may blend: the same direction code or the same axis class,
// and no further apart than the smoothing angle.
class Blending {
 public:
  Blending(const std::vector<V3>& faceNormals, double angle) : m_cos(CosOf(angle)) {
    m_unit.reserve(faceNormals.size());
    m_code.reserve(faceNormals.size());
    m_axis.reserve(faceNormals.size());
    for (const V3& n : faceNormals) {
      m_unit.push_back(n.Normalized());
      m_code.push_back(V3_GetDirection(n));
      m_axis.push_back(V3_Direction(n));
    }
  }
  bool Compatible(std::size_t f, std::size_t g) const {
    return (m_code[f] == m_code[g] || m_axis[f] == m_axis[g]) && m_unit[f].Dot(m_unit[g]) >= m_cos;
  }

 private:
  // The extra tenth of a degree lets faces exactly at the angle blend.
  static double CosOf(double angle) { return std::cos((angle + 0.1) * std::numbers::pi / 180.0); }
  double m_cos;
  std::vector<V3> m_unit;
  std::vector<int> m_code;
  std::vector<int> m_axis;
};

// For every position, the polygons with a corner on it, once per such
// corner, in corner order; stored as one list with a start per position.
struct FacesAtPosition {
  std::vector<std::size_t> start;
  std::vector<std::int32_t> faces;

  FacesAtPosition(const CornerTable& t, std::size_t positions) : start(positions + 1, 0) {
    for (std::int32_t p : t.position) {
      if (p >= 0) ++start[std::size_t(p) + 1];
    }
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    faces.resize(start.back());
    // Each start serves as its position's write cursor, which leaves it at
    // the next position's start; one shift puts every start back.
    for (std::size_t f = 0; f < t.Polygons(); ++f) {
      for (std::size_t k = t.start[f]; k < t.start[f + 1]; ++k) {
        const std::int32_t p = t.position[k];
        if (p >= 0) faces[start[std::size_t(p)]++] = std::int32_t(f);
      }
    }
    std::copy_backward(start.begin(), start.end() - 1, start.end());
    start.front() = 0;
  }
};

// One normal per corner: every compatible pair of corners on one position
// adds each face's normal to the other corner, from both sides, in corner
// order; a corner left with nothing takes its own face's normal.
std::vector<V3> SmoothNormals(const CornerTable& t, const std::vector<V3>& faceNormals,
                              std::size_t positions, double angle) {
  const Blending blending(faceNormals, angle);
  const FacesAtPosition at(t, positions);
  std::vector<V3> normals(t.position.size());
  for (std::size_t f = 0; f < t.Polygons(); ++f) {
    for (std::size_t k = t.start[f]; k < t.start[f + 1]; ++k) {
      const std::int32_t p = t.position[k];
      if (p >= 0) {
        for (std::size_t e = at.start[std::size_t(p)]; e < at.start[std::size_t(p) + 1]; ++e) {
          const std::size_t g = std::size_t(at.faces[e]);
          if (!blending.Compatible(f, g)) continue;
          for (std::size_t m = t.start[g]; m < t.start[g + 1]; ++m) {
            if (t.position[m] != p) continue;
            normals[k] += faceNormals[g];
            normals[m] += faceNormals[f];
          }
        }
      }
      if (normals[k] == V3()) normals[k] = faceNormals[f];
    }
  }
  return normals;
}

std::vector<V3> Normalized(std::vector<V3> v) {
  for (V3& n : v) n.Normalize();
  return v;
}

// The unit normals of a part: one per corner (smooth) or one per polygon
// (flat), numbered as NormalNumber says.
std::vector<V3> CalcNormals(const CornerTable& t, const std::vector<V3>& faceNormals,
                            std::size_t positions, bool flat, double angle) {
  return Normalized(flat ? faceNormals : SmoothNormals(t, faceNormals, positions, angle));
}

// The normal number of corner k of polygon f: the corner's own (smooth)
// or its polygon's (flat).
std::int32_t NormalNumber(bool flat, std::size_t f, std::size_t k) {
  return std::int32_t(flat ? f : k);
}

}  // namespace

d3D_Pgons1 CalcVertexNormal(const d3D_Pgons1& pgs1_, double smoothAngle) {
  return CalcVertexNormal(d3D_Pgons1(pgs1_), smoothAngle);
}

d3D_Pgons1 CalcVertexNormal(d3D_Pgons1&& pgs1_, double smoothAngle) {
  const bool flat = smoothAngle <= 0.0 || smoothAngle >= 180.0;
  d3D_Pgons1 out = std::move(pgs1_);
  if (out.GetCount() == 0) return out;
  GiveDefaultTexUV(&out);

  const P3A& positions = out.Positions();
  const std::int32_t positionCount = positions.GetSize();
  std::size_t corners = 0;
  for (const Pi3A& poly : out.Polys()) corners += std::size_t(poly.GetSize());
  CornerTable table;
  table.Reserve(out.Polys().size(), corners);
  std::vector<V3> faceNormals;
  faceNormals.reserve(out.Polys().size());
  std::vector<P3> points;
  for (const Pi3A& poly : out.Polys()) {
    points.clear();
    for (int i = 0; i < poly.GetSize(); ++i) {
      const std::int32_t p = poly[i].x;
      // A number outside the positions reads as the origin and shares
      // nothing; the positions are not grown by a read.
      const bool inside = p >= 0 && p < positionCount;
      points.push_back(inside ? positions[p] : P3());
      table.Add(inside ? p : -1);
    }
    table.EndPolygon();
    faceNormals.push_back(ToVd3(P3_GetFaceNormal(points.data(), int(points.size()))));
  }
  const std::vector<V3> normals =
      CalcNormals(table, faceNormals, std::size_t(positionCount), flat, smoothAngle);

  std::vector<Pi3A> polys = out.Polys();
  std::size_t k = 0;
  for (std::size_t f = 0; f < polys.size(); ++f) {
    for (int i = 0; i < polys[f].GetSize(); ++i) polys[f][i].y = NormalNumber(flat, f, k++);
  }
  out.SetNormal(ToP3A(normals));
  out.SetPoly(polys);
  return out;
}

d3D_PgonsA PgonsA_CalcVertexNormal(const d3D_PgonsA& pgsa_, double smoothAngle) {
  return PgonsA_CalcVertexNormal(d3D_PgonsA(pgsa_), smoothAngle);
}

d3D_PgonsA PgonsA_CalcVertexNormal(d3D_PgonsA&& pgsa_, double smoothAngle) {
  d3D_PgonsA out = std::move(pgsa_);
  MessageMFC progress(L"PgonsA_CalcVertexNormal ...", std::uint32_t(out.GetCount()));
  for (std::int32_t i = 0; i < out.GetCount(); ++i) {
    progress.SetBarInc();
    if (out.PartList()[std::size_t(i)].GetCount() > 0) {
      out[i] = CalcVertexNormal(std::move(out[i]), smoothAngle);
    }
  }
  return out;
}

bool Gons_CalcNormal(Gons* gons_, std::uint16_t smAngle) {
  if (gons_ == nullptr || gons_->GetCountPoly() == 0 || gons_->GetCountPosition() == 0)
    return false;
  // Angle 0 wraps round to the largest value: 0 and 180 up are flat.
  const bool flat = std::uint16_t(smAngle - 1) > 178;
  const std::vector<V3>& positions = gons_->Positions();
  const std::vector<std::vector<Vector3<std::int32_t>>>& polys = gons_->Polys();
  MessageMFC progress(L"", 0);
  progress.SetMessage(L"CalcNormal ...");
  progress.SetBarMax(std::uint32_t(2 * polys.size()));

  std::size_t corners = 0;
  for (const auto& poly : polys) corners += poly.size();
  CornerTable table;
  table.Reserve(polys.size(), corners);
  std::vector<V3> faceNormals;
  faceNormals.reserve(polys.size());
  std::vector<V3> points;
  for (const auto& poly : polys) {
    points.clear();
    for (const Vector3<std::int32_t>& corner : poly) {
      const bool inside = corner.x >= 0 && std::size_t(corner.x) < positions.size();
      points.push_back(V3_get(positions, corner.x));
      table.Add(inside ? corner.x : -1);
    }
    table.EndPolygon();
    // Unit face normals: every blended face counts alike.
    faceNormals.push_back(V3_GetNormal(points).Normalized());
    if (!poly.empty()) progress.SetBarInc();
  }
  gons_->m_normals = CalcNormals(table, faceNormals, positions.size(), flat, smAngle);
  for (std::size_t f = 0; f < polys.size(); ++f) progress.SetBarInc();
  std::size_t k = 0;
  for (std::size_t f = 0; f < gons_->m_polys.size(); ++f) {
    for (Vector3<std::int32_t>& corner : gons_->m_polys[f]) corner.y = NormalNumber(flat, f, k++);
  }
  return true;
}
