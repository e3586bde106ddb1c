/*
 * Checks the folder watch against real files: a tree is built, the watch is started on it, files
 * are changed, and Take() must return just the changes since the previous call. The order matters,
 * since files written before the watch starts must not be reported.
 */
#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

TEST(FolderWatch, ReportsWrittenMovedAndNewFilesButNotTheSkippedFolders) {
  const fs::path root = fs::path(std::getenv("TMPDIR")) / "folder_watch";
  // Clears what an interrupted earlier run may have left, which would otherwise be part of the
  // starting tree.
  fs::remove_all(root);
  WriteFile(root / "old.stl");
  WriteFile(root / "skip/inside.stl");
  WriteFile(root / "sub/kept.stl");
  // Lies beside the watched root, so the later rename brings in a file that the watch has not
  // seen.
  WriteFile(root.parent_path() / "outside.stl");
  platform::FolderWatch watch(root,
                              [&root](const fs::path& folder) { return folder == root / "skip"; });
  ASSERT_TRUE(watch.ok());
  EXPECT_TRUE(watch.Take().files.empty());  // an idle tree tells nothing

  WriteFile(root / "sub/new.obj");
  WriteFile(root / "skip/also.obj");
  fs::rename(root.parent_path() / "outside.stl", root / "moved.stl");
  WriteFile(root / "made/later/deep.ply");  // folders made after the watch began
  // Null times set both timestamps to now; the contents stay as they were, yet the file must be
  // reported.
  ASSERT_EQ(::utimensat(AT_FDCWD, (root / "old.stl").c_str(), nullptr, 0), 0);  // as touch does
  const platform::FolderWatch::Changes changes = watch.Take();
  EXPECT_TRUE(changes.complete);
  // The comparison depends on order: paths are expected sorted, not in the order of the changes,
  // and skip/also.obj must be absent.
  EXPECT_EQ(changes.files, (std::vector<fs::path>{root / "made/later/deep.ply", root / "moved.stl",
                                                  root / "old.stl", root / "sub/new.obj"}));
  EXPECT_TRUE(watch.Take().files.empty());
  // What happens in a folder made meanwhile is seen too.
  WriteFile(root / "made/later/second.ply");
  EXPECT_EQ(watch.Take().files, std::vector<fs::path>{root / "made/later/second.ply"});
  fs::remove_all(root);
}

TEST(FolderWatch, NoFolderNoWatch) {
  const platform::FolderWatch watch(fs::path(std::getenv("TMPDIR")) / "no-such-folder", {});
  EXPECT_FALSE(watch.ok());
}

}  // namespace
