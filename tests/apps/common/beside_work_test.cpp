#include "apps/common/beside_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The window's thread as the test's: calls posted from the worker wait in
// a queue until the test runs them.
class PostedCalls {
 public:
  BesideWork::Post Post() {
    return [this](std::function<void()> call) {
      const std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      arrived_.notify_all();
    };
  }
  // Waits for the next posted call.
  bool WaitForOne() {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(30), [this] { return !calls_.empty(); });
  }
  void RunAll() {
    std::vector<std::function<void()>> calls;
    {
      const std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    for (const auto& call : calls) call();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> calls_;
};

// A work that runs on the worker until released, then hands its thread's
// id to the taking, which notes where it ran.
struct Gate {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> runs{0};
  std::thread::id workedOn;
  std::thread::id takenOn;
  int takings = 0;

  // Releases the work from another thread a little later.
  std::thread ReleaseSoon() {
    return std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      release.set_value();
    });
  }

  BesideWork::Work Work() {
    return [this]() -> std::function<void()> {
      ++runs;
      released.wait();
      const std::thread::id worker = std::this_thread::get_id();
      return [this, worker] {
        workedOn = worker;
        takenOn = std::this_thread::get_id();
        ++takings;
      };
    };
  }
};

TEST(BesideWork, IsDoneOnAWorkerOnceBegunAndTakenWhereThePostedCallRuns) {
  PostedCalls window;
  Gate gate;
  BesideWork work;
  work.Hold(gate.Work());
  EXPECT_TRUE(work.Pending());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(gate.runs, 0);  // held: nothing runs before Begin

  work.Begin(window.Post());
  gate.release.set_value();
  ASSERT_TRUE(window.WaitForOne());
  EXPECT_TRUE(work.Pending());  // made, not yet taken
  EXPECT_EQ(gate.takings, 0);
  window.RunAll();
  EXPECT_FALSE(work.Pending());
  EXPECT_EQ(gate.takings, 1);
  EXPECT_EQ(gate.takenOn, std::this_thread::get_id());
  EXPECT_NE(gate.workedOn, std::this_thread::get_id());
}

TEST(BesideWork, FinishWaitsForTheWorkAndTakesItOnce) {
  PostedCalls window;
  Gate gate;
  BesideWork work;
  work.Hold(gate.Work());
  work.Begin(window.Post());
  std::thread releaser = gate.ReleaseSoon();
  work.Finish();
  releaser.join();
  EXPECT_FALSE(work.Pending());
  EXPECT_EQ(gate.takings, 1);
  ASSERT_TRUE(window.WaitForOne());
  window.RunAll();  // the call posted meanwhile finds nothing left
  EXPECT_EQ(gate.takings, 1);
  EXPECT_EQ(gate.runs, 1);
}

TEST(BesideWork, AWorkOnlyHeldIsDoneWhereFinishIsCalledAndNeverWhenDropped) {
  Gate gate;
  gate.release.set_value();
  BesideWork work;
  work.Hold(gate.Work());
  work.Finish();
  EXPECT_EQ(gate.takings, 1);
  EXPECT_EQ(gate.workedOn, std::this_thread::get_id());

  work.Hold(gate.Work());
  work.Drop();
  EXPECT_FALSE(work.Pending());
  work.Finish();
  EXPECT_EQ(gate.runs, 1);

  // Without a way to post, Begin does the work at once.
  work.Hold(gate.Work());
  work.Begin(nullptr);
  EXPECT_FALSE(work.Pending());
  EXPECT_EQ(gate.takings, 2);
}

TEST(BesideWork, DroppedOrGoneUnderWayWaitsAndTakesNothing) {
  PostedCalls window;
  for (const bool gone : {false, true}) {
    Gate gate;
    std::thread releaser;
    {
      BesideWork work;
      work.Hold(gate.Work());
      work.Begin(window.Post());
      releaser = gate.ReleaseSoon();
      if (!gone) {
        work.Drop();
        EXPECT_FALSE(work.Pending());
      }
    }
    releaser.join();
    EXPECT_EQ(gate.runs, 1);  // the worker had ended by then
    ASSERT_TRUE(window.WaitForOne());
    window.RunAll();
    EXPECT_EQ(gate.takings, 0) << gone;
  }
}

TEST(BesideWork, CallsMadeForAnEarlierWorkLeaveTheNextAlone) {
  PostedCalls window;
  Gate first;
  first.release.set_value();
  Gate second;
  BesideWork work;
  work.Hold(first.Work());
  const std::function<void()> beginFirst = work.BeginLater(window.Post());
  beginFirst();
  ASSERT_TRUE(window.WaitForOne());
  work.Hold(second.Work());  // a new open: the first work's result is dropped
  const std::function<void()> beginSecond = work.BeginLater(window.Post());
  window.RunAll();
  beginFirst();
  EXPECT_EQ(first.takings, 0);
  EXPECT_EQ(first.runs, 1);
  EXPECT_TRUE(work.Pending());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(second.runs, 0);
  beginSecond();
  second.release.set_value();
  work.Finish();
  EXPECT_EQ(second.takings, 1);
  EXPECT_EQ(second.runs, 1);
  work.Drop();
  beginSecond();  // dropped: nothing to begin
  EXPECT_EQ(second.runs, 1);
}

TEST(BesideWork, AFailedWorkTakesNothingAndIsNoLongerPending) {
  PostedCalls window;
  BesideWork work;
  work.Hold([]() -> std::function<void()> { throw std::runtime_error("no room"); });
  work.Begin(window.Post());
  ASSERT_TRUE(window.WaitForOne());
  window.RunAll();
  EXPECT_FALSE(work.Pending());
}

}  // namespace
