// Pelkan started as a user starts it on a model, on a desktop whose system
// opens SVG and STL files with programs of its own, with no update server to
// reach.
#include "tests/support/scoped_env.h"
#include "tests/support/started_program.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace quenta_test {
extern const char* const pelkan_program;
}

namespace {

using quenta_test::pelkan_program;
using quenta_test::source_root;
using quenta_test::StartedProgram;

// Parent folders come first because ofstream creates none. The temporary stream closes at the end
// of its statement, so the text is complete on disk when this returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Installed(const char* command) {
  return std::system(("command -v " + std::string(command) + " >/dev/null").c_str()) == 0;
}

// The shell inherits this process's environment at the time of the call, so the answer depends on
// the ScopedEnv values then in force. It is empty when the pipe cannot open or no default is set;
// the trailing newline goes so that names compare equal.
std::string QueryDefault(const std::string& mime) {
  std::string answer;
  if (FILE* pipe = ::popen(("xdg-mime query default " + mime + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
    ::pclose(pipe);
  }
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// The text of the trace files as bytes of UTF-16LE, turned to ASCII where
// they are.
std::string TraceText(const fs::path& tmp) {
  std::string text;
  // With an error code a missing trace folder gives no entries and empty text instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tmp / "Quenta.tmp/_trace_/WC", ec)) {
    const std::string bytes = FileText(entry.path());
    // Bytes go in pairs, low one first: 6E 00 65 00 gives "ne", while a leading mark FF FE is
    // dropped for its high byte FE. The bound i + 1 leaves out an odd last byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      if (bytes[i + 1] == 0) text += bytes[i];
  }
  return text;
}

TEST(PelkanProgram, FirstStartOnAModelPrintsNothingAndLeavesTheDesktopsDefaults) {
  if (!Installed("xdg-mime")) GTEST_SKIP() << "xdg-utils missing";
  // Taken before TMPDIR is pointed into the test's home below. The variable must be set, as a path
  // cannot be made from null.
  const fs::path root = fs::path(std::getenv("TMPDIR")) / "pelkan-start";
  const fs::path home = root / "home";
  const fs::path system = root / "system";
  for (const char* dir : {".config", ".cache", ".local/share", "tmp", "run"})
    fs::create_directories(home / dir);
  const auto entry = [](const std::string& types) {
    return "[Desktop Entry]\nType=Application\nName=App\nExec=/bin/true %f\nMimeType=" + types +
           "\n";
  };
  WriteFile(system / "applications/svgeditor.desktop", entry("image/svg+xml;"));
  WriteFile(system / "applications/stlviewer.desktop", entry("model/stl;"));
  WriteFile(system / "applications/mimeinfo.cache",
            "[MIME Cache]\nimage/svg+xml=svgeditor.desktop;\nmodel/stl=stlviewer.desktop;\n");
  const fs::path model = root / "cube.stl";
  fs::copy_file(source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", model);

  ScopedEnv homeEnv("HOME", home.string());
  ScopedEnv config("XDG_CONFIG_HOME", (home / ".config").string());
  ScopedEnv configDirs("XDG_CONFIG_DIRS", (root / "xdg").string());
  ScopedEnv cache("XDG_CACHE_HOME", (home / ".cache").string());
  ScopedEnv data("XDG_DATA_HOME", (home / ".local/share").string());
  // The test's folder stands first so that its entries win over the machine's own.
  ScopedEnv dataDirs("XDG_DATA_DIRS", system.string() + ":/usr/local/share:/usr/share");
  ScopedEnv runtime("XDG_RUNTIME_DIR", (home / "run").string());
  ScopedEnv tmp("TMPDIR", (home / "tmp").string());
  ScopedEnv desktopName("XDG_CURRENT_DESKTOP", std::nullopt);
  // Checked before the start, so that the same answers afterwards show that these defaults were
  // left alone.
  ASSERT_EQ(QueryDefault("image/svg+xml"), "svgeditor.desktop");
  ASSERT_EQ(QueryDefault("model/stl"), "stlviewer.desktop");

  StartedProgram pelkan(pelkan_program, {model.string()}, {}, root);
  ASSERT_TRUE(pelkan.started());
  // The registration follows the first picture; its last step tells it ended.
  const fs::path applications = home / ".local/share/applications";
  // Waiting for a cache whose tool is not installed would use up the whole time, so the desktop
  // file is the sign when neither tool is there.
  const fs::path last = Installed("update-desktop-database") ? applications / "mimeinfo.cache"
                        : Installed("update-mime-database")
                            ? home / ".local/share/mime/mime.cache"
                            : applications / "quenta-pelkan.desktop";
  // An expectation, not an assertion: after a timeout the program is still stopped and its output
  // still compared.
  EXPECT_TRUE(pelkan.WaitFor([&] { return fs::exists(last); }, std::chrono::seconds(120)));
  EXPECT_TRUE(pelkan.running()) << pelkan.Error();
  pelkan.Stop();

  EXPECT_EQ(pelkan.Output(), "");
  EXPECT_EQ(pelkan.Error(), "");
  // What it has to say is in its trace log.
  EXPECT_NE(TraceText(home / "tmp").find("new="), std::string::npos);
  EXPECT_EQ(QueryDefault("image/svg+xml"), "svgeditor.desktop");
  EXPECT_EQ(QueryDefault("model/stl"), "stlviewer.desktop");
  // Our own forms are ours, and offered with the others.
  EXPECT_EQ(QueryDefault("application/x-quenta-qpx"), "quenta-pelkan.desktop");
  const std::string desktopFile = FileText(applications / "quenta-pelkan.desktop");
  // Being listed for SVG is separate from being its default, which the query above gave to
  // svgeditor.
  EXPECT_NE(desktopFile.find("image/svg+xml;"), std::string::npos) << desktopFile;
  fs::remove_all(root);
}

}  // namespace
