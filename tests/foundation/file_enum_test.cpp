/*
 * Checks folder listing, name patterns and folder-wide copying against small trees built on disk.
 * Full paths are cut down to the part below the scratch folder, so a test can compare them with a
 * short literal list. Comparisons between thread counts sort both lists first, while checks of
 * order use the list as it was returned. FileTree builds a five-branch tree with two links for the
 * tests that walk, copy or move; the simpler tests set up what they need themselves.
 */
#include "foundation/file_enum.h"

#include "tests/foundation/scratch_folder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Takes the list by value, so the caller's copy keeps its order and can still be used to check
// that order.
std::vector<std::wstring> sorted(std::vector<std::wstring> list) {
  std::sort(list.begin(), list.end());
  return list;
}

// Entries relative to the scratch folder, to compare against short lists.
std::vector<std::wstring> relative(const ScratchFolder& folder,
                                   const std::vector<std::wstring>& list) {
  const std::wstring root = folder.path() + L"/";
  std::vector<std::wstring> out;
  for (const auto& entry : list) {
    // An entry that does not start with the root is marked instead of dropped, so a listing that
    // strays out of the scratch folder fails the comparison and names the stray path.
    out.push_back(entry.rfind(root, 0) == 0 ? entry.substr(root.size()) : L"outside:" + entry);
  }
  return out;
}

using List = std::vector<std::wstring>;

// A file with its folders.
void put(const ScratchFolder& folder, const std::string& name, const std::string& content) {
  std::filesystem::create_directories(folder.native(name).parent_path());
  folder.file(name, content);
}

