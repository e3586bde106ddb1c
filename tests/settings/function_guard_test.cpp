#include "settings/function_guard.h"

#include "platform/ini_file.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "tests/platform/fake_host.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace {

using settings_test::clear_cache;
using settings_test::in_child;

Profile own() { return Profile(L""); }
Env common() { return Env(Profile::GetReg_Common().c_str()); }

const std::wstring kSwitchedOffText =
    L"Risky\r\nこの機能は，無効に設定されています．\r\n機能を使用できる様に切替えますか？\r\n";
const std::wstring kAbortedText =
    L"Risky\r\nこの機能は，前回異常終了しています．\r\n機能を無効に設定しますか？\r\n";

// One run of the guarded function: true when it ran.
bool run_guarded() {
  Abort guard(L"Risky", 0);
  guard.SetSource(__FILE__);
  return guard.AskContinue() != 0;
}

TEST(AbortGuard, ACrashInsideIsOfferedAsSwitchedOffNextRun) {
  clear_cache();
  own().SetStr(L"Abort", L"Risky_IgnoreFunction", nullptr);
  common().SetStr(L"Abort", L"Risky", nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    Abort guard(L"Risky", 0);
    if (guard.AskContinue() != 0) ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  clear_cache();
  EXPECT_EQ(common().GetInt(L"Abort", L"Risky", 0), 1u);

  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  // Yes (the default) switches the function off.
  EXPECT_FALSE(run_guarded());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, kAbortedText);
  EXPECT_EQ(host.boxes[0].type, platform::mb_yes_no);
  EXPECT_EQ(own().GetInt(L"Abort", L"Risky_IgnoreFunction", 0), 1u);
  EXPECT_EQ(common().GetInt(L"Abort", L"Risky", 7), 0u);

  // It stays off, on this and later runs, while the answer is No.
  host.boxes.clear();
  EXPECT_TRUE(in_child([] { return !run_guarded(); }));
  clear_cache();
  host.answer = platform::id_no;
  EXPECT_FALSE(run_guarded());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, kSwitchedOffText);
  EXPECT_EQ(host.boxes[0].type, platform::mb_yes_no | platform::mb_default_button2);

  // Yes switches it on again; then it runs without asking.
  host.boxes.clear();
  host.answer = platform::id_yes;
  EXPECT_TRUE(run_guarded());
  EXPECT_EQ(own().GetInt(L"Abort", L"Risky_IgnoreFunction", 7), 0u);
  EXPECT_TRUE(run_guarded());
  EXPECT_EQ(host.boxes.size(), 1u);
}

TEST(AbortGuard, NoRunsAgainOnceAfterACrash) {
  clear_cache();
  own().SetStr(L"Abort", L"Once_IgnoreFunction", nullptr);
  own().SetInt(L"Abort", L"Once", 1);  // as a crash leaves it
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  host.answer = platform::id_no;
  {
    Abort guard(L"Once", 1);
    EXPECT_EQ(guard.LastAbort(), 1);
    EXPECT_EQ(guard.GetStatus(), 1);
    EXPECT_EQ(guard.AskContinue(), 1);
    EXPECT_EQ(guard.IsLocal(), 1);
    EXPECT_EQ(guard.GetName(), L"Once");
  }
  EXPECT_EQ(own().GetInt(L"Abort", L"Once", 7), 0u);
  EXPECT_EQ(own().GetInt(L"Abort", L"Once_IgnoreFunction", 7), 7u);
  Abort guard(L"Once", 1);
  EXPECT_EQ(guard.LastNormal(), 1);
  EXPECT_EQ(guard.AskContinue(), 1);
  EXPECT_EQ(host.boxes.size(), 1u);
}

