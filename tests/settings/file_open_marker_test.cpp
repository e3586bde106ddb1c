/*
 * Checks the registry values that name the file being written and the program writing it. They are
 * set when a marker opens an existing file for writing, and emptied, not deleted, when that marker
 * ends. Markers for reading leave them untouched.
 */
#include "settings/file_open_marker.h"

#include "foundation/suite_folders.h"
#include "platform/registry_store.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using settings_test::ScratchFolder;

const wchar_t kKey[] = L"Software\\Quenta\\Quenta\\FileWait";

// Tells a missing value apart from an emptied one, which reads as an empty string.
std::wstring text_value(const wchar_t* name) {
  const auto value = platform::RegistryStore::current_user().get(kKey, name);
  return value ? value->text : L"<none>";
}

TEST(FileOpenMarker, MarksAWrittenFileWhileItLives) {
  EXPECT_EQ(FileOpenMarker::GetSubKey(), L"Software\\Quenta\\Quenta\\");
  ScratchFolder folder;
  const std::wstring file = folder.path("model.dat");
  // The file has to exist, since a missing one is not marked.
  std::ofstream(platform::to_utf8(file)) << "x";
  {
    FileOpenMarker marker(file, true);
    EXPECT_EQ(FileOpenMarker::IsOpenedWrite(), 1);
    EXPECT_EQ(text_value(L"Open_FilePath"), file);
    EXPECT_EQ(text_value(L"Open_ExeName"), GetModuleFileNameW());
    // A reader of the same or another file leaves the writer's marker.
    { FileOpenMarker reader(file, false); }
    EXPECT_EQ(FileOpenMarker::IsOpenedWrite(), 1);
  }
  EXPECT_EQ(FileOpenMarker::IsOpenedWrite(), 0);
  EXPECT_EQ(text_value(L"Open_FilePath"), L"");
  EXPECT_EQ(text_value(L"Open_ExeName"), L"");
}

TEST(FileOpenMarker, ReadingOrMissingFilesWriteNothing) {
  ScratchFolder folder;
  // The other test leaves the key behind with emptied values, which would fail the key checks
  // below.
  platform::RegistryStore::current_user().delete_key(kKey);
  FileOpenMarker marker(L"", false);
  EXPECT_EQ(marker.Init(L"", 1), 0);
  // A missing file still counts as success and its path is kept, but nothing reaches the registry.
  EXPECT_EQ(marker.Init(folder.path("missing.dat"), 1), 1);
  EXPECT_EQ(marker.GetFilePath(), folder.path("missing.dat"));
  const std::wstring file = folder.path("read.dat");
  std::ofstream(platform::to_utf8(file)) << "x";
  EXPECT_EQ(marker.Init(file, 0), 1);
  EXPECT_FALSE(platform::RegistryStore::current_user().key_exists(kKey));
  EXPECT_EQ(marker.Term(), 1);
  EXPECT_EQ(marker.GetFilePath(), L"");
  EXPECT_FALSE(platform::RegistryStore::current_user().key_exists(kKey));
}

}  // namespace
