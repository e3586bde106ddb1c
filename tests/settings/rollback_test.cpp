/*
 * Drives settings changes through a RollBackP and reads the results back, mostly by another route:
 * platform::ini_get_string on the file, or a separate RegAccess on the registry. The fixture
 * starts each test with no Journal.ini, no test registry key and an empty value cache, because
 * that cache is static and outlives a test. Undo is reached in two ways, by calling RollBack and
 * by letting the object go out of scope.
 */
#include "settings/rollback.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using settings_test::has_line;

class RollBackTest : public testing::Test {
 protected:
  void SetUp() override {
    settings_test::clear_cache();
    std::filesystem::remove(platform::to_utf8(file_));
    platform::RegistryStore::current_user().delete_key(key_);
  }

  // The default \x01 tells a missing entry from an empty one: an entry that holds the empty text
  // returns that text, which differs from the default, and so counts as present.
  bool present(const wchar_t* entry) const {
    return platform::ini_get_string(file_, L"G", entry, L"\x01", 100) != L"\x01";
  }
  std::wstring value(const wchar_t* entry) const {
    return platform::ini_get_string(file_, L"G", entry, L"", 100);
  }

  // The file name must match the Journal passed to RollBackP, or the checks would read a different
  // file from the one being changed.
  const std::wstring file_ = settings_test::settings_file(L"Journal.ini");
  const std::wstring key_ = L"Software\\QuentaTest\\Journal";
};

TEST_F(RollBackTest, IntegersAreRestoredOrDeleted) {
  platform::ini_set_string(file_, L"G", L"five", L"5");
  RollBackP rb(L"Journal");
  rb.SetInt(L"G", L"new", 1);
  rb.SetInt(L"G", L"five", 7);
  rb.SetInt(L"G", L"five", 9);
  EXPECT_EQ(value(L"five"), L"9");
  // One record per entry, made at its first change.
  ASSERT_EQ(rb.IntJournal().size(), 2u);
  // Index 1 is "five", because "new" was changed first. Its record holds 5 and 7: the later write
  // of 9 leaves it alone, so undo goes back to the value before the first change.
  EXPECT_EQ(rb.IntJournal()[1].GetIntRB(), 5);
  EXPECT_EQ(rb.IntJournal()[1].GetIntNew(), 7);
  EXPECT_EQ(rb.RollBack(), 1);
  EXPECT_FALSE(present(L"new"));
  EXPECT_EQ(value(L"five"), L"5");
  EXPECT_TRUE(rb.IntJournal().empty());
  // The object reads the undone values, not what its cache saw last.
  EXPECT_EQ(rb.GetInt(L"G", L"five", 0), 5u);
}

TEST_F(RollBackTest, TextsAreRestoredWhenTheyHeldSomething) {
  platform::ini_set_string(file_, L"G", L"full", L"before");
  platform::ini_set_string(file_, L"G", L"empty", L"");
  RollBackP rb(L"Journal");
  rb.SetStr(L"G", L"full", L"after");
  rb.SetStr(L"G", L"empty", L"after");
  rb.SetStr(L"G", L"missing", L"after");
  rb.RollBack();
  EXPECT_EQ(value(L"full"), L"before");
  // An entry that held the empty text is deleted, not restored.
  EXPECT_FALSE(present(L"empty"));
  EXPECT_FALSE(present(L"missing"));
}

