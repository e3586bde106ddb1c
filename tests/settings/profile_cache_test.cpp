#include "settings/profile.h"

#include "settings_test_support.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using settings_test::CachedApp;

class ProfileCacheTest : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove(platform::to_utf8(file_)); }

  // A change made behind the cache's back, as another program makes it.
  void change_elsewhere(const wchar_t* entry, const wchar_t* value) {
    ASSERT_TRUE(platform::ini_set_string(file_, L"C", entry, value));
  }

  CachedApp app_;
  const std::wstring file_ = settings_test::settings_file(L"Cached.ini");
};

TEST_F(ProfileCacheTest, RepeatedReadsReachTheStoreOnce) {
  Profile p(L"Cached");
  change_elsewhere(L"n", L"1");
  EXPECT_EQ(p.GetInt(L"C", L"n", 0), 1u);
  change_elsewhere(L"n", L"2");
  // Entries differing only in case share the record.
  EXPECT_EQ(p.GetInt(L"C", L"N", 0), 1u);
  const int index = p.SearchCacheInt(L"C", L"n");
  ASSERT_GE(index, 0);
  EXPECT_EQ(Profile::P_CacheInt[static_cast<std::size_t>(index)].GetHitCount(), 2);
  EXPECT_EQ(Profile::P_CacheInt[static_cast<std::size_t>(index)].GetName(), file_);
}

TEST_F(ProfileCacheTest, AChangeElsewhereShowsAfterTheNextEmptying) {
  Profile p(L"Cached");
  change_elsewhere(L"s", L"old");
  EXPECT_EQ(p.GetStr(L"C", L"s", L""), L"old");
  change_elsewhere(L"s", L"new");
  app_.advance_seconds(10);
  p.SetInt(L"C", L"other", 1);  // a save within the window keeps the cache
  EXPECT_EQ(p.GetStr(L"C", L"s", L""), L"old");
  app_.advance_seconds(1);
  // A hit saves nothing, so the window passing alone changes nothing yet.
  EXPECT_EQ(p.GetStr(L"C", L"s", L""), L"old");
  p.SetInt(L"C", L"other", 2);  // the first save after the window empties it
  EXPECT_EQ(p.GetStr(L"C", L"s", L""), L"new");
}

TEST_F(ProfileCacheTest, WritesUpdateTheCacheAtOnce) {
  Profile p(L"Cached");
  p.SetStr(L"C", L"t", L"text");
  change_elsewhere(L"t", L"other");
  EXPECT_EQ(p.GetStr(L"C", L"t", L""), L"text");
  // A deleted entry reads as the empty text until the next emptying.
  p.SetStr(L"C", L"t", nullptr);
  EXPECT_EQ(p.GetStr(L"C", L"t", L"default"), L"");
  // Integer and text records are separate.
  change_elsewhere(L"i", L"5");
  EXPECT_EQ(p.GetInt(L"C", L"i", 0), 5u);
  p.SetStr(L"C", L"i", L"6");
  EXPECT_EQ(p.GetInt(L"C", L"i", 0), 5u);
  EXPECT_EQ(p.GetStr(L"C", L"i", L""), L"6");
}

TEST_F(ProfileCacheTest, DeletingAnEntryDropsItsCachedInteger) {
  Profile p(L"Cached");
  p.SetInt(L"C", L"gone", 9);
  p.SetStr(L"C", L"gone", nullptr);
  EXPECT_EQ(p.GetInt(L"C", L"gone", -1), static_cast<std::uint32_t>(-1));
}

TEST_F(ProfileCacheTest, SwitchedOffEveryReadGoesToTheStore) {
  Profile p(L"Cached");
  Profile::UseP_Cache = 0;
  change_elsewhere(L"n", L"1");
  EXPECT_EQ(p.GetInt(L"C", L"n", 0), 1u);
  change_elsewhere(L"n", L"2");
  EXPECT_EQ(p.GetInt(L"C", L"n", 0), 2u);
  EXPECT_EQ(p.SaveCacheInt(L"C", L"n", 3), 0);
  EXPECT_EQ(p.SearchCacheInt(L"C", L"n"), -1);
}

