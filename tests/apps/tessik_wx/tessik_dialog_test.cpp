#include "apps/tessik/wx/tessik_dialog.h"

#include "apps/tessik/dialog_helpers.h"
#include "apps/tessik/save_names.h"
#include "apps/tessik/wx/tessik_app.h"
#include "platform/wx/wx_host.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_answering_host.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_view_user.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

using quenta_test::Settle;

// Dialogs are answered, never shown; the file chooser answers with the
// name the test gives it.
class AnsweringHost : public quenta_test::AnsweringHost {
 public:
  std::optional<std::vector<std::wstring>> chosen;
  std::vector<platform::FileChooserRequest> requests;

  std::optional<std::vector<std::wstring>> choose_files(
      const platform::FileChooserRequest& request) override {
    requests.push_back(request);
    return chosen;
  }
};

class TessikDialog : public ::testing::Test {
 protected:
  TessikDialog() {
    folder = fs::path(std::getenv("TMPDIR")) / "tessik_dialog";
    fs::remove_all(folder);
    fs::create_directories(folder);
    cube = folder / "cube.stl";
    fs::copy_file(
        quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", cube);
    Tessik_Start();
    dialog = Tessik_MakeDialog(host, {L"Tessik"}, false);  // no network in tests
    wxTheApp->SetTopWindow(dialog);
    dialog->SetSize(900, 700);
    Settle();
  }
  ~TessikDialog() override {
    dialog->Close();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
    fs::remove_all(folder);
  }

  // What the screen shows of the dialog.
  // One per test: a later capture of the screen may show what the first saw.
  wxImage Screenshot(const char* keep = nullptr) {
    dialog->Refresh();
    dialog->Update();
    Settle();
    return quenta_test::ScreenShot(*dialog, keep);
  }

  wxColour ViewCentre(const wxImage& image) {
    const wxRect area = dialog->ViewWindow()->GetScreenRect();
    const wxPoint at =
        area.GetPosition() - dialog->GetScreenPosition() + wxPoint(area.width / 2, area.height / 2);
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y),
                    image.GetBlue(at.x, at.y));
  }

  AnsweringHost host;
  platform::ScopedHost scopedHost{host};
  fs::path folder;
  fs::path cube;
  CTessikDlg* dialog = nullptr;
};

TEST_F(TessikDialog, ShowsTheDroppedModelInThePictureArea) {
  EXPECT_TRUE(dialog->GetTitle().StartsWith(L"Tessik "));
  EXPECT_TRUE(dialog->GetTitle().EndsWith(SDI_Add_VerBuildStr())) << dialog->GetTitle();
  // The picture area fills the dialog below the button row, inset by the
  // margin on the left, right and bottom.
  const wxRect area = dialog->ViewWindow()->GetRect();
  const wxSize client = dialog->GetClientSize();
  EXPECT_EQ(area.y, dialog->ConvertDialogToPixels(wxPoint(0, 14)).y);
  EXPECT_LE(area.x, 3);
  EXPECT_GE(area.GetRight(), client.x - 4);
  EXPECT_GE(area.GetBottom(), client.y - 4);

  wxArrayString files;
  files.Add(cube.wstring());
  ASSERT_TRUE(dialog->DropTarget()->OnDropFiles(10, 10, files));
  Settle();
  EXPECT_EQ(dialog->Session().GetPathName(), cube.wstring());
  EXPECT_GT(dialog->Session().Model().mesh.GetCount(), 0);
  const wxColour at = ViewCentre(Screenshot(TESSIK_SCREENSHOT));
  EXPECT_TRUE(quenta_test::IsModelColour(at)) << at.GetAsString().ToStdString();
}

