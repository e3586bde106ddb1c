#include "platform/signals.h"

#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::atomic<bool> armed{false};
std::promise<std::uint32_t>* received = nullptr;

// Deals with events only while a test waits for one; otherwise the event
// takes its default course as in any program.
int record(std::uint32_t event) {
  if (!armed.exchange(false)) return 0;
  received->set_value(event);
  return 1;
}

// The watch starts once per process and keeps what the process ignored at
// that moment, so these run in fresh processes that set the signals' actions
// first: SIGINT and SIGTERM at their defaults, SIGHUP ignored as under nohup.
void set_actions_of_the_start() {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_IGN);
}

TEST(ConsoleSignalsFresh, DISABLED_ReachTheHandlerUnlessIgnoredAtTheStart) {
  QUENTA_FRESH_PROCESS_ONLY();
  set_actions_of_the_start();
  ASSERT_TRUE(platform::add_console_handler(record));
  struct Case {
    int signal_number;
    std::uint32_t event;
  };
  const Case cases[] = {
      {SIGINT, platform::ctrl_c_event},
      {SIGTERM, platform::ctrl_shutdown_event},
  };
  for (const Case& c : cases) {
    std::promise<std::uint32_t> promise;
    std::future<std::uint32_t> event = promise.get_future();
    received = &promise;
    armed = true;
    ASSERT_EQ(::raise(c.signal_number), 0);
    ASSERT_EQ(event.wait_for(10s), std::future_status::ready) << c.signal_number;
    EXPECT_EQ(event.get(), c.event);
  }

  // The ignored one reaches no handler, and the program goes on.
  std::promise<std::uint32_t> promise;
  std::future<std::uint32_t> event = promise.get_future();
  received = &promise;
  armed = true;
  ASSERT_EQ(::raise(SIGHUP), 0);
  EXPECT_EQ(event.wait_for(300ms), std::future_status::timeout);
  if (!armed.exchange(false)) event.wait();  // handed over after all: let it finish
}

TEST(ConsoleSignalsFresh, DISABLED_AForkedChildEndsByTheSignalsDefaultAction) {
  QUENTA_FRESH_PROCESS_ONLY();
  set_actions_of_the_start();
  ASSERT_TRUE(platform::watch_console_signals());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::raise(SIGTERM);  // would be handed to a thread the child does not have
    ::_exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child did not end";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(ConsoleSignals, ReachTheHandlerOnTheSignalThreadUnlessIgnoredAtTheStart) {
  EXPECT_TRUE(quenta_test::run_in_fresh_process(
      "ConsoleSignalsFresh.DISABLED_ReachTheHandlerUnlessIgnoredAtTheStart"));
}

TEST(ConsoleSignals, AForkedChildEndsByTheSignalsDefaultAction) {
  EXPECT_TRUE(quenta_test::run_in_fresh_process(
      "ConsoleSignalsFresh.DISABLED_AForkedChildEndsByTheSignalsDefaultAction"));
}

}  // namespace
