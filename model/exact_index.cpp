#include "model/exact_index.h"

#include <algorithm>

std::int32_t TwoEndedPick(const ExactSpan& s, std::int64_t n, std::uint32_t max) {
  // An entry k is met in step min(k, n - 1 - k): from the front (order 2k)
  // in the first half, from the back (order 2(n - 1 - k) + 1) in the second.
  // The lowest equal entry is the earliest from the front, the highest the
  // earliest from the back, so one of the two is the answer.
  auto order = [n](std::int64_t k) { return 2 * k < n ? 2 * k : 2 * (n - 1 - k) + 1; };
  auto step = [n](std::int64_t k) { return std::min(k, n - 1 - k); };
  const std::int64_t best = order(s.first) <= order(s.last) ? s.first : s.last;
  return step(best) < std::int64_t(max) ? std::int32_t(best) : -1;
}
