/*
 * Turns raw POSIX calls into whole results: interrupted writes and locks are retried, and failures
 * come back as false, -1 or an empty string. Several helpers serve one job, replacing a file: a
 * temporary is made in the target's own folder, filled, given the old file's mode and renamed by
 * the caller, after which the folder is flushed.
 */
#include "platform/posix_util.h"

#include "platform/leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace platform {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a write that takes nothing would loop forever
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/etc" the part before the slash is empty, so the root is named outright.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_file(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool flock_retrying(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int create_temporary_beside(const std::string& path, std::string& temporary, int flags, mode_t mode,
                            Leftover& leftover) {
  // The counter keeps names apart between threads, the process id between processes.
  static std::atomic<unsigned> counter{0};
  const std::string stem =
      folder_of(path) + "/." + name_of(path) + "." + std::to_string(::getpid()) + ".";
  for (int i = 0; i < 100; ++i) {
    temporary = stem + std::to_string(counter++) + ".tmp";
    const int fd = create_registered_file(temporary, flags, mode, leftover);
    // Only a name already taken is worth another try; other errors end the search at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool may_replace(const struct stat& st, const std::string& path) {
  // access() can let root write whatever the mode says, so the owner's write bit is tested by
  // itself.
  return (st.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool keep_mode_and_owner(int fd, const struct stat& old) {
  if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    // Only a privileged writer can keep another owner; others keep theirs.
    [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
  }
  return true;
}

void sync_folder_of(const std::string& path) {
  const int folder = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

std::string absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

void make_folder_chain(const std::string& folder) {
  // For "/a/b" this makes "/a", then "/a/b"; the search starts at 1 to skip the root, and npos
  // makes substr take the whole path.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

}  // namespace platform
