#include "model/mesh_triangulation.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/progress.h"
#include "geometry/triangulation.h"
#include "geometry/exact_index.h"

namespace {

using Corner = Vector3<std::int32_t>;
using Polygon = std::vector<Corner>;

bool StaysAsItIs(const Polygon& pia) {
  return pia.size() == 3 || (pia.size() == 4 && pia.front() == pia.back());
}

// find(p) is the first position number holding exactly p, or -1. The
// polygon is triangulated over its own positions only, renumbered, so that
// no per-polygon work depends on the size of the part; the triangulation
// looks at nothing but the indexed points, so the triangles are the same.
template <typename Find>
std::vector<Polygon> TriangulateCorners(const std::vector<Vector3<double>>& pnts,
                                        const Polygon& pia, Find find) {
  if (pia.size() < 3) return {};
  if (StaysAsItIs(pia)) return {pia};
  std::vector<std::int32_t> found;  // position number of each kept corner
  Polygon kept;
  found.reserve(pia.size());
  kept.reserve(pia.size());
  for (const Corner& corner : pia) {
    const std::int32_t p = find(V3_get(pnts, corner.x));
    if (p < 0) continue;
    found.push_back(p);
    kept.push_back(corner);
  }
  std::vector<std::int32_t> distinct = found;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<Vector3<double>> local(distinct.size());
  for (std::size_t i = 0; i < distinct.size(); ++i) local[i] = pnts[std::size_t(distinct[i])];
  // A later corner on the same vertex replaces an earlier one.
  std::vector<std::size_t> cornerOf(distinct.size());
  std::vector<std::int32_t> localIndex(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const auto at = std::lower_bound(distinct.begin(), distinct.end(), found[k]);
    localIndex[k] = std::int32_t(at - distinct.begin());
    cornerOf[std::size_t(localIndex[k])] = k;
  }
  std::vector<Polygon> out;
  for (const std::vector<std::int32_t>& tri : Poly_1(local, localIndex).Triangulation()) {
    Polygon t;
    for (std::int32_t v : tri) t.push_back(kept[cornerOf[std::size_t(v)]]);
    out.push_back(std::move(t));
  }
  return out;
}

// The polygon list of a part with every polygon replaced by its triangles.
std::vector<Polygon> TriangulatedPolys(const Gons& part) {
  const std::vector<Vector3<double>>& pnts = part.Positions();
  // Built on the first polygon that needs it, so that a part of triangles
  // only costs nothing.
  std::optional<ExactIndex> index;
  auto find = [&](const Vector3<double>& p) {
    if (!index) {
      index.emplace(3);
      for (const Vector3<double>& q : pnts) index->Add(KeyOf(q));
    }
    return index->First(KeyOf(p));
  };
  std::size_t triangles = 0;
  for (const Polygon& poly : part.Polys()) triangles += poly.size() > 3 ? poly.size() - 2 : 1;
  std::vector<Polygon> out;
  out.reserve(triangles);
  for (const Polygon& poly : part.Polys()) {
    if (poly.size() < 3) continue;
    if (StaysAsItIs(poly)) {
      out.push_back(poly);
      continue;
    }
    for (Polygon& t : TriangulateCorners(pnts, poly, find)) out.push_back(std::move(t));
  }
  return out;
}

bool NeedsNothing(const Gons& part) {
  return part.GetCountPoly() == 0 || part.GetCountPosition() == 0;
}

void TriangulateInPlace(Gons1* part) {
  if (NeedsNothing(*part)) return;
  part->SetPoly(TriangulatedPolys(*part));
}

// Runs fill(i, &(*out)[i]) for every part, parts in parallel; fill leaves
// the part triangulated.
template <typename Fill>
void TriangulateParts(GonsA* out, Fill fill) {
  const std::int32_t count = std::int32_t(out->size());
  MessageMFC progress(L"", 0);
  progress.SetMessage(L"To_Triangulate ...");
  progress.SetBarMax(std::uint32_t(count));
#pragma omp parallel for schedule(static)
  for (std::int32_t i = 0; i < count; ++i) {
    fill(i, &(*out)[std::size_t(i)]);
#pragma omp critical(GonsA_Triangulation_progress)
    progress.SetBarInc();
  }
}

}  // namespace

std::vector<std::vector<Vector3<std::int32_t>>> Gon_Triangulation(
    const std::vector<Vector3<double>>& pnts, const std::vector<Vector3<std::int32_t>>& pia) {
  return TriangulateCorners(pnts, pia, [&](const Vector3<double>& p) {
    return Vx_Search_(pnts, p, std::numeric_limits<std::uint32_t>::max());
  });
}

Gons1 Gons_Triangulation(const Gons1& gns1_) {
  if (NeedsNothing(gns1_)) return gns1_;
  // The polygons are the only list that changes: the others are copied,
  // the old polygons never are.
  Gons1 out;
  out.SetMaterial(gns1_);
  out.SetPosition(gns1_.Positions());
  out.SetNormal(gns1_.Normals());
  out.SetTexUV(gns1_.TexUVs());
  out.SetLine(gns1_.Lines());
  out.SetPoly(TriangulatedPolys(gns1_));
  return out;
}

GonsA GonsA_Triangulation(const GonsA& gnsa_) {
  GonsA out = GonsA_EmptyLike(gnsa_);
  TriangulateParts(&out, [&](std::int32_t i, Gons1* part) {
    *part = Gons_Triangulation(gnsa_[std::size_t(i)]);
  });
  return out;
}

GonsA GonsA_Triangulation(GonsA&& gnsa_) {
  GonsA out = std::move(gnsa_);
  TriangulateParts(&out, [](std::int32_t, Gons1* part) { TriangulateInPlace(part); });
  return out;
}
