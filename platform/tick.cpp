#include "platform/tick.h"

#include <atomic>
#include <ctime>
#include <utility>

namespace platform {

namespace {

// Readers on worker threads only load the pointer; the guard owns the
// function it points to.
std::atomic<const TickSource*> current_source{nullptr};

std::uint32_t monotonic_milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

}  // namespace

std::uint32_t tick_count() {
  const TickSource* source = current_source.load(std::memory_order_acquire);
  if (source != nullptr && *source) {
    return (*source)();
  }
  return monotonic_milliseconds();
}

ScopedTickSource::ScopedTickSource(TickSource source)
    : source_(std::move(source)),
      previous_(current_source.exchange(&source_, std::memory_order_acq_rel)) {}

ScopedTickSource::~ScopedTickSource() {
  current_source.store(previous_, std::memory_order_release);
}

}  // namespace platform
