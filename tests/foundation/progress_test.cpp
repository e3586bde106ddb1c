#include "foundation/progress.h"

#include "foundation/early_message.h"

#include "platform/host.h"
#include "platform/tick.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::FakeHost;
using platform::Rect;
using platform::RoundRectFill;

class Progress : public ::testing::Test {
 protected:
  Progress() : host_guard(host), tick_guard([this] { return now; }) {
    MessageBase::ResetLevel();
    MessageBase::SetLastTick(0.0);
  }
  ~Progress() override { MessageBase::ResetLevel(); }

  // Lets the throttle allow the next redraw.
  void advance() { now += 100; }

  RoundRectFill face(Rect r) const { return {r, FakeHost::face_color, 5, 0, 0, 0, 0, true}; }

  FakeHost host;
  std::uint32_t now = 50000;
  platform::ScopedHost host_guard;
  platform::ScopedTickSource tick_guard;
};

TEST_F(Progress, CountTexts) {
  MessageBase none(L"x", 0);
  EXPECT_EQ(none.GetCountStr(), L"( 0 / 0 )");
  EXPECT_EQ(none.GetCountR_Str(), L"");
  EXPECT_EQ(none.GetCountPos(), 0.0);
  EXPECT_EQ(none.GetCountR_Pos(), 0.0);

  MessageBase ten(L"x", 10);
  for (int i = 0; i < 3; ++i) ten.SetBarInc();
  EXPECT_EQ(ten.GetCountStr(), L"( 3 / 10 )");
  EXPECT_EQ(ten.GetCountR_Str(), L"( 3 / 10 )");
  EXPECT_DOUBLE_EQ(ten.GetCountPos(), 0.3);
  EXPECT_EQ(ten.GetCountPos(25), 7u);
  EXPECT_EQ(ten.GetCountR_Pos(1000), 300u);

  // An overall maximum below 2 shows no overall count.
  MessageBase::SetCountMaxR(1);
  EXPECT_EQ(ten.GetCountR_Str(), L"");
  MessageBase::SetCountMaxR(4000000000u);
  MessageBase::SetCounterR(4000000001u);
  EXPECT_EQ(ten.GetCountR_Str(), L"( 4000000001 / 4000000000 )");
  EXPECT_EQ(ten.GetCountR_Pos(), 0.0);  // past the maximum
}

TEST_F(Progress, MaximaBelowTenGiveNoBar) {
  MessageBase nine(L"x", 9);
  EXPECT_EQ(nine.GetBarMax(), 0u);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 0u);
  EXPECT_FALSE(nine.SetBarInc());
  EXPECT_EQ(MessageBase::GetCounterR(), 0u);
  EXPECT_FALSE(nine.SetBarMax(9));
  EXPECT_TRUE(nine.SetBar(L"y", 9));  // true whatever the maximum did
  EXPECT_EQ(nine.GetBarMax(), 0u);
  EXPECT_TRUE(nine.SetBarMax(10));
  EXPECT_EQ(nine.GetBarMax(), 10u);
  EXPECT_FALSE(nine.SetBarCount(11));  // above the maximum: refused
  EXPECT_EQ(nine.GetBarCount(), 0u);
}

TEST_F(Progress, OverallMaximumFollowsChangesAndResets) {
  MessageBase r(L"x", 100);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 100u);
  r.SetBarMax(40);  // replaces this reporter's share
  EXPECT_EQ(MessageBase::GetCountMaxR(), 40u);
  r.SetBarMax(100);
  r.Reset();  // keeps its share in the overall maximum
  EXPECT_EQ(r.GetBarMax(), 0u);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 100u);
  r.SetBarMax(100);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 200u);
}

