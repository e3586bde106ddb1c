#include "model/mesh_normals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include <omp.h>

#include "foundation/progress.h"
#include "geometry/array_convert.h"
#include "geometry/exact_index.h"
#include "geometry/normal.h"
#include "model/crowded_normals.h"
#include "model/mesh_read.h"
#include "model/normal_26.h"

namespace {

using V3 = Vector3<double>;

// Parts of fewer corners are done on the calling thread: sharing out a
// small part costs more than it saves, and models of many small parts are
// shared out part by part.
constexpr std::size_t kParallelCorners = 1 << 15;

bool ShareOut(std::size_t corners) {
  return corners >= kParallelCorners && !omp_in_parallel() && omp_get_max_threads() > 1;
}

// body(i) for every i below n: on all threads in chunks taken as they
// finish (on a busy machine some threads run late), or in order here.
template <typename Body>
void ForEachIndex(std::size_t n, bool parallel, Body body) {
  if (!parallel) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  const std::int64_t count = std::int64_t(n);
#pragma omp parallel for schedule(dynamic, 4096)
  for (std::int64_t i = 0; i < count; ++i) body(std::size_t(i));
}

// Lists of this allocator leave their values unset until written: a
// table filled on all threads then has its fresh pages first touched on
// all of them, not cleared on one beforehand.
template <typename T>
struct Unset {
  using value_type = T;
  Unset() = default;
  template <typename U>
  Unset(const Unset<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  template <typename U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const Unset&, const Unset&) { return true; }
};

// The corners of a part, polygon after polygon: the position each stands
// on, or -1 for one that shares its normal with no other corner. Every
// corner's position is set by the table's maker. Corners are numbered in
// 32 bits, as CornerOnPosition holds them: the starts of the polygons and
// of the positions' lists take half the room.
struct CornerTable {
  std::vector<std::uint32_t, Unset<std::uint32_t>> start;  // of each polygon, then the end
  std::vector<std::int32_t, Unset<std::int32_t>> position;

  // Room for the polygons of the given sizes.
  template <typename SizeOf>
  CornerTable(std::size_t polygons, SizeOf sizeOf) : start(polygons + 1) {
    start[0] = 0;
    for (std::size_t f = 0; f < polygons; ++f) start[f + 1] = start[f] + std::uint32_t(sizeOf(f));
    position.resize(start.back());
  }
  std::size_t Polygons() const { return start.size() - 1; }
  std::size_t Corners() const { return start.back(); }
};

// The least cosine of faces that blend at the smoothing angle: the extra
// tenth of a degree lets faces exactly at the angle blend.
double LeastCosOf(double angle) { return std::cos((angle + 0.1) * std::numbers::pi / 180.0); }

struct CornerOnPosition {
  std::int32_t corner;
  std::int32_t face;
};

// For every position, the corners on it with their polygons, in corner
// order; one list with a start per position. Shared out, each thread takes
// a range of positions and goes through all the corners for those on its
// own: each list is counted and filled in corner order as on one thread,
// with no counts shared between threads and nothing left to sort.
struct CornersAtPosition {
  std::vector<std::uint32_t, Unset<std::uint32_t>> start;
  std::vector<CornerOnPosition, Unset<CornerOnPosition>> entries;

  CornersAtPosition(const CornerTable& t, std::size_t positions, bool parallel)
      : start(positions + 1) {
    const std::size_t ranges = parallel ? std::size_t(std::max(omp_get_max_threads(), 1)) : 1;
    const auto bounds = [&](std::size_t r) {
      return std::pair(positions * r / ranges, positions * (r + 1) / ranges);
    };
    const auto inRange = [&](std::size_t r) {
      return [range = bounds(r)](std::int32_t p) {
        return p >= 0 && std::size_t(p) >= range.first && std::size_t(p) < range.second;
      };
    };
    // One range a thread, each taken as a thread is free.
    const auto forEachRange = [ranges](auto body) {
      const std::int64_t count = std::int64_t(ranges);
#pragma omp parallel for schedule(dynamic, 1) if (count > 1)
      for (std::int64_t r = 0; r < count; ++r) body(std::size_t(r));
    };
    // Counting needs no faces: the corners alone. Each range clears its
    // own counts.
    start[0] = 0;
    forEachRange([&](std::size_t r) {
      const auto [first, end] = bounds(r);
      std::fill(start.begin() + std::ptrdiff_t(first) + 1, start.begin() + std::ptrdiff_t(end) + 1,
                std::uint32_t(0));
      const auto mine = inRange(r);
      for (const std::int32_t p : t.position)
        if (mine(p)) ++start[std::size_t(p) + 1];
    });
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    entries.resize(start.back());
    std::vector<std::uint32_t, Unset<std::uint32_t>> cursor(positions);
    forEachRange([&](std::size_t r) {
      const auto [first, end] = bounds(r);
      std::copy(start.begin() + std::ptrdiff_t(first), start.begin() + std::ptrdiff_t(end),
                cursor.begin() + std::ptrdiff_t(first));
      const auto mine = inRange(r);
      for (std::size_t f = 0; f < t.Polygons(); ++f) {
        for (std::size_t k = t.start[f]; k < t.start[f + 1]; ++k) {
          const std::int32_t p = t.position[k];
          if (mine(p)) entries[cursor[std::size_t(p)]++] = {std::int32_t(k), std::int32_t(f)};
        }
      }
    });
  }
};

bool Inside(std::int32_t p, std::size_t positions) { return p >= 0 && std::size_t(p) < positions; }

// The unit normal of a vector-mesh polygon (every blended face counts
// alike); a corner numbering no position stands at the origin.
V3 UnitFaceNormal(const std::vector<V3>& positions, const PolyCorners& poly) {
  if (poly.size() == 3) {
    // A triangle, the most of a mesh: V3_GetNormal's steps on the three
    // points, without a list made of them.
    V3 p[3];
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int32_t number = poly[k].x;
      p[k] = Inside(number, positions.size()) ? positions[std::size_t(number)] : V3();
    }
    V3 sum;
    sum += (p[0] - p[0]).Cross(p[1] - p[0]);
    sum += (p[1] - p[0]).Cross(p[2] - p[0]);
    return sum.Normalized();
  }
  thread_local std::vector<V3> points;
  points.clear();
  for (const Vector3<std::int32_t>& corner : poly) points.push_back(V3_get(positions, corner.x));
  return V3_GetNormal(points).Normalized();
}

