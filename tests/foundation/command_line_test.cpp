#include "foundation/command_line.h"

#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const child_switch = "QUENTA_COMMAND_LINE_CHILD";

// Runs this test program again with the given arguments after the filter
// that selects the child test; its exit status tells whether the child saw
// exactly those arguments.
int run_child(const std::vector<std::string>& extra) {
  std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=CommandLineChild.*"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_texts{std::string(child_switch) + "=1"};
  for (char** e = environ; *e; ++e) env_texts.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CommandLineChild, SeesTheArgumentsItWasStartedWith) {
  if (!std::getenv(child_switch)) GTEST_SKIP() << "runs only when started by CommandLine tests";
  const std::vector<std::wstring> args = get_arg();
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], L"/proc/self/exe");
  EXPECT_EQ(args[2], L"a b");
  EXPECT_EQ(args[3], L"c");
  EXPECT_EQ(args[4], L"");
  EXPECT_EQ(args[5], L"図面\u3000一");
}

TEST(CommandLine, ArgumentsComeAsTheProgramWasStarted) {
  EXPECT_EQ(run_child({"a b", "c", "", platform::to_utf8(L"図面\u3000一")}), 0);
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
  EXPECT_EQ(TGetEnv(L"QUENTA_A=x"), L"");
  EXPECT_EQ(TGetEnv(std::wstring(L"QUENTA_A\0B", 10)), L"");
  EXPECT_EQ(TGetEnv(L"QUENTA_A"), L"x=1");
  unsetenv("QUENTA_A");
}

}  // namespace
