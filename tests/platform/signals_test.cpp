#include "platform/signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(ConsoleSignals, AForkedChildEndsByTheSignalsDefaultAction) {
  ASSERT_TRUE(platform::watch_console_signals());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::raise(SIGTERM);  // would be handed to a thread the child does not have
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
