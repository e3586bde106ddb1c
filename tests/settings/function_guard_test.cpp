#include "settings/function_guard.h"

#include "platform/ini_file.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "tests/platform/fake_host.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
