/*
 * Tests how a menu model becomes toolkit menus and stays in step with them. WxMenus builds the bar
 * from the model; Sync then lets the owner update the opened menu's items and carries states,
 * texts, pictures and item changes over to the toolkit's menu. Some results are read through GTK
 * because wxWidgets does not expose them, and the last two tests open real menus and count colours
 * in a screenshot. These need a display and the import program. Owner drawing is switched on by
 * static calls, so the fixture sets it before a test builds a menu.
 */
#include "view/wx/menu_bar.h"

#include "platform/emf_recorder.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/support/wx_environment.h"
#include "view/owner_draw_menu.h"
#include "view/recent_file_mf.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace {

using namespace view;

// Registered while globals are initialised, before the tests run. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
const auto* const wx_environment =
    ::testing::AddGlobalTestEnvironment(new quenta_test::WxEnvironment);

// Stands in for the frame that prepares a menu before it opens. A test puts its changes in update;
// while that is empty, the model is left as it is.
class FakeFrame : public MenuOwner {
 public:
  void InitMenuPopup(Menu& menu) override {
    if (update) update(menu);
  }
  Menu* MainMenu() override { return nullptr; }
  std::function<void(Menu&)> update;
};

class WxMenusTest : public testing::Test {
 protected:
  WxMenusTest() {
    ODMRoot::SetUseODraw(1);
    ODMRoot::SetODrawAll(1);
  }
  // Runs after the test body's locals are gone, so a WxMenus is destroyed before its frame. A
  // wxWidgets frame is closed with Destroy, not delete, because events may still be pending for
  // it.
  ~WxMenusTest() override { frame->Destroy(); }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Menus");  // the frame owns itself
  FakeFrame owner;
};

TEST_F(WxMenusTest, TheBarShowsTheModelAndFollowsItsStatesWhenAMenuOpens) {
  Menu model{{MenuItem::kPopup,
              L"表示(&V)",
              {{57601, L"開く(&O)...\tCtrl+O"},
               {0, L""},
               {40004, L"１点拡大(\036I\037ｶ)"},
               {40931, L"ワイヤフレーム表示(&W)"},
               {MenuItem::kPopup, L"前画面(&P)", {{40010, L"前画面１"}}}}}};
  ODMenu radios;  // the first one marks the display modes as radio items
  ODMRoot::ModifyMenuW(&model);
  WxMenus menus(frame, model, &owner);
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar, menus.Bar());
  ASSERT_EQ(bar->GetMenuCount(), 1u);
  EXPECT_EQ(bar->GetMenuLabel(0), wxString(L"表示(&V)"));
  wxMenu* menu = bar->GetMenu(0);
  ASSERT_EQ(menu->GetMenuItemCount(), 5u);
  EXPECT_EQ(menu->FindItem(WxMenuId(57601))->GetItemLabel(), wxString(L"開く(&O)...\tCtrl+O"));
  // The pair of control characters around the letter becomes the toolkit's & before it; the
  // character after the pair stays.
  EXPECT_EQ(menu->FindItem(WxMenuId(40004))->GetItemLabel(), wxString(L"１点拡大(&Iｶ)"));
  EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
  // The framework's commands travel as stock identifiers, the suite's above
  // the toolkit's range in two blocks below it; others as they are.
  const std::pair<int, int> ids[] = {
      {57601, wxID_OPEN}, {57665, wxID_EXIT}, {57000, 16000}, {57616, 16616}, {59999, 18999},
      {32000, 6000},      {32100, 6100},      {41999, 15999}, {20900, 20900}, {0, 0}};
  for (const auto& [command, id] : ids) {
    EXPECT_EQ(WxMenuId(command), id) << command;
    EXPECT_EQ(MenuCommand(id), command) << id;
  }
  // The framework's recent files are one block.
  const std::unique_ptr<wxFileHistory> history = MakeFrameworkFileHistory();
  EXPECT_EQ(history->GetMaxFiles(), 16u);
  // The base stands for 57616, so the sixteenth file, 15 further on, is 57631.
  EXPECT_EQ(MenuCommand(history->GetBaseId() + 15), 57631);

  // The owner receives the items of the opened menu, not the bar. Both flags are assigned on each
  // item, so a state from an earlier opening would be cleared too.
  owner.update = [](Menu& m) {
    for (MenuItem& item : m) {
      item.grayed = item.command == 57601;
      item.checked = item.command == 40931;
    }
  };
  menus.Sync(menu);
  EXPECT_FALSE(menu->FindItem(WxMenuId(57601))->IsEnabled());
  wxMenuItem* wire = menu->FindItem(WxMenuId(40931));
  EXPECT_EQ(wire->GetKind(), wxITEM_CHECK);
  EXPECT_TRUE(wire->IsChecked());
  gboolean round = FALSE;
  // The kind stays wxITEM_CHECK; only GTK's drawing is switched to the round mark, so the property
  // has to be read from the GTK widget.
  g_object_get(G_OBJECT(wire->GetMenuItem()), "draw-as-radio", &round, nullptr);
  EXPECT_TRUE(round);
  // An item the model dropped leaves the toolkit's menu too.
  model[0].submenu.erase(model[0].submenu.begin() + 2);
  menus.Sync(menu);
  EXPECT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(menu->FindItem(WxMenuId(40004)), nullptr);
}