TEST(FileEnum, OneFolder) {
  ScratchFolder folder;
  put(folder, "dir/b.txt", "b");
  put(folder, "dir/a.obj", "a");
  folder.folder("dir/sub");

  // The files were made as b, then a, so this order is the listing's own and not that of creation.
  // A folder is told from a file by its trailing slash.
  const List expected = {L"dir/a.obj", L"dir/b.txt", L"dir/sub/"};
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir").c_str(), true)), expected);
  EXPECT_EQ(relative(folder, EnumFiles((folder.path("dir") + L"/").c_str(), true)), expected);
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir/*.txt").c_str(), true)), expected);
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir/b.txt").c_str(), true)), expected);
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir").c_str(), false)),
            (List{L"dir/./", L"dir/../", L"dir/a.obj", L"dir/b.txt", L"dir/sub/"}));
  // A pattern in place of the flag does filter. It ignores case, as *.TXT finds b.txt, and it
  // leaves folders out, as even * does not return sub/.
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir").c_str(), L"*.TXT")), List{L"dir/b.txt"});
  EXPECT_EQ(relative(folder, EnumFiles(folder.path("dir").c_str(), L"*")),
            (List{L"dir/a.obj", L"dir/b.txt"}));
  EXPECT_TRUE(EnumFiles_MFC(folder.path("missing"), true).empty());
  // Either kind of slash at the end marks a folder; "/b" has none and is dropped.
  EXPECT_EQ(ExtractFolders({L"/a/", L"/b", L"c\\"}), (List{L"/a/", L"c\\"}));
}

TEST(FileEnum, NamePatterns) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool match;
  };
  // A star may stand for nothing, so a*b takes "ab", but the fixed pieces may not overlap: "aba"
  // fails ab*ab because the two pieces need four characters. A question mark is an ordinary
  // character here. "*.*" needs a real dot, so README fails. A pattern without a star need not
  // cover the whole name, as abc accepts "abcxabc".
  const Case cases[] = {
      {L"README", L"*.*", false}, {L"a.b", L"*.*", true},
      {L"x.obj", L"*.OBJ", true}, {L"Model.OBJ", L"*.obj", true},
      {L"x?z", L"x?z", true},     {L"xyz", L"x?z", false},
      {L"abab", L"ab*ab", true},  {L"ab123ab", L"ab*ab", true},
      {L"aba", L"ab*ab", false},  {L"axb", L"a*b", true},
      {L"ab", L"a*b", true},      {L"acb", L"a*b*c", false},
      {L"abc", L"abc", true},     {L"abcxabc", L"abc", true},
      {L"abd", L"abc", false},    {L"any", L"", true},
      {L"any", L"***", true},     {L"a.txt", L"*.txt*", true},
  };
  for (const auto& c : cases) {
    // The folder in front must not take part in the match: a*b has to accept "/some/dir/axb",
    // although that path does not begin with a.
    EXPECT_EQ(ExtractFiles_match(std::wstring(L"/some/dir/") + c.name, c.pattern), c.match)
        << "name " << platform::to_utf8(c.name) << ", pattern " << platform::to_utf8(c.pattern);
  }
}

class FileTree : public ::testing::Test {
 protected:
  FileTree() {
    folder.file("top.txt", "t");
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      const std::string top = name;
      put(folder, top + "/f.txt", "x");
      put(folder, top + "/deep/g.obj", "y");
      put(folder, top + "/deep/deeper/h.txt", "z");
    }
    folder.folder("empty");
    // A link back up the tree and one out of it: listed, never walked.
    std::filesystem::create_symlink(folder.native(""), folder.native("a/deep/loop"));
    // Walking through this link would pull the whole file system into the list.
    std::filesystem::create_symlink("/", folder.native("b/root"));
  }

  // GoogleTest builds a new fixture object for each test, so a test that moves files out of the
  // tree does not disturb the next one.
  ScratchFolder folder;
};

TEST_F(FileTree, SameEntriesWithOneAndWithFourThreads) {
  // The OpenMP thread count outlives the test, so it is saved here and put back before the checks.
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  const List one = EnumFilesTree(folder.path().c_str());
  omp_set_num_threads(4);
  const List four = EnumFilesTree(folder.path().c_str());
  omp_set_num_threads(threads);

  // Sorting removes the order but keeps duplicates, so an entry found by two threads would still
  // make the lists differ.
  EXPECT_EQ(sorted(one), sorted(four));
  EXPECT_EQ(sorted(one), sorted(EnumFilesTree1(folder.path().c_str())));
  const List all = sorted(relative(folder, one));
  // Each lettered folder adds f.txt, deep/, deep/g.obj, deep/deeper/ and deep/deeper/h.txt, which
  // gives 7 + 25 + 2 = 34 entries.
  EXPECT_EQ(all.size(), 7u + 5u * 5u + 2u);  // 7 at the top, 5 below each folder, 2 links
  EXPECT_TRUE(std::binary_search(all.begin(), all.end(), L"a/deep/loop/"));
  EXPECT_TRUE(std::binary_search(all.begin(), all.end(), L"b/root/"));
  EXPECT_FALSE(std::binary_search(all.begin(), all.end(), L"a/deep/loop/top.txt"));

  // The top folder's own entries come first; each block is breadth first.
  const List rel = relative(folder, EnumFilesTree1(folder.path().c_str()));
  EXPECT_EQ(List(rel.begin(), rel.begin() + 7),
            (List{L"a/", L"b/", L"c/", L"d/", L"e/", L"empty/", L"top.txt"}));
  // The eighth entry opens the block of folder a, where a/deep/ sorts ahead of a/f.txt.
  EXPECT_EQ(rel[7], L"a/deep/");

  EXPECT_EQ(sorted(relative(folder, EnumFilesTree(folder.path().c_str(), L"*.txt"))),
            (List{L"a/deep/deeper/h.txt", L"a/f.txt", L"b/deep/deeper/h.txt", L"b/f.txt",
                  L"c/deep/deeper/h.txt", L"c/f.txt", L"d/deep/deeper/h.txt", L"d/f.txt",
                  L"e/deep/deeper/h.txt", L"e/f.txt", L"top.txt"}));
  EXPECT_TRUE(EnumFilesTree(folder.path("empty").c_str()).empty());
  // Without subfolders the walk must give the same list as the plain listing, order included, so
  // nothing is sorted here.
  EXPECT_EQ(EnumFilesTree(folder.path("a/deep/deeper").c_str()),
            EnumFiles(folder.path("a/deep/deeper").c_str(), true));
}

TEST_F(FileTree, FoldersOfATree) {
  const List folders = relative(folder, EnumFoldersTree(folder.path().c_str()));
  EXPECT_EQ(List(folders.begin(), folders.begin() + 6),
            (List{L"a/", L"b/", L"c/", L"d/", L"e/", L"empty/"}));
  EXPECT_EQ(folders.size(), 6u + 5u * 2u + 2u);  // the two links are listed
  for (const auto& entry : folders) EXPECT_EQ(entry.back(), L'/') << platform::to_utf8(entry);

  List older;
  // This older call counts the start folder as well and leaves the links out: 1 + 6 + 10 = 17,
  // against 18 entries above, where the links are in and the start folder is not.
  EXPECT_EQ(FolderEnumFolders(folder.path() + L"/", &older), 1 + 6 + 5 * 2);
  EXPECT_EQ(older.front(), folder.path());
  EXPECT_EQ(FolderEnumFolders(folder.path("empty"), &older), 1);
  EXPECT_EQ(FolderEnumFolders(folder.path("missing"), &older), 0);
}

TEST_F(FileTree, CopiesAndMovesFilesIntoAnotherFolder) {
  // The two names differ just by a trailing slash and must still be recognised as the same folder.
  EXPECT_FALSE(Folder_Copy_or_Move(folder.path("a").c_str(), (folder.path("a") + L"/").c_str(),
                                   false, true));
  EXPECT_FALSE(Folder_Copy_or_Move(folder.path("missing/*.txt").c_str(), folder.path("out").c_str(),
                                   false, false));
  EXPECT_FALSE(Folder_Copy_or_Move(L"", folder.path("out").c_str(), false, false));

  // The last argument takes the subfolders along; the third one chooses between copying and
  // moving.
  ASSERT_TRUE(
      Folder_Copy_or_Move(folder.path("c").c_str(), folder.path("out").c_str(), false, true));
  EXPECT_TRUE(std::filesystem::exists(folder.native("out/f.txt")));
  EXPECT_TRUE(std::filesystem::exists(folder.native("out/deep/deeper/h.txt")));
  EXPECT_TRUE(std::filesystem::exists(folder.native("c/f.txt")));

  ASSERT_TRUE(Folder_Copy_or_Move(folder.path("d/deep/*.obj").c_str(), folder.path("moved").c_str(),
                                  true, false));
  EXPECT_TRUE(std::filesystem::exists(folder.native("moved/g.obj")));
  EXPECT_FALSE(std::filesystem::exists(folder.native("d/deep/g.obj")));
  EXPECT_FALSE(std::filesystem::exists(folder.native("moved/deeper")));
}

TEST(FileEnum, OlderLayerPatterns) {
  ScratchFolder folder;
  for (const char* name : {"a.txt", "ab.txt", "abc.TXT", "ab.obj"}) folder.file(name, "x");
  List found;
  // In this layer a question mark stands for exactly one character, so of a.txt, ab.txt and
  // abc.TXT just ab.txt fits.
  EXPECT_EQ(FolderEnumFiles(folder.path(), &found, L"??.txt", 1), 1);
  EXPECT_EQ(found, List{folder.path("ab.txt")});
  EXPECT_EQ(FolderEnumFiles(folder.path(), nullptr, L"*.txt", 1), 3);
  EXPECT_EQ(FolderEnumFiles(folder.path() + L"/", nullptr, L"*.*", 1), 4);
  EXPECT_EQ(FolderEnumFiles(folder.path(), nullptr, L"*.*", 0), 6);  // with . and ..
  EXPECT_EQ(FolderF_EnumFiles(folder.path("ab.*"), &found), 2);
  // The list still held an entry from the first call, so the call replaces the contents and does
  // not append.
  EXPECT_EQ(found, (List{folder.path("ab.obj"), folder.path("ab.txt")}));
  EXPECT_EQ(FolderF_EnumFiles(L"ab.*", &found), 0);
  // A folder named twice is read twice, and its file is counted twice.
  EXPECT_EQ(FoldersEnumFiles({folder.path(), folder.path()}, &found, L"a.txt"), 2);
}

}  // namespace
