// Helpers of the settings tests: the text of a settings file as it lies on
// disk, a scratch folder, and an application object over the program's INI
// file with a tick the test moves by hand (so the value cache's ten-second
// window passes without waiting).
#pragma once

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/locked_file.h"
#include "platform/text_codec.h"
#include "platform/tick.h"
#include "settings/app_settings.h"
#include "settings/profile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace settings_test {

inline std::string file_bytes(const std::wstring& path) {
  std::ifstream in(platform::to_utf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's text, which must be UTF-16LE with its mark.
inline std::wstring utf16_text(const std::wstring& path) {
  const std::string bytes = file_bytes(path);
  EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << "not UTF-16LE: " << platform::to_utf8(path);
  return bytes.size() < 2 ? std::wstring()
                          : platform::from_utf16le(std::string_view(bytes).substr(2));
}

// True when the file holds the line exactly (CR LF ended).
inline bool has_line(const std::wstring& path, const std::wstring& line) {
  return utf16_text(path).find(L"\r\n" + line + L"\r\n") != std::wstring::npos ||
         utf16_text(path).starts_with(line + L"\r\n");
}

inline std::wstring settings_file(const std::wstring& name) {
  return platform::settings_folder() + L"/" + name;
}

// The program's own INI file (the test program's name).
inline std::wstring own_file() { return settings_file(L"test_settings.ini"); }

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::wstring path(const std::string& name) const {
    return platform::from_utf8((root_ / name).string());
  }

 private:
  std::filesystem::path root_;
};

// Empties the value cache, so that a test starts from what the files hold.
inline void clear_cache() {
  Profile::P_CacheInt.clear();
  Profile::P_CacheStr.clear();
}

// An application object on the program's INI file, an empty value cache
// that is switched on, and a hand-moved tick.
class CachedApp {
 public:
  CachedApp() {
    clear_cache();
    Profile::UseP_Cache = 1;
  }
  ~CachedApp() {
    clear_cache();
    Profile::UseP_Cache = 1;
  }
  CachedApp(const CachedApp&) = delete;
  CachedApp& operator=(const CachedApp&) = delete;

  void advance_seconds(std::uint32_t seconds) { now_ms += seconds * 1000; }

  std::uint32_t now_ms = 5'000'000;
  AppSettings app{own_file(), L""};

 private:
  ScopedAppSettings scoped_{app};
  platform::ScopedTickSource tick_{[this] { return now_ms; }};
};

// Runs `child` in a forked process; true when it returned true.
inline bool in_child(const std::function<bool()>& child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child() ? 0 : 1);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace settings_test