TEST_F(WxMenusTest, TheFrameworksRecentFilesTheWindowsHandlersAndPrompts) {
  frame->CreateStatusBar();
  Menu model{
      {MenuItem::kPopup,
       L"ﾌｧｲﾙ(&F)",
       {{32100, L"エクスポート(&E)..."}, {}, {57616, L"最近使ったﾌｧｲﾙ"}, {}, {57665, L"終了"}}}};
  model[0].submenu[2].grayed = true;
  // Bound under the toolkit's identifier, not the model's number, because that is what update
  // events carry.
  frame->Bind(
      wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, WxMenuId(32100));
  const std::unique_ptr<wxFileHistory> history = MakeFrameworkFileHistory();
  // The recent files go in first, so the handlers are asked about the items that the menu will
  // really show.
  owner.update = [&](Menu& m) {
    ShowFrameworkRecentFiles(m, *history, L"最近使ったﾌｧｲﾙ");
    UpdateMenuFromHandlers(m, *frame);
  };
  WxMenus menus(frame, model, &owner, [](int command) {
    return command == 32100 ? std::wstring(L"異なる形式で保存します") : std::wstring();
  });
  wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
  menus.Sync(menu);
  EXPECT_FALSE(menu->FindItem(WxMenuId(32100))->IsEnabled());  // by the window's handler
  EXPECT_FALSE(menu->FindItem(WxMenuId(57616))->IsEnabled());  // no files yet
  EXPECT_TRUE(menu->FindItem(wxID_EXIT)->IsEnabled());

  history->AddFileToHistory("/tmp/b&w.stl");
  history->AddFileToHistory("/tmp/a.stl");
  menus.Sync(menu);
  // Two files take the place of the one placeholder, so five items become six. The newest file
  // comes first, and the placeholder's grey state must not pass to it.
  ASSERT_EQ(menu->GetMenuItemCount(), 6u);
  EXPECT_EQ(menu->FindItem(WxMenuId(57616))->GetItemLabel(), wxString("&1 /tmp/a.stl"));
  EXPECT_TRUE(menu->FindItem(WxMenuId(57616))->IsEnabled());
  // The & in the file name is doubled; a single one would be taken as a mnemonic mark and vanish
  // from the label.
  EXPECT_EQ(menu->FindItem(WxMenuId(57617))->GetItemLabel(), wxString("&2 /tmp/b&&w.stl"));
  EXPECT_TRUE(menu->FindItemByPosition(4)->IsSeparator());

  // A highlighted item shows its prompt; one without a prompt clears it.
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, WxMenuId(32100), menu);
  frame->ProcessWindowEvent(highlight);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString(L"異なる形式で保存します"));
  wxMenuEvent other(wxEVT_MENU_HIGHLIGHT, wxID_EXIT, menu);
  frame->ProcessWindowEvent(other);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString());
}

