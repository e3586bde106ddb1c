// A file opened the way the suite's programs share files with each other:
// readers take the file's advisory lock shared, writers take it exclusive,
// and neither waits for it. A lock held by another open is reported as
// `busy`, the "sharing violation" that the waiting opens retry on.
//
// A file opened to be replaced is never written in place: the bytes go to a
// temporary file in the same folder, and close() renames it over the target
// once every write, the flush and the close have succeeded. A replacement
// that fails, or that is abandoned, leaves the old file as it was. A device
// (/dev/null) is written to directly.
#pragma once

#include "platform/leftovers.h"
#include "platform/unique_fd.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileAccess {
  read,             // existing file, shared lock
  replace,          // new content, created when missing; exclusive lock
  append,           // writes at the end, created when missing; exclusive lock
  update,           // existing file read and written in place; exclusive lock
  update_or_create  // the same, created when missing
};

enum class OpenResult { opened, busy, failed };

class SharedFile {
 public:
  SharedFile();
  // Closes; a replacement that was not closed is abandoned.
  ~SharedFile();
  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  // Opens `path` (closing what was open). A symbolic link is followed, and a
  // replacement keeps the link, as long as the link is the user's own or the
  // system's: a replacement puts its new file in place of another user's
  // link, and other writes refuse it. Only regular files are opened, and
  // devices for writing; replacing refuses a read-only file (no owner write
  // bit). The temporary file of a replacement, and a target it made empty,
  // are leftovers (leftovers.h) until the close renames one over the other.
  OpenResult open(const std::wstring& path, FileAccess access);

  bool is_open() const { return fd_.valid(); }
  explicit operator bool() const { return is_open(); }
  const std::wstring& path() const { return path_; }
  // The descriptor of the open file (-1 when none), for mapping it.
  int native_handle() const { return fd_.get(); }
  // The errno of the last failure (EWOULDBLOCK for a busy lock).
  int error() const { return error_; }

  // The size of what is read or written now: the new content while replacing.
  std::optional<std::uint64_t> size() const;
  // Reads up to `size` bytes; the count read, 0 at the end, nothing on error.
  std::optional<std::size_t> read(void* data, std::size_t size);
  // Writes all bytes or reports false; after a failure every later write and
  // the close report false too.
  bool write(const void* data, std::size_t size);
  bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
  bool seek(std::uint64_t offset);
  bool set_length(std::uint64_t length);
  // Gives what is written the permission bits and the access and
  // modification times of `source`, as a copy keeps them. Call it after the
  // last write.
  bool copy_status_from(const SharedFile& source);
  // For a replacement of a file that can be made again (a cache): nothing
  // waits for the disk, neither the new content nor the rename. A crash may
  // then leave the old file or a short one, which its readers refuse as any
  // bad file. Other opens are not changed. The next open() undoes it.
  void skip_flush() { skip_flush_ = true; }

  // For a replacement: flushes the new content to disk and closes it, so
  // that close() only has the rename left; true when every write and this
  // succeeded. Lets a writer of several files commit them only when all are
  // whole. Other opens: the same as a successful flush, nothing closed.
  bool finish_content();
  // Finishes the file: flushes and closes it and, for a replacement, renames
  // the new content over the target. True only when every step and every
  // earlier write succeeded. Closing a closed file repeats that answer.
  bool close();
  // Drops a replacement (the target stays as it was) and closes.
  void abandon();

 private:
  class WriteOut;

  void release();
  // Stops the write-out of a replacement; false when one of its flushes
  // failed.
  bool stop_write_out();
  bool finish_replacement();

  UniqueFd fd_;         // the file read or written
  UniqueFd target_fd_;  // while replacing: the target, which holds the lock
  std::wstring path_;
  std::string native_;                   // the target, symbolic links resolved
  std::string temporary_;                // while replacing: the new content's file
  Leftover temporary_left_;              // its registration
  Leftover target_left_;                 // a target made empty, until replaced
  bool created_target_ = false;          // replacing made an empty target to lock
  std::uint64_t unsent_ = 0;             // written since the last write-out was asked for
  std::unique_ptr<WriteOut> write_out_;  // a large replacement's, once asked for
  bool skip_flush_ = false;
  bool failed_ = false;
  int error_ = 0;
};

// Who owns a link, as writes see it: a link and its lstat.
using LinkOwnerOf = std::function<uid_t(const std::string& link, const struct stat& st)>;

// For tests: writes ask `owner_of` who owns each link they meet, for the
// guard's lifetime, so that a test's own links can count as another user's.
// Guards nest; install and remove them while no other thread opens files.
class ScopedLinkOwners {
 public:
  explicit ScopedLinkOwners(LinkOwnerOf owner_of);
  ~ScopedLinkOwners();
  ScopedLinkOwners(const ScopedLinkOwners&) = delete;
  ScopedLinkOwners& operator=(const ScopedLinkOwners&) = delete;

 private:
  LinkOwnerOf owner_of_;
  const LinkOwnerOf* previous_;
};

// The whole content of a file, read under a shared lock; nothing when it
// cannot be opened or read, or holds more than `limit` bytes.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path,
                                                       std::uint64_t limit);

// How a replacement ends: `synced` waits until the content and the rename are
// on the disk (what the user keeps); `cache` does not (SharedFile::skip_flush).
enum class Durability { synced, cache };

// Replaces the file's content by `bytes`, written beside it and renamed over
// it; false, leaving an old file as it was, when any step fails.
bool ReplaceWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                      Durability durability = Durability::synced);

}  // namespace platform
