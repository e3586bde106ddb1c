/*
 * Checks RegAccess, which reads and writes typed values under a registry root, a key path and an
 * entry name. Setters answer 1 or 0, getters fall back to the caller's default, and GetError tells
 * what went wrong in the latest call, so it has to be asked before the next one. The fixture gives
 * each test an empty key named after the test. The last test writes from two processes at once and
 * then reads everything back.
 */
#include "settings/reg_access.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr RegRoot kUser = RegRoot::current_user;

class RegAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from an empty key of its own.
    const std::wstring name =
        platform::from_utf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    key_ = L"Software\\QuentaTest\\" + name;
    // The tree lists a key before its sub-keys, so taking paths from the back deletes the deepest
    // first. The other order would fail, because a key with sub-keys cannot be deleted; key_
    // itself goes last for the same reason.
    for (auto path = Get_SubKey_tree(kUser, key_.c_str()); !path.empty(); path.pop_back()) {
      platform::RegistryStore::current_user().delete_key(path.back());
    }
    platform::RegistryStore::current_user().delete_key(key_);
  }

  std::wstring sub(const wchar_t* name) const { return key_ + L"\\" + name; }

  RegAccess reg_;
  std::wstring key_;
};

TEST_F(RegAccessTest, TypeMismatchAndMissingValuesGiveTheDefaultAndSayWhy) {
  ASSERT_EQ(reg_.SetStr(kUser, key_.c_str(), L"text", L"abc"), 1);
  EXPECT_EQ(reg_.GetError(), L"");
  EXPECT_EQ(reg_.GetInt(kUser, key_.c_str(), L"text", 7), 7u);
  // Messages are padded with full-width blanks to thirteen characters, so the paths line up; the
  // entry follows in brackets. The blanks are part of the expected text.
  EXPECT_EQ(reg_.GetError(), L"ＲＥＧ＿ＤＷＯＲＤでない　" + key_ + L"\\[text]");
  ASSERT_EQ(reg_.SetInt(kUser, key_.c_str(), L"number", 9), 1);
  EXPECT_EQ(reg_.GetStr(kUser, key_.c_str(), L"number", L"d"), L"d");
  EXPECT_EQ(reg_.GetError(), L"ＲＥＧ＿ＳＺでない　　　　" + key_ + L"\\[number]");
  EXPECT_EQ(reg_.GetInt(kUser, key_.c_str(), L"none", 3), 3u);
  EXPECT_EQ(reg_.GetError(), L"エントリが存在しない　　　" + key_ + L"\\[none]");
  EXPECT_EQ(reg_.GetInt(kUser, key_.c_str(), L"number", 0), 9u);
  // A successful call empties the message, so an old failure does not linger.
  EXPECT_EQ(reg_.GetError(), L"");
  // An existing empty text is returned, not the default.
  reg_.SetStr(kUser, key_.c_str(), L"empty", L"");
  EXPECT_EQ(reg_.GetStr(kUser, key_.c_str(), L"empty", L"d"), L"");
}

TEST_F(RegAccessTest, ReadsNeverCreateKeysWritesCreateTheWholePath) {
  const std::wstring deep = sub(L"a\\b");
  EXPECT_EQ(reg_.GetStr(kUser, deep.c_str(), L"v", L"d"), L"d");
  // When the key itself cannot be opened, the message ends with the path and names no entry.
  EXPECT_EQ(reg_.GetError(), L"指定セクションを開けない　" + deep);
  EXPECT_FALSE(platform::RegistryStore::current_user().key_exists(deep));
  ASSERT_EQ(reg_.SetStr(kUser, deep.c_str(), L"v", L"x"), 1);
  EXPECT_EQ(reg_.GetStr(kUser, deep.c_str(), L"v", L"d"), L"x");
  // One write created both levels, and the parent comes before the child, an order that SetUp
  // relies on.
  EXPECT_EQ(Get_SubKey_tree(kUser, key_.c_str()), (std::vector<std::wstring>{sub(L"a"), deep}));
}

