/*
 * Tests finding programs, running them to their end, starting them detached, and watching and
 * stopping a child. Small shell scripts written to a scratch folder play the programs, and they
 * report back through their exit code, a signal or a file. Since a started program runs alongside
 * the test, each wait polls for a file or for the end of the process and gives up after some
 * seconds. Several tests look at process ids and at waitpid to show that no child is left behind.
 */
#include "platform/process.h"

#include "tests/platform/stand_in_programs.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Paths = StandInPrograms;

// The temporary stream closes at the end of its statement, so the content is written out before
// the mode changes. A script must also not be open for writing when it is started, or the start
// can fail with ETXTBSY.
void write_file(const std::filesystem::path& file, const std::string& content, bool executable) {
  std::ofstream(file) << content;
  std::filesystem::permissions(
      file, executable ? std::filesystem::perms::owner_all
                       : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FindProgram, LooksOnAbsolutePathEntriesOnlyNeverInTheCurrentFolder) {
  StandInPrograms programs;
  const auto second = programs.root() / "second";
  std::filesystem::create_directories(second);
  // The first folder holds a "tool" that is not executable: skipped.
  write_file(programs.bin() / "tool", "#!/bin/sh\n", false);
  programs.add("tool", second);
  programs.add("local", programs.work());
  // With "local" in the current folder, a search that honoured the empty or "." entry would find
  // it, and the case expecting nothing would fail.
  std::filesystem::current_path(programs.work());
  // Empty, "." and relative entries all would mean the current folder.
  ::setenv("PATH", (programs.bin().string() + "::.:work:" + second.string() + "/").c_str(), 1);

  // The entry for the second folder ends in a slash, yet the path found is expected without a
  // doubled one. The last case shows that a full path does not get round the check for the execute
  // bit.
  const struct {
    std::wstring name;
    std::wstring expected;
  } cases[] = {
      {L"tool", Paths::wide(second / "tool")},
      {L"local", L""},
      {L"missing", L""},
      {L"", L""},
      // A name with a folder names that file, made absolute.
      {L"./local", Paths::wide(programs.work() / "local")},
      {Paths::wide(second / "tool"), Paths::wide(second / "tool")},
      {Paths::wide(programs.bin() / "tool"), L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::find_program(c.name), c.expected) << platform::to_utf8(c.name);
  }
}

TEST(IsProgramFile, NeedsTheExecuteBitAndTheLookOfAProgram) {
  StandInPrograms programs;
  const auto dir = programs.work();
  write_file(dir / "script", "#!/bin/sh\nexit 0\n", true);
  write_file(dir / "script-not-executable", "#!/bin/sh\nexit 0\n", false);
  // Executable by its mode but without a "#!" line or a binary header, so the kernel could not run
  // it by itself.
  write_file(dir / "document.txt", "echo not a program\n", true);
  write_file(dir / "empty", "", true);
  const struct {
    std::filesystem::path path;
    bool program;
  } cases[] = {
      {"/bin/sh", true},
      {dir / "script", true},
      {dir / "script-not-executable", false},
      {dir / "document.txt", false},
      {dir / "empty", false},
      {dir, false},
      {dir / "missing", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::is_program_file(Paths::wide(c.path)), c.program) << c.path;
  }
}

TEST(RunAndWait, PassesEachArgumentIntactInTheGivenFolder) {
  StandInPrograms programs;
  const auto program = programs.root() / "show";
  const auto out = programs.root() / "out.txt";
  // Also shows whether descriptor 7 of ours reached the program.
  write_file(program,
             "#!/bin/sh\nprintf '%s\\n' \"$@\"\npwd\n[ -e /dev/fd/7 ] && echo leaked\nexit 3\n",
             true);
  // dup2 leaves the copy without the close-on-exec flag, so descriptor 7 would reach the program
  // unless the start closes it.
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::dup2(fd, 7), 7);

  // Arguments that a shell or a quoting step would change: blanks, quotes, a backslash, an empty
  // one and shell characters. They arrive unchanged when they are handed over as a list.
  const std::vector<std::wstring> arguments = {L"a b",         L"\"q\"",   L"-x",     L"",
                                               L"back\\slash", L"日本 語", L"$HOME;*"};
  // Starts at a value other than 0, so the check below shows that a successful start sets it.
  int error = -1;
  const auto status = platform::run_and_wait(
      {Paths::wide(program), arguments, Paths::wide(programs.work()), Paths::wide(out), L""},
      &error);
  ::close(7);
  ::close(fd);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 3);
  EXPECT_EQ(error, 0);

  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One line for each argument, the empty one included, then the working folder. A leaked
  // descriptor would add a further line and break the comparison.
  const std::vector<std::string> expected = {
      "a b", "\"q\"", "-x", "", "back\\slash", "日本 語", "$HOME;*", programs.work().string()};
  EXPECT_EQ(lines, expected);
}

