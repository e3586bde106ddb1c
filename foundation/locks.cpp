#include "foundation/locks.h"

#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/signals.h"

#include <cerrno>
#include <mutex>
#include <string>

_MutexS_::_MutexS_(int, const wchar_t* name) : mutex(name != nullptr ? name : L"") {}

int _MutexS_::Lock(std::uint32_t to) { return mutex.lock(to) ? 1 : 0; }

int _MutexS_::Unlock() { return mutex.unlock() ? 1 : 0; }

namespace {

// An address that only the calling thread has while it lives.
const void* this_thread_marker() {
  thread_local const char marker = 0;
  return &marker;
}

}  // namespace

int _CriticalS_::Lock() {
  section.lock();
  owner.store(this_thread_marker());
  ++depth;
  return 1;
}

int _CriticalS_::Unlock() {
  if (owner.load() != this_thread_marker()) return 0;
  if (--depth == 0) owner.store(nullptr);
  section.unlock();
  return 1;
}

W_mutex::W_mutex(const wchar_t* name) : mutex(name != nullptr ? name : L"") {}

bool W_mutex::Is_exist() { return mutex.existed(); }

std::atomic<std::int32_t>* get_a_state() {
  static std::atomic<std::int32_t> state{0};
  return &state;
}

namespace {

constexpr std::uint32_t kPollInterval = 100;
constexpr int kMaxPolls = 100000;

const wchar_t* event_name(std::uint32_t ctrl_type) {
  switch (ctrl_type) {
    case platform::ctrl_c_event:
      return L"\tCTRL_C_EVENT\t";
    case platform::ctrl_break_event:
      return L"\tCTRL_BREAK_EVENT\t";
    case platform::ctrl_close_event:
      return L"\tCTRL_CLOSE_EVENT\t";
    case platform::ctrl_logoff_event:
      return L"\tCTRL_LOGOFF_EVENT\t";
    case platform::ctrl_shutdown_event:
      return L"\tCTRL_SHUTDOWN_EVENT\t";
    default:
      return L"\tCTRL_???_EVENT\t";
  }
}

bool ends_session(std::uint32_t ctrl_type) {
  return ctrl_type == platform::ctrl_close_event || ctrl_type == platform::ctrl_logoff_event ||
         ctrl_type == platform::ctrl_shutdown_event;
}

}  // namespace

int A_state_HandlerRoutine(std::uint32_t ctrl_type) {
  std::atomic<std::int32_t>& state = *get_a_state();
  // With no job to stop, waiting for one to finish would hold the event
  // until the wait gives up; the event takes its default course instead.
  if (state.load() == 0) {
    platform::write_error(L"CtrlHandler ... Idle ??  \n");
    platform::write_error(event_name(ctrl_type));
    platform::host().beep(platform::beep_default);
    return 0;
  }
  state.store(2);
  platform::write_error(event_name(ctrl_type));
  platform::host().beep(platform::beep_default);
  for (int i = 0; i < kMaxPolls && state.load() != 0; ++i) {
    platform::host().sleep(kPollInterval);
  }
  platform::host().sleep(1000);
  return ends_session(ctrl_type) ? 0 : 1;
}

AP_state::AP_state() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    if (!platform::add_console_handler(A_state_HandlerRoutine)) {
      platform::write_error(L"::SetConsoleCtrlHandler ... " + std::to_wstring(errno) + L"\n");
    }
  });
  std::atomic<std::int32_t>& state = *get_a_state();
  if (state.load() != 0) platform::write_error(L"Set_start  ... cannot start\n");
  state.store(1);
}

AP_state::~AP_state() {
  std::atomic<std::int32_t>& state = *get_a_state();
  if (state.load() == 0) platform::write_error(L"Set_finish  ... Idle ??    \n");
  state.store(0);
}

bool AP_state::Is_break() {
  if (platform::host().is_ui_thread()) platform::host().pump_messages();
  return get_a_state()->load() == 2;
}
