/*
 * Asks the system about the running process and returns wide strings, empty on failure. The path
 * queries double their buffer until the answer fits, giving up once it has passed 1 MiB.
 */
#include "platform/process_identity.h"

#include "platform/text_codec.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::wstring executable_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so only a result shorter than the buffer is
    // known to be whole.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return from_utf8(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

struct Account {
  std::wstring name;
  std::wstring home;
};

Account account() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A missing entry returns 0 with a null `found`. The strings point into `buffer`, so they are
  // converted before it goes.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return {};
  }
  return {found->pw_name ? from_utf8(found->pw_name) : std::wstring(),
          found->pw_dir ? from_utf8(found->pw_dir) : std::wstring()};
}

}  // namespace

std::wstring login_name() { return account().name; }

std::wstring login_home() { return account().home; }

std::wstring current_folder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return from_utf8(buffer.data());
}

}  // namespace platform