TEST(RunAndWait, ReportsWhyAProgramCouldNotStart) {
  StandInPrograms programs;
  const auto plain = programs.root() / "plain";
  write_file(plain, "#!/bin/sh\n", false);
  const struct {
    std::wstring program;
    int error;
  } cases[] = {
      {Paths::wide(programs.root() / "missing"), ENOENT},
      {Paths::wide(plain), EACCES},
      {L"", ENOENT},
  };
  for (const auto& c : cases) {
    // Starts at 0, so the error compared below must come from the failed start.
    int error = 0;
    EXPECT_FALSE(platform::run_and_wait({c.program, {}, L"", L"", L""}, &error));
    EXPECT_EQ(error, c.error) << platform::to_utf8(c.program);
  }
}

TEST(StartDetached, StartsWithoutWaitingAndLeavesNoChildBehind) {
  StandInPrograms programs;
  const auto program = programs.add("tool");
  EXPECT_EQ(platform::start_detached({Paths::wide(program), {L"-n", L"two words"}, L"", L"", L""}),
            0);
  // The start returns before the program has run, so its record has to be waited for.
  const auto recorded = programs.wait_for("tool");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(*recorded, (std::vector<std::string>{"-n", "two words"}));
}

std::atomic<int> forks{0};

// The program prints its own id and that of its parent. The parent id shows that it was started
// directly, and its own id lets the test watch it disappear from /proc.
TEST(StartDetached, SpawnsWithoutForkingThisProcessAndReapsTheProgram) {
  // Fork handlers run for every fork of this process, and for nothing else.
  static const bool counted = ::pthread_atfork([] { ++forks; }, nullptr, nullptr) == 0;
  ASSERT_TRUE(counted);
  StandInPrograms programs;
  const auto program = programs.root() / "ids";
  const auto out = programs.root() / "ids.txt";
  // The ids go to a temporary name that is then moved into place, so the file read below is
  // complete as soon as it exists.
  write_file(program,
             "#!/bin/sh\necho $$ $PPID > '" + out.string() + ".tmp'\n/bin/mv '" + out.string() +
                 ".tmp' '" + out.string() + "'\n",
             true);
  const int forks_before = forks;
  ASSERT_EQ(platform::start_detached({Paths::wide(program), {}, L"", L"", L""}), 0);
  EXPECT_EQ(forks, forks_before);

  // Both loops share this one deadline, so the test waits at most about ten seconds altogether.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_t pid = 0;
  pid_t parent = 0;
  ASSERT_TRUE(std::ifstream(out) >> pid >> parent) << "the program did not run";
  EXPECT_EQ(parent, ::getpid());  // no go-between
  // Once it has ended it is reaped: not even a zombie is left.
  const auto entry = std::filesystem::path("/proc") / std::to_string(pid);
  // An ended process keeps its /proc entry until its parent collects it, so the entry vanishing
  // proves the reaping. The test itself never calls waitpid here.
  while (std::filesystem::exists(entry) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST(StartDetached, ReportsAFailedStart) {
  StandInPrograms programs;
  EXPECT_EQ(platform::start_detached({Paths::wide(programs.root() / "missing"), {}, L"", L"", L""}),
            ENOENT);
  EXPECT_EQ(platform::start_detached({L"", {}, L"", L"", L""}), ENOENT);
}

// A watched program: its end is seen by polling, a crash as its signal, and
// one that does not end is stopped, then killed when it ignores the request.
TEST(ChildProcess, PollsItsEndAndStopsItOnRequest) {
  StandInPrograms programs;
  const auto dir = programs.root();
  write_file(dir / "exits", "#!/bin/sh\nexit 4\n", true);
  write_file(dir / "crashes", "#!/bin/sh\nkill -SEGV $$\n", true);
  // exec lets sleep take over the shell's process, so the stop request reaches the sleep itself
  // and leaves no orphan running.
  write_file(dir / "sleeps", "#!/bin/sh\nexec /bin/sleep 30\n", true);
  // Creates the file named by its argument after setting the trap, which tells the test that
  // SIGTERM is now ignored. The short sleeps let the loop go on even if one of them is ended.
  write_file(dir / "stubborn",
             "#!/bin/sh\ntrap '' TERM\n: > \"$1\"\nwhile :; do /bin/sleep 0.05; done\n", true);
  // Polls up to 500 times at 10 ms, about five seconds. A program that has not ended by then
  // yields a default ProcessEnd, which the checks on code and signal are there to catch.
  const auto wait_end = [](platform::ChildProcess& child) {
    for (int i = 0; i < 500; ++i) {
      if (const auto end = child.poll()) return *end;
      usleep(10000);
    }
    return platform::ProcessEnd{};
  };

  platform::ChildProcess exits;
  ASSERT_EQ(exits.start({Paths::wide(dir / "exits"), {}, L"", L"", L""}), 0);
  const platform::ProcessEnd exited = wait_end(exits);
  EXPECT_TRUE(exited.exited);
  EXPECT_EQ(exited.code, 4);

  platform::ChildProcess crashes;
  ASSERT_EQ(crashes.start({Paths::wide(dir / "crashes"), {}, L"", L"", L""}), 0);
  const platform::ProcessEnd crashed = wait_end(crashes);
  EXPECT_FALSE(crashed.exited);
  EXPECT_EQ(crashed.signal, SIGSEGV);

  platform::ChildProcess sleeps;
  ASSERT_EQ(sleeps.start({Paths::wide(dir / "sleeps"), {}, L"", L"", L""}), 0);
  // No value means that the program still runs, which differs from an end with code 0.
  EXPECT_FALSE(sleeps.poll());
  EXPECT_EQ(sleeps.stop(5000).signal, SIGTERM);

  platform::ChildProcess stubborn;
  const auto trapped = dir / "trapped";
  ASSERT_EQ(stubborn.start({Paths::wide(dir / "stubborn"), {Paths::wide(trapped)}, L"", L"", L""}),
            0);
  // Without this wait SIGTERM could arrive before the trap is set and end the script, and the test
  // would see SIGTERM in place of SIGKILL.
  for (int i = 0; i < 500 && !std::filesystem::exists(trapped); ++i) usleep(10000);
  // The script outlasts the 200 ms it is given after the request, so it is killed.
  EXPECT_EQ(stubborn.stop(200).signal, SIGKILL);

  platform::ChildProcess missing;
  EXPECT_EQ(missing.start({Paths::wide(dir / "missing"), {}, L"", L"", L""}), ENOENT);
  EXPECT_FALSE(missing.started());
  EXPECT_FALSE(missing.poll());
}

TEST(ChildProcess, AProgramLeftRunningIsStoppedAndReaped) {
  StandInPrograms programs;
  // The script tells its process id, which the sleep keeps. Asking for that
  // one process keeps the test apart from the orphans of other tests, which
  // become ours when this program runs as process 1.
  const auto id_file = programs.root() / "id";
  write_file(programs.root() / "sleeps", "#!/bin/sh\necho $$ > \"$1\"\nexec /bin/sleep 30\n", true);
  pid_t pid = 0;
  {
    // The inner scope ends with the program still asleep for most of its 30 seconds, so stopping
    // and collecting it is left to the destructor.
    platform::ChildProcess child;
    ASSERT_EQ(child.start(
                  {Paths::wide(programs.root() / "sleeps"), {Paths::wide(id_file)}, L"", L"", L""}),
              0);
    // The shell writes the number with one write: it is there whole or not.
    for (int i = 0; i < 500 && !(std::ifstream(id_file) >> pid); ++i) usleep(10000);
    // Must hold before the waitpid below: with 0 that call would ask about any child in the
    // process group, not this one.
    ASSERT_GT(pid, 0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);  // 0 while it runs, pid as a zombie
  // ECHILD says that this id is no longer a child of ours, so it was collected and not merely
  // signalled.
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