// The direction classes of a face that blending asks beside its unit
// normal, for every face: a quarter of the room of a BlendFace.
struct FaceClass {
  int code;
  int axis;
};

using FaceClassList = std::vector<FaceClass, Unset<FaceClass>>;

// Every face's classes, each set on the thread that makes it.
FaceClassList FaceClasses(const std::vector<V3>& faceNormals, bool parallel) {
  FaceClassList classes(faceNormals.size());
  ForEachIndex(faceNormals.size(), parallel, [&](std::size_t f) {
    const auto [code, axis] = V3_DirectionCodes(faceNormals[f]);
    classes[f] = {code, axis};
  });
  return classes;
}

// The faces of a position's corners from the tables of all face normals
// and classes, their unit normals made for the position alone: a table of
// BlendFace for all faces would stand beside the normals being made, at
// the peak of the step.
class TableNormalFaces {
 public:
  TableNormalFaces(const CornerOnPosition* e, std::size_t n, const std::vector<V3>& normals,
                   const FaceClassList& classes, double leastCos)
      : m_e(e), m_normals(normals), m_leastCos(leastCos) {
    thread_local std::vector<BlendFace> blends;
    if (blends.size() < n) blends.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const FaceClass& c = classes[std::size_t(e[i].face)];
      blends[i] = {Normal(i).Normalized(), c.code, c.axis};
    }
    m_blends = blends.data();
  }
  const V3& Normal(std::size_t i) const { return m_normals[std::size_t(m_e[i].face)]; }
  const BlendFace& Blend(std::size_t i) const { return m_blends[i]; }
  double LeastCos() const { return m_leastCos; }
  bool Compatible(std::size_t i, std::size_t j) const {
    return m_blends[i].Blends(m_blends[j], m_leastCos);
  }

 private:
  const CornerOnPosition* m_e;
  const std::vector<V3>& m_normals;
  double m_leastCos;
  const BlendFace* m_blends = nullptr;
};

// A face's unit normal and what blending asks of it.
struct MadeFace {
  V3 normal;
  BlendFace blend;
};

// Every corner of a position is asked for its normal.
struct EveryCorner {
  bool operator()(std::size_t) const { return true; }
};

// The faces made lately for a run of positions, by face number. Positions
// numbered as the faces meet them come up close together with the faces
// about them, so that most faces are made once here where they were made
// again at each of their corners; a table of all faces would cost more
// than the few positions asked, this one stays in a core's cache.
class RecentFaces {
 public:
  // No more slots than the part has faces: a model of many small parts
  // would clear the whole table for each.
  RecentFaces(const std::vector<V3>& positions, const PolyList& polys)
      : m_positions(positions),
        m_polys(polys),
        m_slots(std::min(kSlots, std::bit_ceil(std::max<std::size_t>(polys.size(), 1)))) {}
  const MadeFace& Of(std::int32_t face) {
    Slot& s = m_slots[std::size_t(face) & (m_slots.size() - 1)];
    if (s.face != face) {
      const V3 normal = UnitFaceNormal(m_positions, m_polys[std::size_t(face)]);
      s = {face, {normal, BlendFace::Of(normal)}};
    }
    return s.made;
  }

 private:
  static constexpr std::size_t kSlots = 8192;
  struct Slot {
    std::int32_t face = -1;
    MadeFace made;
  };
  const std::vector<V3>& m_positions;
  const PolyList& m_polys;
  std::vector<Slot> m_slots;
};

