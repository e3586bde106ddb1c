/*
 * Covers where settings files are placed, how old ones are converted and how ProfileINI notices
 * foreign changes. The first tests follow a settings name to its path and show which registry
 * values move the folder or the key base. Later ones turn a code page 932 file into UTF-16. The
 * ProfileIniTest cases rely on object lifetime: a ProfileINI takes the time stamp out of its file
 * while it lives and leaves a new one when destroyed, for the next object to compare. Registry and
 * settings folder are shared between tests, so overrides are removed after use.
 */
#include "settings/profile_ini.h"

#include "platform/registry_store.h"
#include "settings/reg_access.h"
#include "settings_test_support.h"
#include "tests/support/fresh_process.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

using settings_test::file_bytes;
using settings_test::settings_file;

namespace fs = std::filesystem;

fs::path native(const std::wstring& path) { return platform::to_utf8(path); }

void set_mtime(const std::wstring& path, std::int64_t seconds) {
  // Access and modification time both get whole seconds with no fraction, so the file's time can
  // equal a stamp kept in seconds.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, native(path).c_str(), times, 0), 0);
}

TEST(SettingsFilesTest, SettingsNamesGiveTheirFiles) {
  settings_test::ScratchFolder scratch;
  EXPECT_EQ(Profile::CheckAndChangeINI(L"Pelkan"), settings_file(L"Pelkan.ini"));
  // An extension that is already there is kept, with its case; ".ini" is added only to names
  // without one.
  EXPECT_EQ(Profile::CheckAndChangeINI(L"Shout.INI"), settings_file(L"Shout.INI"));
  EXPECT_EQ(Profile::CheckAndChangeINI(L""), settings_test::own_file());
  // A name with a folder stays in that folder instead of moving to the settings folder, and the
  // missing folder "x" is created on the way.
  EXPECT_EQ(Profile::CheckAndChangeINI(scratch.path("x/y").c_str()), scratch.path("x/y.ini"));
  EXPECT_TRUE(fs::is_directory(native(scratch.path("x"))));
  // Nothing is created for a missing file: the first write makes it.
  EXPECT_FALSE(fs::exists(native(settings_file(L"Pelkan.ini"))));
}

TEST(SettingsFilesTest, SuiteNamesAndKeys) {
  EXPECT_EQ(Profile::GetReg_Common(), L"Quenta");
  EXPECT_EQ(Profile::GetIni_Product(), L"Quenta");
  EXPECT_EQ(Profile::GetIniPathBase(), L"Quenta\\_Setting");
  EXPECT_EQ(Profile::GetRegKey_Base(), L"Quenta");
  EXPECT_EQ(Profile::GetRegKey_Common(), L"Quenta\\Quenta");
  EXPECT_EQ(ProfileINI_ThisMTimeS_GetRegSubKey(), L"Software\\Quenta\\Quenta\\ProfileINI");
  // Both kinds of slash are trimmed at the ends, while the one inside stays. PIR_Path_Join trims
  // its parts the same way and puts a single backslash between them.
  EXPECT_EQ(PIR_Trim_SP(L"//a\\b\\/"), L"a\\b");
  EXPECT_EQ(PIR_Path_Join(L"\\a\\", L"/b"), L"a\\b");
  EXPECT_EQ(PIR_Path_Join(L"", L"b/"), L"b");
  // This call also writes the registry note that is read next.
  EXPECT_EQ(Profile::GetIniFullBase(), platform::settings_folder());
  // The folder in use is noted in the registry.
  EXPECT_EQ(RegAccess().GetStr(RegRoot::current_user, L"Software\\Quenta\\Quenta",
                               L"IniFullBase は", L""),
            platform::settings_folder());
}

