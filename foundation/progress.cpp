/*
 * Counts the steps of long jobs and shows them in the main window's status bar or, without one, in
 * its title. MessageBase keeps a reporter's own count and maximum and adds both to counters shared
 * by all reporters, so that nested jobs fill one overall bar. A step goes from SetBarInc through
 * SetBarCount and the CheckDraw throttle to Draw, which MessageMFC supplies. Any thread's steps
 * are counted, but only the window's own thread draws. Message adds notices with sound and pause,
 * and passes its calls to an early::Message when that form was chosen at its construction.
 */
#include "foundation/progress.h"

#include "foundation/charset.h"
#include "foundation/number_text.h"
#include "foundation/quoting.h"
#include "platform/host.h"
#include "platform/tick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

// Counts the live reporters. At 0 or below, the next one to start is the outermost and restarts
// the two overall counters.
std::atomic<std::int32_t> MessageBase::NestLevel{0};
std::atomic<std::uint32_t> MessageBase::R_Counter{0};
// Sum of the maxima that reporters have announced since the outermost one began; R_Counter over
// this is the overall position.
std::atomic<std::uint32_t> MessageBase::RMCounter{0};
// Time of the last throttled draw in milliseconds. 0 stands for "not set": the next constructor
// fills it in, and CheckDraw finds a redraw due.
std::atomic<double> MessageBase::Last_Tick{0.0};
std::atomic<bool> MessageMFC::StatusBar{false};

namespace {

constexpr std::uint32_t text_red = 0x000000FF;
constexpr std::uint32_t text_white = 0x00FFFFFF;
constexpr int raised_edge = 5;
// The sounds the suite has always made for these notices.
constexpr std::uint32_t warning_beep = platform::beep_information;
constexpr std::uint32_t error_beep = platform::beep_question;

double now_ms() { return static_cast<double>(platform::tick_count()); }

// The outermost reporter's start and the last one's end change the level and
// restart the overall counters in one step, which no other reporter's start
// or end may split.
std::mutex level_lock;

// Only the thread that owns the main window may draw or ask about windows.
bool can_draw(const platform::Host& host) { return host.is_ui_thread() && host.has_main_window(); }

std::wstring count_text(std::uint32_t count, std::uint32_t max) {
  return L"(" + QuotM_Add(x32tot(count, 10, 0) + L" / " + x32tot(max, 10, 0), L' ') + L")";
}

platform::RoundRectFill face_fill(const platform::Host& host, const platform::Rect& area) {
  return {area, host.button_face_color(), raised_edge, 0, 0, 0, 0, true};
}

// Where the text and bar go: pane 0, or the left three quarters of the bar
// when it cannot say where its pane is, kept clear of the bar's edges.
platform::Rect status_area(const platform::Host& host) {
  platform::Rect area = host.status_pane_rect();
  if (area.empty()) {
    area = host.status_bar_client_rect();
    // With a bar 400 wide and 24 high at the origin, this way leads to left 1, top 3, right 299,
    // bottom 20.
    area.right = area.left + area.width() * 3 / 4;
    const int inset = area.height() > 20 ? 3 : 1;
    area.top += inset;
    area.bottom -= inset;
  }
  area.left += 1;
  area.right -= 1;
  area.bottom -= 1;
  return area;
}

}  // namespace

// Caps instead of wrapping: a count of 5,000,000,000 becomes 4294967295, where a plain cast would
// give a far smaller maximum.
std::uint32_t ProgressMaxOf(std::size_t count) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

// ---- MessageBase ----

MessageBase::MessageBase(const wchar_t* msg, std::uint32_t max) : Msg(To_tstring(msg)) {
  {
    const std::lock_guard guard(level_lock);
    // Not only 0: the static level calls can take the level below it, and it must start from 0
    // again before it is raised.
    if (NestLevel <= 0) {
      NestLevel = 0;
      R_Counter = 0;
      RMCounter = 0;
    }
    ++NestLevel;
  }
  // A job of fewer than 10 steps gets no bar: BarMax stays 0, and SetBarInc then returns false
  // without counting.
  if (max >= 10) {
    SetBarMax(max);
  }
  double unset = 0.0;
  // Sets the clock only when it is unset, so the first throttled draw then comes 100 ms later at
  // the earliest. A time left by another reporter's draw is kept, so starting nested reporters
  // does not put off drawing.
  Last_Tick.compare_exchange_strong(unset, now_ms());
}