// The settings files' identity: a rewrite replaces the file.
std::pair<ino_t, std::int64_t> stamp(const std::wstring& file) {
  struct stat st {};
  if (::stat(platform::to_utf8(file).c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A function that every frame runs: the first run in the process is marked,
// later ones touch no settings; a crash in the first run is asked about by
// the next program with a window.
TEST(AbortOnceGuard, MarksTheFirstRunOnlyAndAsksOnceWithAWindow) {
  clear_cache();
  own().SetStr(L"Abort", L"Frame_IgnoreFunction", nullptr);
  common().SetInt(L"Abort", L"Frame", 0);
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  // Killed in a later run: nothing is left marked.
  EXPECT_FALSE(in_child([] {
    AbortOnce guard(L"Frame", 0, __FILE__);
    { const AbortOnce::Run first(guard); }
    const AbortOnce::Run later(guard);
    ::raise(SIGKILL);
    return true;
  }));
  clear_cache();
  EXPECT_EQ(common().GetInt(L"Abort", L"Frame", 7), 0u);
  {
    AbortOnce guard(L"Frame", 0, __FILE__);
    {
      const AbortOnce::Run first(guard);
      ASSERT_TRUE(first);
      EXPECT_EQ(common().GetInt(L"Abort", L"Frame", 7), 1u);
    }
    EXPECT_EQ(common().GetInt(L"Abort", L"Frame", 7), 0u);
    const auto own_before = stamp(own().GetName());
    const auto common_before = stamp(common().GetName());
    for (int frame = 0; frame < 50; ++frame) EXPECT_TRUE(AbortOnce::Run(guard));
    EXPECT_EQ(stamp(own().GetName()), own_before);
    EXPECT_EQ(stamp(common().GetName()), common_before);
  }
  EXPECT_TRUE(host.boxes.empty());

  // Killed in the first run: the next program with a window asks once, and
  // its answer holds for every later frame.
  EXPECT_FALSE(in_child([] {
    AbortOnce guard(L"Frame", 0, __FILE__);
    const AbortOnce::Run first(guard);
    ::raise(SIGKILL);
    return true;
  }));
  clear_cache();
  AbortOnce guard(L"Frame", 0, __FILE__);
  EXPECT_FALSE(AbortOnce::Run(guard));  // Yes, the default, switches it off
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(AbortOnce::Run(guard));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            L"Frame\r\nこの機能は，前回異常終了しています．\r\n機能を無効に設定しますか？\r\n");
  EXPECT_EQ(own().GetInt(L"Abort", L"Frame_IgnoreFunction", 0), 1u);
}

// Without a window nothing is asked, marked or switched: neither a mark a
// killed run left nor a switched-off function stops a conversion's drawing.
TEST(AbortOnceGuard, AProgramWithoutAWindowAsksNothingAndRuns) {
  clear_cache();
  platform::FakeHost host;
  host.main_window = false;
  platform::ScopedHost scoped(host);
  for (const int switched : {0, 1}) {
    own().SetInt(L"Abort", L"Frame_IgnoreFunction", switched);
    common().SetInt(L"Abort", L"Frame", 1);  // as a killed run leaves it
    const auto own_before = stamp(own().GetName());
    const auto common_before = stamp(common().GetName());
    AbortOnce guard(L"Frame", 0, __FILE__);
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(AbortOnce::Run(guard)) << switched;
    EXPECT_EQ(stamp(own().GetName()), own_before);
    EXPECT_EQ(stamp(common().GetName()), common_before);
  }
  EXPECT_TRUE(host.boxes.empty());
  // A window's other threads run unasked until its own thread has asked.
  host.main_window = true;
  host.ui_thread = false;
  AbortOnce guard(L"Frame", 0, __FILE__);
  EXPECT_TRUE(AbortOnce::Run(guard));
  EXPECT_TRUE(host.boxes.empty());
  host.ui_thread = true;
  EXPECT_FALSE(AbortOnce::Run(guard));  // switched off: the default answer No keeps it off
  EXPECT_EQ(host.boxes.size(), 1u);
}

TEST(CounterTest, MissingCountersReadZeroAndStayMissing) {
  clear_cache();
  for (const int isCommon : {0, 1}) {
    Profile store = isCommon != 0 ? static_cast<Profile>(common()) : own();
    store.SetStr(L"Counter", L"starts", nullptr);
    Counter counter(isCommon);
    EXPECT_EQ(counter.GetCount(L"starts"), 0);
    EXPECT_EQ(platform::ini_get_string(store.GetName(), L"Counter", L"starts", L"none", 100),
              L"none");
    EXPECT_EQ(counter.Increment(L"starts"), 1);
    EXPECT_EQ(counter.Increment(L"starts"), 1);
    EXPECT_EQ(store.GetInt(L"Counter", L"starts", 0), 2u);
    EXPECT_EQ(counter.Decrement(L"starts"), 1);
    EXPECT_EQ(counter.GetCount(L"starts"), 1);
    EXPECT_EQ(counter.SetCount(L"starts", -3), 1);
    EXPECT_EQ(Counter(isCommon).GetCount(L"starts"), -3);
    EXPECT_EQ(counter.Clear(L"starts"), 1);
    EXPECT_EQ(platform::ini_get_string(store.GetName(), L"Counter", L"starts", L"none", 100),
              L"none");
  }
}

TEST(CounterTest, NoNameNeverTouchesTheSection) {
  clear_cache();
  Counter counter(0);
  ASSERT_EQ(counter.SetCount(L"kept", 5), 1);
  EXPECT_EQ(counter.GetCount(nullptr), 0);
  EXPECT_EQ(counter.Clear(nullptr), 0);
  EXPECT_EQ(counter.SetCount(L"", 1), 0);
  EXPECT_EQ(counter.GetCount(L"kept"), 5);
}

}  // namespace
