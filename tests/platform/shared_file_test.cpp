/*
 * Checks SharedFile against a real file system: opening for reading, appending, updating and
 * replacing, in the presence of locks, links, devices and failing writes. A replacement is
 * expected to gather the new content apart from the target and to put it in place on a successful
 * close(), so the tests look at the path before and after that call and count the folder's entries
 * to find leftovers. An object can be opened again after a close or a failed open, and several
 * tests reuse one that way.
 */
#include "platform/shared_file.h"

#include "tests/platform/file_test_support.h"
#include "tests/platform/lock_holder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::FileAccess;
using platform::OpenResult;
using platform::SharedFile;
using test_support::native;
using test_support::read_bytes;
using test_support::write_bytes;

// Counts the direct entries and does not descend into sub-folders. A temporary file left beside
// the target shows up as one entry too many.
std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(SharedFile, ReplacementShowsOnlyAfterASuccessfulClose) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.file("a.txt");
  write_bytes(path, "old");
  ::chmod(native(path).c_str(), 0640);

  SharedFile file;
  ASSERT_EQ(file.open(path, FileAccess::replace), OpenResult::opened);
  EXPECT_TRUE(file.write("new content"));
  EXPECT_EQ(read_bytes(path), "old");
  EXPECT_TRUE(file.close());
  EXPECT_EQ(read_bytes(path), "new content");
  EXPECT_EQ(entries_in(folder.path()), 1u);  // no temporary file left
  // The replacement must end up with the 0640 set above, whatever mode its content was first
  // written under. The mask drops the file-type bits that st_mode holds as well.
  struct stat st {};
  ASSERT_EQ(::stat(native(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SharedFile, AbandonedReplacementLeavesTheFolderAsItWas) {
  test_support::ScratchFolder folder;
  const std::wstring old_file = folder.file("old.txt");
  write_bytes(old_file, "old");
  {
    // Leaving the scope without close() has to drop the half-written content, just as the explicit
    // abandon() does below for a name that did not exist.
    SharedFile file;
    ASSERT_EQ(file.open(old_file, FileAccess::replace), OpenResult::opened);
    file.write("half");
  }
  const std::wstring new_file = folder.file("new.txt");
  {
    SharedFile file;
    ASSERT_EQ(file.open(new_file, FileAccess::replace), OpenResult::opened);
    file.write("half");
    file.abandon();
  }
  EXPECT_EQ(read_bytes(old_file), "old");
  EXPECT_FALSE(std::filesystem::exists(native(new_file)));
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

// Large enough to be flushed while it is written: whole when closed, or
// finished first, even when the file was moved on the way; nothing of it
// left when dropped halfway.
TEST(SharedFile, LargeReplacementsAreFlushedOnTheWay) {
  constexpr std::size_t kBlock = std::size_t(3) << 20;
  constexpr int kBlocks = 7;
  std::string whole;
  // Seven blocks of 3 MiB, 21 MiB in all, filled with a to g, so that a lost, doubled or misplaced
  // block changes the result.
  for (int i = 0; i < kBlocks; ++i) whole.append(kBlock, char('a' + i));
  const auto block = [&](int i) { return std::string_view(whole).substr(i * kBlock, kBlock); };

  test_support::ScratchFolder folder;
  const std::wstring path = folder.file("big.bin");
  write_bytes(path, "old");
  {
    SharedFile file;
    ASSERT_EQ(file.open(path, FileAccess::replace), OpenResult::opened);
    for (int i = 0; i < kBlocks; ++i) ASSERT_TRUE(file.write(block(i)));
  }
  EXPECT_EQ(read_bytes(path), "old");
  EXPECT_EQ(entries_in(folder.path()), 1u);

  for (const bool finishFirst : {false, true}) {
    write_bytes(path, "old");
    SharedFile first;
    ASSERT_EQ(first.open(path, FileAccess::replace), OpenResult::opened);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(first.write(block(i)));
    // The move comes after four blocks, 12 MiB, and the other three go through the new owner. What
    // was already flushed and anything still pending must both come along.
    SharedFile file = std::move(first);
    for (int i = 4; i < kBlocks; ++i) ASSERT_TRUE(file.write(block(i)));
    if (finishFirst) {
      // Finishing the content does not yet show it: the path still reads old until close().
      EXPECT_TRUE(file.finish_content());
      EXPECT_EQ(read_bytes(path), "old");
    }
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(read_bytes(path) == whole) << "finished first: " << finishFirst;
    EXPECT_EQ(entries_in(folder.path()), 1u);
  }
}

TEST(SharedFile, ReplacingRefusesReadOnlyFilesAndKeepsSymbolicLinks) {
  test_support::ScratchFolder folder;
  const std::wstring locked = folder.file("ro.txt");
  write_bytes(locked, "keep");
  ::chmod(native(locked).c_str(), 0444);
  SharedFile file;
  // Permission bits do not hold back root, so in a run as root this refusal has to come from a
  // look at the file's mode.
  EXPECT_EQ(file.open(locked, FileAccess::replace), OpenResult::failed);
  EXPECT_EQ(read_bytes(locked), "keep");

  const std::wstring real = folder.file("real.txt");
  const std::wstring link = folder.file("link.txt");
  write_bytes(real, "old");
  std::filesystem::create_symlink(native(real), native(link));
  ASSERT_EQ(file.open(link, FileAccess::replace), OpenResult::opened);
  file.write("new");
  EXPECT_TRUE(file.close());
  EXPECT_TRUE(std::filesystem::is_symlink(native(link)));
  EXPECT_EQ(read_bytes(real), "new");
}

TEST(SharedFile, ReplacingThroughLinksReplacesWhatTheyLeadTo) {
  test_support::ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  struct Case {
    const char* target;  // relative to the link's folder
    bool exists;
  };
  const Case cases[] = {{"sub/real.txt", true}, {"sub/new.txt", false}, {"../x/none.txt", false}};
  for (const Case& c : cases) {
    const std::filesystem::path link = folder.path() / "link.txt";
    const std::filesystem::path target = folder.path() / c.target;
    std::filesystem::remove(link);
    if (c.exists) write_bytes(platform::from_utf8(target.string()), "old");
    // The target is stored as written, relative, so it has to be resolved against the link's
    // folder and not the working directory.
    std::filesystem::create_symlink(c.target, link);
    SharedFile file;
    // The first two targets lie in sub, which exists, so a missing file there is created. The
    // third names a folder that is not expected to exist, and then opening must fail.
    const bool reachable = std::filesystem::exists(target.parent_path());
    ASSERT_EQ(file.open(platform::from_utf8(link.string()), FileAccess::replace),
              reachable ? OpenResult::opened : OpenResult::failed)
        << c.target;
    if (!reachable) continue;
    file.write("new");
    EXPECT_TRUE(file.close()) << c.target;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.target;
    EXPECT_EQ(read_bytes(platform::from_utf8(target.string())), "new") << c.target;
  }
}

// A link that another user put at the name a file is written to, as into a
// folder that others may write to, is never written through: a replacement
// puts its new file in place of the link, other writes refuse it. Another
// user's link is the test's own seen through the seam, and, for a test run
// as root, one given to another user for real.
TEST(SharedFile, WritesNeverGoThroughAnotherUsersLink) {
  test_support::ScratchFolder folder;
  const std::wstring secret = folder.file("secret.txt");
  const std::wstring planted = folder.file("out.stl");
  const std::wstring chained = folder.file("planted-on-the-way.stl");
  const std::wstring own = folder.file("own-link.stl");
  const std::wstring dangling = folder.file("dangling.stl");
  const std::wstring made_through = folder.file("made-through-the-link.txt");
  const uid_t other = ::geteuid() == 4242 ? 4243 : 4242;
  const std::vector<std::string> foreign = {native(planted), native(chained), native(dangling)};
  // Reports the three listed links as another user's and the rest, own among them, with their true
  // owner. The lambda refers to foreign and other, which are declared earlier and so outlive
  // owners.
  const platform::ScopedLinkOwners owners([&](const std::string& link, const struct stat& st) {
    return std::find(foreign.begin(), foreign.end(), link) != foreign.end() ? other : st.st_uid;
  });
  // Removes the name first because the rounds below turn some links into regular files; remove()
  // takes away a link without touching its target.
  const auto plant = [](const std::wstring& target, const std::wstring& link) {
    std::filesystem::remove(native(link));
    std::filesystem::create_symlink(native(target), native(link));
  };
  write_bytes(secret, "secret");
  plant(secret, planted);
  SharedFile file;
  for (const FileAccess access :
       {FileAccess::append, FileAccess::update, FileAccess::update_or_create}) {
    EXPECT_EQ(file.open(planted, access), OpenResult::failed) << int(access);
  }
  struct Case {
    std::wstring written;   // the name the writer is given
    std::wstring replaced;  // the link that becomes the new file
  };
  // own belongs to the user and is followed; the walk stops at chained, which becomes the new file
  // while own stays a link. dangling leads to a name that must not come into being.
  const Case cases[] = {{planted, planted}, {own, chained}, {dangling, dangling}};
  for (const Case& c : cases) {
    plant(secret, planted);
    plant(secret, chained);
    plant(chained, own);  // the user's own link leads to the planted one
    plant(made_through, dangling);
    ASSERT_EQ(file.open(c.written, FileAccess::replace), OpenResult::opened) << native(c.written);
    EXPECT_TRUE(file.write("model"));
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(std::filesystem::is_symlink(native(c.replaced))) << native(c.written);
    EXPECT_EQ(read_bytes(c.replaced), "model") << native(c.written);
    EXPECT_EQ(read_bytes(secret), "secret") << native(c.written);
    EXPECT_FALSE(std::filesystem::exists(native(made_through))) << native(c.written);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(native(own)));
  // The five are secret.txt and the four link names.
  EXPECT_EQ(entries_in(folder.path()), 5u);  // no temporary file left

  if (::geteuid() != 0) return;
  const std::wstring real = folder.file("real-other-user.stl");
  plant(secret, real);
  // lchown changes the link itself, where chown would follow it and give away secret.txt. Handing
  // a file to another user needs root, hence the return above.
  ASSERT_EQ(::lchown(native(real).c_str(), 65534, 65534), 0);
  // Passes on the real owner, so that from here on the link's actual ownership decides instead of
  // the list above.
  const platform::ScopedLinkOwners as_they_are(
      [](const std::string&, const struct stat& st) { return st.st_uid; });
  ASSERT_EQ(file.open(real, FileAccess::replace), OpenResult::opened);
  EXPECT_TRUE(file.write("model"));
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(std::filesystem::is_symlink(native(real)));
  EXPECT_EQ(read_bytes(secret), "secret");
}

TEST(SharedFile, LocksOfOtherOpensMakeOpensBusy) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.file("shared.txt");
  write_bytes(path, "x");
  struct Case {
    bool holder_exclusive;
    FileAccess access;
    OpenResult expected;
  };
  // A shared lock lets others read but keeps out replace, append and update; an exclusive lock
  // keeps out readers too.
  const Case cases[] = {
      {true, FileAccess::read, OpenResult::busy},    {true, FileAccess::replace, OpenResult::busy},
      {false, FileAccess::read, OpenResult::opened}, {false, FileAccess::replace, OpenResult::busy},
      {false, FileAccess::append, OpenResult::busy}, {false, FileAccess::update, OpenResult::busy},
  };
  for (const auto& c : cases) {
    test_support::LockHolder holder(native(path), c.holder_exclusive);
    ASSERT_TRUE(holder.held());
    SharedFile file;
    EXPECT_EQ(file.open(path, c.access), c.expected)
        << "holder exclusive " << c.holder_exclusive << ", access " << static_cast<int>(c.access);
    holder.release();
    // The same object tries again, so a busy open must leave it usable. For replace, the object is
    // then destroyed without close(), which leaves the x in place.
    EXPECT_EQ(file.open(path, c.access), OpenResult::opened);
  }
  EXPECT_EQ(read_bytes(path), "x");  // busy replacements wrote nothing

  // Opens within one process exclude each other just the same.
  SharedFile writer;
  // Locks that belong to the whole process, as classic fcntl locks do, would let the second open
  // through.
  ASSERT_EQ(writer.open(path, FileAccess::replace), OpenResult::opened);
  SharedFile reader;
  EXPECT_EQ(reader.open(path, FileAccess::read), OpenResult::busy);
}

TEST(SharedFile, AFailingWriteLeavesTheOldFileAndReportsFailure) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.file("full.txt");
  write_bytes(path, "old");
  // The file-size limit makes the kernel cut the write short and then refuse
  // it, as a full disk does.
  const int status = test_support::run_in_child([&] {
    // By default SIGXFSZ ends the process; when it is ignored, a write past the limit returns an
    // error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    SharedFile file;
    if (file.open(path, FileAccess::replace) != OpenResult::opened) return 3;
    const std::string big(100000, 'x');
    // 100000 bytes do not fit under 4096, so this write fails. The later calls must fail too, even
    // the short write, and close() must not put the cut content in place.
    if (file.write(big)) return 4;
    if (file.write("more")) return 5;
    if (file.close()) return 6;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_bytes(path), "old");
  EXPECT_EQ(entries_in(folder.path()), 1u);
}

TEST(SharedFile, ReadsAppendsAndUpdates) {
  test_support::ScratchFolder folder;
  const std::wstring path = folder.file("log.txt");
  SharedFile file;
  EXPECT_EQ(file.open(path, FileAccess::read), OpenResult::failed);
  EXPECT_EQ(file.open(path, FileAccess::update), OpenResult::failed);
  ASSERT_EQ(file.open(path, FileAccess::append), OpenResult::opened);
  EXPECT_TRUE(file.write("ab"));
  EXPECT_TRUE(file.close());
  // The second append starts at the end, giving abcd; seek(1) and X below then overwrite the b,
  // giving aXcd.
  ASSERT_EQ(file.open(path, FileAccess::append), OpenResult::opened);
  EXPECT_TRUE(file.write("cd"));
  EXPECT_TRUE(file.close());
  ASSERT_EQ(file.open(path, FileAccess::update), OpenResult::opened);
  EXPECT_TRUE(file.seek(1));
  EXPECT_TRUE(file.write("X"));
  EXPECT_TRUE(file.close());

  ASSERT_EQ(file.open(path, FileAccess::read), OpenResult::opened);
  EXPECT_EQ(file.size(), 4u);
  char buffer[8] = {};
  EXPECT_EQ(file.read(buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "aXcd");
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file.open(folder.file(""), FileAccess::read), OpenResult::failed);  // a folder
}

TEST(SharedFile, DevicesAreWrittenToAndPipesRefused) {
  test_support::ScratchFolder folder;
  SharedFile file;
  // A null device of our own, so that a fault here cannot replace the
  // system's.
  const std::wstring null_device = folder.file("null");
  // Making a device node needs privileges, so without them this block is skipped and the test goes
  // on. The name must still be a device afterwards, as the content goes into it rather than over
  // it.
  if (::mknod(native(null_device).c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    ASSERT_EQ(file.open(null_device, FileAccess::replace), OpenResult::opened);
    EXPECT_TRUE(file.write("discarded"));
    EXPECT_TRUE(file.close());
    EXPECT_TRUE(std::filesystem::is_character_file(native(null_device)));
  }
  EXPECT_EQ(file.open(L"/dev/zero", FileAccess::read), OpenResult::failed);  // would never end

  const std::wstring fifo = folder.file("fifo");
  ASSERT_EQ(::mkfifo(native(fifo).c_str(), 0600), 0);
  EXPECT_EQ(file.open(fifo, FileAccess::read), OpenResult::failed);  // without waiting for a writer
  // An ordinary open for writing would wait for a reader, and this pipe has none.
  EXPECT_EQ(file.open(fifo, FileAccess::append), OpenResult::failed);
  EXPECT_EQ(file.open(fifo, FileAccess::replace), OpenResult::failed);
}

}  // namespace
