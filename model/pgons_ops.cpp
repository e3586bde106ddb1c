// The whole-mesh operations of the array mesh: normals, texture
// coordinates, packing, scaling, moving and turning.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

#include "foundation/progress.h"
#include "geometry/array_convert.h"
#include "geometry/eye.h"
#include "model/gons.h"
#include "model/normal_26.h"
#include "model/pgons.h"
#include "model/vector_search.h"

namespace {

// P3_GetFaceNormal(points).Uni() in the same steps, without a call for
// either: the texture projection makes one for every face.
P3 UnitFaceNormal(const std::vector<P3>& points) {
  P3 sum;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const P3 a = points[i - 1] - points[0];
    const P3 b = points[i] - points[0];
    sum = sum + P3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  const double len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  if (len == 0.0) return {};
  return {sum.x / len, sum.y / len, sum.z / len};
}

// The unit face normal of a polygon's points (a position number outside the
// list counts as the origin).
P3 UnitFaceNormal(const Pi3A& poly, const P3A& positions, std::vector<P3>* buf) {
  buf->clear();
  for (int k = 0; k < poly.GetSize(); ++k) buf->push_back(positions[poly[k].x]);
  return UnitFaceNormal(*buf);
}

// Gives every corner of poly, a polygon of mesh, the number of its face
// normal among the mesh's normals.
void SetFaceNormal(d3D_Polygons* mesh, Pi3A* poly, std::vector<P3>* buf) {
  const std::int32_t n = mesh->SearchNormal(UnitFaceNormal(*poly, mesh->Positions(), buf));
  for (int k = 0; k < poly->GetSize(); ++k) (*poly)[k].y = n;
}

// Prj::P3to2's x and y along one direction, parallel: a projection that
// goes by its matrix reads the matrix once, not at every point, and takes
// the same steps inline where w comes out 1 (as it does for every finite
// point); anything else is left to the projection.
class PlaneProjection {
 public:
  explicit PlaneProjection(const P3& d) : m_prj(d, EyeType('P'), P3()) {
    const EyeKind kind = m_prj.GetEye().kind;
    m_byMatrix = kind != 'n' && kind != 'f' && kind != 'c' && kind != 'r' && kind != 'l';
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m_matrix[std::size_t(i * 4 + j)] = m_prj.GetMatrix().Get(i, j);
    }
  }

  P2 operator()(const P3& p) const {
    if (m_byMatrix) {
      const auto column = [&](std::size_t j) {
        return p.x * m_matrix[j] + p.y * m_matrix[4 + j] + p.z * m_matrix[8 + j] + m_matrix[12 + j];
      };
      if (column(3) == 1.0) return {column(0), column(2)};
    }
    return m_prj.P3to2(p);
  }

 private:
  Prj m_prj;
  bool m_byMatrix = false;
  std::array<double, 16> m_matrix{};
};

// The projections along the 26 snapped directions, built once each.
class SnappedProjections {
 public:
  // The projection along d, with its number among the snapped directions
  // (-1 for a direction that is not one of them: its projection serves only
  // the face asking).
  std::pair<const PlaneProjection*, int> For(const P3& d) {
    auto digit = [](double v) { return v == 0.0 ? 1 : v == 1.0 ? 2 : v == -1.0 ? 0 : -1; };
    const int a = digit(d.x);
    const int b = digit(d.y);
    const int c = digit(d.z);
    if (a < 0 || b < 0 || c < 0) {
      m_other.emplace(d);
      return {&*m_other, -1};
    }
    const int along = a * 9 + b * 3 + c;
    std::optional<PlaneProjection>& slot = m_grid[std::size_t(along)];
    if (!slot) slot.emplace(d);
    return {&*slot, along};
  }

 private:
  std::array<std::optional<PlaneProjection>, 27> m_grid;
  std::optional<PlaneProjection> m_other;
};

// V2_ReachSearcher with the answers for corners whose value an earlier
// corner is known to hold, being the same position seen along the same
// snapped direction: the number that corner got answers while it is within
// reach. A value among the first entries is never added again (the search
// always reaches it), and one whose entry is still within reach from the
// end cannot have been added since: any search of it in between found one.
class ReachSearchBySight {
 public:
  ReachSearchBySight(std::vector<Vector2<double>>* list, std::size_t positions, std::uint32_t max)
      : m_list(list), m_searcher(list, max), m_max(max), m_seen(positions) {}

