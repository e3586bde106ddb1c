// Where the test program's fixtures lie: tests/<folder>/data of its folder,
// set by the build.
#pragma once

namespace quenta_test {

extern const char* const test_data_folder;

}  // namespace quenta_test
