/*
 * Checks the parts that stand between the program and the window system: tick sources, default
 * answers of message boxes, the headless host, the search for the nearest monitor, and the choice
 * of the current host. Tick sources and hosts are swapped in by scoped guards that put back what
 * they found, so nested guards have to end in reverse order of their creation. host() prefers the
 * calling thread's own host, then the one installed for the process, and falls back to a
 * HeadlessHost.
 */
#include "platform/host.h"
#include "platform/tick.h"

#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

using namespace platform;

TEST(Tick, MonotonicClockDoesNotGoBack) {
  const std::uint32_t a = tick_count();
  const std::uint32_t b = tick_count();
  // The subtraction is unsigned, so a wrap between the two reads still gives the small distance:
  // from 0xFFFFFFFE to 3 is 5. A clock that went back by one would give 0xFFFFFFFF and fail the
  // bound.
  EXPECT_LT(static_cast<std::uint32_t>(b - a), 1000u);  // wraps like the 32-bit system tick
}

TEST(Tick, ScopedSourcesNestAndRestore) {
  const std::uint32_t before = tick_count();
  std::uint32_t now = 5000;
  {
    // The lambda refers to `now` itself, so the later change to 5100 shows only if the source is
    // asked again on each tick_count() call.
    ScopedTickSource outer([&] { return now; });
    EXPECT_EQ(tick_count(), 5000u);
    now = 5100;
    EXPECT_EQ(tick_count(), 5100u);
    {
      ScopedTickSource inner([] { return std::uint32_t{7}; });
      EXPECT_EQ(tick_count(), 7u);
    }
    EXPECT_EQ(tick_count(), 5100u);
  }
  EXPECT_LT(tick_count() - before, 60000u);  // the clock again
  // Has to be a named object: the guard must still be alive when the check below reads the ticks.
  ScopedTickSource empty{TickSource{}};
  EXPECT_LT(tick_count() - before, 60000u);  // an empty source falls back to the clock
}

// A default button beyond the end of the set falls back to the first. With mb_yes_no, button 2
// gives id_no, while button 3 does not exist and gives id_yes.
TEST(MessageBoxAnswer, DefaultButtonOfEverySet) {
  struct Case {
    std::uint32_t type;
    int answer;
  };
  const Case cases[] = {
      {mb_ok, id_ok},
      {mb_ok | mb_default_button3, id_ok},
      {mb_ok_cancel, id_ok},
      {mb_ok_cancel | mb_default_button2, id_cancel},
      {mb_ok_cancel | mb_default_button3, id_ok},  // no third button: the first
      {mb_abort_retry_ignore, id_abort},
      {mb_abort_retry_ignore | mb_default_button2, id_retry},
      {mb_abort_retry_ignore | mb_default_button3, id_ignore},
      {mb_yes_no_cancel | mb_default_button2, id_no},
      {mb_yes_no_cancel | mb_default_button3, id_cancel},
      {mb_yes_no | mb_icon_question, id_yes},
      {mb_yes_no | mb_default_button2, id_no},
      {mb_yes_no | mb_default_button3, id_yes},
      {mb_retry_cancel, id_retry},
      {mb_retry_cancel | mb_default_button2, id_cancel},
      {mb_retry_cancel | 0x300, id_retry},  // fourth button: the first
      {0x6, id_ok},                         // a set of buttons we do not know
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_answer(c.type), c.answer) << "type 0x" << std::hex << c.type;
  }
}

TEST(HeadlessHost, MessageBoxAnswersDefaultAndWritesUtf8ToStandardError) {
  HeadlessHost headless;
  ::testing::internal::CaptureStderr();
  const int answer =
      headless.message_box(L"上書きしますか", L"Quenta", mb_yes_no | mb_default_button2);
  headless.message_box(L"done\n", L"", mb_ok);
  // Title and text are joined by ": ", an empty title leaves the prefix out, and a text that
  // already ends in a line feed gets no second one. The escapes are the UTF-8 bytes of the seven
  // characters, three bytes for each.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Quenta: "
            "\xE4\xB8\x8A\xE6\x9B\xB8\xE3\x81\x8D\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\n"
            "done\n");
  EXPECT_EQ(answer, id_no);
}

TEST(HeadlessHost, HasNoWindowAnd96Dpi) {
  HeadlessHost headless;
  EXPECT_FALSE(headless.has_main_window());
  EXPECT_FALSE(headless.has_status_bar());
  EXPECT_TRUE(headless.status_pane_rect().empty());
  EXPECT_EQ(headless.dpi(), 96);
  EXPECT_TRUE(headless.is_ui_thread());  // tests run on the main thread
  // Starts as true, so the check below fails unless the thread really stored false. The join makes
  // the value ready to read.
  bool worker_is_ui = true;
  std::thread([&] { worker_is_ui = headless.is_ui_thread(); }).join();
  EXPECT_FALSE(worker_is_ui);
}