// The faces of a position's corners made for that position alone.
class LocalFaces {
 public:
  LocalFaces(const CornerOnPosition* e, std::size_t n, RecentFaces& recent, double leastCos)
      : m_leastCos(leastCos) {
    thread_local std::vector<MadeFace> faces;
    if (faces.size() < n) faces.resize(n);
    for (std::size_t i = 0; i < n; ++i) faces[i] = recent.Of(e[i].face);
    m_faces = faces.data();
  }
  const V3& Normal(std::size_t i) const { return m_faces[i].normal; }
  const BlendFace& Blend(std::size_t i) const { return m_faces[i].blend; }
  double LeastCos() const { return m_leastCos; }
  bool Compatible(std::size_t i, std::size_t j) const {
    return m_faces[i].blend.Blends(m_faces[j].blend, m_leastCos);
  }

 private:
  double m_leastCos;
  const MadeFace* m_faces = nullptr;
};

// The pairs of corners a position's steps below go through, one for each
// corner of a face for each pair of a corner there and a corner of that
// face: the sum of the squares of the faces' corner counts, times n. Past
// this many a corner, the position is crowded.
constexpr std::uint64_t kPairsPerCorner = 1024;

bool Crowded(const CornerOnPosition* e, std::size_t n) {
  std::uint64_t pairs = 0;
  for (std::size_t first = 0; first < n;) {
    std::size_t end = first + 1;
    while (end < n && e[end].face == e[first].face) ++end;
    pairs += std::uint64_t(end - first) * (end - first);
    if (pairs > kPairsPerCorner) return true;
    first = end;
  }
  return false;
}

// The normals of a crowded position by CrowdedPositionNormals: the same
// faces with the same weights, summed in another order.
template <typename Faces>
void CrowdedNormals(const CornerOnPosition* e, std::size_t n, const Faces& faces, V3* out) {
  thread_local std::vector<FaceAtPosition> at;
  thread_local std::vector<V3> made;
  at.clear();
  for (std::size_t first = 0; first < n;) {
    std::size_t end = first + 1;
    while (end < n && e[end].face == e[first].face) ++end;
    at.push_back({faces.Normal(first), faces.Blend(first), std::uint32_t(end - first)});
    first = end;
  }
  made.resize(at.size());
  CrowdedPositionNormals(at, faces.LeastCos(), made.data());
  for (std::size_t f = 0; f < at.size(); ++f) out = std::fill_n(out, at[f].corners, made[f]);
}

// The unit normals of the n corners on one position (e, in corner order)
// into out[0..n): for each corner in turn, every compatible pair with a
// corner there adds each face's normal to the other corner, from both
// sides, and a corner left with nothing takes its own face's normal. Only
// corners on one position meet, so positions are done apart and in any
// order, each in exactly these steps; a crowded position (see Crowded) is
// made with the same faces and weights in fewer steps.
// The faces are asked by the corners' places in e: faces.Normal(i) is the
// normal of corner i's face, faces.Blend(i) its blending and
// faces.Compatible(i, j) whether the faces of corners i and j blend. Where
// wanted(i) is false, out[i] may be left unmade.
template <typename Faces, typename Wanted = EveryCorner>
void PositionNormals(const CornerOnPosition* e, std::size_t n, const Faces& faces, V3* out,
                     Wanted wanted = {}) {
  constexpr std::size_t kAsked = 16;
  const bool asked = n <= kAsked;
  if (!asked && Crowded(e, n)) {
    CrowdedNormals(e, n, faces, out);
    return;
  }
  // Mostly every face has one corner here: then each corner's sum is made
  // at once, from copies of the face normals, in the order the pairs add
  // into it (corner i's turn gives corner k face i; k's own turn gives it
  // every compatible face, its own from both sides). A corner's sum then
  // asks only the pairs it is in, and one not wanted is skipped.
  bool oneEach = asked;
  for (std::size_t m = 1; oneEach && m < n; ++m) oneEach = e[m].face != e[m - 1].face;
  // Which faces here blend: each pair is asked once, as Compatible
  // answers alike both ways round.
  std::uint16_t blends[kAsked] = {};
  if (asked) {
    for (std::size_t i = 0; i < n; ++i) {
      const bool wantedI = !oneEach || wanted(i);
      for (std::size_t j = i; j < n; ++j) {
        if (!wantedI && !wanted(j)) continue;
        if (faces.Compatible(i, j)) {
          blends[i] |= std::uint16_t(1u << j);
          blends[j] |= std::uint16_t(1u << i);
        }
      }
    }
  }
  if (oneEach) {
    // The copies stay with the thread, as clearing room for them at every
    // position costs more than the sums.
    thread_local std::array<V3, kAsked> face;
    for (std::size_t i = 0; i < n; ++i) face[i] = faces.Normal(i);
    // The faces before k added in order, which is what corners before k
    // give k where each of them blends with it (mostly all do).
    V3 prefix;
    for (std::size_t k = 0; k < n; ++k) {
      if (!wanted(k)) {
        prefix += face[k];
        continue;
      }
      const std::uint32_t mask = blends[k];
      const std::uint32_t below = (1u << k) - 1;
      const std::uint32_t before = mask & below;
      V3 sum;
      if (before == below) {
        sum = prefix;
      } else {
        for (std::uint32_t b = before; b != 0; b &= b - 1)
          sum += face[std::size_t(std::countr_zero(b))];
      }
      prefix += face[k];
      for (std::uint32_t b = mask; b != 0; b &= b - 1) {
        const std::size_t j = std::size_t(std::countr_zero(b));
        sum += face[j];
        if (j == k) sum += face[k];
      }
      if (sum == V3()) sum = face[k];
      for (std::uint32_t b = mask & ~before & ~(1u << k); b != 0; b &= b - 1)
        sum += face[std::size_t(std::countr_zero(b))];
      out[k] = sum;
      out[k].Normalize();
    }
    return;
  }
  std::fill(out, out + n, V3());
  for (std::size_t i = 0; i < n; ++i) {
    const V3& own = faces.Normal(i);
    for (std::size_t j = 0; j < n; ++j) {
      const std::int32_t g = e[j].face;
      if (asked ? (blends[i] >> j & 1u) == 0 : !faces.Compatible(i, j)) continue;
      // The corners of g on this position lie next to each other.
      std::size_t first = j;
      while (first > 0 && e[first - 1].face == g) --first;
      const V3& other = faces.Normal(j);
      for (std::size_t m = first; m < n && e[m].face == g; ++m) {
        out[i] += other;
        out[m] += own;
      }
    }
    if (out[i] == V3()) out[i] = own;
  }
  // Nothing adds to these corners any more.
  for (std::size_t i = 0; i < n; ++i) out[i].Normalize();
}

