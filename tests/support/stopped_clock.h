// The suite's calendar time stopped at the moment the object was made, for
// its lifetime: a test that names today's work folder itself and has the code
// name it too gets the same day from both, even when the run crosses
// midnight.
#pragma once

#include "platform/time_now.h"

#include <cstdint>

namespace quenta_test {

class StoppedClock {
 public:
  StoppedClock() : clock_([now = platform::time_now()] { return now; }) {}
  StoppedClock(const StoppedClock&) = delete;
  StoppedClock& operator=(const StoppedClock&) = delete;

 private:
  platform::ScopedTimeSource clock_;
};

}  // namespace quenta_test
