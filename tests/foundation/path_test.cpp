/*
 * Pins how paths are taken apart, given new extensions, normalized, made absolute and shortened
 * for display, with both "/" and "\" accepted as separators. Most tests are tables, and many run a
 * row through several functions so that their answers stay consistent. Two layers are covered: the
 * Path_ functions answer a missing part with empty text, while the older GetFile functions may
 * answer with question-mark placeholders. Both use a lone "\" as the folder of a path without a
 * separator, so callers can tell that from an empty folder or the root.
 */
#include "foundation/path.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// One path and its expected parts. The name is what follows the last separator; its last dot
// divides title from extension, and the extension is given without that dot. The base is the path
// up to the end of the title, so it keeps the folder and the original separators.
struct PartsCase {
  const wchar_t* path;
  const wchar_t* dir;
  const wchar_t* name;
  const wchar_t* title;
  const wchar_t* ext;
  const wchar_t* base;
};

TEST(PathParts, WideLayerTakesPathsApart) {
  // In /x/a.b.c the last dot counts, giving title a.b, extension c and base /x/a.b. A name that
  // begins with its only dot has an empty title, and a name of one blank has no title either, so
  // the base ends at the separator in both cases.
  const PartsCase cases[] = {
      {L"/home/u/file.txt", L"/home/u", L"file.txt", L"file", L"txt", L"/home/u/file"},
      {L"C:\\dir\\file.txt", L"C:\\dir", L"file.txt", L"file", L"txt", L"C:\\dir\\file"},
      // A bare name has no folder: "\" marks that, and its base stays bare.
      {L"file.txt", L"\\", L"file.txt", L"file", L"txt", L"file"},
      {L"/file.txt", L"/", L"file.txt", L"file", L"txt", L"/file"},
      {L"/", L"", L"", L"", L"", L"/"},  // walking up ends: "/", "", then "\"
      {L"\\file.txt", L"", L"file.txt", L"file", L"txt", L"\\file"},
      {L"", L"\\", L"", L"", L"", L""},
      {L"dir/", L"dir", L"", L"", L"", L"dir/"},
      // Whichever separator comes last ends the folder.
      {L"a\\b/c.obj", L"a\\b", L"c.obj", L"c", L"obj", L"a\\b/c"},
      {L"/m/tex\\wood.png", L"/m/tex", L"wood.png", L"wood", L"png", L"/m/tex\\wood"},
      // Only the name is searched for a dot.
      {L"C:\\dir.v2\\file", L"C:\\dir.v2", L"file", L"file", L"", L"C:\\dir.v2\\file"},
      {L"/x/a.b.c", L"/x", L"a.b.c", L"a.b", L"c", L"/x/a.b"},
      {L"/x/.txt", L"/x", L".txt", L"", L"txt", L"/x/"},
      // A question mark (placeholder, mask) leaves neither title nor extension;
      // an asterisk does not.
      {L"/x/a?.txt", L"/x", L"a?.txt", L"", L"", L"/x/"},
      {L"/x/*.txt", L"/x", L"*.txt", L"*", L"txt", L"/x/*"},
      {L"/x/ ", L"/x", L" ", L"", L"", L"/x/"},
  };
  for (const auto& c : cases) {
    // Adds the path to every failure in this pass, since the checks below would otherwise not tell
    // which row failed.
    SCOPED_TRACE(testing::Message() << "path: \"" << c.path << "\"");
    EXPECT_EQ(Path_GetDir(c.path), c.dir);
    EXPECT_EQ(Path_GetName(c.path), c.name);
    EXPECT_EQ(Path_GetTitle(c.path), c.title);
    EXPECT_EQ(Path_GetExt(c.path), c.ext);
    EXPECT_EQ(Path_GetBase(c.path), c.base);
    // The wide-string overloads answer the same as the pointer ones.
    const std::wstring path = c.path;
    EXPECT_EQ(Path_GetDir(path), c.dir);
    EXPECT_EQ(Path_GetBase(path), c.base);
  }
}

