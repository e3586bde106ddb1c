// Items that join two position numbers (face sides, ridges), grouped by
// their pair either way round: bucketed by the smaller number, which is
// direct addressing for the numbers of a part's positions, and sorted by the
// larger one within a bucket. Building and searching stay linear and go
// through memory mostly in order, so large parts cost no more per item
// than small ones. Pairs with a number outside the positions (a stale or
// hostile number) sit in a sorted side list.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class PairBuckets {
 public:
  struct Entry {
    std::int32_t high;     // the larger number of the pair
    std::uint32_t itemUp;  // the item's number, and in the top bit whether it runs up
    std::int32_t Item() const { return std::int32_t(itemUp & 0x7FFFFFFFu); }
    // Whether the item runs from the smaller number to the larger one.
    bool Up() const { return (itemUp >> 31) != 0; }
  };

  // The items 0 .. count - 1, pair(i) giving the two numbers of item i;
  // range is the number of positions.
  template <typename GetPair>
  PairBuckets(std::int64_t count, std::int32_t range, GetPair pair);

  // The lowest item joining a and b, or -1.
  std::int32_t First(std::int32_t a, std::int32_t b) const;

  // The buckets, each a run of entries sorted by (high, item); one more
  // bucket than the range holds the pairs outside it, sorted by (low, high,
  // item). Equal pairs are neighbours within a bucket.
  std::int64_t BucketCount() const { return std::int64_t(m_start.size()) - 1; }
  std::span<const Entry> Bucket(std::int64_t b) const;
  // The smaller number of an entry of the last bucket.
  std::int32_t OutsideLow(std::int64_t at) const { return m_outsideLow[std::size_t(at)]; }

 private:
  void Sort();

  std::int32_t m_range;
  std::vector<std::int64_t> m_start;  // range + 2 entries
  std::vector<Entry> m_entries;
  std::vector<std::int32_t> m_outsideLow;  // beside the entries of the last bucket
};

template <typename GetPair>
PairBuckets::PairBuckets(std::int64_t count, std::int32_t range, GetPair pair)
    : m_range(range), m_start(std::size_t(range) + 2, 0) {
  auto inside = [range](std::int32_t lo, std::int32_t hi) { return lo >= 0 && hi < range; };
  for (std::int64_t i = 0; i < count; ++i) {
    const auto [a, b] = pair(i);
    const std::int32_t lo = a < b ? a : b;
    const std::int32_t hi = a < b ? b : a;
    ++m_start[inside(lo, hi) ? std::size_t(lo) + 1 : std::size_t(range) + 1];
  }
  for (std::size_t k = 1; k < m_start.size(); ++k) m_start[k] += m_start[k - 1];
  std::vector<std::int64_t> next(m_start.begin(), m_start.end() - 1);
  m_entries.resize(std::size_t(m_start.back()));
  m_outsideLow.resize(std::size_t(m_start.back() - m_start[std::size_t(range)]));
  for (std::int64_t i = 0; i < count; ++i) {
    const auto [a, b] = pair(i);
    const std::int32_t lo = a < b ? a : b;
    const std::int32_t hi = a < b ? b : a;
    const std::size_t bucket = inside(lo, hi) ? std::size_t(lo) : std::size_t(range);
    const std::int64_t at = next[bucket]++;
    m_entries[std::size_t(at)] = Entry{hi, std::uint32_t(i) | (a < b ? 0x80000000u : 0u)};
    if (bucket == std::size_t(range)) m_outsideLow[std::size_t(at - m_start[bucket])] = lo;
  }
  Sort();
}
