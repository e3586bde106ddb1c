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

A_state& get_a_state() {
  static A_state state;
  return state;
}

namespace {

constexpr std::uint32_t kPollInterval = 100;
constexpr int kMaxPolls = 100000;
// How long the end of the session waits for a stopped job to clean up.
constexpr int kGracePolls = 50;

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

bool A_state::Is_Idle() { return get_a_state().load() == idle; }

bool A_state::Is_WaitStop() {
  Wait();
  return get_a_state().load() == stop_requested;
}

bool A_state::Set_start() {
  if (!Is_Idle()) platform::write_error(L"Set_start  ... cannot start\n");
  get_a_state().store(started);
  return true;
}

bool A_state::Set_finish() {
  if (Is_Idle()) platform::write_error(L"Set_finish  ... Idle ??    \n");
  get_a_state().store(idle);
  return true;
}

bool A_state::Req_stop() {
  if (Is_Idle()) platform::write_error(L"Req_stop    ... Idle ??    \n");
  get_a_state().store(stop_requested);
  return true;
}

bool A_state::Wait() {
  if (platform::host().is_ui_thread()) platform::host().pump_messages();
  return true;
}

bool A_state::Set_handler() {
  if (platform::add_console_handler(A_state_HandlerRoutine)) return true;
  platform::write_error(L"::SetConsoleCtrlHandler ... " + std::to_wstring(errno) + L"\n");
  return false;
}

bool A_state_wait_stop() {
  for (int i = 0; i < kMaxPolls && !A_state::Is_Idle(); ++i) platform::host().sleep(kPollInterval);
  return true;
}

int A_state_HandlerRoutine(std::uint32_t ctrl_type) {
  // With no job to stop the event takes its default course; a request left
  // standing would stop the next job before it began.
  if (A_state::Is_Idle()) {
    platform::write_error(L"CtrlHandler ... Idle ??  \n");
    platform::write_error(event_name(ctrl_type));
    platform::host().beep(platform::beep_default);
    return 0;
  }
  get_a_state().store(A_state::stop_requested);
  platform::write_error(event_name(ctrl_type));
  platform::host().beep(platform::beep_default);
  if (!ends_session(ctrl_type)) return 1;
  // The program is about to end: a few seconds for the job to stop what it
  // runs and remove what it wrote.
  for (int i = 0; i < kGracePolls && !A_state::Is_Idle(); ++i)
    platform::host().sleep(kPollInterval);
  return 0;
}

AP_state::AP_state() {
  static std::once_flag installed;
  std::call_once(installed, [] { A_state::Set_handler(); });
  A_state::Set_start();
}

AP_state::~AP_state() { A_state::Set_finish(); }

bool AP_state::Is_break() { return A_state::Is_WaitStop(); }