TEST_F(Progress, NestedReportersShareOneCounter) {
  {
    MessageMFC outer(L"Convert ...", 100);
    outer.SetBarInc();
    {
      MessageMFC inner(L"Read ...", 50);
      EXPECT_EQ(MessageBase::GetLevel(), 2);
      EXPECT_EQ(MessageBase::GetCountMaxR(), 150u);
      for (int i = 0; i < 5; ++i) {
        advance();
        inner.SetBarInc();
      }
      EXPECT_EQ(inner.GetCountStr(), L"( 5 / 50 )");
      EXPECT_EQ(inner.GetCountR_Str(), L"( 6 / 150 )");
      ASSERT_FALSE(host.status_texts.empty());
      EXPECT_EQ(host.status_texts.back(), L"Read ...  ( 6 / 150 )  ");
    }
    EXPECT_EQ(MessageBase::GetLevel(), 1);
    EXPECT_EQ(MessageBase::GetCountMaxR(), 150u);
    advance();
    outer.SetBarInc();
    EXPECT_EQ(outer.GetCountStr(), L"( 2 / 100 )");
    EXPECT_EQ(host.status_texts.back(), L"Convert ...  ( 7 / 150 )  ");
  }
  EXPECT_EQ(MessageBase::GetLevel(), 0);
  EXPECT_EQ(MessageBase::GetCounterR(), 0u);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 0u);
}

TEST_F(Progress, ResetLevelRestartsTheOverallCounterForTheNextReporter) {
  MessageBase outer(L"x", 100);
  outer.SetBarInc();
  MessageBase::ResetLevel();
  MessageBase next(L"y", 20);
  EXPECT_EQ(MessageBase::GetLevel(), 1);
  EXPECT_EQ(MessageBase::GetCounterR(), 0u);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 20u);
}

TEST_F(Progress, StatusBarShowsTextOverallCountAndBar) {
  MessageMFC r(L"Reading ...", 10);
  EXPECT_EQ(r.GetBarColor(), 0x00008000u);
  for (int i = 0; i < 3; ++i) {
    advance();
    EXPECT_TRUE(r.SetBarInc());
  }
  // Pane 0 is {0, 2, 400, 22}: the area keeps its top and loses a pixel at
  // the left, right and bottom; the bar fills the right half at 3 of 10.
  ASSERT_EQ(host.status_texts.size(), 3u);
  EXPECT_EQ(host.status_texts.back(), L"Reading ...  ( 3 / 10 )  ");
  ASSERT_FALSE(host.fills.empty());
  EXPECT_EQ(host.fills.back(),
            (RoundRectFill{{200, 5, 259, 17}, 0x00008000, 5, 1, 1, 100, 100, false}));
  EXPECT_GT(host.pumps, 0);

  r.SetBarColor(0x000000FF);
  advance();
  r.SetBarCount(10);  // raises the overall counter with it
  EXPECT_EQ(host.status_texts.back(), L"Reading ...  ( 10 / 10 )  ");
  EXPECT_EQ(host.fills.back().rect, (Rect{200, 5, 399, 17}));
  EXPECT_EQ(host.fills.back().color, 0x000000FFu);
}

TEST_F(Progress, StatusBarAreaWithoutPaneRectangle) {
  struct Case {
    Rect client;
    Rect area;
  };
  const Case cases[] = {
      {{0, 0, 800, 24}, {1, 3, 599, 20}},  // taller than 20: 3 pixels off top and bottom
      {{0, 0, 801, 20}, {1, 1, 599, 18}},  // 20 or less: 1 pixel
  };
  host.pane = {};
  for (const auto& c : cases) {
    host.client = c.client;
    host.clear_drawing();
    Message m(L"Loading");  // draws at once with a zero count: wipes the area
    ASSERT_FALSE(host.fills.empty());
    EXPECT_EQ(host.fills.front(), face(c.area));
    EXPECT_EQ(host.status_texts.front(), L"Loading    ");
  }
}

TEST_F(Progress, ShortBarIsNarrowedInsideItsArea) {
  MessageMFC r(L"x", 100);
  advance();
  r.SetBarCount(1);  // 1 percent of a 199-pixel half: 1 pixel, shorter than the bar is high
  ASSERT_FALSE(host.fills.empty());
  const Rect bar = host.fills.back().rect;
  EXPECT_EQ(bar, (Rect{200, 11, 201, 12}));
  EXPECT_FALSE(bar.empty());
  host.clear_drawing();
  MessageBase::SetCountMaxR(1000);  // overall position rounds to no pixel: no bar at all
  advance();
  r.SetBarCount(2);
  EXPECT_EQ(host.status_texts.size(), 1u);
  EXPECT_TRUE(host.fills.empty());
}

