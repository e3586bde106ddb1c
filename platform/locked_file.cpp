#include "platform/locked_file.h"

#include "platform/leftovers.h"
#include "platform/posix_util.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// A writer that waited for the lock may find the file replaced by the writer
// before it; it then starts again on the new file. Each retry means another
// writer finished, so the bound is only a guard against a livelock.
constexpr int kMaxAttempts = 1000;

// Non-blocking so that a FIFO in place of a file cannot hang the open; it is
// then refused as no regular file. Locks still wait (flock without LOCK_NB).
constexpr int kOpenToRead = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

bool read_all(int fd, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxLockedFileSize) return false;
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    offset += n;
    if (out.size() > kMaxLockedFileSize) return false;
  }
}

// The file the path names, through a symbolic link, so that a linked
// settings file is rewritten in place of the link.
bool resolve(std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return false;
  path = real.get();
  return true;
}

// Writes `bytes` to a temporary file beside `path`, flushes it and renames
// it over `path`. `old` is the status of the file replaced, whose mode and
// owner the new file keeps; null for a new file, which gets the default mode.
bool replace(const std::string& path, const std::string& bytes, const struct stat* old) {
  std::string temporary;
  Leftover leftover;
  UniqueFd fd(create_temporary_beside(path, temporary, O_WRONLY, old ? 0600 : 0666, leftover));
  if (!fd.valid()) return false;
  bool good = !old || keep_mode_and_owner(fd.get(), *old);
  good = good && write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  good = fd.close() && good;
  good = good && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!good) {
    ::unlink(temporary.c_str());
    return false;
  }
  sync_folder_of(path);
  return true;
}

enum class Creation { done, exists, failed };

// A file that does not exist yet has nothing to lock, so its creators lock
// the folder instead and look again under that lock.
Creation create_new(const std::string& path, const FileEdit& edit) {
  UniqueFd folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() || !flock_retrying(folder.get(), LOCK_EX)) return Creation::failed;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return Creation::exists;
  if (errno != ENOENT) return Creation::failed;
  const auto next = edit(nullptr);
  if (!next) return Creation::done;
  return replace(path, *next, nullptr) ? Creation::done : Creation::failed;
}

}  // namespace

FileBytes read_locked(const std::wstring& file) {
  FileBytes result;
  UniqueFd fd(::open(to_utf8(file).c_str(), kOpenToRead));
  if (!fd.valid()) {
    result.status =
        (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::missing : ReadStatus::failed;
    return result;
  }
  const bool good = flock_retrying(fd.get(), LOCK_SH) && read_all(fd.get(), result.bytes);
  result.status = good ? ReadStatus::ok : ReadStatus::failed;
  if (!good) result.bytes.clear();
  return result;
}

bool rewrite_locked(const std::wstring& file, const FileEdit& edit) {
  std::string path = to_utf8(file);
  if (path.empty() || !resolve(path)) return false;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    UniqueFd fd(::open(path.c_str(), kOpenToRead));
    if (!fd.valid()) {
      if (errno != ENOENT) return false;
      const Creation created = create_new(path, edit);
      if (created == Creation::exists) continue;
      return created == Creation::done;
    }
    if (!flock_retrying(fd.get(), LOCK_EX)) return false;
    if (!same_file(fd.get(), path)) continue;
    struct stat st {};
    std::string current;
    if (::fstat(fd.get(), &st) != 0 || !read_all(fd.get(), current)) return false;
    const auto next = edit(&current);
    if (!next) return true;
    if (!may_replace(st, path)) return false;
    return replace(path, *next, &st);
  }
  return false;
}

}  // namespace platform
