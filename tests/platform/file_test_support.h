// Scratch folders, raw file bytes and forked children for the tests of the
// platform's file-backed stores.
#pragma once

#include "platform/text_codec.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace test_support {

// A fresh folder below the test's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store.XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::wstring file(const std::string& name) const {
    return platform::from_utf8((path_ / name).string());
  }

 private:
  std::filesystem::path path_;
};

inline std::string native(const std::wstring& path) { return platform::to_utf8(path); }

inline std::string read_bytes(const std::wstring& path) {
  std::ifstream in(native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream(native(path), std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string utf16_file(const std::wstring& text) {
  return "\xFF\xFE" + platform::to_utf16le(text);
}

// Runs `body` in a forked child and returns its exit status (-1 when it did
// not exit normally). The child leaves by _exit, skipping the parent's tests.
inline int run_in_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Gives up the capabilities that let a root test runner read and write any
// file, so that permissions apply as to any user. Call in a child only.
inline void obey_file_permissions() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  data[0].effective = 0;
  data[1].effective = 0;
  ::syscall(SYS_capset, &header, data);
}

}  // namespace test_support
