/*
 * Checks the file and folder choosers, which turn their settings into a request to the host and
 * keep the answer as the selection. ScopedHost installs a FakeHost that records requests and
 * answers with the chosen_files or chosen_folder a test has set; no value there means the user
 * cancelled. Most tests therefore set up a chooser, call Browse, and then compare the last request
 * and the selection.
 */
#include "foundation/file_chooser.h"

#include "tests/foundation/scratch_folder.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Gives distinct, stable addresses to tell owners apart; n must be 0 or 1. There is no real window
// behind them, so they may be compared but not used.
platform::Window* fake_window(int n) {
  static int windows[2];
  return reinterpret_cast<platform::Window*>(&windows[n]);
}

}  // namespace

TEST(BrowseFF, InitialFolderFallsBackToNearestExistingFolder) {
  ScratchFolder scratch;
  std::filesystem::create_directories(std::filesystem::path(platform::to_utf8(scratch.path("a"))));
  const std::wstring a = scratch.path("a");
  struct Case {
    std::wstring given;
    std::wstring expected;
  };
  // Missing parts are cut from the end until a folder exists: a/b/c, then a/b, then a. A relative
  // path with nothing to fall back on is kept as given.
  const Case cases[] = {
      {a + L"/b/c", a},
      {a, a},
      {a + L"\\b\\c", a},  // Windows separators are cut as well
      {L"relative/missing", L"relative/missing"},
      {L"", L""},
      {L"/no-such-top-folder-here/x", L"/"},  // the root is the drive
  };
  for (const Case& c : cases) {
    BrowseFolder folder(nullptr, L"");
    EXPECT_EQ(folder.SetInitialFolder(c.given), 1);
    EXPECT_EQ(folder.GetInitialFolder(), c.expected) << platform::to_utf8(c.given);
  }
  EXPECT_FALSE(SH__GetIDListFromPath(nullptr));
  // A name of 5000 characters is beyond what Linux accepts, so the lookup itself fails instead of
  // finding nothing there; the function has to answer this with no result too.
  EXPECT_FALSE(SH__GetIDListFromPath((a + L"/" + std::wstring(5000, L'x')).c_str()));
  EXPECT_EQ(SH__GetIDListFromPath(a.c_str()), a);
}

TEST(BrowseFile, HeadlessChooserIsCancelled) {
  BrowseFile file(nullptr, L"");
  file.SetFileName(L"kept.txt");
  // With no fake host installed, Browse returns at once as cancelled, and the proposed name must
  // not turn up as a selection.
  EXPECT_EQ(file.Browse(), 0);
  EXPECT_EQ(file.GetFileCount(), 0);
  EXPECT_EQ(file.GetSelectFile(0), L"");
  EXPECT_EQ(file.GetBrowseFF(), L"");
  BrowseFolder folder(nullptr, L"/");
  EXPECT_EQ(folder.Browse(), 0);
}

TEST(BrowseFile, RequestCarriesTheChoosersSettings) {
  ScratchFolder scratch;
  const std::wstring existing = scratch.file("here.txt", "x");
  platform::FakeHost fake;
  platform::ScopedHost installed(fake);
  BrowseFile file(fake_window(0), scratch.path());
  EXPECT_EQ(file.GetTitle(), L"ファイルを選択してください");
  EXPECT_EQ(file.GetFlags(), 6u);

  struct Case {
    std::wstring proposed;
    std::wstring expected;
  };
  // An existing file is proposed with its full path. A missing one with a folder is cut to its
  // bare name, for Windows separators as well.
  const Case open_cases[] = {
      {L"new.txt", L""},  // missing without a folder: nothing proposed
      {L"/x/new.txt", L"new.txt"},
      {L"C:\\x\\new.txt", L"new.txt"},
      {existing, existing},
  };
  for (const Case& c : open_cases) {
    file.SetFileName(c.proposed);
    EXPECT_EQ(file.Browse(), 0);
    ASSERT_FALSE(fake.file_requests.empty());
    EXPECT_EQ(fake.file_requests.back().file_name, c.expected) << platform::to_utf8(c.proposed);
  }
  // Read before the next Browse adds another request, since a growing list can move its elements;
  // save below takes a new reference for the same reason.
  const platform::FileChooserRequest& open = fake.file_requests.back();
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.owner, fake_window(0));
  EXPECT_EQ(open.folder, scratch.path());
  EXPECT_EQ(open.default_extension, L"*");
  EXPECT_EQ(open.filter, L"Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||");
  EXPECT_FALSE(open.multiple);
  EXPECT_TRUE(open.confirm_overwrite);

  // Going to save and back to open leaves the save dialog's title in place: the default title does
  // not return with the mode.
  file.SetDialogIsSave();
  file.SetDialogIsOpen();
  EXPECT_EQ(file.GetTitle(), L"ファイル名を指定してください");
  file.SetDialogIsSave();
  file.SetFileName(L"new.txt");  // a save dialog proposes a missing name as it is
  // SetFlags replaces the flags instead of adding to them, so the overwrite question that was on
  // by default is off in the next request.
  file.SetFlags(BrowseFile::FileMustExist);
  file.SetFilter(L"Text (*.txt)|*.txt||");
  EXPECT_EQ(file.Browse(), 0);
  const platform::FileChooserRequest& save = fake.file_requests.back();
  EXPECT_FALSE(save.open);
  EXPECT_EQ(save.file_name, L"new.txt");
  EXPECT_EQ(save.title, L"ファイル名を指定してください");
  EXPECT_TRUE(save.must_exist);
  EXPECT_FALSE(save.confirm_overwrite);
  EXPECT_EQ(save.filter, L"Text (*.txt)|*.txt||");
}

