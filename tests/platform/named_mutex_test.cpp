/*
 * Tests the names of lock files, the recursive lock inside one process, and the named mutex that
 * threads and processes share. The tests run from the encoding of a name up to a second process
 * killed while holding the lock. Because a thread that owns a lock may take it again, whether a
 * name is free is always asked from a fresh thread. The mutex names carry the process id, and what
 * is left on disk is counted by looking for the two files a name can have.
 */
#include "platform/named_mutex.h"

#include "platform/host.h"
#include "platform/text_codec.h"
#include "platform/tick.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sleeping only moves a fake tick on, so time-outs pass without waiting.
class ClockHost : public platform::HeadlessHost {
 public:
  void sleep(std::uint32_t ms) override {
    tick += ms;
    ++sleeps;
  }
  // Atomic because the waiting thread moves these on while the test's own thread reads them.
  std::atomic<std::uint32_t> tick{1000};
  std::atomic<int> sleeps{0};
};

// A named lock reaches across processes, so the process id keeps two test runs at the same time
// from blocking each other.
std::wstring unique_name(const std::wstring& base) {
  return base + L" " + std::to_wstring(::getpid());
}

// Whether a thread holding nothing gets the name at once.
bool free_for_another_thread(const std::wstring& name) {
  // The async policy forces a new thread; run on the caller's thread, the lock would succeed by
  // recursion and prove nothing.
  return std::async(std::launch::async,
                    [&] {
                      platform::NamedMutex other(name);
                      return other.lock(0) && other.unlock();
                    })
      .get();
}

TEST(LockFileName, KeepsLettersAndEncodesEveryOtherByte) {
  struct Case {
    std::wstring name;
    std::wstring file;
  };
  // The encoding works on UTF-8 bytes: U+65E5 is E6 97 A5 and becomes three escapes. Dots and
  // slashes are escaped too, so no name can lead out of the lock folder.
  const Case cases[] = {
      {L"::LogMessage", L"%3A%3ALogMessage"},
      {L"Dbg::Out&Indent", L"Dbg%3A%3AOut%26Indent"},
      {L"a.open", L"a%2Eopen"},  // no clash with the presence file of "a"
      {L"x/../y", L"x%2F%2E%2E%2Fy"},
      {L"\u65E5-_9", L"%E6%97%A5-_9"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::lock_file_name(c.name), c.file);
}

TEST(LockFileName, LongNamesStayDistinctAndShort) {
  // At three characters for each colon, 400 of them would give 1200. The two names differ in their
  // last character, so merely cutting them off would make them clash.
  const std::wstring a(400, L':');
  std::wstring b = a;
  b.back() = L';';
  EXPECT_LE(platform::lock_file_name(a).size(), 200u);
  EXPECT_NE(platform::lock_file_name(a), platform::lock_file_name(b));
}

TEST(RecursiveLock, OwnerMayReenterAndOnlyTheOwnerReleases) {
  platform::RecursiveLock lock;
  ASSERT_TRUE(lock.lock());
  ASSERT_TRUE(lock.lock());
  EXPECT_EQ(lock.depth(), 2u);
  std::async(std::launch::async, [&] {
    EXPECT_FALSE(lock.unlock());
    EXPECT_FALSE(lock.held_by_me());
  }).get();
  EXPECT_TRUE(lock.unlock());
  EXPECT_TRUE(lock.unlock());
  EXPECT_FALSE(lock.unlock());
}

TEST(NamedMutex, TimesOutWhileAnotherThreadHoldsIt) {
  ClockHost host;
  platform::ScopedHost scoped(host);
  platform::ScopedTickSource clock([&] { return host.tick.load(); });
  const std::wstring name = unique_name(L"timeout");
  platform::NamedMutex held(name);
  ASSERT_TRUE(held.lock());
  std::async(std::launch::async, [&] {
    platform::NamedMutex other(name);
    EXPECT_FALSE(other.lock(50));
    EXPECT_FALSE(other.unlock());  // releases nothing it did not take
  }).get();
  // A 50 ms time-out is waited out in several short sleeps, with the lock tried again in between,
  // not in one long sleep.
  EXPECT_GE(host.sleeps.load(), 5);
  EXPECT_TRUE(held.unlock());
  EXPECT_TRUE(free_for_another_thread(name));
}

TEST(NamedMutex, ObjectsOfOneNameShareTheLockAndItsRecursion) {
  const std::wstring name = unique_name(L"shared");
  platform::NamedMutex first(name);
  platform::NamedMutex second(name);
  EXPECT_TRUE(first.shared());
  EXPECT_FALSE(first.existed());
  EXPECT_TRUE(second.existed());
  ASSERT_TRUE(first.lock());
  ASSERT_TRUE(second.lock(0));
  // Recursion belongs to the thread, but each object answers for its own locks: the second unlock
  // of first fails although the thread still holds the name through second.
  EXPECT_TRUE(first.unlock());
  EXPECT_FALSE(first.unlock());
  EXPECT_FALSE(free_for_another_thread(name));
  EXPECT_TRUE(second.unlock());
  EXPECT_TRUE(free_for_another_thread(name));
}

TEST(NamedMutex, ALockLeftAtDestructionIsReleased) {
  const std::wstring name = unique_name(L"left");
  {
    platform::NamedMutex forgotten(name);
    ASSERT_TRUE(forgotten.lock());
  }
  EXPECT_TRUE(free_for_another_thread(name));
}

// The files a name has in the lock folder.
std::vector<std::string> files_of(const std::wstring& name) {
  const std::filesystem::path folder = platform::to_utf8(platform::lock_folder());
  const std::string file = platform::to_utf8(platform::lock_file_name(name));
  std::vector<std::string> found;
  for (const std::string& f : {file, file + ".open"}) {
    if (std::filesystem::exists(folder / f)) found.push_back(f);
  }
  return found;
}

TEST(NamedMutex, TheLastObjectOfANameTakesItsFilesAlongAndAKilledOnesAreSweptAway) {
  const std::wstring name = unique_name(L"files");
  auto first = std::make_unique<platform::NamedMutex>(name);
  {
    platform::NamedMutex second(name);
    ASSERT_TRUE(second.lock(0));
    EXPECT_TRUE(second.unlock());
  }
  // The lock file and its ".open" companion both stay, since first still exists after second has
  // gone.
  EXPECT_EQ(files_of(name).size(), 2u);
  // Another program's object of the name keeps them; that program then ends
  // without letting go of it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  // The child must never return into the test runner, so it waits here until it is killed. Its
  // byte in the pipe tells the parent that the lock is taken.
  if (child == 0) {
    platform::NamedMutex other(name);
    const char ok = other.lock(0) ? 1 : 0;
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(ok, 1);
  first.reset();
  EXPECT_EQ(files_of(name).size(), 2u);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // SIGKILL runs no destructors, so the files outlive their last user until the sweep below.
  EXPECT_EQ(files_of(name).size(), 2u);
  platform::remove_unused_lock_files();
  EXPECT_TRUE(files_of(name).empty());
  // The temporary object dies at the end of this statement and takes its files along, though it
  // was destroyed while locked.
  EXPECT_TRUE(platform::NamedMutex(name).lock(0));
  EXPECT_TRUE(files_of(name).empty());

  // Made anew by the next object, the name still locks across threads.
  platform::NamedMutex again(name);
  ASSERT_TRUE(again.lock(0));
  EXPECT_FALSE(free_for_another_thread(name));
  EXPECT_TRUE(again.unlock());
  EXPECT_TRUE(free_for_another_thread(name));
  EXPECT_EQ(files_of(name).size(), 2u);
}

}  // namespace
