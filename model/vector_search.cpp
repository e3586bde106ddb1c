/*
 * Finds equal points in a list, by scans from both ends or through hash indexes that give the
 * scan's number without walking the list, and turns and scales whole point lists. V3_Searcher and
 * V2_Searcher wrap one IndexedList, which catches up with the list before a search;
 * V2_ReachSearcher keeps a small table of just the entries its limit can reach. The searchers do
 * not own the list they point to, so it must outlive them and its indexed entries must stay
 * unchanged.
 */
#include "model/vector_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numbers>

#include <omp.h>

#include "geometry/exact_index.h"
#include "geometry/matrix.h"

namespace {

// With five entries the order is 0, 4, 1, 3, 2; with max 1 just 0 and 4 are seen. That order
// decides which of several equal entries is returned, so the indexed searchers have to reproduce
// it.
template <typename V>
std::int32_t ScanBothEnds(const std::vector<V>& pnts, const V& pos, std::uint32_t max) {
  const std::int64_t n = std::int64_t(pnts.size());
  for (std::int64_t i = 0; i < n && i < std::int64_t(max); ++i) {
    if (pnts[std::size_t(i)] == pos) return std::int32_t(i);
    const std::int64_t j = n - 1 - i;
    if (i >= j) break;
    if (pnts[std::size_t(j)] == pos) return std::int32_t(j);
  }
  return -1;
}

template <typename V>
std::int32_t ScanOrAppend(std::vector<V>* pnts, const V& pos, std::uint32_t max) {
  if (pnts == nullptr) return -1;
  const std::int32_t found = ScanBothEnds(*pnts, pos, max);
  if (found >= 0) return found;
  pnts->push_back(pos);
  return std::int32_t(pnts->size()) - 1;
}

// The index behind both searchers: catches up with entries appended to the
// list by others, and starts again when the list has shrunk.
template <typename V, std::size_t N>
struct IndexedList {
  explicit IndexedList(std::vector<V>* list) : pnts(list) {}

  std::vector<V>* pnts;
  ExactIndex index{N};

  void Sync() {
    if (pnts == nullptr) return;
    // Count() serves as the number of the next entry to take in. A shorter list shows up here; an
    // entry overwritten at the same length does not.
    if (std::size_t(index.Count()) > pnts->size()) index.Clear();
    for (std::size_t i = std::size_t(index.Count()); i < pnts->size(); ++i) {
      index.Add(KeyOf((*pnts)[i]));
    }
  }
  std::int32_t Search(const V& pos, std::uint32_t max) {
    Sync();
    const ExactSpan* s = index.Find(KeyOf(pos));
    return s != nullptr ? TwoEndedPick(*s, index.Count(), max) : -1;
  }
  std::int32_t Search_Add(const V& pos, std::uint32_t max) {
    if (pnts == nullptr) return -1;
    const std::int32_t found = Search(pos, max);
    if (found >= 0) return found;
    pnts->push_back(pos);
    index.Add(KeyOf(pos));
    return std::int32_t(pnts->size()) - 1;
  }
};

}  // namespace

std::int32_t V2_Search(const std::vector<Vector2<double>>& pnts, const Vector2<double>& pos,
                       std::uint32_t max) {
  return ScanBothEnds(pnts, pos, max);
}

std::int32_t V3_Search(const std::vector<Vector3<double>>& pnts, const Vector3<double>& pos,
                       std::uint32_t max) {
  return ScanBothEnds(pnts, pos, max);
}

std::int32_t V2_Search_Add(std::vector<Vector2<double>>* pnts, const Vector2<double>& pos,
                           std::uint32_t max) {
  return ScanOrAppend(pnts, pos, max);
}

std::int32_t V3_Search_Add(std::vector<Vector3<double>>* pnts, const Vector3<double>& pos,
                           std::uint32_t max) {
  return ScanOrAppend(pnts, pos, max);
}

// Entries already in the list are replayed as if appended one by one. With max 4 the table gets
// bit_ceil(40) = 64 slots for at most 9 values, and m_hashes gets bit_ceil(5) = 8 places; powers
// of two let a mask replace the modulo.
V2_ReachSearcher::V2_ReachSearcher(std::vector<Vector2<double>>* pnts, std::uint32_t max)
    : m_pnts(pnts),
      m_max(max),
      // At most max values from the first entries and max + 1 from the last
      // (before one lets go), at most a quarter full: short probe runs.
      m_slots(std::bit_ceil(8 * (std::size_t(max) + 1))),
      m_hashes(std::bit_ceil(std::size_t(max) + 1)) {
  for (std::size_t i = 0; i < m_pnts->size(); ++i) {
    const Vector2<double>& p = (*m_pnts)[i];
    if (HasNaN(KeyOf(p))) {
      Leave(std::int64_t(i) - m_max);
      continue;
    }
    const std::uint32_t hash = ExactHash(KeyOf(p));
    Note(std::int32_t(i), Locate(hash, p), hash);
  }
}

