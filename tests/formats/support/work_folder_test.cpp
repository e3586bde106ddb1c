#include "formats/support/work_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"
#include "tests/formats/support/fixed_clock.h"

namespace {

namespace fs = std::filesystem;

class WorkFolder : public testing::Test {
 protected:
  ~WorkFolder() override {
    std::error_code ec;
    fs::remove_all(platform::to_utf8(Root() + L"/convert"), ec);
  }

  static std::wstring Root() { return Path_GetDir(Path_DelLastSP(Get_Quenta_tmp())); }

  FixedClock clock_{2025, 2, 18, 10, 50, 10};
};

TEST_F(WorkFolder, NamedByExtensionDateAndTime) {
  const std::wstring folder = Get_convert_tmp(L"/out/model.3MF");
  EXPECT_EQ(folder, Root() + L"/convert/3mf/250218/105010");
  EXPECT_TRUE(Folder_IsExist(folder));
  EXPECT_TRUE(Folder_IsEmpty(folder.c_str()));
  struct stat st {};
  ASSERT_EQ(::stat(platform::to_utf8(folder).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Without an extension the date folder sits in "convert" itself.
  EXPECT_EQ(Get_convert_tmp(L"/out/README"), Root() + L"/convert/250218/105010");
}

TEST_F(WorkFolder, CallsInOneSecondGetFoldersOfTheirOwn) {
  const std::wstring first = Get_convert_tmp(L"a.zae");
  EXPECT_EQ(Get_convert_tmp(L"b.zae"), first + L".000");
  EXPECT_EQ(Get_convert_tmp(L"c.ZAE"), first + L".001");
  // A file of the same name is a clash too.
  ASSERT_TRUE(File_CreateEmpty(first + L".002"));
  EXPECT_EQ(Get_convert_tmp(L"d.zae"), first + L".003");
}

TEST_F(WorkFolder, FailureGivesNoPath) {
  // A file where the "convert" folder belongs leaves no place to make it.
  ASSERT_TRUE(File_CreateEmpty(Root() + L"/convert"));
  EXPECT_EQ(Get_convert_tmp(L"x.3mf"), L"");
  std::error_code ec;
  fs::remove(platform::to_utf8(Root() + L"/convert"), ec);
}

// Only a program's own folders go at its end, and only when empty; what
// another program has there stays.
TEST_F(WorkFolder, OnlyOwnEmptyFoldersAreRemovedAtTheEnd) {
  const std::wstring others = Get_convert_tmp(L"mine.3mf");
  const std::string report = platform::to_utf8(Root()) + "/child-report.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(WORK_FOLDER_CHILD, WORK_FOLDER_CHILD, report.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(report);
  std::string empty;
  std::string used;
  std::getline(in, empty);
  std::getline(in, used);
  std::remove(report.c_str());
  EXPECT_FALSE(Folder_IsExist(platform::from_utf8(empty)));
  EXPECT_TRUE(File_IsExist(platform::from_utf8(used) + L"/model.model"));
  EXPECT_TRUE(Folder_IsExist(others));
}

}  // namespace
