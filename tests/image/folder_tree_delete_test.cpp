/*
 * Each test builds a scratch tree, has a child process register it for deletion, and looks at the
 * disk once that process has ended. The deletions run when the registering process ends, so the
 * test could not register the tree itself and still check the result. A child that exits with
 * anything but 0 stops the test before the disk is checked.
 */
#include "image/folder_tree_delete.h"
#include "platform/process.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quenta_test {
// The second program, built beside the tests.
extern const char* const tree_delete_child;
}  // namespace quenta_test

namespace {

bool RunChild(const char* how, const std::wstring& folder) {
  platform::StartRequest request;
  request.program = platform::from_utf8(quenta_test::tree_delete_child);
  request.arguments = {platform::from_utf8(how), folder};
  const auto status = platform::run_and_wait(request);
  return status && *status == 0;
}

TEST(FolderTreeDelete, FilesTreeRemovesTheWholeTreeAtTheEnd) {
  ScratchFolder scratch;
  scratch.folder("work/sub/deeper");
  scratch.file("work/a.txt", "a");
  scratch.file("work/sub/b.txt", "b");
  scratch.file("work/sub/deeper/c.txt", "c");
  scratch.folder("empty");
  ASSERT_TRUE(RunChild("files", scratch.path("work")));
  EXPECT_FALSE(std::filesystem::exists(scratch.native("work")));
  ASSERT_TRUE(RunChild("files", scratch.path("empty")));
  EXPECT_FALSE(std::filesystem::exists(scratch.native("empty")));
}

TEST(FolderTreeDelete, EmptyFolderTakesOnlyFoldersAndThumbsDb) {
  ScratchFolder scratch;
  scratch.folder("upload/one");
  scratch.folder("upload/two");
  scratch.file("upload/one/Thumbs.db", "cache");
  scratch.file("upload/two/model.html", "kept");
  ASSERT_TRUE(RunChild("empty", scratch.path("upload")));
  // Thumbs.db was the only file in "one", so that folder goes. model.html keeps "two", and with it
  // "upload".
  EXPECT_FALSE(std::filesystem::exists(scratch.native("upload/one")));
  EXPECT_EQ(file_bytes(scratch.path("upload/two/model.html")), "kept");
  EXPECT_TRUE(std::filesystem::exists(scratch.native("upload")));
}

}  // namespace