// Linear probing. A slot stores no point, so after equal hashes the point is read back from the
// list. The walk ends because the table keeps empty slots.
std::size_t V2_ReachSearcher::Locate(std::uint32_t hash, const Vector2<double>& pos) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = hash & mask;
  while (m_slots[i].first >= 0 || m_slots[i].last >= 0) {
    const Slot& s = m_slots[i];
    if (s.hash == hash && (*m_pnts)[std::size_t(s.last >= 0 ? s.last : s.first)] == pos) return i;
    i = (i + 1) & mask;
  }
  return i;
}

void V2_ReachSearcher::Note(std::int32_t entry, std::size_t i, std::uint32_t hash) {
  Slot& s = m_slots[i];
  s.hash = hash;
  // This write comes before Leave reads the hash from max entries ago, so the ring must hold more
  // than max. With max 4, entry 9 writes place 1 while entry 5 is read from place 5; with 4 places
  // both would share place 1.
  m_hashes[std::size_t(entry) & (m_hashes.size() - 1)] = hash;
  if (s.first < 0 && entry < m_max) s.first = entry;
  s.last = entry;
  Leave(std::int64_t(entry) - m_max);
}

void V2_ReachSearcher::Leave(std::int64_t entry) {
  if (entry < 0) return;
  const Vector2<double>& old = (*m_pnts)[std::size_t(entry)];
  if (HasNaN(KeyOf(old))) return;
  const std::size_t i = Locate(m_hashes[std::size_t(entry) & (m_hashes.size() - 1)], old);
  Slot& s = m_slots[i];
  // A later entry with the same value has taken over last, so the slot is still needed: in a
  // prefilled list with max 4 and equal values at 3 and 6, entry 3 leaves when 7 is noted and
  // finds last = 6.
  if (s.last != entry) return;
  s.last = -1;
  if (s.first < 0) {
    // Locate stops at the first empty slot, so a plain hole here could hide values placed further
    // along the same run.
    EraseProbed(
        m_slots, i, [](const Slot& t) { return t.first < 0 && t.last < 0; },
        [](const Slot& t) { return t.hash; });
  }
}

std::int32_t V2_ReachSearcher::Search_Add(const Vector2<double>& pos) {
  const std::int32_t n = std::int32_t(m_pnts->size());
  if (HasNaN(KeyOf(pos))) {
    m_pnts->push_back(pos);
    Leave(std::int64_t(n) - m_max);
    return n;
  }
  const std::uint32_t hash = ExactHash(KeyOf(pos));
  const std::size_t i = Locate(hash, pos);
  const Slot& s = m_slots[i];
  if (s.first >= 0 || s.last >= 0) {
    // An entry the limit lets the scan reach is among the first max or the
    // last max, and a value's first and last entries there are its first
    // and last in the whole list: what the scan's answer depends on.
    const ExactSpan span{s.first >= 0 ? s.first : s.last, s.last >= 0 ? s.last : s.first};
    const std::int32_t found = TwoEndedPick(span, n, std::uint32_t(m_max));
    if (found >= 0) return found;
  }
  // The append comes first because Note and Leave read points from the list by number. Note must
  // use i before anything is erased, since an erase may move slots.
  m_pnts->push_back(pos);
  Note(n, i, hash);
  return n;
}

V3_Turn::V3_Turn(const Vector3<double>& rot) : m_none(rot == Vector3<double>(0.0, 0.0, 0.0)) {
  constexpr double kDeg = 180.0 / std::numbers::pi;
  Matrix4<double> rx;
  rx.RotateX(rot.x * kDeg);
  Matrix4<double> ry;
  ry.RotateY(rot.y * kDeg);
  // The z rotation of Matrix4 turns the other way round.
  Matrix4<double> rz;
  rz.Rotate(-rot.z * kDeg);
  // The product is applied to a column vector, so the rightmost factor, x, acts first, then y,
  // then z.
  m_matrix = (rz * ry) * rx;
}

