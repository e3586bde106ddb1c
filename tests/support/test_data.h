// Where the test program's fixtures lie: tests/<folder>/data of its folder,
// set by the build.
#pragma once

#include <filesystem>

namespace quenta_test {

extern const char* const test_data_folder;

// The source tree, for tests that take fixtures of other folders.
inline std::filesystem::path source_root() {
  std::filesystem::path p = test_data_folder;
  while (p.has_parent_path() && p != p.parent_path() && p.filename() != "tests")
    p = p.parent_path();
  return p.parent_path();
}

}  // namespace quenta_test
