#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "tests/support/fresh_process.h"
#include "tests/support/scoped_env.h"

namespace {

// The spin count libgomp settled on in a new start of this program, as it
// reports it at its start (OMP_DISPLAY_ENV); `variable` set to `value` for
// that start when given.
std::string spin_count_of_a_start(const char* variable = nullptr, const char* value = nullptr) {
  const std::filesystem::path report =
      std::filesystem::temp_directory_path() / "openmp_policy_report.txt";
  ::setenv("OMP_DISPLAY_ENV", "verbose", 1);
  if (variable != nullptr) ::setenv(variable, value, 1);
  platform::StartRequest request;
  request.program = L"/proc/self/exe";
  request.arguments = {L"--gtest_list_tests"};
  request.output_file = L"/dev/null";
  request.error_file = report.wstring();
  const std::optional<int> status = platform::run_and_wait(request);
  ::unsetenv("OMP_DISPLAY_ENV");
  if (variable != nullptr) ::unsetenv(variable);
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(report);
  if (status != 0) return "no start";
  const std::string all = text.str();
  const std::string key = "GOMP_SPINCOUNT = '";
  const std::size_t at = all.find(key);
  if (at == std::string::npos) return "not reported";
  const std::size_t begin = at + key.size();
  return all.substr(begin, all.find('\'', begin) - begin);
}

}  // namespace

// Programs start OpenMP with the passive wait policy (no spinning), unless
// the user chose a policy or a spin count.
// This program's own start has set the policy already: the starts below go
// without it, as a program started by the user does.
TEST(OpenmpPolicy, ProgramsStartPassiveUnlessTheUserChose) {
  const char* const ours = std::getenv("OMP_WAIT_POLICY");
  const std::optional<std::string> kept = ours ? std::optional<std::string>(ours) : std::nullopt;
  ::unsetenv("OMP_WAIT_POLICY");
  ASSERT_EQ(std::getenv("GOMP_SPINCOUNT"), nullptr);
  EXPECT_EQ(spin_count_of_a_start(), "0");
  EXPECT_EQ(spin_count_of_a_start("OMP_WAIT_POLICY", "active"), "30000000000");
  EXPECT_EQ(spin_count_of_a_start("GOMP_SPINCOUNT", "1234"), "1234");
  if (kept) ::setenv("OMP_WAIT_POLICY", kept->c_str(), 1);
}

namespace {

// Where the program started in a fresh process writes what it saw.
std::filesystem::path wait_policy_report() {
  return std::filesystem::temp_directory_path() / "wait_policy_seen.txt";
}

}  // namespace

// Run in a fresh process, whose start decided on the policy: a program it
// starts prints the wait policy it got.
TEST(OpenmpPolicy, DISABLED_StartsAProgramThatPrintsItsWaitPolicy) {
  QUENTA_FRESH_PROCESS_ONLY();
  platform::StartRequest request;
  request.program = platform::find_program(L"printenv");
  ASSERT_FALSE(request.program.empty());
  request.arguments = {L"OMP_WAIT_POLICY"};
  request.output_file = wait_policy_report().wstring();
  ASSERT_TRUE(platform::run_and_wait(request).has_value());
}

// The passive policy is ours, for our own start: the programs we start (a
// browser, a mail program) get the user's policy, or none.
TEST(OpenmpPolicy, StartedProgramsGetTheUsersWaitPolicyOnly) {
  for (const std::optional<std::string>& users :
       {std::optional<std::string>(), std::optional<std::string>("active"),
        std::optional<std::string>("passive")}) {
    SCOPED_TRACE(users.value_or("no policy of the user"));
    {
      ScopedEnv policy("OMP_WAIT_POLICY", users);
      ASSERT_TRUE(quenta_test::run_in_fresh_process(
          "OpenmpPolicy.DISABLED_StartsAProgramThatPrintsItsWaitPolicy"));
    }
    std::ifstream in(wait_policy_report());
    std::stringstream seen;
    seen << in.rdbuf();
    in.close();
    std::filesystem::remove(wait_policy_report());
    EXPECT_EQ(seen.str(), users ? *users + "\n" : "");
  }
}
