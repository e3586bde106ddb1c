/*
 * Runs the restriction functions on small menus, tool bars and dialogs built in memory, and
 * compares the menus that come out as one line of text. Tables given to CmdRestrict_SetTable fill
 * lists shared by the whole program, which the menu, tool bar and dialog functions then read. The
 * fixture empties those lists around each test. Where the code under test needs a main menu or a
 * frame to update a pop-up, a FakeFrame is installed as the owner for the length of the test.
 */
#include "view/command_restrict.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace view;

// "a b~ - P[x y]": items by text, "-" for a separator, "~" after a grayed
// item, a pop-up's items in brackets.
std::wstring shape(const Menu& menu) {
  std::wstring out;
  for (const MenuItem& item : menu) {
    // The space goes in front of an item once something stands before it, so an empty menu gives
    // an empty text and {A, separator, grayed B} gives "A - B~".
    if (!out.empty()) out += L' ';
    out += item.IsSeparator() ? L"-" : item.text;
    if (item.grayed) out += L'~';
    // A pop-up's own gray mark comes before its bracket: "Only~[Open again~]" is a grayed pop-up
    // with a grayed item.
    if (item.IsPopup()) out += L"[" + shape(item.submenu) + L"]";
  }
  return out;
}

MenuItem sep() { return {0, L""}; }
MenuItem popup(const wchar_t* text, Menu items) {
  return {MenuItem::kPopup, text, std::move(items)};
}

class FakeFrame : public MenuOwner {
 public:
  void InitMenuPopup(Menu& menu) override {
    // Calling an empty std::function throws, so a test that sets no update can still use the
    // frame.
    if (update) update(menu);
  }
  Menu* MainMenu() override { return &menu; }
  std::function<void(Menu&)> update;
  Menu menu;
};

class CommandRestrictTest : public testing::Test {
 protected:
  // SetTable adds to what is already there, so records left by one test would restrict the menus
  // of the next.
  void SetUp() override { CmdRestrict_Clear(); }
  void TearDown() override { CmdRestrict_Clear(); }
};

TEST_F(CommandRestrictTest, SeparatorRunsShrinkToOneAndLeaveTheEnds) {
  struct Case {
    Menu menu;
    std::wstring trimmed;
  };
  Case cases[] = {
      {{{1, L"A"}, sep(), sep(), sep(), {2, L"B"}}, L"A - B"},
      {{sep(), sep(), {1, L"A"}}, L"A"},
      {{{1, L"A"}, sep()}, L"A"},
      {{sep(), sep(), sep()}, L""},
      {{popup(L"P", {sep(), {1, L"A"}, sep(), sep(), {2, L"B"}, sep()}), sep()}, L"P[A - B]"},
      // The framework's recent-file entries stand like any item.
      {{{1, L"A"}, sep(), {0xE110, L"R"}, sep()}, L"A - R"},
  };
  // Not const: the menu is trimmed in place.
  for (Case& c : cases) {
    EXPECT_EQ(Menu_TrimSeparators(&c.menu), 1);
    EXPECT_EQ(shape(c.menu), c.trimmed);
  }
  EXPECT_EQ(Menu_TrimSeparators(nullptr), 0);
}

TEST_F(CommandRestrictTest, DeletingEveryCommandOfAPopupDeletesThePopup) {
  Menu menu{{1, L"A"}, popup(L"P", {{2, L"B"}, {3, L"C"}}), popup(L"Q", {{4, L"D"}, {5, L"E"}})};
  // 2 and 3 are all that P holds, so P goes with them; Q loses D but keeps E and stays.
  EXPECT_EQ(Menu_DeleteIDs(&menu, {2, 3, 4}, 0), 1);
  EXPECT_EQ(shape(menu), L"A Q[E]");

  // With dropGrayedPopups a pop-up whose items are grayed once the frame has
  // updated them goes too.
  FakeFrame frame;
  // Declared after the frame, so it is destroyed before the frame it refers to.
  ScopedMainMenuOwner installed(frame);
  frame.update = [](Menu& m) {
    // Grays E, the one item of Q, but just G in R: with the flag set Q goes and R stays. Without
    // the flag not even G's gray mark appears.
    for (MenuItem& item : m) item.grayed = item.command == 5 || item.command == 7;
  };
  Menu more{popup(L"Q", {{5, L"E"}}), popup(L"R", {{6, L"F"}, {7, L"G"}})};
  Menu_DeleteIDs(&more, {}, 0);
  EXPECT_EQ(shape(more), L"Q[E] R[F G]");
  Menu_DeleteIDs(&more, {}, 1);
  EXPECT_EQ(shape(more), L"R[F G~]");
}