MessageBase::~MessageBase() {
  // The overall counters keep this reporter's share: a nested job that has ended still counts as
  // done work in the outer bar.
  BarCount = 0;
  BarMax = 0;
  Drawn = false;
  const std::lock_guard guard(level_lock);
  // Clamped at 0 because ResetLevel may have run while this reporter was alive.
  if (--NestLevel <= 0) {
    NestLevel = 0;
    R_Counter = 0;
    RMCounter = 0;
  }
}

// Leaves the overall maximum alone, so stages add up: a maximum of 50, Reset, then 30 makes 80 in
// all. Without Reset, SetBarMax replaces the 50 and makes 30.
bool MessageBase::Reset() {
  BarCount = 0;
  BarMax = 0;
  Drawn = false;
  return true;
}

bool MessageBase::SetBar(const wchar_t* msg, std::uint32_t max) {
  SetMessage(msg);
  SetBarMax(max);
  return true;
}

bool MessageBase::SetBarMax(std::uint32_t max) {
  if (max < 10) {
    return false;
  }
  // Only the difference is added, so a repeated call does not count the maximum twice: going from
  // 100 to 40 lowers the sum by 60.
  RMCounter.fetch_add(max - BarMax);  // unsigned: lowers it for a smaller maximum
  BarMax = max;
  return true;
}

bool MessageBase::SetMessage(const wchar_t* msg) {
  Msg = To_tstring(msg);
  return true;
}

// Draws only when the whole percentage changes, which keeps tight loops cheap. With a maximum of
// 200, step 1 stays at 0 percent and returns early; step 2 reaches 1 percent and goes on to
// SetBarCount. A step beyond the maximum starts again at 0.
bool MessageBase::SetBarInc() {
  if (GetBarMax() == 0) {
    return false;
  }
  BarCount = BarCount < BarMax ? BarCount + 1 : 0;
  ++R_Counter;
  // Unsigned on purpose: after the wrap to 0 the first is huge, so the
  // wrap always redraws.
  const std::uint32_t before = (BarCount * 100u - 100u) / BarMax;
  const std::uint32_t after = BarCount * 100u / BarMax;
  if (before == after) {
    return true;
  }
  // The step is already counted at this point; false only says that this thread cannot show it.
  if (!can_draw(platform::host())) {
    return false;
  }
  return SetBarCount(BarCount);
}

bool MessageBase::SetBarCount(std::uint32_t cnt) {
  if (cnt > GetBarMax()) {
    return false;
  }
  BarCount = cnt;
  // Raises the overall counter to at least this count and never lowers it: 40 lifts 25 to 40 but
  // leaves 70. A failed exchange reloads the counter, so a larger value from another thread
  // stands.
  std::uint32_t counter = R_Counter;
  while (counter < BarCount && !R_Counter.compare_exchange_weak(counter, BarCount)) {
  }
  // Too soon after the last draw: the count is stored, and a later draw will show it, so this is a
  // success.
  if (!CheckDraw()) {
    return true;
  }
  return Draw();
}

std::uint32_t MessageBase::GetBarCount() const { return BarCount; }
std::uint32_t MessageBase::GetBarMax() const { return BarMax; }

std::uint32_t MessageBase::GetCountPos(std::uint32_t m) const {
  return static_cast<std::uint32_t>(GetCountPos() * m);
}

double MessageBase::GetCountPos() const {
  if (BarMax == 0 || BarCount > BarMax) {
    return 0.0;
  }
  return static_cast<double>(BarCount) / BarMax;
}

std::uint32_t MessageBase::GetCountR_Pos(std::uint32_t m) const {
  return static_cast<std::uint32_t>(GetCountR_Pos() * m);
}

