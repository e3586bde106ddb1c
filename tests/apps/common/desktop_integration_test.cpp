/*
 * Checks how a program is registered with a freedesktop desktop and which program opens a type,
 * all under a folder the fixture makes for each test. Writing goes in two steps: a plan is drawn
 * up from the program and the folders, then written, and planning again shows what is still out of
 * date. The lookup tests lay out desktop files, default lists and caches by hand and ask for the
 * handler. The last test runs the registration in the background and asks the real xdg-mime, so
 * its environment must name the same folders as the fixture.
 */
#include "apps/common/desktop_integration.h"

#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened reads as empty text, so a check that something is absent needs
// another that shows the file was there.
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
    // The stream is a temporary: it closes at the end of the statement, so the text is written out
    // before anything reads it. Neither .obj line names model/x-obj, and .qpx has no line at all.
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
  // Two escapes are stacked: inside a quoted argument the quote becomes \", and the string value
  // then doubles that backslash, so Te"st stands in the file as Te\\"st.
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
  // Asked as "Stl", the extension matches *.stl and *.STL alike. The first folder gives model/stl
  // and application/sla; the second adds model/x-stl-more, and its repeated model/stl is left out.
  // The folder that does not exist is passed over.
  EXPECT_EQ(globs.TypesOf("Stl"),
            (std::vector<std::string>{"model/stl", "application/sla", "model/x-stl-more"}));
  EXPECT_EQ(globs.TypesOf("obj"), (std::vector<std::string>{"application/x-tgif", "model/obj"}));
  EXPECT_TRUE(globs.TypesOf("qpx").empty());
  EXPECT_TRUE(globs.TypesOf("log.[0-9]").empty());  // a pattern, not an extension
}

