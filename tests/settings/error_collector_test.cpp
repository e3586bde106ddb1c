/*
 * Feeds the error collector with text lines, errno values and a scripted OpenGL queue, then reads
 * back its text and the boxes a fake host recorded. Collected lines stay until Flush() or Clear(),
 * and lines still held when a collector is destroyed are flushed as well. Whether a box appears
 * depends on a setting taken up by the first CheckError() in the process, which is why that case
 * runs in a fresh process.
 */
#include "settings/error_collector.h"

#include "settings/profile.h"
#include "tests/platform/fake_host.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace {

using quenta_test::run_in_fresh_process;

// An OpenGL error queue that hands out the codes it was given.
class FakeGlQueue : public GlErrorQueue {
 public:
  bool current = true;
  std::vector<std::uint32_t> codes;

  bool has_current_context() const override { return current; }
  // Returning 0 marks the end of the queue and is what stops the reading in CheckError() before
  // its limit.
  std::uint32_t next_error() override {
    if (codes.empty()) return 0;
    const std::uint32_t code = codes.front();
    codes.erase(codes.begin());
    return code;
  }
  std::wstring describe(std::uint32_t code) const override {
    return code == 0x500 ? L"invalid enumerant" : L"other";
  }
};

// Puts the queue in place for one scope and restores the previous one, which SetGlErrorQueue()
// returns. Declare it after the queue, so that the pointer is withdrawn before the queue is
// destroyed.
class ScopedGlQueue {
 public:
  explicit ScopedGlQueue(GlErrorQueue& queue) : previous_(Error::SetGlErrorQueue(&queue)) {}
  ~ScopedGlQueue() { Error::SetGlErrorQueue(previous_); }
  ScopedGlQueue(const ScopedGlQueue&) = delete;
  ScopedGlQueue& operator=(const ScopedGlQueue&) = delete;

 private:
  GlErrorQueue* previous_;
};

TEST(ErrorCollector, CollectsLinesAndDropsThemUnshownWithoutBoxes) {
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  Error error(0);
  EXPECT_EQ(error.IsEmpty(), 1);
  EXPECT_EQ(error.Set(L"a"), 1);
  EXPECT_EQ(error.Set(L"b\n"), 1);
  // A newline is added only where the line lacks one.
  EXPECT_EQ(error.Get(), L"a\nb\n");
  EXPECT_EQ(error.IsEmpty(), 0);
  EXPECT_EQ(error.Flush(), 1);
  EXPECT_EQ(error.IsEmpty(), 1);
  EXPECT_TRUE(host.boxes.empty());
}

TEST(ErrorCollector, ThreadsReportingAtOnceLoseNoLine) {
  // Renderings on two threads share the one collector.
  Error error(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&error] {
      for (int i = 0; i < 500; ++i) error.Set(L"line");
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::wstring text = error.Get();
  // Four threads of 500 lines each make 2000.
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 2000);
  error.Clear();
}

TEST(ErrorCollector, SystemErrorIsRecordedOnceAndCleared) {
  Error error(0);
  errno = ENOENT;
  // The result is 0 when errno was set, and errno is reset, so the second check finds nothing and
  // adds no line.
  EXPECT_EQ(error.CheckError(L"Draw"), 0);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(error.Get(), L"WinError(00000002) Draw No such file or directory\n");
  EXPECT_EQ(error.CheckError(L"Draw"), 1);
  EXPECT_EQ(error.Get(), L"WinError(00000002) Draw No such file or directory\n");
  EXPECT_EQ(Error::FormatMessage(123456), L"");
  error.Clear();
}

TEST(ErrorCollector, OpenGlErrorsUpToOneHundred) {
  FakeGlQueue queue;
  ScopedGlQueue scoped(queue);
  Error error(0);
  // A leftover errno would put a system error line ahead of the OpenGL ones.
  errno = 0;
  queue.codes = {0x500, 0x502};
  EXPECT_EQ(error.CheckError(L"Swap"), 1);
  EXPECT_EQ(error.Get(),
            L"GL Error(00000500) Swap invalid enumerant\nGL Error(00000502) Swap other\n");
  error.Clear();

  queue.codes.assign(150, 0x505);
  // Reading stops after 100 codes and reports 0, because the queue did not come to its end; 50 of
  // the 150 remain.
  EXPECT_EQ(error.CheckError(L"Loop"), 0);
  EXPECT_EQ(queue.codes.size(), 50u);
  const std::wstring lines = error.Get();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L'\n'), 100);
  error.Clear();

  // Without a current context the queue is not read at all.
  queue.current = false;
  EXPECT_EQ(error.CheckError(L"None"), 1);
  EXPECT_EQ(queue.codes.size(), 50u);
  EXPECT_EQ(error.IsEmpty(), 1);
}

// "Error" / "ShowMessageBox" is read at the first check of a process.
TEST(ErrorCollector, DISABLED_FreshBoxesWhenAskedFor) {
  QUENTA_FRESH_PROCESS_ONLY();
  Profile(L"").SetInt(L"Error", L"ShowMessageBox", 1);
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  {
    Error error(0);
    errno = 0;
    EXPECT_EQ(error.CheckError(L"Start"), 1);
    EXPECT_EQ(error.GetShowBox(), 1);
    error.Set(L"first");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(error.Flush(), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, L"first\n");
    EXPECT_EQ(host.boxes[0].type, platform::mb_ok);
    EXPECT_EQ(error.Flush(), 1);
    EXPECT_EQ(host.boxes.size(), 1u);
    // Destroying the collector flushes this line, which makes the second box.
    error.Set(L"left at the end");
  }
  EXPECT_EQ(host.boxes.size(), 2u);

  // A real-time collector flushes every line, with the box setting it
  // was given by its own first check: none here, as the first check of the
  // process has been made.
  Error realtime(1);
  realtime.CheckError(L"Late");
  realtime.Set(L"now");
  EXPECT_EQ(realtime.IsEmpty(), 1);
  EXPECT_EQ(host.boxes.size(), 2u);
  Profile(L"").SetStr(L"Error", L"ShowMessageBox", nullptr);
}

TEST(ErrorCollector, ShowMessageBoxIsReadOncePerProcess) {
  EXPECT_TRUE(run_in_fresh_process("ErrorCollector.DISABLED_FreshBoxesWhenAskedFor"));
}

}  // namespace
