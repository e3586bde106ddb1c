#include "platform/shared_file.h"

#include "platform/leftovers.h"
#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {
namespace {

// A writer that got the lock may find that another writer renamed a new file
// over the path in the meantime; it then locks the new file. Each retry means
// another writer finished, so the bound only guards against a livelock.
constexpr int kMaxRelocks = 100;

// Bytes written between two flushes of a replacement's content.
constexpr std::uint64_t kWriteOutStep = std::uint64_t(8) << 20;

int open_fd(const std::string& path, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opening a pipe would wait for its other end; reads and writes of what was
// opened block as usual.
int open_no_wait(const std::string& path, int flags, mode_t mode = 0666) {
  const int fd = open_fd(path, flags | O_NONBLOCK, mode);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Regular files only, and devices for writing: a folder, pipe or socket is
// no file, and reading a device may never end. Sets errno when refused.
bool may_open(const struct stat& st, bool writing) {
  if (S_ISREG(st.st_mode)) return true;
  if (writing && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) return true;
  errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  return false;
}

// Links followed on the way to the file a write goes to, as the system
// follows them.
constexpr int kMaxLinkHops = 40;

const LinkOwnerOf* link_owner_of = nullptr;  // a test's, while its guard lives

uid_t owner_of_link(const std::string& link, const struct stat& st) {
  return link_owner_of != nullptr ? (*link_owner_of)(link, st) : st.st_uid;
}

// A write goes on through the user's own links and the system's; a link
// that another user made (as in a folder that others may write to) could
// lead anywhere the user may write.
bool followed(const std::string& link, const struct stat& st) {
  const uid_t owner = owner_of_link(link, st);
  return owner == ::geteuid() || owner == 0;
}

enum class NameEnd { file, foreign_link, loop };

struct WrittenName {
  std::string path;
  NameEnd end;
};

// The name a write of `path` goes to: the end of the chain of links that
// `path` starts, walked while each link is followed; the first link of
// another user ends the walk on that link.
WrittenName written_name(const std::string& path) {
  std::string name = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {name, NameEnd::file};
    if (!followed(name, st)) return {name, NameEnd::foreign_link};
    char target[PATH_MAX];
    const ssize_t n = ::readlink(name.c_str(), target, sizeof target - 1);
    if (n <= 0) return {name, NameEnd::file};  // the open below tells why
    const std::string next(target, static_cast<std::size_t>(n));
    name = next[0] == '/' ? next : folder_of(name) + "/" + next;
  }
  return {name, NameEnd::loop};
}

// Opens the target of a replacement for locking, made empty when missing
// and registered as a leftover until the new content replaces it; never
// through a link. `created` tells whether this call made the file.
UniqueFd open_target(const std::string& path, bool* created, Leftover& made) {
  *created = false;
  UniqueFd fd(create_registered_file(path, O_RDONLY, 0666, made));
  if (fd.valid()) {
    *created = true;
    return fd;
  }
  if (errno != EEXIST) return fd;
  return UniqueFd(open_no_wait(path, O_RDONLY | O_NOFOLLOW));
}

}  // namespace

// Flushes a replacement's content to the disk on a thread of its own
// whenever asked, while the writer goes on. A virtual disk that caches
// writes on the host makes them safe only when flushed: pages merely sent
// to it early still left the final fsync of a large file waiting for all
// of it. A flush that fails is reported by stop(): the kernel tells a
// write-back error only once, to the first flush that meets it.
class SharedFile::WriteOut {
 public:
  explicit WriteOut(int fd) : fd_(fd), thread_([this] { run(); }) {}
  WriteOut(const WriteOut&) = delete;
  WriteOut& operator=(const WriteOut&) = delete;
  ~WriteOut() { stop(); }

  void ask() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      asked_ = true;
    }
    wake_.notify_one();
  }

  // Waits for a flush under way; false, with errno set, when one failed.
  bool stop() {
    if (thread_.joinable()) {
      {
        const std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
      }
      wake_.notify_one();
      thread_.join();
    }
    if (error_ != 0) errno = error_;
    return error_ == 0;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return asked_ || stopping_; });
      if (stopping_) return;
      asked_ = false;
      hold.unlock();
      const int failed = ::fdatasync(fd_) != 0 ? errno : 0;
      hold.lock();
      if (failed != 0 && error_ == 0) error_ = failed;
    }
  }

  const int fd_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;  // last: started once the rest is made
};

SharedFile::SharedFile() = default;

SharedFile::~SharedFile() { abandon(); }