TEST_F(CommandRestrictTest, RecentFileEntriesCanBeDeletedButAreNeverGrayed) {
  Menu menu{{0xE110, L"R1"}, {0xE111, L"R2"}, {40, L"X"}, {0xFF00, L"W"}};
  Menu_GrayIDs(&menu, {0xE110, 40, 0xFF00});
  EXPECT_EQ(shape(menu), L"R1 R2 X~ W");
  // 0xE111 goes, while 0xFF00 is neither grayed above nor deleted here.
  Menu_DeleteIDs(&menu, {0xE111, 0xFF00}, 0);
  EXPECT_EQ(shape(menu), L"R1 X~ W");
}

TEST_F(CommandRestrictTest, TablesAddUpUntilClearedAndRestrictMenusBarsAndDialogs) {
  // Each record is a command and four flags. Neither command 0 nor the 99 behind it reaches a
  // list.
  const CmdRestrictRecord first[] = {
      {10, 1, 0, 0, 0}, {11, 0, 1, 0, 0}, {0, 1, 1, 1, 1}, {99, 1, 1, 1, 1}};
  const CmdRestrictRecord second[] = {{12, 0, 0, 1, 1}, {10, 1, 0, 0, 0}};
  CmdRestrict_SetTable(first);
  CmdRestrict_SetTable(second);
  // Duplicates are kept: 10 stands in both tables and so twice in the list. The first flag feeds
  // both CmdR_Gray and CmdR_DlgDisable, the second both CmdR_Delete and CmdR_DlgHide.
  EXPECT_EQ(CmdR_Gray, (CmdList{10, 10}));
  EXPECT_EQ(CmdR_DlgDisable, (CmdList{10, 10}));
  EXPECT_EQ(CmdR_Delete, (CmdList{11}));
  EXPECT_EQ(CmdR_DlgHide, (CmdList{11}));
  EXPECT_EQ(CmdR_Spare, (CmdList{12}));
  EXPECT_EQ(CmdR_ToolHide, (CmdList{12}));

  FakeFrame frame;
  ScopedMainMenuOwner installed(frame);
  Menu menu{popup(L"File", {{10, L"Open"}, sep(), {11, L"Close"}}),
            popup(L"Only", {{10, L"Open again"}})};
  EXPECT_EQ(CmdRestrict_Menu(&menu), 1);
  // Close went with the separator it left at the end; a pop-up left with
  // grayed items only is grayed itself.
  EXPECT_EQ(shape(menu), L"File[Open~] Only~[Open again~]");
  EXPECT_EQ(CmdRestrict_Menu(nullptr), 0);

  frame.menu = {{11, L"Close"}, sep(), {13, L"Exit"}};
  EXPECT_EQ(CmdRestrict_MainMenu(), 1);
  EXPECT_EQ(shape(frame.menu), L"Exit");

  ToolBar bar;
  // One button for each outcome: 10 is disabled, 11 is hidden through the delete list, 12 through
  // CmdR_ToolHide, and 13 is in no list.
  bar.buttons = {{10}, {11}, {12}, {13}};
  EXPECT_EQ(CmdRestrict_ToolBar(&bar), 1);
  EXPECT_FALSE(bar.buttons[0].enabled);
  EXPECT_TRUE(bar.buttons[1].hidden);
  EXPECT_TRUE(bar.buttons[2].hidden);
  EXPECT_TRUE(bar.buttons[3].enabled && !bar.buttons[3].hidden);
  EXPECT_EQ(CmdRestrict_ToolBar(nullptr), 1);
  EXPECT_EQ(ToolBar_HideIDs(nullptr, CmdR_Delete), 0);
}

TEST_F(CommandRestrictTest, ACheckedRadioButtonStaysEnabled) {
  const CmdRestrictRecord table[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0, 1}};
  CmdRestrict_SetTable(table);
  Dialog dialog;
  // Commands 1 to 4 are all in the gray list, yet a radio button of either kind that is checked
  // stays enabled. The unchecked one is disabled, and so is the check box, though it is checked.
  dialog.items = {{1, DialogItem::kRadioButton, true},
                  {2, DialogItem::kAutoRadioButton, true},
                  {3, DialogItem::kAutoRadioButton, false},
                  {4, 0x3 /* a check box */, true},
                  {5}};
  EXPECT_EQ(CmdRestrict_Dialog(&dialog), 1);
  EXPECT_TRUE(dialog.items[0].enabled);
  EXPECT_TRUE(dialog.items[1].enabled);
  EXPECT_FALSE(dialog.items[2].enabled);
  EXPECT_FALSE(dialog.items[3].enabled);
  EXPECT_FALSE(dialog.items[4].visible);
  EXPECT_EQ(CmdRestrict_Dialog(nullptr), 1);
}

}  // namespace