// The corners on no position, each with its polygon: they keep their
// face's normal.
std::vector<CornerOnPosition> CornersAlone(const CornerTable& t) {
  std::vector<CornerOnPosition> alone;
  for (std::size_t f = 0; f < t.Polygons(); ++f) {
    for (std::size_t k = t.start[f]; k < t.start[f + 1]; ++k) {
      if (t.position[k] < 0) alone.push_back({std::int32_t(k), std::int32_t(f)});
    }
  }
  return alone;
}

// Room for the normals of one position's corners, reused by the thread.
V3* PositionBuffer(std::size_t n) {
  thread_local std::vector<V3> buffer;
  if (buffer.size() < n) buffer.resize(n);
  return buffer.data();
}

// True when no two corners stand on one position (faces that share none,
// as many exporters write them).
bool EachPositionOnce(const CornerTable& t, std::size_t positions) {
  std::vector<bool> taken(positions, false);
  for (const std::int32_t p : t.position) {
    if (p < 0) continue;
    if (taken[std::size_t(p)]) return false;
    taken[std::size_t(p)] = true;
  }
  return true;
}

// What PositionNormals makes of a corner alone on its position: its face's
// normal added to itself when the face blends with itself (as one with a
// direction does), else the normal as it is; made unit. Only the one face's
// blending is asked, so the faces' table is not needed.
V3 LoneCornerNormal(const V3& face, double leastCos) {
  const V3 unit = face.Normalized();
  V3 sum;
  if (unit.Dot(unit) >= leastCos) {
    sum += face;
    sum += face;
  }
  if (sum == V3()) sum = face;
  return sum.Normalize();
}

// One unit normal per corner (PositionNormals on every position).
std::vector<V3> SmoothNormals(CornerTable& t, const std::vector<V3>& faceNormals,
                              std::size_t positions, double angle, bool parallel) {
  const double leastCos = LeastCosOf(angle);
  if (EachPositionOnce(t, positions)) {
    // Each position's one corner, taken in corner order: the list of the
    // corners on each position is not needed.
    std::vector<V3> normals(t.Corners());
    ForEachIndex(t.Polygons(), parallel, [&](std::size_t f) {
      for (std::size_t k = t.start[f]; k < t.start[f + 1]; ++k) {
        normals[k] = t.position[k] >= 0 ? LoneCornerNormal(faceNormals[f], leastCos)
                                        : faceNormals[f].Normalized();
      }
    });
    return normals;
  }
  const FaceClassList classes = FaceClasses(faceNormals, parallel);
  const CornersAtPosition at(t, positions, parallel);
  // The table's positions are not needed beyond this.
  const std::vector<CornerOnPosition> alone = CornersAlone(t);
  decltype(t.position)().swap(t.position);
  std::vector<V3> normals(at.entries.size() + alone.size());
  ForEachIndex(positions, parallel, [&](std::size_t p) {
    const CornerOnPosition* e = at.entries.data() + at.start[p];
    const std::size_t n = at.start[p + 1] - at.start[p];
    V3* local = PositionBuffer(n);
    PositionNormals(e, n, TableNormalFaces(e, n, faceNormals, classes, leastCos), local);
    for (std::size_t i = 0; i < n; ++i) normals[std::size_t(e[i].corner)] = local[i];
  });
  for (const CornerOnPosition& c : alone)
    normals[std::size_t(c.corner)] = faceNormals[std::size_t(c.face)].Normalized();
  return normals;
}

