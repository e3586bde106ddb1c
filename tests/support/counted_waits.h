// The clock of the suite's retries (a file that another program holds is
// tried again every 100 ms for up to 10 seconds, through the host's sleep),
// counted instead of waited for one scope: a test of a write that must fail
// sees all its retries at once, and can check that they were made.
#pragma once

#include "platform/host.h"

#include <atomic>
#include <cstdint>

namespace quenta_test {

class CountedWaits {
 public:
  CountedWaits() : scoped_(host_) {}
  CountedWaits(const CountedWaits&) = delete;
  CountedWaits& operator=(const CountedWaits&) = delete;

  // The milliseconds the code asked to sleep so far.
  std::uint64_t waited_ms() const { return host_.waited; }

 private:
  struct CountingHost : platform::HeadlessHost {
    void sleep(std::uint32_t milliseconds) override { waited += milliseconds; }
    std::atomic<std::uint64_t> waited = 0;
  };
  CountingHost host_;
  platform::ScopedHost scoped_;
};

}  // namespace quenta_test
