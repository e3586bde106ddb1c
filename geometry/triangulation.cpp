#include "geometry/triangulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "geometry/array_convert.h"
#include "geometry/intersection.h"
#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/point_array.h"

namespace {

using Index = std::vector<std::int32_t>;

bool Near(double a, double b) { return V1_is_near(a, b, kGeomTolerance); }

bool Near(const Vector2<double>& a, const Vector2<double>& b) {
  return V2_is_near(a, b, kGeomTolerance);
}

// v lies below both bounds or above both.
bool Outside(double v, double a, double b) { return (v < a && v < b) || (v > a && v > b); }

// A spur at the closing point: x, y, ..., y, x.
bool HasClosingSpur(const Index& w) {
  const std::size_t n = w.size();
  return n > 4 && w.front() == w.back() && w[1] == w[n - 2];
}

// Whether PL_Skip_not_triangle would change the list, found without
// building a new one: most passes have nothing to skip.
bool HasSpurOrSpike(const Index& w) {
  if (HasClosingSpur(w)) return true;
  if (w.size() < 4) return false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == w[i - 2]) return true;
  }
  return false;
}

// The working list turned by one place; a closed list stays closed.
void Rotate(Index* w, bool closed) {
  if (closed) w->pop_back();
  std::rotate(w->begin(), w->begin() + 1, w->end());
  if (closed) w->push_back(w->front());
}

// A candidate that repeats a corner is no ear: the repeat is removed. True
// when that happened.
bool RemoveRepeat(Index* w) {
  const std::int32_t a = (*w)[0];
  const std::int32_t b = (*w)[1];
  const std::int32_t c = (*w)[2];
  if (a == b || c == a) {
    w->erase(w->begin() + 1);
  } else if (b == c) {
    w->erase(w->begin() + 2);
  } else {
    return false;
  }
  return true;
}

// The tests of a candidate ear on its own three corners: a strict left
// turn, no corner on the line of the other two.
bool IsConvexCorner(const Vector2<double>& A, const Vector2<double>& B, const Vector2<double>& C) {
  const double turn = Get_direction({A, B}, {B, C});
  const double interior = 180.0 - turn * 180.0 / std::numbers::pi;
  // Only a strict left turn is a convex corner of a counter-clockwise polygon.
  if (!(interior > 0.0 && interior < 180.0)) return false;
  return !(PointIsOnLine(A, B, C) || PointIsOnLine(B, A, C) || PointIsOnLine(C, A, B));
}

bool IsEar(const std::vector<Vector2<double>>& pnts, const Index& w) {
  if (!IsConvexCorner(V2_get(pnts, w[0]), V2_get(pnts, w[1]), V2_get(pnts, w[2]))) return false;
  if (w.size() > 3) {
    if (PL_Check_other_point(pnts, w) || PL_Check_not_triangle(w) ||
        PL_Check_other_cross(pnts, w)) {
      return false;
    }
  }
  return true;
}

// One pass of the ear clipper over the working list: a spike or repeat
// dropped, or the candidate w[0..2] cut when it is an ear (fails back to
// 0), and the list turned.
void ListPass(const std::vector<Vector2<double>>& pnts, Index& w, bool closed,
              std::vector<std::vector<std::int32_t>>& result, std::size_t& fails) {
  if (w.size() >= 3 && HasSpurOrSpike(w)) w = PL_Skip_not_triangle(w);
  if (w.size() < 3) return;
  if (!RemoveRepeat(&w) && IsEar(pnts, w)) {
    result.push_back({w[0], w[1], w[2]});
    w.erase(w.begin() + 1);
    fails = 0;
  }
  if (w.size() >= 3) Rotate(&w, closed);
}

// The places of the entries PL_Skip_not_triangle keeps of w, in order.
template <typename T>
std::vector<std::size_t> SkipKept(const std::vector<T>& w) {
  std::size_t lo = 0;
  std::size_t hi = w.size();
  // Spurs at the closing point, x, y, ..., y, x, one after another.
  while (hi - lo > 4 && w[lo] == w[hi - 1] && w[lo + 1] == w[hi - 2]) {
    ++lo;
    --hi;
  }
  const auto all = [&] {
    std::vector<std::size_t> kept(hi - lo);
    for (std::size_t k = 0; k < kept.size(); ++k) kept[k] = lo + k;
    return kept;
  };
  const std::size_t n = hi - lo;
  if (n < 4) return all();
  // Spikes x, y, x, each keeping its first x, taken from the front.
  std::vector<std::size_t> kept{lo};
  bool spike = false;
  std::size_t i = 2;
  while (i < n) {
    if (w[lo + i] == w[lo + i - 2]) {
      spike = true;
      i += 2;
    } else {
      kept.push_back(lo + i - 1);
      i += 1;
    }
  }
  if (!spike) return all();
  if (i == n) kept.push_back(hi - 1);
  return kept;
}

