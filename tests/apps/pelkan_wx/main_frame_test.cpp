#include "apps/pelkan/wx/main_frame.h"

#include "apps/common/title_text.h"
#include "apps/pelkan/pelkan_tables.h"
#include "apps/pelkan/wx/pelkan_app.h"
#include "apps/pelkan/wx/pelkan_document.h"
#include "platform/wx/wx_host.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_answering_host.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_toolbars.h"
#include "tests/support/wx_user.h"
#include "tests/support/wx_view_user.h"
#include "view/recent_file_mf.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"
#include "view/wx/wx_bitmap.h"
#include "view/wx/wx_clipboard.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

using quenta_test::Settle;

// Opens every menu of the bar, sub-menus included, as the desktop does
// before it shows one: the items are brought up to date.
void OpenMenu(wxFrame* frame, wxMenu* menu) {
  wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
  frame->ProcessWindowEvent(open);
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->IsSubMenu()) OpenMenu(frame, item->GetSubMenu());
}

void OpenMenus(wxFrame* frame) {
  wxMenuBar* bar = frame->GetMenuBar();
  for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) OpenMenu(frame, bar->GetMenu(i));
}

// The status-bar text while the item is highlighted.
wxString PromptShown(wxFrame* frame, int command) {
  wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, view::WxMenuId(command));
  frame->ProcessWindowEvent(highlight);
  return frame->GetStatusBar()->GetStatusText(0);
}

using quenta_test::AnsweringHost;

// The cube in the test's folder.
fs::path CopiedCube() {
  const fs::path cube = fs::path(std::getenv("TMPDIR")) / "cube.stl";
  fs::copy_file(quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl",
                cube, fs::copy_options::overwrite_existing);
  return cube;
}

// As the program starts with the cube named on its command line: its model
// is read ahead while the frame is made.
class PelkanFrame : public ::testing::Test {
 protected:
  PelkanFrame()
      : cube(CopiedCube()), readAhead(cube.wstring()), manager(MakeDocManager(&readAhead)) {
    frame = new MainFrame(manager.get(), false);  // no network in tests
    host.set_main_frame(frame);
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(900, 700);
    frame->Show();
  }
  ~PelkanFrame() override {
    manager->CloseDocuments(true);
    frame->Destroy();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
    fs::remove(cube);
  }

  AnsweringHost host;
  platform::ScopedHost scopedHost{host};
  fs::path cube;
  PelkanReadAhead readAhead;
  std::unique_ptr<wxDocManager> manager;
  MainFrame* frame = nullptr;
};

