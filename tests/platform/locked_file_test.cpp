/*
 * Checks the file access under the settings files and the registry store: failed or refused writes
 * leave the old bytes, links and modes survive a replacement, unusable files are reported without
 * blocking, and two processes writing together lose nothing. The failures are real ones, made with
 * size limits, permissions, a FIFO and forked writers. Steps that change the state of a whole
 * process run in a child, whose exit code brings the result back, and the parent then looks at the
 * files.
 */
#include "platform/locked_file.h"

#include "file_test_support.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

namespace {

using test_support::read_bytes;
using test_support::run_in_child;
using test_support::ScratchFolder;
using test_support::utf16_file;
using test_support::write_bytes;

constexpr std::size_t kBuffer = 10000;

// The listing includes names that begin with a dot, so a temporary file left behind shows up
// whatever it is called.
std::vector<std::string> folder_names(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LockedFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  ScratchFolder folder;
  const auto file = folder.file("a.ini");
  write_bytes(file, utf16_file(L"[S]\r\nkeep=this\r\n"));
  const std::string original = read_bytes(file);
  // A real write failure: the child may not write files larger than 4 KiB.
  const int status = run_in_child([&] {
    // Going over the size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write call fails instead, and that failure is what the code has to deal with.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the hard limit too, which a process without privileges cannot raise again. That is why
    // this happens in a child.
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    // 20000 characters take 40000 bytes in UTF-16, far over the 4096 allowed. Exit code 0 means
    // the write reported its failure, 1 that it claimed success, and 2 that the limit could not be
    // set.
    return platform::ini_set_string(file, L"S", L"big", std::wstring(20000, L'x')) ? 1 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_bytes(file), original);
  EXPECT_EQ(folder_names(folder), std::vector<std::string>{"a.ini"});
  // The parent has no such limit. That it can write now shows that the failed attempt left no lock
  // in the way.
  EXPECT_TRUE(platform::ini_set_string(file, L"S", L"small", L"ok"));
  EXPECT_EQ(platform::ini_get_string(file, L"S", L"keep", L"", kBuffer), L"this");
}

TEST(LockedFile, AnUnreadableFileIsNeverRewritten) {
  ScratchFolder folder;
  const auto file = folder.file("secret.ini");
  const auto registry = folder.file("registry.ini");
  write_bytes(file, utf16_file(L"[S]\r\nk=v\r\n"));
  write_bytes(registry, utf16_file(L"[Software]\r\nk=sz:v\r\n"));
  const std::string original = read_bytes(file);
  const std::string original_registry = read_bytes(registry);
  std::filesystem::permissions(test_support::native(file), std::filesystem::perms::none);
  std::filesystem::permissions(test_support::native(registry), std::filesystem::perms::none);
  const int status = run_in_child([&] {
    // Has to come before the file calls below, which are expected to fail for lack of permission.
    test_support::obey_file_permissions();
    platform::RegistryStore store(registry);
    // Each of the six calls adds one when it succeeds against expectation, so exit code 0 means
    // that all of them were refused. If a write took an unreadable file for an empty one, it would
    // replace the old content with the single new entry.
    int faults = 0;
    faults += platform::ini_set_string(file, L"S", L"other", L"x");
    faults += platform::ini_delete_section(file, L"S");
    faults += platform::ini_get_string(file, L"S", L"k", L"def", kBuffer) != L"def";
    faults += store.set(L"Software", L"other", platform::RegValue::dword(1));
    faults += store.create_key(L"Software\\New");
    faults += store.get(L"Software", L"k").has_value();
    return faults;
  });
  EXPECT_EQ(status, 0);
  // Gives the read permission back so that the parent can compare the bytes.
  std::filesystem::permissions(test_support::native(file), std::filesystem::perms::owner_read);
  std::filesystem::permissions(test_support::native(registry), std::filesystem::perms::owner_read);
  EXPECT_EQ(read_bytes(file), original);
  EXPECT_EQ(read_bytes(registry), original_registry);
}

TEST(LockedFile, AReadOnlyFileIsNotReplaced) {
  ScratchFolder folder;
  const auto file = folder.file("ro.ini");
  write_bytes(file, utf16_file(L"[S]\r\nk=v\r\n"));
  // Renaming a new file over this one needs write permission on the folder, not on the file, so
  // the system alone would not prevent a replacement.
  std::filesystem::permissions(test_support::native(file), std::filesystem::perms::owner_read);
  EXPECT_FALSE(platform::ini_set_string(file, L"S", L"k", L"changed"));
  EXPECT_EQ(platform::ini_get_string(file, L"S", L"k", L"", kBuffer), L"v");
}

TEST(LockedFile, TheReplacementKeepsModeAndALinkStaysALink) {
  ScratchFolder folder;
  const auto target = folder.file("target.ini");
  const auto link = folder.file("link.ini");
  write_bytes(target, utf16_file(L"[S]\r\nk=v\r\n"));
  ::chmod(test_support::native(target).c_str(), 0640);
  std::filesystem::create_symlink("target.ini", test_support::native(link));
  // Renaming a new file onto the link's own name would turn the link into a plain file and leave
  // the target with its old value. The write has to follow the link first.
  ASSERT_TRUE(platform::ini_set_string(link, L"S", L"k", L"through the link"));
  EXPECT_TRUE(std::filesystem::is_symlink(test_support::native(link)));
  EXPECT_EQ(platform::ini_get_string(target, L"S", L"k", L"", kBuffer), L"through the link");
  struct stat st {};
  ASSERT_EQ(::stat(test_support::native(target).c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits, which must be those of the old
  // file and not those of a newly made one.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(LockedFile, ReadsReportMissingAndFailedFiles) {
  ScratchFolder folder;
  // Missing and failed are kept apart because a write may create a file that is missing, but must
  // not touch one that cannot be read.
  EXPECT_EQ(platform::read_locked(folder.file("none")).status, platform::ReadStatus::missing);
  EXPECT_EQ(platform::read_locked(platform::from_utf8(folder.path().string())).status,
            platform::ReadStatus::failed);  // a folder is no file
  const auto fifo = folder.file("fifo.ini");
  // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
  // does here.
  ASSERT_EQ(::mkfifo(test_support::native(fifo).c_str(), 0600), 0);
  EXPECT_EQ(platform::read_locked(fifo).status, platform::ReadStatus::failed);  // no hang
  EXPECT_EQ(platform::ini_get_string(fifo, L"S", L"k", L"def", kBuffer), L"def");
  EXPECT_FALSE(platform::ini_set_string(fifo, L"S", L"k", L"v"));
  const auto file = folder.file("f");
  write_bytes(file, "bytes");
  const auto read = platform::read_locked(file);
  EXPECT_EQ(read.status, platform::ReadStatus::ok);
  EXPECT_EQ(read.bytes, "bytes");
}

// Two processes write different keys of one file at the same time; the
// lock and the re-check after it must keep every write.
TEST(LockedFile, ConcurrentWritersLoseNothing) {
  ScratchFolder folder;
  const auto file = folder.file("shared.ini");
  const auto registry = folder.file("registry.ini");
  constexpr int kWrites = 60;
  auto writer = [&](int id) {
    // `id` is copied because it is a parameter of the outer lambda and gone by the time the inner
    // one runs. The paths belong to the test and can be referred to.
    return [&, id] {
      platform::RegistryStore store(registry);
      for (int i = 0; i < kWrites; ++i) {
        const std::wstring key = L"p" + std::to_wstring(id) + L"_" + std::to_wstring(i);
        if (!platform::ini_set_string(file, L"S", key, std::to_wstring(i))) return 1;
        if (!store.set(L"Software\\Quenta\\" + key, L"v", platform::RegValue::dword(i))) return 1;
      }
      return 0;
    };
  };
  const pid_t first = ::fork();
  // _exit ends the child here; otherwise it would carry on through the rest of the test as a
  // second copy of the parent.
  if (first == 0) ::_exit(writer(1)());
  // Runs while the first writer is still busy, because that one is waited for only afterwards.
  const int second_status = run_in_child(writer(2));
  int first_status = 0;
  ASSERT_EQ(::waitpid(first, &first_status, 0), first);
  ASSERT_TRUE(WIFEXITED(first_status));
  EXPECT_EQ(WEXITSTATUS(first_status), 0);
  EXPECT_EQ(second_status, 0);

  platform::RegistryStore store(registry);
  // Two writers with 60 keys each make 120. If both read the file before either wrote, the later
  // write would drop the other's key and the count would fall short.
  EXPECT_EQ(platform::ini_key_names(file, L"S").size(), 2u * kWrites);
  EXPECT_EQ(store.subkey_names(L"Software\\Quenta")->size(), 2u * kWrites);
  for (int id = 1; id <= 2; ++id) {
    for (int i = 0; i < kWrites; ++i) {
      const std::wstring key = L"p" + std::to_wstring(id) + L"_" + std::to_wstring(i);
      // The default -1 comes back as 0xFFFFFFFF, which lies outside the values 0 to 59, so a lost
      // key cannot pass for a stored one.
      EXPECT_EQ(platform::ini_get_int(file, L"S", key, -1), static_cast<std::uint32_t>(i));
      const auto value = store.get(L"Software\\Quenta\\" + key, L"v");
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(value->number, static_cast<std::uint64_t>(i));
    }
  }
  // After 240 writes no temporary or lock file may be left beside the two data files.
  EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"registry.ini", "shared.ini"}));
}

}  // namespace
