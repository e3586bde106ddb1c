#include "foundation/suite_folders.h"

#include "child_process.h"
#include "foundation/time_text.h"
#include "platform/folders.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"

#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

bool ends_in_separator(const std::wstring& path) { return !path.empty() && path.back() == L'/'; }

TEST(SuiteFolders, LayoutBelowTheTemporaryFolder) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  const std::wstring suite = scratch.path() + L"/Quenta.tmp/";
  const std::wstring today = Now_Format(L"%Y%m%d");

  EXPECT_EQ(GetTmpPath(), scratch.path() + L"/");
  EXPECT_EQ(GetTempPathW(), GetTmpPath());
  EXPECT_EQ(Get_Quenta_tmp_Path(), suite + L"test_foundation/");
  EXPECT_FALSE(fs::exists(scratch.native("Quenta.tmp")));  // only the path

  EXPECT_EQ(Get_Quenta_tmp(), suite + L"test_foundation/");
  EXPECT_EQ(Get_Quenta_tmp_date(), suite + L"test_foundation/" + today + L"/");
  EXPECT_EQ(Get_Quenta_tmp_name(L"_trace_"), suite + L"_trace_");
  EXPECT_EQ(Get_Quenta_tmp_name_date(L"Rescue"), suite + L"Rescue/" + today);
  for (const char* made : {"test_foundation", "_trace_", "Rescue"}) {
    EXPECT_TRUE(fs::is_directory(scratch.native("Quenta.tmp") / made)) << made;
  }
  struct stat st {};
  ASSERT_EQ(::stat(scratch.native("Quenta.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SuiteFolders, WorkFolderFallsBackWhenTodaysCannotBeMade) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  const std::wstring program = Get_Quenta_tmp();
  scratch.file("Quenta.tmp/test_foundation/" + platform::to_utf8(Now_Format(L"%Y%m%d")),
               "in the way");
  EXPECT_EQ(Get_Quenta_tmp_date(), program);
}

TEST(SuiteFolders, ProgramFolderFallsBackToTheDocumentsWhenItCannotBeMade) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  ScopedEnv documents("XDG_DOCUMENTS_DIR", platform::to_utf8(scratch.path()) + "/docs");
  scratch.folder("Quenta.tmp");
  scratch.file("Quenta.tmp/test_foundation", "a file where the folder belongs");
  EXPECT_EQ(Get_Quenta_tmp(), scratch.path() + L"/docs/Temp/Temp/Quenta.tmp/test_foundation/");
}

TEST(SuiteFolders, SuiteAndSettingsFolders) {
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "/data/docs/");
  EXPECT_EQ(SH_GetFolderPath(CSIDL_COMMON_DOCUMENTS), L"/data/docs");
  EXPECT_EQ(SH__GetFolderPath(CSIDL_PERSONAL), L"/data/docs");
  EXPECT_EQ(SH_GetFolderPath(12345), L"");
  EXPECT_EQ(get_Quenta_path(), L"/data/docs/Temp/Quenta");
  EXPECT_EQ(q_get_setting_path(), platform::settings_folder());
  EXPECT_FALSE(ends_in_separator(q_get_setting_path()));
}

TEST(ProcessIdentity, ModuleAndUser) {
  EXPECT_EQ(Get_module_name(), GetModuleFileNameW());
  EXPECT_EQ(fs::path(Get_module_name()).filename(), "test_foundation");
  EXPECT_FALSE(Get_user_name().empty());
  EXPECT_EQ(GetCWD(), fs::current_path().wstring());
}

TEST(ProcessIdentity, ARenamedProgramKeepsTheFoldersOfItsOriginalName) {
  ScratchFolder scratch;
  fs::copy_file(quenta_test::child_program, scratch.native("renamed_tool"));
  Child child({"self"}, platform::to_utf8(scratch.path("renamed_tool")));
  EXPECT_EQ(child.read_line(), "quenta_child");
  const std::string folder = child.read_line();
  EXPECT_EQ(fs::path(folder).parent_path().filename(), "quenta_child");
  EXPECT_EQ(child.wait(), 0);
}

}  // namespace
