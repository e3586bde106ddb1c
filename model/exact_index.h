// Index from exact coordinate values to the entries of a growing list that
// hold them, for the searches of the mesh model: equal means == on every
// coordinate, so -0.0 and 0.0 are one key and a value holding NaN is never
// found. Entries are recorded in ascending order; a key keeps its first and
// its last entry, which is all that a first-match or a two-ended scan needs.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "geometry/point.h"
#include "geometry/vector.h"

template <std::size_t N>
struct ExactKey {
  std::array<double, N> v{};

  bool operator==(const ExactKey& o) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (!(v[i] == o.v[i])) return false;
    }
    return true;
  }
  bool HasNaN() const {
    for (double d : v) {
      if (std::isnan(d)) return true;
    }
    return false;
  }
};

struct ExactKeyHash {
  template <std::size_t N>
  std::size_t operator()(const ExactKey<N>& k) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (double d : k.v) {
      // Adding 0.0 turns -0.0 into 0.0, as == already treats them.
      h = (h ^ std::bit_cast<std::uint64_t>(d + 0.0)) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    return std::size_t(h);
  }
};

inline ExactKey<2> KeyOf(const Vector2<double>& p) { return {{p.x, p.y}}; }
inline ExactKey<3> KeyOf(const Vector3<double>& p) { return {{p.x, p.y, p.z}}; }
inline ExactKey<2> KeyOf(const P2& p) { return {{p.x, p.y}}; }
inline ExactKey<3> KeyOf(const P3& p) { return {{p.x, p.y, p.z}}; }

// The first and the last entry holding one value.
struct ExactSpan {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

template <std::size_t N>
class ExactIndex {
 public:
  void Clear() {
    m_spans.clear();
    m_count = 0;
  }
  // Number of entries recorded so far, NaN entries included.
  std::int32_t Count() const { return m_count; }
  // Records the next entry; its number is Count().
  void Add(const ExactKey<N>& k) {
    const std::int32_t pos = m_count++;
    if (k.HasNaN()) return;
    auto [it, added] = m_spans.try_emplace(k, ExactSpan{pos, pos});
    if (!added) it->second.last = pos;
  }
  const ExactSpan* Find(const ExactKey<N>& k) const {
    if (k.HasNaN()) return nullptr;
    auto it = m_spans.find(k);
    return it == m_spans.end() ? nullptr : &it->second;
  }
  // The first entry holding k, or -1.
  std::int32_t First(const ExactKey<N>& k) const {
    const ExactSpan* s = Find(k);
    return s != nullptr ? s->first : -1;
  }

 private:
  std::unordered_map<ExactKey<N>, ExactSpan, ExactKeyHash> m_spans;
  std::int32_t m_count = 0;
};

// What a scan of n entries finds when step i (i = 0, 1, ... below max)
// compares entry i and then, while i < n - 1 - i, entry n - 1 - i, given
// the first and last entries of the value: -1 when neither is reached.
std::int32_t TwoEndedPick(const ExactSpan& s, std::int64_t n, std::uint32_t max);
