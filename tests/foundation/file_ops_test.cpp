/*
 * Exercises the basic file functions: existence, folder chains, copying, moving, emptying,
 * modification times and the clipboard. The small helpers at the top look at the disk through the
 * standard library and POSIX calls, so the results are judged independently of the functions under
 * test. Times are set to fixed seconds, and the current time is replaced where it matters, which
 * makes the expected values exact.
 */
#include "foundation/file_ops.h"

#include "platform/host.h"
#include "platform/time_now.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string native(const std::wstring& path) { return platform::to_utf8(path); }

// A missing file gives empty text as well, so a test that expects an empty file has to check that
// it exists too.
std::string bytes_of(const std::wstring& path) {
  std::ifstream in(native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::wstring& path) { return std::filesystem::exists(native(path)); }

void set_mtime(const std::wstring& path, std::int64_t seconds) {
  // utime sets access and modification time together; both get the same value.
  const utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  ASSERT_EQ(::utime(native(path).c_str(), &times), 0);
}

std::int64_t mtime_of(const std::wstring& path) {
  struct stat st {};
  // A missing file gives -1, which none of the times used here equals.
  return ::stat(native(path).c_str(), &st) == 0 ? st.st_mtime : -1;
}

TEST(FileOps, ExistenceOfFilesAndFolders) {
  ScratchFolder folder;
  const std::wstring empty = folder.file("empty.txt", "");
  const std::wstring full = folder.file("full.txt", "x");
  const std::wstring dir = folder.folder("dir");
  const std::wstring backslashed = folder.path() + L"\\full.txt";

  EXPECT_TRUE(File_IsExist(empty, false));
  // The second argument asks for contents, so a file of length zero does not count. A folder
  // passes the same question below.
  EXPECT_FALSE(File_IsExist(empty, true));
  EXPECT_TRUE(File_IsExist(full.c_str(), true));
  EXPECT_TRUE(File_IsExist(dir, true));
  EXPECT_TRUE(File_IsExist(backslashed, true));
  EXPECT_TRUE(File_IsNothing(folder.path("missing")));
  EXPECT_FALSE(File_IsExist(L""));

  EXPECT_TRUE(Folder_IsExist(dir));
  EXPECT_TRUE(Folder_IsExist(dir + L"/"));
  EXPECT_FALSE(Folder_IsExist(full));
  EXPECT_TRUE(Folder_IsNothing(folder.path("missing")));
}

TEST(FileOps, FolderChains) {
  ScratchFolder folder;
  folder.folder("a");
  EXPECT_TRUE(Folder_Create(folder.path("a/b/c/")));
  EXPECT_TRUE(Folder_IsExist(folder.path("a/b/c")));
  EXPECT_TRUE(Folder_Create(folder.path("a\\b\\d")));
  EXPECT_TRUE(Folder_IsExist(folder.path("a/b/d")));
  EXPECT_TRUE(Folder_Create(folder.path("a")));

  // A file in the way ends the chain.
  folder.file("a/file", "x");
  EXPECT_FALSE(Folder_Create(folder.path("a/file/y")));

  // A leading quote is an ordinary character of the folder name and must not be stripped.
  EXPECT_TRUE(Folder_Create(folder.path("'quoted/inner")));
  EXPECT_TRUE(Folder_IsExist(folder.path("'quoted/inner")));
}

TEST(FileOps, EmptyFolders) {
  ScratchFolder folder;
  const std::wstring dir = folder.folder("dir");
  EXPECT_TRUE(Folder_IsEmpty(dir.c_str()));
  EXPECT_TRUE(Folder_IsEmpty((dir + L"/").c_str()));
  const std::wstring file = folder.file("dir/f.txt", "x");
  EXPECT_FALSE(Folder_IsEmpty(dir.c_str()));
  EXPECT_FALSE(Folder_IsEmpty(file.c_str()));  // a file name asks about its folder
  // A missing folder counts as empty, so a true result does not prove that the folder exists.
  EXPECT_TRUE(Folder_IsEmpty(folder.path("missing/x").c_str()));
}

TEST(FileOps, CopiesKeepTimesAndRespectExistingFiles) {
  ScratchFolder folder;
  const std::wstring src = folder.file("src.txt", "source");
  set_mtime(src, 1000000);
  const std::wstring dst = folder.path("new/deeper/dst.txt");

  // The last argument forbids replacing, which does no harm here because the destination is
  // missing. The copy makes both folder levels on the way.
  EXPECT_TRUE(File_Copy(src, dst, true));
  EXPECT_EQ(bytes_of(dst), "source");
  EXPECT_EQ(mtime_of(dst), 1000000);

  folder.file("src.txt", "changed");
  // The same call now finds the destination and refuses; with false, below, it replaces the
  // contents.
  EXPECT_FALSE(File_Copy(src, dst, true));
  EXPECT_EQ(bytes_of(dst), "source");
  EXPECT_TRUE(File_Copy(src, dst, false));
  EXPECT_EQ(bytes_of(dst), "changed");

  EXPECT_FALSE(File_Copy(folder.path("missing"), dst, false));
  EXPECT_FALSE(File_Copy(src, src, false));  // onto itself
  EXPECT_EQ(bytes_of(src), "changed");

  ::chmod(native(dst).c_str(), 0444);  // read-only destinations stay
  folder.file("src.txt", "third");
  EXPECT_FALSE(File_Copy(src, dst, false));
  EXPECT_EQ(bytes_of(dst), "changed");

  const std::wstring a = folder.file("a.txt", "A");
  const std::wstring b = folder.file("b.txt", "B");
  // The list form puts the files into the given folder under their own names. The missing entry
  // neither stops the others nor makes the result false.
  EXPECT_TRUE(File_Copy({a, b, folder.path("missing")}, folder.path("list").c_str()));
  EXPECT_EQ(bytes_of(folder.path("list/a.txt")), "A");
  EXPECT_EQ(bytes_of(folder.path("list/b.txt")), "B");
}

TEST(FileOps, Moves) {
  ScratchFolder folder;
  const std::wstring src = folder.file("src.txt", "one");
  const std::wstring dst = folder.file("dst.txt", "two");
  // A refused move must leave both sides alone, so source and destination are both read back.
  EXPECT_FALSE(File_Move(src.c_str(), dst.c_str(), true));
  EXPECT_EQ(bytes_of(src), "one");
  EXPECT_EQ(bytes_of(dst), "two");

  EXPECT_TRUE(File_Move(src.c_str(), dst.c_str(), false));
  EXPECT_FALSE(exists(src));
  EXPECT_EQ(bytes_of(dst), "one");

  const std::wstring moved = folder.path("sub/moved.txt");
  // The folder sub does not exist yet; the move makes it.
  EXPECT_TRUE(File_Move(dst.c_str(), moved.c_str(), true));
  EXPECT_EQ(bytes_of(moved), "one");
  EXPECT_FALSE(File_Move(dst.c_str(), moved.c_str(), false));  // source gone
}

TEST(FileOps, MoveToAnotherFileSystemCopiesAndDeletes) {
  ScratchFolder folder;
  struct stat here {
  }, there{};
  // A rename cannot cross file systems, so the case needs a second one. The test is skipped if
  // /dev/shm is missing, lies on the same device as the scratch folder or cannot be written to.
  if (::stat(native(folder.path()).c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  const std::wstring src = folder.file("far.txt", "far");
  set_mtime(src, 2000000);
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and far holds
  // the real folder name afterwards.
  std::string far = "/dev/shm/quenta-move-XXXXXX";
  ASSERT_NE(::mkdtemp(far.data()), nullptr);
  const std::wstring dst = platform::from_utf8(far) + L"/far.txt";
  EXPECT_TRUE(File_Move(src.c_str(), dst.c_str(), true));
  EXPECT_FALSE(exists(src));
  EXPECT_EQ(bytes_of(dst), "far");
  // The file is new on the other side, so its time has to be carried over explicitly.
  EXPECT_EQ(mtime_of(dst), 2000000);
  // The folder lies outside the scratch folder and has to be removed here. With the error code a
  // failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(far, ec);
}

TEST(FileOps, EmptyFiles) {
  ScratchFolder folder;
  const std::wstring file = folder.file("full.txt", "content");
  EXPECT_TRUE(File_CreateEmpty(file));
  // Checked before the contents, because bytes_of cannot tell an empty file from a missing one.
  EXPECT_TRUE(exists(file));
  EXPECT_EQ(bytes_of(file), "");
  EXPECT_TRUE(File_CreateEmpty(folder.path("made/new.txt")));
  EXPECT_TRUE(exists(folder.path("made/new.txt")));
}

TEST(FileOps, ModificationTimes) {
  ScratchFolder folder;
  const std::wstring target = folder.file("target", "t");
  const std::wstring ref = folder.file("ref", "r");
  set_mtime(target, 500);
  set_mtime(ref, 900);
  EXPECT_TRUE(File_SetSameMTime(target.c_str(), ref.c_str()));
  EXPECT_EQ(mtime_of(target), 900);

  // Without a reference file the target takes the current time, which is fixed here to make the
  // result predictable.
  platform::ScopedTimeSource now([] { return std::int64_t{1234567}; });
  EXPECT_TRUE(File_SetSameMTime(target.c_str(), folder.path("missing").c_str()));
  EXPECT_EQ(mtime_of(target), 1234567);

  struct Case {
    std::int64_t target, ref;
    bool kept;
  };
  // The rows agree with times compared in blocks of four seconds: 5 and 6 both fall into block 1,
  // as do 4 and 7, so the target stays. 7 and 8 fall into blocks 1 and 2, and 3 and 4 into 0 and
  // 1, so it is deleted although one second lies between them.
  const Case cases[] = {{5, 6, true}, {7, 8, false}, {4, 7, true}, {8, 8, true}, {3, 4, false}};
  for (const auto& c : cases) {
    folder.file("target", "t");
    set_mtime(target, c.target);
    set_mtime(ref, c.ref);
    // The result is true whether or not the target was deleted, so the outcome has to be read from
    // the disk.
    EXPECT_TRUE(File_DelDiffMTime(target.c_str(), ref.c_str()));
    EXPECT_EQ(exists(target), c.kept) << c.target << " against " << c.ref;
  }
}

TEST(FileOps, ClipboardGoesThroughTheHost) {
  // No host is installed yet, so there is no clipboard to write to and the call fails.
  EXPECT_FALSE(Clip_SetText(L"headless"));
  platform::FakeHost host;
  platform::ScopedHost guard(host);
  EXPECT_TRUE(Clip_SetText(L""));
  EXPECT_EQ(host.clipboard, L"");
  EXPECT_TRUE(Clip_SetText(L"テキスト"));
  EXPECT_EQ(host.clipboard, L"テキスト");
  // A clipboard that cannot be opened is reported as a failure, even with a host in place.
  host.clipboard_open = false;
  EXPECT_FALSE(Clip_SetText(L"x"));
}

}  // namespace
