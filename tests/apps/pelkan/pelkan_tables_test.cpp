#include "apps/pelkan/pelkan_tables.h"

#include "apps/common/command_ids.h"

#include <gtest/gtest.h>

namespace {

// The file menu's place of the recent files: a grayed item, shown as it is
// while the list is empty, which the framework's files replace.
TEST(PelkanTables, TheRecentFilesPlaceIsAGrayedItemOfTheFileMenu) {
  const view::Menu& main = pelkan::MainMenu();
  ASSERT_FALSE(main.empty());
  const view::MenuItem* place = view::FindMenuItem(main.front().submenu, cmd::ID_FILE_MRU_FILE1);
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->text, L"最近使ったﾌｧｲﾙ");
  EXPECT_TRUE(place->grayed);
}

}  // namespace