double MessageBase::GetCountR_Pos() const {
  const std::uint32_t counter = R_Counter;
  const std::uint32_t max = RMCounter;
  // A counter beyond the maximum gives 0 instead of a value above 1, so that a length scaled by
  // this position never exceeds its full size; the title bar's fixed 25 characters rely on it.
  if (max == 0 || counter > max) {
    return 0.0;
  }
  return static_cast<double>(counter) / max;
}

std::wstring MessageBase::GetCountStr() const { return count_text(BarCount, BarMax); }

std::wstring MessageBase::GetCountR_Str() const {
  const std::uint32_t max = RMCounter;
  return max < 2 ? std::wstring() : count_text(R_Counter, max);
}

bool MessageBase::Draw() { return false; }

std::int32_t MessageBase::GetLevel() { return NestLevel; }
void MessageBase::SetLevel(std::int32_t level) { NestLevel = level; }
void MessageBase::ResetLevel() { NestLevel = 0; }
void MessageBase::IncLevel() { ++NestLevel; }
void MessageBase::DecLevel() { --NestLevel; }
std::uint32_t MessageBase::GetCounterR() { return R_Counter; }
void MessageBase::SetCounterR(std::uint32_t counter) { R_Counter = counter; }
void MessageBase::IncCounterR() { ++R_Counter; }
std::uint32_t MessageBase::GetCountMaxR() { return RMCounter; }
void MessageBase::SetCountMaxR(std::uint32_t max) { RMCounter = max; }
double MessageBase::GetLastTick() { return Last_Tick; }
void MessageBase::SetLastTick(double tick) { Last_Tick = tick; }

bool MessageBase::CheckDraw() {
  const double now = now_ms();
  double last = Last_Tick;
  // The absolute difference also makes a draw due when the tick counter has jumped back; otherwise
  // drawing would stop until it caught up.
  if (std::fabs(now - last) < 100.0) {
    return false;
  }
  // Of reporters that find a redraw due at once, one draws.
  return Last_Tick.compare_exchange_strong(last, now);
}

// ---- MessageMFC ----

MessageMFC::MessageMFC(const wchar_t* msg, std::uint32_t max) : MessageBase(msg, max) {
  // Must come first: its answer decides whether the title will be drawn over and so has to be
  // kept. A nested reporter keeps the title as its outer one left it and puts that back.
  CheckStatusBar();
  const platform::Host& host = platform::host();
  if (!StatusBar && can_draw(host)) {
    TitleText = host.main_window_title();
  }
}

// The clean-up has to run here, because the base destructor clears Drawn, which Reset needs in
// order to know that something is on show.
MessageMFC::~MessageMFC() { MessageMFC::Reset(); }

bool MessageMFC::Reset() {
  // A reporter that never drew must not touch the title or the pane, which may be showing another
  // reporter's text.
  if (Drawn) {
    CheckStatusBar();
    platform::Host& host = platform::host();
    const bool window = can_draw(host);
    if (!StatusBar) {
      if (window) {
        host.set_main_window_title(TitleText);
      }
    } else if (window && host.has_status_bar()) {
      platform::Rect pane = host.status_pane_rect();
      pane.left += 1;
      pane.top += 1;
      pane.right -= 1;
      pane.bottom -= 1;
      host.fill_status_bar(face_fill(host, pane));
      host.invalidate_status_bar();
      host.set_status_text(L"");
    }
    Last_Tick = 0.0;  // the next throttled redraw happens at once
  }
  // Clears Drawn, so that a second Reset, such as the destructor's, does not put back the title
  // again.
  MessageBase::Reset();
  BarColor = DefaultBarColor;
  return true;
}

bool MessageMFC::Draw() {
  CheckStatusBar();
  if (StatusBar) {
    DrawStatusBar();
  } else {
    DrawTitleBar();
  }
  return true;
}

bool MessageMFC::SetBar(const wchar_t* msg, std::uint32_t max, std::uint32_t col) {
  SetBar(msg, max);
  SetBarColor(col);
  return true;
}

bool MessageMFC::SetBarColor(std::uint32_t col) {
  BarColor = col;
  return true;
}

std::uint32_t MessageMFC::GetBarColor() const { return BarColor; }

