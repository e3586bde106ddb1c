/*
 * Checks where the suite keeps its temporary, document and settings folders, and what callers get
 * when a folder cannot be made. Tests of the temporary tree point TMP at a scratch folder and
 * expect Quenta.tmp, then the program's name, then the date below it. A failure at the date level
 * falls back to the program folder, and one at the program level to the documents folder; helpers
 * for named folders return empty text instead. The last tests cover the identity of the process,
 * on which the program folder's name depends.
 */
#include "foundation/suite_folders.h"

#include "child_process.h"
#include "foundation/backup.h"
#include "foundation/cache_file.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/folders.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"
#include "trace_reader.h"

#include "tests/support/scoped_env.h"
#include "tests/support/stopped_clock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

bool ends_in_separator(const std::wstring& path) { return !path.empty() && path.back() == L'/'; }

TEST(SuiteFolders, LayoutBelowTheTemporaryFolder) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  const std::wstring suite = scratch.path() + L"/Quenta.tmp/";
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  const std::wstring today = Now_Format(L"%Y%m%d");

  EXPECT_EQ(GetTmpPath(), scratch.path() + L"/");
  EXPECT_EQ(GetTempPathW(), GetTmpPath());
  EXPECT_EQ(Get_Quenta_tmp_Path(), suite + L"test_foundation/");
  // Has to come before the Get_Quenta_tmp call below, which does make the folder.
  EXPECT_FALSE(fs::exists(scratch.native("Quenta.tmp")));  // only the path

  EXPECT_EQ(Get_Quenta_tmp(), suite + L"test_foundation/");
  EXPECT_EQ(Get_Quenta_tmp_date(), suite + L"test_foundation/" + today + L"/");
  EXPECT_EQ(Get_Quenta_tmp_name(L"_trace_"), suite + L"_trace_");
  // This form has no slash at the end, unlike the three paths above it.
  EXPECT_EQ(Get_Quenta_tmp_name_date(L"Rescue"), suite + L"Rescue/" + today);
  for (const char* made : {"test_foundation", "_trace_", "Rescue"}) {
    EXPECT_TRUE(fs::is_directory(scratch.native("Quenta.tmp") / made)) << made;
  }
  struct stat st {};
  // The top folder must be open to its owner alone, whatever is later put below it.
  ASSERT_EQ(::stat(scratch.native("Quenta.tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SuiteFolders, WorkFolderFallsBackWhenTodaysCannotBeMade) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  // This call makes the program folder and also records the path expected as the fallback.
  const std::wstring program = Get_Quenta_tmp();
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  // A plain file takes the name of today's folder, so that folder cannot be created. The clock is
  // stopped because after midnight the code would ask for another name and succeed.
  scratch.file("Quenta.tmp/test_foundation/" + platform::to_utf8(Now_Format(L"%Y%m%d")),
               "in the way");
  EXPECT_EQ(Get_Quenta_tmp_date(), program);
}

TEST(SuiteFolders, ProgramFolderFallsBackToTheDocumentsWhenItCannotBeMade) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  ScopedEnv documents("XDG_DOCUMENTS_DIR", platform::to_utf8(scratch.path()) + "/docs");
  scratch.folder("Quenta.tmp");
  // Only the program's level is blocked; Quenta.tmp itself is a proper folder.
  scratch.file("Quenta.tmp/test_foundation", "a file where the folder belongs");
  EXPECT_EQ(Get_Quenta_tmp(), scratch.path() + L"/docs/Temp/Temp/Quenta.tmp/test_foundation/");
}

// Someone else holds both fixed names of the suite's tree with links into a
// folder of the user's that holds what the trace log would write into.
TEST(SuiteFolders, TakenFixedNamesNeverLeadIntoAnotherFolder) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  // The folders the log needs already exist behind the links, so a write that followed one would
  // succeed and be noticed below.
  scratch.folder("users_files/_trace_/WC");
  const std::string uid = std::to_string(::geteuid());
  // The second name adds the user's id, as in Quenta.tmp-1000. With both taken, the log has to
  // move to a third one.
  for (const std::string& name : {std::string("Quenta.tmp"), "Quenta.tmp-" + uid})
    fs::create_directory_symlink(scratch.native("users_files"), scratch.native(name));

  ASSERT_TRUE(LogMessage(L"first line"));
  ASSERT_TRUE(LogMessage(L"second line"));
  EXPECT_TRUE(fs::is_empty(scratch.native("users_files/_trace_/WC")));
  const std::wstring trace = current_trace_file();
  // Finding the text at position 0 makes this a test of the beginning only; what follows the last
  // hyphen is left open.
  EXPECT_EQ(trace.rfind(scratch.path() + L"/Quenta.tmp-" + platform::from_utf8(uid) + L"-", 0), 0u)
      << platform::to_utf8(trace);
  // Two messages were logged, but the notice about the replacement folder may appear just once.
  // Each comparison adds 1 for a line that holds it.
  int notices = 0;
  for (const std::wstring& line : read_trace_lines())
    notices += line.find(L"this run uses") != std::wstring::npos;
  EXPECT_EQ(notices, 1);
  EXPECT_NE(last_trace_line_with(L"second line"), L"");
}

// A folder of the tree that is a link (or no folder) is never handed out.
TEST(SuiteFolders, CallersGetNoFolderThatCannotBeMadePrivate) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  scratch.folder("Quenta.tmp");
  scratch.folder("users_files");
  for (const char* name : {"Send.tmp", "Cache.tmp", "Rescue"}) {
    // The links lead to an existing, writable folder, so merely checking that a directory is there
    // would accept them.
    fs::create_directory_symlink(scratch.native("users_files"),
                                 scratch.native("Quenta.tmp") / name);
  }
  EXPECT_EQ(Get_Quenta_tmp_name(L"Send.tmp"), L"");
  EXPECT_EQ(Get_Quenta_tmp_name_date(L"Send.tmp"), L"");
  // The cache and backup helpers must pass the refusal on as empty text, not build a path on top
  // of it.
  EXPECT_EQ(CacheFile::GetFolder(L"Cache.tmp", L"CachMF"), L"");
  EXPECT_EQ(CacheFile::GetCF_Name(scratch.file("photo.png", "png").c_str(), 256), L"");
  const std::wstring doc = scratch.file("doc.txt", "the user's text");
  EXPECT_EQ(GetBackupFolder(doc, true), L"");
  EXPECT_EQ(MakeCopyBack(doc.c_str(), false), L"");
  // Returning empty text is not enough: nothing may have been written through the links on the
  // way.
  EXPECT_TRUE(fs::is_empty(scratch.native("users_files")));
}

TEST(SuiteFolders, SuiteAndSettingsFolders) {
  // The value ends in a slash on purpose; the returned paths must not.
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "/data/docs/");
  EXPECT_EQ(SH_GetFolderPath(CSIDL_COMMON_DOCUMENTS), L"/data/docs");
  EXPECT_EQ(SH__GetFolderPath(CSIDL_PERSONAL), L"/data/docs");
  // A folder number that is not known gives empty text.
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
  // The copy runs the same code under another file name, so a name taken from the file would show
  // up as renamed_tool.
  fs::copy_file(quenta_test::child_program, scratch.native("renamed_tool"));
  Child child({"self"}, platform::to_utf8(scratch.path("renamed_tool")));
  // The child reports its name first and its folder second, so the two reads must keep this order.
  EXPECT_EQ(child.read_line(), "quenta_child");
  const std::string folder = child.read_line();
  EXPECT_EQ(fs::path(folder).parent_path().filename(), "quenta_child");
  EXPECT_EQ(child.wait(), 0);
}

}  // namespace
