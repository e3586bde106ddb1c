/*
 * Derives the settings path from the environment or the home folder and creates it before
 * returning it.
 */
#include "platform/folders.h"

#include "platform/posix_util.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

#include <string>

namespace platform {

std::wstring settings_folder() {
  std::string base = absolute_env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::wstring home = home_folder();
    // A home of "/" becomes empty, giving "/.config" rather than "//.config".
    base = to_utf8(home == L"/" ? std::wstring() : home) + "/.config";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string folder = base + "/Quenta";
  make_folder_chain(folder);
  return from_utf8(folder);
}

}  // namespace platform
