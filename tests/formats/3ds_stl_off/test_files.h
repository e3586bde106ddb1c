// What the tests of this folder share: a private folder per test, file
// bytes, fixtures by name, and the outside programs that read our files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "platform/text_codec.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline fs::path DataPath(const std::string& name) {
  return fs::path(quenta_test::test_data_folder) / name;
}
inline std::wstring Wide(const fs::path& path) { return platform::from_utf8(path.string()); }

// A fresh folder under the test's private TMPDIR.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  const fs::path& Path() const { return dir_; }

 private:
  fs::path dir_;
};

// The bytes of a little-endian value, for building files in a test.
inline std::string U16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string U32(std::uint32_t v) {
  return U16(std::uint16_t(v & 0xFFFF)) + U16(std::uint16_t(v >> 16));
}
inline std::string F32(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return U32(bits);
}
// A 3DS chunk: identifier, length of header + body, body.
inline std::string Chunk(std::uint16_t id, const std::string& body) {
  return U16(id) + U32(std::uint32_t(6 + body.size())) + body;
}
