// The changes of a folder tree as the kernel reports them (inotify), so that
// a watcher looks only at what changed instead of listing the whole tree:
// files written and closed, moved or linked in, or whose attributes changed.
// Folders made or moved into the tree are watched in their turn and their
// files reported. Folders that `skip` names are neither watched nor entered.
// Reading the events never blocks; the object is used by one thread.
#pragma once

#include "platform/unique_fd.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace platform {

class FolderWatch {
 public:
  using Skip = std::function<bool(const std::filesystem::path& folder)>;

  FolderWatch(const std::filesystem::path& root, Skip skip);
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False when the tree cannot be watched (no inotify, more folders than the
  // user's watch limit, a root that is no folder): the caller lists the tree.
  bool ok() const { return ok_; }

  struct Changes {
    std::vector<std::filesystem::path> files;  // sorted, each once
    // False when the kernel dropped events or a folder could not be watched:
    // the caller has to look at the whole tree once more.
    bool complete = true;
  };
  // What changed since the last call.
  Changes Take();

 private:
  void Add(const std::filesystem::path& folder, Changes* found);

  UniqueFd fd_;
  Skip skip_;
  std::map<int, std::filesystem::path> folders_;  // by watch descriptor
  bool ok_ = false;
  bool lost_ = false;
};

}  // namespace platform
