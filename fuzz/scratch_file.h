// The file a fuzz target writes its bytes to, so that a reader that takes a
// path gets them exactly as from disk: one per process, in a private folder
// of the temporary directory that is removed at exit.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/text_codec.h"

class FuzzScratchFile {
 public:
  explicit FuzzScratchFile(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    path_ = folder_ / name;
  }
  ~FuzzScratchFile() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  FuzzScratchFile(const FuzzScratchFile&) = delete;
  FuzzScratchFile& operator=(const FuzzScratchFile&) = delete;

  // Replaces the file's content by the bytes; its wide path.
  std::wstring Write(const std::uint8_t* data, std::size_t size) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return platform::from_utf8(path_.string());
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};
