/*
 * Checks the locks and the state of the running job. What holds between programs is tested with a
 * Child process that is told its part by a mode word and then exchanges single lines with the
 * test; each line read marks a point the child has reached, so the order of events is mostly fixed
 * without timing. The job tests share one state value for the whole process, reached through
 * get_a_state(), and a JobHost that records pauses without waiting and can change the state during
 * one.
 */
#include "foundation/locks.h"

#include "child_process.h"
#include "platform/host.h"
#include "platform/signals.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// A named mutex is visible to other programs, so the process id keeps two runs of the tests at the
// same time apart. Within one run the names differ by their base, which is why each test has its
// own.
std::wstring unique_name(const std::wstring& base) {
  return base + L" " + std::to_wstring(::getpid());
}

// Records beeps, pumps and pauses; a pause may stand for the job finishing.
class JobHost : public platform::HeadlessHost {
 public:
  bool is_ui_thread() const override { return true; }
  void pump_messages() override { ++pumps; }
  void beep(std::uint32_t type) override { beeps.push_back(type); }
  // The pause is recorded before on_sleep runs, so a callback that looks for size 3 acts during
  // the third pause. Nothing really waits, and a polling loop runs through at once.
  void sleep(std::uint32_t ms) override {
    sleeps.push_back(ms);
    if (on_sleep) on_sleep();
  }
  int pumps = 0;
  std::vector<std::uint32_t> beeps;
  std::vector<std::uint32_t> sleeps;
  std::function<void()> on_sleep;
};

// Every test starts and ends with no job running.
class JobState : public ::testing::Test {
 protected:
  void SetUp() override { get_a_state().store(0); }
  void TearDown() override { get_a_state().store(0); }
  // Declared before scoped, which is built from it: members are destroyed in reverse order, so the
  // host outlives its registration.
  JobHost host;
  platform::ScopedHost scoped{host};
};

TEST(MutexS, ExcludesAnotherProgramUntilItUnlocks) {
  const std::wstring name = unique_name(L"Quenta::test");
  Child child({"mutex", platform::to_utf8(name)});
  ASSERT_EQ(child.read_line(), "locked");
  _MutexS_ mutex(0, name.c_str());
  EXPECT_EQ(mutex.Lock(0), 0);
  // A failed Lock must not count as a hold, or this Unlock would release what the child owns.
  EXPECT_EQ(mutex.Unlock(), 0);  // the failed Lock took nothing to release
  // Whatever the line says, the child is blocked reading one and unlocks after it.
  child.write_line("go");
  ASSERT_EQ(child.read_line(), "released");
  EXPECT_EQ(mutex.Lock(0), 1);
  {
    // The count goes from 1 to 2 and back to 1 at the end of the block. That leaves exactly one
    // hold, so the first Unlock below succeeds and the second finds nothing.
    MutexS again(&mutex);  // the holder may take it again
  }
  EXPECT_EQ(mutex.Unlock(), 1);
  EXPECT_EQ(mutex.Unlock(), 0);
  EXPECT_EQ(child.wait(), 0);
}

TEST(MutexS, TheSecondProgramWaitsForTheFirst) {
  const std::wstring name = unique_name(L"Quenta::wait");
  ScratchFolder scratch;
  const std::filesystem::path note = scratch.native("note");
  _MutexS_ mutex(0, name.c_str());
  ASSERT_EQ(mutex.Lock(platform::wait_forever), 1);
  // Started only once the mutex is held; otherwise the child could be the first to take the name.
  Child child({"mutex-after", platform::to_utf8(name), note.string()});
  ASSERT_EQ(child.read_line(), "waiting");
  // Time enough for a lock that does not wait to let the child in before
  // the note is written.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Written and closed before the Unlock. The child reads this file once it has the lock, so if it
  // got in early it would find no note and its answer would end after "locked after ".
  std::ofstream(note) << "release\n";
  EXPECT_EQ(mutex.Unlock(), 1);
  EXPECT_EQ(child.read_line(), "locked after release");
  EXPECT_EQ(child.wait(), 0);
}

