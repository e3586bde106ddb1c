#include "platform/folder_watch.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ATTRIB |
                                        IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

}  // namespace

FolderWatch::FolderWatch(const fs::path& root, Skip skip)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), skip_(std::move(skip)) {
  if (!fd_.valid() || !IsFolder(root)) return;
  Add(root, nullptr);
  ok_ = !lost_;
  lost_ = false;
}

void FolderWatch::Add(const fs::path& root, Changes* found) {
  // From a list of folders still to watch, without recursion: a deep tree
  // needs no deep stack.
  std::vector<fs::path> pending = {root};
  while (!pending.empty()) {
    const fs::path folder = std::move(pending.back());
    pending.pop_back();
    if (skip_ && skip_(folder)) continue;
    const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), kFolderEvents);
    if (wd < 0) {
      // Gone meanwhile is no loss; the watch limit or a file system that
      // cannot be watched is.
      if (errno != ENOENT && errno != ENOTDIR) lost_ = true;
      continue;
    }
    folders_[wd] = folder;
    // Stepped with an error code: a folder that fails to read partway ends
    // its listing instead of throwing out of the watch.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      const fs::file_status status = it->symlink_status(typeError);
      if (fs::is_directory(status))
        pending.push_back(it->path());
      else if (found != nullptr && fs::is_regular_file(status))
        found->files.push_back(it->path());
    }
  }
}

FolderWatch::Changes FolderWatch::Take() {
  Changes changes;
  if (!ok_) {
    changes.complete = false;
    return changes;
  }
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof(inotify_event);
      at += ssize_t(sizeof(inotify_event) + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        lost_ = true;
        continue;
      }
      const auto folder = folders_.find(event.wd);
      if (folder == folders_.end()) continue;
      if (event.mask & IN_IGNORED) {
        folders_.erase(folder);
        continue;
      }
      if (event.len == 0) continue;
      const fs::path path = folder->second / std::string(name, ::strnlen(name, event.len));
      if (event.mask & IN_ISDIR) {
        if (event.mask & (IN_CREATE | IN_MOVED_TO)) Add(path, &changes);
      } else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB)) {
        changes.files.push_back(path);
      }
    }
  }
  std::sort(changes.files.begin(), changes.files.end());
  changes.files.erase(std::unique(changes.files.begin(), changes.files.end()), changes.files.end());
  changes.complete = !lost_;
  lost_ = false;
  return changes;
}

}  // namespace platform
