/*
 * Checks that the argument list and the environment reader return wide text equal to what the
 * process was given. The argument check takes two processes: the disabled test does its work in a
 * fresh process that the enabled test starts with kArguments, and it compares the tail of its own
 * list with that same constant. The environment tests run in the test process and set and unset
 * their own variables.
 */
#include "foundation/command_line.h"

#include <gtest/gtest.h>
#include "platform/text_codec.h"
#include "tests/support/fresh_process.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kArguments = {"a b", "c", "", platform::to_utf8(L"図面\u3000一")};

TEST(CommandLineChild, DISABLED_SeesTheArgumentsItWasStartedWith) {
  QUENTA_FRESH_PROCESS_ONLY();
  const std::vector<std::wstring> args = get_arg();
  ASSERT_GT(args.size(), kArguments.size());
  EXPECT_EQ(args[0], L"/proc/self/exe");
  // The test framework's own arguments come first.
  std::vector<std::string> last;
  for (auto it = args.end() - kArguments.size(); it != args.end(); ++it) {
    last.push_back(platform::to_utf8(*it));
  }
  EXPECT_EQ(last, kArguments);
}

TEST(CommandLine, ArgumentsComeAsTheProgramWasStarted) {
  EXPECT_TRUE(quenta_test::run_in_fresh_process(
      "CommandLineChild.DISABLED_SeesTheArgumentsItWasStartedWith", kArguments));
}

TEST(CommandLine, EveryCallGivesTheSameFilledList) {
  std::vector<std::wstring>* first = get_argv();
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->empty());
  EXPECT_EQ(get_argv(), first);
  EXPECT_EQ(get_arg(), *first);
  EXPECT_NE(first->front().find(L"test_foundation"), std::wstring::npos);
}

TEST(Environment, ReadsSetVariablesAndGivesEmptyForOthers) {
  ASSERT_EQ(setenv("QUENTA_TEST_VALUE", platform::to_utf8(L"図面 一").c_str(), 1), 0);
  EXPECT_EQ(TGetEnv(L"QUENTA_TEST_VALUE"), L"図面 一");
  ASSERT_EQ(unsetenv("QUENTA_TEST_VALUE"), 0);
  EXPECT_EQ(TGetEnv(L"QUENTA_TEST_VALUE"), L"");
  EXPECT_EQ(TGetEnv(L""), L"");

  const char* tmpdir = std::getenv("TMPDIR");
  EXPECT_EQ(TGetEnv(L"TMPDIR"), tmpdir ? platform::from_utf8(tmpdir) : std::wstring());
}

TEST(Environment, ANameHoldingAnEqualsSignNamesNoVariable) {
  ASSERT_EQ(setenv("QUENTA_A", "x=1", 1), 0);
  // The environment entry reads QUENTA_A=x=1, so a plain prefix search for this name plus an
  // equals sign would wrongly find 1.
  EXPECT_EQ(TGetEnv(L"QUENTA_A=x"), L"");
  // The explicit length keeps the NUL and the B: 8 + 1 + 1 = 10 characters. Without it the name
  // would end at the NUL and find the variable that is set.
  EXPECT_EQ(TGetEnv(std::wstring(L"QUENTA_A\0B", 10)), L"");
  EXPECT_EQ(TGetEnv(L"QUENTA_A"), L"x=1");
  unsetenv("QUENTA_A");
}

}  // namespace
