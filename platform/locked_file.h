// Whole-file reads and atomic rewrites of the small files that several of the
// suite's programs share (settings files, the registry store). Every access
// takes the file's advisory lock: shared to read, exclusive to rewrite. A
// rewrite goes to a temporary file in the same folder that is flushed and then
// renamed over the old one, so a reader sees the old or the new file, never
// half of one.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class ReadStatus { ok, missing, failed };

struct FileBytes {
  ReadStatus status = ReadStatus::missing;
  std::string bytes;
};

// Larger files are taken as unreadable: settings are small, and a huge file
// must not make every settings read allocate its size.
inline constexpr std::size_t kMaxLockedFileSize = std::size_t{64} << 20;

FileBytes read_locked(const std::wstring& file);

// Gets the current content (null when the file does not exist) and returns
// the new content, or nothing to leave the file as it is.
using FileEdit = std::function<std::optional<std::string>(const std::string* current)>;

// Read, edit and replace under the exclusive lock. Fails, leaving the file
// untouched, when an existing file cannot be read, is read-only (no owner
// write bit) or the new file cannot be written completely. A symbolic link
// is followed, so the link itself stays.
bool rewrite_locked(const std::wstring& file, const FileEdit& edit);

}  // namespace platform
