/*
 * Drives the lists that delete, move or free things late, and looks at the disk afterwards.
 * DelFF_E and DelFileE collect paths through Add and AddMove and do the work when they go out of
 * scope, hence the inner blocks, or on an explicit Remove or Copy. The last two tests cover the
 * end of a process: they start a Child, which ends by itself, by a signal or when its input
 * closes, and they check which files are gone only after wait has returned.
 */
#include "foundation/deferred_delete.h"

#include "child_process.h"
#include "foundation/time_text.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"
#include "scratch_folder.h"
#include "tests/foundation/file_size_limit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DelFF_E, RemovesFilesThenTheirFoldersInEitherOrderAndLeavesTheRest) {
  ScratchFolder scratch;
  scratch.folder("work/sub");
  scratch.file("work/sub/a.tmp", "a");
  scratch.folder("kept/inner");
  scratch.file("kept/own.txt", "not registered");
  {
    DelFF_E list;
    // The outer folder is registered before its subfolder and the file in it, so deleting in order
    // of registration would meet a folder that still has content. The repeated file, the missing
    // path and the empty one must not keep the rest from being deleted.
    list.Add(scratch.path("work/"));
    list.Add(scratch.path("work/sub").c_str());
    list.Add(
        std::vector<std::wstring>{scratch.path("work/sub/a.tmp"), scratch.path("work/sub/a.tmp")});
    // This folder holds own.txt, which nobody registered, so it has to stay although it is on the
    // list; its empty inner folder still goes.
    list.Add(scratch.path("kept"));
    list.Add(scratch.path("kept/inner"));
    list.Add(scratch.path("missing.tmp"));
    list.Add(L"");
  }
  EXPECT_FALSE(fs::exists(scratch.native("work")));
  EXPECT_TRUE(fs::exists(scratch.native("kept/own.txt")));
  EXPECT_FALSE(fs::exists(scratch.native("kept/inner")));
}

TEST(DelFF_E, ALinkIsDeletedAsALinkNeverThroughIt) {
  ScratchFolder scratch;
  scratch.folder("target/inner");
  scratch.file("target/file.txt", "x");
  fs::create_directory_symlink(scratch.native("target"), scratch.native("folder_link"));
  fs::create_symlink(scratch.native("target/file.txt"), scratch.native("file_link"));
  {
    DelFF_E list;
    // With a trailing slash, POSIX path lookup follows the link to the folder behind it, so the
    // slash matters here: the link itself has to go, not what it points to.
    list.Add(scratch.path("folder_link/"));
    list.Add(scratch.path("file_link"));
  }
  // symlink_status looks at the link itself. A plain exists on the path would follow the link, and
  // a link left dangling would pass for a deleted one.
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch.native("folder_link"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch.native("file_link"))));
  EXPECT_TRUE(fs::exists(scratch.native("target/inner")));
  EXPECT_TRUE(fs::exists(scratch.native("target/file.txt")));
}

TEST(DelFF_E, MoveCopiesBeforeDeletingAndKeepsTheSourceWhenTheCopyFails) {
  ScratchFolder scratch;
  scratch.file("moved.txt", "one");
  scratch.file("stuck.txt", "two");
  scratch.folder("a_folder");
  {
    DelFF_E list;
    // The folder "made" does not exist yet, so the move has to create it. The second move names an
    // existing folder as its destination file, which makes the copy fail, and then the source must
    // survive.
    list.AddMove(scratch.path("moved.txt").c_str(), scratch.path("made/moved_to.txt").c_str());
    list.AddMove(scratch.path("stuck.txt").c_str(), scratch.path("a_folder").c_str());
  }
  EXPECT_FALSE(fs::exists(scratch.native("moved.txt")));
  EXPECT_TRUE(fs::exists(scratch.native("made/moved_to.txt")));
  EXPECT_TRUE(fs::exists(scratch.native("stuck.txt")));
}

