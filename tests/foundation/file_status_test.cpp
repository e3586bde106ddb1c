/*
 * Checks the attribute and status queries against real files, with a fresh ScratchFolder in each
 * test. F_Attribute and UndoAttribute take their picture of the file when they are constructed, so
 * the tests prepare the file first, construct the object next, and then change or inspect the file
 * behind its back to tell the stored picture from the disk. Permissions are changed and read here
 * through std::filesystem rather than through the classes under test, which keeps the expected
 * values independent of them. The later tests hold the free functions to the same rules for
 * missing paths, folders and trailing separators.
 */
#include "foundation/file_status.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::file_attribute_directory;
using platform::file_attribute_hidden;
using platform::file_attribute_readonly;
using platform::invalid_file_attributes;

// Takes away the three write bits and, because of perm_options::remove, leaves the others as they
// were: 0644 becomes 0444.
void make_read_only(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Asks the disk each time and looks at the permission bit instead of trying to open the file, so
// the answer is the same for a user whose rights override the bits, such as root.
bool owner_may_write(const fs::path& file) {
  return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(FileAttribute, FlagsOfRealFilesAndFolders) {
  ScratchFolder dir;
  dir.file("plain.txt", "x");
  dir.file("locked.txt", "x");
  make_read_only(dir.native("locked.txt"));
  dir.file(".hidden", "x");
  dir.folder("sub");
  struct Case {
    std::wstring path;
    std::uint32_t attribute;
    std::wstring stored_name;
  };
  // Each row gives the spelling asked for, the exact attribute value and the name the object must
  // keep. The value is compared whole, so a plain file must carry no flag. A run of separators
  // shrinks to one before the last is cut, so "\sub\\" is stored as "/sub" below the folder, while
  // the root is kept, since cutting its separator would leave an empty name.
  const Case cases[] = {
      {dir.path("plain.txt"), 0, dir.path("plain.txt")},
      {dir.path("locked.txt"), file_attribute_readonly, dir.path("locked.txt")},
      {dir.path(".hidden"), file_attribute_hidden, dir.path(".hidden")},
      {dir.path("sub"), file_attribute_directory, dir.path("sub")},
      // One trailing separator removed, separators normalised.
      {dir.path("sub") + L"/", file_attribute_directory, dir.path("sub")},
      {dir.path() + L"\\sub\\\\", file_attribute_directory, dir.path("sub")},
      {dir.path() + L"//plain.txt", 0, dir.path("plain.txt")},
      {L"/", file_attribute_directory, L"/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path: " << platform::to_utf8(c.path));
    const F_Attribute attribute(c.path);
    EXPECT_FALSE(attribute.IsError());
    EXPECT_EQ(attribute.GetAttribute(), c.attribute);
    EXPECT_EQ(attribute.GetFileName(), c.stored_name);
  }
}

TEST(FileAttribute, MissingPathReportsErrorAndKeepsNoName) {
  ScratchFolder dir;
  const F_Attribute attribute(dir.path("missing.txt"));
  EXPECT_TRUE(attribute.IsError());
  EXPECT_EQ(attribute.GetAttribute(), invalid_file_attributes);
  EXPECT_EQ(attribute.GetFileName(), L"");
  // An empty path is an error like a missing one; it doesn't stand for the current folder.
  EXPECT_TRUE(F_Attribute(L"").IsError());
}

TEST(FileAttribute, ClearFlagWithoutTheFlagLeavesTheFileAlone) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.txt", "x");
  // Taken while the file is still writable. Locking the file afterwards makes snapshot and disk
  // disagree, and that shows which of the two Clear_Flag consults.
  F_Attribute snapshot(file);
  make_read_only(dir.native("a.txt"));
  // The snapshot says writable, so nothing is written to the file.
  EXPECT_TRUE(snapshot.Clear_Flag(file_attribute_readonly));
  EXPECT_FALSE(owner_may_write(dir.native("a.txt")));
}

TEST(FileAttribute, SetAndClearWriteTheSnapshotNotTheFile) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.txt", "x");
  F_Attribute attribute(file);
  EXPECT_TRUE(attribute.Set__Flag(file_attribute_readonly));
  EXPECT_FALSE(owner_may_write(dir.native("a.txt")));
  EXPECT_EQ(attribute.GetAttribute(), 0u);  // the snapshot stays
  // The snapshot still holds 0, so the read-only flag isn't set in it, yet this call makes the
  // file writable again. ClearFlag therefore writes to the file even when the snapshot lacks the
  // flag, where Clear_Flag in the test above leaves the file alone. The two spellings can't be
  // swapped.
  EXPECT_TRUE(attribute.ClearFlag(file_attribute_readonly));
  EXPECT_TRUE(owner_may_write(dir.native("a.txt")));
  // Hidden follows the name, so asking for it changes nothing and succeeds.
  EXPECT_TRUE(attribute.Set__Flag(file_attribute_hidden));
  // A new object is needed to see the file's present state, because the old one keeps answering
  // from its snapshot.
  EXPECT_EQ(F_Attribute(file).GetAttribute(), 0u);
}