TEST_F(DesktopFiles, PackageGoesWhenTheSystemKnowsEveryType) {
  desktop::WritePlan(desktop::PlanDesktopFiles(program, folders), folders);
  // Takes out qpx, the only type the system lacks. The package would then be empty, so it is
  // deleted, and the deletion counts as a change as well.
  program.types.pop_back();
  const desktop::Registration reg =
      desktop::WritePlan(desktop::PlanDesktopFiles(program, folders), folders);
  EXPECT_TRUE(reg.mime_package_changed);
  EXPECT_FALSE(fs::exists(folders.data_home / "mime/packages/quenta.xml"));
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string DesktopEntry(const std::string& types) {
  // xdg-mime counts a program only while its command exists.
  return "[Desktop Entry]\nType=Application\nName=App\nExec=/bin/true %f\nMimeType=" + types + "\n";
}

TEST_F(DesktopFiles, HandlerInTheDesktopsOrder) {
  folders.config_dirs = {root / "xdg"};
  folders.desktops = {"gnome"};
  const fs::path system = root / "system/applications";
  WriteFile(system / "viewer.desktop", DesktopEntry("model/stl;"));
  // A desktop file in a subfolder is known by its path with hyphens for slashes:
  // vendor/tool.desktop is vendor-tool.desktop in the lists.
  WriteFile(system / "vendor/tool.desktop", DesktopEntry("model/obj;"));
  WriteFile(system / "mimeinfo.cache",
            "[MIME Cache]\nmodel/stl=quenta-pelkan.desktop;viewer.desktop;\n");
  WriteFile(folders.data_home / "applications/quenta-test.desktop", DesktopEntry("model/x-ply;"));
  WriteFile(root / "xdg/mimeapps.list",
            "[Default Applications]\nmodel/obj=gone.desktop;vendor-tool.desktop\n");
  // Read because "gnome" is among the desktops. A desktop's own list may set defaults but not add
  // associations, so model/x-ply gets no handler from it although viewer.desktop is installed.
  WriteFile(root / "xdg/gnome-mimeapps.list",
            "[Added Associations]\nmodel/x-ply=viewer.desktop\n"
            "[Default Applications]\nmodel/x-3mf=quenta-pelkan.desktop\n");
  // Claims no types, but has to exist: a chosen default counts only when its program is installed.
  WriteFile(system / "quenta-pelkan.desktop", DesktopEntry(""));
  struct Case {
    std::string mime;
    std::optional<desktop::Handler> handler;
  };
  const Case cases[] = {
      // A chosen default that is not installed is passed over.
      {"model/obj", desktop::Handler{"vendor-tool.desktop", true}},
      // A suite program that was chosen stays; one that is only listed does not count.
      {"model/x-3mf", desktop::Handler{"quenta-pelkan.desktop", true}},
      {"model/stl", desktop::Handler{"viewer.desktop", false}},
      {"model/x-ply", std::nullopt},
      {"image/svg+xml", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = desktop::CurrentHandler(folders, c.mime);
    ASSERT_EQ(found.has_value(), c.handler.has_value()) << c.mime;
    if (!found) continue;
    EXPECT_EQ(found->desktop_file, c.handler->desktop_file) << c.mime;
    EXPECT_EQ(found->chosen, c.handler->chosen) << c.mime;
  }
  // Without a database, the programs' files are read.
  fs::remove(system / "mimeinfo.cache");
  // The table above found no handler for this type, so the answer can come only from this file.
  WriteFile(folders.data_home / "applications/zz.desktop", DesktopEntry("image/svg+xml;"));
  EXPECT_EQ(desktop::CurrentHandler(folders, "image/svg+xml")->desktop_file, "zz.desktop");
}

// The command inherits this process's environment, so the XDG variables must be set before the
// call. The answer is empty when nothing handles the type or the command can't be started.
std::string QueryDefault(const std::string& mime) {
  const std::string command = "xdg-mime query default '" + mime + "' 2>/dev/null";
  std::string answer;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
    ::pclose(pipe);
  }
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// As the desktop answers `xdg-mime query default` before and after a first
// start: the programs that opened a type keep it, although the user's desktop
// database (update-desktop-database) now lists ours first.
TEST_F(DesktopFiles, FirstStartLeavesTheDesktopsDefaults) {
  if (std::system("command -v xdg-mime >/dev/null") != 0) GTEST_SKIP() << "xdg-utils missing";
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
  ScopedEnv configDirs("XDG_CONFIG_DIRS", (root / "xdg").string());
  ScopedEnv data("XDG_DATA_HOME", folders.data_home.string());
  ScopedEnv dirs("XDG_DATA_DIRS", (root / "system").string());
  // Left without a value, as a desktop inherited from the session could bring its own lists into
  // the answer.
  ScopedEnv desktopEnv("XDG_CURRENT_DESKTOP", std::nullopt);
  folders.config_dirs = {root / "xdg"};
  // Appended, so that svg and ply are known to the system too and only the suite's two forms are
  // left for the package.
  std::ofstream(root / "system/mime/globs2", std::ios::app)
      << "50:image/svg+xml:*.svg\n50:model/x-ply:*.ply\n";
  // The fourth value marks the suite's own forms. One of them, qmo, is also claimed by stlviewer
  // below, which tests that ours takes it over.
  program.types = {{"stl", "model/stl", "STL"},
                   {"svg", "image/svg+xml", "SVG"},
                   {"obj", "model/obj", "OBJ"},
                   {"ply", "model/x-ply", "PLY"},
                   {"qpx", "application/x-quenta-qpx", "qpx drawing", true},
                   {"qmo", "application/x-quenta-qmo", "qmo model", true}};
  // The system's programs, with the database the system made of them.
  const fs::path system = root / "system/applications";
  WriteFile(system / "svgeditor.desktop", DesktopEntry("image/svg+xml;"));
  WriteFile(system / "stlviewer.desktop", DesktopEntry("model/stl;application/x-quenta-qmo;"));
  WriteFile(system / "objeditor.desktop", DesktopEntry("model/obj;"));
  WriteFile(system / "mimeinfo.cache",
            "[MIME Cache]\nimage/svg+xml=svgeditor.desktop;\nmodel/stl=stlviewer.desktop;\n"
            "model/obj=objeditor.desktop;\napplication/x-quenta-qmo=stlviewer.desktop;\n");
  // obj has a default the user chose, while svg and stl get theirs only from the cache, so both
  // ways of holding a type are covered.
  WriteFile(root / "config/mimeapps.list", "[Default Applications]\nmodel/obj=objeditor.desktop\n");
  // Shows the starting point: without it, the same answers afterwards would not prove that the
  // registration left them alone.
  ASSERT_EQ(QueryDefault("image/svg+xml"), "svgeditor.desktop");
  ASSERT_EQ(QueryDefault("model/stl"), "stlviewer.desktop");

  {
    desktop::BackgroundRegistration start(program, folders);
    EXPECT_TRUE(start.started());
  }  // waits for the commands
  EXPECT_FALSE(desktop::BackgroundRegistration(program, folders).started());

  const std::string desktopText = Read(folders.data_home / "applications/quenta-test.desktop");
  // The types that other programs keep are listed too: being listed makes ours a candidate, not
  // the default.
  EXPECT_NE(desktopText.find("MimeType=model/stl;image/svg+xml;model/obj;model/x-ply;"),
            std::string::npos)
      << desktopText;
  const std::pair<const char*, const char*> expected[] = {
      {"image/svg+xml", "svgeditor.desktop"},
      {"model/stl", "stlviewer.desktop"},
      {"model/obj", "objeditor.desktop"},
      {"model/x-ply", "quenta-test.desktop"},  // nobody opened it
      {"application/x-quenta-qpx", "quenta-test.desktop"},
      {"application/x-quenta-qmo", "quenta-test.desktop"},  // the suite's own form
  };
  for (const auto& [mime, handler] : expected) {
    EXPECT_EQ(QueryDefault(mime), handler) << mime;
  }
  // The cache is made by update-mime-database, so it is expected only where that tool is
  // installed.
  if (std::system("command -v update-mime-database >/dev/null") == 0) {
    EXPECT_TRUE(fs::exists(folders.data_home / "mime/mime.cache"));
  }
}

}  // namespace
