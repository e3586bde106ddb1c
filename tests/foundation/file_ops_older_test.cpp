/*
 * Exercises the older set of file functions, which take plain names and answer 1 or 0. The tests
 * build real files in a scratch folder and check the result on disk as well as the return value.
 * Failures that leave a message are checked through the trace, where the newest line with a given
 * text is looked up, and through a FakeHost that records boxes. Copying by age depends on
 * modification times, so these are set to exact seconds beforehand.
 */
#include "foundation/file_ops_older.h"

#include "foundation/file_status.h"
#include "foundation/time_text.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"
#include "tests/platform/fake_host.h"
#include "trace_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(CreateFolder, MakesTheWholeChainAndAcceptsAnExistingFolder) {
  ScratchFolder scratch;
  const std::wstring deep = scratch.path("a/b/c");
  EXPECT_EQ(CreateFolder(deep), 1);
  EXPECT_TRUE(fs::is_directory(scratch.native("a/b/c")));
  // A folder that already exists is a success, with or without a trailing slash.
  EXPECT_EQ(CreateFolder(deep + L"/"), 1);
  EXPECT_EQ(CreateFolder(scratch.path("a\\x\\y")), 1);  // backslashes separate too
  EXPECT_TRUE(fs::is_directory(scratch.native("a/x/y")));
}

