/*
 * Exercises backup naming, the mirrored backup folder, the copying itself and the write-check
 * files against real files on disk. Sources live in a scratch folder, but the copies land below
 * Rescue in the suite's temp folder, under the full path of the source. Tests that make copies
 * therefore ask GetBackupFolder for that place first and remove it themselves at the end. The
 * numbering tests fill the numbers 000 to 999 to show that running out gives an empty name and
 * leaves existing files as they were.
 */
#include "foundation/backup.h"

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Has no slash at the end, because the mirrored source path appended to it brings its own leading
// one.
std::wstring rescue() { return platform::suite_temp_folder() + L"/Rescue"; }

TEST(Get_unique_name, GivesTheNameOrTheFirstFreeNumberedOne) {
  ScratchFolder scratch;
  const std::wstring obj = scratch.path("a.obj");
  EXPECT_EQ(Get_unique_name(obj, false), obj);
  // With true the plain name is passed over even though it is free, and numbering starts at 000.
  EXPECT_EQ(Get_unique_name(obj, true), scratch.path("a.000.obj"));
  scratch.file("a.obj", "x");
  for (const char* taken : {"a.000.obj", "a.001.obj", "a.002.obj", "a.003.obj", "a.004.obj"}) {
    scratch.file(taken, "");
  }
  // The plain name and 000 to 004 exist, so 005 is the first free one; the empty files count as
  // taken too.
  EXPECT_EQ(Get_unique_name(obj, false), scratch.path("a.005.obj"));
  EXPECT_EQ(Get_unique_name(scratch.path("a"), true), scratch.path("a.000"));
  scratch.folder("dir.000");  // a folder takes the name as well
  EXPECT_EQ(Get_unique_name(scratch.path("dir"), true), scratch.path("dir.001"));
}

TEST(Get_unique_name, IsEmptyWhenEveryNumberIsTaken) {
  ScratchFolder scratch;
  scratch.file("full.txt", "keep");
  for (int n = 0; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "full.%03d.txt", n);
    scratch.file(name, "");
  }
  // Three digits allow 000 to 999. With all of them present the result is an empty string, which
  // callers must check before using it as a path.
  EXPECT_EQ(Get_unique_name(scratch.path("full.txt"), false), L"");
  EXPECT_EQ(file_bytes(scratch.path("full.txt")), "keep");
}