TEST(BrowseFile, ChosenFilesReplaceTheSelection) {
  platform::FakeHost fake;
  platform::ScopedHost installed(fake);
  BrowseFile file(nullptr, L"/");
  // The host offers two files both times; the chooser keeps just the first until AllowMultiSelect
  // is set.
  fake.chosen_files = std::vector<std::wstring>{L"/a/1.txt", L"/a/2.txt"};
  EXPECT_EQ(file.Browse(), 1);
  EXPECT_EQ(file.GetFileCount(), 1);  // one file unless several are allowed
  EXPECT_EQ(file.GetBrowseFF(), L"/a/1.txt");

  file.SetFlags(BrowseFile::AllowMultiSelect);
  EXPECT_EQ(file.Browse(), 1);
  EXPECT_TRUE(fake.file_requests.back().multiple);
  ASSERT_EQ(file.GetFileCount(), 2);
  EXPECT_EQ(file.GetSelectFile(1), L"/a/2.txt");
  EXPECT_EQ(file.GetSelectFile(2), L"");
  EXPECT_EQ(file.GetSelectFile(-1), L"");  // no exception: nothing

  // Cancelling clears the earlier selection rather than keeping it.
  fake.chosen_files.reset();
  EXPECT_EQ(file.Browse(), 0);
  EXPECT_EQ(file.GetFileCount(), 0);
}

TEST(BrowseFolder, InitialFolderItemOwnerAndFilesShown) {
  ScratchFolder scratch;
  const std::wstring file_path = scratch.file("plain.txt", "x");
  platform::FakeHost fake;
  platform::ScopedHost installed(fake);

  BrowseFolder folder(nullptr, scratch.path() + L"/");
  EXPECT_EQ(folder.GetTitle(), L"フォルダを選択してください");
  EXPECT_EQ(folder.GetFlags(), BrowseFolder::NewDialogStyle);
  // This chooser was built without an owner, so the one set later is used.
  folder.SetOwnerWnd(fake_window(1));
  EXPECT_EQ(folder.Browse(), 0);
  ASSERT_EQ(fake.folder_requests.size(), 1u);
  EXPECT_EQ(fake.folder_requests[0].folder, scratch.path());  // trailing separator removed
  EXPECT_EQ(fake.folder_requests[0].owner, fake_window(1));
  EXPECT_FALSE(fake.folder_requests[0].show_files);
  EXPECT_EQ(folder.GetSelectFolder(), scratch.path());  // cancelled: the initial folder

  // The owner given at construction stays the dialog's.
  BrowseFolder owned(fake_window(0), file_path);
  owned.SetOwnerWnd(fake_window(1));
  fake.chosen_folder = L"/chosen";
  EXPECT_EQ(owned.Browse(), 1);
  EXPECT_EQ(fake.folder_requests.back().owner, fake_window(0));
  EXPECT_TRUE(fake.folder_requests.back().show_files);  // a file as initial folder
  // The flag for showing files was added by the chooser itself, because its initial folder is a
  // file.
  EXPECT_EQ(owned.GetFlags(), BrowseFolder::NewDialogStyle | BrowseFolder::BrowseIncludeFiles);
  EXPECT_EQ(owned.GetBrowseFF(), L"/chosen");

  // The browser starts at the existing folder SetInitialFolder found.
  BrowseFolder nested(nullptr, L"");
  nested.SetInitialFolder(scratch.path() + L"/missing/deeper");
  fake.chosen_folder = L"";  // a place without a path
  // An empty path still counts as a choice, so Browse gives 1, unlike a cancel; the selection then
  // falls back to the initial folder.
  EXPECT_EQ(nested.Browse(), 1);
  EXPECT_EQ(fake.folder_requests.back().folder, scratch.path());
  EXPECT_EQ(nested.GetSelectFolder(), scratch.path());
}
