#include "settings/debug_dump.h"

#include "foundation/suite_folders.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using quenta_test::run_in_fresh_process;

// The setting is read once per run, so each case runs in a fresh process of
// this program; the runner sets the switch up and looks at the files after.
void set_switch(int on) {
  settings_test::clear_cache();
  Profile p(L"");
  p.SetInt(L"Debug", L"DbgDump", on);
  p.SetStr(L"Debug", L"DbgFile", nullptr);
  settings_test::clear_cache();
}

std::wstring recorded_file() {
  settings_test::clear_cache();
  return Profile(L"").GetStr(L"Debug", L"DbgFile", L"");
}

std::set<std::filesystem::path> dump_files() {
  std::set<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           platform::to_utf8(Get_Quenta_tmp_name_date(L"_debug_")), ec)) {
    files.insert(entry.path());
  }
  return files;
}

TEST(DbgFresh, DISABLED_DumpsWhileOn) {
  QUENTA_FRESH_PROCESS_ONLY();
  {
    Dbg view(L"CPelkanView");
    view.SetTitle(L"OnDraw");
    view.Dump(L"start");
    {
      Dbg inner;
      inner.Dump(7);
    }
    view.Dump(L"caf\u00e9 \u65e5\u672c");
  }
  DbgDump(42);
  DbgDump(std::wstring(600, L'\u3042').c_str());
  EXPECT_TRUE(Dbg::Out.is_open());
}

TEST(DbgFresh, DISABLED_StaysSilentWhileOff) {
  QUENTA_FRESH_PROCESS_ONLY();
  Dbg first;
  first.Dump(L"lost");
  // Switched on later in the run: no effect until the next run.
  Profile(L"").SetInt(L"Debug", L"DbgDump", 1);
  settings_test::clear_cache();
  Dbg second(L"CView");
  second.Dump(L"lost too");
  DbgDump(1);
  std::wstring head;
  EXPECT_EQ(second.MakeLineHead(&head), 0);
  EXPECT_FALSE(Dbg::Out.is_open());
  EXPECT_EQ(Dbg::OutIsValid, 0);
}

TEST(DbgTest, DumpFileIsWrittenOnlyWhenSwitchedOn) {
  const auto before = dump_files();
  set_switch(0);
  ASSERT_TRUE(run_in_fresh_process("DbgFresh.DISABLED_StaysSilentWhileOff"));
  EXPECT_EQ(recorded_file(), L"");
  EXPECT_EQ(dump_files(), before);

  set_switch(1);
  ASSERT_TRUE(run_in_fresh_process("DbgFresh.DISABLED_DumpsWhileOn"));
  const std::wstring first = recorded_file();
  ASSERT_FALSE(first.empty());
  const std::string text = settings_test::file_bytes(first);
  EXPECT_TRUE(text.starts_with("Created by ")) << text;
  const std::string lines = text.substr(text.find("\r\n") + 2);
  std::string expected =
      "<CPelkanView>::[OnDraw]\tstart\r\n"
      "  7\r\n"
      "<CPelkanView>::[OnDraw]\tcaf_ \x93\xfa\x96{\r\n"
      "42\r\n";
  // 600 two-byte characters cut to the 1023 bytes of the line buffer,
  // without splitting a character.
  for (int i = 0; i < 511; ++i) expected += "\x82\xa0";
  expected += "\r\n";
  EXPECT_EQ(lines, expected);

  // A second run of the day does not overwrite the first dump.
  ASSERT_TRUE(run_in_fresh_process("DbgFresh.DISABLED_DumpsWhileOn"));
  const std::wstring second = recorded_file();
  EXPECT_NE(second, first);
  EXPECT_EQ(settings_test::file_bytes(first), text);
  EXPECT_TRUE(settings_test::file_bytes(second).ends_with(expected));

  set_switch(0);
  std::error_code ec;
  std::filesystem::remove(platform::to_utf8(first), ec);
  std::filesystem::remove(platform::to_utf8(second), ec);
}

}  // namespace
