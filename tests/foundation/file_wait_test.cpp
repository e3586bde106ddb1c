/*
 * Checks how opening a file waits while someone else holds it. A LockHolder keeps the file locked,
 * and WaitingHost records the pauses and status texts of the code under test; its on_sleep
 * callback lets the lock go after a chosen number of pauses. Waits are thus measured by counting
 * pauses of 100 ms and not by a clock. Each test confirms that the lock is held before it opens
 * the file, since otherwise the first try would succeed and prove nothing.
 */
#include "foundation/file_wait.h"

#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/foundation/waiting_host.h"
#include "tests/platform/lock_holder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string native(const std::wstring& path) { return platform::to_utf8(path); }

// Reads through a stream of its own, so it shows what is on disk and not what an open SharedFile
// still keeps back. A missing file gives an empty string.
std::string bytes_of(const std::wstring& path) {
  std::ifstream in(native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reader refuses writers beside it, while kWrite wants the file to itself, so one reader is
// enough to make a writer wait.
constexpr std::uint32_t kRead = file_mode_read | file_share_deny_write;
constexpr std::uint32_t kWrite = file_mode_create | file_mode_read_write | file_share_exclusive;

class FileWaitTest : public ::testing::Test {
 protected:
  // The level and the last tick are reached through static calls and so outlive a test. Resetting
  // them keeps the status texts from depending on which test ran before.
  FileWaitTest() {
    MessageBase::ResetLevel();
    MessageBase::SetLastTick(0.0);
  }
  ~FileWaitTest() override { MessageBase::ResetLevel(); }

  WaitingHost host;
  ScratchFolder folder;
};

TEST_F(FileWaitTest, AFileHeldForWritingIsWaitedForThenOpened) {
  const std::wstring path = folder.file("held.txt", "content");
  test_support::LockHolder writer(native(path), true);
  ASSERT_TRUE(writer.held());
  // The release hangs on the number of pauses, so the expected count is exact however fast the
  // machine is.
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 20) writer.release();  // held for about 2 seconds
  };

  platform::SharedFile file;
  EXPECT_EQ(FileWait::WaitOpenRead(path.c_str(), &file, kRead), 1);
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(host.sleeps, std::vector<std::uint32_t>(20, 100));  // opened at the 21st try
  // The two spaces after OpenRead fill it to the width of "OpenWrite ", so the file names line up
  // in both texts.
  EXPECT_TRUE(host.showed(L"FileWait OpenRead  held.txt"));
  ASSERT_FALSE(host.status_texts.empty());
  EXPECT_EQ(host.status_texts.back(), L"");  // cleared once opened
}

// Opening normalises the path; that must not put a reporter of its own in
// front of the wait's text however deep the folder is.
TEST_F(FileWaitTest, ADeepFolderStillShowsTheWaitText) {
  // Twelve levels give the path many parts to join, which is the case where normalising could show
  // a text of its own.
  const std::string deep = "a/b/c/d/e/f/g/h/i/j/k/l";
  std::filesystem::create_directories(folder.native(deep));
  const std::wstring path = folder.file(deep + "/deep.txt", "content");
  test_support::LockHolder writer(native(path), true);
  ASSERT_TRUE(writer.held());
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 3) writer.release();
  };
  platform::SharedFile file;
  EXPECT_EQ(FileWait::WaitOpenRead(path.c_str(), &file, kRead), 1);
  EXPECT_TRUE(host.showed(L"FileWait OpenRead  deep.txt"));
  for (const auto& text : host.status_texts)
    EXPECT_EQ(text.find(L"::String_Join"), std::wstring::npos);
}

TEST_F(FileWaitTest, ANameWithoutFolderIsShownByItsPlaceholder) {
  const std::wstring path = folder.file("bare.txt", "content");
  test_support::LockHolder writer(native(path), true);
  ASSERT_TRUE(writer.held());
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 3) writer.release();
  };
  // The current folder belongs to the whole process. It is put back before the first check, so a
  // failing check can't leave the later tests in the scratch folder. The lock holder was given the
  // full path and isn't affected.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.native(""));
  platform::SharedFile file;
  const int opened = FileWait::WaitOpenRead(L"bare.txt", &file, kRead);
  std::filesystem::current_path(previous);
  EXPECT_EQ(opened, 1);
  // The name is taken from behind a separator; a path without one shows this fixed text in its
  // place.
  EXPECT_TRUE(host.showed(L"FileWait OpenRead  ????????.???"));
}

