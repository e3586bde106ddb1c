/*
 * Decides which host answers a user-interface request and supplies the headless one that answers
 * without a window. A lookup tries the calling thread's own host, then the installed one, then a
 * shared headless instance. Both pointers are borrowed, so a host has to outlive its installation.
 * The guards put back what they found, so nested ones must end in reverse order.
 */
#include "platform/host.h"

#include "platform/error_stream.h"
#include "platform/never_destroyed.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

std::atomic<Host*> installed_host{nullptr};
thread_local Host* thread_host = nullptr;

}  // namespace

// Icon bits lie outside both masks and have no effect. For mb_yes_no | mb_default_button2 (0x104)
// the set is 0x4 and the button 0x100, giving id_no; with mb_default_button3 a two-button set
// falls back to its first answer, id_yes.
int default_answer(std::uint32_t type) {
  const std::uint32_t button = type & mb_default_mask;
  const auto pick = [button](int first, int second, int third) {
    return button == mb_default_button2 ? second : button == mb_default_button3 ? third : first;
  };
  switch (type & mb_button_mask) {
    case mb_ok_cancel:
      return pick(id_ok, id_cancel, id_ok);
    case mb_abort_retry_ignore:
      return pick(id_abort, id_retry, id_ignore);
    case mb_yes_no_cancel:
      return pick(id_yes, id_no, id_cancel);
    case mb_yes_no:
      return pick(id_yes, id_no, id_yes);
    case mb_retry_cancel:
      return pick(id_retry, id_cancel, id_retry);
    default:
      return id_ok;
  }
}

// The result refers into `monitors`, so it is valid only as long as that vector is unchanged.
const Monitor& nearest_of(const std::vector<Monitor>& monitors, int x, int y) {
  // Squared distance from the point to the area; 0 inside it.
  const auto distance = [x, y](const Rect& r) {
    const auto gap = [](long v, long low, long high) {
      // Right and bottom edges are exclusive: for an area from 0 to 1920, x = 1920 is at distance
      // 1, and a neighbour starting there has 0 and wins.
      return v < low ? low - v : v >= high ? v - high + 1 : 0;
    };
    const long dx = gap(x, r.left, r.right);
    const long dy = gap(y, r.top, r.bottom);
    return dx * dx + dy * dy;
  };
  const Monitor* best = &monitors.front();
  for (const Monitor& m : monitors) {
    // Strictly less, so the earlier monitor stays on a tie.
    if (distance(m.area) < distance(best->area)) {
      best = &m;
    }
  }
  return *best;
}

int HeadlessHost::message_box(const std::wstring& text, const std::wstring& caption,
                              std::uint32_t type) {
  std::wstring line = caption.empty() ? text : caption + L": " + text;
  // Adds a line end only where the text has none, so messages do not run together.
  if (line.empty() || line.back() != L'\n') {
    line += L'\n';
  }
  write_error(line);
  return default_answer(type);
}

// On Linux the main thread's id equals the process id.
bool HeadlessHost::is_ui_thread() const { return ::gettid() == ::getpid(); }
bool HeadlessHost::has_main_window() const { return false; }
std::wstring HeadlessHost::main_window_title() const { return {}; }
void HeadlessHost::set_main_window_title(const std::wstring&) {}
bool HeadlessHost::has_status_bar() const { return false; }
Rect HeadlessHost::status_pane_rect() const { return {}; }
Rect HeadlessHost::status_bar_client_rect() const { return {}; }
void HeadlessHost::set_status_text(const std::wstring&) {}
void HeadlessHost::fill_status_bar(const RoundRectFill&) {}
void HeadlessHost::invalidate_status_bar() {}
std::uint32_t HeadlessHost::button_face_color() const { return 0x00F0F0F0; }
void HeadlessHost::pump_messages() {}
void HeadlessHost::beep(std::uint32_t) {}

void HeadlessHost::sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int HeadlessHost::dpi() const { return 96; }
int HeadlessHost::monitor_count() const { return 1; }

Monitor HeadlessHost::primary_monitor() const {
  const Rect screen{0, 0, 1920, 1080};
  return {screen, screen};
}

Monitor HeadlessHost::nearest_monitor(int, int) const { return primary_monitor(); }

std::optional<std::vector<std::wstring>> HeadlessHost::choose_files(const FileChooserRequest&) {
  return std::nullopt;
}

std::optional<std::wstring> HeadlessHost::choose_folder(const FolderChooserRequest&) {
  return std::nullopt;
}

bool HeadlessHost::set_clipboard_text(const std::wstring&) { return false; }
std::optional<std::wstring> HeadlessHost::clipboard_text() { return std::nullopt; }

Host& host() {
  if (thread_host != nullptr) return *thread_host;
  if (Host* h = installed_host.load(std::memory_order_acquire)) {
    return *h;
  }
  // Never destroyed: objects torn down at exit may still show a box or beep.
  static NeverDestroyed<HeadlessHost> headless;
  return headless.get();
}

// The release here pairs with the acquire in host(): a thread that sees the pointer also sees the
// host as it was set up before installation.
Host* set_host(Host* h) { return installed_host.exchange(h, std::memory_order_acq_rel); }

// Changes only the constructing thread's pointer, so the guard has to be destroyed in that same
// thread.
ThreadHost::ThreadHost(Host& h) : previous_(std::exchange(thread_host, &h)) {}
ThreadHost::~ThreadHost() { thread_host = previous_; }

}  // namespace platform
