// A fresh folder under the test's TMPDIR, removed with everything in it when
// the test ends, small helpers to put files into it, and the means to read
// a file back.
#pragma once

#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "paths-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    // A folder a test made read-only would keep its entries from removal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The wide path of `name` inside the folder (the folder itself for "").
  std::wstring path(const std::string& name = "") const {
    return platform::from_utf8((name.empty() ? root_ : root_ / name).string());
  }

  std::wstring file(const std::string& name, const std::string& content) const {
    std::ofstream(root_ / name, std::ios::binary) << content;
    return path(name);
  }

  std::wstring folder(const std::string& name) const {
    std::filesystem::create_directories(root_ / name);
    return path(name);
  }

  std::filesystem::path native(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

// The bytes of a file; empty when it cannot be read.
inline std::string file_bytes(const std::wstring& file) {
  std::ifstream in(platform::to_utf8(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
