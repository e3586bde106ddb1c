/*
 * Checks how the suite's settings file is searched and read. P_ini_Search locates a section or an
 * entry in a list of lines, P_ini_Get returns an entry's text, and P_ini_is_ and the Prefer_
 * functions read switches and values from the suite file. Tests that need a file write all of it
 * with write_ini before reading. The reader chosen for the suite file stays for the whole process,
 * so those cases are disabled tests that another test starts in fresh processes.
 */
#include "settings/preference.h"

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using quenta_test::run_in_fresh_process;
using settings_test::settings_file;

// Writes the lines, CR LF ended, as UTF-16LE with mark.
void write_ini(const std::wstring& path, const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\r\n";
  // Truncating replaces the whole file, so no line from an earlier write can answer a later read.
  std::ofstream out(platform::to_utf8(path), std::ios::binary | std::ios::trunc);
  out << platform::encode_settings_text(text, platform::SettingsEncoding::utf16le_bom);
}

// Packs a section as P_ini_Search returns it: the header's index in the upper 32 bits, the index
// just past the section in the lower. For example, range(3, 8) is 3 * 4294967296 + 8 =
// 12884901896. A found section is never negative, which leaves -1 free for "not found".
std::int64_t range(std::int64_t header, std::int64_t end) { return header << 32 | end; }

TEST(PreferenceSearch, SectionRanges) {
  const std::vector<std::wstring> lines{
      L"; [Preference] in a comment",  // 0
      L"[other]",                      // 1
      L"a=1",                          // 2
      L"  [preference]  ",             // 3: any case, blanks around
      L"",                             // 4
      L"; remark",                     // 5
      L"[Remark] after the header",    // 6: not a header that ends the section
      L"b=2",                          // 7
      L"[next]",                       // 8
  };
  EXPECT_EQ(P_ini_Search(lines, L"Preference"), range(3, 8));
  EXPECT_EQ(P_ini_Search(lines, L"other"), range(1, 3));
  // The last section has no header after it, so it ends at the number of lines, 9.
  EXPECT_EQ(P_ini_Search(lines, L"next"), range(8, 9));
  EXPECT_EQ(P_ini_Search(lines, L"missing"), -1);
  EXPECT_EQ(P_ini_Search({}, L"other"), -1);

  // A later section of the same name replaces the earlier one.
  EXPECT_EQ(P_ini_Search({L"[s]", L"a=1", L"[t]", L"[S]", L"a=2"}, L"s"), range(3, 5));
}

TEST(PreferenceSearch, EntriesMatchTheirWholeName) {
  const std::vector<std::wstring> lines{L"[s]",       L"pathname=long", L"  PATH  =short",
                                        L"no equals", L"[t]",           L"path=t"};
  EXPECT_EQ(P_ini_Search(lines, L"s", L"path"), 2);
  EXPECT_EQ(P_ini_Search(lines, L"s", L"pathname"), 1);
  EXPECT_EQ(P_ini_Search(lines, L"s", L"pat"), -1);
  // A line without an equals sign is not an entry, even when the whole line equals the name.
  EXPECT_EQ(P_ini_Search(lines, L"s", L"no equals"), -1);
  // The index counts from the start of all lines, not from the section's header, and the search
  // stays inside its section: "path" is 5 here but 2 in [s].
  EXPECT_EQ(P_ini_Search(lines, L"t", L"path"), 5);
  EXPECT_EQ(P_ini_Search(lines, L"", L"path"), -1);
  EXPECT_EQ(P_ini_Search(lines, L"s", L""), -1);
}

TEST(PreferenceOwnReader, Values) {
  const std::wstring ini = settings_file(L"OwnReader.ini");
  write_ini(ini, {L"[Upload]", L"name=early", L"[Upload]", L"late=yes", L"[other]", L"late=no"});
  struct Case {
    const wchar_t* ent;
    const wchar_t* expected;
  };
  // The later [Upload] is the only one that counts.
  for (const Case& c : {Case{L"late", L"yes"}, Case{L"name", L"def"}}) {
    EXPECT_EQ(P_ini_Get(ini, L"upload", c.ent, L"def"), c.expected) << platform::to_utf8(c.ent);
  }
  // Blanks around name and value go first, then one matching pair of quotes. A semicolon inside a
  // value stays, and the lone quote of "q" has no partner, so it is kept.
  write_ini(ini, {L"[Upload]", L"  name  =  \"quoted value\"  ", L"single='x y'",
                  L"remark=v ; not a comment", L"empty=", L"q=\""});
  for (const Case& c : {Case{L"name", L"quoted value"}, Case{L"single", L"x y"},
                        Case{L"remark", L"v ; not a comment"}, Case{L"empty", L""},
                        Case{L"q", L"\""}, Case{L"missing", L"def"}}) {
    EXPECT_EQ(P_ini_Get(ini, L"Upload", c.ent, L"def"), c.expected) << platform::to_utf8(c.ent);
  }
  EXPECT_EQ(P_ini_Get(settings_file(L"NoSuchFile.ini"), L"Upload", L"name", L"def"), L"def");
  EXPECT_EQ(P_ini_Get(L"", L"Upload", L"name", L"def"), L"def");
}

