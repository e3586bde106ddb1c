#include "platform/folders.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using test_support::ScratchFolder;

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Folders, SettingsFolderFollowsXdgConfigHomeAndIsMadePrivate) {
  ScratchFolder folder;
  const std::string config = (folder.path() / "deep" / "config").string();
  EnvVar xdg("XDG_CONFIG_HOME", (config + "/").c_str());
  const std::wstring settings = platform::settings_folder();
  EXPECT_EQ(settings, platform::from_utf8(config + "/Quenta"));
  struct stat st {};
  ASSERT_EQ(::stat((config + "/Quenta").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, WithoutAnAbsoluteXdgConfigHomeItIsBelowHome) {
  ScratchFolder folder;
  EnvVar home("HOME", folder.path().string().c_str());
  const std::wstring expected = platform::from_utf8(folder.path().string() + "/.config/Quenta");
  {
    EnvVar xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::settings_folder(), expected);
  }
  {
    EnvVar xdg("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(platform::settings_folder(), expected);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / ".config" / "Quenta"));
}

}  // namespace