TEST(PathParts, WalkingUpFoldersReachesTheNoFolderMark) {
  std::wstring dir = L"/a/b/c.txt";
  std::vector<std::wstring> chain;
  // Each pass stores the parent and continues from it, so the "\" mark is itself recorded before
  // the condition ends the loop. The guard turns a walk that no longer reaches the mark into a
  // failed comparison after ten steps instead of an endless loop.
  for (int guard = 0; guard < 10 && dir != L"\\"; ++guard) chain.push_back(dir = GetFileDir(dir));
  const std::vector<std::wstring> expected = {L"/a/b", L"/a", L"/", L"", L"\\"};
  EXPECT_EQ(chain, expected);
}

TEST(PathParts, NullPointerReadsAsEmptyText) {
  // A typed variable, so that the pointer overloads are chosen.
  const wchar_t* none = nullptr;
  EXPECT_EQ(Path_GetName(none), L"");
  EXPECT_EQ(Path_GetDir(none), L"\\");
  EXPECT_EQ(Path_ChangeExt(none, none), L"");
  EXPECT_FALSE(Path_LastIsSP(none));
  // The older layer reports its placeholder here, where the Path_ functions above give empty text
  // or the no-folder mark.
  EXPECT_EQ(GetFileExtLow(none), L"????????.???");
}

TEST(PathParts, ChangeExtTakesTheExtensionWithOrWithoutItsDot) {
  struct Case {
    const wchar_t* path;
    const wchar_t* ext;
    const wchar_t* expected;
  };
  // A missing dot is supplied, and an empty extension removes the old dot as well. Only the last
  // extension is replaced, so a.tar.gz becomes a.tar.zip, and the dot in the folder d.v2 is not
  // mistaken for the start of one.
  const Case cases[] = {
      {L"file.txt", L"csv", L"file.csv"},  // a bare name stays where it is
      {L"file.txt", L".csv", L"file.csv"}, {L"/d/a.txt", L"", L"/d/a"},
      {L"/d/a", L"csv", L"/d/a.csv"},      {L"d\\a.TXT", L".obj", L"d\\a.obj"},
      {L"/d.v2/a", L"x", L"/d.v2/a.x"},    {L"/d/a.tar.gz", L"zip", L"/d/a.tar.zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " + " << c.ext);
    EXPECT_EQ(Path_ChangeExt(c.path, c.ext), c.expected);
    EXPECT_EQ(Path_ChangeExt(std::wstring(c.path), std::wstring(c.ext)), c.expected);
  }
}

TEST(PathParts, LowerCaseExtensionsTouchOnlyAtoZ) {
  EXPECT_EQ(Path_GetExtLow(L"/d/A.TXT"), L"txt");
  // The capital A with umlaut stays while the B beside it is lowered, so the result does not
  // depend on the locale's idea of letter case.
  EXPECT_EQ(Path_GetExtLow(L"/d/a.\u00C4B"), L"\u00C4b");
  EXPECT_EQ(GetFileExtLow(L"/d/*.OBJ"), L"obj");
  EXPECT_EQ(GetFileExtLow(std::wstring(L"C:\\d\\A.Stl")), L"stl");
}

TEST(PathSeparators, TrailingSeparatorTable) {
  struct Case {
    const wchar_t* folder;
    bool last_is_sp;
    const wchar_t* added;
    const wchar_t* deleted;
  };
  // Empty text stays empty when a separator is added, as it would otherwise turn into the root. A
  // separator of either kind already at the end is enough: "a\" does not become "a\/".
  const Case cases[] = {
      {L"", false, L"", L""},       {L"a", false, L"a/", L"a"},         {L"a/", true, L"a/", L"a"},
      {L"a\\", true, L"a\\", L"a"}, {L"a\\\\", true, L"a\\\\", L"a\\"},  // only one separator goes
      {L"/", true, L"/", L"/"},                                          // the root stays the root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "folder: \"" << c.folder << "\"");
    EXPECT_EQ(Path_LastIsSP(c.folder), c.last_is_sp);
    // The older function answers with a number, so the flag is compared as 1 or 0.
    EXPECT_EQ(FolderLastIsSP(c.folder), c.last_is_sp ? 1 : 0);
    EXPECT_EQ(Path_AddLastSP(c.folder), c.added);
    EXPECT_EQ(FolderAddLastSP(c.folder), c.added);
    EXPECT_EQ(Path_DelLastSP(c.folder), c.deleted);
    EXPECT_EQ(FolderDelLastSP(std::wstring(c.folder)), c.deleted);
  }
  // The separator to add is "/" unless the caller names another.
  EXPECT_EQ(Path_AddLastSP(L"a", L'\\'), L"a\\");
  EXPECT_EQ(FolderAddLastSP(std::wstring(L"a"), L'\\'), L"a\\");
}

TEST(PathDrive, RootIsTheOnlyDrive) {
  struct Case {
    const wchar_t* path;
    const wchar_t* drive;
  };
  // One leading "/" makes the root the drive, however long the path is. Drive letters count as
  // ordinary names here, and two leading separators of either kind give no drive.
  const Case cases[] = {
      {L"", L""},
      {L"x", L""},
      {L"/", L"/"},
      {L"/home/u", L"/"},
      {L"rel/x", L""},
      {L"C:\\dir", L""},
      {L"//srv/share", L""},  // network names report no drive
      {L"\\\\srv\\share\\a", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Path_GetDrive(c.path), c.drive) << "path: \"" << c.path << "\"";
  }
}

TEST(PathNormalize, CollapsesSeparatorsAndDropsTrailingOnes) {
  struct Case {
    const wchar_t* path;
    wchar_t sp;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"C:\\a\\\\b\\", L'/', L"C:/a/b"},
      {L"C:\\a\\\\b\\", L'\\', L"C:\\a\\b"},
      {L"C:\\", L'\\', L"C:"},
      {L"a/b/c", L'\\', L"a\\b\\c"},
      {L"a/b/c", L'/', L"a/b/c"},
      {L"\\\\srv\\\\share\\", L'\\', L"\\\\srv\\share"},
      {L"\\\\\\x", L'\\', L"\\\\x"},  // three leading separators become two
      {L"/home//u/./x/", L'/', L"/home/u/./x"},
      {L"a/../b", L'/', L"a/../b"},  // dots are not resolved
      {L"/tmp\\m\\a.obj", L'/', L"/tmp/m/a.obj"},
      {L"a/'b c'/d", L'/', L"a/'b c'/d"},
      {L"", L'/', L""},
      {L"\\", L'/', L""},  // the no-folder mark is no root
      {L"/", L'/', L"/"},  // the root stays the root
      {L"///", L'/', L"/"},
  };
  for (const auto& c : cases) {
    // The separator is shown as its character code, 47 for "/" and 92 for "\".
    SCOPED_TRACE(testing::Message() << "path: \"" << c.path << "\" sp: " << static_cast<int>(c.sp));
    EXPECT_EQ(Path_Normalize(c.path, c.sp), c.expected);
    EXPECT_EQ(Path_Normalize(std::wstring(c.path), c.sp), c.expected);
  }
}

