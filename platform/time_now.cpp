#include "platform/time_now.h"

#include <atomic>
#include <ctime>
#include <utility>

namespace platform {

namespace {

// Readers only load the pointer; the guard owns the function it points to.
std::atomic<const TimeSource*> current_source{nullptr};

}  // namespace

std::int64_t time_now() {
  const TimeSource* source = current_source.load(std::memory_order_acquire);
  if (source != nullptr && *source) return (*source)();
  return static_cast<std::int64_t>(std::time(nullptr));
}

ScopedTimeSource::ScopedTimeSource(TimeSource source)
    : source_(std::move(source)),
      previous_(current_source.exchange(&source_, std::memory_order_acq_rel)) {}

ScopedTimeSource::~ScopedTimeSource() {
  current_source.store(previous_, std::memory_order_release);
}

}  // namespace platform
