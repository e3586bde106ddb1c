#include "apps/corvel/corvel_tables.h"
#include "apps/corvel/wx/corvel_app.h"
#include "apps/corvel/wx/corvel_document.h"
#include "apps/orvane/wx/orvane_app.h"
#include "platform/wx/wx_host.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_toolbars.h"
#include "tests/support/wx_view_user.h"
#include "view/recent_file_mf.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

using quenta_test::Settle;

// Dialogs are answered, never shown; what they said is kept. The file
// chooser answers with `chosen`.
class AnsweringHost : public platform::WxHost {
 public:
  std::vector<std::wstring> shown;
  std::wstring chosen;
  int message_box(const std::wstring& text, const std::wstring&, std::uint32_t) override {
    shown.push_back(text);
    return platform::id_yes;
  }
  std::optional<std::vector<std::wstring>> choose_files(
      const platform::FileChooserRequest&) override {
    return std::vector<std::wstring>{chosen};
  }
};

// A menu command as the frame's menu sends it.
void Command(wxFrame* frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
}

// Whether the frame's menu item or button of the command is enabled now.
bool Enabled(wxFrame* frame, int id) {
  wxUpdateUIEvent event(id);
  event.SetEventObject(frame);
  frame->ProcessWindowEvent(event);
  return !event.GetSetEnabled() || event.GetEnabled();
}

// The screen's picture of a window.
// Pixels darker than the white background and the window's light greys.
int ModelPixels(const wxImage& image) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      count += image.GetRed(x, y) < 180 && image.GetGreen(x, y) < 180 && image.GetBlue(x, y) < 180;
    }
  return count;
}

class CorvelFrame : public ::testing::Test {
 protected:
  CorvelFrame() : manager(MakeDocManager()) {
    frame = new CMainFrame(manager.get(), CorvelFrameSpec(false));  // no network in tests
    previousRecent = view::SetAppRecentFile(&frame->RecentFiles());
    host.set_main_frame(frame);
    frame->SetSize(900, 700);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    folder = fs::path(std::getenv("TMPDIR")) / "corvel_wx";
    fs::create_directories(folder);
    for (const auto& [source, name] :
         {std::pair{"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
          std::pair{"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "box.obj"}})
      fs::copy_file(quenta_test::source_root() / source, folder / name,
                    fs::copy_options::overwrite_existing);
  }
  ~CorvelFrame() override {
    manager->CloseDocuments(true);
    frame->Destroy();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
    view::SetAppRecentFile(previousRecent);
    fs::remove_all(folder);
  }

  AnsweringHost host;
  platform::ScopedHost scopedHost{host};
  std::unique_ptr<wxDocManager> manager;
  CMainFrame* frame = nullptr;
  view::RecentFileMF* previousRecent = nullptr;
  fs::path folder;
};

TEST_F(CorvelFrame, ToolbarShowsAPictureOfEachCommand) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, (folder / "cube.stl").wstring()));
  Settle();
  const wxAuiToolBar* bar = frame->ToolBar(corvel::Toolbar().controlId);
  ASSERT_NE(bar, nullptr);
  quenta_test::ExpectToolPictures(*bar, corvel::Toolbar());
  quenta_test::KeepToolbarShots(*frame, {bar}, {corvel::Toolbar().controlId},
                                CORVEL_SCREENSHOTS "/corvel_toolbar_");
}

// The display modes say what they do: a tip over the button and a prompt
// in the status bar.
TEST_F(CorvelFrame, ModeButtonsSayWhatTheyDo) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, (folder / "cube.stl").wstring()));
  Settle();
  const wxAuiToolBar* bar = frame->ToolBar(corvel::Toolbar().controlId);
  ASSERT_NE(bar, nullptr);
  for (const quenta_test::ToolHelp& help : {
           quenta_test::ToolHelp{40931, L"ワイヤフレーム表示", L"ワイヤフレームで表示します"},
           {40933, L"隠線消去表示", L"隠線処理を行い，形状を表示します"},
       })
    quenta_test::ExpectToolHelp(*frame, *bar, help);
}