// The unit normals of a part: one per corner (smooth) or one per polygon
// (flat), numbered as NormalNumber says.
std::vector<V3> CalcNormals(CornerTable& t, std::vector<V3> faceNormals, std::size_t positions,
                            bool flat, double angle, bool parallel) {
  if (!flat) return SmoothNormals(t, faceNormals, positions, angle, parallel);
  ForEachIndex(faceNormals.size(), parallel, [&](std::size_t f) { faceNormals[f].Normalize(); });
  return faceNormals;
}

// The normal number of corner k of polygon f: the corner's own (smooth)
// or its polygon's (flat).
std::int32_t NormalNumber(bool flat, std::size_t f, std::size_t k) {
  return std::int32_t(flat ? f : k);
}

using Polygons = PolyList;

// Polygon f's corners into the table of a vector-mesh part's corners.
void FillPolygon(const std::vector<V3>& positions, const Polygons& polys, std::size_t f,
                 CornerTable& table) {
  std::int32_t* position = table.position.data() + table.start[f];
  for (const Vector3<std::int32_t>& corner : polys[f])
    *position++ = Inside(corner.x, positions.size()) ? corner.x : -1;
}

// The table of a vector-mesh part's corners.
void FillPositions(const std::vector<V3>& positions, const Polygons& polys, CornerTable& table,
                   bool parallel) {
  ForEachIndex(polys.size(), parallel,
               [&](std::size_t f) { FillPolygon(positions, polys, f, table); });
}

// The unit face normals of a vector-mesh part, with the table of its
// corners' positions.
std::vector<V3> UnitFaceNormals(const std::vector<V3>& positions, const Polygons& polys,
                                CornerTable& table, bool parallel) {
  std::vector<V3> faceNormals(polys.size());
  ForEachIndex(polys.size(), parallel, [&](std::size_t f) {
    FillPolygon(positions, polys, f, table);
    faceNormals[f] = UnitFaceNormal(positions, polys[f]);
  });
  return faceNormals;
}

// std::popcount without a call: the build targets processors that may lack
// the instruction, and the library's count cost more than the sum here,
// made for every corner.
int CountBits(std::uint64_t w) {
  w = w - ((w >> 1) & 0x5555555555555555ull);
  w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
  w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((w * 0x0101010101010101ull) >> 56);
}

// A set of corners, one bit each, and the number of marked corners before
// each: the marked corners numbered in corner order.
class CornerMarks {
 public:
  explicit CornerMarks(std::size_t corners) : m_words((corners + 63) / 64, 0) {}

  // Corners of one word may be marked on several threads at once.
  void Mark(std::size_t k) {
    std::atomic_ref<std::uint64_t>(m_words[k / 64])
        .fetch_or(std::uint64_t(1) << (k % 64), std::memory_order_relaxed);
  }
  // Once every corner is marked.
  void Count() {
    m_before.resize(m_words.size() + 1, 0);
    for (std::size_t w = 0; w < m_words.size(); ++w)
      m_before[w + 1] = m_before[w] + std::uint32_t(CountBits(m_words[w]));
  }
  std::size_t Marked() const { return m_before.back(); }
  // The number of marked corners before corner k.
  std::int32_t Rank(std::size_t k) const {
    const std::uint64_t below = (std::uint64_t(1) << (k % 64)) - 1;
    return std::int32_t(m_before[k / 64] + std::uint32_t(CountBits(m_words[k / 64] & below)));
  }

 private:
  std::vector<std::uint64_t> m_words;
  std::vector<std::uint32_t> m_before;
};

// For each of the n normals, the first of them equal to it (exactly, as
// the packing of geometry/exact_index.h compares; a normal holding NaN
// equals none). A few are looked back over; many, which a crowded position
// may have all distinct, go through a table.
class FirstEquals {
 public:
  FirstEquals(const V3* normals, std::size_t n) : m_normals(normals) {
    if (n > kLookBack) m_seen = std::make_unique<ExactIndex>(3);
  }
  // Asked for i = 0, 1, ... in turn.
  std::size_t Of(std::size_t i) {
    if (m_seen) {
      const ExactKey<3> key = KeyOf(m_normals[i]);
      const std::int32_t first = m_seen->First(key);
      m_seen->Add(key);
      return first < 0 ? i : std::size_t(first);
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (m_normals[j] == m_normals[i]) return j;
    }
    return i;
  }

 private:
  static constexpr std::size_t kLookBack = 32;
  const V3* m_normals;
  std::unique_ptr<ExactIndex> m_seen;
};