TEST(DelFileE, RemovesNestedFoldersWhateverTheOrder) {
  ScratchFolder scratch;
  scratch.folder("a/b/c/d");
  scratch.file("a/b/c/d/f.tmp", "f");
  DelFileE list;
  list.Add(scratch.path("a/b").c_str());
  list.Add(scratch.path("a/b/c/d/").c_str());
  list.Add(scratch.path("a").c_str());
  list.Add(std::vector<std::wstring>{scratch.path("a/b/c/")});
  list.Add(scratch.path("a/b/c/d/f.tmp").c_str());
  list.Add(scratch.path("a/b/c/d/f.tmp").c_str());
  // Called explicitly, so the result can be checked; the folders are already gone before the list
  // itself ends.
  EXPECT_EQ(list.Remove(), 1);
  EXPECT_FALSE(fs::exists(scratch.native("a")));
}

TEST(DelFileE, MovesAndLeavesUnregisteredFiles) {
  ScratchFolder scratch;
  scratch.folder("box");
  scratch.file("box/keep.txt", "k");
  scratch.file("box/src.txt", "s");
  scratch.file("box/stuck.txt", "s");
  {
    DelFileE list;
    list.AddMove(scratch.path("box/src.txt").c_str(), scratch.path("dst.txt").c_str());
    // Nothing creates the folder "missing" here, unlike the destination folder in the DelFF_E move
    // above, so this copy fails. The box folder is registered too, but stays because files remain
    // in it.
    list.AddMove(scratch.path("box/stuck.txt").c_str(), scratch.path("missing/dst.txt").c_str());
    list.Add(scratch.path("box").c_str());
  }
  EXPECT_TRUE(fs::exists(scratch.native("dst.txt")));
  EXPECT_FALSE(fs::exists(scratch.native("box/src.txt")));
  EXPECT_TRUE(fs::exists(scratch.native("box/stuck.txt")));  // its copy failed
  EXPECT_TRUE(fs::exists(scratch.native("box/keep.txt")));
}

TEST(DelFileE, AMoveWhoseCopyFailsLeavesTheOldDestination) {
  ScratchFolder scratch;
  scratch.file("big.txt", std::string(64 * 1024, 'n'));
  scratch.file("dst.txt", "old");
  // The disk fills up in the middle of the copy.
  EXPECT_EQ(with_file_size_limit(16 * 1024,
                                 [&] {
                                   DelFileE list;
                                   // The source has 64 KiB and the limit is 16 KiB, so the write
                                   // breaks off partway, after some data could already have
                                   // reached the disk.
                                   list.AddMove(scratch.path("big.txt").c_str(),
                                                scratch.path("dst.txt").c_str());
                                   return list.Copy();
                                 }),
            1);
  // Eight bytes are enough to tell the old text from a file that begins with the new one, and a
  // failure then prints a short string instead of kilobytes.
  EXPECT_EQ(file_bytes(scratch.path("dst.txt")).substr(0, 8), "old");
  EXPECT_EQ(file_bytes(scratch.path("big.txt")).size(), 64u * 1024);
  // The two entries are the source and the destination: the broken copy must not leave a partial
  // file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.native("")), {}), 2);
}

TEST(DeferredDeletion, UniqueSortsAndDropsRepeats) {
  // The order goes by character code, so A (65) comes before a (97), and names that differ in case
  // are not repeats of each other.
  EXPECT_EQ(Unique({L"b", L"a", L"b", L"A"}), (std::vector<std::wstring>{L"A", L"a", L"b"}));
}

TEST(DeferredDeletion, LateDeleteFreesWhatItOwns) {
  auto object = std::make_shared<int>(5);
  std::weak_ptr<int> watch = object;
  LateDelete late;
  // The memory belongs to the list from here on, so the test must not free it. The shared object
  // is moved in, which leaves the list holding the sole owner; that is why watch expires at Clear
  // and not before. A null pointer is accepted like the others.
  EXPECT_EQ(late.Add(std::malloc(16)), 1);
  EXPECT_EQ(late.Add(std::move(object)), 1);
  EXPECT_EQ(late.Add(static_cast<void*>(nullptr)), 1);
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(late.Clear(), 1);
  EXPECT_TRUE(watch.expired());
}