// A solid is on the screen before its drawing model: that is made once the
// picture has been painted, on a worker, and taken from the main loop.
TEST_F(TessikDialog, ASolidShowsShadedFirstAndItsDrawingModelFollowsThePicture) {
  ASSERT_TRUE(dialog->ReadFiles({cube.wstring()}));
  const TessikModel& model = dialog->Session().Model();
  EXPECT_TRUE(dialog->Session().DrawingToCome());
  EXPECT_EQ(model.drawing.GetCount(), 0);
  EXPECT_GT(model.mesh.GetCount(), 0);
  for (int i = 0; i < 100 && dialog->Session().DrawingToCome(); ++i) {
    dialog->ViewWindow()->Refresh();
    Settle();
  }
  EXPECT_FALSE(dialog->Session().DrawingToCome());
  EXPECT_GT(model.drawing.GetEdgeCount(), 0);
  const wxColour at = ViewCentre(Screenshot(TESSIK_SCREENSHOTS "/tessik_solid.png"));
  EXPECT_TRUE(quenta_test::IsModelColour(at)) << at.GetAsString().ToStdString();
}

TEST_F(TessikDialog, SavesThroughTheChosenNameAndAsksBeforeReplacing) {
  ASSERT_TRUE(dialog->ReadFiles({cube.wstring()}));
  const fs::path out = folder / "out.stl";
  host.chosen = std::vector<std::wstring>{out.wstring()};
  dialog->Command(CTessikDlg::kSave);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_FALSE(host.requests[0].open);
  EXPECT_EQ(host.requests[0].file_name, L"cube_stl");
  ASSERT_TRUE(fs::is_regular_file(out));
  EXPECT_FALSE(dialog->Session().PreviewFile().empty());

  // The file is there now: the answer "no" keeps it.
  const auto written = fs::last_write_time(out);
  std::vector<std::wstring> asked;
  dialog->SetConfirmReplace([&](const std::wstring& path) {
    asked.push_back(path);
    return false;
  });
  dialog->Command(CTessikDlg::kSave);
  EXPECT_EQ(asked, std::vector<std::wstring>{out.wstring()});
  EXPECT_EQ(fs::last_write_time(out), written);

  // A cancelled dialog does nothing.
  host.chosen.reset();
  dialog->Command(CTessikDlg::kNocsi);
  EXPECT_EQ(host.requests.size(), 3u);
  EXPECT_FALSE(fs::exists(folder / "cube.zip"));
}

// As a user: a model another program wrote (the assimp test models) opens,
// is zoomed in on, fitted again from the picture's context menu, and saved
// as STL, which assimp reads back.
TEST_F(TessikDialog, AUserOpensAnotherProgramsModelFitsItFromTheMenuAndSavesIt) {
  fs::copy_file("/usr/share/assimp/models/OBJ/WusonOBJ.obj", folder / "wuson.obj");
  ASSERT_TRUE(dialog->ReadFiles({(folder / "wuson.obj").wstring()}));
  Settle();
  const quenta_test::ViewRound round =
      quenta_test::ZoomThenFitFromTheMenu(*dialog->ViewWindow(), TESSIK_SCREENSHOTS "/tessik_user");
  quenta_test::ExpectZoomedThenFitted(round);

  const fs::path out = folder / "wuson.stl";
  host.chosen = std::vector<std::wstring>{out.wstring()};
  dialog->Command(CTessikDlg::kSave);
  ASSERT_TRUE(fs::is_regular_file(out));
  EXPECT_GT(AssimpCounts(out)["Faces"], 1000);
}

// Escape is the key of the quit button, which ends the program.
TEST_F(TessikDialog, EscapeQuits) {
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(dialog->ViewWindow());
  dialog->ViewWindow()->HandleWindowEvent(escape);
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(dialog));
}

TEST_F(TessikDialog, ComesBackWhereItWasClosed) {
  dialog->SetSize(120, 90, 820, 640);
  Settle();
  const wxRect closed = dialog->GetRect();
  dialog->Close();
  Settle();
  dialog = Tessik_MakeDialog(host, {L"Tessik", cube.wstring()}, false);
  Settle();
  EXPECT_EQ(dialog->GetRect(), closed);
  // A file on the command line is loaded at once.
  EXPECT_EQ(dialog->Session().GetPathName(), cube.wstring());
}

}  // namespace