TEST_F(FileWaitTest, WritersWaitForReadersAndReplaceTheFile) {
  const std::wstring path = folder.file("list.txt", "old");
  // This is a shared lock, the kind a reader takes. It must still hold up the writer, because
  // kWrite asks for exclusive use.
  test_support::LockHolder reader(native(path), false);
  ASSERT_TRUE(reader.held());
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 3) reader.release();
  };
  platform::SharedFile file;
  ASSERT_EQ(FileWait::WaitOpenWrite(path.c_str(), &file, kWrite), 1);
  EXPECT_EQ(host.sleeps.size(), 3u);
  EXPECT_TRUE(host.showed(L"FileWait OpenWrite list.txt"));
  EXPECT_TRUE(file.write("new"));
  // Closed before the content is read back, so the comparison sees the finished file.
  EXPECT_TRUE(file.close());
  EXPECT_EQ(bytes_of(path), "new");
}

TEST_F(FileWaitTest, GivesUpAfterAHundredTries) {
  const std::wstring path = folder.file("busy.txt", "x");
  test_support::LockHolder writer(native(path), true);
  ASSERT_TRUE(writer.held());
  platform::SharedFile file;
  EXPECT_EQ(FileWait::WaitOpenRead(path.c_str(), &file, kRead), 0);
  EXPECT_FALSE(file.is_open());
  // Pauses lie between the tries and none follows the last, hence one fewer than the tries.
  EXPECT_EQ(host.sleeps.size(), 99u);  // 100 tries, 100 ms apart
  // Asked after the pauses are counted, so that any the check makes itself can't disturb the
  // number above.
  EXPECT_EQ(CheckOpenWrite(path, kWrite), 0);
}

TEST_F(FileWaitTest, OtherFailuresEndAtOnce) {
  platform::SharedFile file;
  EXPECT_EQ(FileWait::WaitOpenRead(folder.path("missing.txt").c_str(), &file, kRead), 0);
  EXPECT_EQ(FileWait::WaitOpenWrite(folder.path("no/such/folder.txt").c_str(), &file, kWrite), 0);
  EXPECT_EQ(FileWait::WaitOpenRead(L"", &file, kRead), 0);
  // A missing file, a missing folder and an empty path aren't cured by another program letting go,
  // so there must be neither a pause nor a text.
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.status_texts.empty());
  EXPECT_FALSE(file.is_open());

  // A missing file is made at once.
  ASSERT_EQ(FileWait::WaitOpenWrite(folder.path("new.txt").c_str(), &file, kWrite), 1);
  EXPECT_TRUE(file.write("n"));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(bytes_of(folder.path("new.txt")), "n");
}

TEST_F(FileWaitTest, ChecksLeaveFilesAsTheyWere) {
  const std::wstring existing = folder.file("kept.txt", "keep");
  // kWrite contains the create mode, with which a real open replaces the content. The check is
  // given the same mode and must still leave the bytes alone.
  EXPECT_EQ(CheckOpenWrite(existing, kWrite), 1);
  EXPECT_EQ(bytes_of(existing), "keep");  // never truncated
  EXPECT_EQ(CheckOpenRead(existing, kRead), 1);

  const std::wstring missing = folder.path("missing.txt");
  EXPECT_EQ(CheckOpenWrite(missing, kWrite), 1);
  EXPECT_FALSE(std::filesystem::exists(native(missing)));  // made and removed again
  EXPECT_EQ(CheckOpenRead(missing, kRead), 0);
}