// Run in a fresh process: the key base is computed once per process.
TEST(RegistryKeyBase, DISABLED_DefaultValueMovesTheSuitesKeys) {
  QUENTA_FRESH_PROCESS_ONLY();
  // Holds only when the runner below has put QuentaMoved into the registry before this process
  // starts.
  EXPECT_EQ(Profile::GetRegKey_Base(), L"QuentaMoved");
  EXPECT_EQ(Profile::GetRegKey_Common(), L"QuentaMoved\\Quenta");
  EXPECT_EQ(ProfileINI_ThisMTimeS_GetRegSubKey(), L"Software\\QuentaMoved\\Quenta\\ProfileINI");
  // The note about the base stays under the unmoved key Software\Quenta, while the folder note
  // below goes under the moved one.
  EXPECT_EQ(RegAccess().GetStr(RegRoot::current_user, L"Software\\Quenta", L"RegKey_Base は", L""),
            L"QuentaMoved");
  // Called for its effect: it writes the folder note under the moved key.
  Profile::GetIniFullBase();
  EXPECT_EQ(RegAccess().GetStr(RegRoot::current_user, L"Software\\QuentaMoved\\Quenta",
                               L"IniFullBase は", L""),
            platform::settings_folder());
}

TEST(RegistryKeyBase, RunsDefaultValueMovesTheSuitesKeysInAFreshProcess) {
  RegAccess reg;
  // Must be written before the fresh process starts, because that process computes its base once.
  ASSERT_EQ(reg.SetStr(RegRoot::current_user, L"Software\\Quenta", L"", L"QuentaMoved"), 1);
  EXPECT_TRUE(
      quenta_test::run_in_fresh_process("RegistryKeyBase.DISABLED_DefaultValueMovesTheSuitesKeys"));
  // Passing null removes the value; if it stayed, processes started later would use the moved
  // keys.
  reg.SetStr(RegRoot::current_user, L"Software\\Quenta", L"", nullptr);
  platform::RegistryStore::current_user().delete_key(L"Software\\QuentaMoved\\Quenta");
  platform::RegistryStore::current_user().delete_key(L"Software\\QuentaMoved");
}

TEST(SettingsFilesTest, ApplicationProfileMovesIntoTheSettingsFolder) {
  // No application settings are in scope yet, so there is nothing to move and the result is 0.
  EXPECT_EQ(Profile::SetPathINI(), 0);
  AppSettings app{L"/somewhere/else/Program.INI", L""};
  ScopedAppSettings scoped(app);
  EXPECT_EQ(Profile::SetPathINI(), 1);
  // The former folder is dropped, but the name and its extension keep their case.
  EXPECT_EQ(app.profile_name, settings_file(L"Program.INI"));
  app.profile_name = L"Bare";
  Profile::SetPathINI();
  EXPECT_EQ(app.profile_name, settings_file(L"Bare.ini"));
}

TEST(SettingsFilesTest, RegistryOverrideMovesBareNamesOnly) {
  settings_test::ScratchFolder scratch;
  const std::wstring moved = scratch.path("moved");
  RegAccess reg;
  ASSERT_EQ(
      reg.SetStr(RegRoot::current_user, L"Software\\Quenta\\Quenta", L"IniFullBase", moved.c_str()),
      1);
  EXPECT_EQ(Profile::CheckAndChangeINI(L"Quenta"), moved + L"/Quenta.ini");
  // A full path is left where it is, even with the override set.
  EXPECT_EQ(Profile::CheckAndChangeINI(settings_test::own_file().c_str()),
            settings_test::own_file());
  // Two entries with similar names: "IniFullBase" is the override that is read, and the one ending
  // in は is the note of the folder in use.
  EXPECT_EQ(reg.GetStr(RegRoot::current_user, L"Software\\Quenta\\Quenta", L"IniFullBase は", L""),
            moved);
  reg.SetStr(RegRoot::current_user, L"Software\\Quenta\\Quenta", L"IniFullBase", nullptr);
  // Unlike the key base, the folder is looked up again: once the override is gone, the same
  // process returns to the usual folder.
  EXPECT_EQ(Profile::CheckAndChangeINI(L"Quenta"), settings_file(L"Quenta.ini"));
}