TEST(FileAttribute, RefusedChangeIsReportedAsFailure) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.txt", "x");
  F_Attribute attribute(file);
  // The snapshot is valid but its file is gone, so the failure has to come from the write itself
  // and not from an earlier error state.
  fs::remove(dir.native("a.txt"));
  EXPECT_FALSE(attribute.ClearFlag(file_attribute_readonly));
  EXPECT_FALSE(attribute.Set__Flag(file_attribute_readonly));
  // Here the query failed already at construction, so there are no attributes to start from and
  // clearing must fail too.
  F_Attribute missing(dir.path("missing.txt"));
  EXPECT_FALSE(missing.ClearForWrite());
}

TEST(UndoAttribute, ReadOnlyFileIsRewrittenAndLockedAgain) {
  ScratchFolder dir;
  // The second name starts with a dot and so counts as hidden as well as read-only. ClearForWrite
  // must succeed for it too, although the hidden flag follows the name and can't be taken off the
  // file.
  for (const char* name : {"model.stl", ".model.stl"}) {
    SCOPED_TRACE(name);
    const std::wstring file = dir.file(name, "old");
    make_read_only(dir.native(name));
    // Kept whole for the comparison after the block, so that a flag gained or lost on the way back
    // would show, not just the read-only one.
    const std::uint32_t before = F_Attribute(file).GetAttribute();
    EXPECT_NE(before & file_attribute_readonly, 0u);
    {
      // The inner block sets the moment of the undo: the destructor at its closing brace puts the
      // saved attributes back, so the checks on the locked file have to come after it.
      UndoAttribute undo(file);
      EXPECT_TRUE(undo.ClearForWrite());
      EXPECT_TRUE(owner_may_write(dir.native(name)));
      // The unnamed stream is closed at the end of this statement, so the new content is written
      // before the file is locked again.
      std::ofstream(dir.native(name), std::ios::binary | std::ios::trunc) << "new";
    }
    EXPECT_FALSE(owner_may_write(dir.native(name)));
    EXPECT_EQ(F_Attribute(file).GetAttribute(), before);
    std::ifstream in(dir.native(name));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
  }
}

TEST(UndoAttribute, SingleClearsStartFromTheSavedAttributes) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.txt", "x");
  make_read_only(dir.native("a.txt"));
  {
    UndoAttribute undo(file);
    EXPECT_TRUE(undo.ClearHidden());  // not hidden: nothing to do
    EXPECT_FALSE(owner_may_write(dir.native("a.txt")));
    EXPECT_TRUE(undo.ClearSystem());
    // Read-only is the one flag of the three that this file has, so this call changes the disk and
    // gives the destructor something to restore.
    EXPECT_TRUE(undo.ClearReadOnly());
    EXPECT_TRUE(owner_may_write(dir.native("a.txt")));
  }
  EXPECT_FALSE(owner_may_write(dir.native("a.txt")));
}

