/*
 * Checks a list of recently opened files: its order and length, how it is kept in the settings,
 * which preview picture goes with a model, and the menu items and prompts made from it. A list
 * reads its entries when constructed and stores them on Add, so several tests build a second list
 * of the same name to see what was saved. SetStartID ties the entries to consecutive command
 * identifiers, by which the tests then read the static ODMRoot and Prompt tables.
 */
#include "view/recent_file_mf.h"

#include "draw2d/metafile.h"
#include "foundation/file_status.h"
#include "platform/emf_recorder.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "settings/app_settings.h"
#include "settings/profile.h"
#include "view/owner_draw_menu.h"
#include "view/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using view::ODMRoot;
using view::RecentFileMF;

// The commands of these tests stay clear of the converter's 33000, which
// the prompt tests use.
constexpr unsigned kFirst = 36000;

// Gives each test a temporary folder for its models and empties the two settings sections of
// RecentTest, since a list would otherwise start with entries an earlier test stored.
class RecentFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ODMRoot::SetUseODraw(1);
    ODMRoot::SetODrawAll(1);
    folder_ = std::filesystem::temp_directory_path() / "recent_files";
    std::filesystem::create_directories(folder_);
    Profile(L"").SetStr(L"RecentTest\\DAT", nullptr, nullptr);
    Profile(L"").SetStr(L"RecentTest\\EMF", nullptr, nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Creates a real file of one byte and returns its path. A .emf made this way exists but is no
  // readable metafile.
  std::wstring file(const std::string& name) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path) << "x";
    return platform::from_utf8(path.string());
  }

  std::filesystem::path folder_;
};

TEST_F(RecentFileTest, AddingMovesAFileToTheTopAndKeepsOneEntryOfIt) {
  RecentFileMF list(L"RecentTest", 3);
  // Without its commands the list still takes files, but reports the items
  // as not updated.
  EXPECT_EQ(list.Add(file("first.stl").c_str(), L""), 0);
  list.SetStartID(kFirst);
  const std::wstring a = file("a.stl"), b = file("b.stl"), c = file("c.stl"), d = file("d.stl");
  // With room for three, the list goes from c b a to a c b when a returns, then to d a c, which
  // drops b.
  for (const std::wstring& f : {a, b, c, a, d}) EXPECT_EQ(list.Add(f.c_str(), L""), 1);
  EXPECT_EQ(list.GetNameData(0), d);
  EXPECT_EQ(list.GetNameData(1), a);
  EXPECT_EQ(list.GetNameData(2), c);
  EXPECT_EQ(list.GetNameData(3), L"");
  EXPECT_EQ(list.Add(L"", L""), 0);

  // Another program's list reads the same entries from the settings.
  RecentFileMF again(L"RecentTest", 3);
  EXPECT_EQ(again.Entries(), list.Entries());
}

// A program that keeps its settings in the registry store: the first file
// added leaves entries to clear that were never written.
TEST_F(RecentFileTest, AddingWorksWithTheSettingsInTheRegistry) {
  AppSettings app;
  app.profile_name = L"RecentTest";
  app.registry_key = L"Quenta";
  ScopedAppSettings scoped(app);
  RecentFileMF list(L"RecentRegistry", 3);
  list.SetStartID(kFirst);
  const std::wstring a = file("a.stl"), b = file("b.stl");
  EXPECT_EQ(list.Add(a.c_str(), L""), 1);
  EXPECT_EQ(list.Add(b.c_str(), L""), 1);
  EXPECT_EQ(RecentFileMF(L"RecentRegistry", 3).GetNameData(1), a);
}

TEST_F(RecentFileTest, APreviewIsFoundBesideTheModelWhenNoneIsGiven) {
  RecentFileMF list(L"RecentTest", 4);
  const std::wstring a = file("a.stl"), withExt = file("a.stl.emf");
  const std::wstring b = file("b.obj"), titled = file("b.emf");
  const std::wstring c = file("c.dae");
  list.Add(a.c_str(), L"");
  list.Add(b.c_str(), L"");
  list.Add(c.c_str(), L"");
  // Entries count from the newest, so a, added first, is at 2. Its preview has .emf after the full
  // file name, while b's has it in place of the extension.
  EXPECT_EQ(list.GetNameEMF(2), withExt);
  EXPECT_EQ(list.GetNameEMF(1), titled);
  // Without one, the picture of the model's title in the metafile cache.
  const std::wstring title = MetaFileSE::MakeFTitleMF(c.c_str());
  EXPECT_EQ(list.GetNameEMF(0), title);
  EXPECT_TRUE(FileIsExist(title, 0));
}

