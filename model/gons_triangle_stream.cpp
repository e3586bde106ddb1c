#include "model/gons_triangle_stream.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "geometry/array_convert.h"
#include "model/mesh_normals.h"

namespace {

// Triangles a batch: the arrays of one stay small beside the model.
constexpr std::size_t kBatchTriangles = 16384;
// The angle GonsA_CalcNormal smooths at.
constexpr std::uint16_t kSmoothAngle = 30;

bool in(std::int32_t number, std::size_t count) {
  return number >= 0 && std::size_t(number) < count;
}

// Parts below this many positions or triangles are gone through on one
// core.
constexpr std::int64_t kParallelItems = 4096;

bool part_fits(const Gons1& part) {
  if (!part.GetTexture().empty() || !part.Lines().empty()) return false;
  const std::size_t positions = part.Positions().size();
  const std::size_t normals = part.Normals().size();
  const auto& polys = part.Polys();
  const auto count = std::int64_t(polys.size());
  bool fits = true;
#pragma omp parallel for schedule(static) reduction(&& : fits) if (count >= kParallelItems)
  for (std::int64_t f = 0; f < count; ++f) {
    const PolyCorners& poly = polys[std::size_t(f)];
    fits = fits && poly.size() == 3;
    for (std::size_t c = 0; fits && c < poly.size(); ++c) {
      fits = in(poly[c].x, positions) && (normals == 0 || in(poly[c].y, normals));
    }
  }
  return fits;
}

void put3(float* out, const Vector3<double>& v) {
  out[0] = float(v.x);
  out[1] = float(v.y);
  out[2] = float(v.z);
}

// What a part needs before its triangles are handed over: the polygons
// the sieve drops, and its own normals or those made for it, one a corner of
// the triangles kept, in order: of a large model seen whole most triangles
// are dropped, and their normals are not made.
struct PreparedPart {
  std::vector<char> dropped;
  std::vector<Vector3<double>> made;
};

PreparedPart prepare(const Gons1& part, const TriangleSieve* sieve) {
  PreparedPart out;
  const auto& polys = part.Polys();
  if (polys.empty()) return out;
  if (sieve != nullptr)
    out.dropped = TriangleSieve_Dropped(*sieve, std::span<const Vector3<double>>(part.Positions()),
                                        polys, [](const auto& poly) { return poly.size(); });
  if (part.Normals().empty()) out.made = Gons_KeptCornerNormals(part, kSmoothAngle, out.dropped);
  return out;
}

}  // namespace

bool GonsA_TriangleStream::Fits(const GonsA& model) {
  for (const Gons1& part : model)
    if (!part_fits(part)) return false;
  return true;
}

E6 GonsA_TriangleStream::GetExtent() const {
  // As d3D_PgonsA::GetExtent: every position of the parts with polygons,
  // each taken in by std::min and std::max as E6::Extent takes it, here
  // without a call a position.
  Vector3<double> low;
  Vector3<double> high;
  bool first = true;
  for (const Gons1& part : m_model) {
    if (part.Polys().empty()) continue;
    for (const Vector3<double>& p : part.Positions()) {
      if (first) {
        low = p;
        high = p;
        first = false;
        continue;
      }
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  E6 extent;
  if (!first) extent = E6(ToP3(low), ToP3(high));
  if (extent.IsEmpty()) extent = E6(P3(0.0, 0.0, 0.0), P3(1.0, 1.0, 0.0));
  return extent;
}

bool GonsA_TriangleStream::ForEachBatch(const std::function<void(const TriangleBatch&)>& take) {
  return Hand(nullptr, take);
}

bool GonsA_TriangleStream::ForEachSeenBatch(const TriangleSieve& sieve,
                                            const std::function<void(const TriangleBatch&)>& take) {
  return Hand(&sieve, take);
}

bool GonsA_TriangleStream::Hand(const TriangleSieve* sieve,
                                const std::function<void(const TriangleBatch&)>& take) {
  // Written in place, a batch's arrays are made once; a polygon of more
  // corners than a batch has room left for widens them.
  std::vector<float> positions(kBatchTriangles * 9);
  std::vector<float> normals(kBatchTriangles * 9);
  std::size_t used = 0;
  // The parts are prepared a group at a time, one a thread (the steps of
  // each then run on its thread alone), and handed over in order: what is
  // made for them is held for one group only.
  const std::size_t group = std::size_t(std::max(omp_get_max_threads(), 1));
  std::vector<PreparedPart> prepared;
  for (std::size_t first = 0; first < m_model.size(); first += group) {
    const std::size_t count = std::min(group, m_model.size() - first);
    std::int64_t items = 0;
    for (std::size_t i = 0; i < count; ++i)
      items += std::int64_t(m_model[first + i].Polys().size());
    prepared.assign(count, PreparedPart());
#pragma omp parallel for schedule(dynamic, 1) if (count > 1 && items >= kParallelItems)
    for (std::int64_t i = 0; i < std::int64_t(count); ++i)
      prepared[std::size_t(i)] = prepare(m_model[first + std::size_t(i)], sieve);

    for (std::size_t i = 0; i < count; ++i) {
      const Gons1& part = m_model[first + i];
      const auto& polys = part.Polys();
      if (polys.empty()) continue;
      const std::vector<char>& dropped = prepared[i].dropped;
      const std::vector<Vector3<double>>& made = prepared[i].made;
      const auto flush = [&] {
        take(TriangleBatch{part.GetColor(), std::span<const float>(positions.data(), used),
                           std::span<const float>(normals.data(), used)});
        used = 0;
      };
      std::size_t k = 0;
      for (std::size_t f = 0; f < polys.size(); ++f) {
        if (sieve != nullptr && dropped[f] != 0) continue;
        const std::size_t room = used + 3 * polys[f].size();
        if (room > positions.size()) {
          positions.resize(room);
          normals.resize(room);
        }
        for (const Vector3<std::int32_t>& corner : polys[f]) {
          put3(positions.data() + used, part.Positions()[std::size_t(corner.x)]);
          put3(normals.data() + used,
               made.empty() ? part.Normals()[std::size_t(corner.y)] : made[k]);
          used += 3;
          ++k;
        }
        if (used >= kBatchTriangles * 9) flush();
      }
      if (used > 0) flush();
      prepared[i] = PreparedPart();
    }
  }
  return true;
}
