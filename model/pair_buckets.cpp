/*
 * Puts the filled buckets in order, then answers pair look-ups by binary search in them. First
 * relies on the order Sort leaves, so Sort has to run before it. Pairs outside the range share the
 * last bucket, whose smaller numbers lie in m_outsideLow, index for index beside its entries.
 */
#include "model/pair_buckets.h"

#include <algorithm>
#include <tuple>

void PairBuckets::Sort() {
  auto byHighThenItem = [](const Entry& l, const Entry& r) {
    return l.high != r.high ? l.high < r.high : l.Item() < r.Item();
  };
  const std::int64_t buckets = std::int64_t(m_range);
  // Most buckets hold a few entries in item order already.
  for (std::int64_t b = 0; b < buckets; ++b) {
    auto first = m_entries.begin() + m_start[std::size_t(b)];
    auto last = m_entries.begin() + m_start[std::size_t(b) + 1];
    if (last - first > 1 && !std::is_sorted(first, last, byHighThenItem)) {
      std::sort(first, last, byHighThenItem);
    }
  }
  const std::size_t from = std::size_t(m_start[std::size_t(m_range)]);
  const std::size_t n = m_outsideLow.size();
  if (n < 2) return;
  // Sorting indices gives one permutation for both lists, so each entry keeps its own low number.
  // With lows 5, 3 the order becomes 1, 0, and entries and lows are both swapped.
  std::vector<std::size_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
    const Entry& el = m_entries[from + l];
    const Entry& er = m_entries[from + r];
    return std::tuple(m_outsideLow[l], el.high, el.Item()) <
           std::tuple(m_outsideLow[r], er.high, er.Item());
  });
  std::vector<Entry> entries(n);
  std::vector<std::int32_t> lows(n);
  for (std::size_t k = 0; k < n; ++k) {
    entries[k] = m_entries[from + order[k]];
    lows[k] = m_outsideLow[order[k]];
  }
  std::copy(entries.begin(), entries.end(), m_entries.begin() + std::ptrdiff_t(from));
  m_outsideLow = std::move(lows);
}

std::span<const PairBuckets::Entry> PairBuckets::Bucket(std::int64_t b) const {
  const std::size_t first = std::size_t(m_start[std::size_t(b)]);
  const std::size_t last = std::size_t(m_start[std::size_t(b) + 1]);
  return std::span<const Entry>(m_entries.data() + first, last - first);
}

std::int32_t PairBuckets::First(std::int32_t a, std::int32_t b) const {
  const std::int32_t lo = std::min(a, b);
  const std::int32_t hi = std::max(a, b);
  // As lo <= hi, these two tests put both numbers within 0 .. m_range - 1.
  if (lo >= 0 && hi < m_range) {
    const std::span<const Entry> bucket = Bucket(lo);
    // Stops at the first entry whose high is not below hi; equal highs are sorted by item, so a
    // match is the pair's lowest item.
    auto it = std::lower_bound(bucket.begin(), bucket.end(), hi,
                               [](const Entry& e, std::int32_t h) { return e.high < h; });
    return it != bucket.end() && it->high == hi ? it->Item() : -1;
  }
  const std::span<const Entry> outside = Bucket(m_range);
  std::size_t l = 0;
  std::size_t r = outside.size();
  while (l < r) {
    const std::size_t mid = (l + r) / 2;
    if (std::tie(m_outsideLow[mid], outside[mid].high) < std::tie(lo, hi)) {
      l = mid + 1;
    } else {
      r = mid;
    }
  }
  // The search may end past the last entry or on a larger pair, hence the test for equality.
  return l < outside.size() && m_outsideLow[l] == lo && outside[l].high == hi ? outside[l].Item()
                                                                              : -1;
}
