// Searching, turning and scaling the point lists of the vector mesh. The
// searches compare exactly and scan from both ends at once: entry 0, the
// last, entry 1, the last but one, ... for at most max steps (0xFFFFFFFF:
// no limit), so with max m only the first m and the last m entries are seen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/exact_index.h"
#include "geometry/matrix.h"
#include "geometry/vector.h"

// The entry equal to pos met first, or -1.
std::int32_t V2_Search(const std::vector<Vector2<double>>& pnts, const Vector2<double>& pos,
                       std::uint32_t max);
std::int32_t V3_Search(const std::vector<Vector3<double>>& pnts, const Vector3<double>& pos,
                       std::uint32_t max);
// The same, appending pos and returning its number when nothing is found;
// -1 only for a null list.
std::int32_t V2_Search_Add(std::vector<Vector2<double>>* pnts, const Vector2<double>& pos,
                           std::uint32_t max);
std::int32_t V3_Search_Add(std::vector<Vector3<double>>* pnts, const Vector3<double>& pos,
                           std::uint32_t max);

// Every point turned about x by rot.x, then y, then z (radians, counter-
// clockwise); sines and cosines exact on the 30-degree grid. (0, 0, 0)
// gives a copy.
std::vector<Vector3<double>> V3_Rotate(const std::vector<Vector3<double>>& pnts_,
                                       const Vector3<double>& rot);
// The turn of V3_Rotate one point at a time, for a writer that turns each
// point as it writes it: turn(p) equals V3_Rotate({p}, rot)[0].
class V3_Turn {
 public:
  explicit V3_Turn(const Vector3<double>& rot);
  // The sums of m_matrix's product with (p, 1), term by term in its order;
  // inline, as the writers turn every point as they write it.
  Vector3<double> operator()(const Vector3<double>& p) const {
    if (m_none) return p;
    const auto row = [&p](const Vector4<double>& r) {
      return r.x * p.x + r.y * p.y + r.z * p.z + r.w * 1.0;
    };
    return {row(m_matrix.rows[0]), row(m_matrix.rows[1]), row(m_matrix.rows[2])};
  }
  // Every point of a list turned.
  std::vector<Vector3<double>> operator()(const std::vector<Vector3<double>>& pnts) const;
  // Every point of a list turned where it stands.
  void TurnAll(std::vector<Vector3<double>>* pnts) const;

 private:
  bool m_none;
  Matrix4<double> m_matrix;
};
// Every point multiplied by scale per component; with rev and a mirror (an
// odd number of negative factors) the list is then reversed.
std::vector<Vector3<double>> V3_Scale(const std::vector<Vector3<double>>& pnts_,
                                      const Vector3<double>& scale, bool rev);
// The factors by which a normal is multiplied, before it is made unit
// again, when its points are scaled: the inverse transpose of the scale, as
// its cofactors (defined for a zero factor too), with the sign of the
// determinant's parity.
Vector3<double> V3_NormalScale(const Vector3<double>& scale);

// V3_Search_Add and V3_Search on one list through an index of its values:
// the same numbers as the scans, at a cost that does not grow with the list.
// The list may grow between calls; any other change to it needs Reset().
class V3_Searcher {
 public:
  explicit V3_Searcher(std::vector<Vector3<double>>* pnts);
  V3_Searcher(V3_Searcher&&) noexcept;
  V3_Searcher& operator=(V3_Searcher&&) noexcept;
  ~V3_Searcher();

  std::int32_t Search(const Vector3<double>& pos, std::uint32_t max);
  std::int32_t Search_Add(const Vector3<double>& pos, std::uint32_t max);
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

class V2_Searcher {
 public:
  explicit V2_Searcher(std::vector<Vector2<double>>* pnts);
  V2_Searcher(V2_Searcher&&) noexcept;
  V2_Searcher& operator=(V2_Searcher&&) noexcept;
  ~V2_Searcher();

  std::int32_t Search(const Vector2<double>& pos, std::uint32_t max);
  std::int32_t Search_Add(const Vector2<double>& pos, std::uint32_t max);
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// V2_Search_Add with one limit for every search, on a list that only it
// appends to. The limit hides every entry but the first max and the last
// max, so only the values there are indexed: the table stays small however
// long the list grows, and one look-up answers a search. For a small max.
class V2_ReachSearcher {
 public:
  V2_ReachSearcher(std::vector<Vector2<double>>* pnts, std::uint32_t max);

  std::int32_t Search_Add(const Vector2<double>& pos);

 private:
  // A value's first entry while among the first max, and its last while
  // among the last max; -1 where it has none there.
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t first = -1;
    std::int32_t last = -1;
  };

  // The slot holding pos, or the empty slot where it goes.
  std::size_t Locate(std::uint32_t hash, const Vector2<double>& pos) const;
  // Records entry, just appended, in slot i (Locate's answer for its value);
  // then lets go of the entry that has left the last max.
  void Note(std::int32_t entry, std::size_t i, std::uint32_t hash);
  // Takes entry, now out of reach from the end, out of the table.
  void Leave(std::int64_t entry);

  std::vector<Vector2<double>>* m_pnts;
  std::int64_t m_max;
  std::vector<Slot> m_slots;
  // The hashes of the last entries by entry number (modulo its size, at
  // least max): an entry letting go needs no hashing again.
  std::vector<std::uint32_t> m_hashes;
};

// Old numbers of one list to numbers in the packed list that the searcher
// fills: each distinct value once, in the order the old numbers are asked
// for. The search is unlimited, so each old number is looked up only once;
// a value holding NaN never matches and is added every time.
template <typename V, typename Searcher>
class Remap {
 public:
  Remap(const std::vector<V>& src, Searcher* dst)
      : m_src(src), m_dst(dst), m_memo(src.size(), kUnseen) {}

  // A number outside the old list stands for the zero value.
  std::int32_t operator()(std::int32_t i) {
    const bool inside = i >= 0 && std::size_t(i) < m_src.size();
    std::int32_t& memo = inside ? m_memo[std::size_t(i)] : m_zero;
    if (memo != kUnseen) return memo;
    const V value = inside ? m_src[std::size_t(i)] : V();
    const std::int32_t n = m_dst->Search_Add(value, kNoLimit);
    if (!HasNaN(KeyOf(value))) memo = n;
    return n;
  }

 private:
  static constexpr std::int32_t kUnseen = -2;
  static constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;
  const std::vector<V>& m_src;
  Searcher* m_dst;
  std::vector<std::int32_t> m_memo;
  std::int32_t m_zero = kUnseen;
};