std::vector<Vector3<double>> V3_Turn::operator()(const std::vector<Vector3<double>>& pnts) const {
  // The identity would turn -0 into 0: no turn leaves the points as they are.
  return m_none ? pnts : Matrix_Multiply(m_matrix, pnts);
}

void V3_Turn::TurnAll(std::vector<Vector3<double>>* pnts) const {
  if (m_none) return;
  // Every point is turned on its own: a long list is shared out.
  constexpr std::int64_t kParallelPoints = 1 << 15;
  const std::int64_t n = std::int64_t(pnts->size());
  // The turned point is complete before it replaces p[i], so no component is overwritten while
  // still needed, and each step writes only its own point.
  Vector3<double>* const p = pnts->data();
#pragma omp parallel for schedule(static) if (n >= kParallelPoints)
  for (std::int64_t i = 0; i < n; ++i) p[i] = (*this)(p[i]);
}

std::vector<Vector3<double>> V3_Rotate(const std::vector<Vector3<double>>& pnts_,
                                       const Vector3<double>& rot) {
  return V3_Turn(rot)(pnts_);
}

std::vector<Vector3<double>> V3_Scale(const std::vector<Vector3<double>>& pnts_,
                                      const Vector3<double>& scale, bool rev) {
  if (scale == Vector3<double>(1.0, 1.0, 1.0)) return pnts_;
  std::vector<Vector3<double>> out;
  out.reserve(pnts_.size());
  for (const Vector3<double>& p : pnts_) out.push_back(p * scale);
  const int negatives = (scale.x < 0.0) + (scale.y < 0.0) + (scale.z < 0.0);
  // Mirroring turns the sense of an outline round, and reversing its points restores it. (-1, 1,
  // 1) reverses; (-1, -1, 1) is a half turn and keeps the order.
  if (rev && negatives % 2 == 1) std::reverse(out.begin(), out.end());
  return out;
}

// For (2, 1, 1) this gives (1, 2, 2), the direction of (1/2, 1, 1). For the mirror (-1, 1, 1) it
// gives (-1, 1, 1), where the products without the sign, (1, -1, -1), would point the opposite
// way.
Vector3<double> V3_NormalScale(const Vector3<double>& scale) {
  const int negatives = (scale.x < 0.0) + (scale.y < 0.0) + (scale.z < 0.0);
  const double sign = negatives % 2 == 1 ? -1.0 : 1.0;
  return {scale.y * scale.z * sign, scale.x * scale.z * sign, scale.x * scale.y * sign};
}

struct V3_Searcher::Impl : IndexedList<Vector3<double>, 3> {
  using IndexedList::IndexedList;
};

V3_Searcher::V3_Searcher(std::vector<Vector3<double>>* pnts)
    : m_impl(std::make_unique<Impl>(pnts)) {}
// Defaulted here because destroying the unique_ptr's target needs the complete Impl. A moved-from
// searcher has no Impl left to search with.
V3_Searcher::V3_Searcher(V3_Searcher&&) noexcept = default;
V3_Searcher& V3_Searcher::operator=(V3_Searcher&&) noexcept = default;
V3_Searcher::~V3_Searcher() = default;

std::int32_t V3_Searcher::Search(const Vector3<double>& pos, std::uint32_t max) {
  return m_impl->Search(pos, max);
}

std::int32_t V3_Searcher::Search_Add(const Vector3<double>& pos, std::uint32_t max) {
  return m_impl->Search_Add(pos, max);
}

// Empties the index only; the next search reads the whole list in again through Sync.
void V3_Searcher::Reset() { m_impl->index.Clear(); }

struct V2_Searcher::Impl : IndexedList<Vector2<double>, 2> {
  using IndexedList::IndexedList;
};

V2_Searcher::V2_Searcher(std::vector<Vector2<double>>* pnts)
    : m_impl(std::make_unique<Impl>(pnts)) {}
V2_Searcher::V2_Searcher(V2_Searcher&&) noexcept = default;
V2_Searcher& V2_Searcher::operator=(V2_Searcher&&) noexcept = default;
V2_Searcher::~V2_Searcher() = default;

std::int32_t V2_Searcher::Search(const Vector2<double>& pos, std::uint32_t max) {
  return m_impl->Search(pos, max);
}

std::int32_t V2_Searcher::Search_Add(const Vector2<double>& pos, std::uint32_t max) {
  return m_impl->Search_Add(pos, max);
}

void V2_Searcher::Reset() { m_impl->index.Clear(); }
