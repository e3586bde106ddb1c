/*
 * Checks how version tables are found and read through two classes, FVersion and FileVer, and the
 * free functions beside them. Most tests create a small file in a scratch folder and register a
 * table for its path before querying; the first reads the table of the test program itself. The
 * classes differ mainly in failure: FVersion returns empty text and reports on stderr, while
 * FileVer returns a placeholder or an error text from the getter. The last test covers turning a
 * version text into a number.
 */
#include "foundation/version_info.h"

#include "foundation/suite_folders.h"
#include "platform/process_identity.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// What FileVer returns for a value it cannot supply; the length of 21 is part of the expectation.
const std::wstring kPlaceholder(21, L'_');

// The translation list is a parameter while the value block stays fixed at 0411/04B0, so a test
// can list a translation that has no block. "Comments" is present but empty, unlike
// "SpecialBuild", which is absent.
VersionTable viewer_table(std::vector<std::pair<std::uint16_t, std::uint16_t>> translations) {
  return {std::move(translations),
          {{0x0411,
            0x04B0,
            {{L"FileDescription", L"Viewer"},
             {L"FileVersion", L"2, 1, 0, 0"},
             {L"OriginalFilename", L"viewer.exe"},
             {L"Comments", L""}}}}};
}

TEST(VersionTable, TheTestProgramCarriesTheBuildsOwnTable) {
  const std::wstring self = platform::executable_path();
  FVersion version(self.c_str());
  EXPECT_EQ(version.GetOriginalFilename(), L"test_foundation");
  EXPECT_EQ(version.GetInternalName(), L"test_foundation");
  EXPECT_EQ(version.GetFileDescription(), L"Quenta foundation tests");
  EXPECT_EQ(version.GetProductName(), L"Quenta");
  EXPECT_EQ(version.GetProductVersion(), QUENTA_PROJECT_VERSION);
  EXPECT_EQ(version.GetFileVersion(), QUENTA_PROJECT_VERSION L".0");
  FileVer older(self);
  EXPECT_EQ(older.GetFileVersion(), version.GetFileVersion());
  EXPECT_EQ(older.GetLegalCopyright(), version.GetLegalCopyright());
  EXPECT_EQ(Get_Self_Original(), L"test_foundation");
  EXPECT_DOUBLE_EQ(FileVer::GetModuleFileVer(), ConvertVersion(QUENTA_PROJECT_VERSION L".0"));

  std::map<int, std::wstring> items;
  // The callback receives an item number and its text. Collecting them in a map makes an item that
  // was not set compare as empty text.
  EXPECT_EQ(SetAboutFileVer([&](int item, const std::wstring& text) { items[item] = text; }), 1);
  EXPECT_EQ(items[1000], L"Quenta foundation tests   Version " QUENTA_PROJECT_VERSION L".0");
  EXPECT_EQ(items[1001], version.GetLegalCopyright());
}