TEST_F(RegAccessTest, NullValueDeletesTheValueNullEntryTheKey) {
  const std::wstring child = sub(L"child");
  reg_.SetStr(kUser, child.c_str(), L"v", L"x");
  reg_.SetStr(kUser, sub(L"child\\grand").c_str(), L"w", L"y");
  EXPECT_EQ(reg_.SetStr(kUser, child.c_str(), L"v", nullptr), 1);
  EXPECT_EQ(reg_.GetStr(kUser, child.c_str(), L"v", L"gone"), L"gone");
  // A key that still has sub-keys is not deleted.
  EXPECT_EQ(reg_.SetStr(kUser, child.c_str(), nullptr, nullptr), 0);
  // For a key, the message splits the path: the parent first, then the last part in brackets where
  // a value's name would stand.
  EXPECT_EQ(reg_.GetError(), L"削除に失敗　　キー　　　　" + key_ + L"\\[child]");
  EXPECT_EQ(reg_.SetStr(kUser, sub(L"child\\grand").c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(reg_.SetStr(kUser, child.c_str(), nullptr, nullptr), 1);
  EXPECT_FALSE(platform::RegistryStore::current_user().key_exists(child));
  // Deleting a value that does not exist counts as a failure, not as already done.
  EXPECT_EQ(reg_.DelValue(kUser, key_.c_str(), L"never"), 0);
  EXPECT_EQ(reg_.GetError(), L"削除に失敗　　値　　　　　" + key_ + L"\\[never]");
  EXPECT_EQ(reg_.DelValue(kUser, nullptr, L"v"), 0);
}

TEST_F(RegAccessTest, TypedValuesUseTheSuffixedForms) {
  ASSERT_EQ(reg_.SetI64(kUser, key_.c_str(), L"n", -1), 1);
  EXPECT_EQ(reg_.GetStr(kUser, key_.c_str(), L"n_I64_", L""), L"-1");
  // -1 has all 64 bits set, so each half reads as 4294967295 through the unsigned GetInt.
  EXPECT_EQ(reg_.GetInt(kUser, key_.c_str(), L"n_H", 0), 4294967295u);
  EXPECT_EQ(reg_.GetInt(kUser, key_.c_str(), L"n_L", 0), 4294967295u);
  EXPECT_EQ(reg_.GetI64(kUser, key_.c_str(), L"n", 0), -1);

  ASSERT_EQ(reg_.SetPnt(kUser, key_.c_str(), L"pt", ScreenPoint{10, 20}), 1);
  // The quotation marks belong to the stored text, yet the reader does not need them: the bare "7"
  // below is accepted. Its missing second field becomes 0, not the 1 of the default.
  EXPECT_EQ(reg_.GetStr(kUser, key_.c_str(), L"pt_L_XY", L""), L"\"10 20\"");
  EXPECT_EQ(reg_.GetPnt(kUser, key_.c_str(), L"pt", ScreenPoint{}), (ScreenPoint{10, 20}));
  reg_.SetStr(kUser, key_.c_str(), L"one_L_XY", L"7");
  EXPECT_EQ(reg_.GetPnt(kUser, key_.c_str(), L"one", ScreenPoint{1, 1}), (ScreenPoint{7, 0}));

  ASSERT_EQ(reg_.SetFlt(kUser, key_.c_str(), L"f", 0.1), 1);
  EXPECT_EQ(reg_.GetStr(kUser, key_.c_str(), L"f_Flt_", L""), L"0.10000000000000000555");
  // Exact equality holds because the value is read from the twenty-digit form, unlike
  // Profile::GetFlt, which reads the six-digit one.
  EXPECT_EQ(reg_.GetFlt(kUser, key_.c_str(), L"f", 0), 0.1);
  reg_.SetRct(kUser, key_.c_str(), L"r", {1, 2, 3, 4});
  EXPECT_EQ(reg_.GetRct(kUser, key_.c_str(), L"r", {}), (platform::Rect{1, 2, 3, 4}));
  reg_.SetPnt(kUser, key_.c_str(), L"p", P3{1.5, -2, 1e-9});
  // 1e-9 survives for the same reason; with six decimals it would come back as 0.
  EXPECT_EQ(reg_.GetPnt(kUser, key_.c_str(), L"p", P3{}), (P3{1.5, -2, 1e-9}));
  // No plain form is written under the bare names.
  std::vector<std::wstring> names;
  reg_.EnumValueName(kUser, key_.c_str(), names);
  // Values are listed in the order they were first written, so moving a setter above changes this
  // list.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"n_I64_", L"n_H", L"n_L", L"pt_L_XY", L"one_L_XY",
                                              L"f_Flt_", L"r_LTRB", L"p_P_3_"}));
}

