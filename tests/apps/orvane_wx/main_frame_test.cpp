#include "apps/orvane/wx/mdi_frames.h"

#include "apps/common/command_ids.h"
#include "apps/common/progress_form.h"
#include "apps/common/title_text.h"
#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/orvane_app.h"
#include "apps/orvane/wx/orvane_document.h"
#include "foundation/early_message.h"
#include "foundation/progress.h"
#include "platform/wx/wx_host.h"
#include "settings/app_settings.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_answering_host.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_toolbars.h"
#include "tests/support/wx_user.h"
#include "tests/support/wx_view_user.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// Events and paints that are due, as the main loop would run them; GTK
// paints on its frame clock, which needs time to pass.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxYield();
    wxMilliSleep(5);
  }
}

// Whether a pixel has the highlight's purple (red C0, blue 80).
bool IsHighlight(unsigned red, unsigned green, unsigned blue) {
  return red > 0x90 && green < 0x40 && blue > 0x50 && blue < 0xB0;
}

int HighlightPixels(const wxImage& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      count += IsHighlight(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  return count;
}

// The view window's picture as it was last painted on the window, kept
// under the name; its highlight pixels.
int PaintedHighlightPixels(WxViewWindow* window, const std::string& name) {
  cairo_surface_t* surface = window->Picture().surface();
  if (surface == nullptr) return -1;
  cairo_surface_flush(surface);
  fs::create_directories(ORVANE_SCREENSHOTS);
  cairo_surface_write_to_png(surface, (std::string(ORVANE_SCREENSHOTS) + "/" + name).c_str());
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int count = 0;
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + y * stride + 4 * x, 4);
      count += IsHighlight((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  return count;
}

// Keeps every text of the status bar.
class StatusKeepingHost : public quenta_test::AnsweringHost {
 public:
  void set_status_text(const std::wstring& text) override {
    texts.push_back(text);
    AnsweringHost::set_status_text(text);
  }
  std::vector<std::wstring> texts;
};

class OrvaneFrame : public ::testing::Test {
 protected:
  OrvaneFrame() : manager(MakeOrvaneDocManager()) {
    frame = new CMainFrame(manager.get(), OrvaneFrameSpec(false));  // no network in tests
    SetUpOrvaneFrame(*frame);
    host.set_main_frame(frame);
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(1000, 700);
    frame->Show();
    const fs::path tmp = std::getenv("TMPDIR");
    cube = tmp / "cube.stl";
    drawing = tmp / "small.qpl";
    fs::copy_file(
        quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", cube,
        fs::copy_options::overwrite_existing);
    fs::copy_file(quenta_test::source_root() / "tests/formats/native/data/golden/small.qpl",
                  drawing, fs::copy_options::overwrite_existing);
  }
  ~OrvaneFrame() override {
    manager->CloseDocuments(true);
    Settle();
    frame->Destroy();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
    fs::remove(cube);
    fs::remove(drawing);
  }

  OrvaneView* ViewOf(const fs::path& path) {
    for (wxDocument* doc : manager->GetDocumentsVector())
      if (doc->GetFilename() == path.wstring())
        return wxDynamicCast(doc->GetFirstView(), OrvaneView);
    return nullptr;
  }

  // The program's settings place: the suite's registry key.
  AppSettings app{L"Orvane", L"Quenta"};
  ScopedAppSettings installedApp{app};
  StatusKeepingHost host;
  platform::ScopedHost scopedHost{host};
  std::unique_ptr<wxDocManager> manager;
  CMainFrame* frame = nullptr;
  fs::path cube;
  fs::path drawing;
};

TEST_F(OrvaneFrame, StartsWithoutADocument) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, std::nullopt));
  Settle();
  EXPECT_TRUE(manager->GetDocumentsVector().empty());
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), L"ﾌｧｲﾙ(&F)");
  ASSERT_EQ(frame->ToolBar(cmd::ID_VIEW_TOOLBAR)->FindTool(wxID_OPEN)->HasDropDown(), true);
  EXPECT_NE(frame->ToolBar(411), nullptr);
  EXPECT_EQ(frame->GetTitle(), L"Orvane" + Get_TitleBuildStr());
  EXPECT_EQ(manager->GetFileHistory()->GetMaxFiles(), 16u);  // the framework's list
  // Without a document the buttons of a document and of its view are off.
  wxAuiToolBar* standard = frame->ToolBar(cmd::ID_VIEW_TOOLBAR);
  wxAuiToolBar* eyes = frame->ToolBar(411);
  standard->UpdateWindowUI();
  eyes->UpdateWindowUI();
  EXPECT_TRUE(standard->GetToolEnabled(wxID_OPEN));
  for (const int id : {32203, 2579, 40931, 40932, 57634, 57607})
    EXPECT_FALSE(standard->GetToolEnabled(view::WxMenuId(id))) << id;
  EXPECT_FALSE(eyes->GetToolEnabled(view::WxMenuId(41010)));
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  Settle();
  standard->UpdateWindowUI();
  eyes->UpdateWindowUI();
  for (const int id : {2579, 40931, 40932, 57634, 57607})
    EXPECT_TRUE(standard->GetToolEnabled(view::WxMenuId(id))) << id;
  EXPECT_TRUE(eyes->GetToolEnabled(view::WxMenuId(41010)));
}

