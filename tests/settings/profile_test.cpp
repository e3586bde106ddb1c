/*
 * Exercises Profile by writing through its setters and then checking two things: the raw lines
 * left in the INI file or the registry, and what the getters give back. Numbers, points and
 * rectangles are stored under a suffixed name as well as in a plain form, and the tests pin down
 * the text of both. Profile keeps a static cache that outlives the objects and the file, so tests
 * clear it wherever an answer has to come from the store. Further tests cover null and empty
 * names, deletion, the [Debug] switches of the profile's own file, and registry mode.
 */
#include "settings/profile.h"

#include "foundation/suite_folders.h"
#include "settings/reg_access.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using settings_test::has_line;
using settings_test::settings_file;

class ProfileTest : public testing::Test {
 protected:
  // Both steps are needed: a cached value would answer for an entry whose file is gone, and an old
  // file would satisfy line checks that a test has not earned. Removing a file that does not exist
  // is no error.
  void SetUp() override {
    settings_test::clear_cache();
    std::filesystem::remove(platform::to_utf8(file_));
  }
  void TearDown() override { settings_test::clear_cache(); }

  // Has to name the same file as Profile(L"Typed"), because the tests read it directly, past the
  // Profile object.
  const std::wstring file_ = settings_file(L"Typed.ini");
};

TEST_F(ProfileTest, NamesGiveTheirFiles) {
  EXPECT_EQ(Profile(L"Log").GetName(), settings_file(L"Log.ini"));
  // A name that already ends in ".ini" gets a second extension.
  EXPECT_EQ(Profile(L"Log.ini").GetName(), settings_file(L"Log.ini.ini"));
  EXPECT_EQ(Profile(L"").GetName(), settings_test::own_file());
  settings_test::ScratchFolder scratch;
  // A name with a folder stays where it points and gets just the extension; it is not moved into
  // the settings folder.
  EXPECT_EQ(Profile(scratch.path("sub/x").c_str()).GetName(), scratch.path("sub/x.ini"));
  // Its folder is made for it.
  EXPECT_TRUE(std::filesystem::is_directory(platform::to_utf8(scratch.path("sub"))));
}

TEST_F(ProfileTest, DoubleIsStoredInBothForms) {
  Profile p(L"Typed");
  EXPECT_EQ(p.SetFlt(L"S", L"e", 3.14159265358979), 1);
  // The suffixed entry carries twenty significant digits, the plain one six.
  EXPECT_TRUE(has_line(file_, L"e_Flt_=3.1415926535897900074"));
  EXPECT_TRUE(has_line(file_, L"e=3.14159"));
  // The answer comes from the plain entry, so digits are lost: 3.14159265358979 returns as
  // 3.14159. Reading the suffixed entry instead would fail here.
  EXPECT_DOUBLE_EQ(p.GetFlt(L"S", L"e", 0), 3.14159);
  EXPECT_DOUBLE_EQ(p.GetFlt(L"S", L"missing", 2.5), 2.5);
}

TEST_F(ProfileTest, RectangleAndScreenPointAreStoredInBothForms) {
  Profile p(L"Typed");
  EXPECT_EQ(p.SetRct(L"S", L"r", {10, 20, 300, 400}), 1);
  EXPECT_TRUE(has_line(file_, L"r_LTRB=\"10 20 300 400\""));
  // Fields are padded with zeros to nine characters, and a minus sign takes one of them, so -5
  // becomes -00000005. The padded numbers are decimal: 000000010 means 10, not octal 8.
  EXPECT_TRUE(has_line(file_, L"r=000000010 000000020 000000300 000000400"));
  EXPECT_EQ(p.GetRct(L"S", L"r", {}), (platform::Rect{10, 20, 300, 400}));

  EXPECT_EQ(p.SetPnt(L"S", L"pt", ScreenPoint{-5, 20}), 1);
  EXPECT_TRUE(has_line(file_, L"pt_L_XY=\"-5 20\""));
  EXPECT_TRUE(has_line(file_, L"pt=-00000005 000000020"));
  EXPECT_EQ(p.GetPnt(L"S", L"pt", ScreenPoint{}), (ScreenPoint{-5, 20}));

  // A short plain text gives zeros, not the default, for the missing fields.
  p.SetStr(L"S", L"short", L"5 6");
  // The default counts only when the entry is absent. Here "5 6" is present, so right and bottom
  // become 0 and not 3 and 4.
  EXPECT_EQ(p.GetRct_(L"S", L"short", {1, 2, 3, 4}), (platform::Rect{5, 6, 0, 0}));
  EXPECT_EQ(p.GetRct(L"S", L"absent", {1, 2, 3, 4}), (platform::Rect{1, 2, 3, 4}));
}

