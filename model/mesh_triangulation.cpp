#include "model/mesh_triangulation.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/progress.h"
#include "geometry/exact_index.h"
#include "geometry/triangulation.h"

namespace {

using Corner = Vector3<std::int32_t>;
using Polygon = PolyCorners;

bool StaysAsItIs(const Polygon& pia) {
  return pia.size() == 3 || (pia.size() == 4 && pia.front() == pia.back());
}

// Lists reused from polygon to polygon, so that a part costs no
// allocations per polygon beyond its triangles.
struct Scratch {
  std::vector<std::int32_t> found;  // position number of each kept corner
  Polygon kept;
  std::vector<std::int32_t> distinct;
  std::vector<Vector3<double>> local;
  std::vector<std::size_t> cornerOf;
  std::vector<std::int32_t> localIndex;
};

// Appends the triangles of the polygon pia to out. find(x) is the first
// position number holding exactly the value that corner position x reads
// (V3_get), or -1. The polygon is triangulated over its own positions only,
// renumbered, so that no per-polygon work depends on the size of the part;
// the triangulation looks at nothing but the indexed points, so the
// triangles are the same.
template <typename Find>
void TriangulateCorners(const std::vector<Vector3<double>>& pnts, const Polygon& pia, Find find,
                        Scratch* s, PolyList* out) {
  if (pia.size() < 3) return;
  if (StaysAsItIs(pia)) {
    out->push_back(pia);
    return;
  }
  s->found.clear();
  s->kept.clear();
  for (const Corner& corner : pia) {
    const std::int32_t p = find(corner.x);
    if (p < 0) continue;
    s->found.push_back(p);
    s->kept.push_back(corner);
  }
  s->distinct.assign(s->found.begin(), s->found.end());
  std::sort(s->distinct.begin(), s->distinct.end());
  s->distinct.erase(std::unique(s->distinct.begin(), s->distinct.end()), s->distinct.end());
  s->local.clear();
  for (std::int32_t p : s->distinct) s->local.push_back(pnts[std::size_t(p)]);
  // A later corner on the same vertex replaces an earlier one.
  s->cornerOf.resize(s->distinct.size());
  s->localIndex.resize(s->found.size());
  for (std::size_t k = 0; k < s->found.size(); ++k) {
    const auto at = std::lower_bound(s->distinct.begin(), s->distinct.end(), s->found[k]);
    s->localIndex[k] = std::int32_t(at - s->distinct.begin());
    s->cornerOf[std::size_t(s->localIndex[k])] = k;
  }
  for (const std::vector<std::int32_t>& tri : V3_Triangulation(s->local, s->localIndex)) {
    Polygon t;
    t.reserve(tri.size());
    for (std::int32_t v : tri) t.push_back(s->kept[s->cornerOf[std::size_t(v)]]);
    out->push_back(std::move(t));
  }
}

// The first position holding exactly the value each position number reads,
// found once per position: a polygon's corners then cost a look-up in a
// list instead of in a table of the whole part.
class FirstEqualPosition {
 public:
  explicit FirstEqualPosition(const std::vector<Vector3<double>>& pnts) {
    m_table.Reserve(pnts.size());
    m_firstOfPosition.reserve(pnts.size());
    // Far enough ahead to hide a trip to memory for a table larger than
    // the caches.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < pnts.size(); ++i) {
      if (i + kAhead < pnts.size()) m_table.Prefetch(KeyOf(pnts[i + kAhead]));
      const std::int32_t number = m_table.Insert(KeyOf(pnts[i]));
      if (number < 0) {
        m_firstOfPosition.push_back(-1);  // a value with NaN equals nothing
        continue;
      }
      if (std::size_t(number) == m_firstOfNumber.size()) m_firstOfNumber.push_back(std::int32_t(i));
      m_firstOfPosition.push_back(m_firstOfNumber[std::size_t(number)]);
    }
  }

  std::int32_t operator()(std::int32_t x) const {
    if (x >= 0 && std::size_t(x) < m_firstOfPosition.size())
      return m_firstOfPosition[std::size_t(x)];
    // A number outside the list reads as the zero value.
    const std::int32_t number = m_table.Find(KeyOf(Vector3<double>()));
    return number >= 0 ? m_firstOfNumber[std::size_t(number)] : -1;
  }

 private:
  ExactTable m_table{3};
  std::vector<std::int32_t> m_firstOfNumber;  // by number in m_table
  std::vector<std::int32_t> m_firstOfPosition;
};

// The polygon list of a part with every polygon replaced by its triangles.
PolyList TriangulatedPolys(const Gons& part) {
  const std::vector<Vector3<double>>& pnts = part.Positions();
  // Built on the first polygon that needs it, so that a part of triangles
  // only costs nothing.
  std::optional<FirstEqualPosition> firsts;
  auto find = [&](std::int32_t x) {
    if (!firsts) firsts.emplace(pnts);
    return (*firsts)(x);
  };
  std::size_t triangles = 0;
  for (const Polygon& poly : part.Polys()) triangles += poly.size() > 3 ? poly.size() - 2 : 1;
  PolyList out;
  out.reserve(triangles);
  Scratch scratch;
  for (const Polygon& poly : part.Polys()) TriangulateCorners(pnts, poly, find, &scratch, &out);
  return out;
}

bool NeedsNothing(const Gons& part) {
  return part.GetCountPoly() == 0 || part.GetCountPosition() == 0;
}

// The triangulation gives the polygons as they are.
bool AllStay(const Gons& part) {
  return NeedsNothing(part) || std::all_of(part.Polys().begin(), part.Polys().end(), StaysAsItIs);
}

void TriangulateInPlace(Gons1* part) {
  if (AllStay(*part)) return;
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

PolyList Gon_Triangulation(const std::vector<Vector3<double>>& pnts, const PolyCorners& pia) {
  Scratch scratch;
  PolyList out;
  TriangulateCorners(
      pnts, pia,
      [&](std::int32_t x) {
        return Vx_Search_(pnts, V3_get(pnts, x), std::numeric_limits<std::uint32_t>::max());
      },
      &scratch, &out);
  return out;
}

bool Gons_IsTriangulated(const Gons& part) { return AllStay(part); }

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
