/*
 * Checks the settings accessors at three levels: RI_app, which keeps a group of settings in an INI
 * file or the registry; REG_key, which holds one open registry key; and the free functions INI_get
 * and INI_set. Without a registry key on the application object a group goes to its INI file, and
 * with one to the registry unless its name ends in ".ini". Results are compared with the raw store
 * and, for failures, with the messages on stderr. RI_env is tested last, with a counter that has
 * to survive from process to process.
 */
#include "settings/registry_accessors.h"

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "settings/app_settings.h"
#include "tests/platform/fake_host.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/captured_stderr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using settings_test::in_child;
using settings_test::settings_file;

// An application object whose own settings live in the registry.
class RegistryApp {
 public:
  // Declared before scoped_, which is built from it; since members are destroyed in reverse order,
  // the application object also outlives the scope that refers to it.
  AppSettings app{L"test_settings", L"Quenta"};

 private:
  ScopedAppSettings scoped_{app};
};

platform::RegistryStore user_registry() { return platform::RegistryStore::current_user(); }

TEST(RIApp, WithoutRegistryKeyUsesTheGroupsIniFile) {
  RI_app group(L"RiIniGroup");
  EXPECT_FALSE(group.uses_registry());
  EXPECT_EQ(group.ini_path(), platform::settings_folder() + L"/RiIniGroup.ini");
  // The registry path is worked out even while the INI file is in use, but no key is opened for
  // it.
  EXPECT_EQ(group.registry_path(), L"Software\\Quenta\\RiIniGroup");
  EXPECT_FALSE(group.key().is_open());

  EXPECT_TRUE(group.set(L"Sec", L"count", 41));
  EXPECT_EQ(group.get(L"Sec", L"count", 0), 41);
  EXPECT_EQ(platform::ini_get_string(group.ini_path(), L"Sec", L"count", L"", 100), L"41");
  EXPECT_EQ(group.get(L"Sec", L"missing", std::wstring(L"def").c_str()), L"def");
}

TEST(RIApp, UnsignedFormsWrapAsTheirWidthsDo) {
  RI_app group(L"RiWidths");
  EXPECT_TRUE(group.set_DW(L"S", L"max", 4294967295u));
  EXPECT_EQ(group.get_DW(L"S", L"max", 0), 4294967295u);
  // The same 32 bits read as a signed int: 4294967295 becomes -1.
  EXPECT_EQ(group.get(L"S", L"max", 0), -1);

  EXPECT_TRUE(group.set(L"S", L"short", static_cast<short>(-1)));
  // A short is widened with its sign to 32 bits and then written as unsigned, which gives
  // 4294967295 and not 65535.
  EXPECT_EQ(platform::ini_get_string(group.ini_path(), L"S", L"short", L"", 100), L"4294967295");
  EXPECT_EQ(group.get(L"S", L"short", static_cast<short>(0)), static_cast<short>(-1));
  // The short form keeps the low 16 bits.
  EXPECT_TRUE(group.set(L"S", L"wide", 0x12345));
  EXPECT_EQ(group.get(L"S", L"wide", static_cast<short>(0)), static_cast<short>(0x2345));

  // The top bit is set, so the signed read further down gives a negative number with the same
  // bits.
  const std::uint64_t big = 0xFEDCBA9876543210ull;
  EXPECT_TRUE(group.set(std::wstring(L"S"), std::wstring(L"big"), big));
  EXPECT_EQ(group.get(std::wstring(L"S"), std::wstring(L"big"), std::uint64_t{0}), big);
  EXPECT_EQ(group.get(L"S", L"big", std::int64_t{0}), static_cast<std::int64_t>(big));

  // With a text as its third argument del stores that text; it deletes only when given null.
  EXPECT_TRUE(group.del(L"S", L"text", L"no number"));
  // The entry exists but holds no number, so the answer is 0; the default 7 is kept for missing
  // entries.
  EXPECT_EQ(group.get_DW(L"S", L"text", 7), 0u);
  EXPECT_EQ(group.get_QW(L"S", L"text", 7), 0u);
}