// Children register temporary files (one file, a folder tree, today's work
// folder) and one file that they leave alone, then end in different ways.
TEST(DeferredDeletion, AChildsTemporaryFilesGoWhenItEnds) {
  struct Case {
    const char* mode;
    int signal_number;  // 0: the child ends by itself
    int term_signal;    // what it dies of; 0: a normal exit with status 0
  };
  const Case cases[] = {
      {"temp", 0, 0},
      {"wait", SIGTERM, SIGTERM},
      {"wait", SIGINT, SIGINT},  // no job: Ctrl+C ends the program
      {"wait", SIGHUP, SIGHUP},
      {"job", SIGTERM, SIGTERM},  // the job stops first, then the program ends
      {"job", SIGINT, 0},         // the job stops, the program goes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.signal_number));
    ScratchFolder scratch;
    const fs::path program_folder =
        fs::path(platform::to_utf8(platform::suite_temp_folder())) / "quenta_child";
    Child child({c.mode, platform::to_utf8(scratch.path())});
    // Blocks until the child writes its line. A signal sent right after the start could reach the
    // child before its files exist, and the checks below would then prove nothing.
    ASSERT_EQ(child.read_line(), "ready");
    EXPECT_TRUE(fs::exists(scratch.native("a.tmp")));
    EXPECT_TRUE(fs::exists(program_folder));
    if (c.signal_number != 0) {
      child.signal(c.signal_number);
    } else {
      child.close_input();
    }
    if (std::string(c.mode) == "job") {
      EXPECT_EQ(child.read_line(), "stopped");
      EXPECT_EQ(child.read_line(), "continued");
      // After Ctrl+C stopped just the job, the child keeps running until its input ends; without
      // this the wait below would block. The SIGTERM case needs no such push, as the child dies of
      // the signal.
      if (c.term_signal == 0) child.close_input();
    }
    const int status = child.wait();
    if (c.term_signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      // The child has to die of the signal itself, so that its parent can tell an interruption
      // from an ordinary exit; an exit with a nonzero status would fail here.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.term_signal) << status;
    }
    EXPECT_FALSE(fs::exists(scratch.native("a.tmp")));
    EXPECT_FALSE(fs::exists(scratch.native("work")));
    EXPECT_TRUE(fs::exists(scratch.native("keep.txt")));
    EXPECT_FALSE(fs::exists(program_folder));  // emptied work folders go too
  }
}

TEST(DeferredDeletion, OldWritableSiblingsGoAtTheEnd) {
  ScratchFolder scratch;
  const std::int64_t now = platform::time_now();
  struct Case {
    const char* name;
    std::int64_t age_days;
    bool read_only;
    bool deleted;
  };
  // The child is given report.txt and a limit of 2 days, so 3 days is old enough and 1 day is not.
  // The other files that stay each miss one condition: one is read-only, one has another
  // extension, one has another name, and one has a time in the future.
  const Case cases[] = {
      {"report.txt", 10, false, true},  // the named file matches its own mask
      {"REPORT_old.TXT", 3, false, true}, {"report_new.txt", 1, false, false},
      {"report_ro.txt", 10, true, false}, {"report_3.log", 10, false, false},
      {"other.txt", 10, false, false},    {"report_future.txt", -5, false, false},
  };
  for (const Case& c : cases) {
    const std::wstring file = scratch.file(c.name, "x");
    // The age is turned into seconds: 10 days give now - 864000, while -5 days give a time 432000
    // seconds ahead.
    F_Time::SetMTime(file.c_str(), now - c.age_days * 86400);
    if (c.read_only)
      fs::permissions(scratch.native(c.name), fs::perms::owner_write, fs::perm_options::remove);
  }
  Child child({"later", platform::to_utf8(scratch.path("report.txt")), "2"});
  // In this mode the child ends by itself, so its input can stay open while the test waits.
  EXPECT_EQ(child.wait(), 0);
  for (const Case& c : cases) EXPECT_EQ(!fs::exists(scratch.native(c.name)), c.deleted) << c.name;
}

}  // namespace
