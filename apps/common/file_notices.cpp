/*
 * Checks file access before an open or a save, words and shows the messages of a failed open, and
 * clears away files that a job added to its output folder. The checks only ask the system and
 * change nothing.
 */
#include "apps/common/file_notices.h"

#include <unistd.h>

#include <system_error>

#include "foundation/trace_log.h"
#include "platform/host.h"

namespace notices {

namespace {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

bool CanRead(const std::wstring& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec) && ::access(fs::path(path).c_str(), R_OK) == 0;
}

bool CanWrite(const std::wstring& path) {
  const fs::path file(path);
  std::error_code ec;
  const fs::path folder = FolderOf(file);
  // The folder must be writable even when the file already exists.
  if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  // The link itself is asked first: a link to a missing target counts as existing and is then
  // refused, as its target is no regular file.
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return true;
  return fs::is_regular_file(fs::status(file, ec)) && ::access(file.c_str(), W_OK) == 0;
}

std::wstring OpenFailure(const std::wstring& path, const std::wstring& refusal) {
  return (CanRead(path) ? kNotSupported : kCannotRead) + path +
         (refusal.empty() ? std::wstring() : L"\n" + refusal);
}

void ShowOpenNotices(const std::vector<std::wstring>& found, const std::wstring& path,
                     bool nothingRead, const std::wstring& refusal) {
  for (const std::wstring& notice : found) LogMessageBox(notice.c_str(), platform::mb_ok);
  // The general message appears only when no specific notice has been shown.
  if (nothingRead && found.empty())
    LogMessageBox(OpenFailure(path, refusal).c_str(), platform::mb_ok);
}

FolderSnapshot::FolderSnapshot(const std::wstring& output) : folder_(FolderOf(output)) {
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    before_.insert(it->path());
}

void FolderSnapshot::RemoveAdded() const {
  std::error_code ec;
  // Names are collected before anything is removed, so the folder does not change under the
  // iterator. Files that were there before stay, even if rewritten since, and subfolders are left
  // alone.
  std::set<fs::path> added;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!before_.contains(it->path()) && it->is_regular_file(kind)) added.insert(it->path());
  }
  for (const fs::path& file : added) fs::remove(file, ec);
}

}  // namespace notices