TEST(GetBackupFolder, MirrorsTheFolderBelowRescue) {
  ScratchFolder scratch;
  const std::wstring doc = scratch.file("doc.txt", "x");
  const std::wstring folder = GetBackupFolder(doc, false);
  EXPECT_EQ(folder, rescue() + scratch.path());
  EXPECT_EQ(GetBackupFolder(scratch.path(), false), folder);  // a folder: itself
  EXPECT_EQ(GetBackupFolder(scratch.path() + L"/", false), folder);
  // Passing false only works out the name. The folder must still be absent here, so that the next
  // call shows that true creates it.
  EXPECT_FALSE(fs::exists(platform::to_utf8(folder)));
  EXPECT_EQ(GetBackupFolder(doc, true), folder);
  struct stat st {};
  ASSERT_EQ(::stat(platform::to_utf8(folder).c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(GetBackupFolder, NeverLeavesRescue) {
  struct Case {
    std::wstring path;
    std::wstring below;  // the folder below Rescue
  };
  const std::vector<Case> cases = {
      {L"/w/a/../b/doc.txt", L"/w/b"}, {L"/../../etc/passwd", L"/etc"}, {L"/w/./x/doc", L"/w/x"},
      {L"/w/c:%d/doc", L"/w/c/d"},  // drive and variable marks separate too
      {L"\\w\\e\\doc", L"/w/e"},       {L"/w/f:../../doc", L"/w"},      {L"/doc", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetBackupFolder(c.path, false), rescue() + c.below) << platform::to_utf8(c.path);
  }
  // A relative name is taken from the current folder.
  EXPECT_EQ(GetBackupFolder(L"../doc.txt", false),
            rescue() + Path_GetDir(Path_DelLastSP(GetCWD())));
}

TEST(MakeCopyBack, NumbersEachBackupWithHistory) {
  ScratchFolder scratch;
  const std::wstring src = scratch.file("model.obj", "first");
  const std::wstring folder = GetBackupFolder(src, false);
  // Clears what an earlier run may have left under the same path; otherwise the first number would
  // not be 000.
  fs::remove_all(platform::to_utf8(folder));

  EXPECT_EQ(MakeCopyBack(src.c_str(), true), folder + L"/model.000.obj");
  std::ofstream(platform::to_utf8(src)) << "second";
  EXPECT_EQ(MakeCopyBack(src.c_str(), true), folder + L"/model.001.obj");
  EXPECT_EQ(file_bytes(folder + L"/model.000.obj"), "first");
  EXPECT_EQ(file_bytes(folder + L"/model.001.obj"), "second");

  // Without history the plain name is replaced.
  EXPECT_TRUE(CopyBackup(src, false));
  // CopyBackup has just put "second" into model.obj, so finding "third" there afterwards proves
  // replacement and not a first copy.
  std::ofstream(platform::to_utf8(src)) << "third";
  EXPECT_EQ(MakeCopyBack(src.c_str(), false), folder + L"/model.obj");
  EXPECT_EQ(file_bytes(folder + L"/model.obj"), "third");
  fs::remove_all(platform::to_utf8(folder));
}

TEST(MakeCopyBack, NameWithoutExtensionKeepsTheDot) {
  ScratchFolder scratch;
  const std::wstring src = scratch.file("data", "d");
  const std::wstring folder = GetBackupFolder(src, false);
  // The number goes between the title and the dot of the extension, and the dot stays when the
  // extension is empty. Get_unique_name differs here: it turns "a" into "a.000".
  EXPECT_EQ(MakeCopyBack(src.c_str(), true), folder + L"/data.000.");
  fs::remove_all(platform::to_utf8(folder));
}

TEST(MakeCopyBack, MissingSourceMakesNothing) {
  ScratchFolder scratch;
  const std::wstring src = scratch.path("none.txt");
  EXPECT_EQ(MakeCopyBack(src.c_str(), true), L"");
  EXPECT_FALSE(CopyBackup(src.c_str(), false));
  // The folder is asked for with false so that the question does not create what the check expects
  // to be absent.
  EXPECT_FALSE(fs::exists(platform::to_utf8(GetBackupFolder(src, false))));
}

TEST(MakeCopyBack, FailsRatherThanOverwriteWhenEveryNumberIsTaken) {
  ScratchFolder scratch;
  const std::wstring src = scratch.file("busy.txt", "new");
  // Passing true creates the folder, which the streams below need because std::ofstream makes no
  // folders.
  const std::wstring folder = GetBackupFolder(src, true);
  for (int n = 0; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/busy.%03d.txt", n);
    std::ofstream(platform::to_utf8(folder) + name) << "old";
  }
  // A plain copy is present to show that history mode does not fall back to replacing it once the
  // numbers run out.
  std::ofstream(platform::to_utf8(folder + L"/busy.txt")) << "plain";
  EXPECT_EQ(MakeCopyBack(src.c_str(), true), L"");
  EXPECT_FALSE(CopyBackup(src, true));
  EXPECT_EQ(file_bytes(folder + L"/busy.txt"), "plain");
  EXPECT_EQ(file_bytes(folder + L"/busy.999.txt"), "old");
  fs::remove_all(platform::to_utf8(folder));
}

TEST(File_WriteCheck, MakesTheFolderAndAnEmptyCheckFile) {
  ScratchFolder scratch;
  const std::wstring name = scratch.path("set/WriteTst.tmp");
  EXPECT_TRUE(File_WriteCheck(name.c_str()));
  EXPECT_TRUE(fs::is_regular_file(scratch.native("set/WriteTst.tmp")));
  EXPECT_EQ(fs::file_size(scratch.native("set/WriteTst.tmp")), 0u);
}

TEST(File_WriteCheck, KeepsOnlyTheLastCheckFileAndNeverTouchesOtherFiles) {
  ScratchFolder scratch;
  const std::wstring name = scratch.path("T.tmp");
  ASSERT_TRUE(File_WriteCheck(name.c_str()));  // T.tmp itself
  ASSERT_TRUE(File_WriteCheck(name.c_str()));  // T.tmp is taken: T.tmp.tmp
  EXPECT_FALSE(fs::exists(scratch.native("T.tmp")));
  EXPECT_TRUE(fs::exists(scratch.native("T.tmp.tmp")));

  scratch.file("T.tmp", "the user's");
  ASSERT_TRUE(File_WriteCheck(name.c_str()));
  // Both T.tmp and T.tmp.tmp were taken, so the third form, with the program's title in it, was
  // used. The previous check file is gone, while T.tmp, now holding other content, stays.
  EXPECT_FALSE(fs::exists(scratch.native("T.tmp.tmp")));
  const std::string program = platform::to_utf8(Path_GetTitle(Get_module_name()));
  EXPECT_TRUE(fs::exists(scratch.native("T.tmp." + program + ".tmp")));
  EXPECT_EQ(file_bytes(name), "the user's");
}

TEST(File_WriteCheck, FailsWhereNothingCanBeWritten) {
  ScratchFolder scratch;
  scratch.file("blocker", "x");
  // A regular file stands where the path needs a folder, so neither the folder nor the check file
  // can be made.
  EXPECT_FALSE(File_WriteCheck(scratch.path("blocker/T.tmp").c_str()));
}

TEST(File_Clear_WriteCheck, RegistersOnlyEmptyCheckFilesOfTenDaysOrMore) {
  ScratchFolder scratch;
  const std::int64_t now = platform::time_now();
  // Writes a file and moves its modification time back by age seconds. ASSERT_TRUE needs a
  // function returning void, and a failure leaves just this lambda, not the test.
  const auto put = [&](const std::string& name, const std::string& content, std::int64_t age) {
    const std::wstring file = scratch.file(name, content);
    ASSERT_TRUE(F_Time(file).SetMTime(now - age));
  };
  constexpr std::int64_t kDay = 86400;
  put("T123.tmp", "", 9 * kDay);
  put("T456.tmp", "content", 30 * kDay);
  put("X789.tmp", "", 30 * kDay);  // another title
  // None of the three files counts: T123 is a day too young, T456 has content and X789 does not
  // begin with the title T.
  EXPECT_TRUE(File_Clear_WriteCheck(scratch.path("T.tmp").c_str()));
  // Exactly ten days, 864000 seconds, already counts, so this one file turns the result to false.
  put("T999.tmp", "", 10 * kDay);
  EXPECT_FALSE(File_Clear_WriteCheck(scratch.path("T.tmp").c_str()));
}

}  // namespace