// The keys an item takes, as the toolkit holds them.
int KeysOf(const wxMenuItem* item) {
  // The caller owns the list but not the closures in it, so only the list is freed.
  GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
  const int count = int(g_list_length(closures));
  g_list_free(closures);
  return count;
}

TEST_F(WxMenusTest, AnItemTakesOnlyTheKeysItsTextNames) {
  Menu model{{MenuItem::kPopup,
              L"ﾌｧｲﾙ(&F)",
              {{57601, L"開く(&O)...\tCtrl+O"}, {57602, L"閉じる(&C)"}, {57665, L"終了(&X)"}}}};
  WxMenus menus(frame, model, &owner);
  wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
  EXPECT_EQ(KeysOf(menu->FindItem(wxID_OPEN)), 1);
  // The toolkit's stock keys of close (Ctrl+W) and exit (Ctrl+Q) are gone.
  EXPECT_EQ(KeysOf(menu->FindItem(wxID_CLOSE)), 0);
  EXPECT_EQ(KeysOf(menu->FindItem(wxID_EXIT)), 0);
  // Checked again after Sync, since updating an item could bring the toolkit's stock key back.
  menus.Sync(menu);
  EXPECT_EQ(KeysOf(menu->FindItem(wxID_EXIT)), 0);
}

// A menu whose items change as it opens keeps the height it was measured
// with and scrolls: the bar takes the recent files before any menu opens.
TEST_F(WxMenusTest, TheBarTakesTheRecentFilesBeforeAMenuOpens) {
  Menu model{{MenuItem::kPopup, L"ﾌｧｲﾙ(&F)", {{57616, L"最近使ったﾌｧｲﾙ"}, {}, {57665, L"終了"}}}};
  const std::unique_ptr<wxFileHistory> history = MakeFrameworkFileHistory();
  history->AddFileToHistory("/tmp/a.stl");
  owner.update = [&](Menu& m) { ShowFrameworkRecentFiles(m, *history, L"最近使ったﾌｧｲﾙ"); };
  WxMenus menus(frame, model, &owner);
  // Takes the files already in the history at once; no Sync or idle event comes before the first
  // check.
  menus.FollowFileHistory(history.get());
  wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
  EXPECT_EQ(menu->FindItem(WxMenuId(57616))->GetItemLabel(), wxString("&1 /tmp/a.stl"));
  history->AddFileToHistory("/tmp/b.stl");
  // Later changes are picked up at idle time. The event is sent by hand because the test runs no
  // event loop. The menu then holds two files, the separator and the exit item, four in all.
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  EXPECT_EQ(menu->FindItem(WxMenuId(57617))->GetItemLabel(), wxString("&2 /tmp/a.stl"));
}

TEST_F(WxMenusTest, PictureItemsShowTheirPictureWhateverTheDesktopSays) {
  Menu model{{MenuItem::kPopup, L"視点", {{41103, L"視点３"}, {41104, L"視点４"}}}};
  ODMRoot::ModifyMenuW(&model);
  WxMenus menus(frame, model, &owner);
  wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
  wxMenuItem* item = menu->FindItem(WxMenuId(41103));
  ASSERT_TRUE(item->GetBitmap().IsOk());
  ODMenu odm;
  const q_DIB expected = odm.ItemPicture(model[0].submenu[0]);
  EXPECT_EQ(item->GetBitmap().GetWidth(), expected.GetWidth());
  EXPECT_EQ(item->GetBitmap().GetHeight(), expected.GetHeight());
  gboolean always = FALSE;
  // GTK can hide menu images by a desktop setting; this property overrides it for the single item.
  g_object_get(G_OBJECT(item->GetMenuItem()), "always-show-image", &always, nullptr);
  EXPECT_TRUE(always);

  // A checked preset is drawn sunken: the item is made again with the new
  // picture.
  owner.update = [](Menu& m) { m[0].checked = true; };
  menus.Sync(menu);
  // Looked up anew, because the old pointer may belong to an item that was replaced. The kind
  // stays normal: the picture carries the checked state, and a check mark would show it twice.
  wxMenuItem* again = menu->FindItem(WxMenuId(41103));
  ASSERT_TRUE(again->GetBitmap().IsOk());
  EXPECT_EQ(again->GetKind(), wxITEM_NORMAL);
}

