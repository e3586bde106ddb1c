/*
 * Checks the reporter that shows progress and warnings in the main window: what it writes to the
 * status bar or the title, and when. The EarlyMessage fixture installs a WindowHost that records
 * the calls and a tick source that returns now, so time moves only when a test adds to now, and
 * sleeps are added up instead of waited for.
 */
#include "foundation/early_message.h"

#include "platform/host.h"
#include "platform/tick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A main window with a title and, when asked, a status bar; what the
// reporters did to them is kept.
class WindowHost : public platform::HeadlessHost {
 public:
  bool statusBar = true;
  std::wstring title = L"Orvane";
  std::vector<std::wstring> texts;
  std::vector<std::wstring> titles;
  int fills = 0;
  std::uint32_t slept = 0;

  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  std::wstring main_window_title() const override { return title; }
  void set_main_window_title(const std::wstring& t) override {
    title = t;
    titles.push_back(t);
  }
  bool has_status_bar() const override { return statusBar; }
  platform::Rect status_pane_rect() const override { return {0, 0, 300, 20}; }
  void set_status_text(const std::wstring& text) override { texts.push_back(text); }
  void fill_status_bar(const platform::RoundRectFill&) override { ++fills; }
  void sleep(std::uint32_t ms) override { slept += ms; }
  void beep(std::uint32_t) override {}
  void pump_messages() override {}
};

class EarlyMessage : public ::testing::Test {
 protected:
  EarlyMessage() { early::Message::SetDrawInterval(100); }
  // The order of the members matters: scoped refers to host and the tick source reads now, so each
  // must be built after what it uses and destroyed before it.
  WindowHost host;
  platform::ScopedHost scoped{host};
  std::uint32_t now = 100000;
  platform::ScopedTickSource ticks{[this] { return now; }};
};

TEST_F(EarlyMessage, AnEmptyReporterLeavesThePaneAlone) {
  { early::Message quiet; }
  EXPECT_TRUE(host.texts.empty());
  EXPECT_EQ(host.fills, 0);
}

TEST_F(EarlyMessage, CountsFoldBackBelowAHundredPercent) {
  early::Message m(L"Reading");
  m.SetBar(100);
  now += 200;
  // 249 folds back to 49 of 100, and the position runs one step ahead of the count, which gives
  // 50.
  m.SetBarCount(249);
  EXPECT_EQ(m.Position(), 50);
}

TEST_F(EarlyMessage, RedrawsOfBarsAreThrottled) {
  early::Message m(L"Reading");
  m.SetBar(100);
  // Moves past the interval of 100, so that the first count is drawn; the second one follows 50
  // later and is not.
  now += 200;
  const std::size_t before = host.texts.size();
  m.SetBarCount(10);
  now += 50;  // within the interval: no redraw
  m.SetBarCount(20);
  EXPECT_EQ(host.texts.size() - before, 2u);  // one redraw: the text, then the line
  EXPECT_EQ(host.texts.back(), L"Reading  ■■");
}

TEST_F(EarlyMessage, WithoutAStatusBarTheTitleShowsTheProgress) {
  host.statusBar = false;
  {
    early::Message m(L"Reading");
    m.SetBar(10);
    for (int i = 0; i < 6; ++i) {
      now += 200;
      m.SetBarInc();
    }
    // Six of ten steps are counted in the text, but the position is already that of the seventh,
    // 70.
    EXPECT_EQ(m.Position(), 70);
    EXPECT_EQ(host.title, L"Orvane   Reading  (6/10)  ■■■■■■■■■■■■■■");
  }
  // The reporter's end gives the title back.
  EXPECT_EQ(host.title, L"Orvane");
}

TEST_F(EarlyMessage, WarningsPauseForTheirTime) {
  early::Message m;
  m.SetWarning(L"Check the file", 1000);
  // The pause goes through the host, so it is recorded here and the test does not really wait a
  // second.
  EXPECT_EQ(host.slept, 1000u);
  EXPECT_EQ(host.texts.back(), L"Check the file  ");
  EXPECT_GT(host.fills, 0);  // the white background
}

}  // namespace