TEST_F(Progress, TitleFormWithoutStatusBar) {
  host.status_bar = false;
  host.title = L"Quenta - a.dwg";
  {
    MessageMFC r(L"Enumerate files ...", 10);
    for (int i = 0; i < 5; ++i) {
      advance();
      r.SetBarInc();
    }
    EXPECT_EQ(host.title,
              L"Quenta - a.dwg    Enumerate files ...  ( 5 / 10 )  "
              L"************.............  ");
    EXPECT_TRUE(host.status_texts.empty());
    EXPECT_TRUE(host.fills.empty());
  }
  EXPECT_EQ(host.title, L"Quenta - a.dwg");
}

TEST_F(Progress, TitleBarOfAReporterWithoutMaximumIsAllFullStops) {
  host.status_bar = false;
  host.title = L"T";
  Message m(L"Wait");
  EXPECT_EQ(host.title, L"T    Wait    .........................  ");
}

TEST_F(Progress, RedrawsAtMostEvery100Milliseconds) {
  MessageMFC r(L"x", 1000);
  for (std::uint32_t i = 1; i <= 1000; ++i) {
    now += 7;  // 7 ms a step: a redraw every 15 steps
    r.SetBarCount(i);
  }
  EXPECT_EQ(host.status_texts.size(), 66u);

  // With the clock standing still nothing more is drawn, however far it goes.
  r.Reset();
  r.SetBarMax(1000);
  MessageBase::SetLastTick(now);
  host.clear_drawing();
  for (int i = 0; i < 1000; ++i) r.SetBarInc();
  EXPECT_TRUE(host.status_texts.empty());
  advance();
  r.SetBarInc();
  EXPECT_EQ(host.status_texts.size(), 1u);
}

TEST_F(Progress, StepsRedrawOnlyWhenThePercentageChanges) {
  MessageMFC r(L"x", 1000);
  for (int i = 0; i < 100; ++i) {
    now += 1000;  // the throttle never holds back here
    EXPECT_TRUE(r.SetBarInc());
  }
  EXPECT_EQ(host.status_texts.size(), 10u);
}

TEST_F(Progress, WrapPastTheMaximumRedrawsAndWipes) {
  MessageMFC r(L"x", 10);
  for (int i = 0; i < 10; ++i) r.SetBarInc();
  host.clear_drawing();
  advance();
  EXPECT_TRUE(r.SetBarInc());
  EXPECT_EQ(r.GetBarCount(), 0u);
  EXPECT_EQ(MessageBase::GetCounterR(), 11u);
  // The zero count wipes the whole area and its right half; no bar is drawn.
  ASSERT_EQ(host.fills.size(), 2u);
  EXPECT_EQ(host.fills[0], face({1, 2, 399, 21}));
  EXPECT_EQ(host.fills[1], face({200, 2, 399, 21}));
}

TEST_F(Progress, DestructionClearsWhatWasDrawn) {
  {
    MessageMFC r(L"x", 10);
    advance();
    r.SetBarCount(4);
    host.clear_drawing();
  }
  ASSERT_EQ(host.fills.size(), 1u);
  EXPECT_EQ(host.fills[0], face({1, 3, 399, 21}));
  EXPECT_EQ(host.invalidations, 1);
  EXPECT_EQ(host.status_texts, std::vector<std::wstring>{L""});
  EXPECT_EQ(MessageBase::GetLastTick(), 0.0);  // the next reporter draws at once

  host.clear_drawing();
  { MessageMFC never_drawn(L"y", 10); }
  EXPECT_TRUE(host.fills.empty());
  EXPECT_TRUE(host.status_texts.empty());
}