TEST_F(ProfileTest, Int64IsStoredAsDecimalAndTwoHalves) {
  Profile p(L"Typed");
  // 2^32 + 2^31 = 6442450944 is chosen because bit 31 of the low half is set. The halves are
  // stored as signed numbers, so the low one appears as -2147483648. Joining them must treat it as
  // unsigned; adding it as signed would give 2147483648.
  const std::int64_t value = (std::int64_t{1} << 32) + (std::int64_t{1} << 31);
  EXPECT_EQ(p.SetI64(L"S", L"n", value), 1);
  EXPECT_TRUE(has_line(file_, L"n_I64_=6442450944"));
  EXPECT_TRUE(has_line(file_, L"n_H=1"));
  EXPECT_TRUE(has_line(file_, L"n_L=-2147483648"));
  EXPECT_EQ(p.GetI64(L"S", L"n", 0), value);
  p.SetI64(L"S", L"neg", -5);
  EXPECT_TRUE(has_line(file_, L"neg_H=-1"));
  EXPECT_EQ(p.GetI64(L"S", L"neg", 0), -5);
  EXPECT_EQ(p.GetI64(L"S", L"none", -7), -7);
}

TEST_F(ProfileTest, PointComesBackFromItsSixDecimalPlainForm) {
  Profile p(L"Typed");
  EXPECT_EQ(p.SetPnt(L"S", L"p", P3{0.1, 0, -2.5}), 1);
  EXPECT_TRUE(has_line(file_, L"p_P_3_=\"0.10000000000000000555 0 -2.5\""));
  EXPECT_TRUE(has_line(file_, L"p=0.100000 0.000000 -2.500000"));
  EXPECT_EQ(p.GetPnt(L"S", L"p", P3{}), (P3{0.1, 0, -2.5}));
  p.SetPnt(L"S", L"q", P3{1.23456789, 0, 0});
  // The plain form has six decimals, so 1.23456789 is rounded to 1.234568 on its way through the
  // file.
  EXPECT_EQ(p.GetPnt(L"S", L"q", P3{}), (P3{1.234568, 0, 0}));
  // Even a default for a missing entry goes through the six decimals: 0.1234567 is answered as
  // 0.123457.
  EXPECT_EQ(p.GetPnt(L"S", L"missing", P3{0.1234567, 1, 2}), (P3{0.123457, 1, 2}));
}

TEST_F(ProfileTest, PlainTextsAreReadFieldByFieldWithZerosForWhatIsMissing) {
  Profile p(L"Typed");
  struct Case {
    const wchar_t* stored;
    P3 point;
  };
  // Fields are split at single blanks and each is read up to the first character that is no part
  // of a number. "1  2 3" therefore splits into 1, nothing, 2 and 3; the fourth field is dropped,
  // as is the 4 in the last case.
  const Case cases[] = {
      {L"1 2", P3{1, 2, 0}},
      {L"1  2 3", P3{1, 0, 2}},  // a doubled blank is an empty field
      {L"", P3{0, 0, 0}},
      {L"1.5x 2 3 4", P3{1.5, 2, 3}},
  };
  for (const Case& c : cases) {
    p.SetStr(L"S", L"pt3", c.stored);
    // The nines would show up if a missing field fell back to the default. The entry exists in
    // each case, even with an empty text, so they must not.
    EXPECT_EQ(p.GetPnt(L"S", L"pt3", P3{9, 9, 9}), c.point);
  }
  EXPECT_EQ(p.SetRct(L"S", L"rc", {10, -20, 300, 4000}), 1);
  EXPECT_TRUE(has_line(file_, L"rc_LTRB=\"10 -20 300 4000\""));
  EXPECT_TRUE(has_line(file_, L"rc=000000010 -00000020 000000300 000004000"));
  EXPECT_EQ(p.GetRct(L"S", L"rc", {}), (platform::Rect{10, -20, 300, 4000}));

  // A 64-bit value is read half by half.
  p.SetI64_(L"S", L"big", (std::int64_t{1} << 32) + 2);
  EXPECT_TRUE(has_line(file_, L"big_H=1"));
  EXPECT_TRUE(has_line(file_, L"big_L=2"));
  p.SetInt(L"S", L"half_H", 3);
  // A missing half is taken from the same half of the default. The stored high half 3 and the low
  // half of 7 give 3 * 2^32 + 7 = 12884901895.
  EXPECT_EQ(p.GetI64_(L"S", L"half", 7), (std::int64_t{3} << 32) + 7);
}