bool MessageMFC::DrawTitleBar() {
  platform::Host& host = platform::host();
  if (!can_draw(host)) {
    return false;
  }
  constexpr std::uint32_t bar_length = 25;
  std::wstring bar(bar_length, L'.');
  // The bar follows the overall position, not this reporter's own: 50 of 100 steps give 12
  // asterisks and 13 dots, as 12.5 is cut down.
  if (GetBarMax() != 0) {
    bar.replace(0, GetCountR_Pos(bar_length), GetCountR_Pos(bar_length), L'*');
  }
  host.set_main_window_title(TitleText + L"    " + Msg + L"  " + GetCountR_Str() + L"  " + bar +
                             L"  ");
  // Lets the window repaint while the job keeps its thread busy. Message handlers may run inside
  // this call, so a caller must be ready for them at any step that draws.
  host.pump_messages();
  Drawn = true;
  return true;
}

bool MessageMFC::DrawStatusBar() {
  platform::Host& host = platform::host();
  if (!can_draw(host) || !StatusBar) {
    return false;
  }
  const std::wstring text = Msg + L"  " + GetCountR_Str() + L"  ";
  const platform::Rect area = status_area(host);
  if (GetBarCount() == 0) {
    host.fill_status_bar(face_fill(host, area));  // wipes an earlier bar
  }
  host.set_status_text(text);
  if (GetBarMax() > 2) {
    platform::Rect half = area;
    // The left half stays free for the text, the right half takes the bar.
    half.left = area.left + area.width() / 2;
    if (GetBarCount() == 0) {
      host.fill_status_bar(face_fill(host, half));
    } else {
      // Negative widths are made 0 before the cast, which would turn them into huge lengths. A
      // half 200 wide at 25 of 100 overall steps gives a length of 50.
      const int length = static_cast<int>(
          GetCountR_Pos(static_cast<std::uint32_t>(half.width() > 0 ? half.width() : 0)));
      platform::Rect bar{half.left, area.top + 3, half.left + length, area.bottom - 4};
      // For a bar from top 5 to bottom 16 (height 11) and length 4, top moves by 5 - 2 to 8 and
      // bottom becomes 12.
      if (length < bar.height()) {
        // A short bar becomes a square in the middle so that its rounded
        // ends do not look like a vertical line.
        bar.top += bar.height() / 2 - length / 2;
        bar.bottom = bar.top + length;
      }
      if (!bar.empty()) {
        host.fill_status_bar({bar, GetBarColor(), raised_edge, 1, 1, 100, 100, false});
      }
    }
  }
  host.pump_messages();
  Drawn = true;
  return true;
}

bool MessageMFC::CheckStatusBar() {
  // Asked anew each time rather than kept from the first look: a window
  // found once may since have been destroyed.
  const platform::Host& host = platform::host();
  // Other threads may not ask, so they leave the last answer in place.
  if (can_draw(host)) {
    StatusBar = host.has_status_bar();
  }
  return true;
}

// ---- Message ----

std::atomic<MessageForm> Message::Form{MessageForm::Suite};

// Takes effect for Message objects made afterwards; an existing one keeps the form it was built
// with.
void Message::SetForm(MessageForm form) { Form = form; }
MessageForm Message::GetForm() { return Form; }

Message::Message(const std::wstring& msg, std::uint32_t msgCF, std::uint32_t msgCB)
    : MessageMFC(L"", 0) {
  if (Form == MessageForm::Early) {
    early_ = std::make_unique<early::Message>(msg, msgCF, msgCB);
    return;
  }
  if (!msg.empty()) {
    Reset();
    Msg = msg;
    Draw();
  }
}

std::int32_t Message::SetMessage(const std::wstring& msg, std::uint32_t msgCF,
                                 std::uint32_t msgCB) {
  if (early_) {
    return early_->SetMessage(msg, msgCF, msgCB);
  }
  // Only forgets the text: what is on the screen stays until the next draw or Reset.
  if (msg.empty()) {
    Msg.clear();
    return 1;
  }
  // Drops the bar's count, maximum and colour too, so a bar has to be set up after the message,
  // not before it. The draw that follows is not throttled.
  Reset();
  Msg = msg;
  return Draw() ? 1 : 0;
}

