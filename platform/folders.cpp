#include "platform/folders.h"

#include "platform/temp_folders.h"
#include "platform/text_codec.h"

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
  if (base.empty()) {
    const std::wstring home = home_folder();
    base = to_utf8(home == L"/" ? std::wstring() : home) + "/.config";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string folder = base + "/Quenta";
  make_folders(folder);
  return from_utf8(folder);
}

}  // namespace platform