TEST_F(WxMenusTest, ColumnBreaksLayTheItemsOutInColumns) {
  Menu model{{MenuItem::kPopup, L"Recent", {}}};
  for (int k = 0; k < 7; ++k) {
    model[0].submenu.emplace_back(36700 + k, L"File " + std::to_wstring(k));
    // A break belongs to the item that opens the column, so items 0 to 2, 3 to 5 and 6 form three
    // columns.
    model[0].submenu.back().newColumn = k == 3 || k == 6;
  }
  WxMenus menus(frame, model, &owner);
  wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
  // Gives the column and then the row from GTK's own layout, which wxWidgets does not expose. Item
  // 5, for example, is at column 1, row 2.
  const auto cell = [&](int k) {
    guint left = 0, top = 0;
    gtk_container_child_get(GTK_CONTAINER(menu->m_menu),
                            menu->FindItem(WxMenuId(36700 + k))->GetMenuItem(), "left-attach",
                            &left, "top-attach", &top, nullptr);
    return std::pair(int(left), int(top));
  };
  EXPECT_EQ(cell(0), std::pair(0, 0));
  EXPECT_EQ(cell(2), std::pair(0, 2));
  EXPECT_EQ(cell(3), std::pair(1, 0));
  EXPECT_EQ(cell(5), std::pair(1, 2));
  EXPECT_EQ(cell(6), std::pair(2, 0));
  // Items made anew keep their cells.
  owner.update = [](Menu& m) { m[4].checked = true; };
  menus.Sync(menu);
  EXPECT_EQ(cell(4), std::pair(1, 1));
}

// Shows the menu as a pop-up of the frame and takes a picture of the screen
// while it is open.
wxImage screenshot_of_popup(wxFrame* frame, wxMenu* menu) {
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / "menu.png";
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    platform::StartRequest import;
    import.program = L"/usr/bin/import";
    import.arguments = {L"-window", L"root", platform::from_utf8(shot.string())};
    platform::run_and_wait(import);
    g_signal_emit_by_name(menu->m_menu, "cancel");
  });
  timer.StartOnce(500);
  frame->PopupMenu(menu, 10, 10);
  wxImage image(wxString(shot.string()), wxBITMAP_TYPE_PNG);
  // Copies the picture out before it is removed, for looking at it after a run.
  if (const char* keep = std::getenv("QUENTA_KEEP_SCREENSHOT")) {
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(shot);
  return image;
}

// Counts exact matches only, so pixels blended at the edges of a scaled picture are left out;
// callers therefore compare with a lower bound.
int count_colour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      count += image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b;
    }
  }
  return count;
}

TEST_F(WxMenusTest, AScreenshotShowsARecentFileWithItsPreview) {
  wxInitAllImageHandlers();
  frame->SetSize(0, 0, 600, 500);
  frame->Show();
  // Lets the toolkit handle the pending events that bring the window up before a menu is opened on
  // it.
  wxYield();
  // A model with its preview: a red square on a blue ground.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "shot";
  std::filesystem::create_directories(folder);
  const std::wstring model = platform::from_utf8((folder / "model.stl").string());
  std::ofstream(platform::to_utf8(model)) << "solid x\nendsolid x\n";
  platform::EmfRecordingDC emf;
  emf.FillSolidRect({0, 0, 100, 100}, platform::RGB(0, 0, 255));
  emf.FillSolidRect({25, 25, 75, 75}, platform::RGB(255, 0, 0));
  const std::wstring preview = platform::from_utf8((folder / "model.emf").string());
  ASSERT_TRUE(emf.Save(preview));
  RecentFileMF recent(L"ShotTest", 2);
  recent.SetStartID(36500);
  ASSERT_EQ(recent.Add(model.c_str(), preview.c_str()), 1);

  // The items carry only command numbers; the preview has to be found through the recent list,
  // whose entries start at 36500. One file was added, so 36501 has no entry.
  Menu menu{{36500, L"recent"}, {36501, L"recent"}, {41105, L"視点５"}};
  menu[2].newColumn = true;
  std::unique_ptr<wxMenu> popup = WxMenus::MakePopup(menu);
  const wxImage shot = screenshot_of_popup(frame, popup.get());
  ASSERT_TRUE(shot.IsOk());
  // The preview, scaled to the item's square (144 pixels here): a red
  // square of about 70 pixels a side.
  EXPECT_GT(count_colour(shot, 255, 0, 0), 60 * 60);
  EXPECT_GT(count_colour(shot, 0, 0, 255), 60 * 60);
  // The eye preset's tower beside it.
  EXPECT_GT(count_colour(shot, 128, 128, 0), 20);
  std::filesystem::remove_all(folder);
}