TEST_F(OrvaneFrame, TwoDocumentsAndThePartChosenInTheListHighlighted) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, drawing.wstring()));
  Settle();
  ASSERT_EQ(manager->GetDocumentsVector().size(), 2u);
  OrvaneView* cubeView = ViewOf(cube);
  OrvaneView* drawingView = ViewOf(drawing);
  ASSERT_TRUE(cubeView && drawingView);
  EXPECT_EQ(cubeView->Core()->DrawModeName(), L"Open_GL__");
  // Each list holds its model's parts and the empty last line.
  EXPECT_EQ(drawingView->Child()->NameView()->GetCount(), 4u);
  EXPECT_EQ(drawingView->Child()->NameView()->GetString(0).Left(5), L"  1 \"");
  EXPECT_GT(cubeView->Child()->NameView()->GetCount(), 1u);
  // Both recent lists know both files, the latest first.
  EXPECT_EQ(frame->RecentFiles().GetSelectFile(33000), drawing.wstring());

  // The active child's menu: the arrange commands and Save are off.
  drawingView->Child()->Activate();
  Settle();
  frame->InitMenuPopup(*frame->MainMenu());
  CChildFrame* child = drawingView->Child();
  child->UpdatePane();
  EXPECT_EQ(child->PaneBar()->GetStatusText().Left(3), L"(  ");
  view::Menu menu = orvane::DocumentMenu();
  frame->InitMenuPopup(menu[2].submenu);  // ｳｨﾝﾄﾞｳ(&W)
  EXPECT_TRUE(menu[2].submenu[0].grayed == false);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(menu[2].submenu[i].grayed) << i;

  // The outline of the chosen part is drawn over the lines of the model,
  // in the window's picture and on the screen.
  WxViewWindow* window = child->ViewWindow();
  window->Dispatch(view::ViewMsg::Cmd(ID_DRAW_WIREFRAME));
  Settle();
  EXPECT_EQ(PaintedHighlightPixels(window, "orvane_view_none_selected.png"), 0);
  drawingView->SelectLine(0);
  EXPECT_EQ(drawingView->Child()->NameView()->GetSelection(), 0);
  Settle();
  EXPECT_GT(PaintedHighlightPixels(window, "orvane_view_part_selected.png"), 50);
  EXPECT_GT(
      HighlightPixels(quenta_test::ScreenShot(*frame, ORVANE_SCREENSHOTS "/orvane_frame.png")), 50);
  // The empty last line takes the highlight away.
  drawingView->SelectLine(3);
  Settle();
  EXPECT_EQ(PaintedHighlightPixels(window, "orvane_view_empty_line.png"), 0);
}

// The viewer is built with the earlier form of progress: what the library
// reports through `Message` while a file opens (the texture coordinates of
// the mesh) shows as the text and a square for every 5 percent, not with the
// suite's "( 3 / 10 )". Reporters made as `MessageMFC` keep the suite's form.
TEST_F(OrvaneFrame, AFilesOpeningShowsTheViewersProgress) {
  struct SuiteFormAfter {
    ~SuiteFormAfter() {
      Message::SetForm(MessageForm::Suite);
      early::Message::SetDrawInterval(100);
    }
  } restore;
  UseViewerProgress();
  early::Message::SetDrawInterval(0);  // every step draws: the test need not wait
  host.texts.clear();
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  Settle();
  ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
  std::vector<std::wstring> texUV;
  for (const std::wstring& text : host.texts)
    if (text.starts_with(L"CalcTexUV ...")) texUV.push_back(text);
  ASSERT_FALSE(texUV.empty());
  for (const std::wstring& text : texUV)
    EXPECT_EQ(text.find(L"( "), std::wstring::npos) << platform::to_utf8(text);
  EXPECT_EQ(texUV.back(), L"CalcTexUV ...  ■");
}