TEST_F(ProfileTest, NullNamesAnswerDefaultsAndWriteNothing) {
  Profile p(L"Typed");
  EXPECT_EQ(p.GetInt(nullptr, L"e", 7), 7u);
  EXPECT_EQ(p.GetStr(L"S", nullptr, L"d"), L"d");
  EXPECT_EQ(p.SetInt(L"S", nullptr, 1), 0);
  EXPECT_EQ(p.SetStr(nullptr, L"e", L"v"), 0);
  EXPECT_EQ(p.SetFlt(L"S", nullptr, 1.0), 0);
  EXPECT_EQ(p.SetRct(nullptr, L"e", {}), 0);
  EXPECT_DOUBLE_EQ(p.GetFlt(nullptr, L"e", 1.5), 1.5);
  EXPECT_EQ(p.SetDefault(L"S", nullptr, L"v"), 0);
  // SetUp removed the file, so its absence proves that none of the refused setters touched the
  // disk.
  EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(file_)));
}

TEST_F(ProfileTest, NullEntryDeletesTheSectionNullValueTheEntryEmptyEntryIsRefused) {
  Profile p(L"Typed");
  p.SetStr(L"Gone", L"a", L"1");
  p.SetStr(L"Gone", L"b", L"2");
  p.SetStr(L"Kept", L"a", L"3");
  // An empty entry name must not be mistaken for a null one, which would delete the whole section;
  // Kept is still listed below.
  EXPECT_EQ(p.SetStr(L"Kept", L"", L"x"), 0);
  EXPECT_EQ(p.SetInt(L"Kept", L"", 1), 0);
  EXPECT_EQ(platform::ini_section_names(file_), (std::vector<std::wstring>{L"Gone", L"Kept"}));

  EXPECT_EQ(p.SetStr(L"Gone", L"a", nullptr), 1);
  EXPECT_EQ(platform::ini_key_names(file_, L"Gone"), std::vector<std::wstring>{L"b"});
  // With a null entry the value plays no part, so the text passed here is not stored anywhere.
  EXPECT_EQ(p.SetStr(L"Gone", nullptr, L"ignored"), 1);
  EXPECT_EQ(platform::ini_section_names(file_), std::vector<std::wstring>{L"Kept"});
  // The cache holds nothing of the section any more.
  EXPECT_EQ(p.GetStr(L"Gone", L"b", L"default"), L"default");
}

TEST_F(ProfileTest, LongValuesAreCutAfter9999Characters) {
  Profile p(L"Typed");
  const std::wstring value(12000, L'x');
  ASSERT_EQ(p.SetStr(L"S", L"long", value.c_str()), 1);
  // Without this the full 12000 characters could be answered from memory and the cut would not
  // show.
  Profile::P_CacheStr.clear();
  EXPECT_EQ(p.GetStr(L"S", L"long", L""), std::wstring(9999, L'x'));
}

TEST_F(ProfileTest, SetDefaultWritesOnlyMissingEntries) {
  settings_test::CachedApp app;
  Profile p(L"Typed");
  // The read caches its default; the probe must look past it.
  EXPECT_EQ(p.GetInt(L"S", L"d", 0), 0u);
  // Returns 1 when it wrote and 0 when the entry was already there, so the second call with 43
  // leaves 42 in place.
  EXPECT_EQ(p.SetDefault(L"S", L"d", 42), 1);
  EXPECT_TRUE(has_line(file_, L"d=42"));
  EXPECT_EQ(p.SetDefault(L"S", L"d", 43), 0);
  EXPECT_EQ(p.GetStr(L"S", L"t", L"0"), L"0");
  EXPECT_EQ(p.SetDefault(L"S", L"t", L"text"), 1);
  // An entry present with an empty text counts as present.
  p.SetStr(L"S", L"empty", L"");
  EXPECT_EQ(p.SetDefault(L"S", L"empty", L"text"), 0);
  EXPECT_TRUE(has_line(file_, L"empty="));
}

