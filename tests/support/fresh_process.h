// Tests that need a process whose process-wide state nothing has touched yet
// run in a fresh process of their own test program. Such a test is named
// DISABLED_..., so that the normal run leaves it out, and starts with
// QUENTA_FRESH_PROCESS_ONLY(); a test of the normal run starts it with
// run_in_fresh_process, which passes only when exactly that one test ran
// there and passed: a run that selected no test, or whose test skipped, is
// a failure.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

extern char** environ;

namespace quenta_test {

inline constexpr const char* kFreshProcessVariable = "QUENTA_FRESH_PROCESS";

inline bool is_fresh_process() { return std::getenv(kFreshProcessVariable) != nullptr; }

// Fails a test that was started some other way, as by
// --gtest_also_run_disabled_tests in the normal run.
#define QUENTA_FRESH_PROCESS_ONLY() \
  ASSERT_TRUE(quenta_test::is_fresh_process()) << "runs only through run_in_fresh_process"

namespace fresh_process_detail {

inline std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace fresh_process_detail

// Starts the test "Suite.DISABLED_Name" of this program in a new process,
// `arguments` following the test framework's own, with its standard output
// going to `output`, and leaves the process to the caller: for a test that
// stops it from outside or expects it to end by a signal. -1 when it could
// not be started.
inline pid_t start_fresh_process(const std::string& test, const std::filesystem::path& output,
                                 const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + test,
                                   "--gtest_also_run_disabled_tests"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_texts{std::string(kFreshProcessVariable) + "=1"};
  for (char** e = environ; *e != nullptr; ++e) env_texts.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for a process that start_fresh_process started; one that has not
// ended within `limit` is killed. Its wait status, and whether it ended by
// itself.
inline std::pair<int, bool> wait_for_fresh_process(
    pid_t pid, std::chrono::milliseconds limit = std::chrono::minutes(2)) {
  int status = 0;
  bool waited = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!(waited = ::waitpid(pid, &status, WNOHANG) == pid) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!waited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return {status, waited};
}

// Runs the test "Suite.DISABLED_Name" of this program in a new process,
// `arguments` following the test framework's own. Its standard output (the
// framework's report) is shown only when it failed; standard error is ours.
inline ::testing::AssertionResult run_in_fresh_process(
    const std::string& test, const std::vector<std::string>& arguments = {}) {
  namespace detail = fresh_process_detail;
  const std::string suite = test.substr(0, test.find('.'));
  const std::string name = test.substr(test.find('.') + 1);
  std::string folder_pattern = (std::filesystem::temp_directory_path() / "fresh-XXXXXX").string();
  if (::mkdtemp(folder_pattern.data()) == nullptr) {
    return ::testing::AssertionFailure() << "no folder for the report of " << test;
  }
  const std::filesystem::path folder = folder_pattern;
  const std::filesystem::path report = folder / "report.json";
  const std::filesystem::path output = folder / "output.txt";

  std::vector<std::string> args = {"--gtest_output=json:" + report.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const pid_t pid = start_fresh_process(test, output, args);
  int status = 0;
  bool waited = false;
  // A test that hangs is ended, and fails.
  if (pid > 0) std::tie(status, waited) = wait_for_fresh_process(pid);
  const bool exited_well = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;

  const std::string json = detail::file_text(report);
  const std::string log = detail::file_text(output);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!exited_well) {
    return ::testing::AssertionFailure() << test << " failed in its own process:\n" << log;
  }
  // The framework's report names each test that ran with its result.
  const bool one_ran = detail::count(json, "\"result\": ") == 1 &&
                       detail::count(json, "\"result\": \"COMPLETED\"") == 1 &&
                       detail::count(json, "\"failures\": 0,") == 2 &&
                       json.find("\"name\": \"" + suite + "\"") != std::string::npos &&
                       json.find("\"name\": \"" + name + "\"") != std::string::npos;
  if (!one_ran) {
    return ::testing::AssertionFailure()
           << test << " did not run as the one test of its own process:\n"
           << log << json;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quenta_test
