// A scratch folder whose "bin" is the whole PATH while it lives, with a
// stand-in xdg-email that records its arguments, and the copies that the
// mail fallback leaves in the suite's "Send.tmp" folder.
#pragma once

#include "foundation/suite_folders.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace mail_test {

namespace fs = std::filesystem;

inline std::wstring wide(const fs::path& p) { return platform::from_utf8(p.string()); }

class MailScratch {
 public:
  MailScratch() {
    std::string pattern = (fs::temp_directory_path() / "mail-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
  }
  ~MailScratch() {
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  MailScratch(const MailScratch&) = delete;
  MailScratch& operator=(const MailScratch&) = delete;

  std::wstring file(const std::string& name, std::uintmax_t size = 3) const {
    std::ofstream(root_ / name) << "abc";
    fs::resize_file(root_ / name, size);
    return wide(root_ / name);
  }
  std::wstring folder(const std::string& name) const {
    fs::create_directories(root_ / name);
    return wide(root_ / name);
  }
  // An xdg-email that writes its arguments one per line and ends with `status`.
  void mail_program(int status) const { program("xdg-email", status); }
  // A stand-in program of that name that does the same.
  void program(const std::string& name, int status) const {
    const fs::path program = root_ / "bin" / name;
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record().string()
                           << "'\nexit " << status << "\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  fs::path record() const { return root_ / "args"; }
  std::vector<std::string> recorded() const {
    std::ifstream in(record());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path root_;
  std::string saved_path_;
};

inline fs::path send_folder() { return platform::to_utf8(Get_Quenta_tmp_name(L"Send.tmp")); }

// The copies of every fallback so far.
inline std::vector<fs::path> copies() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(send_folder(), ec)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  return found;
}

inline void clear_copies() {
  std::error_code ec;
  fs::remove_all(send_folder(), ec);
}

}  // namespace mail_test
