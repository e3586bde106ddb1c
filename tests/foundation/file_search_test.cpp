#include "foundation/file_search.h"

#include "tests/foundation/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// root/a/x.exe, root/a/b/c/, root/a/d/y.txt, root/top.txt, root/t/*.txt
class SearchTree : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.folder("a/b/c");
    tree.folder("a/d");
    tree.folder("t");
    tree.file("a/x.exe", "x");
    tree.file("a/d/y.txt", "y");
    tree.file("top.txt", "t");
    tree.file("t/one.txt", "1");
    tree.file("t/two.txt", "2");
    tree.file("t/other.doc", "3");
  }
  std::wstring path(const std::string& name) const { return tree.path(name); }

  ScratchFolder tree;
};

TEST_F(SearchTree, SearchFilePathLooksNearTheExpectedPlace) {
  const struct {
    std::wstring file;
    int level;
    std::wstring expected;
  } cases[] = {
      // The parent, through the ".." entry of the file's folder.
      {path("a/b/x.exe"), 2, path("a/x.exe")},
      {path("a/b/x.exe"), 1, path("a/x.exe")},
      // A sibling folder of the file's folder: the second search.
      {path("a/b/y.txt"), 2, path("a/d/y.txt")},
      {path("a/b/y.txt"), 1, path("a/b/y.txt")},
      // Two levels up only with level 2 or more.
      {path("a/b/c/top.txt"), 1, path("a/b/c/top.txt")},
      {path("a/b/c/top.txt"), 3, path("top.txt")},
      // A folder that does not exist: looked for there, given back.
      {path("missing/q.exe"), 2, path("missing/q.exe")},
      {path("a/b/none.bin"), 4, path("a/b/none.bin")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchFilePath(c.file, c.level), c.expected)
        << platform::to_utf8(c.file) << " " << c.level;
  }
}

TEST_F(SearchTree, SearchEachNameQuotesEveryMatch) {
  EXPECT_EQ(SearchEachName(path("t/*.txt")),
            L"\"" + path("t/one.txt") + L"\" \"" + path("t/two.txt") + L"\" ");
  EXPECT_EQ(SearchEachName(path("t/*.none")), L"");
  EXPECT_EQ(SearchEachName(path("missing/*.txt")), L"");
}

TEST_F(SearchTree, ResultsByIndexAndAsAList) {
  SearchFile search;
  ASSERT_EQ(search.Search(path("t/*")), 1);
  EXPECT_EQ(search.GetRoot(), path("t"));
  // "*" also matches the dot entries, as the directory search does.
  ASSERT_EQ(search.GetCount(), 5);
  EXPECT_EQ(search.GetPath(-1), L"");
  EXPECT_EQ(search.GetPath(search.GetCount()), L"");

  std::vector<std::wstring> files;
  search.GetPath(&files, 1, 0);
  EXPECT_EQ(files,
            (std::vector<std::wstring>{path("t/one.txt"), path("t/other.doc"), path("t/two.txt")}));

  search.Clear();
  EXPECT_EQ(search.GetCount(), 0);
  EXPECT_EQ(search.GetRoot(), L"");
}

TEST_F(SearchTree, DepthSearchCollectsGenerationsBelowTheFolder) {
  SearchFile search;
  // Depth 1: the folder, its parent and their children; c is a grandchild.
  EXPECT_EQ(search.Search(path("a/*.exe"), 1), 1);
  EXPECT_EQ(search.GetPath(0), path("a/x.exe"));
  SearchFile deeper;
  tree.file("a/b/c/deep.exe", "d");
  EXPECT_EQ(deeper.Search(path("a/deep.exe"), 1), 0);
  EXPECT_EQ(deeper.Search(path("a/deep.exe"), 2), 1);
  EXPECT_EQ(deeper.GetPath(0), path("a/b/c/deep.exe"));
}

TEST_F(SearchTree, FolderTreeIsListedDepthFirstWithTrailingSeparators) {
  SearchFolder search;
  EXPECT_EQ(search.Search(path("a"), 1, 1), 1);
  std::vector<std::wstring> folders;
  search.GetPath(&folders, 0, 1);
  EXPECT_EQ(folders, (std::vector<std::wstring>{path("a") + L"/", path("a/b/"), path("a/b/c/"),
                                                path("a/d/")}));

  SearchFolder one;
  one.Search(path("a/*"));
  one.GetPath(&folders, 0, 1);
  EXPECT_EQ(folders, (std::vector<std::wstring>{path("a/b/"), path("a/d/")}));
}

TEST_F(SearchTree, LinksBackUpTheTreeEndTheWalk) {
  std::filesystem::create_directory_symlink(tree.native(""), tree.native("a/up"));
  std::filesystem::create_directory_symlink(tree.native("a"), tree.native("a/b/again"));
  SearchFolder folders;
  folders.Search(path("a"), 1, 1);
  EXPECT_EQ(folders.GetCount(), 6);  // a, again, b, c, d and up, each once
  SearchFile files;
  EXPECT_EQ(files.Search(path("a/none.bin"), 8), 0);
}

}  // namespace