TEST_F(RecentFileTest, EveryModelKeepsItsOwnPreviewWhenOneIsMissing) {
  const std::wstring a = file("a.stl"), b = file("b.stl"), c = file("c.stl");
  // A list whose second model has no stored preview.
  Profile own(L"");
  own.SetStr(L"RecentTest\\DAT", L"File001", c.c_str());
  own.SetStr(L"RecentTest\\DAT", L"File002", b.c_str());
  own.SetStr(L"RecentTest\\DAT", L"File003", a.c_str());
  // File002 is left out on purpose: entries have to be paired by key, as pairing by position would
  // give a's preview to b.
  own.SetStr(L"RecentTest\\EMF", L"File001", L"/previews/c.emf");
  own.SetStr(L"RecentTest\\EMF", L"File003", L"/previews/a.emf");
  RecentFileMF list(L"RecentTest", 5);
  const std::vector<RecentFileMF::Entry> expected{
      {c, L"/previews/c.emf"}, {b, L""}, {a, L"/previews/a.emf"}};
  EXPECT_EQ(list.Entries(), expected);
  // Written back, the same keys of both sections belong together.
  list.Write();
  EXPECT_EQ(RecentFileMF(L"RecentTest", 5).Entries(), expected);
  EXPECT_EQ(own.GetStr(L"RecentTest\\DAT", L"File003", L""), a);
  EXPECT_EQ(own.GetStr(L"RecentTest\\EMF", L"File003", L""), L"/previews/a.emf");
  // An empty preview is stored as no key at all, so File002 does not appear.
  EXPECT_EQ(platform::ini_key_names(own.GetName(), L"RecentTest\\EMF"),
            (std::vector<std::wstring>{L"File001", L"File003"}));
}

TEST_F(RecentFileTest, ItemsShowTheTitleThePictureAndThePrompt) {
  RecentFileMF list(L"RecentTest", 3);
  const std::wstring a = file("model.stl"), gone = file("gone.stl");
  list.Add(gone.c_str(), L"");
  list.Add(a.c_str(), L"/missing/preview.emf");
  // Deleted only after it was added, so the entry stays in the list while its file is gone.
  std::filesystem::remove(platform::to_utf8(gone));
  // Fixes the height the item size is worked out from: 1017 / 42 truncates to 24, and 6 x 24 gives
  // the 144 expected below.
  ODMRoot::Metrics().cyFullScreen = 1017;
  EXPECT_EQ(list.SetStartID(kFirst), 1);
  EXPECT_EQ(list.GetStartID(), kFirst);

  // The preview that is gone gives way to the title's picture, which the
  // item shows alone.
  const view::ODMData first = ODMRoot::GetODMData(ODMRoot::Search(kFirst));
  EXPECT_EQ(first.GetText(), L" ");
  EXPECT_EQ(first.GetImageName(), MetaFileSE::MakeFTitleMF(a.c_str()));
  EXPECT_TRUE(view::LoadPreviewPicture(first.GetImageName(), {64, 64}, 0).has_value());
  EXPECT_EQ(first.GetItemSize(), (platform::Size{144, 144}));  // 6 x (1017 / 42)
  EXPECT_EQ(view::Prompt::GetMessageString(kFirst), L"model.stl を開きます．");
  EXPECT_EQ(view::Prompt::GetToolTipString(kFirst), L"model");
  // A deleted model and an unused entry show a blank item.
  for (unsigned id : {kFirst + 1, kFirst + 2}) {
    EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(id)).GetText(), L" ");
    EXPECT_EQ(view::Prompt::GetMessageString(id), L"データを開きます．");
  }

  EXPECT_EQ(list.GetSelectFile(kFirst), a);
  // The list covers kFirst to kFirst + 2, so the identifiers just outside either end select no
  // file.
  EXPECT_EQ(list.GetSelectFile(kFirst + 3), L"");
  EXPECT_EQ(list.GetSelectFile(kFirst - 1), L"");
  // A list that was given no start identifier has no items to update and reports 0.
  EXPECT_EQ(RecentFileMF(L"RecentTest", 3).UpdateMenu(), 0);
}

TEST_F(RecentFileTest, AReadablePreviewTakesThePlaceOfTheTitle) {
  RecentFileMF list(L"RecentTest", 2);
  list.SetStartID(kFirst + 10);
  platform::EmfRecordingDC emf;
  emf.FillSolidRect({0, 0, 10, 10}, platform::RGB(255, 0, 0));
  const std::wstring preview = platform::from_utf8((folder_ / "shown.emf").string());
  ASSERT_TRUE(emf.Save(preview));
  const std::wstring broken = file("broken.emf");
  // Added first, so it ends up second, at kFirst + 11. Its preview exists but cannot be read, and
  // the item shows the title as text instead.
  list.Add(file("broken.stl").c_str(), broken.c_str());
  list.Add(file("shown.stl").c_str(), preview.c_str());
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(kFirst + 10)).GetText(), L" ");
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(kFirst + 11)).GetText(), L"broken");
}

TEST_F(RecentFileTest, TheApplicationsListTakesAdditions) {
  // No list is registered yet, so the addition is turned down.
  EXPECT_EQ(view::App_AddRecentFile(file("x.stl").c_str(), L""), 0);
  RecentFileMF list(L"RecentTest", 2);
  list.SetStartID(kFirst);
  view::SetAppRecentFile(&list);
  EXPECT_EQ(view::App_AddRecentFile(file("x.stl").c_str(), L""), 1);
  EXPECT_EQ(view::App_AddRecentFile(L"", L""), 0);
  // The registered list is a local of this test, so the pointer has to be withdrawn before the
  // list goes out of scope.
  view::SetAppRecentFile(nullptr);
  EXPECT_EQ(list.Entries().size(), 1u);
}

}  // namespace
