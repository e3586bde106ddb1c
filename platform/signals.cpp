#include "platform/signals.h"

#include "platform/leftovers.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform {
namespace {

constexpr std::array kWatched = {SIGINT, SIGHUP, SIGTERM};

// Trivially destructible on purpose: the signal thread may still read these
// while the program's static objects are being destroyed at exit.
constexpr std::size_t kTableSize = 16;
std::array<std::atomic<ConsoleHandler>, kTableSize> handlers{};
std::atomic<std::size_t> handler_count{0};
std::array<std::atomic<TerminationHook>, kTableSize> hooks{};
std::atomic<std::size_t> hook_count{0};
std::mutex table_mutex;

std::atomic<bool> watching{false};
pthread_t signal_thread;

sigset_t watched_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kWatched) sigaddset(&set, s);
  return set;
}

// Runs on whatever thread the system picked; the signal thread has the
// signals blocked, so it gets them pending and takes them with sigwait.
extern "C" void hand_over(int signal_number) {
  const int saved = errno;
  pthread_kill(signal_thread, signal_number);
  errno = saved;
}

bool handled_by_program(int signal_number) {
  const std::uint32_t event = console_event_of(signal_number);
  for (std::size_t i = handler_count.load(); i-- > 0;) {
    const ConsoleHandler handler = handlers[i].load();
    if (handler != nullptr && handler(event) != 0) return true;
  }
  return false;
}

[[noreturn]] void end_by(int signal_number) {
  // The files and work folders in flight go first, so that the hooks'
  // removal of emptied folders finds them empty.
  remove_leftovers();
  for (std::size_t i = hook_count.load(); i-- > 0;) {
    if (const TerminationHook hook = hooks[i].load()) hook();
  }
  // The default action, so that the parent sees the program ended by the
  // signal.
  ::signal(signal_number, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);
}

extern "C" void* watch(void*) {
  const sigset_t set = watched_set();
  for (;;) {
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) continue;
    if (!handled_by_program(signal_number)) end_by(signal_number);
  }
}

// A child forked without exec has no signal thread: the hand-over would lose
// its signals, so it gets the default actions back until it watches itself.
void forget_watch_in_child() {
  for (const int s : kWatched) {
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == hand_over) {
      ::signal(s, SIG_DFL);
    }
  }
  watching.store(false);
}

bool start_watch() {
  static const bool fork_handled = pthread_atfork(nullptr, nullptr, forget_watch_in_child) == 0;
  (void)fork_handled;
  const sigset_t set = watched_set();
  sigset_t previous;
  // The new thread inherits the blocked set; the caller gets its own back.
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  const bool started = pthread_create(&signal_thread, &attributes, watch, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!started) return false;
  for (const int s : kWatched) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = hand_over;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(s, &action, nullptr);
  }
  return true;
}

template <typename T>
bool add_to(std::array<std::atomic<T>, kTableSize>& table, std::atomic<std::size_t>& count,
            T item) {
  const std::lock_guard guard(table_mutex);
  const std::size_t n = count.load();
  if (n == kTableSize) return false;
  table[n].store(item);
  count.store(n + 1);
  return true;
}

}  // namespace

std::uint32_t console_event_of(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return ctrl_c_event;
    case SIGHUP:
      return ctrl_close_event;
    case SIGTERM:
      return ctrl_shutdown_event;
    default:
      return ctrl_break_event;
  }
}

bool watch_console_signals() {
  if (watching.load()) return true;
  const std::lock_guard guard(table_mutex);
  if (watching.load()) return true;
  watching.store(start_watch());
  return watching.load();
}

bool add_console_handler(ConsoleHandler handler) {
  return add_to(handlers, handler_count, handler) && watch_console_signals();
}

bool add_termination_hook(TerminationHook hook) {
  return add_to(hooks, hook_count, hook) && watch_console_signals();
}

}  // namespace platform
