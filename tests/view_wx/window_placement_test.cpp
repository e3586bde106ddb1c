#include "view/wx/window_placement.h"

#include "platform/folders.h"
#include "platform/wx/wx_host.h"
#include "settings/app_settings.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_user.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

namespace {

using platform::Rect;

const auto* const wx_environment = quenta_test::UseWxEnvironment();

bool inside(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The program's own settings on a real display, with the wxWidgets host.
class WindowPlacementTest : public ::testing::Test {
 protected:
  WindowPlacementTest() { profile.SetStr(L"Position\\Dialog_2002_08", nullptr, nullptr); }
  ~WindowPlacementTest() override {
    dialog->Destroy();
    frame->Destroy();
  }

  AppSettings app{platform::settings_folder() + L"/test_view.ini", L""};
  ScopedAppSettings scoped_app{app};
  platform::WxHost host;
  platform::ScopedHost scoped_host{host};
  Profile profile{L""};
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Model");  // the windows own themselves
  wxDialog* dialog = new wxDialog(nullptr, wxID_ANY, "Find", wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
};

TEST_F(WindowPlacementTest, DialogPositionIsSavedRestoredAndKeptOnTheWorkArea) {
  dialog->Show();
  WxPositionedWindow window(dialog);
  const Rect saved{120, 90, 520, 390};
  window.move(saved);
  EXPECT_EQ(window.window_rect(), saved);
  EXPECT_EQ(window.class_name(), L"wxDialog");
  ASSERT_EQ(SaveWinPosition(profile, &window, L"Find", nullptr), 1);

  window.move({10, 10, 300, 200});
  ASSERT_EQ(LoadWinPosition(profile, &window, L"Find"), 1);
  EXPECT_EQ(window.window_rect(), saved);

  // Saved where no monitor is (a monitor since unplugged): back on the work area.
  const Rect work = platform::rect_of(wxDisplay(0u).GetClientArea());
  const Rect away{work.right + 2000, work.bottom + 1000, work.right + 2400, work.bottom + 1300};
  ASSERT_EQ(SetDlgPosition(profile, L"Position_Find_wxDialog", &away), 1);
  ASSERT_EQ(LoadWinPosition(profile, &window, L"Find"), 1);
  EXPECT_TRUE(inside(work, window.window_rect()));
  EXPECT_EQ(window.window_rect().width(), 400);
}

TEST_F(WindowPlacementTest, FrameRectangleIsSavedAndRestoredRelativeToTheWorkArea) {
  frame->Show();
  auto positioned = std::make_unique<WxPositionedFrame>(frame);
  const Rect work = platform::rect_of(wxDisplay(0u).GetClientArea());
  frame->SetSize(work.left + 200, work.top + 100, 640, 480);
  EXPECT_EQ(positioned->placement().normal_position, (Rect{200, 100, 840, 580}));
  ASSERT_EQ(SaveWinPosition(profile, positioned.get(), nullptr), 1);

  frame->SetSize(work.left + 5, work.top + 5, 300, 200);
  ASSERT_EQ(LoadWinPosition(profile, positioned.get()), 1);
  EXPECT_EQ(platform::rect_of(frame->GetRect()),
            (Rect{work.left + 200, work.top + 100, work.left + 840, work.top + 580}));

  // Larger than the work area: fitted to its size.
  FramePlacement huge;
  huge.normal_position = {0, 0, work.width() + 500, work.height() + 500};
  positioned->set_placement(huge);
  ASSERT_EQ(SaveWinPosition(profile, positioned.get(), nullptr), 1);
  ASSERT_EQ(LoadWinPosition(profile, positioned.get()), 1);
  EXPECT_TRUE(inside(work, platform::rect_of(frame->GetRect())));

  // An adapter that outlives its frame reads it as gone.
  frame->Destroy();
  frame = new wxFrame(nullptr, wxID_ANY, "Next");
  wxTheApp->ProcessIdle();
  EXPECT_EQ(positioned->placement().normal_position, Rect{});
}

// Under a window manager that reports the size of the frames it draws, the
// toolkit holds a window's first show back until the report comes. Laid
// out before it, a window shows at its own size from the start: not for a
// moment at a few pixels, where GTK complains of its menu bar and anything
// painted then goes to panes of no size.
TEST(FirstShow, AWindowLaidOutFirstShowsAtItsSizeAndQuietly) {
  quenta_test::WindowManager desktop;
  for (const bool isDialog : {false, true}) {
    CapturedStderr terminal;
    wxTopLevelWindow* window = nullptr;
    if (isDialog) {
      window = new wxDialog(nullptr, wxID_ANY, "Find", wxDefaultPosition, wxSize(500, 400),
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    } else {
      auto* frame = new wxFrame(nullptr, wxID_ANY, "Model", wxDefaultPosition, wxSize(800, 600));
      auto* bar = new wxMenuBar;
      for (const char* title : {"File", "Edit", "View", "Window", "Help"}) {
        auto* menu = new wxMenu;
        menu->Append(wxID_ANY, "Item");
        bar->Append(menu, title);
      }
      frame->SetMenuBar(bar);
      frame->CreateStatusBar(3);
      window = frame;
    }
    wxSize smallest(100000, 100000);
    window->Bind(wxEVT_SIZE, [&smallest](wxSizeEvent& event) {
      event.Skip();
      smallest.x = std::min(smallest.x, event.GetSize().x);
      smallest.y = std::min(smallest.y, event.GetSize().y);
    });
    LayOutForFirstShow(*window);
    window->Show();
    for (int i = 0; i < 200 && !gtk_widget_get_mapped(window->GetHandle()); ++i)
      quenta_test::Wait(1);
    quenta_test::Wait(30);
    EXPECT_TRUE(gtk_widget_get_mapped(window->GetHandle())) << isDialog;
    EXPECT_GE(smallest.x, 400) << isDialog;
    EXPECT_GE(smallest.y, 300) << isDialog;
    const std::string said = terminal.text();
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
    window->Destroy();
    quenta_test::Wait(5);
  }
}

}  // namespace