// The positions are shared out among threads in blocks of this many.
constexpr std::size_t kBlockPositions = 4096;

std::size_t BlockCount(std::size_t positions) {
  return (positions + kBlockPositions - 1) / kBlockPositions;
}

// Calls body(b) for every block of kBlockPositions positions, on all
// threads in blocks taken as they finish, or in order here.
template <typename Body>
void ForEachBlock(std::size_t positions, bool parallel, Body body) {
  const std::int64_t blocks = std::int64_t(BlockCount(positions));
  if (!parallel) {
    for (std::int64_t b = 0; b < blocks; ++b) body(std::size_t(b));
    return;
  }
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t b = 0; b < blocks; ++b) body(std::size_t(b));
}

// The same with faces made lately kept by each thread over all its blocks:
// body(recent, b). A thread takes runs of blocks, so that the faces about
// the positions at the end of one block are still there for the next (one
// block at a time, every fifth face was made twice).
template <typename Body>
void ForEachBlockWithFaces(const std::vector<V3>& positions, const PolyList& polys, bool parallel,
                           Body body) {
  const std::int64_t blocks = std::int64_t(BlockCount(positions.size()));
#pragma omp parallel if (parallel)
  {
    RecentFaces recent(positions, polys);
#pragma omp for schedule(dynamic, 8)
    for (std::int64_t b = 0; b < blocks; ++b) body(recent, std::size_t(b));
  }
}

// Gons_CalcNormal's smooth normals merged in place of the polygons' normal
// numbers. Equal normals meet mostly on one position, so each position's
// are merged there: every corner takes the number of the first corner
// there with its value, and those first corners, marked, number the values
// in corner order; each block of positions keeps its first values in its
// own order until the list of them in corner order is made. Only equal
// values on different positions are left to the exact merge over the whole
// list, a pass that changes no number when there are none.
std::vector<V3> SmoothPackedNormals(const std::vector<V3>& positions, Polygons& polys,
                                    double angle) {
  CornerTable table(polys.size(), [&](std::size_t f) { return polys[f].size(); });
  const bool parallel = ShareOut(table.Corners());
  FillPositions(positions, polys, table, parallel);
  const CornersAtPosition at(table, positions.size(), parallel);
  const std::vector<CornerOnPosition> alone = CornersAlone(table);
  decltype(table.position)().swap(table.position);
  const auto numberOf = [&](const CornerOnPosition& c) -> std::int32_t& {
    const std::size_t f = std::size_t(c.face);
    return polys[f][std::size_t(c.corner) - table.start[f]].y;
  };
  const auto blockOf = [&](std::size_t b) {
    const std::size_t first = b * kBlockPositions;
    return std::pair(first, std::min(positions.size(), first + kBlockPositions));
  };

  CornerMarks firsts(table.Corners());
  std::vector<std::vector<V3>> firstValues(BlockCount(positions.size()));
  // The faces are made as their positions ask for them: tables of every
  // face's normal and blending would stand beside the corner lists, at the
  // peak of the step.
  const double leastCos = LeastCosOf(angle);
  ForEachBlockWithFaces(positions, polys, parallel, [&](RecentFaces& recent, std::size_t b) {
    const auto [begin, end] = blockOf(b);
    // Gathered in the thread's own room and kept at their count: lists
    // grown value by value would leave room unused in every block.
    thread_local std::vector<V3> gathered;
    gathered.clear();
    for (std::size_t p = begin; p < end; ++p) {
      const CornerOnPosition* e = at.entries.data() + at.start[p];
      const std::size_t n = at.start[p + 1] - at.start[p];
      V3* local = PositionBuffer(n);
      PositionNormals(e, n, LocalFaces(e, n, recent, leastCos), local);
      FirstEquals equals(local, n);
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t first = equals.Of(i);
        numberOf(e[i]) = e[first].corner;
        if (first != i) continue;
        firsts.Mark(std::size_t(e[i].corner));
        gathered.push_back(local[i]);
      }
    }
    firstValues[b].assign(gathered.begin(), gathered.end());
  });
  std::vector<V3> aloneValues;
  for (const CornerOnPosition& c : alone) {
    firsts.Mark(std::size_t(c.corner));
    numberOf(c) = c.corner;
    aloneValues.push_back(UnitFaceNormal(positions, polys[std::size_t(c.face)]).Normalized());
  }
  firsts.Count();

  std::vector<V3> values(firsts.Marked());
  ForEachBlock(positions.size(), parallel, [&](std::size_t b) {
    const auto [begin, end] = blockOf(b);
    const V3* next = firstValues[b].data();
    for (std::size_t k = at.start[begin]; k < at.start[end]; ++k) {
      const CornerOnPosition& c = at.entries[k];
      std::int32_t& number = numberOf(c);
      if (number == c.corner) values[std::size_t(firsts.Rank(std::size_t(c.corner)))] = *next++;
      number = firsts.Rank(std::size_t(number));
    }
    std::vector<V3>().swap(firstValues[b]);
  });
  for (std::size_t a = 0; a < alone.size(); ++a) {
    const std::int32_t n = firsts.Rank(std::size_t(alone[a].corner));
    values[std::size_t(n)] = aloneValues[a];
    numberOf(alone[a]) = n;
  }

  const ExactNumbering merged = ExactNumbers(values);
  if (std::size_t(merged.count) == values.size()) return values;
  ForEachIndex(polys.size(), parallel, [&](std::size_t f) {
    for (Vector3<std::int32_t>& corner : polys[f]) corner.y = merged.numbers[std::size_t(corner.y)];
  });
  return ExactDistinct(values, merged);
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
  const std::vector<Pi3A>& polys = out.Polys();
  CornerTable table(polys.size(), [&](std::size_t f) { return std::size_t(polys[f].GetSize()); });
  std::vector<V3> faceNormals;
  faceNormals.reserve(polys.size());
  std::vector<P3> points;
  for (std::size_t f = 0; f < polys.size(); ++f) {
    const Pi3A& poly = polys[f];
    points.clear();
    for (int i = 0; i < poly.GetSize(); ++i) {
      const std::int32_t p = poly[i].x;
      // A number outside the positions reads as the origin and shares
      // nothing; the positions are not grown by a read.
      const bool inside = p >= 0 && p < positionCount;
      points.push_back(inside ? positions[p] : P3());
      table.position[table.start[f] + std::size_t(i)] = inside ? p : -1;
    }
    faceNormals.push_back(ToVd3(P3_GetFaceNormal(points.data(), int(points.size()))));
  }
  const bool parallel = ShareOut(table.Corners());
  const std::vector<V3> normals = CalcNormals(
      table, std::move(faceNormals), std::size_t(positionCount), flat, smoothAngle, parallel);

  std::vector<Pi3A> numbered = polys;
  std::size_t k = 0;
  for (std::size_t f = 0; f < numbered.size(); ++f) {
    for (int i = 0; i < numbered[f].GetSize(); ++i) numbered[f][i].y = NormalNumber(flat, f, k++);
  }
  out.SetNormal(ToP3A(normals));
  out.SetPoly(numbered);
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