// A large model takes seconds to read: the window is on the screen first,
// and the file opens from the main loop, where the window shows the
// reading's progress.
TEST_F(OrvaneFrame, TheWindowComesUpBeforeTheFileOfTheCommandLineOpens) {
  StartMainFrame(*wxTheApp, host, *frame, *manager, {L"Orvane", cube.wstring()});
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(manager->GetDocumentsVector().empty());
  for (int i = 0; i < 200 && manager->GetDocumentsVector().empty(); ++i) {
    wxTheApp->ProcessIdle();
    Settle();
  }
  ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
  EXPECT_EQ(manager->GetDocumentsVector()[0]->GetFilename(), cube.wstring());
}

TEST_F(OrvaneFrame, TheActiveDocumentsMenuIsInTheBar) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  Settle();
  wxTheApp->ProcessIdle();
  ASSERT_EQ(frame->GetMenuBar()->GetMenuCount(), 4u);
  EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(2), L"ｳｨﾝﾄﾞｳ(&W)");
  manager->CloseDocuments(true);
  Settle();
  wxTheApp->ProcessIdle();  // the closed child goes
  wxTheApp->ProcessIdle();
  EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 3u);
}

TEST_F(OrvaneFrame, ADisabledCommandDoesNotRunFromItsKey) {
  // Ctrl+N is in the table, but the viewer makes no empty documents: the
  // key's command, sent as the toolkit sends an accelerator's, does nothing.
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = 'N';
  key.m_controlDown = true;
  const int command = frame->GetAcceleratorTable()->GetCommand(key);
  ASSERT_EQ(command, view::WxMenuId(cmd::ID_FILE_NEW));
  wxCommandEvent event(wxEVT_MENU, command);
  frame->HandleWindowEvent(event);
  Settle();
  EXPECT_TRUE(manager->GetDocumentsVector().empty());
}

TEST_F(OrvaneFrame, UnreadableFileOnTheCommandLineFails) {
  const fs::path bad = fs::path(std::getenv("TMPDIR")) / "bad.xyz";
  { std::ofstream(bad) << "nothing"; }
  EXPECT_FALSE(ProcessOrvaneCommandLine(*manager, bad.wstring()));
  EXPECT_EQ(host.shown.size(), 1u);
  EXPECT_TRUE(manager->GetDocumentsVector().empty());
  fs::remove(bad);
}

// As a user: a model another program wrote (the assimp test models) opens,
// is zoomed in on and fitted again from the view's context menu. The viewer
// writes no model.
TEST_F(OrvaneFrame, AUserOpensAnotherProgramsModelAndFitsItFromTheMenu) {
  const fs::path model = fs::path(std::getenv("TMPDIR")) / "fels.3ds";
  fs::copy_file("/usr/share/assimp/models/3DS/fels.3ds", model,
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, model.wstring()));
  Settle();
  OrvaneView* view = ViewOf(model);
  ASSERT_NE(view, nullptr);
  const quenta_test::ViewRound round = quenta_test::ZoomThenFitFromTheMenu(
      *view->Child()->ViewWindow(), ORVANE_SCREENSHOTS "/orvane_user");
  quenta_test::ExpectZoomedThenFitted(round);
  manager->CloseDocuments(true);
  fs::remove(model);
}

// On a desktop with a window manager, which places a new window by its own
// rules: the frame comes back where it was closed.
TEST(OrvaneOnADesktop, TheFrameComesBackWhereItWas) {
  quenta_test::WindowManager desktop;
  AppSettings app{L"Orvane", L"Quenta"};
  ScopedAppSettings installedApp{app};
  quenta_test::AnsweringHost host;
  platform::ScopedHost scopedHost{host};
  {
    Profile profile(L"");
    ASSERT_EQ(profile.SetRct(L"Position\\MainFrame", L"Position200208",
                             platform::Rect{200, 150, 1102, 775}),
              1);
  }
  std::unique_ptr<wxDocManager> manager = MakeOrvaneDocManager();
  auto* frame = new CMainFrame(manager.get(), OrvaneFrameSpec(false));
  StartMainFrame(*wxTheApp, host, *frame, *manager, {L"Orvane"});
  quenta_test::Wait(80);
  GdkRectangle framed{};
  gdk_window_get_frame_extents(gtk_widget_get_window(frame->GetHandle()), &framed);
  const wxRect work = wxDisplay(0u).GetClientArea();
  EXPECT_NEAR(framed.x, work.x + 200, 2);
  EXPECT_NEAR(framed.y, work.y + 150, 30);
  quenta_test::DisplayShot(*frame, ORVANE_SCREENSHOTS "/orvane_placed.png");
  frame->Destroy();
  quenta_test::Wait(5);
  wxTheApp->SetTopWindow(nullptr);
}