TEST_F(RollBackTest, CommitKeepsDestructionUndoes) {
  {
    RollBackP rb(L"Journal");
    rb.SetStr(L"G", L"kept", L"yes");
    // Commit divides the two writes. The first is now out of reach of the undo done at the closing
    // brace; the second is journaled after it and is taken back.
    rb.Commit();
    rb.SetStr(L"G", L"dropped", L"no");
  }
  EXPECT_EQ(value(L"kept"), L"yes");
  EXPECT_FALSE(present(L"dropped"));
  try {
    RollBackP rb(L"Journal");
    rb.SetInt(L"G", L"thrown", 1);
    // The exception leaves the block without a Commit, so unwinding destroys rb and takes the
    // write back before the handler is entered.
    throw std::runtime_error("leave early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(present(L"thrown"));
}

TEST_F(RollBackTest, TypedWritesAreJournaledEntryByEntry) {
  platform::ini_set_string(file_, L"G", L"d", L"1.5");
  RollBackP rb(L"Journal");
  // A typed write spreads over several entries: 2.25 also goes under d_Flt_, and the 64-bit 7
  // leaves an n_H of 0. Undo has to cover them all, not just the name the caller passed.
  rb.SetFlt(L"G", L"d", 2.25);
  rb.SetI64(L"G", L"n", 7);
  EXPECT_TRUE(has_line(file_, L"d_Flt_=2.25"));
  EXPECT_TRUE(has_line(file_, L"n_H=0"));
  rb.RollBack();
  EXPECT_EQ(value(L"d"), L"1.5");
  for (const wchar_t* gone : {L"d_Flt_", L"n_I64_", L"n_H", L"n_L"})
    EXPECT_FALSE(present(gone)) << gone;
}

TEST_F(RollBackTest, RegistryChangesAreJournaledToo) {
  // This plain RegAccess stands outside the journal, so what it writes counts as the old state and
  // what it reads is the registry's real content.
  RegAccess reg;
  reg.SetStr(RegRoot::current_user, key_.c_str(), L"s", L"old");
  reg.SetInt(RegRoot::current_user, key_.c_str(), L"i", 3);
  {
    RollBackP rb(L"Journal");
    rb.SetStr(RegRoot::current_user, key_.c_str(), L"s", L"new");
    rb.SetInt(RegRoot::current_user, key_.c_str(), L"i", 4);
    rb.SetInt(RegRoot::current_user, key_.c_str(), L"fresh", 5);
    rb.SetPnt(RegRoot::current_user, key_.c_str(), L"pt", ScreenPoint{1, 2});
    // Read inside the block, while the write still stands; after the block the same entry must
    // give the caller's default.
    EXPECT_EQ(reg.GetStr(RegRoot::current_user, key_.c_str(), L"pt_L_XY", L""), L"\"1 2\"");
  }
  EXPECT_EQ(reg.GetStr(RegRoot::current_user, key_.c_str(), L"s", L""), L"old");
  EXPECT_EQ(reg.GetInt(RegRoot::current_user, key_.c_str(), L"i", 0), 3u);
  EXPECT_EQ(reg.GetInt(RegRoot::current_user, key_.c_str(), L"fresh", 0), 0u);
  EXPECT_EQ(reg.GetStr(RegRoot::current_user, key_.c_str(), L"pt_L_XY", L"gone"), L"gone");
}

TEST_F(RollBackTest, JournalListingsAndSearch) {
  platform::ini_set_string(file_, L"G", L"s", L"was");
  RollBackP rb(L"Journal");
  EXPECT_EQ(rb.GetRBInfoInt(), L"\r\n");
  EXPECT_EQ(rb.GetRBInfoStr(), L"");
  rb.SetInt(L"G", L"i", -1);
  rb.SetStr(L"G", L"s", L"is");
  // The field before the arrow is empty because "i" had no value before. The new value is listed
  // unsigned, so -1 appears as 4294967295.
  EXPECT_EQ(rb.GetRBInfoInt(), L"G\ti\t\t→\t4294967295\r\n\r\n");
  EXPECT_EQ(rb.GetRBInfoStr(), L"G\ts\r\n\twas\r\n\t→\tis\r\n\r\n");
  // The section form finds a record whatever its root; the key form needs it.
  rb.SetInt(RegRoot::current_user, L"G", L"k", 1);
  EXPECT_EQ(rb.Search(rb.IntJournal(), L"G", L"k").GetHKey(), RegRoot::current_user);
  // A failed search gives a record with an empty section. This one misses because the recorded
  // root is current_user, the next because names are compared with case: "g" is not "G".
  EXPECT_EQ(rb.Search(rb.IntJournal(), RegRoot::none, L"G", L"k").GetSection(), L"");
  EXPECT_EQ(rb.Search(rb.IntJournal(), L"g", L"i").GetSection(), L"");
  rb.RollBack();
  // SetUp deletes only key_, so the key G made directly under the current user has to go here,
  // after the undo has emptied the journal.
  platform::RegistryStore::current_user().delete_key(L"G");
}

}  // namespace