TEST(UndoAttribute, UnchangedOrMissingFilesAreLeftAlone) {
  ScratchFolder dir;
  const std::wstring file = dir.file("deleted.txt", "x");
  make_read_only(dir.native("deleted.txt"));
  {
    UndoAttribute undo(file);
    undo.ClearForWrite();
    // The file vanishes between the clear and the undo. The destructor then has nothing to restore
    // and must not bring the file back.
    fs::remove(dir.native("deleted.txt"));
  }
  EXPECT_FALSE(fs::exists(dir.native("deleted.txt")));

  // Missing at construction: a file made meanwhile keeps what it was given.
  const std::wstring later = dir.path("later.txt");
  {
    // The error state lasts for the object's whole life, so the destructor has no saved attributes
    // that it could put on the file made in the meantime.
    UndoAttribute undo(later);
    EXPECT_TRUE(undo.IsError());
    dir.file("later.txt", "x");
  }
  EXPECT_TRUE(owner_may_write(dir.native("later.txt")));
}

// Times are set in whole seconds, which lets the tests compare them exactly. ASSERT_EQ returns
// from this helper only: if utime fails, the failure is reported but the calling test runs on.
void set_times(const fs::path& file, std::int64_t atime, std::int64_t mtime) {
  const utimbuf times{static_cast<time_t>(atime), static_cast<time_t>(mtime)};
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

TEST(FStat, SizeTimesAndKindOfARealFile) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.bin", std::string(1234, 'x'));
  // Set after the content is written, since writing would move the modification time. Nothing
  // reads the file afterwards, so the access time holds as well.
  set_times(dir.native("a.bin"), 1'000'000'000, 1'700'000'000);
  for (const std::wstring& path : {file, dir.path() + L"\\a.bin", dir.path() + L"//a.bin"}) {
    SCOPED_TRACE(platform::to_utf8(path));
    const F_Stat status(path);
    EXPECT_FALSE(status.IsError());
    EXPECT_EQ(status.GetSize(), 1234u);
    EXPECT_EQ(status.GetATime(), 1'000'000'000);
    EXPECT_EQ(status.GetMTime(), 1'700'000'000);
    // utime can't set the change time; the system stamps it by itself, so no exact value can be
    // expected here.
    EXPECT_GT(status.GetCTime(), 0);
    EXPECT_EQ(status.GetMode() & 0xF000, 0x8000);
    EXPECT_TRUE(status.IsRegular());
    EXPECT_FALSE(status.IsDirectory());
  }
  EXPECT_EQ(F_Stat::GetSize(file.c_str()), 1234u);
  EXPECT_EQ(F_Stat::GetMTime(file.c_str()), 1'700'000'000);
  EXPECT_FALSE(F_Stat::IsDirectory(file.c_str()));
  EXPECT_TRUE(F_Stat::IsDirectory(dir.path().c_str()));
}

TEST(FStat, MissingPathGivesAClearedRecord) {
  ScratchFolder dir;
  const std::wstring missing = dir.path("missing");
  // A null pointer is accepted as a path and gives the same cleared record as an empty or a
  // missing one.
  const wchar_t* none = nullptr;
  for (const F_Stat& status : {F_Stat(missing), F_Stat(L""), F_Stat(none)}) {
    EXPECT_TRUE(status.IsError());
    EXPECT_EQ(status.GetSize(), 0u);
    EXPECT_EQ(status.GetMTime(), 0);
    EXPECT_EQ(status.GetMode(), 0);
    EXPECT_FALSE(status.IsRegular());
    EXPECT_FALSE(status.IsDirectory());
  }
  // An empty file has size 0 too, so this form can't tell it from a missing one; a caller who
  // needs the difference has to ask IsError on an object.
  EXPECT_EQ(F_Stat::GetSize(missing.c_str()), 0u);
}

TEST(FileIsExist, FoldersCountAndEmptyFilesOnlyWithoutSize) {
  ScratchFolder dir;
  dir.folder("sub");
  dir.file("empty.txt", "");
  dir.file("full.txt", "abc");
  struct Case {
    std::wstring path;
    bool without_size;
    bool with_size;
  };
  // The two columns differ in one row, the empty file: it exists, but not when a size is asked
  // for. A folder passes both ways, whatever it contains.
  const Case cases[] = {
      {dir.path("sub"), true, true},
      {dir.path("sub") + L"/", true, true},
      {dir.path("empty.txt"), true, false},
      {dir.path("full.txt"), true, true},
      {dir.path() + L"\\full.txt", true, true},
      {dir.path("missing.txt"), false, false},
      {L"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::to_utf8(c.path));
    EXPECT_EQ(FileIsExist(c.path), c.without_size);
    EXPECT_EQ(FileIsExist(c.path, 1), c.with_size);
    // FileIsNothing must be the exact opposite of FileIsExist for the same second argument, so
    // both are checked against one table.
    EXPECT_EQ(FileIsNothing(c.path), !c.without_size);
    EXPECT_EQ(FileIsNothing(c.path, 1), !c.with_size);
  }
}

TEST(FileAttributeOlderLayer, AttributesAndFolderQuestions) {
  ScratchFolder dir;
  dir.folder("sub");
  dir.file("locked.txt", "x");
  make_read_only(dir.native("locked.txt"));
  EXPECT_EQ(GetFileAttribute(dir.path("sub") + L"/"), file_attribute_directory);
  // The answer is compared with 0 and not with true, because these functions return a number in
  // which non-zero means yes.
  EXPECT_NE(FileIsDirectory(dir.path("sub")), 0u);
  EXPECT_EQ(FileIsDirectory(dir.path("locked.txt")), 0u);
  EXPECT_NE(FileIsReadOnly(dir.path("locked.txt")), 0u);
  EXPECT_EQ(FileIsReadOnly(dir.path("sub")), 0u);
  // A missing path gives 0 here, where F_Attribute gives invalid_file_attributes. Zero therefore
  // doesn't prove that the path exists.
  EXPECT_EQ(GetFileAttribute(dir.path("missing")), 0u);

  EXPECT_TRUE(FolderIsExist(dir.path("sub")));
  EXPECT_TRUE(FolderIsExist(dir.path("sub") + L"/"));
  EXPECT_TRUE(FolderIsExist(L"/"));
  // Existing isn't enough: a file under that name is not a folder.
  EXPECT_FALSE(FolderIsExist(dir.path("locked.txt")));
  EXPECT_FALSE(FolderIsExist(dir.path("missing")));
  EXPECT_TRUE(FolderIsNothing(dir.path("missing")));
  EXPECT_FALSE(FolderIsNothing(dir.path("sub")));
}

TEST(FolderIsEmpty, OnlyAFolderWithoutEntriesIsEmpty) {
  ScratchFolder dir;
  dir.folder("empty");
  dir.folder("outer/inner");
  dir.folder("withfile");
  // A hidden file without a byte in it is still an entry, so its folder isn't empty.
  dir.file("withfile/.x", "");
  EXPECT_TRUE(FolderIsEmpty(dir.path("empty")));
  EXPECT_TRUE(FolderIsEmpty(dir.path("empty") + L"/"));
  // A folder that doesn't exist counts as empty, so true is no proof that the folder is there.
  EXPECT_TRUE(FolderIsEmpty(dir.path("missing").c_str()));
  EXPECT_FALSE(FolderIsEmpty(dir.path("outer")));  // an empty sub-folder counts
  EXPECT_FALSE(FolderIsEmpty(dir.path("withfile").c_str()));
  EXPECT_FALSE(FolderIsEmpty(dir.path() + L"\\outer"));
}

}  // namespace