// A file is converted once per process: the test runs in a process of its
// own, so that a repeated run converts again.
TEST(SettingsFilesFresh, DISABLED_CodePage932FileIsConvertedOnceWithItsHeader) {
  QUENTA_FRESH_PROCESS_ONLY();
  const std::wstring file = settings_file(L"Converted.ini");
  // Overwriting matters on a repeated run, when the file left from the last one is already
  // converted.
  fs::copy_file(std::string(quenta_test::test_data_folder) + "/cp932.ini", native(file),
                fs::copy_options::overwrite_existing);
  // Read through the platform, not through a Profile, since constructing a Profile converts the
  // file. This gives the value that must survive the conversion.
  const std::wstring before = platform::ini_get_string(file, L"表示", L"名前", L"", 100);
  ASSERT_EQ(before, L"日本語の値");

  Profile p(L"Converted");
  const std::wstring text = settings_test::utf16_text(file);
  const std::wstring rule = L";" + std::wstring(69, L'-') + L"\r\n";
  ASSERT_TRUE(text.starts_with(rule + L";\t")) << platform::to_utf8(text);
  // ";", a tab, the local time "%Y/%m/%d %H:%M:%S", the rule again, then the former text.
  const std::wstring stamp = text.substr(rule.size() + 2, 19);
  EXPECT_TRUE(stamp.size() == 19 && stamp[4] == L'/' && stamp[7] == L'/' && stamp[10] == L' ' &&
              stamp[13] == L':' && stamp[16] == L':')
      << platform::to_utf8(stamp);
  EXPECT_EQ(text.substr(rule.size() + 21),
            L"\r\n" + rule + L"; 設定\r\n[表示]\r\n名前=日本語の値\r\nSize=12\r\n");
  EXPECT_EQ(p.GetStr(L"表示", L"名前", L""), before);
  EXPECT_EQ(p.GetInt(L"表示", L"Size", 0), 12u);

  // Later checks leave it alone.
  const std::string converted = file_bytes(file);
  Profile again(L"Converted");
  // Comparing bytes would reveal a second header or any other rewrite.
  EXPECT_EQ(file_bytes(file), converted);
}

TEST(SettingsFilesTest, CodePage932FileIsConvertedOnceWithItsHeader) {
  EXPECT_TRUE(quenta_test::run_in_fresh_process(
      "SettingsFilesFresh.DISABLED_CodePage932FileIsConvertedOnceWithItsHeader"));
}

TEST(SettingsFilesTest, UnreadableFileIsNeverReplaced) {
  // A FIFO cannot be read as a settings file; it must stay what it is.
  const std::wstring file = settings_file(L"Fifo.ini");
  // mkfifo fails if the name exists, so a leftover from an interrupted run is removed first.
  fs::remove(native(file));
  ASSERT_EQ(::mkfifo(native(file).c_str(), 0600), 0);
  Profile::CheckAndChangeINI(L"Fifo");
  EXPECT_TRUE(fs::is_fifo(native(file)));
  fs::remove(native(file));
}

class ProfileIniTest : public testing::Test {
 protected:
  void SetUp() override { fs::remove(native(file_)); }

  const std::wstring file_ = settings_file(L"Stamped.ini");
};

