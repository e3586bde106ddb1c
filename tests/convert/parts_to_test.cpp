#include "convert/parts_to.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/cache_file.h"
#include "foundation/suite_folders.h"
#include "platform/emf_player.h"
#include "tests/support/counted_waits.h"
#include "tests/support/stopped_clock.h"

namespace {

namespace fs = std::filesystem;

TEST(PartsToTest, DumpNames) {
  struct Case {
    const wchar_t* pre;
    int counter;
    const wchar_t* name;
  };
  for (const Case& c : {Case{L"ab", 1, L"ab___01.qpx"}, Case{L"drawing", 1, L"drawi01.qpx"},
                        Case{L"", 1, L"1425_01.qpx"}, Case{L"abcde", 0, L"abcde00.qpx"}}) {
    EXPECT_EQ(PartsA_To::DumpName(c.pre, L"1425", c.counter), c.name) << c.pre;
  }
}

TEST(PartsToTest, DebugDumpsAreNumberedInTheDaysFolder) {
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  Parts1 part;
  part.SetLine(P3(0, 0, 0), P3(1, 1, 0));
  PartsA model;
  model.Add(part);
  ASSERT_EQ(PartsA_Fnc_DebugDump(model, L"ab"), 1);
  PartsA_To dump(model);
  ASSERT_EQ(dump.DumpDebug(0, L"ab"), 1);
  const fs::path day = fs::path(Get_Quenta_tmp_date());
  EXPECT_TRUE(fs::exists(day / "ab___01.qpx"));
  EXPECT_TRUE(fs::exists(day / "ab___02.qpx"));
  // With its preview in the preview cache.
  const fs::path preview = CacheFile::GetCF_Name((day / "ab___02.qpx").wstring().c_str(), 0);
  EXPECT_TRUE(platform::LoadEnhMetaFile(preview.wstring()).has_value());
  // A dump that cannot be written says so.
  const quenta_test::CountedWaits waits;
  EXPECT_EQ(dump.ToQPX(L"/nonexistent-folder/x.qpx"), 0);
  EXPECT_EQ(waits.waited_ms(), 9900u);  // after the writer's 10 seconds of tries
}

}  // namespace