// One file has one name however it was typed: relative names are taken
// from the current folder, dots resolved.
TEST(PathAbsolute, RelativeTypedNamesBecomeOneAbsoluteName) {
  // The expected names are built from the folder the test happens to run in, so it need not be
  // started from a particular place.
  const std::wstring here = platform::from_utf8(std::filesystem::current_path().string());
  // In the second row work/.. cancels out and the double separator shrinks, leaving
  // work/c2/spider.obj below the current folder. Empty text stays empty and does not turn into the
  // current folder.
  const struct {
    std::wstring typed, absolute;
  } cases[] = {
      {L"bad/photo.stl", here + L"/bad/photo.stl"},
      {L"./work/../work//c2/spider.obj", here + L"/work/c2/spider.obj"},
      {L"/m/./a/../b.obj", L"/m/b.obj"},
      {L"/m/folder/", L"/m/folder"},
      {L"/", L"/"},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Path_Absolute(c.typed), c.absolute) << platform::to_utf8(c.typed);
}

TEST(PathAbbreviate, KeepsHeadAndAsMuchTailAsFits) {
  const std::wstring path = L"/home/user/docs/deep/file.txt";  // 29 characters
  struct Case {
    unsigned len_max;
    const wchar_t* expected;
  };
  // The first folder is kept, dots stand for the middle, and whole folders are added from the end
  // while they fit. With deep the text has 23 characters, which fits 24; docs would make it 28.
  // The shortest form with a head, /home/.../file.txt, has 18, so 17 leaves the name alone.
  const Case cases[] = {
      {29, L"/home/user/docs/deep/file.txt"},
      {40, L"/home/user/docs/deep/file.txt"},
      {28, L"/home/.../docs/deep/file.txt"},
      {24, L"/home/.../deep/file.txt"},
      {20, L"/home/.../file.txt"},
      {18, L"/home/.../file.txt"},
      {17, L"file.txt"},  // no room for the head
      {5, L"file.txt"},   // shorter than the name: the name alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Path_GetAbbreviate(path, c.len_max), c.expected) << "len_max " << c.len_max;
  }
  // Exactly 20 characters. The separators around the dots are "/", while the kept tail retains its
  // own "\".
  EXPECT_EQ(Path_GetAbbreviate(L"C:\\Users\\me\\docs\\file.txt", 20), L"C:/.../docs\\file.txt");
  // Lengths count characters: an emoji is one here, where UTF-16 would count two.
  EXPECT_EQ(Path_GetAbbreviate(L"/home/user/\U0001F600.txt", 16), L"/home/user/\U0001F600.txt");
  // Keeping the folder x would take 17 characters, one too many, so it gives way to the dots and
  // 15 remain.
  EXPECT_EQ(Path_GetAbbreviate(L"/home/user/x/\U0001F600.txt", 16), L"/home/.../\U0001F600.txt");
}