SharedFile::SharedFile(SharedFile&& other) noexcept { *this = std::move(other); }

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
  if (this != &other) {
    abandon();
    fd_ = std::move(other.fd_);
    target_fd_ = std::move(other.target_fd_);
    path_ = std::move(other.path_);
    native_ = std::move(other.native_);
    temporary_ = std::move(other.temporary_);
    temporary_left_ = std::move(other.temporary_left_);
    target_left_ = std::move(other.target_left_);
    created_target_ = std::exchange(other.created_target_, false);
    unsent_ = std::exchange(other.unsent_, 0);
    write_out_ = std::move(other.write_out_);
    skip_flush_ = std::exchange(other.skip_flush_, false);
    failed_ = std::exchange(other.failed_, false);
    error_ = other.error_;
  }
  return *this;
}

OpenResult SharedFile::open(const std::wstring& path, FileAccess access) {
  abandon();
  skip_flush_ = false;
  failed_ = false;
  error_ = 0;
  unsent_ = 0;
  path_ = path;
  if (path.empty()) {
    error_ = ENOENT;
    return OpenResult::failed;
  }
  native_ = to_utf8(path);
  const auto fail = [this](OpenResult result = OpenResult::failed) {
    error_ = result == OpenResult::busy ? EWOULDBLOCK : errno;
    release();
    return result;
  };

  if (access == FileAccess::read) {
    fd_ = UniqueFd(open_no_wait(native_, O_RDONLY));
    if (!fd_.valid()) return fail();
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0 || !may_open(st, false)) return fail();
    if (!flock_retrying(fd_.get(), LOCK_SH | LOCK_NB))
      return fail(errno == EWOULDBLOCK ? OpenResult::busy : OpenResult::failed);
    return OpenResult::opened;
  }

  const std::string asked = native_;
  int flags = access == FileAccess::append ? O_WRONLY | O_APPEND : O_RDWR;
  if (access != FileAccess::update) flags |= O_CREAT;
  for (int attempt = 0; attempt < kMaxRelocks; ++attempt) {
    const WrittenName name = written_name(asked);
    native_ = name.path;
    if (name.end == NameEnd::loop) {
      errno = ELOOP;
      return fail();
    }
    if (name.end == NameEnd::foreign_link) {
      // Never written through: a replacement puts its new file in place of
      // the link itself, with the mode a new file gets; other writes are
      // refused.
      if (access != FileAccess::replace) {
        errno = EACCES;
        return fail();
      }
      fd_ = UniqueFd(create_temporary_beside(native_, temporary_, O_RDWR, 0666, temporary_left_));
      if (!fd_.valid()) return fail();
      return OpenResult::opened;
    }
    UniqueFd& locked = access == FileAccess::replace ? target_fd_ : fd_;
    created_target_ = false;
    if (access == FileAccess::replace) {
      // The target is only locked, never written: an empty one is made when
      // missing so that there is something to lock, and removed on failure.
      // A link stays: the new content replaces the file it leads to.
      locked = open_target(native_, &created_target_, target_left_);
    } else {
      locked = UniqueFd(open_no_wait(native_, flags | O_NOFOLLOW));
    }
    // A link put at the name since the walk: walked again.
    if (!locked.valid() && errno == ELOOP) continue;
    if (!locked.valid()) return fail();
    struct stat st {};
    if (::fstat(locked.get(), &st) != 0 || !may_open(st, true)) return fail();
    if (access == FileAccess::replace && !may_replace(st, native_)) {
      errno = EACCES;
      return fail();
    }
    if (access == FileAccess::replace && !S_ISREG(st.st_mode)) {
      // A device is written to, never replaced by a file of our own.
      locked.reset();
      fd_ = UniqueFd(open_no_wait(native_, O_WRONLY | O_NOFOLLOW));
      if (!fd_.valid()) return fail();
      return OpenResult::opened;
    }
    if (!flock_retrying(locked.get(), LOCK_EX | LOCK_NB))
      return fail(errno == EWOULDBLOCK ? OpenResult::busy : OpenResult::failed);
    if (!same_file(locked.get(), native_)) {
      created_target_ = false;  // what we made was replaced by another writer
      target_left_.forget();
      locked.reset();
      continue;
    }
    if (access != FileAccess::replace) return OpenResult::opened;

    fd_ = UniqueFd(create_temporary_beside(native_, temporary_, O_RDWR, 0600, temporary_left_));
    if (!fd_.valid() || !keep_mode_and_owner(fd_.get(), st)) return fail();
    return OpenResult::opened;
  }
  errno = EBUSY;
  return fail();
}

