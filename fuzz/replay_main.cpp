// Replays files through a fuzz target without libFuzzer, so that every
// ordinary build (and CI) runs each target over its seed corpus. Arguments
// are files or folders; folders are walked recursively. Like every test
// program it runs in a private home of its own.
#include "tests/support/private_home.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec)) {
        if (entry.is_regular_file()) ok = replay(entry.path()) && ok, ++files;
      }
    } else {
      ok = replay(arg) && ok;
      ++files;
    }
  }
  std::printf("replayed %d files\n", files);
  // A corpus that names nothing would make the replay a test that cannot fail.
  const bool passed = ok && files > 0;
  if (!passed) quenta_test::KeepPrivateHome();
  return passed ? 0 : 1;
}