TEST(HeadlessHost, HasNoClipboard) {
  HeadlessHost headless;
  EXPECT_FALSE(headless.set_clipboard_text(L"text"));
  EXPECT_FALSE(headless.clipboard_text().has_value());
}

TEST(HeadlessHost, OneMonitorAndCancelledChoosers) {
  HeadlessHost headless;
  EXPECT_EQ(headless.monitor_count(), 1);
  const Monitor screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
  EXPECT_EQ(headless.primary_monitor(), screen);
  EXPECT_EQ(headless.nearest_monitor(5000, -300), screen);
  EXPECT_FALSE(headless.choose_files({}).has_value());
  EXPECT_FALSE(headless.choose_folder({}).has_value());
}

TEST(Monitors, NearestHoldsThePointElseIsClosest) {
  const std::vector<Monitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                                      {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
                                      {{-1280, 200, 0, 1224}, {-1280, 200, 0, 1224}}};
  struct Case {
    int x, y;
    std::size_t expected;
  };
  // Worked case: (-300, 100) is 100 above the monitor that starts at y 200, but 300 left of the
  // one that starts at x 0, so index 2 wins.
  const Case cases[] = {
      {0, 0, 0},      {1919, 1079, 0}, {1920, 0, 1},    // right edge is outside
      {5000, 500, 1}, {-1, 300, 2},    {-300, 100, 2},  // above the left one: 100 away
      {100, -50, 0},  {1000, 1500, 0}, {-5000, 0, 2},
  };
  for (const Case& c : cases) {
    // Compares addresses, not contents: nearest_of has to return a reference into the vector
    // passed in, which is valid only as long as that vector is unchanged.
    EXPECT_EQ(&nearest_of(monitors, c.x, c.y), &monitors[c.expected]) << c.x << "," << c.y;
  }
}

TEST(CurrentHost, HeadlessUntilInstalledAndGuardsRestore) {
  EXPECT_NE(dynamic_cast<HeadlessHost*>(&host()), nullptr);
  FakeHost outer;
  {
    ScopedHost guard(outer);
    EXPECT_EQ(&host(), &outer);
    FakeHost inner;
    {
      ScopedHost guard2(inner);
      host().beep(beep_warning);
      host().sleep(250);
    }
    EXPECT_EQ(&host(), &outer);
    // Comparing whole vectors also checks the count: exactly one beep and one sleep reached the
    // inner fake, which outlives its guard so that its records can still be read.
    EXPECT_EQ(inner.beeps, std::vector<std::uint32_t>{beep_warning});
    EXPECT_EQ(inner.sleeps, std::vector<std::uint32_t>{250});
  }
  EXPECT_NE(dynamic_cast<HeadlessHost*>(&host()), nullptr);
}

TEST(CurrentHost, ThreadHostIsTheCallingThreadsOnly) {
  FakeHost process;
  ScopedHost guard(process);
  FakeHost worker;
  Host* seenThere = nullptr;
  Host* seenElsewhere = nullptr;
  std::thread([&] {
    {
      ThreadHost mine(worker);
      seenThere = &host();
      // A thread started from one with its own host does not inherit it and gets the host of the
      // process.
      std::thread([&] { seenElsewhere = &host(); }).join();
      FakeHost inner;
      // Covers `worker` on the same thread. It is declared last and so destroyed first, which
      // uncovers `worker` before that guard ends too.
      ThreadHost nested(inner);
      host().beep(beep_warning);
      EXPECT_EQ(inner.beeps.size(), 1u);
    }
    EXPECT_EQ(&host(), &process);
  }).join();
  EXPECT_EQ(seenThere, &worker);
  EXPECT_EQ(seenElsewhere, &process);
  EXPECT_EQ(&host(), &process);
  EXPECT_TRUE(worker.beeps.empty());
}

// The fields run left, top, right, bottom. {10, 0, 5, 20} is empty because 5 lies left of 10,
// although its height is positive; {2, 3, 10, 7} measures 10 - 2 = 8 by 7 - 3 = 4.
TEST(Rect, EmptyAsTheWindowSystemCountsIt) {
  EXPECT_TRUE((Rect{}).empty());
  EXPECT_TRUE((Rect{10, 0, 5, 20}).empty());
  EXPECT_TRUE((Rect{0, 0, 20, 0}).empty());
  EXPECT_FALSE((Rect{0, 0, 1, 1}).empty());
  EXPECT_EQ((Rect{2, 3, 10, 7}).width(), 8);
  EXPECT_EQ((Rect{2, 3, 10, 7}).height(), 4);
}

}  // namespace