TEST(CreateFolder, LogsTheFirstFolderThatCannotBeMade) {
  ScratchFolder scratch;
  scratch.file("blocker", "a file where a folder should be");
  struct Case {
    std::wstring folder;
    std::wstring logged;  // the entry named in the trace line
  };
  const std::vector<Case> cases = {
      // A file in the way is itself the folder that cannot be made.
      {scratch.path("blocker/x/y"), scratch.path("blocker")},
      // Server and share are skipped in both spellings: the share's folder
      // is the first one tried.
      {L"//nosuchserver/share/x", L"//nosuchserver/share/x"},
      {L"\\\\nosuchserver\\share\\x", L"\\\\nosuchserver\\share\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFolder(c.folder), 0) << platform::to_utf8(c.folder);
    const std::wstring line = last_trace_line_with(L"フォルダが作成できません");
    // The trace line has other text in front of the message, so just its end is compared.
    const std::wstring tail = L"\tフォルダが作成できません" + c.logged;
    // Must stop the test on failure: with a shorter line the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << platform::to_utf8(line);
  }
}

void set_mtime(const std::wstring& file, std::int64_t seconds) {
  // A fatal assertion leaves this helper but not the test that called it, so the calling test runs
  // on after a failure.
  ASSERT_TRUE(F_Time(file).SetMTime(seconds));
}

TEST(CopyNewFile, CopiesOnlyOverAMissingOrOlderDestination) {
  ScratchFolder scratch;
  const std::wstring src = scratch.file("src.txt", "new");
  // The cases lie one second before, at and one second after this time, which pins the rule down:
  // an equal time does not count as older, so nothing is copied.
  set_mtime(src, 1'800'000'000);
  struct Case {
    const char* name;
    std::int64_t dstTime;  // 0: no destination
    int copied;
  };
  const std::vector<Case> cases = {{"missing", 0, 1},
                                   {"older", 1'799'999'999, 1},
                                   {"same", 1'800'000'000, 0},
                                   {"newer", 1'800'000'001, 0}};
  for (const Case& c : cases) {
    // For the first case the folder out does not exist yet, so CopyNewFile has to make it; the
    // later cases create it themselves.
    const std::wstring dst = scratch.path(std::string("out/") + c.name + ".txt");
    if (c.dstTime != 0) {
      scratch.folder("out");
      scratch.file(std::string("out/") + c.name + ".txt", "old");
      set_mtime(dst, c.dstTime);
    }
    EXPECT_EQ(CopyNewFile(src.c_str(), dst.c_str()), c.copied) << c.name;
    const std::string expected = c.copied != 0 ? "new" : "old";
    // The contents are compared too, so a skipped copy must also have left the old file unharmed.
    EXPECT_EQ(file_bytes(dst), expected) << c.name;
  }
}

TEST(CopyNewFile, RefusesAMissingSourceAndCopyingOntoItself) {
  ScratchFolder scratch;
  const std::wstring src = scratch.file("src.txt", "x");
  EXPECT_EQ(CopyNewFile(scratch.path("none.txt").c_str(), scratch.path("d.txt").c_str()), 0);
  EXPECT_EQ(CopyNewFile(src.c_str(), src.c_str()), 0);
  EXPECT_EQ(CopyNewFile(L"", scratch.path("d.txt").c_str()), 0);
  // None of the refused calls may leave an empty destination behind.
  EXPECT_FALSE(fs::exists(scratch.native("d.txt")));
}

TEST(CreateEmptyFile, EmptiesOrMakesTheFileWithItsFolder) {
  ScratchFolder scratch;
  const std::wstring existing = scratch.file("full.txt", "content");
  // An existing file is cut to zero length and does not count as a failure.
  EXPECT_EQ(CreateEmptyFile(existing), 1);
  EXPECT_EQ(fs::file_size(scratch.native("full.txt")), 0u);
  EXPECT_EQ(CreateEmptyFile(scratch.path("new/sub/e.txt")), 1);
  EXPECT_EQ(fs::file_size(scratch.native("new/sub/e.txt")), 0u);
}

TEST(CreateEmptyFile, ShowsALoggedMessageWhenTheFileCannotBeMade) {
  ScratchFolder scratch;
  scratch.file("blocker", "x");
  platform::FakeHost host;  // shows the box and lets the waiting cost no time
  platform::ScopedHost scoped(host);
  // The parent is a file, so neither the folder nor the file inside it can be made.
  const std::wstring name = scratch.path("blocker/e.txt");
  EXPECT_EQ(CreateEmptyFile(name), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"ファイルに保存できません\n" + name);
  // The trace has a tab where the box has a line break, and the same line carries the [OK] mark.
  EXPECT_NE(last_trace_line_with(L"ファイルに保存できません\t" + name).find(L"[OK]    \t"),
            std::wstring::npos);
}

TEST(FileMTime, ReadsAndCopiesModificationTimes) {
  ScratchFolder scratch;
  const std::wstring target = scratch.file("t.txt", "t");
  const std::wstring ref = scratch.file("r.txt", "r");
  set_mtime(ref, 1'700'000'123);
  EXPECT_EQ(GetFileMTime(ref.c_str()), 1'700'000'123);
  // A missing file gives 0, so callers cannot tell it from a file dated at the start of the epoch.
  EXPECT_EQ(GetFileMTime(scratch.path("none").c_str()), 0);

  // Read before the change, because setting file times writes the access time along with the
  // modification time, and the old one has to be carried over.
  const std::int64_t access = F_Stat(target).GetATime();
  EXPECT_EQ(FileSetSameMTime(target.c_str(), ref.c_str()), 1);
  EXPECT_EQ(GetFileMTime(target.c_str()), 1'700'000'123);
  EXPECT_EQ(F_Stat(target).GetATime(), access);
  // If either file is missing, the call reports failure.
  EXPECT_EQ(FileSetSameMTime(target.c_str(), scratch.path("none").c_str()), 0);
  EXPECT_EQ(FileSetSameMTime(scratch.path("none").c_str(), ref.c_str()), 0);
}

class FilesCopyOrMove : public ::testing::Test {
 protected:
  void SetUp() override {
    // The subfolder is there to show that it is left behind: these functions take the files
    // directly in the folder.
    scratch.folder("src/sub");
    scratch.file("src/a.txt", "a");
    scratch.file("src/b.obj", "b");
  }
  std::string content(const std::string& name) { return file_bytes(scratch.path(name)); }
  ScratchFolder scratch;
};

TEST_F(FilesCopyOrMove, CopiesEveryFileOfAFolderIntoANewFolder) {
  // The third argument chooses moving over copying, and the fourth keeps files that already exist
  // in the destination.
  EXPECT_EQ(Files_Copy_or_Move(scratch.path("src").c_str(), scratch.path("dst/").c_str(), 0, 0), 1);
  EXPECT_EQ(content("dst/a.txt"), "a");
  EXPECT_EQ(content("dst/b.obj"), "b");
  EXPECT_FALSE(fs::exists(scratch.native("dst/sub")));
  EXPECT_TRUE(fs::exists(scratch.native("src/a.txt")));
}

TEST_F(FilesCopyOrMove, MovesTheFilesMatchingAPattern) {
  // The pattern limits what is moved, so a.txt stays in the source and does not appear in dst.
  EXPECT_EQ(
      Files_Copy_or_Move(scratch.path("src/*.obj").c_str(), scratch.path("dst").c_str(), 1, 0), 1);
  EXPECT_EQ(content("dst/b.obj"), "b");
  EXPECT_FALSE(fs::exists(scratch.native("src/b.obj")));
  EXPECT_FALSE(fs::exists(scratch.native("dst/a.txt")));
  EXPECT_TRUE(fs::exists(scratch.native("src/a.txt")));
}

TEST_F(FilesCopyOrMove, KeepsExistingFilesWhenAsked) {
  scratch.folder("dst");
  scratch.file("dst/a.txt", "kept");
  // Skipping a.txt is no failure: the call still returns 1 and goes on to move b.obj.
  EXPECT_EQ(Files_Copy_or_Move(scratch.path("src").c_str(), scratch.path("dst").c_str(), 1, 1), 1);
  EXPECT_EQ(content("dst/a.txt"), "kept");
  EXPECT_TRUE(fs::exists(scratch.native("src/a.txt")));  // not copied, so not removed
  EXPECT_FALSE(fs::exists(scratch.native("src/b.obj")));
}

TEST_F(FilesCopyOrMove, RefusesWhatCannotStart) {
  EXPECT_EQ(Files_Copy_or_Move(L"", scratch.path("dst").c_str(), 0, 0), 0);
  // Source and destination are the same folder, although one of them is written with a trailing
  // slash.
  EXPECT_EQ(Files_Copy_or_Move(scratch.path("src").c_str(), scratch.path("src/").c_str(), 0, 0), 0);
  EXPECT_EQ(
      Files_Copy_or_Move(scratch.path("none/*.txt").c_str(), scratch.path("dst").c_str(), 0, 0), 0);
  // A file stands where the parent of the destination should be, so the destination folder cannot
  // be made.
  scratch.file("blocker", "x");
  EXPECT_EQ(
      Files_Copy_or_Move(scratch.path("src").c_str(), scratch.path("blocker/d").c_str(), 0, 0), 0);
}

}  // namespace
