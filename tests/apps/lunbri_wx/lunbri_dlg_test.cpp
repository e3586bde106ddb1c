#include "apps/lunbri/wx/lunbri_dlg.h"

#include "apps/common/title_text.h"
#include "foundation/cache_file.h"
#include "platform/wx/wx_host.h"
#include "settings/app_settings.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_user.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>

#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using quenta_test::Settle;

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// Runs the main loop's work until `done` holds (60 s at most).
bool SettleUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Settle();
    wxMilliSleep(5);
  }
  return true;
}

class LunbriWindow : public ::testing::Test {
 protected:
  LunbriWindow() {
    cube = fs::path(std::getenv("TMPDIR")) / "cube.stl";
    fs::copy_file(
        quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", cube,
        fs::copy_options::overwrite_existing);
  }
  ~LunbriWindow() override { fs::remove(cube); }

  // A dialog as the program makes it, shown, without the network check.
  LunbriDlg* Open() {
    auto* dialog = new LunbriDlg(false);
    host.set_main_frame(dialog);
    wxTheApp->SetTopWindow(dialog);
    dialog->Show();
    Settle();
    return dialog;
  }
  void Close(LunbriDlg* dialog) {
    dialog->Destroy();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
  }

  platform::WxHost host;
  platform::ScopedHost scopedHost{host};
  fs::path cube;
};

TEST_F(LunbriWindow, ADroppedModelIsShownInTheDialog) {
  LunbriDlg* dialog = Open();
  EXPECT_TRUE(dialog->GetTitle().StartsWith(L"make thumbnail"));
  EXPECT_TRUE(dialog->GetTitle().EndsWith(Get_TitleBuildStr())) << dialog->GetTitle();
  EXPECT_TRUE(dialog->HasFlag(wxSTAY_ON_TOP));
  EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsShown());
  EXPECT_FALSE(dialog->FindWindow(wxID_CANCEL)->IsShown());
  EXPECT_EQ(dialog->Picture()->GetSize(), dialog->GetClientSize());

  ASSERT_NE(dialog->DropTarget(), nullptr);
  wxArrayString files;
  files.push_back(cube.wstring());
  EXPECT_TRUE(dialog->DropTarget()->OnDropFiles(0, 0, files));
  const ThumbSession& session = dialog->Core().Session();
  ASSERT_TRUE(SettleUntil([&] { return session.NextPass().has_value(); }));
  EXPECT_EQ(session.LastThumb(), CacheFile::GetCF_Name(cube.wstring().c_str(), 0));
  // Sent to the bottom by the drop, it stays an ordinary window.
  EXPECT_FALSE(dialog->HasFlag(wxSTAY_ON_TOP));

  dialog->Picture()->Refresh();
  dialog->Picture()->Update();
  Settle();
  const wxImage image = quenta_test::ScreenShot(*dialog, LUNBRI_SCREENSHOT);
  const wxRect area = dialog->Picture()->GetScreenRect();
  const wxPoint centre =
      area.GetPosition() - dialog->GetScreenPosition() + wxPoint(area.width / 2, area.height / 2);
  const wxColour at(image.GetRed(centre.x, centre.y), image.GetGreen(centre.x, centre.y),
                    image.GetBlue(centre.x, centre.y));
  EXPECT_TRUE(quenta_test::IsModelColour(at)) << at.GetAsString().ToStdString();
  Close(dialog);
}

// Closed with its close box, the dialog ends its modal run and keeps its
// place for the next start.
TEST_F(LunbriWindow, TheNextStartRestoresThePosition) {
  LunbriDlg* first = Open();
  first->Hide();
  first->SetSize(120, 90, 300, 280);
  first->CallAfter([first] {
    Settle();
    first->Close();
  });
  first->ShowModal();
  const wxRect placed = first->GetRect();
  EXPECT_EQ(placed, wxRect(120, 90, 300, 280));
  Close(first);

  LunbriDlg* second = Open();
  EXPECT_EQ(second->GetRect(), placed);
  Close(second);
}

// The hidden OK and Cancel buttons still answer their keys: Escape ends
// the dialog (and the program) as Cancel does, Enter as OK does.
TEST_F(LunbriWindow, EscapeAndEnterEndTheDialog) {
  for (const int key : {WXK_ESCAPE, WXK_RETURN}) {
    LunbriDlg* dialog = Open();
    dialog->Hide();
    bool ended = true;
    dialog->CallAfter([dialog, key, &ended] {
      wxKeyEvent press(wxEVT_CHAR_HOOK);
      press.m_keyCode = key;
      press.SetEventObject(dialog->Picture());
      dialog->Picture()->HandleWindowEvent(press);
      Settle();
      if (dialog->IsModal()) {
        ended = false;
        dialog->EndModal(wxID_ABORT);
      }
    });
    const int answer = dialog->ShowModal();
    EXPECT_TRUE(ended) << key;
    EXPECT_EQ(answer, key == WXK_ESCAPE ? wxID_CANCEL : wxID_OK);
    Close(dialog);
  }
}

// The first start (no place kept) puts the window at the lower right of
// the screen; under a window manager its frame, title bar included, stays
// on the work area. (Last in the file: the window manager leaves the
// toolkit expecting frames for the rest of the process.)
TEST_F(LunbriWindow, TheFirstWindowStandsOnTheWorkAreaFrameIncluded) {
  AppSettings firstStart{L"LunbriFirstStart", L""};  // no place kept
  ScopedAppSettings installed{firstStart};
  quenta_test::WindowManager desktop;
  LunbriDlg* dialog = Open();
  GdkWindow* window = gtk_widget_get_window(dialog->GetHandle());
  ASSERT_NE(window, nullptr);
  const wxRect work = wxDisplay(0u).GetClientArea();
  wxRect outer;
  // Placed once the desktop has framed the window (its extents then hold
  // the title bar) and told it the size of its frame.
  ASSERT_TRUE(SettleUntil([&] {
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    outer = wxRect(frame.x, frame.y, frame.width, frame.height);
    return frame.height > gdk_window_get_height(window) && work.Contains(outer) &&
           outer.GetBottom() > work.GetBottom() - 40;
  })) << outer.x
      << "," << outer.y << " " << outer.width << "x" << outer.height;
  // It stays there (the placement's second look moves nothing).
  quenta_test::Wait(50);
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  EXPECT_EQ(wxRect(frame.x, frame.y, frame.width, frame.height), outer);
  EXPECT_GT(outer.GetRight(), work.GetRight() - 40);
  quenta_test::DisplayShot(*dialog, LUNBRI_FIRST_SCREENSHOT);
  Close(dialog);
}

}  // namespace
