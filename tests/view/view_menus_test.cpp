/*
 * Checks the view's menus and command strings against literal tables. The first test registers the
 * menus and then looks each resource up by number; the others take a menu by its identifier and go
 * through the one pop-up at its top to the submenu. The context menu's commands are compared in
 * order, so moving an item there fails the test as surely as dropping one.
 */
#include "view/view_menus.h"

#include "view/menu_resource.h"
#include "view/zoom_view.h"

#include <gtest/gtest.h>

namespace {

// Looks at one level only: a submenu shows as MenuItem::kPopup and a separator as 0, so a caller
// has to descend into the submenu itself.
std::vector<int> Commands(const view::Menu& menu) {
  std::vector<int> ids;
  for (const view::MenuItem& item : menu) ids.push_back(item.command);
  return ids;
}

TEST(ViewMenus, EveryViewMenuIsRegisteredWithOnePopUp) {
  view::RegisterViewMenus();
  for (const int idr : {4001, 4002, 4003, 4101, 4111, 4112}) {
    const auto* menu = view::FindMenuResource(idr);
    ASSERT_NE(menu, nullptr) << idr;
    ASSERT_EQ(menu->size(), 1u) << idr;
    EXPECT_TRUE(menu->front().IsPopup()) << idr;
  }
  EXPECT_TRUE(view::ViewMenuResource(4999).empty());
}

TEST(ViewMenus, ContextMenuHoldsTheZoomCommandsThenTheScale) {
  const view::Menu menu = view::ViewMenuResource(view::IDR_ZOOM_POPUP).front().submenu;
  EXPECT_EQ(Commands(menu), (std::vector<int>{40000, 40004, 40005, 40006, 40003, 40002, 40001,
                                              view::MenuItem::kPopup, 0, 40020}));
  EXPECT_EQ(menu[6].text, L"全体表示(\036F\037ｾ)");
  EXPECT_EQ(Commands(menu[7].submenu), (std::vector<int>{40010, 40011, 40012, 40013, 40014}));
  EXPECT_EQ(menu[7].submenu[4].text, L"前画面５");
  // The zoom menu has a separator where the context menu has none.
  const view::Menu zoom = view::ViewMenuResource(view::IDR_ZOOM_MENU).front().submenu;
  EXPECT_EQ(zoom.size(), 9u);
  EXPECT_TRUE(zoom[7].IsSeparator());
}

TEST(ViewMenus, EyeMenusAndStrings) {
  const view::Menu recall = view::ViewMenuResource(view::IDR_EYE_RECALL_POPUP).front().submenu;
  ASSERT_EQ(recall.size(), 10u);
  // The recall commands run in step with the viewpoints: index 9 is the tenth, 41110, just as
  // 41103 below is viewpoint 3.
  EXPECT_EQ(recall[9].command, 41110);
  EXPECT_EQ(recall[9].text, L"視点１０");
  const view::Menu eye = view::ViewMenuResource(view::IDR_EYE_MENU).front().submenu;
  EXPECT_EQ(view::FindMenuItem(eye, 41010)->text, L"平面(&P)");
  EXPECT_EQ(view::FindMenuItem(eye, 41210)->text, L"視点１０");
  EXPECT_EQ(view::FindMenuItem(eye, 41499)->text, L"垂直ホイール(&W)");

  // Each string is a prompt, a newline and a short name. A command without a string gives an empty
  // one.
  const std::pair<int, const wchar_t*> strings[] = {
      {40001, L"ウィンドウに収まるように全体を表示します\n全体表示"},
      {40012, L"以前に表示したスケールに戻します\n前画面３"},
      {41010, L"上から見た視点に切替えます\n平面図"},
      {41103, L"登録視点３に切替えます\n視点３"},
      {41210, L"視点１０に登録します\n視点１０登録"},
      {40020, L""},
      {57601, L""},
  };
  for (const auto& [id, text] : strings) EXPECT_EQ(view::ViewCommandString(id), text) << id;
}

}  // namespace