TEST(W_mutex, TellsWhetherTheNameIsAliveInAnyProgram) {
  const std::wstring name = unique_name(L"job");
  {
    W_mutex first(name.c_str());
    W_mutex second(name.c_str());
    // Asked after the second object exists, and still false: the answer tells whether the name was
    // there when this object was made, not whether it has company now.
    EXPECT_FALSE(first.Is_exist());
    EXPECT_TRUE(second.Is_exist());
    Child child({"exists", platform::to_utf8(name)});
    EXPECT_EQ(child.read_line(), "1");
    child.write_line("done");
    EXPECT_EQ(child.wait(), 0);
  }
  // Both objects and the first child are gone by now, so nobody keeps the name alive and this
  // child is the first to make it.
  Child child({"exists", platform::to_utf8(name)});
  EXPECT_EQ(child.read_line(), "0");
  W_mutex after(name.c_str());
  EXPECT_TRUE(after.Is_exist());  // the child's is alive until it ends
  child.write_line("done");
  EXPECT_EQ(child.wait(), 0);
}

TEST(CriticalS, RecursiveForItsOwnerAndReleasedOnlyByIt) {
  _CriticalS_ section;
  {
    CriticalS outer(&section);
    CriticalS inner(&section);
    // launch::async forces a second thread, and get() waits for it, so the attempt falls while
    // this thread holds the section twice. It must be refused and leave both holds in place.
    std::async(std::launch::async, [&] { EXPECT_EQ(section.Unlock(), 0); }).get();
  }
  EXPECT_EQ(section.Unlock(), 0);
  // Locking from another thread proves that both levels were given back; this thread could take
  // the section again even if one were left.
  std::async(std::launch::async, [&] {
    EXPECT_EQ(section.Lock(), 1);
    EXPECT_EQ(section.Unlock(), 1);
  }).get();
}

TEST_F(JobState, MarksTheJobAndReportsUnexpectedTransitions) {
  testing::internal::CaptureStderr();
  {
    AP_state job;
    EXPECT_EQ(get_a_state().load(), A_state::started);
    EXPECT_FALSE(job.Is_break());
    get_a_state().store(A_state::stop_requested);
    EXPECT_TRUE(job.Is_break());
    // One round of messages for each of the two Is_break calls, so a job that asks regularly also
    // keeps its messages moving.
    EXPECT_EQ(host.pumps, 2);
    // The state goes idle while the job object still lives, so its destructor finds nothing to
    // finish and writes the first of the two lines expected below.
    get_a_state().store(A_state::idle);
  }
  EXPECT_EQ(get_a_state().load(), A_state::idle);
  get_a_state().store(A_state::started);
  { AP_state nested; }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Set_finish  ... Idle ??    \nSet_start  ... cannot start\n");
}

TEST_F(JobState, OperationsFollowTheStates) {
  EXPECT_TRUE(A_state::Is_Idle());
  EXPECT_TRUE(A_state::CanStart());
  EXPECT_FALSE(A_state::Is_WaitStop());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(A_state::Set_start());
  EXPECT_TRUE(A_state::CannotStart());
  EXPECT_TRUE(A_state::Set_start());  // still started, with a line
  EXPECT_TRUE(A_state::Req_stop());
  EXPECT_TRUE(A_state::Is_WaitStop());
  EXPECT_TRUE(A_state::Set_finish());
  EXPECT_TRUE(A_state::Is_Idle());
  EXPECT_TRUE(A_state::Req_stop());  // with nothing to stop
  // Two finishes follow but only the second leaves a line. Req_stop on an idle state therefore
  // complains and still sets the request, which the first finish clears. These calls return true
  // even when they complain, so the captured text is what tells the cases apart.
  EXPECT_TRUE(A_state::Set_finish());
  EXPECT_TRUE(A_state::Set_finish());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Set_start  ... cannot start\nReq_stop    ... Idle ??    \n"
            "Set_finish  ... Idle ??    \n");
}