TEST_F(WxMenusTest, AnOpeningMenuBarMenuShowsThePreviewsOfTheCurrentEntries) {
  wxInitAllImageHandlers();
  frame->SetSize(0, 0, 600, 500);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bar";
  std::filesystem::create_directories(folder);
  const auto model_with_preview = [&](const std::string& name, platform::COLORREF colour) {
    const std::wstring model = platform::from_utf8((folder / (name + ".stl")).string());
    std::ofstream(platform::to_utf8(model)) << "solid x\nendsolid x\n";
    platform::EmfRecordingDC emf;
    emf.FillSolidRect({0, 0, 100, 100}, colour);
    const std::wstring preview = platform::from_utf8((folder / (name + ".emf")).string());
    emf.Save(preview);
    return std::pair(model, preview);
  };
  const auto [red, redPreview] = model_with_preview("red", platform::RGB(255, 0, 0));
  const auto [green, greenPreview] = model_with_preview("green", platform::RGB(0, 255, 0));
  // The list holds one entry, so adding the green model pushes the red one out while the command
  // number stays 36600.
  RecentFileMF recent(L"BarTest", 1);
  recent.SetStartID(36600);
  recent.Add(red.c_str(), redPreview.c_str());
  Menu menu{{MenuItem::kPopup, L"File", {{36600, L"recent"}}}};
  ODMRoot::ModifyMenuW(&menu);
  WxMenus menus(frame, menu, &owner);
  frame->Show();
  wxYield();
  // The entry changes after the bar was made: opening the menu shows the
  // new entry's preview, not the one the item was made with.
  recent.Add(green.c_str(), greenPreview.c_str());

  const std::filesystem::path shot = folder / "bar.png";
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    platform::StartRequest import;
    import.program = L"/usr/bin/import";
    import.arguments = {L"-window", L"root", platform::from_utf8(shot.string())};
    platform::run_and_wait(import);
    g_signal_emit_by_name(frame->GetMenuBar()->GetMenu(0)->m_menu, "cancel");
  });
  wxUIActionSimulator sim;
  // The menu bar lies above the client area, so the y coordinate is negative.
  const wxPoint title = frame->ClientToScreen(wxPoint(15, -10));
  sim.MouseMove(title);
  wxYield();
  // Started before the click, so that it is already running when the menu opens.
  timer.StartOnce(700);
  sim.MouseClick();
  // A click on the bar does not block as PopupMenu does, so the test has to keep events flowing
  // itself. It gives up after 200 rounds of 10 ms sleep, and the assertion below reports the
  // absent picture.
  for (int i = 0; i < 200 && !std::filesystem::exists(shot); ++i) {
    wxYield();
    wxMilliSleep(10);
  }
  ASSERT_TRUE(std::filesystem::exists(shot));
  wxImage image(wxString(shot.string()), wxBITMAP_TYPE_PNG);
  if (const char* keep = std::getenv("QUENTA_KEEP_SCREENSHOT")) {
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_GT(count_colour(image, 0, 255, 0), 60 * 60);
  // A single pure red pixel would mean that the picture made with the bar is still shown.
  EXPECT_EQ(count_colour(image, 255, 0, 0), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