  // along: the number SnappedProjections gave the direction, or -1.
  std::int32_t Search_Add(const P2& uv, std::int32_t position, int along) {
    const bool known =
        along >= 0 && position >= 0 && std::size_t(position) < m_seen.size() && !HasNaN(KeyOf(uv));
    if (known) {
      const Seen& seen = m_seen[std::size_t(position)];
      const std::int64_t back = std::int64_t(m_list->size()) - 1 - seen.entry;
      if (seen.along == along && (seen.entry < m_max || back < m_max)) return seen.entry;
    }
    const std::int32_t entry = m_searcher.Search_Add({uv.x, uv.y});
    if (known) m_seen[std::size_t(position)] = {entry, along};
    return entry;
  }

 private:
  // The number the last corner searched on a position got, and along which
  // direction.
  struct Seen {
    std::int32_t entry = -1;
    int along = -1;
  };

  std::vector<Vector2<double>>* m_list;
  V2_ReachSearcher m_searcher;
  std::int64_t m_max;
  std::vector<Seen> m_seen;
};

std::atomic<std::uint32_t (*)()> g_texture100mm{nullptr};

int CornerCount(const Pi3A& poly) { return poly.GetSize(); }
int CornerCount(const PolyCorners& poly) { return int(poly.size()); }

// Gives every corner of the polygons the number search(value, ahead,
// position, along) gives its position (point(position)) seen along the face
// normal snapped to one of 26 directions (along: SnappedProjections' number
// for it), in units of texSize, ahead being the value some searches later
// when there is one: the one walk of both mesh forms. The
// polygons go in blocks: while the calling thread searches one block's
// values in corner order, the others project the next block, each polygon
// on its own, so the numbers are those of one search after another.
template <typename Polys, typename Point, typename Search>
void ProjectTexUV(Polys& polys, Point point, const P2& texSize, Search search) {
  constexpr std::size_t kBlock = 1 << 13;  // polygons
  constexpr std::size_t kAhead = 16;
  const P2 inv(1.0 / std::max(texSize.x, 1.0), 1.0 / std::max(texSize.y, 1.0));
  Message msg;
  msg.SetBar(std::wstring(L"CalcTexUV ..."), std::int32_t(polys.size()), std::uint32_t(0x504050));
  struct Block {
    std::size_t from = 0;
    std::vector<std::size_t> starts;  // of each polygon's values, and the end
    std::vector<int> along;           // by polygon
    std::vector<P2> uv;
  };
  std::array<Block, 2> blocks;
  const std::size_t count = (polys.size() + kBlock - 1) / kBlock;
  const auto searchBlock = [&](const Block& block) {
    std::size_t at = 0;
    for (std::size_t j = 0; j + 1 < block.starts.size(); ++j) {
      auto& poly = polys[block.from + j];
      for (int k = 0; k < CornerCount(poly); ++k, ++at) {
        poly[k].z =
            search(block.uv[at], at + kAhead < block.uv.size() ? &block.uv[at + kAhead] : nullptr,
                   poly[k].x, block.along[j]);
      }
    }
    msg.SetBarCount(std::uint32_t(block.from + block.starts.size() - 1));
  };
#pragma omp parallel if (count > 1)
  {
    SnappedProjections projections;
    std::vector<P3> corners;
    for (std::size_t b = 0; b <= count; ++b) {
      Block& next = blocks[b % 2];
      if (b < count) {
        // The corner counts are read on all threads (the polygons come from
        // memory, not the cache), then summed on one.
#pragma omp single
        {
          next.from = b * kBlock;
          next.starts.resize(std::min(polys.size(), next.from + kBlock) - next.from + 1);
          next.starts[0] = 0;
          next.along.resize(next.starts.size() - 1);
        }
        const std::int64_t n = std::int64_t(next.starts.size() - 1);
#pragma omp for schedule(static)
        for (std::int64_t j = 0; j < n; ++j)
          next.starts[std::size_t(j) + 1] =
              std::size_t(CornerCount(polys[next.from + std::size_t(j)]));
#pragma omp single
        {
          for (std::size_t j = 1; j < next.starts.size(); ++j) next.starts[j] += next.starts[j - 1];
          next.uv.resize(next.starts.back());
        }
      }
      if (b > 0) {
#pragma omp master
        searchBlock(blocks[(b - 1) % 2]);
      }
      if (b < count) {
        const std::int64_t n = std::int64_t(next.starts.size() - 1);
#pragma omp for schedule(dynamic, 256) nowait
        for (std::int64_t j = 0; j < n; ++j) {
          const auto& poly = polys[next.from + std::size_t(j)];
          corners.clear();
          for (int k = 0; k < CornerCount(poly); ++k) corners.push_back(point(poly[k].x));
          const auto [prj, along] = projections.For(P3_GetUnitNormal_26(UnitFaceNormal(corners)));
          next.along[std::size_t(j)] = along;
          P2* out = next.uv.data() + next.starts[std::size_t(j)];
          for (std::size_t k = 0; k < corners.size(); ++k) out[k] = (*prj)(corners[k]).Zoom(inv);
        }
      }
#pragma omp barrier
    }
  }
}

