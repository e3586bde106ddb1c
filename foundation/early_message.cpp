/*
 * Shows a text and a percentage bar in the status bar or the title of the main window. The setters
 * store their values in the reporter and end in Draw, bar updates passing the throttle in
 * CheckDraw first. The time of the last accepted redraw and the interval are atomics shared by all
 * reporters, since these may run on several threads. A bar needs a total other than 0 before
 * SetBarCount and SetBarInc do anything, and the destructor takes away what is still shown.
 */
#include "foundation/early_message.h"

#include "platform/dc_objects.h"
#include "platform/host.h"
#include "platform/tick.h"

#include <algorithm>
#include <atomic>

namespace early {
namespace {

// Shared by every reporter of the process. The library also makes and steps
// reporters on the worker threads of parallel loops, where they only count.
std::atomic<int> live{0};
std::atomic<std::uint32_t> lastTick{0};
std::atomic<std::uint32_t> interval{100};

// The low byte is red, so 0x000000FF is red. SetError uses the same pair the other way round.
constexpr std::uint32_t kWarningText = 0x000000FF, kWarningBack = 0x00FFFFFF;

// Only the thread that owns the main window may draw or ask about windows;
// elsewhere a reporter only counts.
bool CanDraw(const platform::Host& host) { return host.is_ui_thread() && host.has_main_window(); }

platform::Rect Inset(platform::Rect r, int left, int top, int right, int bottom) {
  return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

void Fill(platform::Host& host, const platform::Rect& rect, std::uint32_t color, int edge) {
  platform::RoundRectFill fill;
  fill.rect = rect;
  fill.color = color;
  fill.edge_kind = 5;
  fill.edge_width = edge;
  fill.edge_height = edge;
  fill.face = true;
  host.fill_status_bar(fill);
}

// Pane 0, or three quarters of the bar when the pane has no area.
platform::Rect PaneRect(platform::Host& host) {
  platform::Rect r = host.status_pane_rect();
  if (r.right <= r.left || r.bottom <= r.top) {
    r = host.status_bar_client_rect();
    // A low bar gives up less of its height: 20 pixels become 18, while 21 become 15. The last
    // Inset then takes one more from the bottom.
    const int inset = r.bottom - r.top < 21 ? 1 : 3;
    r.right = r.left + (r.right - r.left) * 3 / 4;
    r.top += inset;
    r.bottom -= inset;
  }
  return Inset(r, 1, 0, 1, 1);
}

}  // namespace

Message::Message(const std::wstring& msg, std::uint32_t msgCF, std::uint32_t msgCB) {
  int negative = live.load();
  if (negative < 0) live.compare_exchange_strong(negative, 0);
  // The level is the number of reporters alive before this one, so the first gets 0. The step
  // above lifts a negative count to 0, and only if no other thread has changed it meanwhile.
  level_ = live++;
  platform::Host& host = platform::host();
  // A reporter made on a worker thread keeps an empty title, which the destructor tests before it
  // resets a bar without text.
  if (CanDraw(host)) title_ = host.main_window_title();
  SetMessage(msg, msgCF, msgCB);
}

// A copy is counted as a live reporter with a level of its own, because its destructor takes one
// off the count again.
Message::Message(const Message& other)
    : text_(other.text_),
      msgCF_(other.msgCF_),
      msgCB_(other.msgCB_),
      barCF_(other.barCF_),
      position_(other.position_),
      count_(other.count_),
      max_(other.max_),
      barDraw_(other.barDraw_),
      level_(live++),
      drawn_(other.drawn_),
      title_(other.title_) {}

Message Message::operator=(const std::wstring& msg) {
  SetMessage(msg, kDefault, kDefault);
  return *this;
}

Message::~Message() {
  int count = live.load();
  // A failed exchange loads the current value into count, so the loop tests it afresh and never
  // takes the count below 0.
  while (count > 0 && !live.compare_exchange_weak(count, count - 1)) {
  }
  if (!text_.empty()) Reset();
  // This is for a bar shown without a text. After the Reset above position_ is 0, so the pane is
  // not cleared twice.
  if (!title_.empty() && position_ > 0) Reset();
}

int Message::SetMessage(const std::wstring& msg, std::uint32_t msgCF, std::uint32_t msgCB) {
  // Reset has to come before the new values are stored, as it empties text and colours; it also
  // ends a running bar. An empty msg skips it, so the bar's values stay and nothing is redrawn.
  if (!msg.empty()) Reset();
  text_ = msg;
  msgCF_ = msgCF;
  msgCB_ = msgCB;
  return msg.empty() ? 1 : Draw();
}

int Message::SetWarning(const std::wstring& msg, std::uint32_t timer) {
  // The text is drawn before the sound and the pause, because the sleep holds up the calling
  // thread.
  const int result = SetMessage(msg, kWarningText, kWarningBack);
  platform::host().beep(platform::beep_information);
  platform::host().sleep(timer);
  return result;
}

int Message::SetError(const std::wstring& msg, std::uint32_t timer) {
  const int result = SetMessage(msg, kWarningBack, kWarningText);
  platform::host().beep(platform::beep_question);
  platform::host().sleep(timer);
  return result;
}

int Message::Reset() {
  text_.clear();
  msgCF_ = msgCB_ = barCF_ = kDefault;
  position_ = count_ = max_ = 0;
  // A reporter that never drew leaves the window alone, so it can't wipe out what another one
  // shows. The fields are already emptied at this point, even when the thread may not draw and 0
  // is returned.
  if (drawn_ == 0) return 1;
  platform::Host& host = platform::host();
  if (!CanDraw(host)) return 0;
  if (!host.has_status_bar()) {
    host.set_main_window_title(title_);
    return 1;
  }
  Fill(host, Inset(host.status_pane_rect(), 1, 1, 1, 1), host.button_face_color(), 0);
  host.invalidate_status_bar();
  // text_ was emptied above, so this clears the status text.
  host.set_status_text(text_);
  return 1;
}

int Message::SetBar(int max, int barDraw, std::uint32_t barCF) {
  barDraw_ = barDraw;
  return SetBar(max, barCF);
}

int Message::SetBar(const std::wstring& msg, int max, int barDraw, std::uint32_t barCF) {
  barDraw_ = barDraw;
  return SetBar(msg, max, barCF);
}

int Message::SetBar(int max, std::uint32_t barCF) {
  position_ = count_ = 0;
  max_ = max;
  barCF_ = barCF;
  if (max == 0) return 1;
  barDraw_ = 1;
  // A redraw held back by the throttle still counts as success.
  return CheckDraw() ? Draw() : 1;
}

int Message::SetBar(const std::wstring& msg, int max, std::uint32_t barCF) {
  // The text is set directly and not through SetMessage, which would draw once without the bar.
  text_ = msg;
  msgCF_ = msgCB_ = kDefault;
  return SetBar(max, barCF);
}

int Message::SetBarCount(int cnt) {
  if (max_ == 0) return 0;
  if (barDraw_ > max_) return 1;
  // A full bar stays as it is until SetBar, Reset or the restart in SetBarInc puts position_ back
  // to 0.
  if (position_ >= 100) return 0;
  if (!CanDraw(platform::host())) return 0;
  // The product is taken in 64 bits, as a large cnt times 100 would overflow an int. With max_ 10,
  // cnt 4 gives 5 * 100 / 10 = 50.
  position_ = int((std::int64_t(cnt) + 1) * 100 / max_);
  // With max_ 4 and cnt 9 the 250 percent become 50. Exactly 100 is kept as the full bar.
  for (int i = 0; i < 3 && position_ > 100; ++i) position_ -= 100;
  return CheckDraw() ? Draw() : 1;
}

int Message::SetBarMax(int max) {
  // A total of 0 means "no bar", which only SetBar and Reset may bring about.
  if (max < 1) return 0;
  max_ = max;
  return 1;
}

int Message::SetBarInc() {
  if (max_ == 0) return 0;
  if (count_ < max_) {
    ++count_;
  } else {
    // A step past the total starts the bar over. The count moves on every thread, while position_
    // follows only where drawing is allowed.
    position_ = count_ = 0;
  }
  return CanDraw(platform::host()) ? SetBarCount(count_) : 0;
}

double Message::GetBarPosition() const { return max_ == 0 ? 0.0 : double(count_) / max_; }

std::wstring Message::Line() const {
  std::wstring line = text_ + L"  ";
  if (count_ > 0)
    line = text_ + L"  (" + std::to_wstring(count_) + L"/" + std::to_wstring(max_) + L")  ";
  // One square stands for 5 percent: position 43 gives 8 squares, 100 gives 20.
  for (int i = 0; i < position_ / 5; ++i) line += L"■";
  return line;
}

int Message::Draw() {
  platform::Host& host = platform::host();
  if (!CanDraw(host)) return 0;
  drawn_ = 1;
  if (!host.has_status_bar()) {
    // The squares change only every 5 percent, so the title is left as it is at a position such as
    // 43.
    if (position_ % 5 == 0) host.set_main_window_title(title_ + L"   " + Line());
    host.pump_messages();
    return 1;
  }
  // A plain text needs no painted background, so the status bar shows it by itself.
  if (msgCB_ == kDefault && msgCF_ == kDefault && max_ == 0) {
    host.set_status_text(text_);
    host.pump_messages();
    return 1;
  }
  host.set_status_text(text_);
  const platform::Rect pane = PaneRect(host);
  // The background is painted only at the start of a bar or for a text alone; later steps paint
  // over it.
  if (position_ == 0) Fill(host, pane, msgCB_ == kDefault ? host.button_face_color() : msgCB_, 0);
  // The desktop's status bar draws its text in its own colours.
  host.set_status_text(Line());
  if (max_ != 0) {
    platform::Rect half = pane;
    half.left = pane.left + (pane.right - pane.left) / 2;
    if (position_ > 0) {
      platform::Rect done = half;
      // The bar takes the right half of the pane. In a pane from 0 to 200 it starts at 100, and at
      // position 30 it ends at 130.
      done.right = half.left + (half.right - half.left) * position_ / 100;
      Fill(host, done,
           barCF_ == kDefault ? platform::GetSysColor(platform::COLOR_HIGHLIGHT) : barCF_, 1);
    } else {
      Fill(host, half, host.button_face_color(), 0);
    }
  }
  // Waiting window messages are handled here while the caller is still in its loop, so window
  // handlers can run inside a call that draws.
  host.pump_messages();
  return 1;
}

int Message::CheckDraw() {
  const std::uint32_t now = platform::tick_count();
  std::uint32_t last = lastTick;
  const std::uint32_t since = now - last;
  // The distance is taken in both directions, because another thread may have stored a later tick
  // than now. With last 1005 and now 1000, since wraps to 4294967291 and its negation is 5, so the
  // redraw is refused at an interval of 100.
  if (std::min(since, std::uint32_t(0) - since) < interval) return 0;
  // Of reporters that find a redraw due at once, one draws.
  return lastTick.compare_exchange_strong(last, now) ? 1 : 0;
}

void Message::SetDrawInterval(std::uint32_t milliseconds) { interval = milliseconds; }

}  // namespace early