TEST_F(Progress, WithoutMainWindowOrOffTheUiThreadOnlyCounts) {
  struct Case {
    bool ui_thread;
    bool main_window;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    host.ui_thread = c.ui_thread;
    host.main_window = c.main_window;
    host.clear_drawing();
    {
      Message m(L"Loading");
      m.SetBar(100, 0, 0x00FF0000u);
      for (int i = 0; i < 50; ++i) {
        advance();
        m.SetBarInc();
      }
      EXPECT_EQ(MessageBase::GetCounterR(), 50u);
      EXPECT_FALSE(m.DrawStatusBar());
      EXPECT_FALSE(m.DrawTitleBar());
    }
    EXPECT_TRUE(host.status_texts.empty());
    EXPECT_TRUE(host.titles.empty());
    EXPECT_TRUE(host.fills.empty());
  }
}

TEST_F(Progress, HeadlessHostCountsAndDrawsNothing) {
  platform::HeadlessHost headless;
  platform::ScopedHost guard(headless);
  MessageMFC r(L"x", 10);
  EXPECT_FALSE(r.SetBarInc());  // a step that would redraw, with no window to draw in
  advance();
  EXPECT_TRUE(r.SetBarCount(5));  // the draw itself succeeds with nowhere to go
  EXPECT_EQ(MessageBase::GetCounterR(), 5u);
}

TEST_F(Progress, WorkerThreadStepsWithoutDrawing) {
  MessageMFC r(L"x", 10);
  std::thread([&] {
    host.ui_thread = false;  // the fake cannot tell threads apart
    for (int i = 0; i < 4; ++i) r.SetBarInc();
  }).join();
  host.ui_thread = true;
  EXPECT_EQ(r.GetBarCount(), 4u);
  EXPECT_TRUE(host.status_texts.empty());
}