TEST(RIApp, IniExtensionKeepsTheIniFileUntilSwitched) {
  RegistryApp app;
  RI_app plain(L"RiPlain");
  EXPECT_TRUE(plain.uses_registry());

  RI_app named(L"RiNamed.ini");
  EXPECT_FALSE(named.uses_registry());
  EXPECT_EQ(named.ini_path(), platform::settings_folder() + L"/RiNamed.ini");
  // The extension is dropped from the registry path, so RiNamed and RiNamed.ini would share one
  // key.
  EXPECT_EQ(named.registry_path(), L"Software\\Quenta\\RiNamed");
  EXPECT_TRUE(named.Set_Use_registry(true));
  EXPECT_TRUE(named.set_DW(L"Sec", L"v", 5));
  EXPECT_EQ(user_registry().get(L"Software\\Quenta\\RiNamed\\Sec", L"v")->number, 5u);
  // After the switch the value must be in the registry alone, not in the INI file as well.
  EXPECT_FALSE(platform::ini_get_string(named.ini_path(), L"Sec", L"v", L"", 10) == L"5");
}

TEST(RIApp, RegistryReadsCreateTheSectionKeyAndReuseIt) {
  RegistryApp app;
  RI_app group(L"RiReg");
  EXPECT_TRUE(user_registry().key_exists(L"Software\\Quenta\\RiReg"));
  // Taken after construction, which already opens the group's own key, so the later comparison
  // counts just the section.
  const int opened = group.key().open_count();

  // Unlike RegAccess, a read here creates the missing section key, although the value itself is
  // still answered from the default.
  EXPECT_EQ(group.get_DW(L"Fresh", L"a", 3), 3u);
  EXPECT_TRUE(user_registry().key_exists(L"Software\\Quenta\\RiReg\\Fresh"));
  EXPECT_EQ(group.get_DW(L"Fresh", L"b", 4), 4u);
  // Two reads in one section cost a single open, because the key stays on that section between
  // calls.
  EXPECT_EQ(group.key().open_count(), opened + 1);
  EXPECT_EQ(group.key().section_path(), L"Software\\Quenta\\RiReg\\Fresh");
  EXPECT_EQ(group.key().access_mask(), reg_all_access);

  EXPECT_TRUE(group.set(L"Fresh", L"n", 9));
  // 2^40 does not fit in 32 bits, so it comes back whole only if it is stored as a 64-bit value.
  EXPECT_TRUE(group.set(L"Fresh", L"q", std::uint64_t{1} << 40));
  EXPECT_TRUE(group.del(L"Fresh", L"t", L"text"));
  EXPECT_EQ(group.get(L"Fresh", L"n", 0), 9);
  EXPECT_EQ(group.get(L"Fresh", L"q", std::uint64_t{0}), std::uint64_t{1} << 40);
  EXPECT_EQ(group.get(L"Fresh", L"t", L""), L"text");
}

