// The calendar time: seconds since 1970-01-01 00:00 UTC, the time stamps the
// suite writes into names and texts. Tests replace the source with
// ScopedTimeSource so that a formatted "now" is known in advance.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TimeSource = std::function<std::int64_t()>;

// The system's calendar time unless a ScopedTimeSource is live.
std::int64_t time_now();

// Makes time_now() answer from `source` for the guard's lifetime and restores
// the previous source afterwards. Guards nest; install and remove them on one
// thread while no other thread reads the time.
class ScopedTimeSource {
 public:
  explicit ScopedTimeSource(TimeSource source);
  ~ScopedTimeSource();
  ScopedTimeSource(const ScopedTimeSource&) = delete;
  ScopedTimeSource& operator=(const ScopedTimeSource&) = delete;

 private:
  TimeSource source_;
  const TimeSource* previous_;
};

}  // namespace platform
