// What the conversion tests share: a scratch folder of the test's own, small
// models and archives made in it, and the suite's work folders of
// conversions, which must be empty again once a conversion is done.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/collada_zip/zip_archive.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"

namespace fs = std::filesystem;

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // name in UTF-8.
  std::wstring At(const std::string& name) const {
    return platform::from_utf8((folder / name).string());
  }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << text;
  }

  // Packs the folder `source` (below the scratch folder) into `archive`.
  void Zip(const std::string& source, const std::string& archive) const {
    ASSERT_TRUE(Zip_Create(At(source), At(archive)).ok) << archive;
  }

  // The files in the work folders of conversions (some writers leave theirs
  // to the program's end: compare counts before and after).
  static int WorkFilesLeft();

  fs::path folder;
};

// The files in the suite's work folders of conversions.
inline int ConversionWorkFiles() {
  const fs::path root =
      fs::path(platform::to_utf8(Get_Quenta_tmp_Path())).parent_path().parent_path() / "convert";
  int files = 0;
  if (fs::exists(root))
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (!entry.is_directory()) ++files;
  return files;
}

inline int ConvertTest::WorkFilesLeft() { return ConversionWorkFiles(); }

// One triangle whose first corner lies at x (which tells models apart).
inline std::string TriangleObj(int x) {
  const std::string a = std::to_string(x);
  const std::string b = std::to_string(x + 1);
  return "v " + a + " 0 0\nv " + b + " 0 0\nv " + a + " 1 0\nf 1 2 3\n";
}

// Two triangles.
inline std::string SquareObj() { return "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n"; }
