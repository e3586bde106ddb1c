// What a conversion leaves when it is stopped from outside, and what its
// writers do with a link that another user put at the output name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/convert3d.h"
#include "platform/leftovers.h"
#include "platform/shared_file.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/fresh_process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kInVariable = "QUENTA_CONVERT_TEST_IN";
constexpr const char* kOutVariable = "QUENTA_CONVERT_TEST_OUT";

// The UV sphere of the benchmarks: 500 stacks of 1,000 slices, 998,000
// triangles, as binary STL.
void WriteSphereStl(const fs::path& file) {
  constexpr int kStacks = 500;
  constexpr int kSlices = 1000;
  std::vector<float> points = {0.0f, 0.0f, 1.0f};
  for (int i = 1; i < kStacks; ++i) {
    const double theta = M_PI * i / kStacks;
    for (int j = 0; j < kSlices; ++j) {
      const double phi = 2 * M_PI * j / kSlices;
      points.insert(points.end(), {float(std::sin(theta) * std::cos(phi)),
                                   float(std::sin(theta) * std::sin(phi)), float(std::cos(theta))});
    }
  }
  points.insert(points.end(), {0.0f, 0.0f, -1.0f});
  const auto at = [](int ring, int j) { return 1 + (ring - 1) * kSlices + j % kSlices; };
  std::vector<std::array<int, 3>> faces;
  for (int j = 0; j < kSlices; ++j) faces.push_back({0, at(1, j), at(1, j + 1)});
  for (int i = 1; i < kStacks - 1; ++i) {
    for (int j = 0; j < kSlices; ++j) {
      faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  const int south = int(points.size() / 3) - 1;
  for (int j = 0; j < kSlices; ++j)
    faces.push_back({at(kStacks - 1, j + 1), at(kStacks - 1, j), south});

  std::string bytes(84 + faces.size() * 50, '\0');
  const std::uint32_t count = std::uint32_t(faces.size());
  std::memcpy(bytes.data() + 80, &count, 4);
  char* record = bytes.data() + 84;
  for (const auto& face : faces) {
    for (int corner = 0; corner < 3; ++corner) {
      std::memcpy(record + 12 + corner * 12, &points[std::size_t(face[corner]) * 3], 12);
    }
    record += 50;
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    entries.push_back(entry.path());
  }
  return entries;
}

bool HasTemporaryFile(const fs::path& folder) {
  for (const fs::path& entry : Entries(folder)) {
    if (entry.extension() == ".tmp") return true;
  }
  return false;
}

// The work folders of conversions: convert/<ext>/<date>/<time>.
std::vector<fs::path> WorkFolders() {
  const fs::path convert = fs::path(platform::to_utf8(platform::suite_temp_folder())) / "convert";
  std::vector<fs::path> folders;
  for (const fs::path& entry : Entries(convert)) {
    const fs::path relative = entry.lexically_relative(convert);
    if (fs::is_directory(entry) && std::distance(relative.begin(), relative.end()) == 3) {
      folders.push_back(entry);
    }
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

// A work folder that was not there before has the package's first file.
bool HoldsNewWork(const std::vector<fs::path>& before) {
  for (const fs::path& work : WorkFolders()) {
    if (std::find(before.begin(), before.end(), work) == before.end() && !Entries(work).empty()) {
      return true;
    }
  }
  return false;
}

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The conversion of a program, in a process of its own.
TEST(ConversionFresh, DISABLED_ConvertsTheHandedFiles) {
  QUENTA_FRESH_PROCESS_ONLY();
  for (const int s : {SIGINT, SIGHUP, SIGTERM}) ::signal(s, SIG_DFL);
  platform::start_leftover_watch();
  const std::wstring in = platform::from_utf8(std::getenv(kInVariable));
  const std::wstring out = platform::from_utf8(std::getenv(kOutVariable));
  Convert3D convert;
  ASSERT_EQ(convert.Import(in.c_str(), 0), 1);
  ASSERT_EQ(convert.Export(out.c_str(), 1), 1);
}

class ConversionStopped : public ConvertTest {};

// Stopped as soon as its output's temporary file (or its work folder's
// first file) appears, a conversion of the million-triangle sphere leaves neither, nor a
// new file beside an old one, and ends by the signal.
TEST_F(ConversionStopped, LeavesNoTemporaryFileNoWorkFolderAndNoMixedPair) {
  const fs::path sphere = folder / "sphere.stl";
  WriteSphereStl(sphere);
  struct Case {
    int signal;
    const char* output;
  };
  for (const Case c :
       {Case{SIGTERM, "out.obj"}, Case{SIGINT, "out.3mf"}, Case{SIGHUP, "out.obj"}}) {
    const fs::path outputs = folder / "outputs";
    fs::remove_all(outputs);
    fs::create_directories(outputs);
    // An earlier conversion's pair, which must stay a pair.
    Write("outputs/out.obj", "old obj");
    Write("outputs/out.mtl", "old mtl");
    const std::vector<fs::path> before = WorkFolders();
    ::setenv(kInVariable, sphere.c_str(), 1);
    ::setenv(kOutVariable, (outputs / c.output).c_str(), 1);
    const pid_t child = quenta_test::start_fresh_process(
        "ConversionFresh.DISABLED_ConvertsTheHandedFiles", folder / "child.txt");
    ::unsetenv(kInVariable);
    ::unsetenv(kOutVariable);
    ASSERT_GT(child, 0);
    const bool package = fs::path(c.output).extension() == ".3mf";
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(child, nullptr, WNOHANG) == 0) {
      seen = package ? HoldsNewWork(before) : HasTemporaryFile(outputs);
      if (!seen) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(seen) << c.output << ": " << Text(folder / "child.txt");
    ::kill(child, c.signal);
    const auto [status, ended] = quenta_test::wait_for_fresh_process(child, 60s);
    EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << c.output << " " << status;
    EXPECT_FALSE(HasTemporaryFile(outputs)) << c.output;
    EXPECT_EQ(WorkFolders(), before) << c.output;
    EXPECT_EQ(Text(outputs / "out.obj"), "old obj") << c.output;
    EXPECT_EQ(Text(outputs / "out.mtl"), "old mtl") << c.output;
    EXPECT_FALSE(fs::exists(outputs / "out.3mf")) << c.output;
  }
}

class ConversionLinks : public ConvertTest {};

// In a folder that others may write to, another user put links at the
// output's names, to a file of the user: every writer puts its file in place
// of the link and leaves the file it led to alone.
TEST_F(ConversionLinks, EveryWriterReplacesAnotherUsersLinkInsteadOfWritingThroughIt) {
  Write("square.obj", SquareObj());
  Write("secret.txt", "secret");
  fs::create_directories(folder / "shared");
  const uid_t other = ::geteuid() == 4242 ? 4243 : 4242;
  const fs::path shared = folder / "shared";
  const platform::ScopedLinkOwners owners([&](const std::string& link, const struct stat& st) {
    return fs::path(link).parent_path() == shared ? other : st.st_uid;
  });
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  for (const int newType : {1, 0}) {
    for (const char* ext : {"stl", "dae", "x3d", "wrl", "ply", "amf", "3ds", "ac", "mqo", "off",
                            "html", "zae", "qx3", "dxf", "nxr", "obj", "3mf"}) {
      if (newType == 0 && std::string(ext) == "zae") continue;  // the vector mesh's alone
      const std::string name = std::string("out.") + ext;
      for (const char* planted : {name.c_str(), "out.mtl"}) {
        fs::remove(shared / planted);
        fs::create_symlink(folder / "secret.txt", shared / planted);
      }
      const std::string what = name + " newType " + std::to_string(newType);
      EXPECT_EQ(convert.Export(platform::from_utf8((shared / name).string()).c_str(), newType), 1)
          << what;
      EXPECT_EQ(Text(folder / "secret.txt"), "secret") << what;
      EXPECT_FALSE(fs::is_symlink(shared / name)) << what;
      EXPECT_GT(fs::file_size(shared / name), 0u) << what;
    }
  }
}

}  // namespace
