/*
 * Lists the files of a folder tree breadth first with a queue, passing over folders that are or
 * lie in one of the suite's own. That test compares normalised paths part by part, and a single
 * folder can be asked about with it too. The suite's folders are looked up once per call, so a
 * listing keeps one set for its whole walk.
 */
#include "apps/lunbri/watch_tree.h"

#include "foundation/suite_folders.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "platform/thumbnail_cache.h"

#include <algorithm>
#include <deque>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A trailing separator leaves an empty last part that would spoil the comparison in Within:
// "/a/b/" becomes "/a/b", while a bare root stays as it is.
fs::path Normal(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
    normal = normal.parent_path();
  return normal;
}

std::vector<fs::path> SuiteFolders() {
  std::vector<fs::path> folders;
  for (const std::wstring& folder : {platform::suite_temp_folder(), q_get_setting_path()})
    if (!folder.empty()) folders.push_back(Normal(platform::to_utf8(folder)));
  const std::string thumbnails = platform::thumbnail_cache_folder();
  if (!thumbnails.empty()) folders.push_back(Normal(thumbnails));
  return folders;
}

// Whole parts are compared, not characters: "/t/suite" holds "/t/suite/x" and itself, but not
// "/t/suite2".
bool Within(const fs::path& path, const fs::path& folder) {
  const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

}  // namespace

bool Watch_IsSuiteFolder(const fs::path& folder) {
  const fs::path normal = Normal(folder);
  for (const fs::path& suite : SuiteFolders())
    if (Within(normal, suite)) return true;
  return false;
}

std::vector<std::wstring> Watch_ListTree(const std::wstring& folder) {
  std::vector<std::wstring> files;
  const std::vector<fs::path> suite = SuiteFolders();
  const auto isSuite = [&suite](const fs::path& path) {
    const fs::path normal = Normal(path);
    return std::any_of(suite.begin(), suite.end(),
                       [&normal](const fs::path& s) { return Within(normal, s); });
  };
  std::deque<fs::path> pending = {fs::path(platform::to_utf8(folder))};
  while (!pending.empty()) {
    const fs::path current = std::move(pending.front());
    pending.pop_front();
    // Tested on leaving the queue, so the starting folder is checked as well: a watched folder
    // inside the suite's own gives an empty list.
    if (isSuite(current)) continue;
    std::vector<fs::path> entries;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries, and the walk goes on.
    for (const auto& entry : fs::directory_iterator(current, ec)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
      std::error_code typeError;
      // The link itself is examined, not its target, so a link to a folder is listed as a file and
      // cannot lead the walk in circles.
      const fs::file_status status = fs::symlink_status(entry, typeError);
      if (fs::is_directory(status))
        pending.push_back(entry);
      else
        files.push_back(platform::from_utf8(entry.string()));
    }
  }
  return files;
}
