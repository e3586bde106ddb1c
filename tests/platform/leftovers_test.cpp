/*
 * Checks that temporary files, work folders and lock files of a program that ends early are
 * removed: at once on SIGINT, SIGHUP or SIGTERM, and by a later cleanup after SIGKILL, which a
 * process cannot handle. The LeftoversFresh tests are the programs to be stopped; they are
 * disabled, so an ordinary run skips them. The Leftovers tests start them in a process of their
 * own, hand over a folder through the environment, wait for the file "ready" in it, and look at
 * what remains after the end. Records under ".work", named after the owner's process id, tie work
 * folders to processes.
 */
#include "platform/leftovers.h"

#include "platform/named_mutex.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder a parent test hands to the child it starts.
constexpr const char* kFolderVariable = "QUENTA_LEFTOVER_TEST_FOLDER";

// The null check comes first because a path must not be built from a null pointer. Without the
// variable the path is empty.
fs::path handed_folder() {
  const char* folder = std::getenv(kFolderVariable);
  return folder != nullptr ? fs::path(folder) : fs::path();
}

// The stream is a temporary, closed at the end of the statement, so the text has left this process
// before the next step runs.
void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty text, so a comparison fails with a message and
// nothing is thrown.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With the error code, a folder that is missing gives an empty list and no exception. The names
// are sorted because a directory is listed in no fixed order.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

fs::path suite_tree() { return platform::to_utf8(platform::suite_temp_folder()); }

// The records of work folders that the process `pid` left.
std::vector<std::string> records_of(pid_t pid) {
  std::vector<std::string> records;
  for (const std::string& name : names_in(suite_tree() / ".work")) {
    // The dash belongs to the match: without it, process 12 would also claim the records of
    // process 123.
    if (name.starts_with(std::to_string(pid) + "-")) records.push_back(name);
  }
  return records;
}

// A child that stands for a program at work: a temporary file being
// written, a work folder with files and folders in it, and a file of its
// own that is to stay. "ready" tells the parent it may stop the child.
void make_what_a_writer_has(const fs::path& folder) {
  platform::Leftover temporary;
  const int fd =
      platform::create_registered_file((folder / ".out.tmp").string(), O_WRONLY, 0600, temporary);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "half", 4), 4);
  const fs::path work = folder / "work";
  ASSERT_EQ(platform::make_work_folder(work.string()), 0);
  fs::create_directories(work / "a" / "b");
  write_text(work / "a" / "b" / "texture.png", "pixels");
  write_text(work / "model.dae", "<COLLADA/>");
  write_text(folder / "kept.txt", "mine");
  // Must stay the last file written. The parent sends its signal as soon as it sees this one, and
  // then expects everything above to exist.
  write_text(folder / "ready", "");
  std::this_thread::sleep_for(60s);  // until stopped
  temporary.forget();
}

TEST(LeftoversFresh, DISABLED_WriterStoppedBySignal) {
  QUENTA_FRESH_PROCESS_ONLY();
  // Ignored signals are inherited across a program start, and a child that ignored one would not
  // end by it. The reset comes before the first registration, so it cannot replace a handler set
  // up later.
  for (const int s : {SIGINT, SIGHUP, SIGTERM}) ::signal(s, SIG_DFL);
  make_what_a_writer_has(handed_folder());
}

TEST(LeftoversFresh, DISABLED_WriterKilled) {
  QUENTA_FRESH_PROCESS_ONLY();
  const fs::path tree = suite_tree();
  const fs::path work = tree / "convert" / "dae" / "killed";
  // Makes just the parent. make_work_folder has to create the last folder itself and answers
  // EEXIST when it is already there.
  fs::create_directories(work.parent_path());
  ASSERT_EQ(platform::make_work_folder(work.string()), 0);
  write_text(work / "model.dae", "<COLLADA/>");
  platform::NamedMutex job(L"leftover test job");
  // Still held when the process is killed. No destructor runs then, so the lock file stays behind
  // for the cleanup to find.
  ASSERT_TRUE(job.lock(0));
  write_text(handed_folder() / "ready", "");
  ::raise(SIGKILL);
}