// Beyond what the list's tests take as touching (the geometric tolerance
// on both axes), with room for the rounding of a box's bounds.
constexpr double kReach = 4 * kGeomTolerance;
// An edge is kept in the cells its box covers at the finest level of the
// grid (each level's cells two by two of the one below) where they are no
// more than this many.
constexpr std::size_t kEdgeCells = 16;
// A corner's test of lying inside an ear rounds by about the ear's
// thinness (its extent squared over twice its area) times its extent times
// the precision of a double: a corner farther from the ear's box than this
// many times that is never taken inside. A thinner ear asks every corner.
constexpr double kRoundingRoom = 1e-12;
constexpr double kThinnest = 1e10;

bool Finite(const Vector2<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The cell of a coordinate on an axis of n cells from `min` at `scale`
// cells a unit: never decreasing in the coordinate.
std::size_t CellOf(double v, double min, double scale, std::size_t n) {
  const double cell = std::floor((v - min) * scale);
  if (!(cell > 0.0)) return 0;
  return cell >= double(n - 1) ? n - 1 : std::size_t(cell);
}

// The working list of the ear clipper for a large closed polygon, held as a
// ring of its corners that keeps up, as corners are cut, what the checks of
// a candidate ear ask of the whole list: the corners that may lie in the
// ear (in a grid of cells about one a corner), the edges that may cross its
// diagonal (in that grid and coarser ones, by their boxes) and the runs of
// three corners. A candidate then costs what lies
// near it instead of a pass over the list, with the same answers as the
// list's own checks. The list it stands for is closed: its corners from the
// head round, then the head's again.
class EarRing {
 public:
  // Below this many corners a ring costs more than the list.
  static constexpr std::size_t kLeast = 24;

  // The closed list w, of more than kLeast entries.
  EarRing(const std::vector<Vector2<double>>& pnts, const Index& w);

  std::size_t Size() const { return m_live + 1; }
  // w[k] of the list, for k = 0, 1, 2.
  std::int32_t At(int k) const { return m_value[m_id[Slot(k)]]; }
  // Whether the list has a spur at its closing point or a spike.
  bool HasSpike() const { return m_spikes > 0; }
  // w = PL_Skip_not_triangle(w), where the spikes and spurs lie about the
  // closing corner (where the last pass's cut makes them) and the list
  // stays closed; false, the ring as it was, otherwise.
  bool SkipSpikes();
  // w.erase(w.begin() + k), for k = 1 or 2.
  void Erase(int k) { EraseSlot(Slot(k)); }
  // The list turned by one place.
  void Rotate() { m_head = m_next[m_head]; }
  // PL_Check_other_point, PL_Check_not_triangle or PL_Check_other_cross
  // of the list refuses the candidate (w[0], w[1], w[2]).
  bool Blocked() const;
  Index List() const;

 private:
  struct Edge {
    std::uint32_t from;
    std::uint32_t to;
    std::int32_t count = 0;
  };
  // Runs of three ids along the ring.
  struct Triple {
    std::uint32_t a, b, c;
    bool operator==(const Triple&) const = default;
  };
  struct TripleHash {
    std::size_t operator()(const Triple& t) const {
      const std::uint64_t h = (std::uint64_t(t.a) * 0x9E3779B97F4A7C15ull) ^
                              (std::uint64_t(t.b) * 0xBF58476D1CE4E5B9ull) ^
                              (std::uint64_t(t.c) * 0x94D049BB133111EBull);
      return std::size_t(h ^ (h >> 31));
    }
  };
  // Cells of the grid a box covers.
  struct CellRange {
    std::size_t x0, x1, y0, y1;
    bool everywhere;  // no finite box: everything is asked
  };

  std::uint32_t Slot(int k) const {
    std::uint32_t s = m_head;
    for (int i = 0; i < k; ++i) s = m_next[s];
    return s;
  }
  bool IsSpike(std::uint32_t slot) const { return m_id[slot] == m_id[m_next[m_next[slot]]]; }
  void EraseSlot(std::uint32_t x);
  void CountTriple(std::uint32_t slot, int by);
  void CountEdge(std::uint32_t from, std::uint32_t to, int by);
  CellRange CellsOf(double minX, double minY, double maxX, double maxY) const;
  bool OtherPoint(std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
  bool OtherCross(std::uint32_t a, std::uint32_t c) const;

  std::vector<std::int32_t> m_value;     // by id: the list's number
  std::vector<Vector2<double>> m_point;  // by id
  std::vector<std::int32_t> m_count;     // by id: the corners on it
  std::vector<std::uint32_t> m_id;       // by slot
  std::vector<std::uint32_t> m_next;     // by slot
  std::vector<std::uint32_t> m_prev;     // by slot
  std::uint32_t m_head = 0;
  std::size_t m_live = 0;
  std::size_t m_spikes = 0;  // runs x, y, x
  std::unordered_map<Triple, std::int32_t, TripleHash> m_triples;
  std::vector<Edge> m_edges;
  std::unordered_map<std::uint64_t, std::uint32_t> m_edgeOf;
  // The grid: m_nx by m_ny cells from (m_minX, m_minY), m_scaleX and
  // m_scaleY cells a unit.
  double m_minX = 0, m_minY = 0, m_scaleX = 0, m_scaleY = 0;
  std::size_t m_nx = 1, m_ny = 1;
  std::vector<std::uint32_t> m_pointStart;  // by cell, then the end
  std::vector<std::uint32_t> m_pointIds;
  std::vector<std::uint32_t> m_loosePoints;  // not finite: asked always
  // By level, then cell: the edges whose boxes cover it; and how many
  // edges a level holds, so that the empty ones are passed over.
  std::vector<std::vector<std::vector<std::uint32_t>>> m_edgeCells;
  std::vector<std::size_t> m_edgesAt;
  std::vector<std::uint32_t> m_looseEdges;     // not finite: asked always
  mutable std::vector<std::uint32_t> m_asked;  // by edge: the query that asked it last
  mutable std::uint32_t m_query = 0;
};

EarRing::EarRing(const std::vector<Vector2<double>>& pnts, const Index& w) {
  const std::size_t m = w.size() - 1;
  m_value.assign(w.begin(), w.end() - 1);
  std::sort(m_value.begin(), m_value.end());
  m_value.erase(std::unique(m_value.begin(), m_value.end()), m_value.end());
  const std::size_t ids = m_value.size();
  m_point.reserve(ids);
  for (const std::int32_t v : m_value) m_point.push_back(V2_get(pnts, v));
  m_count.assign(ids, 0);
  m_id.resize(m);
  m_next.resize(m);
  m_prev.resize(m);
  for (std::size_t k = 0; k < m; ++k) {
    m_id[k] =
        std::uint32_t(std::lower_bound(m_value.begin(), m_value.end(), w[k]) - m_value.begin());
    ++m_count[m_id[k]];
    m_next[k] = std::uint32_t((k + 1) % m);
    m_prev[k] = std::uint32_t((k + m - 1) % m);
  }
  m_live = m;

  // About one cell a point, shaped after the points' box.
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  std::size_t finite = 0;
  for (const Vector2<double>& p : m_point) {
    if (!Finite(p)) continue;
    ++finite;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  if (finite > 0) {
    const double width = maxX - minX;
    const double height = maxY - minY;
    const bool wide = width > 0.0 && std::isfinite(width);
    const bool high = height > 0.0 && std::isfinite(height);
    if (wide && high) {
      const double across = std::round(std::sqrt(double(finite) * (width / height)));
      m_nx = across >= double(finite) ? finite : across < 1.0 ? 1 : std::size_t(across);
      m_ny = (finite + m_nx - 1) / m_nx;
    } else if (wide) {
      m_nx = finite;
    } else if (high) {
      m_ny = finite;
    }
    m_minX = minX;
    m_minY = minY;
    m_scaleX = wide ? double(m_nx) / width : 0.0;
    m_scaleY = high ? double(m_ny) / height : 0.0;
  }
  const auto cellOf = [this](const Vector2<double>& p) {
    return CellOf(p.y, m_minY, m_scaleY, m_ny) * m_nx + CellOf(p.x, m_minX, m_scaleX, m_nx);
  };
  m_pointStart.assign(m_nx * m_ny + 1, 0);
  for (std::uint32_t id = 0; id < ids; ++id) {
    if (Finite(m_point[id]))
      ++m_pointStart[cellOf(m_point[id]) + 1];
    else
      m_loosePoints.push_back(id);
  }
  for (std::size_t c = 1; c < m_pointStart.size(); ++c) m_pointStart[c] += m_pointStart[c - 1];
  m_pointIds.resize(m_pointStart.back());
  std::vector<std::uint32_t> fill(m_pointStart.begin(), m_pointStart.end() - 1);
  for (std::uint32_t id = 0; id < ids; ++id)
    if (Finite(m_point[id])) m_pointIds[fill[cellOf(m_point[id])]++] = id;
  for (std::size_t level = 0;; ++level) {
    m_edgeCells.emplace_back((((m_nx - 1) >> level) + 1) * (((m_ny - 1) >> level) + 1));
    if (m_edgeCells.back().size() == 1) break;
  }
  m_edgesAt.assign(m_edgeCells.size(), 0);

  m_triples.reserve(2 * m);
  m_edgeOf.reserve(2 * m);
  for (std::uint32_t k = 0; k < m; ++k) {
    CountTriple(k, 1);
    CountEdge(m_id[k], m_id[m_next[k]], 1);
  }
}

void EarRing::CountTriple(std::uint32_t slot, int by) {
  const std::uint32_t b = m_next[slot];
  const Triple t{m_id[slot], m_id[b], m_id[m_next[b]]};
  const auto it = m_triples.try_emplace(t, 0).first;
  it->second += by;
  if (it->second == 0) m_triples.erase(it);
  if (t.a == t.c) m_spikes = std::size_t(std::ptrdiff_t(m_spikes) + by);
}

void EarRing::CountEdge(std::uint32_t from, std::uint32_t to, int by) {
  const auto [it, added] =
      m_edgeOf.try_emplace(std::uint64_t(from) << 32 | to, std::uint32_t(m_edges.size()));
  if (added) {
    const std::uint32_t index = it->second;
    m_edges.push_back({from, to, 0});
    m_asked.push_back(0);
    const Vector2<double>& s = m_point[from];
    const Vector2<double>& e = m_point[to];
    const CellRange r =
        CellsOf(std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y));
    if (r.everywhere) {
      m_looseEdges.push_back(index);
    } else {
      std::size_t level = 0;
      while (level + 1 < m_edgeCells.size() &&
             ((r.x1 >> level) - (r.x0 >> level) + 1) * ((r.y1 >> level) - (r.y0 >> level) + 1) >
                 kEdgeCells)
        ++level;
      const std::size_t across = ((m_nx - 1) >> level) + 1;
      for (std::size_t y = r.y0 >> level; y <= r.y1 >> level; ++y)
        for (std::size_t x = r.x0 >> level; x <= r.x1 >> level; ++x)
          m_edgeCells[level][y * across + x].push_back(index);
      ++m_edgesAt[level];
    }
  }
  m_edges[it->second].count += by;
}

EarRing::CellRange EarRing::CellsOf(double minX, double minY, double maxX, double maxY) const {
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
    return {0, 0, 0, 0, true};
  return {CellOf(minX, m_minX, m_scaleX, m_nx), CellOf(maxX, m_minX, m_scaleX, m_nx),
          CellOf(minY, m_minY, m_scaleY, m_ny), CellOf(maxY, m_minY, m_scaleY, m_ny), false};
}

void EarRing::EraseSlot(std::uint32_t x) {
  const std::uint32_t p = m_prev[x];
  const std::uint32_t n = m_next[x];
  const std::uint32_t before = m_prev[p];
  CountTriple(before, -1);
  CountTriple(p, -1);
  CountTriple(x, -1);
  CountEdge(m_id[p], m_id[x], -1);
  CountEdge(m_id[x], m_id[n], -1);
  --m_count[m_id[x]];
  m_next[p] = n;
  m_prev[n] = p;
  --m_live;
  CountTriple(before, 1);
  CountTriple(p, 1);
  CountEdge(m_id[p], m_id[n], 1);
}

bool EarRing::SkipSpikes() {
  constexpr std::size_t kEnd = 8;
  if (m_live < 2 * kEnd + 8) return false;
  std::array<std::uint32_t, kEnd> front;
  std::array<std::uint32_t, kEnd> back;
  std::uint32_t s = m_head;
  for (std::size_t k = 0; k < kEnd; ++k, s = m_next[s]) front[k] = s;
  s = m_head;
  for (std::size_t k = kEnd; k-- > 0;) back[k] = s = m_prev[s];
  // Every spike within the ends: the runs from back[0] to the one ending
  // at front[kEnd - 1].
  std::size_t near = 0;
  for (const std::uint32_t slot : back) near += IsSpike(slot) ? 1 : 0;
  for (std::size_t k = 0; k + 2 < kEnd; ++k) near += IsSpike(front[k]) ? 1 : 0;
  if (near != m_spikes) return false;
  // The ends as a list with two stand-ins, equal to no corner, for the
  // middle: its runs hold no spike, so the list's skip keeps all of it.
  std::vector<std::int64_t> ends;
  for (const std::uint32_t slot : front) ends.push_back(m_value[m_id[slot]]);
  const std::int64_t least = *std::min_element(m_value.begin(), m_value.end());
  ends.push_back(least - 1);
  ends.push_back(least - 2);
  for (const std::uint32_t slot : back) ends.push_back(m_value[m_id[slot]]);
  ends.push_back(m_value[m_id[m_head]]);
  const std::vector<std::size_t> kept = SkipKept(ends);
  // Spurs cut no further than the ends show, the stand-ins kept, and the
  // list still closed.
  const auto held = [&](std::size_t place) {
    return std::find(kept.begin(), kept.end(), place) != kept.end();
  };
  if (kept.size() < 2 || kept.front() + 2 > kEnd || !held(kEnd) || !held(kEnd + 1) ||
      ends[kept.back()] != ends[kept.front()])
    return false;
  // The last entry kept closes the list: the head's value again.
  const auto slotAt = [&](std::size_t place) {
    return place < kEnd ? front[place] : back[place - kEnd - 2];
  };
  std::vector<std::uint32_t> gone;
  for (std::size_t place = 0; place + 1 < ends.size(); ++place) {
    if (place == kEnd || place == kEnd + 1) continue;
    if (!held(place) || place == kept.back()) gone.push_back(slotAt(place));
  }
  m_head = slotAt(kept.front());
  for (const std::uint32_t slot : gone) EraseSlot(slot);
  return true;
}

bool EarRing::Blocked() const {
  const std::uint32_t s1 = m_next[m_head];
  const std::uint32_t a = m_id[m_head];
  const std::uint32_t b = m_id[s1];
  const std::uint32_t c = m_id[m_next[s1]];
  // The list's runs are the ring's but the one ending at w[1]; that one
  // would need w[0] == w[1], which no candidate has.
  if (m_triples.contains(Triple{c, b, a})) return true;
  return OtherPoint(a, b, c) || OtherCross(a, c);
}

bool EarRing::OtherPoint(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
  const Vector2<double>& A = m_point[a];
  const Vector2<double>& B = m_point[b];
  const Vector2<double>& C = m_point[c];
  const auto inside = [&](std::uint32_t id) {
    if (id == a || id == b || id == c || m_count[id] == 0) return false;
    const Vector2<double>& p = m_point[id];
    return PointInsideTriangle(p, A, B, C) || PointIsOnLine(p, A, B) || PointIsOnLine(p, B, C) ||
           PointIsOnLine(p, C, A);
  };
  const double minX = std::min({A.x, B.x, C.x}), maxX = std::max({A.x, B.x, C.x});
  const double minY = std::min({A.y, B.y, C.y}), maxY = std::max({A.y, B.y, C.y});
  const double extent = std::max(maxX - minX, maxY - minY);
  const double area = std::fabs((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x));
  double margin = kReach;
  if (area != 0.0) {
    const double thinness = extent * extent / area;
    margin = thinness <= kThinnest ? kReach + kRoundingRoom * thinness * extent
                                   : std::numeric_limits<double>::infinity();
  }
  const CellRange r = CellsOf(minX - margin, minY - margin, maxX + margin, maxY + margin);
  if (r.everywhere) {
    for (std::uint32_t id = 0; id < m_point.size(); ++id)
      if (inside(id)) return true;
    return false;
  }
  for (const std::uint32_t id : m_loosePoints)
    if (inside(id)) return true;
  for (std::size_t y = r.y0; y <= r.y1; ++y) {
    for (std::size_t x = r.x0; x <= r.x1; ++x) {
      const std::size_t cell = y * m_nx + x;
      for (std::uint32_t k = m_pointStart[cell]; k < m_pointStart[cell + 1]; ++k)
        if (inside(m_pointIds[k])) return true;
    }
  }
  return false;
}

bool EarRing::OtherCross(std::uint32_t a, std::uint32_t c) const {
  const VLine2<double> diagonal(m_point[a], m_point[c]);
  const Extent2<double> box(diagonal.start, diagonal.end);
  const auto crosses = [&](std::uint32_t index) {
    const Edge& e = m_edges[index];
    if (e.count == 0 || e.from == a || e.from == c || e.to == a || e.to == c) return false;
    const VLine2<double> edge(m_point[e.from], m_point[e.to]);
    return V2_Is_intersect_extent(box, Extent2<double>(edge.start, edge.end)) &&
           V2_Is_intersect_line(diagonal, edge);
  };
  const CellRange r =
      CellsOf(box.min.x - kReach, box.min.y - kReach, box.max.x + kReach, box.max.y + kReach);
  if (r.everywhere) {
    for (std::uint32_t index = 0; index < m_edges.size(); ++index)
      if (crosses(index)) return true;
    return false;
  }
  for (const std::uint32_t index : m_looseEdges)
    if (crosses(index)) return true;
  // An edge over several of the cells is asked once.
  if (++m_query == 0) {
    std::fill(m_asked.begin(), m_asked.end(), 0);
    m_query = 1;
  }
  for (std::size_t level = 0; level < m_edgeCells.size(); ++level) {
    if (m_edgesAt[level] == 0) continue;
    const std::size_t across = ((m_nx - 1) >> level) + 1;
    for (std::size_t y = r.y0 >> level; y <= r.y1 >> level; ++y) {
      for (std::size_t x = r.x0 >> level; x <= r.x1 >> level; ++x) {
        for (const std::uint32_t index : m_edgeCells[level][y * across + x]) {
          if (m_asked[index] == m_query) continue;
          m_asked[index] = m_query;
          if (crosses(index)) return true;
        }
      }
    }
  }
  return false;
}

Index EarRing::List() const {
  Index w;
  w.reserve(m_live + 1);
  std::uint32_t s = m_head;
  for (std::size_t k = 0; k < m_live; ++k, s = m_next[s]) w.push_back(m_value[m_id[s]]);
  w.push_back(w.front());
  return w;
}

// The same pass over the list held as a ring, which stays closed and
// without spikes.
void RingPass(const std::vector<Vector2<double>>& pnts, EarRing& ring,
              std::vector<std::vector<std::int32_t>>& result, std::size_t& fails) {
  const std::int32_t a = ring.At(0);
  const std::int32_t b = ring.At(1);
  const std::int32_t c = ring.At(2);
  if (a == b || c == a) {
    ring.Erase(1);
  } else if (b == c) {
    ring.Erase(2);
  } else if (IsConvexCorner(V2_get(pnts, a), V2_get(pnts, b), V2_get(pnts, c)) && !ring.Blocked()) {
    result.push_back({a, b, c});
    ring.Erase(1);
    fails = 0;
  }
  ring.Rotate();
}

bool InRange(std::int32_t i, std::size_t n) { return i >= 0 && std::size_t(i) < n; }

// Poly_1::GetNormal of the points pnts under the index list pIndex.
// Always from the indexed points: the stored order of the positions says
// nothing about the polygon once the index list names them in another order.
Vector3<double> FanNormal(const std::vector<Vector3<double>>& pnts, const Index& pIndex) {
  const std::size_t n = pnts.size();
  if (pIndex.empty() || n == 0) return V3_GetNormal(pnts);
  const auto first =
      std::find_if(pIndex.begin(), pIndex.end(), [n](std::int32_t i) { return InRange(i, n); });
  Vector3<double> sum;
  if (first == pIndex.end()) return sum;
  const Vector3<double>& p0 = pnts[std::size_t(*first)];
  for (std::size_t i = 1; i < pIndex.size(); ++i) {
    const std::int32_t ia = pIndex[i - 1];
    const std::int32_t ib = pIndex[i];
    if (!InRange(ia, n) || !InRange(ib, n)) continue;
    sum += (pnts[std::size_t(ia)] - p0).Cross(pnts[std::size_t(ib)] - p0);
  }
  return sum;
}

// Poly_1_2D::Triangulation of the points pnts under the index list pIndex.
// Each pass of the list asks every corner of it; a large closed list is
// worked as a ring, with the same passes, while it stays closed and without
// spikes, so that a pass costs what lies near its candidate.
std::vector<std::vector<std::int32_t>> EarClip(const std::vector<Vector2<double>>& pnts,
                                               const Index& pIndex) {
  std::vector<std::vector<std::int32_t>> result;
  result.reserve(pIndex.size());
  const bool closed = PL_Is_close(pIndex);
  Index w = pIndex;
  std::optional<EarRing> ring;
  const auto size = [&] { return ring ? ring->Size() : w.size(); };
  // Passes without an ear; bounded so that a polygon that cannot be cut
  // (self-crossing, collapsed) ends with what was cut so far.
  for (std::size_t fails = 0; fails < 3 * size(); ++fails) {
    if (ring && ring->Size() <= EarRing::kLeast) {
      w = ring->List();
      ring.reset();
    } else if (!ring && closed && w.size() > EarRing::kLeast && w.front() == w.back() &&
               !HasSpurOrSpike(w)) {
      ring.emplace(pnts, w);
    }
    if (ring && ring->HasSpike() && !ring->SkipSpikes()) {
      w = ring->List();
      ring.reset();
    }
    if (ring)
      RingPass(pnts, *ring, result, fails);
    else
      ListPass(pnts, w, closed, result, fails);
  }
  return result;
}

// Poly_1::Triangulation of the points pnts under the index list pIndex
// whose fan normal is normal.
std::vector<std::vector<std::int32_t>> SpaceTriangulation(const std::vector<Vector3<double>>& pnts,
                                                          const Index& pIndex,
                                                          const Vector3<double>& normal) {
  const Index closed = VxA_close(pIndex);
  // Seen from the unit normal rather than its tip: the tip of a small face's
  // normal lies within the tolerance of the origin, where the view would
  // fall back to looking down z and flatten a vertical face to a line.
  const Vector3<double> eye = normal.Normalized();
  const Matrix4<double> view = M4_LookAt(eye, Vector3<double>(), Vector3<double>(0.0, 0.0, 1.0));
  return EarClip(ToVd2A(Matrix_Multiply(view, pnts)), closed);
}

}  // namespace

Poly_1::Poly_1(const std::vector<Vector3<double>>& pnts, const std::vector<std::int32_t>& pIndex)
    : m_positions(pnts), m_pIndex(pIndex) {}

std::vector<Vector3<double>> Poly_1::GetPosition() const { return m_positions; }

std::vector<std::int32_t> Poly_1::GetPIndex() const { return m_pIndex; }

Vector3<double> Poly_1::GetNormal() const { return FanNormal(m_positions, m_pIndex); }

std::vector<std::vector<std::int32_t>> Poly_1::Triangulation() const {
  return SpaceTriangulation(GetPosition(), GetPIndex(), GetNormal());
}

Poly_1_2D::Poly_1_2D(const std::vector<Vector2<double>>& pnts,
                     const std::vector<std::int32_t>& pIndex)
    : m_positions(pnts), m_pIndex(pIndex) {}

std::vector<Vector2<double>> Poly_1_2D::GetPosition() const { return m_positions; }

std::vector<std::int32_t> Poly_1_2D::GetPIndex() const { return m_pIndex; }

bool Poly_1_2D::AddPosition(const std::vector<Vector2<double>>& posAry) {
  m_positions.insert(m_positions.end(), posAry.begin(), posAry.end());
  return true;
}

std::vector<std::vector<std::int32_t>> Poly_1_2D::Triangulation() const {
  return EarClip(m_positions, m_pIndex);
}

std::vector<std::vector<std::int32_t>> V3_Triangulation(const std::vector<Vector3<double>>& pnts,
                                                        const std::vector<std::int32_t>& pIndex) {
  // What a Poly_1 of these lists gives, without copying them into one.
  return SpaceTriangulation(pnts, pIndex, FanNormal(pnts, pIndex));
}

std::vector<Vector3<double>> ToVxA(const std::vector<Vector3<double>>& posAry,
                                   const std::vector<std::int32_t>& pIndex) {
  std::vector<Vector3<double>> out;
  out.reserve(pIndex.size());
  for (std::int32_t i : pIndex) out.push_back(V3_get(posAry, i));
  return out;
}

std::vector<Vector2<std::int32_t>> Gons_change_line_poly(
    const std::vector<std::vector<std::int32_t>>& vvl_lins) {
  std::vector<Vector2<std::int32_t>> out;
  for (const Index& line : vvl_lins) {
    for (std::size_t i = 1; i < line.size(); ++i) out.emplace_back(line[i - 1], line[i]);
  }
  return out;
}

std::vector<std::vector<std::int32_t>> Gons_change_line_poly(
    const std::vector<Vector2<std::int32_t>>& vl2_lins) {
  std::vector<std::vector<std::int32_t>> out;
  out.reserve(vl2_lins.size());
  for (const Vector2<std::int32_t>& pair : vl2_lins) out.push_back({pair.x, pair.y});
  return out;
}

bool PointIsOnLine(const Vector2<double>& pt, const Vector2<double>& ls,
                   const Vector2<double>& le) {
  if (Near(pt, ls) || Near(pt, le)) return true;
  if (Near(ls.y, le.y) && Near(pt.y, le.y)) return !Outside(pt.x, ls.x, le.x);
  if (Near(ls.x, le.x) && Near(pt.x, le.x)) return !Outside(pt.y, ls.y, le.y);
  return PointOnLine(ToP2(pt), ToP2(ls), ToP2(le)) != 0;
}

bool PointInsideTriangle(const Vector2<double>& pt, const Vector2<double>& P,
                         const Vector2<double>& Q, const Vector2<double>& R) {
  if (Near(pt, P) || Near(pt, Q) || Near(pt, R)) return false;
  if (Near(P, Q) || Near(Q, R) || Near(R, P)) return false;
  return InsideTriangle(ToP2(pt), ToP2(P), ToP2(Q), ToP2(R)) != 0;
}

double Get_direction(const VLine2<double>& bln, const VLine2<double>& oln) {
  const Vector2<double> d1 = (bln.end - bln.start).Normalized();
  const Vector2<double>& to = Near(oln.start, bln.end) ? oln.end : oln.start;
  const Vector2<double> d2 = (to - bln.end).Normalized();
  if (d1.LengthSquared() == 0.0 || d2.LengthSquared() == 0.0) return std::numbers::pi / 2.0;
  const double s = std::clamp(d1.Cross(d2), -1.0, 1.0);
  const double k = std::clamp(d1.Dot(d2), -1.0, 1.0);
  const double angle = std::acos(k);
  return std::asin(s) < 0.0 ? -angle : angle;
}

bool PL_Is_close(const std::vector<std::int32_t>& pIndex) {
  return pIndex.size() >= 4 && pIndex.front() == pIndex.back();
}

std::vector<std::int32_t> PL_Skip_not_triangle(const std::vector<std::int32_t>& pIndex_) {
  Index out;
  for (const std::size_t place : SkipKept(pIndex_)) out.push_back(pIndex_[place]);
  return out;
}

bool PL_Check_other_point(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w) {
  const Vector2<double> A = V2_get(pnts, w[0]);
  const Vector2<double> B = V2_get(pnts, w[1]);
  const Vector2<double> C = V2_get(pnts, w[2]);
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] == w[0] || w[i] == w[1] || w[i] == w[2]) continue;
    const Vector2<double> p = V2_get(pnts, w[i]);
    if (PointInsideTriangle(p, A, B, C) || PointIsOnLine(p, A, B) || PointIsOnLine(p, B, C) ||
        PointIsOnLine(p, C, A)) {
      return true;
    }
  }
  return false;
}

bool PL_Check_not_triangle(const std::vector<std::int32_t>& w) {
  for (std::size_t i = 0; i + 2 < w.size(); ++i) {
    if (w[i] == w[2] && w[i + 1] == w[1] && w[i + 2] == w[0]) return true;
  }
  return false;
}

bool PL_Check_other_cross(const std::vector<Vector2<double>>& pnts,
                          const std::vector<std::int32_t>& w) {
  const VLine2<double> diagonal(V2_get(pnts, w[0]), V2_get(pnts, w[2]));
  const Extent2<double> box(diagonal.start, diagonal.end);
  for (std::size_t i = 2; i < w.size(); ++i) {
    const std::int32_t s = w[i - 1];
    const std::int32_t e = w[i];
    if (s == w[0] || s == w[2] || e == w[0] || e == w[2]) continue;
    const VLine2<double> edge(V2_get(pnts, s), V2_get(pnts, e));
    if (V2_Is_intersect_extent(box, Extent2<double>(edge.start, edge.end)) &&
        V2_Is_intersect_line(diagonal, edge)) {
      return true;
    }
  }
  return false;
}