TEST(PathAbbreviate, NeverLongerThanAllowedUnlessTheNameIs) {
  const std::wstring paths[] = {
      L"/home/user/docs/deep/file.txt", L"/a/b/c/d/e/f/g/h/name.obj", L"rel/dir/sub/file.stl",
      L"C:\\Users\\me\\docs\\file.txt", L"//srv/share/dir/x.txt",     L"/x/y",
  };
  for (const auto& path : paths) {
    const std::wstring name = Path_GetName(path);
    // Runs from no room at all to one more than the whole path needs, which covers the name alone,
    // each shortening, the exact fit and spare room.
    for (unsigned len_max = 0; len_max <= path.size() + 1; ++len_max) {
      const std::wstring shown = Path_GetAbbreviate(path, len_max);
      // The name is not cut even when it is longer than the limit, so the larger of the two
      // lengths is the bound.
      EXPECT_LE(shown.size(), std::max<std::size_t>(len_max, name.size()))
          << "path " << path << " len_max " << len_max << " gave " << shown;
      EXPECT_TRUE(shown.ends_with(name)) << shown;
    }
  }
}

TEST(PathOlderLayer, PlaceholdersStandForMissingNames) {
  struct Case {
    const wchar_t* path;
    const wchar_t* name;
    const wchar_t* title;
    const wchar_t* ext;
    const wchar_t* dir;
    const wchar_t* base;
  };
  const Case cases[] = {
      // No separator: the name is unknown, yet the base is not moved to the root.
      {L"file.txt", L"????????.???", L"????????", L"????????.???", L"\\", L"file"},
      {L" ", L"????????.???", L"????????", L"????????.???", L"\\", L"????????"},
      {L"/d/file.txt", L"file.txt", L"file", L"txt", L"/d", L"/d/file"},
      {L"C:\\d\\file", L"file", L"file", L"", L"C:\\d", L"C:\\d\\file"},
      {L"/d/", L"", L"????????", L"", L"/d", L"/d/????????"},
      {L"/d/ ", L" ", L"????????", L" ", L"/d", L"/d/????????"},
      {L"/d/????????.???", L"????????.???", L"????????", L"????????.???", L"/d", L"/d/????????"},
      {L"/file.txt", L"file.txt", L"file", L"txt", L"/", L"/file"},
      {L"/d/a.b.c", L"a.b.c", L"a.b", L"c", L"/d", L"/d/a.b"},
      {L"a\\b/c.obj", L"c.obj", L"c", L"obj", L"a\\b", L"a\\b/c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path: \"" << c.path << "\"");
    EXPECT_EQ(GetFileName(c.path), c.name);
    EXPECT_EQ(GetFileTitle(c.path), c.title);
    EXPECT_EQ(GetFileExt(c.path), c.ext);
    EXPECT_EQ(GetFileDir(c.path), c.dir);
    EXPECT_EQ(GetBaseName(c.path), c.base);
  }
}

}  // namespace