TEST(RIApp, RegistryTypeMismatchGivesTheDefaultAndSaysSo) {
  RegistryApp app;
  RI_app group(L"RiTypes");
  ASSERT_TRUE(group.set_DW(L"Sec", L"dw", 12));
  ASSERT_TRUE(group.del(L"Sec", L"sz", L"text"));
  // Capturing starts after the setup, so the text holds nothing but the messages of the four
  // reads.
  CapturedStderr err;
  EXPECT_EQ(group.get(L"Sec", L"dw", L"def"), L"def");
  EXPECT_EQ(group.get_DW(L"Sec", L"sz", 5), 5u);
  // A 32-bit value is not widened for a 64-bit read; the types have to match exactly.
  EXPECT_EQ(group.get_QW(L"Sec", L"dw", 6), 6u);
  EXPECT_EQ(group.get_DW(L"Sec", L"none", 7), 7u);
  const std::string lines = err.text();
  EXPECT_NE(lines.find("REG_get != REG_SZ Software\\Quenta\\RiTypes\\Sec dw\n"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("REG_get != REG_DWORD Software\\Quenta\\RiTypes\\Sec sz\n"),
            std::string::npos);
  EXPECT_NE(lines.find("REG_get != REG_QWORD Software\\Quenta\\RiTypes\\Sec dw\n"),
            std::string::npos);
  EXPECT_NE(lines.find("REG_get error Software\\Quenta\\RiTypes\\Sec none\n"), std::string::npos);
}

TEST(RIApp, DelWithoutEntryDeletesTheSection) {
  {
    RI_app group(L"RiDelIni");
    ASSERT_TRUE(group.set(L"Gone", L"a", 1));
    ASSERT_TRUE(group.set(L"Kept", L"a", 2));
    EXPECT_TRUE(group.del(L"Gone", nullptr, nullptr));
    EXPECT_EQ(platform::ini_section_names(group.ini_path()), std::vector<std::wstring>{L"Kept"});
    EXPECT_TRUE(group.del(L"Kept", L"a", nullptr));
    EXPECT_EQ(group.get(L"Kept", L"a", 0), 0);
  }
  RegistryApp app;
  RI_app group(L"RiDelReg");
  ASSERT_TRUE(group.set(L"Leaf", L"a", 1));
  // A section name may contain a backslash, and the write creates Parent on the way to Child.
  ASSERT_TRUE(group.set(L"Parent\\Child", L"a", 1));
  EXPECT_TRUE(group.del(L"Leaf", nullptr, nullptr));
  EXPECT_FALSE(user_registry().key_exists(L"Software\\Quenta\\RiDelReg\\Leaf"));
  {
    CapturedStderr err;
    // Parent still holds Child, so the deletion fails and leaves both in place.
    EXPECT_FALSE(group.del(L"Parent", nullptr, nullptr));
    EXPECT_NE(err.text().find("delete_key error Parent\n"), std::string::npos);
  }
  EXPECT_TRUE(user_registry().key_exists(L"Software\\Quenta\\RiDelReg\\Parent\\Child"));
  // Removes the value and keeps the key.
  EXPECT_TRUE(group.del(L"Parent\\Child", L"a", nullptr));
  EXPECT_FALSE(user_registry().get(L"Software\\Quenta\\RiDelReg\\Parent\\Child", L"a").has_value());
}

TEST(REGKey, OpensCreatesAndDeletes) {
  user_registry().delete_key(L"Software\\Quenta\\RegKeyT\\Sub");
  user_registry().delete_key(L"Software\\Quenta\\RegKeyT");
  REG_key key;
  CapturedStderr err;
  // The last argument decides whether a missing key is created; with false and read access the
  // call fails and the object stays closed.
  EXPECT_FALSE(
      key.REG_get_key(RegRoot::current_user, L"Software\\Quenta\\RegKeyT", reg_read, false));
  EXPECT_NE(err.text().find("REG_get_key error Software\\Quenta\\RegKeyT\n"), std::string::npos);
  EXPECT_FALSE(key.is_open());
  EXPECT_FALSE(key.set_DW(L"v", 1));
  EXPECT_EQ(key.get(L"v", L"d"), L"d");

  EXPECT_TRUE(key.REG_get_key(RegRoot::current_user, L"Software\\Quenta\\RegKeyT", reg_read, true));
  EXPECT_TRUE(
      key.REG_get_key(RegRoot::current_user, L"Software\\Quenta\\RegKeyT", reg_read, false));
  // The failed attempt is not counted, and asking again for the key that is already open does not
  // open it a second time.
  EXPECT_EQ(key.open_count(), 1);
  EXPECT_TRUE(key.set(L"s", L"text"));
  EXPECT_EQ(key.get(L"s", L""), L"text");
  EXPECT_TRUE(key.delete_value(RegRoot::current_user, L"Software\\Quenta\\RegKeyT", L"s"));
  EXPECT_EQ(key.get(L"s", L"gone"), L"gone");
  // Sub was deleted at the start, yet this succeeds with false: asking for reg_all_access creates
  // the missing key anyway.
  EXPECT_TRUE(key.REG_get_key(RegRoot::current_user, L"Software\\Quenta\\RegKeyT\\Sub",
                              reg_all_access, false));
  // Takes the parent path and the sub-key's name separately. Afterwards the object stands on
  // RegKeyT, which is why the null entry further down deletes that key.
  EXPECT_TRUE(key.delete_key(RegRoot::current_user, L"Software\\Quenta\\RegKeyT", L"Sub"));
  EXPECT_FALSE(user_registry().key_exists(L"Software\\Quenta\\RegKeyT\\Sub"));
  EXPECT_FALSE(key.delete_key(RegRoot::current_user, nullptr, L"Sub"));
  // A null entry deletes the open key itself; its parent is left open.
  EXPECT_TRUE(key.set(nullptr, nullptr));
  EXPECT_FALSE(user_registry().key_exists(L"Software\\Quenta\\RegKeyT"));
  EXPECT_EQ(key.section_path(), L"Software\\Quenta");
  EXPECT_TRUE(key.close());
  EXPECT_EQ(key.root(), RegRoot::none);
  EXPECT_EQ(key.section_path(), L"");
  EXPECT_EQ(key.access_mask(), 0u);
}

TEST(IniGetSet, EmptyNamesLongValuesAndSectionDeletion) {
  const std::wstring ini = settings_file(L"IniGetSet.ini");
  EXPECT_EQ(INI_get(ini, L"", L"a", L"def"), L"def");
  EXPECT_EQ(INI_get(L"", L"S", L"a", L"def"), L"def");
  EXPECT_FALSE(INI_set(ini, L"", L"a", L"1"));

  const std::wstring long_value(5000, L'x');
  ASSERT_TRUE(INI_set(ini, L"S", L"long", long_value.c_str()));
  // INI_get returns at most 4095 characters, so the last 905 of the 5000 are cut without an error.
  EXPECT_EQ(INI_get(ini, L"S", L"long", L""), long_value.substr(0, 4095));

  ASSERT_TRUE(INI_set(ini, L"T", L"a", L"1"));
  {
    // An empty entry is refused, never taken as "delete the section".
    CapturedStderr err;
    EXPECT_FALSE(INI_set(ini, L"T", L"", nullptr));
    EXPECT_NE(err.text().find("::WritePrivateProfileString T"), std::string::npos);
  }
  EXPECT_EQ(INI_get(ini, L"T", L"a", L""), L"1");
  // A null entry deletes the section, in contrast to the empty one above; section S is checked
  // afterwards to show that nothing else went with it.
  EXPECT_TRUE(INI_set(ini, L"T", nullptr, nullptr));
  EXPECT_EQ(INI_get(ini, L"T", L"a", L"none"), L"none");
  EXPECT_EQ(INI_get(ini, L"S", L"long", L"").size(), 4095u);

  EXPECT_TRUE(INI_set(ini, L"N", L"u64", std::uint64_t{18446744073709551615ull}));
  EXPECT_EQ(INI_get(ini, L"N", L"u64", std::uint64_t{0}), 18446744073709551615ull);
  EXPECT_EQ(INI_get(ini, L"N", L"missing", std::uint32_t{77}), 77u);
}

TEST(IniGetSet, FailedWriteIsReportedAndRetriedTenTimes) {
  platform::FakeHost host;
  // Puts the fake host in place for this test, so the pauses between attempts are recorded in
  // host.sleeps.
  platform::ScopedHost scoped(host);
  CapturedStderr err;
  // A key holding "=" cannot be written as INI text.
  EXPECT_FALSE(INI_set(settings_file(L"IniRetry.ini"), L"S", L"a=b", L"1"));
  // Ten pauses of 10 each; the parentheses matter, as braces would make a vector of just two
  // elements.
  EXPECT_EQ(host.sleeps, std::vector<std::uint32_t>(10, 10));
  const std::string lines = err.text();
  std::size_t count = 0;
  for (std::size_t at = 0;
       (at = lines.find("::WritePrivateProfileString S a=b ", at)) != std::string::npos; ++at)
    ++count;
  // One first attempt plus ten retries, each with its own message, makes eleven.
  EXPECT_EQ(count, 11u);
}

TEST(RIEnv, IsTheSuiteFileAndItsCounterPersistsAcrossProcesses) {
  RI_env env;
  EXPECT_EQ(env.ini_path(), platform::settings_folder() + L"/Quenta.ini");
  // Quenta.ini may still hold a count from an earlier run, so the entry is deleted first and
  // counting starts from the default 0.
  env.del(L"UF_upload", L"upload count", nullptr);
  for (int run = 0; run < 3; ++run) {
    // Each increment runs in a process of its own, so nothing held in memory can carry the count;
    // it goes 1, 2, 3 through the file alone.
    ASSERT_TRUE(in_child([] {
      RI_env child;
      return child.set(L"UF_upload", L"upload count",
                       child.get(L"UF_upload", L"upload count", 0) + 1);
    }));
  }
  // A new object in the parent reads what the last child wrote, so the children's writes must have
  // reached the file before they ended.
  EXPECT_EQ(RI_env().get(L"UF_upload", L"upload count", 0), 3);
}

}  // namespace
