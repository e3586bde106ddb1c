// What the tests of the text model formats share: a fresh folder per test,
// files written and read back as bytes, the small textured model that the
// writers are checked on, golden files with the changing lines masked, and
// the outside programs that read our files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/gons.h"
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
  std::ofstream(path, std::ios::binary) << bytes;
}

inline fs::path DataPath(const std::string& name) {
  return fs::path(quenta_test::test_data_folder) / name;
}

// Every test works in a folder of its own below the private TMPDIR, with
// the clock at 2025/03/01 12:34:56.
class ModelFiles : public testing::Test {
 protected:
  ModelFiles() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / "model_files" /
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
  // A copy of a fixture in the test's folder.
  std::wstring Fixture(const std::string& name) const {
    fs::copy_file(DataPath(name), dir_ / name, fs::copy_options::overwrite_existing);
    return Path(name);
  }

  // The file as its golden form: the build line (program path and build
  // time) and the test's folder masked.
  std::string Masked(const std::string& name) const {
    std::string text = Read(name);
    const std::string folder = dir_.string() + "/";
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
      text.replace(at, folder.size(), "<out>/");
    for (std::size_t at = 0; (at = text.find("EXE          \t    \t", at)) != std::string::npos;) {
      at += 19;
      text.replace(at, text.find('\r', at) - at, "<build>");
    }
    return text;
  }
  // Compares the masked file with data/<golden>; a missing golden file is
  // written beside the output for review.
  void ExpectGolden(const std::string& name, const std::string& golden) const {
    const fs::path path = DataPath(golden);
    if (!fs::exists(path)) {
      WriteBytes(dir_ / golden, Masked(name));
      ADD_FAILURE() << "no golden file " << golden << "; written to " << (dir_ / golden);
      return;
    }
    EXPECT_EQ(Masked(name), ReadBytes(path)) << golden;
  }

  fs::path dir_;
  FixedClock clock_{2025, 3, 1, 12, 34, 56};
};

// What read(path) gives when run on one thread inside a parallel region,
// where the readers take their one-thread paths throughout.
template <typename Read>
auto ReadOnOneThread(Read read) {
  decltype(read()) model;
#pragma omp parallel num_threads(2)
  {
#pragma omp master
    model = read();
  }
  return model;
}

// Whether two lists hold the same bytes: NaN and the signs of zeros
// included.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Two vector meshes alike part by part, to the bit.
inline void ExpectSameModel(const GonsA& a, const GonsA& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].GetName(), b[i].GetName()) << i;
    EXPECT_EQ(a[i].GetColor(), b[i].GetColor()) << i;
    EXPECT_EQ(a[i].GetTexture(), b[i].GetTexture()) << i;
    EXPECT_TRUE(SameBytes(a[i].Positions(), b[i].Positions())) << i;
    EXPECT_TRUE(SameBytes(a[i].Normals(), b[i].Normals())) << i;
    EXPECT_TRUE(SameBytes(a[i].TexUVs(), b[i].TexUVs())) << i;
    EXPECT_EQ(a[i].Polys(), b[i].Polys()) << i;
    EXPECT_EQ(a[i].Lines(), b[i].Lines()) << i;
  }
}

// The small textured model the writers are checked on: a textured quad
// ("wood", texture wood.png in `textureFolder`) with normals and texture
// coordinates, and an orange triangle ("paint") with a polyline, no
// normals and no texture coordinates.
inline GonsA SmallModel(const std::wstring& textureFolder) {
  using V3 = Vector3<double>;
  Gons1 wood;
  wood.SetName(L"wood");
  wood.SetTexture(textureFolder + L"/wood.png");
  wood.SetColor(0x00C0C0C0);
  wood.SetPosition(std::vector<V3>{{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1.5, 0}});
  wood.SetNormal(std::vector<V3>{{0, 0, 1}});
  wood.SetTexUV(std::vector<Vector2<double>>{{0, 0}, {1, 0}, {1, 0.75}, {0, 0.75}});
  wood.SetPoly(PolyList{{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}}});
  Gons1 paint;
  paint.SetName(L"paint");
  paint.SetColor(0x000080FF);
  paint.SetPosition(std::vector<V3>{{0, 0, 1}, {1, 0, 1}, {0, 1, 2.25}});
  paint.SetPoly(PolyList{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}});
  paint.SetLine(std::vector<std::vector<std::int32_t>>{{0, 1, 2}});
  GonsA model;
  model.SetName(L"/models/small.qpx");
  model.push_back(wood);
  model.push_back(paint);
  return model;
}
