#include "platform/signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <future>

namespace {

std::atomic<bool> armed{false};
std::promise<std::uint32_t>* received = nullptr;

// Deals with events only while a test waits for one; otherwise the event
// takes its default course as in any program.
int record(std::uint32_t event) {
  if (!armed.exchange(false)) return 0;
  received->set_value(event);
  return 1;
}

TEST(ConsoleSignals, ReachTheHandlerOnTheSignalThreadAndTheProgramGoesOn) {
  ASSERT_TRUE(platform::add_console_handler(record));
  struct Case {
    int signal_number;
    std::uint32_t event;
  };
  const Case cases[] = {
      {SIGINT, platform::ctrl_c_event},
      {SIGHUP, platform::ctrl_close_event},
      {SIGTERM, platform::ctrl_shutdown_event},
  };
  for (const Case& c : cases) {
    struct sigaction current {};
    sigaction(c.signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // ignored when the test began (nohup)
    std::promise<std::uint32_t> promise;
    received = &promise;
    armed = true;
    ASSERT_EQ(::raise(c.signal_number), 0);
    EXPECT_EQ(promise.get_future().get(), c.event);
  }
}

}  // namespace