// The texture size of PgonsA_CalcTexUV in both directions.
double TextureSide() {
  std::uint32_t (*reader)() = g_texture100mm.load();
  const std::uint32_t px = reader != nullptr ? reader() : 600;
  return px != 0 ? 60000.0 * (1.0 / double(px)) : 0.0;
}

}  // namespace

int d3D_Polygons::CalcNormal() {
  if (GetCount() == 0) return 0;
  std::vector<P3> buf;
  for (Pi3A& poly : m_polys) SetFaceNormal(this, &poly, &buf);
  return 1;
}

int d3D_Polygons::GetNormal() {
  if (GetCount() == 0) return 0;
  std::vector<P3> buf;
  SetFaceNormal(this, &m_polys.back(), &buf);
  return 1;
}

int d3D_Polygons::CalcTexUV(const P2& tex_Size) {
  if (GetCount() == 0) return 0;
  const P3A& positions = m_positions;
  // The index is far larger than the cache: its slots are asked for a few
  // searches ahead.
  ProjectTexUV(
      m_polys, [&positions](std::int32_t p) { return positions[p]; }, tex_Size,
      [this](const P2& uv, const P2* ahead, std::int32_t, int) {
        if (ahead != nullptr) PrefetchTexUV(*ahead);
        return SearchTexUV(uv);
      });
  return 1;
}

int d3D_Polygons::PackPosition() {
  Message msg;
  msg.SetBar(std::wstring(L"Pack ..."), std::int32_t(GetCount()), std::uint32_t(0x4040C0));
  d3D_Polygons result;
  // Reads only: a number outside a list gives the zero value.
  const P3A& positions = m_positions;
  const P3A& normals = m_normals;
  const P2A& texUV = m_texUV;
  // Every distinct position is stored once (the search has no limit), so
  // each old number is looked up once; a NaN position never matches.
  std::vector<std::int32_t> positionOf(std::size_t(m_positions.GetSize()), -2);
  auto newPosition = [&](std::int32_t p) {
    const P3 v = positions[p];
    const bool inside = p >= 0 && p < m_positions.GetSize();
    if (inside && positionOf[std::size_t(p)] != -2) return positionOf[std::size_t(p)];
    const std::int32_t n = result.Search(v);
    if (inside && !HasNaN(KeyOf(v))) positionOf[std::size_t(p)] = n;
    return n;
  };
  const bool hasPositions = m_positions.GetSize() > 0;
  const bool hasNormals = m_normals.GetSize() > 0;
  const bool hasTex = m_texUV.GetSize() > 0;

  result.m_polys.reserve(m_polys.size());
  for (const Pi3A& poly : m_polys) {
    Pi3A corners;
    for (int k = 0; k < poly.GetSize(); ++k) {
      const Pi3 c = poly[k];
      corners.Add(Pi3(c.x < 0 || !hasPositions ? -1 : newPosition(c.x),
                      c.y < 0 || !hasNormals ? -1 : result.SearchNormal(normals[c.y]),
                      c.z < 0 || !hasTex ? -1 : result.SearchTexUV(texUV[c.z])));
    }
    result.m_polys.push_back(std::move(corners));
    msg.SetBarInc();
  }
  for (int i = 0; i < m_lines.GetSize(); ++i) {
    const Pi2 line = m_lines[i];
    const std::int32_t s = newPosition(line.x);
    const std::int32_t e = newPosition(line.y);
    result.m_lines.Add(Pi2(s, e));
  }
  *this = result;
  return 1;
}