TEST_F(JobState, WaitStopPollsUntilTheJobFinishes) {
  get_a_state().store(A_state::started);
  host.on_sleep = [&] {
    if (host.sleeps.size() == 3) get_a_state().store(A_state::idle);
  };
  EXPECT_TRUE(A_state_wait_stop());
  EXPECT_EQ(host.sleeps, (std::vector<std::uint32_t>{100, 100, 100}));
  EXPECT_TRUE(A_state_wait_stop());  // nothing to wait for
  EXPECT_EQ(host.sleeps.size(), 3u);
}

TEST_F(JobState, HandlerAsksTheRunningJobToStop) {
  struct Case {
    std::uint32_t event;
    const char* name;
    int result;
    std::size_t pauses;  // while the job finishes on its third look
  };
  // Ctrl-C and Ctrl-Break return 1 at once and leave the job to stop by itself. Close, logoff and
  // shutdown wait for the job first and return 0. An unknown event, here 9, is handled like
  // Ctrl-C.
  const Case cases[] = {
      {platform::ctrl_c_event, "\tCTRL_C_EVENT\t", 1, 0},
      {platform::ctrl_break_event, "\tCTRL_BREAK_EVENT\t", 1, 0},
      {platform::ctrl_close_event, "\tCTRL_CLOSE_EVENT\t", 0, 3},
      {platform::ctrl_logoff_event, "\tCTRL_LOGOFF_EVENT\t", 0, 3},
      {platform::ctrl_shutdown_event, "\tCTRL_SHUTDOWN_EVENT\t", 0, 3},
      {9, "\tCTRL_???_EVENT\t", 1, 0},
  };
  for (const Case& c : cases) {
    host.sleeps.clear();
    get_a_state().store(A_state::started);
    host.on_sleep = [&] {
      // The request must be in place before the first pause, since a job that hasn't been asked
      // would never end the wait.
      EXPECT_EQ(get_a_state().load(), A_state::stop_requested);
      if (host.sleeps.size() == 3) get_a_state().store(A_state::idle);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(A_state_HandlerRoutine(c.event), c.result) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.name);
    EXPECT_EQ(host.sleeps.size(), c.pauses) << c.name;
    if (c.pauses == 0) {
      // Without a wait nobody has finished the job, so the request must still stand for it to
      // find.
      EXPECT_EQ(get_a_state().load(), A_state::stop_requested) << c.name;
    }
  }
  EXPECT_EQ(host.beeps.size(), std::size(cases));
}

TEST_F(JobState, TheEndOfTheSessionWaitsSecondsNotHours) {
  get_a_state().store(A_state::started);  // a job that never looks
  testing::internal::CaptureStderr();
  EXPECT_EQ(A_state_HandlerRoutine(platform::ctrl_close_event), 0);
  testing::internal::GetCapturedStderr();
  // The wait is bounded: 50 pauses of 100 ms are 5 seconds, after which the handler returns
  // although the job is still marked as running.
  EXPECT_EQ(host.sleeps, std::vector<std::uint32_t>(50, 100));
}

TEST_F(JobState, HandlerWithNoJobLetsTheEventTakeItsCourse) {
  testing::internal::CaptureStderr();
  // The same event returns 1 while a job runs. With none it returns 0 and leaves the state idle,
  // so that no stale request meets the next job.
  EXPECT_EQ(A_state_HandlerRoutine(platform::ctrl_c_event), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "CtrlHandler ... Idle ??  \n\tCTRL_C_EVENT\t");
  EXPECT_TRUE(host.sleeps.empty());  // nothing to wait for
  EXPECT_EQ(get_a_state().load(), A_state::idle);
}

}  // namespace