TEST_F(Progress, ReportersOfParallelLoopsLoseNoCounts) {
  host.ui_thread = false;
  MessageBase outer(L"outer", 100);
  constexpr std::uint32_t threads = 8;
  constexpr std::uint32_t reporters = 500;
  constexpr std::uint32_t steps = 10;
  std::vector<std::thread> workers;
  for (std::uint32_t t = 0; t < threads; ++t) {
    workers.emplace_back([] {
      for (std::uint32_t r = 0; r < reporters; ++r) {
        MessageBase inner(L"inner", steps);
        for (std::uint32_t s = 0; s < steps; ++s) inner.SetBarInc();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(MessageBase::GetLevel(), 1);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 100 + threads * reporters * steps);
  EXPECT_EQ(MessageBase::GetCounterR(), threads * reporters * steps);
}

TEST_F(Progress, MessageTextsDrawAtOnceAndResetTheBar) {
  Message m(L"");
  EXPECT_TRUE(host.status_texts.empty());
  EXPECT_EQ(m.SetBar(std::wstring(L"Tessellate ..."), 100, 0x00FF0000u), 1);
  EXPECT_EQ(m.GetBarColor(), 0x00FF0000u);
  EXPECT_TRUE(host.status_texts.empty());  // setting the bar does not draw
  m.SetBarInc();
  EXPECT_EQ(m.SetMessage(L"Hidden lines ...", 0, 0x00FFFFFF), 1);
  EXPECT_EQ(host.status_texts.back(), L"Hidden lines ...  ( 1 / 100 )  ");  // no throttle
  EXPECT_EQ(m.GetBarMax(), 0u);  // a new text ends this reporter's bar
  EXPECT_EQ(m.GetBarColor(), MessageMFC::DefaultBarColor);
  EXPECT_EQ(MessageBase::GetCountMaxR(), 100u);

  const auto drawn = host.status_texts.size();
  EXPECT_EQ(m.SetMessage(L"", 0, 0), 1);  // empty text: stored, not drawn
  EXPECT_EQ(host.status_texts.size(), drawn);

  EXPECT_EQ(m.SetBar(9, 1, 0x00123456u), 0);
  EXPECT_EQ(m.GetBarColor(), 0x00123456u);
  EXPECT_EQ(m.SetBar(L"z", 50, 1, 0x00654321u), 1);
  EXPECT_EQ(m.GetBarMax(), 50u);
  EXPECT_EQ(m.GetBarColor(), 0x00654321u);
}

TEST_F(Progress, WarningsAndErrorsBeepAndPauseThroughTheHost) {
  Message m;
  EXPECT_EQ(m.SetWarning(L"Texture missing", 1500), 1);
  EXPECT_EQ(host.status_texts.back(), L"Texture missing    ");
  EXPECT_EQ(m.SetError(L"Cannot read", 3000), 1);
  EXPECT_EQ(host.status_texts.back(), L"Cannot read    ");
  EXPECT_EQ(host.beeps, (std::vector<std::uint32_t>{64, 32}));
  EXPECT_EQ(host.sleeps, (std::vector<std::uint32_t>{1500, 3000}));
}

// The form the viewer and the thumbnail maker are built with: what the
// library reports through `Message` shows as the earlier reporter draws it.
class EarlyForm : public Progress {
 protected:
  EarlyForm() {
    Message::SetForm(MessageForm::Early);
    early::Message::SetDrawInterval(100);
    // The earlier form's last redraw is the process's: start a whole
    // interval after it.
    while (early::Message::CheckDraw() == 0) advance();
  }
  ~EarlyForm() override { Message::SetForm(MessageForm::Suite); }
};

TEST_F(EarlyForm, LibraryReportsShowTheEarlierLineThrottled) {
  {
    Message bar;
    bar.SetBar(L"CalcTexUV ...", 20u);  // as the readers set their bars
    for (int i = 0; i < 10; ++i) {
      advance();
      bar.SetBarInc();
    }
    // Count 10 of 20 draws (10 + 1) * 100 / 20 = 55 percent: 11 squares.
    EXPECT_EQ(host.status_texts.back(), L"CalcTexUV ...  (10/20)  ■■■■■■■■■■■");
    EXPECT_EQ(bar.GetBarCount(), 10u);
    EXPECT_DOUBLE_EQ(bar.GetCountPos(), 0.5);

    host.clear_drawing();
    advance();
    bar.SetBarCount(13);
    now += 50;  // within the interval of the last redraw
    bar.SetBarCount(15);
    bar.SetBarInc();
    EXPECT_EQ(host.status_texts, (std::vector<std::wstring>{
                                     L"CalcTexUV ...", L"CalcTexUV ...  (10/20)  ■■■■■■■■■■■■■■"}));
    host.clear_drawing();
  }
  EXPECT_EQ(host.status_texts, std::vector<std::wstring>{L""});  // the pane is given back
}

TEST_F(EarlyForm, WithoutAStatusBarTheTitleShowsIt) {
  host.status_bar = false;
  {
    Message bar;
    bar.SetBar(L"Reading", 10, 10, 0x008000);
    for (int i = 0; i < 6; ++i) {
      advance();
      bar.SetBarInc();
    }
    EXPECT_EQ(host.title, L"Main   Reading  (6/10)  ■■■■■■■■■■■■■■");
  }
  EXPECT_EQ(host.title, L"Main");
}

TEST_F(EarlyForm, WorkerThreadsOnlyCountAndTheLaterClassesKeepTheSuitesForm) {
  Message bar;
  bar.SetBar(L"x", 10u);
  std::thread([&] {
    host.ui_thread = false;
    for (int i = 0; i < 4; ++i) bar.SetBarInc();
  }).join();
  host.ui_thread = true;
  EXPECT_EQ(bar.GetBarCount(), 4u);
  EXPECT_TRUE(host.status_texts.empty());

  // Reporters of parallel loops, made and ended on the workers, leave the
  // count of live reporters as it was.
  host.ui_thread = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([] {
      for (int i = 0; i < 200; ++i) {
        Message step;
        step.SetBar(L"y", 5u);
        step.SetBarInc();
      }
    });
  for (std::thread& worker : workers) worker.join();
  host.ui_thread = true;
  EXPECT_EQ(early::Message().Level(), 1);  // only `bar`
  EXPECT_TRUE(host.status_texts.empty());

  MessageMFC later(L"Enumerate files ...", 10);
  advance();
  later.SetBarCount(3);
  EXPECT_EQ(host.status_texts.back(), L"Enumerate files ...  ( 3 / 10 )  ");
}

}  // namespace
