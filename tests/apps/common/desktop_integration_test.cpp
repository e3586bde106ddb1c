#include "apps/common/desktop_integration.h"

#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A system database of its own, so that what counts as known is the test's.
class DesktopFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root =
        fs::path(std::getenv("HOME")) /
        ("desktop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root / "system/mime");
    std::ofstream(root / "system/mime/globs2")
        << "# comment\n50:model/stl:*.stl\n50:application/sla:*.stl\n"
           "50:application/x-tgif:*.obj\n50:model/obj:*.obj\n";
    folders.data_home = root / "home";
    folders.data_dirs = {root / "system"};
    folders.config_home = root / "config";
    program.id = "quenta-test";
    program.name = "Test";
    program.comment = "Converts models";
    program.exec = "/opt/my tools/Te\"st";
    program.icon_svg = "<svg/>";
    program.types = {{"stl", "model/stl", "STL"},
                     {"obj", "model/x-obj", "OBJ"},
                     {"qpx", "application/x-quenta-qpx", "qpx drawing"}};
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
  desktop::Folders folders;
  desktop::Program program;
};

TEST_F(DesktopFiles, PackageForUnknownTypesDesktopFileAndIcon) {
  const desktop::Plan plan = desktop::PlanDesktopFiles(program, folders);
  const desktop::Registration reg = desktop::WritePlan(plan, folders);
  EXPECT_TRUE(reg.mime_package_changed);
  EXPECT_TRUE(reg.desktop_file_changed);
  // The system's name where ours is not among its names.
  EXPECT_EQ(plan.mime_types, (std::vector<std::string>{"model/stl", "application/x-tgif",
                                                       "application/x-quenta-qpx"}));
  const std::string package = Read(folders.data_home / "mime/packages/quenta.xml");
  EXPECT_NE(package.find("<glob pattern=\"*.qpx\"/>"), std::string::npos);
  EXPECT_EQ(package.find("*.stl"), std::string::npos);
  const std::string desktopText = Read(folders.data_home / "applications/quenta-test.desktop");
  EXPECT_NE(desktopText.find("Exec=\"/opt/my tools/Te\\\\\"st\" %f\n"), std::string::npos)
      << desktopText;
  EXPECT_NE(desktopText.find("MimeType=model/stl;application/x-tgif;application/x-quenta-qpx;\n"),
            std::string::npos);
  EXPECT_EQ(Read(folders.data_home / "icons/hicolor/scalable/apps/quenta-test.svg"), "<svg/>");

  // A second start writes nothing; a moved program rewrites only its desktop file.
  EXPECT_TRUE(desktop::PlanDesktopFiles(program, folders).empty());
  program.exec = "/usr/bin/test";
  const desktop::Registration moved =
      desktop::WritePlan(desktop::PlanDesktopFiles(program, folders), folders);
  EXPECT_EQ(moved.written,
            (std::vector<fs::path>{folders.data_home / "applications/quenta-test.desktop"}));
  EXPECT_FALSE(moved.mime_package_changed);
}

TEST_F(DesktopFiles, SystemTypesByExtensionInTheOrderOfTheDataFolders) {
  fs::create_directories(root / "more/mime");
  std::ofstream(root / "more/mime/globs2")
      << "50:model/x-stl-more:*.STL\n50:model/stl:*.stl\n40:text/x-readme:README*\n"
         "50:text/x-log:*.log.[0-9]\n";
  folders.data_dirs.push_back(root / "more");
  folders.data_dirs.push_back(root / "missing");
  const desktop::SystemMimeGlobs globs(folders);
  EXPECT_EQ(globs.TypesOf("Stl"),
            (std::vector<std::string>{"model/stl", "application/sla", "model/x-stl-more"}));
  EXPECT_EQ(globs.TypesOf("obj"), (std::vector<std::string>{"application/x-tgif", "model/obj"}));
  EXPECT_TRUE(globs.TypesOf("qpx").empty());
  EXPECT_TRUE(globs.TypesOf("log.[0-9]").empty());  // a pattern, not an extension
}

TEST_F(DesktopFiles, PackageGoesWhenTheSystemKnowsEveryType) {
  desktop::WritePlan(desktop::PlanDesktopFiles(program, folders), folders);
  program.types.pop_back();
  const desktop::Registration reg =
      desktop::WritePlan(desktop::PlanDesktopFiles(program, folders), folders);
  EXPECT_TRUE(reg.mime_package_changed);
  EXPECT_FALSE(fs::exists(folders.data_home / "mime/packages/quenta.xml"));
}

TEST_F(DesktopFiles, DefaultsOnlyWhereNoneExists) {
  if (std::system("command -v xdg-mime >/dev/null") != 0) GTEST_SKIP() << "xdg-utils missing";
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
  ScopedEnv data("XDG_DATA_HOME", folders.data_home.string());
  ScopedEnv dirs("XDG_DATA_DIRS", (root / "system").string());
  ScopedEnv desktopEnv("XDG_CURRENT_DESKTOP", std::nullopt);
  fs::create_directories(root / "config");
  std::ofstream(root / "config/mimeapps.list")
      << "[Default Applications]\nmodel/stl=other.desktop\n";
  // xdg-mime counts a default only while its program is installed.
  fs::create_directories(folders.data_home / "applications");
  std::ofstream(folders.data_home / "applications/other.desktop")
      << "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=model/stl;\n";
  // An installed program that handles OBJ files keeps them too.
  fs::create_directories(root / "system/applications");
  std::ofstream(root / "system/applications/mimeinfo.cache")
      << "[MIME Cache]\napplication/x-tgif=tgif.desktop;\n";
  EXPECT_TRUE(desktop::HasOtherHandler(folders, "model/stl", "quenta-test"));
  EXPECT_TRUE(desktop::HasOtherHandler(folders, "application/x-tgif", "quenta-test"));
  EXPECT_FALSE(desktop::HasOtherHandler(folders, "application/x-quenta-qpx", "quenta-test"));
  // Where the database is missing, the programs' files are read.
  EXPECT_FALSE(desktop::HasOtherHandler(folders, "model/x-other", "quenta-test"));
  std::ofstream(folders.data_home / "applications/viewer.desktop")
      << "[Desktop Entry]\nType=Application\nMimeType=model/x-other;\n";
  EXPECT_TRUE(desktop::HasOtherHandler(folders, "model/x-other", "quenta-test"));
  {
    desktop::BackgroundRegistration start(program, folders);
    EXPECT_TRUE(start.started());
  }  // waits for the commands
  EXPECT_FALSE(desktop::BackgroundRegistration(program, folders).started());
  const std::string list = Read(root / "config/mimeapps.list");
  EXPECT_NE(list.find("model/stl=other.desktop"), std::string::npos) << list;
  EXPECT_NE(list.find("application/x-quenta-qpx=quenta-test.desktop"), std::string::npos) << list;
  EXPECT_EQ(list.find("application/x-tgif"), std::string::npos) << list;
  if (std::system("command -v update-mime-database >/dev/null") == 0)
    EXPECT_TRUE(fs::exists(folders.data_home / "mime/mime.cache"));
}

}  // namespace