TEST_F(RegAccessTest, Enumerations) {
  std::vector<std::wstring> names{L"stale"};
  reg_.SetInt(kUser, key_.c_str(), L"v", 1);
  // A key without sub-keys is a success with an empty list, while a missing key answers 0. In both
  // cases the stale name is cleared from the caller's vector.
  EXPECT_EQ(reg_.EnumSubKey(kUser, key_.c_str(), names), 1);
  EXPECT_TRUE(names.empty());
  names = {L"stale"};
  EXPECT_EQ(reg_.EnumSubKey(kUser, sub(L"missing").c_str(), names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(reg_.EnumSubKey(kUser, nullptr, names), 0);
  reg_.SetInt(kUser, sub(L"B").c_str(), L"v", 1);
  reg_.SetInt(kUser, sub(L"a").c_str(), L"v", 1);
  EXPECT_EQ(reg_.EnumSubKey(kUser, key_.c_str(), names), 1);
  // Sub-keys come sorted without regard to case, although B was created first; a plain character
  // order would put B before a.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"B"}));
  EXPECT_EQ(reg_.EnumValueName(kUser, key_.c_str(), names), 1);
  EXPECT_EQ(names, std::vector<std::wstring>{L"v"});
  EXPECT_EQ(reg_.GetStr(RegRoot::none, key_.c_str(), L"v", L"d"), L"d");
}

// Two programs writing different keys of the shared registry at the same
// time: every value of both arrives.
TEST_F(RegAccessTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 40;
  const auto writer = [&](const wchar_t* name) {
    // The inner lambda copies name because it runs after the outer call has returned, when a
    // reference to that parameter would dangle.
    return [&, name] {
      RegAccess reg;
      bool ok = true;
      const std::wstring key = sub(name);
      for (int i = 0; i < kValues; ++i) {
        // The write stands left of && so that it still runs after an earlier failure; the other
        // way round, the first failure would skip the remaining values.
        ok = reg.SetInt(kUser, key.c_str(), (L"v" + std::to_wstring(i)).c_str(),
                        static_cast<std::uint32_t>(i)) == 1 &&
             ok;
      }
      return ok;
    };
  };
  const pid_t first = ::fork();
  // The child leaves through _exit so that it does not run the test program's exit handlers or
  // flush its inherited output buffers a second time. Its exit code carries the result.
  if (first == 0) ::_exit(writer(L"first")() ? 0 : 1);
  const bool second_ok = writer(L"second")();
  int status = 0;
  // Waiting comes before the checks; otherwise the child might still be writing while the values
  // are counted.
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(second_ok);
  for (const wchar_t* name : {L"first", L"second"}) {
    std::vector<std::wstring> names;
    ASSERT_EQ(reg_.EnumValueName(kUser, sub(name).c_str(), names), 1);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kValues));
    for (int i = 0; i < kValues; ++i) {
      // 999 lies outside the written range 0 to 39, so a lost value cannot pass for a stored one.
      EXPECT_EQ(reg_.GetInt(kUser, sub(name).c_str(), (L"v" + std::to_wstring(i)).c_str(), 999),
                static_cast<std::uint32_t>(i));
    }
  }
}

}  // namespace