std::optional<std::uint64_t> SharedFile::size() const {
  struct stat st {};
  if (!fd_.valid() || ::fstat(fd_.get(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::size_t> SharedFile::read(void* data, std::size_t size) {
  if (!fd_.valid()) return std::nullopt;
  for (;;) {
    const ssize_t n = ::read(fd_.get(), data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      error_ = errno;
      return std::nullopt;
    }
  }
}

bool SharedFile::write(const void* data, std::size_t size) {
  if (!fd_.valid() || failed_) return false;
  if (!write_all(fd_.get(), std::string_view(static_cast<const char*>(data), size))) {
    error_ = errno;
    failed_ = true;
    return false;
  }
  // A replacement ends in fsync: its content is flushed while the rest is
  // written, so that the last wait covers only the end of a large file. A
  // thread that cannot be had leaves all to the fsync.
  unsent_ += size;
  if (!temporary_.empty() && !skip_flush_ && unsent_ >= kWriteOutStep) {
    unsent_ = 0;
    try {
      if (!write_out_) write_out_ = std::make_unique<WriteOut>(fd_.get());
      write_out_->ask();
    } catch (const std::system_error&) {
    }
  }
  return true;
}

bool SharedFile::seek(std::uint64_t offset) {
  if (!fd_.valid() || ::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool SharedFile::set_length(std::uint64_t length) {
  if (!fd_.valid() || ::ftruncate(fd_.get(), static_cast<off_t>(length)) != 0) {
    error_ = errno;
    failed_ = true;
    return false;
  }
  return true;
}

bool SharedFile::copy_status_from(const SharedFile& source) {
  struct stat st {};
  if (!fd_.valid() || !source.fd_.valid() || ::fstat(source.fd_.get(), &st) != 0) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (::fchmod(fd_.get(), st.st_mode & 07777) != 0 || ::futimens(fd_.get(), times) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool SharedFile::stop_write_out() {
  if (!write_out_) return true;
  const bool flushed = write_out_->stop();
  write_out_.reset();
  return flushed;
}

bool SharedFile::finish_content() {
  if (failed_) return false;
  if (temporary_.empty() || !fd_.valid()) return true;
  if (!stop_write_out() || (!skip_flush_ && ::fsync(fd_.get()) != 0) || !fd_.close()) {
    error_ = errno;
    failed_ = true;
    return false;
  }
  return true;
}

bool SharedFile::finish_replacement() {
  if (!stop_write_out()) return false;
  if (fd_.valid() && ((!skip_flush_ && ::fsync(fd_.get()) != 0) || !fd_.close())) return false;
  {
    // An end by a signal waits for the rename and what it makes of the
    // leftovers: it would remove the target made empty, now the new file.
    const EndHeldOff hold;
    if (!hold.held()) {
      errno = ECANCELED;
      return false;
    }
    if (::rename(temporary_.c_str(), native_.c_str()) != 0) return false;
    temporary_.clear();
    temporary_left_.forget();
    created_target_ = false;
    target_left_.forget();
  }
  if (!skip_flush_) sync_folder_of(native_);
  return true;
}

bool SharedFile::close() {
  if (!fd_.valid() && !target_fd_.valid() && temporary_.empty()) return !failed_;
  bool good = !failed_;
  if (!temporary_.empty()) {
    good = good && finish_replacement();
  } else if (fd_.valid()) {
    good = fd_.close() && good;
  }
  if (!good) {
    if (error_ == 0) error_ = errno;
    failed_ = true;
  }
  release();
  return good;
}

void SharedFile::abandon() { release(); }

// Drops whatever a replacement left behind, then lets go of the lock.
void SharedFile::release() {
  stop_write_out();
  fd_.reset();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  temporary_left_.forget();
  // Forgotten first: an end must never remove a file another writer made
  // at the name once ours is gone.
  target_left_.forget();
  if (created_target_ && target_fd_.valid() && same_file(target_fd_.get(), native_)) {
    ::unlink(native_.c_str());
  }
  created_target_ = false;
  target_fd_.reset();
}

ScopedLinkOwners::ScopedLinkOwners(LinkOwnerOf owner_of)
    : owner_of_(std::move(owner_of)), previous_(std::exchange(link_owner_of, &owner_of_)) {}

ScopedLinkOwners::~ScopedLinkOwners() { link_owner_of = previous_; }

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path,
                                                       std::uint64_t limit) {
  SharedFile file;
  if (file.open(path, FileAccess::read) != OpenResult::opened) return std::nullopt;
  const std::optional<std::uint64_t> size = file.size();
  if (!size || *size > limit) return std::nullopt;
  std::vector<std::uint8_t> bytes(*size);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::optional<std::size_t> n = file.read(bytes.data() + got, bytes.size() - got);
    if (!n) return std::nullopt;
    if (*n == 0) break;
    got += *n;
  }
  bytes.resize(got);
  return bytes;
}

bool ReplaceWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                      Durability durability) {
  SharedFile file;
  if (file.open(path, FileAccess::replace) != OpenResult::opened) return false;
  if (durability == Durability::cache) file.skip_flush();
  if (!file.write(bytes.data(), bytes.size())) {
    file.abandon();
    return false;
  }
  return file.close();
}

}  // namespace platform
