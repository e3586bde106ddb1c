/*
 * Checks where the settings folder is placed for different environment values, and that asking for
 * it also creates it. Each test points the environment into its own scratch folder, so the user's
 * real settings stay untouched.
 */
#include "platform/folders.h"

#include "file_test_support.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

namespace {

using test_support::ScratchFolder;

TEST(Folders, SettingsFolderFollowsXdgConfigHomeAndIsMadePrivate) {
  ScratchFolder folder;
  const std::string config = (folder.path() / "deep" / "config").string();
  // Neither deep nor config exists yet, so the parents must be made too; the added slash must not
  // appear doubled in the result.
  ScopedEnv xdg("XDG_CONFIG_HOME", config + "/");
  const std::wstring settings = platform::settings_folder();
  EXPECT_EQ(settings, platform::from_utf8(config + "/Quenta"));
  struct stat st {};
  ASSERT_EQ(::stat((config + "/Quenta").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits and leaves the permissions, which must admit the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, WithoutAnAbsoluteXdgConfigHomeItIsBelowHome) {
  ScratchFolder folder;
  ScopedEnv home("HOME", folder.path().string());
  const std::wstring expected = platform::from_utf8(folder.path().string() + "/.config/Quenta");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform::settings_folder(), expected);
  }
  {
    // A relative value must be ignored, giving the same folder as an unset variable.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(platform::settings_folder(), expected);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / ".config" / "Quenta"));
}

}  // namespace