bool Gons_FlatNormals(std::uint16_t smAngle) {
  // Angle 0 wraps round to the largest value: 0 and 180 up are flat.
  return std::uint16_t(smAngle - 1) > 178;
}

std::vector<V3> Gons_CornerNormals(const Gons& gons, std::uint16_t smAngle) {
  if (gons.GetCountPoly() == 0 || gons.GetCountPosition() == 0) return {};
  const std::vector<V3>& positions = gons.Positions();
  const PolyList& polys = gons.Polys();
  MessageMFC progress(L"", 0);
  progress.SetMessage(L"CalcNormal ...");
  progress.SetBarMax(std::uint32_t(polys.size()));

  CornerTable table(polys.size(), [&](std::size_t f) { return polys[f].size(); });
  const bool parallel = ShareOut(table.Corners());
  std::vector<V3> faceNormals = UnitFaceNormals(positions, polys, table, parallel);
  progress.SetBarCount(std::uint32_t(polys.size()));
  return CalcNormals(table, std::move(faceNormals), positions.size(), Gons_FlatNormals(smAngle),
                     smAngle, parallel);
}

std::vector<V3> Gons_KeptCornerNormals(const Gons& gons, std::uint16_t smAngle,
                                       const std::vector<char>& dropped) {
  if (gons.GetCountPoly() == 0 || gons.GetCountPosition() == 0) return {};
  const std::vector<V3>& positions = gons.Positions();
  const PolyList& polys = gons.Polys();
  const auto kept = [&](std::size_t f) { return dropped.empty() || dropped[f] == 0; };
  std::vector<V3> normals;
  if (Gons_FlatNormals(smAngle)) {
    for (std::size_t f = 0; f < polys.size(); ++f) {
      if (!kept(f)) continue;
      const V3 normal = UnitFaceNormal(positions, polys[f]).Normalized();
      normals.insert(normals.end(), polys[f].size(), normal);
    }
    return normals;
  }
  // With every polygon kept, the general step's own tables cost least.
  if (dropped.empty()) return Gons_CornerNormals(gons, smAngle);
  // The positions the kept corners stand on, numbered as they are met (a
  // position not asked has -1); a kept corner on none keeps its face's
  // normal. The corners on every position, kept or not, are counted in the
  // same pass over the polygons.
  std::vector<std::int32_t> asked(positions.size(), -1);
  std::vector<std::int32_t> askedPositions;
  std::vector<std::uint32_t> onPosition(positions.size(), 0);
  std::vector<CornerOnPosition> alone;
  std::size_t keptCorners = 0;
  for (std::size_t f = 0; f < polys.size(); ++f) {
    const bool mine = kept(f);
    for (const Vector3<std::int32_t>& corner : polys[f]) {
      if (Inside(corner.x, positions.size())) {
        ++onPosition[std::size_t(corner.x)];
        if (mine && asked[std::size_t(corner.x)] < 0) {
          asked[std::size_t(corner.x)] = std::int32_t(askedPositions.size());
          askedPositions.push_back(corner.x);
        }
      } else if (mine) {
        alone.push_back({std::int32_t(keptCorners), std::int32_t(f)});
      }
      if (mine) ++keptCorners;
    }
  }
  const std::size_t askedCount = askedPositions.size();
  normals.resize(keptCorners);
  // Every corner on an asked position, kept or not, with its polygon and
  // its place among the kept corners (-1 for one of a dropped polygon): a
  // list an asked position, in corner order, filled from the last corner
  // back so that each count comes down to its list's start.
  const auto askedAt = [&](std::int32_t p) {
    return Inside(p, positions.size()) ? asked[std::size_t(p)] : -1;
  };
  std::vector<std::uint32_t> start(askedCount + 1, 0);
  std::uint32_t counted = 0;
  for (std::size_t a = 0; a < askedCount; ++a)
    start[a] = counted += onPosition[std::size_t(askedPositions[a])];
  start[askedCount] = counted;
  decltype(onPosition)().swap(onPosition);
  decltype(askedPositions)().swap(askedPositions);
  // Every entry is set below: the list is not filled first.
  std::vector<CornerOnPosition, Unset<CornerOnPosition>> entries(start.back());
  std::size_t place = keptCorners;
  for (std::size_t f = polys.size(); f-- > 0;) {
    const bool mine = kept(f);
    const PolyCorners& poly = polys[f];
    for (std::size_t c = poly.size(); c-- > 0;) {
      if (mine) --place;
      const std::int32_t a = askedAt(poly[c].x);
      if (a < 0) continue;
      entries[--start[std::size_t(a)]] = {mine ? std::int32_t(place) : -1, std::int32_t(f)};
    }
  }
  // A number a position is not asked beyond this: its room goes before the
  // normals are made.
  decltype(asked)().swap(asked);
  const double leastCos = LeastCosOf(smAngle);
  // Runs of positions shared out. A thread keeps the faces it made lately
  // from run to run: a face's normal is the same wherever it is asked.
  constexpr std::size_t kRun = 4096;
  const auto runs = std::int64_t((askedCount + kRun - 1) / kRun);
#pragma omp parallel if (ShareOut(entries.size()))
  {
    RecentFaces recent(positions, polys);
#pragma omp for schedule(dynamic, 1)
    for (std::int64_t r = 0; r < runs; ++r) {
      const std::size_t end = std::min(askedCount, std::size_t(r + 1) * kRun);
      for (std::size_t a = std::size_t(r) * kRun; a < end; ++a) {
        const std::size_t n = start[a + 1] - start[a];
        const CornerOnPosition* e = entries.data() + start[a];
        V3* local = PositionBuffer(n);
        // Only the corners of the polygons kept are made.
        PositionNormals(e, n, LocalFaces(e, n, recent, leastCos), local,
                        [e](std::size_t i) { return e[i].corner >= 0; });
        for (std::size_t i = 0; i < n; ++i)
          if (e[i].corner >= 0) normals[std::size_t(e[i].corner)] = local[i];
      }
    }
  }
  for (const CornerOnPosition& c : alone)
    normals[std::size_t(c.corner)] =
        UnitFaceNormal(positions, polys[std::size_t(c.face)]).Normalized();
  return normals;
}