// Holds an end off while it renames its new file into place; meanwhile the
// parent's signal has come, so that nothing new may be registered any more.
TEST(LeftoversFresh, DISABLED_WriterRenamingWhenStopped) {
  QUENTA_FRESH_PROCESS_ONLY();
  ::signal(SIGTERM, SIG_DFL);
  const fs::path folder = handed_folder();
  platform::Leftover temporary;
  const fs::path made = folder / ".out.new.tmp";
  const int fd = platform::create_registered_file(made.string(), O_WRONLY, 0600, temporary);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "new", 3), 3);
  ::close(fd);
  {
    // From here to the end of the block an end by signal has to wait. The file was registered
    // before, while that was still allowed.
    const platform::EndHeldOff hold;
    ASSERT_TRUE(hold.held());
    write_text(folder / "ready", "");
    std::this_thread::sleep_for(500ms);  // the signal arrives and its end waits
    // A second thread asks, because this one already has its hold. Once the signal has come, a new
    // hold must report that it is not held, and a new file must be refused.
    std::thread([&] {
      const platform::EndHeldOff late;
      platform::Leftover refused;
      const int none =
          platform::create_registered_file((folder / "late").string(), O_WRONLY, 0600, refused);
      // errno belongs to the thread, so it is read here, right after the call and before writing
      // the answer could change it.
      const bool canceled = none < 0 && errno == ECANCELED;
      write_text(folder / "refused", !late.held() && canceled ? "yes" : "no");
    }).join();
    // Rename first, then forget: if the rename fails, the test returns with the temporary file
    // still registered. Both steps happen under the hold, so no end can come between them.
    ASSERT_EQ(::rename(made.c_str(), (folder / "out").c_str()), 0);
    temporary.forget();
  }
  std::this_thread::sleep_for(60s);  // until the end goes on
}

// Starts the child test with a folder of its own; waits for its "ready".
struct Child {
  // Stays -1 until a process has started. Tests must check it before sending a signal, because
  // kill() with -1 addresses every process the caller may signal.
  pid_t pid = -1;
  fs::path folder;
  fs::path output;
};

Child start_child(const std::string& test, const std::string& folder_name) {
  Child child;
  child.folder = fs::temp_directory_path() / folder_name;
  // A "ready" left from an earlier run would end the wait below before the new child had done
  // anything.
  fs::remove_all(child.folder);
  fs::create_directories(child.folder);
  // Lies beside the folder, not in it, so that the exact listings of the folder contain just what
  // the child made.
  child.output = fs::temp_directory_path() / (folder_name + ".out");
  ::setenv(kFolderVariable, child.folder.c_str(), 1);
  child.pid = quenta_test::start_fresh_process(test, child.output);
  ::unsetenv(kFolderVariable);
  // The wait also ends when time runs out, and the child is returned all the same. Callers
  // therefore check for "ready" themselves and print the child's output when it is missing.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (child.pid > 0 && !fs::exists(child.folder / "ready") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  return child;
}

TEST(Leftovers, AnEndBySignalRemovesWhatTheProgramHadInFlightAndEndsByTheSignal) {
  for (const int s : {SIGINT, SIGHUP, SIGTERM}) {
    const Child child = start_child("LeftoversFresh.DISABLED_WriterStoppedBySignal", "stopped");
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(fs::exists(child.folder / "ready")) << read_text(child.output);
    ASSERT_TRUE(fs::exists(child.folder / "work" / "a" / "b" / "texture.png"));
    // One record must exist while the child lives; otherwise finding none after its end would
    // prove nothing.
    ASSERT_EQ(records_of(child.pid).size(), 1u);
    ::kill(child.pid, s);
    const auto [status, ended] = quenta_test::wait_for_fresh_process(child.pid, 30s);
    EXPECT_TRUE(ended) << s;
    // The child has to end by the very signal it was sent. One that cleaned up and then left with
    // an ordinary exit code would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s) << s << ": " << status;
    // The half-written ".out.tmp" and the whole work tree are gone. kept.txt was never registered
    // and stays.
    EXPECT_EQ(names_in(child.folder), (std::vector<std::string>{"kept.txt", "ready"})) << s;
    EXPECT_TRUE(records_of(child.pid).empty()) << s;
    fs::remove_all(child.folder);
    fs::remove(child.output);
  }
}

