/*
 * Checks how menu texts are split and turned into toolkit labels, and how a tree of menu items is
 * grayed, updated, searched and pruned. The model tests build a small Menu by hand, call one
 * function and read the items back. For the all-grayed query FakeOwner plays the main window, so a
 * test can change the items in the middle of the call and count the requests.
 */
#include "view/menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using view::Menu;
using view::MenuItem;

// A main window whose update handlers are a function of the test.
class FakeOwner : public view::MenuOwner {
 public:
  void InitMenuPopup(Menu& menu) override {
    // Counted before the handler is looked at, so a call made while `update` is still empty counts
    // too; invoking an empty std::function would throw.
    ++updates;
    if (update) update(menu);
  }
  Menu* MainMenu() override { return mainMenu; }

  std::function<void(Menu&)> update;
  Menu* mainMenu = nullptr;
  int updates = 0;
};

TEST(MenuText, LabelAndAcceleratorSplitAtTheFirstTabAndLoseTheirBlanks) {
  struct Case {
    std::wstring text, label, accelerator;
  };
  const Case cases[] = {
      {L"開く(&O)...\tCtrl+O", L"開く(&O)...", L"Ctrl+O"},
      {L"  Save  \t  Ctrl+S  ", L"Save", L"Ctrl+S"},
      {L"Label only ", L"Label only", L""},
      {L"a\tb\tc", L"a", L"b\tc"},
      {L"\tF5", L"", L"F5"},
      {L"", L"", L""},
  };
  for (const Case& c : cases) {
    const view::MenuText split = view::SplitMenuText(c.text);
    EXPECT_EQ(split.label, c.label);
    EXPECT_EQ(split.accelerator, c.accelerator);
  }
}

TEST(MenuText, OneKeyShortcutBecomesTheMnemonicUnlessTheLabelHasOne) {
  // The characters \036 and \037 enclose the shortcut key: both are removed, and an ampersand
  // takes the place of the first unless the label already has a mnemonic.
  EXPECT_EQ(view::ToolkitLabel(L"１点拡大(\036I\037ｶ)"), L"１点拡大(&Iｶ)");
  EXPECT_EQ(view::ToolkitLabel(L"拡大(&Z) \036I\037"), L"拡大(&Z) I");
  // A doubled ampersand is a literal one, no mnemonic.
  EXPECT_EQ(view::ToolkitLabel(L"A && B(\036S\037)"), L"A && B(&S)");
  EXPECT_EQ(view::ToolkitLabel(L"Plain"), L"Plain");
}

TEST(MenuModel, AllGrayedAsksTheMainWindowFirstAndCountsOnlyTheGrayedState) {
  EXPECT_EQ(view::Menu_IsAllGrayed(nullptr), 0);
  Menu empty;
  EXPECT_EQ(view::Menu_IsAllGrayed(&empty), 1);

  Menu menu{{10, L"a"}, {0, L""}, {11, L"b"}};
  menu[0].grayed = menu[2].grayed = true;
  // A separator is not grayed unless someone grayed it.
  EXPECT_EQ(view::Menu_IsAllGrayed(&menu), 0);

  FakeOwner owner;
  view::ScopedMainMenuOwner installed(owner);
  Menu one{{12, L"c"}};
  EXPECT_EQ(view::Menu_IsAllGrayed(&one), 0);
  owner.update = [](Menu& m) {
    for (MenuItem& item : m) item.grayed = true;
  };
  EXPECT_EQ(view::Menu_IsAllGrayed(&one), 1);
  // One call came with no handler set and one with it; the queries further up ran before the owner
  // was installed.
  EXPECT_EQ(owner.updates, 2);
}

TEST(MenuModel, CommandUpdatesSetOnlyWhatTheyAnswer) {
  Menu menu{{1, L"a"}, {0, L""}, {2, L"b"}, {MenuItem::kPopup, L"P", {{3, L"c"}}}};
  menu[2].ownerDrawn = true;
  menu[2].checked = true;
  std::vector<int> asked;
  view::UpdateMenuItems(menu, [&](view::CommandUi& ui) {
    asked.push_back(ui.Id());
    ui.Enable(ui.Id() != 1);
    ui.SetText(L"new");
    if (ui.Id() == 1) ui.SetCheck(1);
  });
  // The separator, the popup and item 3 inside the popup are not asked about.
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_TRUE(menu[0].grayed);
  EXPECT_TRUE(menu[0].checked);
  EXPECT_EQ(menu[0].text, L"new");
  // An owner-drawn item keeps its text; a check nobody set stays.
  EXPECT_EQ(menu[2].text, L"b");
  EXPECT_TRUE(menu[2].checked);
  EXPECT_FALSE(menu[2].grayed);
}

TEST(MenuModel, CommandsAreFoundAndDeletedThroughTheTree) {
  Menu menu{{1, L"a"},
            {MenuItem::kPopup, L"sub", {{2, L"b"}, {MenuItem::kPopup, L"deeper", {{2, L"b2"}}}}},
            {3, L"c"}};
  ASSERT_NE(view::FindMenuItem(menu, 2), nullptr);
  EXPECT_EQ(view::FindMenuItem(menu, 2)->text, L"b");
  EXPECT_EQ(view::FindMenuItem(menu, 4), nullptr);
  // Both items with id 2 go, at either depth, while the popups that held them stay, so the top
  // level keeps its three entries.
  EXPECT_EQ(view::DeleteMenuCommand(menu, 2), 2);
  EXPECT_EQ(view::FindMenuItem(menu, 2), nullptr);
  EXPECT_EQ(menu.size(), 3u);
}

}  // namespace