// Notes at every progress text that can paint (the frame is on the screen)
// whether the view of the active tab has its size: the paint that shows the
// text paints the tab too.
class ReportWatchingHost : public quenta_test::AnsweringHost {
 public:
  void set_status_text(const std::wstring& text) override {
    auto* frame = dynamic_cast<CMainFrame*>(main_frame());
    auto* child = frame ? wxDynamicCast(frame->GetActiveChild(), CChildFrame) : nullptr;
    if (child != nullptr && gtk_widget_get_mapped(frame->GetHandle())) {
      GtkAllocation allocation;
      gtk_widget_get_allocation(child->ViewWindow()->GetHandle(), &allocation);
      ++reports;
      if (allocation.width <= 1 || allocation.height <= 1)
        unsized += platform::to_utf8(text) + "\n";
    }
    AnsweringHost::set_status_text(text);
  }
  int reports = 0;
  std::string unsized;  // the texts shown over a view of no size
};

// A desktop program's start prints nothing. The frame shows at its size
// from the start (never laid out at a few pixels, where GTK complains of
// the menu bar and progress went to a status bar of no size), and a file's
// tab has its size before the reading reports progress.
TEST(OrvaneOnADesktop, StartsAndOpensAFileQuietly) {
  quenta_test::WindowManager desktop;
  AppSettings app{L"Orvane", L"Quenta"};
  ScopedAppSettings installedApp{app};
  ReportWatchingHost host;
  platform::ScopedHost scopedHost{host};
  std::unique_ptr<wxDocManager> manager = MakeOrvaneDocManager();
  CapturedStderr terminal;
  auto* frame = new CMainFrame(manager.get(), OrvaneFrameSpec(false));
  wxSize smallest(100000, 100000);
  frame->Bind(wxEVT_SIZE, [&smallest](wxSizeEvent& event) {
    event.Skip();
    smallest.x = std::min(smallest.x, event.GetSize().x);
    smallest.y = std::min(smallest.y, event.GetSize().y);
  });
  StartMainFrame(*wxTheApp, host, *frame, *manager,
                 {L"Orvane", L"/usr/share/assimp/models/STL/Spider_ascii.stl"});
  for (int i = 0; i < 300 && manager->GetDocumentsVector().empty(); ++i) {
    wxTheApp->ProcessIdle();
    quenta_test::Wait(1);
  }
  quenta_test::Wait(30);
  ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
  EXPECT_GT(host.reports, 0);
  EXPECT_EQ(host.unsized, "");
  EXPECT_GE(smallest.x, 400);
  EXPECT_GE(smallest.y, 300);
  const std::string said = terminal.text();
  EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
  EXPECT_EQ(said.find("Invalid rectangle"), std::string::npos) << said;
  manager->CloseDocuments(true);
  frame->Destroy();
  quenta_test::Wait(5);
  wxTheApp->SetTopWindow(nullptr);
}

TEST_F(OrvaneFrame, ToolbarsShowAPictureOfEachCommand) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  Settle();
  std::vector<const wxAuiToolBar*> bars;
  std::vector<int> ids;
  for (const ui::ToolbarSpec& spec : orvane::Toolbars()) {
    bars.push_back(frame->ToolBar(spec.controlId));
    ids.push_back(spec.controlId);
    ASSERT_NE(bars.back(), nullptr) << spec.controlId;
    quenta_test::ExpectToolPictures(*bars.back(), spec);
  }
  quenta_test::KeepToolbarShots(*frame, bars, ids, ORVANE_SCREENSHOTS "/orvane_toolbar_");
}

// The eye presets and display modes say what they do: a tip over the
// button and a prompt in the status bar while the pointer rests on it.
TEST_F(OrvaneFrame, EyeAndModeButtonsSayWhatTheyDo) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, cube.wstring()));
  Settle();
  const wxAuiToolBar* standard = frame->ToolBar(orvane::Toolbars()[0].controlId);
  const wxAuiToolBar* eyes = frame->ToolBar(orvane::Toolbars()[1].controlId);
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(eyes, nullptr);
  for (const quenta_test::ToolHelp& help : {
           quenta_test::ToolHelp{40931, L"ワイヤフレーム表示", L"ワイヤフレームで表示します"},
           {40934, L"隠線点線表示", L"隠線処理を行い，隠れる線を点線で表示します"},
       })
    quenta_test::ExpectToolHelp(*frame, *standard, help);
  for (const quenta_test::ToolHelp& help : {
           quenta_test::ToolHelp{41010, L"平面図", L"上から見た視点に切替えます"},
           {41023, L"左側面図", L"左側面から見た視点に切替えます"},
           {41047, L"左斜め後方下", L"左斜め後方下の視点に切替えます"},
           {41002, L"２点", L"２点透視に切替える"},
       })
    quenta_test::ExpectToolHelp(*frame, *eyes, help);
}

}  // namespace