std::int32_t Message::SetWarning(const std::wstring& msg, std::uint32_t timer) {
  if (early_) {
    return early_->SetWarning(msg, timer);
  }
  const std::int32_t result = SetMessage(msg, text_red, text_white);
  platform::host().beep(warning_beep);
  // Holds the calling thread for the given milliseconds, so that the notice can be read before the
  // next one replaces it.
  platform::host().sleep(timer);
  return result;
}

std::int32_t Message::SetError(const std::wstring& msg, std::uint32_t timer) {
  if (early_) {
    return early_->SetError(msg, timer);
  }
  const std::int32_t result = SetMessage(msg, text_white, text_red);
  platform::host().beep(error_beep);
  platform::host().sleep(timer);
  return result;
}

std::int32_t Message::SetBar(std::int32_t max, std::int32_t barDraw, std::uint32_t barCF) {
  if (early_) {
    return early_->SetBar(max, barDraw, barCF);
  }
  BarColor = barCF;
  // A maximum below 10 is refused with 0, but the new colour has been taken by then.
  return SetBarMax(static_cast<std::uint32_t>(max)) ? 1 : 0;
}

std::int32_t Message::SetBar(const std::wstring& msg, std::int32_t max, std::int32_t barDraw,
                             std::uint32_t barCF) {
  if (early_) {
    return early_->SetBar(msg, max, barDraw, barCF);
  }
  return Message::SetBar(msg, max, barCF);
}

std::int32_t Message::SetBar(const std::wstring& msg, std::int32_t max, std::uint32_t barCF) {
  if (early_) {
    return early_->SetBar(msg, max, barCF);
  }
  // The pointer picks the overload that only stores the text. The string overload would reset the
  // reporter and draw at once.
  SetMessage(msg.c_str());
  SetBarMax(static_cast<std::uint32_t>(max));
  SetBarColor(barCF);
  return 1;
}

namespace {

// The earlier form counts in int.
int early_count(std::uint32_t value) {
  return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

}  // namespace

bool Message::Reset() { return early_ ? early_->Reset() != 0 : MessageMFC::Reset(); }

bool Message::Draw() { return early_ ? early_->Draw() != 0 : MessageMFC::Draw(); }

bool Message::SetMessage(const wchar_t* msg) {
  if (early_) {
    // This call carries no colours, so the early form is told to use its defaults for both.
    return early_->SetMessage(To_tstring(msg), early::kDefault, early::kDefault) != 0;
  }
  return MessageMFC::SetMessage(msg);
}

bool Message::SetBar(const wchar_t* msg, std::uint32_t max) {
  if (early_) {
    return early_->SetBar(To_tstring(msg), early_count(max)) != 0;
  }
  return MessageMFC::SetBar(msg, max);
}

bool Message::SetBar(const wchar_t* msg, std::uint32_t max, std::uint32_t col) {
  if (early_) {
    return early_->SetBar(To_tstring(msg), early_count(max), col) != 0;
  }
  return MessageMFC::SetBar(msg, max, col);
}

bool Message::SetBarMax(std::uint32_t max) {
  return early_ ? early_->SetBarMax(early_count(max)) != 0 : MessageMFC::SetBarMax(max);
}

bool Message::SetBarInc() { return early_ ? early_->SetBarInc() != 0 : MessageMFC::SetBarInc(); }

bool Message::SetBarCount(std::uint32_t cnt) {
  return early_ ? early_->SetBarCount(early_count(cnt)) != 0 : MessageMFC::SetBarCount(cnt);
}

// In the early form the setters go to early_ and leave the inherited count and maximum at 0, so
// the getters have to ask early_ as well.
std::uint32_t Message::GetBarCount() const {
  return early_ ? static_cast<std::uint32_t>(early_->GetBarCount()) : MessageMFC::GetBarCount();
}

std::uint32_t Message::GetBarMax() const {
  return early_ ? static_cast<std::uint32_t>(early_->GetBarMax()) : MessageMFC::GetBarMax();
}

double Message::GetCountPos() const {
  return early_ ? early_->GetBarPosition() : MessageMFC::GetCountPos();
}