bool Gons_CalcNormal(Gons* gons_, std::uint16_t smAngle) {
  if (gons_ == nullptr || gons_->GetCountPoly() == 0 || gons_->GetCountPosition() == 0)
    return false;
  const bool flat = Gons_FlatNormals(smAngle);
  gons_->m_normals = Gons_CornerNormals(*gons_, smAngle);
  std::size_t k = 0;
  PolyList& polys = gons_->m_polys;
  for (std::size_t f = 0; f < polys.size(); ++f) {
    for (Vector3<std::int32_t>& corner : polys[f]) corner.y = NormalNumber(flat, f, k++);
  }
  return true;
}

bool Gons_CalcPackedNormal(Gons* gons, std::uint16_t smAngle) {
  if (gons == nullptr || gons->GetCountPoly() == 0 || gons->GetCountPosition() == 0 ||
      Gons_FlatNormals(smAngle))
    return false;
  MessageMFC progress(L"", 0);
  progress.SetMessage(L"CalcNormal ...");
  Polygons polys = gons->TakePoly();
  progress.SetBarMax(std::uint32_t(polys.size()));
  std::vector<V3> normals = SmoothPackedNormals(gons->Positions(), polys, smAngle);
  progress.SetBarCount(std::uint32_t(polys.size()));
  gons->SetPoly(std::move(polys));
  gons->SetNormal(std::move(normals));
  return true;
}