TEST_F(ProfileTest, WriteBackModeCreatesMissingEntries) {
  // The switch sits in the profile's own file and is set before the Profile is built, so the test
  // holds whether it is read at construction or later.
  platform::ini_set_string(file_, L"Debug", L"Write", L"1");
  Profile p(L"Typed");
  EXPECT_EQ(p.GetInt(L"S", L"created", 12), 12u);
  EXPECT_EQ(p.GetStr(L"S", L"text", L"abc"), L"abc");
  // A missing double is written back in both forms, as SetFlt would store it.
  EXPECT_DOUBLE_EQ(p.GetFlt(L"S", L"f", 0.5), 0.5);
  EXPECT_TRUE(has_line(file_, L"created=12"));
  EXPECT_TRUE(has_line(file_, L"text=abc"));
  EXPECT_TRUE(has_line(file_, L"f_Flt_=0.5"));
  EXPECT_TRUE(has_line(file_, L"f=0.5"));
}

// How often `text` stands in the trace log's files.
int trace_count(const std::wstring& text) {
  int count = 0;
  const std::filesystem::path folder = platform::to_utf8(Get_Quenta_tmp_name(L"_trace_") + L"/WC");
  std::error_code error;
  // With the error code a missing folder yields an empty iteration, hence a count of zero, instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::wstring log = settings_test::utf16_text(platform::from_utf8(entry.path().string()));
    for (auto at = log.find(text); at != std::wstring::npos; at = log.find(text, at + 1)) ++count;
  }
  return count;
}

TEST_F(ProfileTest, LogModeLogsStoreReadsButNotCacheHits) {
  settings_test::CachedApp app;
  platform::ini_set_string(file_, L"Debug", L"Log", L"1");
  Profile p(L"Typed");
  const std::wstring line = L"GetInt\t " + file_ + L"\t S\t logged\t 3\t 3";
  // The log of the day may hold the lines of an earlier repetition.
  const int before = trace_count(line);
  p.GetInt(L"S", L"logged", 3);
  EXPECT_EQ(trace_count(line), before + 1);
  p.GetInt(L"S", L"logged", 3);
  // The second read is answered by the cache and adds no line, so the count stays at one more than
  // before.
  EXPECT_EQ(trace_count(line), before + 1);
}

}  // namespace

namespace {

// With a registry key on the application object the program's settings live
// under Software\<key>\<profile name>\<section>.
TEST(ProfileRegistryTest, RegistryModeKeepsSettingsUnderTheApplicationsKey) {
  settings_test::CachedApp cached;
  cached.app.registry_key = L"QuentaTestApp";
  cached.app.profile_name = L"Program";
  const std::wstring key = L"Software\\QuentaTestApp\\Program\\Section";
  RegAccess reg;
  {
    // The empty name selects the application's own settings, so the application's key and profile
    // name have to be set before this point.
    Profile p(L"");
    EXPECT_EQ(p.GetName(), L"Program");
    EXPECT_EQ(p.SetInt(L"Section", L"n", -2), 1);
    EXPECT_EQ(p.SetFlt(L"Section", L"f", 0.5), 1);
    // Registry numbers are unsigned 32-bit values: -2 is stored as 0xFFFFFFFE and needs the cast
    // to int further down to become -2 again.
    EXPECT_EQ(reg.GetInt(RegRoot::current_user, key.c_str(), L"n", 0), 0xFFFFFFFEu);
    EXPECT_EQ(reg.GetStr(RegRoot::current_user, key.c_str(), L"f_Flt_", L""), L"0.5");
    EXPECT_EQ(reg.GetStr(RegRoot::current_user, key.c_str(), L"f", L""), L"0.5");
    // Makes the reads below come from the registry and not from the values just set.
    settings_test::clear_cache();
    EXPECT_EQ(static_cast<int>(p.GetInt(L"Section", L"n", 0)), -2);
    EXPECT_DOUBLE_EQ(p.GetFlt(L"Section", L"f", 0), 0.5);
    // A null entry deletes the section's key.
    EXPECT_EQ(p.SetStr(L"Section", nullptr, nullptr), 1);
    EXPECT_EQ(reg.GetInt(RegRoot::current_user, key.c_str(), L"n", 7), 7u);
    // Asked through Profile as well as RegAccess, because the deletion has to drop the cached -2
    // too.
    EXPECT_EQ(p.GetInt(L"Section", L"n", 7), 7u);
  }
  // Deleted from the inside out, since a key that still has sub-keys is not deleted.
  platform::RegistryStore::current_user().delete_key(L"Software\\QuentaTestApp\\Program");
  platform::RegistryStore::current_user().delete_key(L"Software\\QuentaTestApp");
}

}  // namespace