TEST(Leftovers, AnEndWaitsForTheRenameUnderWayAndRefusesNewWork) {
  const Child child = start_child("LeftoversFresh.DISABLED_WriterRenamingWhenStopped", "renaming");
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(fs::exists(child.folder / "ready")) << read_text(child.output);
  ::kill(child.pid, SIGTERM);
  const auto [status, ended] = quenta_test::wait_for_fresh_process(child.pid, 30s);
  EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(read_text(child.folder / "out"), "new");
  EXPECT_EQ(read_text(child.folder / "refused"), "yes");
  // The list also shows that "late" was not created and that the temporary name is gone after the
  // rename.
  EXPECT_EQ(names_in(child.folder), (std::vector<std::string>{"out", "ready", "refused"}));
  fs::remove_all(child.folder);
  fs::remove(child.output);
}

TEST(Leftovers, TheNextStartRemovesTheWorkFoldersAndLocksOfAKilledRun) {
  // What this process has at the same time stays.
  const fs::path tree = suite_tree();
  const fs::path mine = tree / "convert" / "dae" / "alive";
  fs::create_directories(mine.parent_path());
  // A work folder of the running process. The cleanup below must leave it alone, though it lies
  // next to the one of the killed child.
  ASSERT_EQ(platform::make_work_folder(mine.string()), 0);
  platform::NamedMutex alive(L"leftover test alive");
  const fs::path locks = platform::to_utf8(platform::lock_folder());
  const std::string killed_lock = platform::to_utf8(platform::lock_file_name(L"leftover test job"));

  const Child child = start_child("LeftoversFresh.DISABLED_WriterKilled", "killed");
  ASSERT_GT(child.pid, 0);
  const auto [status, ended] = quenta_test::wait_for_fresh_process(child.pid, 30s);
  ASSERT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << read_text(child.output);
  // These checks come before the cleanup, so that the later ones cannot pass merely because there
  // was nothing to remove.
  ASSERT_TRUE(fs::exists(tree / "convert" / "dae" / "killed" / "model.dae"));
  ASSERT_EQ(records_of(child.pid).size(), 1u);
  ASSERT_TRUE(fs::exists(locks / killed_lock));

  platform::remove_leftovers_of_dead_runs();
  EXPECT_FALSE(fs::exists(tree / "convert" / "dae" / "killed"));
  EXPECT_TRUE(records_of(child.pid).empty());
  EXPECT_FALSE(fs::exists(locks / killed_lock));
  // A lock can have a second file with the ending ".open", which has to go with it.
  EXPECT_FALSE(fs::exists(locks / (killed_lock + ".open")));
  EXPECT_TRUE(fs::is_directory(mine));
  EXPECT_EQ(records_of(::getpid()).size(), 1u);
  const std::string alive_lock =
      platform::to_utf8(platform::lock_file_name(L"leftover test alive"));
  EXPECT_TRUE(fs::exists(locks / alive_lock));

  // The normal way out removes both the folder and its record.
  platform::remove_work_folder(mine.string());
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(records_of(::getpid()).empty());
  fs::remove_all(child.folder);
  fs::remove(child.output);
}

TEST(Leftovers, AFolderMovedAwayOrMadeByAnotherIsNotTaken) {
  const fs::path tree = suite_tree();
  fs::create_directories(tree / "moves");
  const fs::path made = tree / "moves" / "made";
  ASSERT_EQ(platform::make_work_folder(made.string()), 0);
  EXPECT_EQ(platform::make_work_folder(made.string()), EEXIST);
  // A folder of that name that is not the one made is none of ours.
  fs::rename(made, tree / "moves" / "moved");
  // The new folder has the recorded name but is a different folder, so a matching name must not be
  // enough to take it.
  fs::create_directory(made);
  EXPECT_FALSE(platform::take_work_folder(made.string()).registered());
  // The one made, wherever it went, is.
  platform::Leftover moved = platform::take_work_folder((tree / "moves" / "moved").string());
  EXPECT_TRUE(moved.registered());
  // The registration can be taken once. It now belongs to `moved`, so a second request for the
  // same folder gets nothing.
  EXPECT_FALSE(platform::take_work_folder((tree / "moves" / "moved").string()).registered());
  moved.forget();
  EXPECT_TRUE(records_of(::getpid()).empty());
  fs::remove_all(tree / "moves");
}

}  // namespace