TEST(VersionTable, BothLayersFindTheFirstTranslationsValues) {
  ScratchFolder scratch;
  const std::wstring file = scratch.file("viewer.exe", "x");
  RegisterVersionTable(file, viewer_table({{0x0411, 0x04B0}}));
  FVersion version(file.c_str());
  FileVer older(file);
  EXPECT_EQ(version.GetFileDescription(), L"Viewer");
  EXPECT_EQ(older.GetFileDescription(), L"Viewer");
  EXPECT_EQ(older.GetOriginalFilename(), L"viewer.exe");
  EXPECT_EQ(Get_OriginalFilename(file.c_str()), L"viewer.exe");
  EXPECT_EQ(older.IsError(), 0);

  // A value the block lacks: empty and a line for FVersion, the placeholder
  // for FileVer.
  testing::internal::CaptureStderr();
  EXPECT_EQ(version.GetSpecialBuild(), L"");
  // Absent and empty values both return empty text here and differ only in the line on stderr, so
  // both getters must run inside one capture.
  EXPECT_EQ(version.GetComments(), L"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "::VerQueryValue ...   SpecialBuild\n::VerQueryValue len=0 Comments\n");
  EXPECT_EQ(older.GetSpecialBuild(), kPlaceholder);
  // FileVer keeps the two apart: an empty value stays empty, and only the absent one becomes the
  // placeholder.
  EXPECT_EQ(older.GetComments(), L"");
}

TEST(VersionTable, TwoTranslationsLeaveTheOlderLayerWithoutValues) {
  ScratchFolder scratch;
  const std::wstring file = scratch.file("two.exe", "x");
  RegisterVersionTable(file, viewer_table({{0x0411, 0x04B0}, {0x0409, 0x04B0}}));
  EXPECT_EQ(FVersion(file.c_str()).GetFileDescription(), L"Viewer");
  FileVer older(file);
  // GetInfo reports 1 although the getters have nothing to give, so it is no sign that values can
  // be read.
  EXPECT_EQ(older.GetInfo(), 1);
  EXPECT_EQ(older.GetFileDescription(), kPlaceholder);
}

TEST(VersionTable, FailuresOfTheOlderLayerShowInEveryGetter) {
  ScratchFolder scratch;
  struct Case {
    std::wstring file;
    int is_error;
    std::wstring text;
  };
  const Case cases[] = {
      {L"", 1, L"FileNameIsEmpty"},
      {scratch.path("missing.exe"), 1, L"FileIsNothing"},
      {scratch.file("plain.exe", "x"), 0, kPlaceholder},  // no table
  };
  // The file without a table is not an error: IsError stays 0, yet GetInfo is 0 and the getters
  // return the placeholder.
  for (const Case& c : cases) {
    FileVer older(c.file);
    EXPECT_EQ(older.GetInfo(), 0);
    EXPECT_EQ(older.IsError(), c.is_error);
    EXPECT_EQ(older.GetError(), c.text);
    EXPECT_EQ(older.GetProductName(), c.text);
    EXPECT_EQ(older.GetFileVersion(), c.text);
  }
}

TEST(VersionTable, NewerLayerOnAMissingFileSpeaksOnlyWhenAsked) {
  ScratchFolder scratch;
  const std::wstring missing = scratch.path("missing.exe");
  testing::internal::CaptureStderr();
  // Construction stays silent on a missing file; the report comes from the first getter. Two
  // separate captures show which of them wrote it.
  FVersion version(missing.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(version.GetCompanyName(), L"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "::GetFileVersionInfoSize ... 0\n");
  EXPECT_FALSE(version.SetFile(missing));
}

TEST(VersionTable, ALinkFindsTheTableOfItsFile) {
  ScratchFolder scratch;
  const std::wstring file = scratch.file("tool.exe", "x");
  RegisterVersionTable(file, viewer_table({{0x0411, 0x04B0}}));
  std::filesystem::create_symlink(scratch.native("tool.exe"), scratch.native("link.exe"));
  EXPECT_EQ(Get_OriginalFilename(scratch.path("link.exe").c_str()), L"viewer.exe");
  std::wstring value;
  // The path is matched without regard to case. Its middle part is the language and the code page,
  // four hex digits each, so 040904B0 below names a block that this table lacks.
  ASSERT_TRUE(VersionQueryValue(*FindVersionTable(file), L"\\stringfileinfo\\041104b0\\fileversion",
                                value));
  EXPECT_EQ(value, L"2, 1, 0, 0");
  EXPECT_FALSE(VersionQueryValue(*FindVersionTable(file),
                                 L"\\StringFileInfo\\040904B0\\FileVersion", value));
}

TEST(ConvertVersion, LaterPartsRunTogetherAsTheFraction) {
  struct Case {
    const wchar_t* text;
    double value;
  };
  // The first number is the whole part, and the digits of the others are strung together behind
  // the point. "10, 0, 19041, 1" gives 0, 19041 and 1, hence 10.0190411. Text after the number, as
  // in "3 beta", is ignored.
  const Case cases[] = {
      {L"1.0", 1.0},
      {L"1, 2, 3, 4", 1.234},
      {L"2.10.0.5", 2.1005},
      {L"10, 0, 19041, 1", 10.0190411},
      {L"", 0.0},
      {L"3 beta", 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ConvertVersion(c.text), c.value) << std::wstring(c.text).size();
    EXPECT_DOUBLE_EQ(FileVer::ConvertVersion(c.text), c.value);
  }
  EXPECT_EQ(ConvertVersion(nullptr), 0.0);
}

}  // namespace