TEST_F(PelkanFrame, MenusToolbarsAndTheModelInTheView) {
  ASSERT_TRUE(ProcessCommandLine(*manager, cube.wstring()));
  EXPECT_EQ(readAhead.Take(cube.wstring()), std::nullopt);  // the document took it
  Settle();

  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(bar->GetMenuLabel(0), L"ﾌｧｲﾙ(&F)");
  EXPECT_EQ(bar->GetMenuLabel(3), L"ﾍﾙﾌﾟ(&H)");
  // States after the update: Export needs parts, which the cube has; the
  // framework's commands the converter does not handle stay disabled.
  OpenMenus(frame);
  EXPECT_TRUE(bar->FindItem(view::WxMenuId(32100))->IsEnabled());
  EXPECT_TRUE(bar->FindItem(wxID_PRINT)->IsEnabled());
  EXPECT_TRUE(bar->FindItem(wxID_PRINT_SETUP)->IsEnabled());
  EXPECT_TRUE(bar->FindItem(view::WxMenuId(32201))->IsEnabled());  // upload is always offered
  EXPECT_TRUE(bar->FindItem(view::WxMenuId(59393))->IsChecked());  // the status bar is shown
  // The framework's recent files stand in place of their grayed item.
  const wxMenuItem* first = bar->FindItem(view::WxMenuId(view::kFrameworkRecentFirst));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_EQ(first->GetItemLabel(), L"&1 " + cube.wstring());
  // Prompts of the items in the status bar; the recent files' name their
  // file.
  EXPECT_EQ(PromptShown(frame, 32100), L"異なる形式で保存します");
  EXPECT_EQ(PromptShown(frame, 33000), L"cube.stl を開きます．");

  // The opened file heads both recent-file lists.
  ASSERT_EQ(manager->GetFileHistory()->GetCount(), 1u);
  EXPECT_EQ(manager->GetFileHistory()->GetHistoryFile(0), cube.wstring());
  EXPECT_EQ(frame->RecentFiles().GetSelectFile(33000), cube.wstring());
  // The Open button's drop-down: the entry shows the preview made beside
  // the file.
  view::Menu recent = frame->RecentMenu();
  ASSERT_EQ(recent.size(), 1u);
  const std::unique_ptr<wxMenu> dropDown = view::WxMenus::MakePopup(recent);
  ASSERT_EQ(dropDown->GetMenuItemCount(), 1u);
  const wxMenuItem* entry = dropDown->FindItemByPosition(0);
  EXPECT_EQ(entry->GetId(), view::WxMenuId(33000));
  EXPECT_TRUE(entry->GetBitmap().IsOk());

  ASSERT_EQ(frame->ToolBars().size(), 6u);
  wxAuiToolBar* output3 = frame->ToolBar(418);
  ASSERT_NE(output3, nullptr);
  EXPECT_EQ(output3->GetToolCount(), 6u);  // five buttons and a separator
  output3->UpdateWindowUI();
  EXPECT_TRUE(output3->GetToolEnabled(view::WxMenuId(32031)));
  EXPECT_EQ(output3->GetToolShortHelp(view::WxMenuId(32031)), L"3DS 変換");
  EXPECT_EQ(frame->ToolBar(59392)->FindTool(wxID_OPEN)->HasDropDown(), true);
  EXPECT_TRUE(frame->GetTitle().StartsWith(L"cube.stl - Pelkan ")) << frame->GetTitle();
  EXPECT_TRUE(frame->GetTitle().EndsWith(Get_TitleBuildStr())) << frame->GetTitle();

  // The model in the view, seen on the screen in the shaded display.
  WxViewWindow* view = frame->ViewWindow();
  view->Dispatch(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
  view->Refresh();
  view->Update();
  Settle();
  const wxRect area = view->GetScreenRect();
  const wxImage image = quenta_test::ScreenShot(*frame, PELKAN_SCREENSHOT);
  const wxPoint centre =
      area.GetPosition() - frame->GetScreenPosition() + wxPoint(area.width / 2, area.height / 2);
  const wxColour at(image.GetRed(centre.x, centre.y), image.GetGreen(centre.x, centre.y),
                    image.GetBlue(centre.x, centre.y));
  EXPECT_TRUE(quenta_test::IsModelColour(at)) << at.GetAsString().ToStdString();
}

// Paints the view at every progress report of a reading, as the display
// does when a paint is due then (the Open dialog, closing, leaves one).
class PaintingHost : public AnsweringHost {
 public:
  void set_status_text(const std::wstring& text) override {
    AnsweringHost::set_status_text(text);
    auto* frame = dynamic_cast<MainFrame*>(main_frame());
    if (WxViewWindow* view = frame ? frame->ViewWindow() : nullptr) {
      view->Refresh(false);
      view->Update();
      ++paints;
    }
  }
  int paints = 0;
};

// A file chosen in the Open dialog shows at once: the view, painted while
// the file was read (before the model was there), paints the model once it
// is read (it stayed blank until the window was resized).
TEST_F(PelkanFrame, AFileOpenedOverAPaintedViewShowsItsModel) {
  ASSERT_TRUE(ProcessCommandLine(*manager, std::nullopt));  // started without a file
  quenta_test::Wait(30);  // settled at its size: no resize paints the model anew later
  const fs::path model = fs::path(std::getenv("TMPDIR")) / "fels.3ds";
  fs::copy_file("/usr/share/assimp/models/3DS/fels.3ds", model,
                fs::copy_options::overwrite_existing);
  {
    PaintingHost painting;
    painting.set_main_frame(frame);
    platform::ScopedHost scoped{painting};
    ASSERT_NE(manager->CreateDocument(model.wstring(), wxDOC_SILENT), nullptr);
    EXPECT_GT(painting.paints, 0);
  }
  Settle();
  const wxImage shown =
      quenta_test::ScreenShot(*frame->ViewWindow(), PELKAN_SCREENSHOTS "/pelkan_opened.png");
  long drawn = 0;
  for (int y = 0; y < shown.GetHeight(); ++y)
    for (int x = 0; x < shown.GetWidth(); ++x)
      drawn += shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 600;
  EXPECT_GT(drawn, 200) << "the view shows no model";
  manager->CloseDocuments(true);
  fs::remove(model);
}

TEST_F(PelkanFrame, ToolbarsShowAPictureOfEachCommand) {
  ASSERT_TRUE(ProcessCommandLine(*manager, cube.wstring()));
  Settle();
  std::set<int> labels;
  for (const ui::ToolFace& face : pelkan::ToolFaces())
    if (face.label != nullptr) labels.insert(face.id);
  std::vector<const wxAuiToolBar*> bars;
  std::vector<int> ids;
  for (const ui::ToolbarSpec& spec : pelkan::Toolbars()) {
    bars.push_back(frame->ToolBar(spec.controlId));
    ids.push_back(spec.controlId);
    ASSERT_NE(bars.back(), nullptr) << spec.controlId;
    quenta_test::ExpectToolPictures(*bars.back(), spec, labels);
  }
  quenta_test::KeepToolbarShots(*frame, bars, ids, PELKAN_SCREENSHOTS "/pelkan_toolbar_");
}

// The eye presets, the isometric eyes and the display modes say what they
// do: a tip over the button and a prompt in the status bar.
TEST_F(PelkanFrame, EyeAndModeButtonsSayWhatTheyDo) {
  ASSERT_TRUE(ProcessCommandLine(*manager, cube.wstring()));
  Settle();
  const std::vector<ui::ToolbarSpec>& specs = pelkan::Toolbars();
  const struct {
    std::size_t bar;
    quenta_test::ToolHelp help;
  } cases[] = {
      {0, {40933, L"隠線消去表示", L"隠線処理を行い，形状を表示します"}},
      {0, {40932, L"シェーディング表示", L"シェーディングで表示します"}},
      {1, {41020, L"正面図", L"正面から見た視点に切替えます"}},
      {1, {41003, L"３点", L"３点透視に切替える"}},
      {2, {41030, L"右アイソメ", L"右アイソメの視点に切替えます"}},
      {2, {41037, L"左後方下アイソメ", L"左後方下アイソメの視点に切替えます"}},
  };
  for (const auto& c : cases) {
    const wxAuiToolBar* bar = frame->ToolBar(specs[c.bar].controlId);
    ASSERT_NE(bar, nullptr) << c.bar;
    quenta_test::ExpectToolHelp(*frame, *bar, c.help);
  }
}

TEST_F(PelkanFrame, CopyPutsThePictureOnTheClipboard) {
  ASSERT_TRUE(ProcessCommandLine(*manager, cube.wstring()));
  Settle();
  auto* view = wxDynamicCast(manager->GetCurrentView(), PelkanView);
  ASSERT_NE(view, nullptr);
  frame->ViewWindow()->Dispatch(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
  ASSERT_TRUE(view->CopyToClipboard());
  const wxImage image = ToWxBitmap(WxClipboard::GetPicture()).ConvertToImage();
  ASSERT_TRUE(image.IsOk());
  const wxColour at(image.GetRed(image.GetWidth() / 2, image.GetHeight() / 2),
                    image.GetGreen(image.GetWidth() / 2, image.GetHeight() / 2),
                    image.GetBlue(image.GetWidth() / 2, image.GetHeight() / 2));
  EXPECT_TRUE(quenta_test::IsModelColour(at)) << at.GetAsString().ToStdString();
}

// The status bar as a user sees it: the idle message once the open's
// progress is gone, the framework's and the view's prompts in the menus,
// a button's prompt while the pointer is over it, the key panes in boxes.
TEST_F(PelkanFrame, StatusBarShowsIdleMenuAndButtonPrompts) {
  ASSERT_TRUE(ProcessCommandLine(*manager, cube.wstring()));
  Settle();
  wxStatusBar* status = frame->GetStatusBar();
  EXPECT_EQ(status->GetStatusText(0), L"ﾚﾃﾞｨ");
  ASSERT_EQ(status->GetFieldsCount(), 5);
  for (int field = 1; field < 5; ++field) EXPECT_EQ(status->GetStatusStyle(field), wxSB_SUNKEN);
  EXPECT_GE(status->GetStatusWidth(4), status->GetTextExtent(L"SCRL").x);
  EXPECT_EQ(PromptShown(frame, 57601), L"既存のファイルを開きます");
  EXPECT_EQ(PromptShown(frame, 41010), L"上から見た視点に切替えます");
  // Between items, the idle message comes back.
  PromptShown(frame, 0);
  Settle();
  EXPECT_EQ(status->GetStatusText(0), L"ﾚﾃﾞｨ");

  wxAuiToolBar* output = frame->ToolBar(416);
  ASSERT_NE(output, nullptr);
  const wxRect stl = output->GetToolRect(view::WxMenuId(32084));
  wxUIActionSimulator user;
  user.MouseMove(output->ClientToScreen(stl.GetPosition() + wxPoint(4, 4)));
  quenta_test::Wait();
  EXPECT_EQ(status->GetStatusText(0), L"STL 形式のファイルに変換します");
  quenta_test::DisplayShot(*frame, PELKAN_SCREENSHOTS "/pelkan_button_prompt.png");
  user.MouseMove(frame->ViewWindow()->GetScreenRect().GetPosition() + wxPoint(100, 100));
  quenta_test::Wait();
  EXPECT_EQ(status->GetStatusText(0), L"ﾚﾃﾞｨ");
}

TEST_F(PelkanFrame, ANewDocumentIsUntitled) {
  EXPECT_EQ(frame->GetTitle(), L"Pelkan" + Get_TitleBuildStr());
  ASSERT_TRUE(ProcessCommandLine(*manager, std::nullopt));
  EXPECT_EQ(frame->GetTitle(), L"無題 - Pelkan" + Get_TitleBuildStr());
}

TEST_F(PelkanFrame, KeyPanesFollowTheLocksWhenIdle) {
  std::set<wxKeyCode> on{WXK_CAPITAL};
  frame->KeyPanes().SetLockState([&on](wxKeyCode key) { return on.contains(key); });
  const auto panes = [this] {
    std::vector<wxString> texts;
    for (int field = 1; field <= 4; ++field)
      texts.push_back(frame->GetStatusBar()->GetStatusText(field));
    return texts;
  };
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  EXPECT_EQ(panes(), (std::vector<wxString>{L"", L"CAP", L"", L""}));
  on = {WXK_NUMLOCK, WXK_SCROLL};
  frame->ProcessWindowEvent(idle);
  EXPECT_EQ(panes(), (std::vector<wxString>{L"", L"", L"NUM", L"SCRL"}));
}

// A bad file is refused with its message, and the program goes on with an
// empty document instead of ending; so for a file of a format the
// converter reads from which nothing was read.
TEST_F(PelkanFrame, UnreadableFileOnTheCommandLineLeavesAnEmptyDocument) {
  const fs::path folder = std::getenv("TMPDIR");
  const fs::path bad = folder / "bad.xyz";
  const fs::path empty = folder / "empty.obj";
  { std::ofstream(bad) << "nothing"; }
  { std::ofstream(empty) << "# no vertices\n"; }
  for (const fs::path& file : {bad, empty}) {
    SCOPED_TRACE(file);
    host.shown.clear();
    EXPECT_TRUE(ProcessCommandLine(*manager, file.wstring()));
    EXPECT_EQ(host.shown.size(), 1u);
    auto* document = dynamic_cast<PelkanDocument*>(manager->GetCurrentDocument());
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->Core().GetPathName().empty());
    EXPECT_EQ(document->Core().Mesh().GetCount(), 0);
  }
  fs::remove(bad);
  fs::remove(empty);
}

// As a user: a model another program wrote (the assimp test models) opens,
// is zoomed in on, fitted again from the view's context menu, and converted
// to OBJ with its button, which assimp reads back.
TEST_F(PelkanFrame, AUserOpensAnotherProgramsModelFitsItFromTheMenuAndConverts) {
  const fs::path spider = fs::path(std::getenv("TMPDIR")) / "spider.stl";
  fs::copy_file("/usr/share/assimp/models/STL/Spider_ascii.stl", spider,
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(ProcessCommandLine(*manager, spider.wstring()));
  Settle();
  const quenta_test::ViewRound round =
      quenta_test::ZoomThenFitFromTheMenu(*frame->ViewWindow(), PELKAN_SCREENSHOTS "/pelkan_user");
  quenta_test::ExpectZoomedThenFitted(round);

  wxAuiToolBar* output = frame->ToolBar(418);
  const wxRect obj = output->GetToolRect(view::WxMenuId(32032));
  wxUIActionSimulator user;
  user.MouseMove(
      output->ClientToScreen(obj.GetPosition() + wxPoint(obj.width / 2, obj.height / 2)));
  quenta_test::Wait(5);
  user.MouseClick();
  quenta_test::Wait();
  const fs::path written = fs::path(std::getenv("TMPDIR")) / "spider.obj";
  ASSERT_TRUE(fs::is_regular_file(written));
  EXPECT_GT(AssimpCounts(written)["Faces"], 1000);
  manager->CloseDocuments(true);
  fs::remove(spider);
  fs::remove(written);
}

}  // namespace