// Run in a fresh process of this program (see the next test): the switch is
// read by the constructions for the program's own settings until the first
// named one.
TEST(ProfileCacheSwitch, DISABLED_ReadByTheFirstConstructions) {
  QUENTA_FRESH_PROCESS_ONLY();
  const std::wstring own = settings_test::own_file();
  ASSERT_TRUE(platform::ini_set_string(own, L"Debug\\2009_09", L"UseProfileCache", L"0"));
  Profile first(L"");
  EXPECT_EQ(Profile::UseP_Cache.load(), 0);
  ASSERT_TRUE(platform::ini_set_string(own, L"Debug\\2009_09", L"UseProfileCache", L"1"));
  Profile second(L"");
  EXPECT_EQ(Profile::UseP_Cache.load(), 1);
  // A named store reads it from its own file, keeping the value as default,
  // and ends the reading.
  Profile named(L"Cached");
  EXPECT_EQ(Profile::UseP_Cache.load(), 1);
  ASSERT_TRUE(platform::ini_set_string(own, L"Debug\\2009_09", L"UseProfileCache", L"0"));
  Profile later(L"");
  EXPECT_EQ(Profile::UseP_Cache.load(), 1);
  platform::ini_delete_section(own, L"Debug\\2009_09");
}

TEST(ProfileCacheSwitch, RunsReadByTheFirstConstructionsInAFreshProcess) {
  EXPECT_TRUE(
      quenta_test::run_in_fresh_process("ProfileCacheSwitch.DISABLED_ReadByTheFirstConstructions"));
}

// Threads of one program share the cache; the settings lock keeps every
// record whole while others grow and empty the arrays.
TEST_F(ProfileCacheTest, ThreadsShareTheCacheSafely) {
  constexpr int kThreads = 4;
  constexpr int kEntries = 25;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Profile p(L"Cached");
      const std::wstring section = L"Thread" + std::to_wstring(t);
      for (int i = 0; i < kEntries; ++i) {
        const std::wstring entry = L"e" + std::to_wstring(i);
        p.SetInt(section.c_str(), entry.c_str(), t * 1000 + i);
        if (p.GetInt(section.c_str(), entry.c_str(), -1) !=
            static_cast<std::uint32_t>(t * 1000 + i))
          ++wrong;
        if (i % 10 == 0) Profile::CacheFree(Profile::P_CacheStr, 0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  settings_test::clear_cache();
  Profile p(L"Cached");
  for (int t = 0; t < kThreads; ++t) {
    const std::wstring section = L"Thread" + std::to_wstring(t);
    EXPECT_EQ(p.GetInt(section.c_str(), L"e24", -1), static_cast<std::uint32_t>(t * 1000 + 24));
  }
}

// The typed values one program writes reach its own settings file and, once
// another program's cache window has passed, that program's reads.
TEST_F(ProfileCacheTest, AnotherProcessReadsTypedValuesAfterItsCacheWindow) {
  const std::wstring own = settings_test::own_file();  // UTF-16LE, as has_line checks
  platform::ini_delete_section(own, L"T");
  int to_child[2];
  int to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char token = 0;
    Profile p(L"");
    bool ok = p.GetFlt(L"T", L"f", 1.0) == 1.0;  // cached before the write
    ok = ok && ::write(to_parent[1], "r", 1) == 1 && ::read(to_child[0], &token, 1) == 1;
    ok = ok && p.GetFlt(L"T", L"f", 1.0) == 1.0;  // still inside the window
    app_.advance_seconds(11);
    p.SetInt(L"T", L"poke", 1);  // the first save after the window empties the cache
    ok = ok && p.GetFlt(L"T", L"f", 1.0) == 2.5 &&
         p.GetI64(L"T", L"i", 0) == -(std::int64_t{1} << 40) &&
         p.GetRct(L"T", L"r", {}) == platform::Rect{1, -2, 3, 4} &&
         p.GetPnt(L"T", L"p", P3{}) == P3{0.5, 1, -2};
    ::_exit(ok ? 0 : 1);
  }
  char token = 0;
  ASSERT_EQ(::read(to_parent[0], &token, 1), 1);
  Profile p(L"");
  p.SetFlt(L"T", L"f", 2.5);
  p.SetI64(L"T", L"i", -(std::int64_t{1} << 40));
  p.SetRct(L"T", L"r", {1, -2, 3, 4});
  p.SetPnt(L"T", L"p", P3{0.5, 1, -2});
  ASSERT_EQ(::write(to_child[1], "w", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) ::close(fd);

  using settings_test::has_line;
  EXPECT_TRUE(has_line(own, L"f_Flt_=2.5"));
  EXPECT_TRUE(has_line(own, L"f=2.5"));
  EXPECT_TRUE(has_line(own, L"i_I64_=-1099511627776"));
  EXPECT_TRUE(has_line(own, L"i_H=-256"));
  EXPECT_TRUE(has_line(own, L"i_L=0"));
  EXPECT_TRUE(has_line(own, L"r_LTRB=\"1 -2 3 4\""));
  EXPECT_TRUE(has_line(own, L"r=000000001 -00000002 000000003 000000004"));
  EXPECT_TRUE(has_line(own, L"p_P_3_=\"0.5 1 -2\""));
  EXPECT_TRUE(has_line(own, L"p=0.500000 1.000000 -2.000000"));
}

}  // namespace
