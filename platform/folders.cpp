#include "platform/folders.h"

#include "platform/text_codec.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// The XDG base-directory rules: a relative or empty value is ignored.
std::string absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

std::string home_folder() {
  std::string home = absolute_env("HOME");
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (home.empty() && ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found && found->pw_dir) {
    home = found->pw_dir;
  }
  while (!home.empty() && home.back() == '/') home.pop_back();
  return home;
}

void make_folders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

}  // namespace

std::wstring settings_folder() {
  std::string base = absolute_env("XDG_CONFIG_HOME");
  if (base.empty()) base = home_folder() + "/.config";
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string folder = base + "/Quenta";
  make_folders(folder);
  return from_utf8(folder);
}

}  // namespace platform
