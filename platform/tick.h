// The system tick: milliseconds of a monotonic clock as a 32-bit value that
// wraps after about 49.7 days, the form the suite's timing code expects.
// Tests replace the source with ScopedTickSource so that nothing waits.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TickSource = std::function<std::uint32_t()>;

// CLOCK_MONOTONIC in milliseconds, truncated to 32 bits, unless a
// ScopedTickSource is live.
std::uint32_t tick_count();

// Makes tick_count() answer from `source` for the guard's lifetime and
// restores the previous source afterwards. Guards nest; install and remove
// them on one thread while no other thread reads the tick.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(TickSource source);
  ~ScopedTickSource();
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  TickSource source_;
  const TickSource* previous_;
};

}  // namespace platform