TEST_F(CorvelFrame, TwoDocumentsAreShownAndSavedAs) {
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, (folder / "cube.stl").wstring()));
  Settle();
  // The document's menu (File, Edit, View, Window, Help) stands in the
  // frame's bar while its child is active.
  wxTheApp->ProcessIdle();
  ASSERT_NE(frame->GetActiveChild(), nullptr);
  ASSERT_EQ(frame->GetMenuBar()->GetMenuCount(), 5u);
  EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(3), L"ｳｨﾝﾄﾞｳ(&W)");
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, (folder / "box.obj").wstring()));
  Settle();
  ASSERT_EQ(manager->GetDocumentsVector().size(), 2u);
  for (wxDocument* doc : manager->GetDocumentsVector()) {
    auto* view = wxDynamicCast(doc->GetFirstView(), CorvelView);
    ASSERT_NE(view, nullptr);
    auto* child = wxDynamicCast(view->GetFrame(), CChildFrame);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->NameView(), nullptr);  // the view alone fills the child
    EXPECT_TRUE(view->Core()->IsOpenGL());  // a solid opens shaded
  }

  // The active document (the last opened) fills the frame with its model.
  auto* box = static_cast<CorvelDocument*>(manager->GetCurrentDocument());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetFilename(), (folder / "box.obj").wstring());
  WxViewWindow* window = static_cast<CorvelView*>(box->GetFirstView())->Window();
  window->Refresh();
  window->Update();
  Settle();
  quenta_test::ScreenShot(*frame, CORVEL_SCREENSHOT);
  EXPECT_GT(ModelPixels(quenta_test::ScreenShot(*window)), 1000);

  // Save is offered for the suite's own forms only.
  EXPECT_FALSE(Enabled(frame, wxID_SAVE));
  // Not from its key either: no dialog, nothing written.
  host.chosen = (folder / "box.qmo").wstring();
  Command(frame, wxID_SAVE);
  EXPECT_FALSE(fs::exists(folder / "box.qmo"));
  EXPECT_TRUE(Enabled(frame, wxID_SAVEAS));
  EXPECT_TRUE(Enabled(frame, wxID_NEW));
  for (int arrange : {57649, 57650, 57651})  // every child is a maximised tab
    EXPECT_FALSE(Enabled(frame, view::WxMenuId(arrange))) << arrange;
  host.chosen = (folder / "box").wstring();  // the type's extension is added
  Command(frame, wxID_SAVEAS);
  EXPECT_TRUE(fs::file_size(folder / "box.qmo") > 0);
  EXPECT_EQ(box->GetFilename(), (folder / "box.qmo").wstring());
  EXPECT_EQ(manager->GetFileHistory()->GetHistoryFile(0), (folder / "box.qmo").wstring());
  EXPECT_TRUE(Enabled(frame, wxID_SAVE));
  fs::remove(folder / "box.qmo");
  Command(frame, wxID_SAVE);
  EXPECT_TRUE(fs::exists(folder / "box.qmo"));

  // Save As over an existing file asks first; the typed extension picks
  // the format.
  host.chosen = (folder / "cube.stl").wstring();
  Command(frame, wxID_SAVEAS);
  EXPECT_EQ(box->GetFilename(), (folder / "cube.stl").wstring());
  EXPECT_EQ(static_cast<wxFrame*>(box->GetFirstView()->GetFrame())->GetTitle(), L"cube.stl");
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(host.shown.back().find(L"上書きしますか"), std::wstring::npos);
}

// Several files named on the command line each open in a window of their
// own, a missing one is said; the recent files are there at the next start.
TEST_F(CorvelFrame, EveryFileOfTheCommandLineOpensAndTheRecentFilesStay) {
  const std::wstring missing = (folder / "missing.stl").wstring();
  StartMainFrame(
      *wxTheApp, host, *frame, *manager,
      {L"Corvel", (folder / "cube.stl").wstring(), (folder / "box.obj").wstring(), missing}, true);
  Settle();
  EXPECT_EQ(manager->GetDocumentsVector().size(), 2u);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back(), L"ファイルを開くことができません......." + missing);

  manager->CloseDocuments(true);
  frame->Close(true);
  Settle();
  manager = MakeDocManager();
  frame = new CMainFrame(manager.get(), CorvelFrameSpec(false));
  view::SetAppRecentFile(&frame->RecentFiles());
  host.set_main_frame(frame);
  const wxFileHistory* history = manager->GetFileHistory();
  ASSERT_EQ(history->GetCount(), 2u);
  EXPECT_EQ(history->GetHistoryFile(0), (folder / "box.obj").wstring());
  EXPECT_EQ(history->GetMaxFiles(), 16u);
}

// As a user: a model another program wrote (the assimp test models) opens,
// is zoomed in on, fitted again from the view's context menu, and saved as
// STL, which assimp reads back.
TEST_F(CorvelFrame, AUserOpensAnotherProgramsModelFitsItFromTheMenuAndSavesIt) {
  fs::copy_file("/usr/share/assimp/models/PLY/Wuson.ply", folder / "wuson.ply");
  ASSERT_TRUE(ProcessOrvaneCommandLine(*manager, (folder / "wuson.ply").wstring()));
  Settle();
  auto* document = static_cast<CorvelDocument*>(manager->GetCurrentDocument());
  ASSERT_NE(document, nullptr);
  WxViewWindow* window = static_cast<CorvelView*>(document->GetFirstView())->Window();
  const quenta_test::ViewRound round =
      quenta_test::ZoomThenFitFromTheMenu(*window, CORVEL_SCREENSHOTS "/corvel_user");
  quenta_test::ExpectZoomedThenFitted(round);

  host.chosen = (folder / "wuson.stl").wstring();
  Command(frame, wxID_SAVEAS);
  ASSERT_TRUE(fs::is_regular_file(folder / "wuson.stl"));
  EXPECT_GT(AssimpCounts(folder / "wuson.stl")["Faces"], 1000);
}

}  // namespace