int d3D_Polygons::Scale(const P3& scale) {
  if (scale == P3(1.0, 1.0, 1.0)) return 1;
  for (int i = 0; i < m_positions.GetSize(); ++i) {
    m_positions.SetAt(i, std::as_const(m_positions)[i].Zoom(scale));
  }
  const int negatives = (scale.x < 0.0) + (scale.y < 0.0) + (scale.z < 0.0);
  if (negatives % 2 == 1) {
    for (Pi3A& poly : m_polys) {
      for (int k = 0, j = poly.GetSize() - 1; k < j; ++k, --j) std::swap(poly[k], poly[j]);
    }
  }
  // Normals go by the inverse transpose whenever their directions change: a
  // mirror, or unequal factors. A uniform positive scale keeps them as they are.
  const bool uniform = scale.x > 0.0 && scale.x == scale.y && scale.y == scale.z;
  if (!uniform) {
    const P3 cof = ToP3(V3_NormalScale(ToVd3(scale)));
    for (int i = 0; i < m_normals.GetSize(); ++i) {
      m_normals.SetAt(i, std::as_const(m_normals)[i].Zoom(cof).Uni());
    }
  }
  return 1;
}

int d3D_Polygons::Translate(const P3& mov) {
  if (mov == P3() || m_positions.GetSize() == 0) return 1;
  m_positions.Move(mov);
  return 1;
}

int d3D_Polygons::Rotate(const P3& rot) {
  if (rot == P3()) return 1;
  m_positions.Rotate(rot);
  m_normals.Rotate(rot);
  return 1;
}

void PgonsA_SetTexture100mmReader(std::uint32_t (*reader)()) { g_texture100mm.store(reader); }

d3D_PgonsA PgonsA_CalcTexUV(const d3D_PgonsA& pa, int force) {
  return PgonsA_CalcTexUV(d3D_PgonsA(pa), force);
}

d3D_PgonsA PgonsA_CalcTexUV(d3D_PgonsA&& pa, int force) {
  d3D_PgonsA result(std::move(pa));
  const double side = TextureSide();
  for (int i = 0; i < result.GetCount(); ++i) {
    d3D_Pgons1& part = result[i];
    if (force != 0 || part.GetTexUV_Count() == 0) part.CalcTexUV(P2(side, side));
  }
  return result;
}

GonsA GonsA_CalcTexUV(GonsA&& model) {
  GonsA result(std::move(model));
  GonsA_CalcTexUV(&result);
  return result;
}

void GonsA_CalcTexUV(GonsA* model) {
  const double side = TextureSide();
  for (Gons& part : *model) {
    if (!part.TexUVs().empty() || part.Polys().empty()) continue;
    PolyList& polys = part.m_polys;
    const std::vector<Vector3<double>>& positions = part.Positions();
    // The numbering of the array mesh's own search, so that both forms give
    // one list, written straight into the part's list. A closed mesh's
    // values mostly fit in two a position (each position is seen along one
    // or two of the snapped directions): room that a hole the steps before
    // left in the heap can give, where room for every corner would take
    // fresh pages. Beyond it the list moves once, to room for one value a
    // corner, as no corner adds more.
    std::size_t corners = 0;
    for (const PolyCorners& poly : polys) corners += poly.size();
    std::vector<Vector2<double>> texUV;
    texUV.reserve(std::min(corners, 2 * positions.size()));
    ReachSearchBySight searcher(&texUV, positions.size(), d3D_Polygons::kSearchReach);
    ProjectTexUV(
        polys,
        [&positions](std::int32_t p) {
          return p >= 0 && std::size_t(p) < positions.size() ? ToP3(positions[std::size_t(p)])
                                                             : P3();
        },
        P2(side, side),
        [&searcher, &texUV, corners](const P2& uv, const P2*, std::int32_t position, int along) {
          if (texUV.size() == texUV.capacity()) texUV.reserve(corners);
          return searcher.Search_Add(uv, position, along);
        });
    part.SetTexUV(std::move(texUV));
  }
}