TEST_F(ProfileIniTest, WritesGoStraightToTheFileAndStampIt) {
  {
    // The inner scope matters: the stamp checked below is written when this object is destroyed.
    ProfileINI ini(L"Stamped");
    EXPECT_EQ(ini.GetName(), file_);
    EXPECT_EQ(ini.SetInt(L"S", L"n", 5), 1);
    EXPECT_EQ(ini.GetInt(L"S", L"n", 0), 5u);
    // The value cache is not used: a change elsewhere shows at once.
    platform::ini_set_string(file_, L"S", L"n", L"6");
    EXPECT_EQ(ini.GetInt(L"S", L"n", 0), 6u);
    EXPECT_EQ(ini.SetStr(L"S", nullptr, L"x"), 0);
    // Neither the object's own write nor the change made elsewhere during its life turns this on;
    // a file that was missing at construction counts as unchanged.
    EXPECT_EQ(ini.IsChanged(), 0);
  }
  const std::wstring entry = ProfileINI_ThisMTimeS_GetRegEntry(file_);
  EXPECT_EQ(entry.size(), std::wstring(L"ThisMTimeS_").size() + 32 + file_.size());
  EXPECT_NE(platform::ini_get_string(file_, L"ProfileINI", L"ThisMTimeV", L"", 100), L"");
  // The same stamp text is kept in the file and in the registry, under the same entry name.
  // Comparing the two later shows whether the file was last written here.
  EXPECT_EQ(platform::ini_get_string(file_, L"ProfileINI", entry, L"", 100),
            RegAccess().GetStr(RegRoot::current_user, ProfileINI_ThisMTimeS_GetRegSubKey().c_str(),
                               entry.c_str(), L"none"));
  {
    // While an object lives the stamp is out of the file.
    ProfileINI ini(L"Stamped");
    // The file's time still agrees with the stamp left by the first object, so the program's own
    // writes are not reported.
    EXPECT_EQ(ini.IsChanged(), 0);
    EXPECT_EQ(platform::ini_get_string(file_, L"ProfileINI", L"ThisMTimeV", L"absent", 100),
              L"absent");
  }
}

TEST_F(ProfileIniTest, ChangesMadeElsewhereAreNoticed) {
  { ProfileINI(L"Stamped").SetInt(L"S", L"n", 1); }
  // Edited by hand well after the program's last write.
  const std::int64_t stamp = platform::ini_get_int(file_, L"ProfileINI", L"ThisMTimeV", 0);
  set_mtime(file_, stamp + 100);
  // This temporary stamps the file again when it goes, so the second half starts from a freshly
  // stamped file.
  EXPECT_EQ(ProfileINI(L"Stamped").IsChanged(), 1);

  // Copied in from another machine: its entry for this machine differs.
  const std::wstring entry = ProfileINI_ThisMTimeS_GetRegEntry(file_);
  platform::ini_set_string(file_, L"ProfileINI", entry, L"1999/01/01 00:00:00");
  // The edit above changed the file's time. Putting it back to the stamp leaves the differing
  // machine entry as the only sign of a change.
  set_mtime(file_, platform::ini_get_int(file_, L"ProfileINI", L"ThisMTimeV", 0));
  EXPECT_EQ(ProfileINI(L"Stamped").IsChanged(), 1);
  // The object on the line before reported the change and then left a new stamp, so the same
  // change is not reported twice.
  EXPECT_EQ(ProfileINI(L"Stamped").IsChanged(), 0);
}

TEST_F(ProfileIniTest, UnwritableFolderFallsBackToTheTemporaryFolder) {
  // The folder cannot be made, so the object picks another place; GetName tells where, with the
  // file name kept and ".ini" added.
  ProfileINI ini(L"/nonexistent-folder/Fallback");
  EXPECT_EQ(platform::from_utf8(native(ini.GetName()).filename().string()), L"Fallback.ini");
  EXPECT_NE(ini.GetName().find(L"Quenta.tmp"), std::wstring::npos)
      << platform::to_utf8(ini.GetName());
  EXPECT_EQ(ini.SetStr(L"S", L"k", L"v"), 1);
  EXPECT_EQ(ini.GetStr(L"S", L"k", L""), L"v");
}

TEST_F(ProfileIniTest, AnsiFileIsRewrittenAsUtf16WithoutHeader) {
  fs::copy_file(std::string(quenta_test::test_data_folder) + "/cp932.ini", native(file_),
                fs::copy_options::overwrite_existing);
  ProfileINI ini(L"Stamped");
  // The text begins with the file's own first line. Profile puts a dated header in front when it
  // converts; ProfileINI does not.
  EXPECT_TRUE(settings_test::utf16_text(file_).starts_with(L"; 設定\r\n[表示]\r\n"));
  EXPECT_EQ(ini.GetStr(L"表示", L"名前", L""), L"日本語の値");
}

}  // namespace