TEST_F(FileWaitTest, OpenFileRetriesEveryTenthOfASecond) {
  const std::wstring path = folder.file("trace.txt", "x");
  test_support::LockHolder writer(native(path), true);
  ASSERT_TRUE(writer.held());

  // The third argument is a time in seconds, with ten tries in each: 0 still means one try, and 2
  // means 2 x 10 = 20 tries with 19 pauses between them.
  EXPECT_FALSE(Open_File(path.c_str(), L"ab", 0).is_open());  // one try, no pause
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_FALSE(Open_File(path.c_str(), L"rb", 2).is_open());  // 20 tries
  EXPECT_EQ(host.sleeps, std::vector<std::uint32_t>(19, 100));
  EXPECT_TRUE(host.showed(L"::Open_File ..."));

  // The pauses are counted afresh from here. After the 19 above, a release at the fifth would
  // otherwise never come.
  host.sleeps.clear();
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 5) writer.release();
  };
  platform::SharedFile file = Open_File(path.c_str(), L"ab", 10);
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(host.sleeps.size(), 5u);
  EXPECT_TRUE(file.write("y"));
  EXPECT_TRUE(file.close());
  // Mode "ab" adds at the end, so the "x" from the start of the test stays in front.
  EXPECT_EQ(bytes_of(path), "xy");
}

TEST_F(FileWaitTest, OpenFileModes) {
  const std::wstring path = folder.file("m.txt", "abc");
  {
    platform::SharedFile file = Open_File(path.c_str(), L"wb", 10);
    ASSERT_TRUE(file.is_open());
    EXPECT_TRUE(file.write("new"));
    EXPECT_EQ(bytes_of(path), "abc");  // replaced at the close only
    EXPECT_TRUE(file.close());
    EXPECT_EQ(bytes_of(path), "new");
  }
  {
    // Mode "r+b" writes over the existing bytes from the start and doesn't shorten the file: "N"
    // replaces the first letter of "new" and the other two stay.
    platform::SharedFile file = Open_File(path.c_str(), L"r+b", 0);
    ASSERT_TRUE(file.is_open());
    EXPECT_TRUE(file.write("N"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(bytes_of(path), "New");
  }
  // An unknown mode, an empty path and a null path give a file that isn't open, without waiting,
  // even where 10 seconds are allowed.
  EXPECT_FALSE(Open_File(path.c_str(), L"x", 0).is_open());
  EXPECT_FALSE(Open_File(L"", L"rb", 10).is_open());
  EXPECT_FALSE(Open_File(nullptr, L"rb", 10).is_open());
  // A folder is never read as a file: it is not waited for (a model naming
  // one as its material library waited a minute).
  EXPECT_FALSE(Open_File(folder.path().c_str(), L"rb", 60).is_open());
  EXPECT_TRUE(host.sleeps.empty());
}

// The writers a user waits on wait only where waiting may help: a folder,
// or a file in a folder that does not exist or below a file, fails at the
// first try; a file another program holds is waited for.
TEST_F(FileWaitTest, WritersWaitOnlyWhereTheFileMayOpen) {
  const std::wstring file = folder.file("plain.txt", "x");
  for (const std::wstring& never :
       {folder.path(), folder.path() + L"/missing/out.obj", file + L"/out.obj"}) {
    // Open_WriteWait gives the seconds to hand on to Open_File: 0 where waiting can't help,
    // otherwise the number it was given.
    EXPECT_EQ(Open_WriteWait(never.c_str(), 10), 0) << native(never);
    EXPECT_FALSE(Open_File(never.c_str(), L"wb", Open_WriteWait(never.c_str(), 10)).is_open());
  }
  EXPECT_TRUE(host.sleeps.empty());
  // Neither the question nor the failed open may create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(native(folder.path() + L"/missing")));
  EXPECT_EQ(Open_WriteWait(file.c_str(), 10), 10);
  // A file that doesn't exist yet keeps its full wait, as its folder is there and the file can be
  // made.
  EXPECT_EQ(Open_WriteWait(folder.path("new.obj").c_str(), 10), 10);

  test_support::LockHolder reader(native(file), false);
  ASSERT_TRUE(reader.held());
  host.on_sleep = [&](std::size_t pauses) {
    if (pauses == 3) reader.release();
  };
  // The path passes the question and keeps its 10 seconds, so the open outlasts the reader, which
  // leaves after three pauses.
  platform::SharedFile held = Open_File(file.c_str(), L"wb", Open_WriteWait(file.c_str(), 10));
  ASSERT_TRUE(held.is_open());
  EXPECT_EQ(host.sleeps.size(), 3u);
}

}  // namespace