// The reader switch is fixed at the first suite read of a process, so each
// setting of it is tried in a fresh process. The two readers differ on a
// section that occurs twice: the platform's reader takes the first value of
// a key, the own reader only the later section.
void check_reader(const std::vector<std::wstring>& gpps, const wchar_t* expected) {
  std::vector<std::wstring> lines{L"[Preference]", L"dup=first", L"[Preference]"};
  // The switch line goes into the later section, ahead of dup=second. With is_GPPS=0 the own
  // reader sees only that section and gives "second"; the platform's reader stops at dup=first.
  lines.insert(lines.end(), gpps.begin(), gpps.end());
  lines.push_back(L"dup=second");
  write_ini(P_get_ini_path(), lines);
  // This read settles the reader, so nothing may read the suite file earlier in the process.
  EXPECT_EQ(P_ini_Get(L"Preference", L"dup", L""), expected);
  // Fixed for the process: changing the file does not switch readers.
  write_ini(P_get_ini_path(),
            {L"[Preference]", L"dup=first", L"[Preference]", L"is_GPPS=7", L"dup=second"});
  EXPECT_EQ(P_ini_Get(L"Preference", L"dup", L""), expected);
}

// The DISABLED_ prefix keeps this out of ordinary runs. ChosenOnceByIsGpps starts it by its full
// name as text, so a rename has to be made there too.
TEST(PreferenceSuiteReader, DISABLED_FreshOwnReaderWhenSwitchedOff) {
  QUENTA_FRESH_PROCESS_ONLY();
  check_reader({L"is_GPPS=0"}, L"second");
}
TEST(PreferenceSuiteReader, DISABLED_FreshPlatformReaderWhenMissing) {
  QUENTA_FRESH_PROCESS_ONLY();
  // Without a switch line the platform's reader is used, the same as with is_GPPS=1.
  check_reader({}, L"first");
}
TEST(PreferenceSuiteReader, DISABLED_FreshPlatformReaderWhenOne) {
  QUENTA_FRESH_PROCESS_ONLY();
  check_reader({L"is_GPPS=1"}, L"first");
}
TEST(PreferenceSuiteReader, ChosenOnceByIsGpps) {
  EXPECT_TRUE(run_in_fresh_process("PreferenceSuiteReader.DISABLED_FreshOwnReaderWhenSwitchedOff"));
  EXPECT_TRUE(
      run_in_fresh_process("PreferenceSuiteReader.DISABLED_FreshPlatformReaderWhenMissing"));
  EXPECT_TRUE(run_in_fresh_process("PreferenceSuiteReader.DISABLED_FreshPlatformReaderWhenOne"));
}

TEST(PreferenceSwitches, LowSixteenBitsOfTheDecimalValue) {
  // Only the low 16 bits decide: 65536 is 0x10000, whose low half is 0, so it is off, while -1
  // gives 0xFFFF and is on. Text that is not a number counts as 0. P_ini_is_ puts "is_" before the
  // name itself, so the cases leave it out.
  write_ini(P_get_ini_path(), {L"[preference]", L"is_One=1", L"is_Two=2", L"is_Letters=abc",
                               L"is_Big=65536", L"is_Neg=-1", L"is_Zero=0"});
  struct Case {
    const wchar_t* ent;
    bool on;
  };
  for (const Case& c :
       {Case{L"One", true}, Case{L"Two", true}, Case{L"Letters", false}, Case{L"Big", false},
        Case{L"Neg", true}, Case{L"Zero", false}, Case{L"Missing", false}}) {
    EXPECT_EQ(P_ini_is_(c.ent), c.on) << platform::to_utf8(c.ent);
  }
}

TEST(PreferenceValues, ReadThePreferenceSectionOfTheSuiteFile) {
  EXPECT_EQ(P_get_ini_path(), platform::settings_folder() + L"/Quenta.ini");
  // Values cached by earlier tests could otherwise be returned in place of those written next.
  settings_test::clear_cache();
  write_ini(P_get_ini_path(),
            {L"[Preference]", L"ImageMax=2048", L"ToolPath=/opt/tool", L"[Server]", L"port=8080"});
  EXPECT_EQ(Prefer_GetInt(L"ImageMax", 0), 2048);
  EXPECT_EQ(Prefer_GetInt(L"Missing", -5), -5);
  EXPECT_EQ(Prefer_Get(L"ToolPath", L""), L"/opt/tool");
  // With a section as first argument the read goes there; the shorter forms above read
  // [Preference].
  EXPECT_EQ(Prefer_GetInt(L"Server", L"port", 0), 8080);
  EXPECT_EQ(Prefer_Get(L"Server", L"host", L"localhost"), L"localhost");
  settings_test::clear_cache();
}

}  // namespace
