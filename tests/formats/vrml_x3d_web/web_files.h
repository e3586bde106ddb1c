// What the tests of the VRML, X3D and web page formats share: a fresh
// folder per test with a known clock, files written and read as bytes,
// golden files with the changing lines masked, the small textured model
// the writers are checked on, and `assimp info` counts of a file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/gons.h"
#include "platform/host.h"
#include "platform/process.h"
#include "tests/formats/support/fixed_clock.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline fs::path DataPath(const std::string& name) {
  return fs::path(quenta_test::test_data_folder) / name;
}

// Waiting opens retry at once: a file that cannot be written fails without
// the ten seconds of waiting.
class NoSleepHost : public platform::HeadlessHost {
 public:
  void sleep(std::uint32_t) override {}
};

class WebFiles : public testing::Test {
 protected:
  WebFiles() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / "web_files" /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  std::wstring Path(const std::string& name) const { return (dir_ / name).wstring(); }
  std::wstring Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(dir_ / name, bytes);
    return Path(name);
  }
  std::string Read(const std::string& name) const { return ReadBytes(dir_ / name); }
  std::wstring Fixture(const std::string& name) const {
    fs::copy_file(DataPath(name), dir_ / name, fs::copy_options::overwrite_existing);
    return Path(name);
  }

  // The file with the test's folder and the build line (program path and
  // build time) masked.
  std::string Masked(const std::string& name) const {
    std::string text = Read(name);
    const std::string folder = dir_.string() + "/";
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
      text.replace(at, folder.size(), "<out>/");
    for (std::size_t at = 0; (at = text.find("EXE          \t    \t", at)) != std::string::npos;) {
      at += 19;
      const std::size_t end = std::min(text.find('\r', at), text.find("\t-->", at));
      text.replace(at, end - at, "<build>");
    }
    return text;
  }
  // Compares the masked file with data/golden/<golden>; a missing golden
  // file is written beside the output for review.
  void ExpectGolden(const std::string& name, const std::string& golden) const {
    const fs::path path = DataPath("golden/" + golden);
    if (!fs::exists(path)) {
      WriteBytes(dir_ / "golden" / golden, Masked(name));
      ADD_FAILURE() << "no golden file " << golden << "; written to " << (dir_ / "golden");
      return;
    }
    EXPECT_EQ(Masked(name), ReadBytes(path)) << golden;
  }

  fs::path dir_;
  FixedClock clock_{2025, 3, 1, 12, 34, 56};
  NoSleepHost host_;
  platform::ScopedHost scopedHost_{host_};
};

// A textured quad ("wood", texture wood.png in textureFolder) with texture
// coordinates, and an orange triangle ("paint") with a polyline and no
// texture coordinates.
inline GonsA SmallModel(const std::wstring& textureFolder) {
  using V3 = Vector3<double>;
  Gons1 wood;
  wood.SetName(L"wood");
  wood.SetTexture(textureFolder + L"/wood.png");
  wood.SetPosition(std::vector<V3>{{0, 0, 0}, {2000, 0, 0}, {2000, 1500, 0}, {0, 1500, 0}});
  wood.SetTexUV(std::vector<Vector2<double>>{{0, 0}, {1, 0}, {1, 0.75}, {0, 0.75}});
  wood.SetPoly(PolyList{{{0, -1, 0}, {1, -1, 1}, {2, -1, 2}, {3, -1, 3}}});
  Gons1 paint;
  paint.SetName(L"paint");
  paint.SetColor(0x000080FF);
  paint.SetPosition(std::vector<V3>{{0, 0, 1000}, {1000, 0, 1000}, {0, 1000, 2250}});
  paint.SetPoly(PolyList{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}});
  paint.SetLine(std::vector<std::vector<std::int32_t>>{{0, 1, 2}});
  GonsA model;
  model.SetName(L"/models/small.qpx");
  model.push_back(wood);
  model.push_back(paint);
  return model;
}

// The lists of one geometry of 2,000 points in 1,000 faces, the points
// separated by `separator`: what the nested-shape tests wrap in 200 shapes.
inline std::pair<std::string, std::string> GeometryLists(const std::string& separator) {
  std::string points;
  std::string faces;
  for (int k = 0; k < 2000; ++k)
    points += std::to_string(k) + " 0 " + std::to_string(k % 7) + separator;
  for (int k = 0; k < 2000; k += 2)
    faces += std::to_string(k) + " " + std::to_string(k + 1) + " 0 -1 ";
  return {points, faces};
}
