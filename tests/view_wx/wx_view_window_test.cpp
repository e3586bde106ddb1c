/*
 * Drives the wxWidgets view window from both ends: wx events go in and the messages its view
 * receives are compared, or the view paints and the pixels of the window's picture are read back.
 * The first fixture installs a recording view, so its tests need no model; the second shows a
 * shaded cube on the display and works with simulated mouse input, screenshots and the clipboard.
 * In both, the window owns the view and the fixture keeps a plain pointer, usable only while the
 * window lives. What arrives through the event queue is awaited in short rounds.
 */
#include "view/wx/wx_view_window.h"

#include "model/parts_mesh_convert.h"
#include "tests/support/drawing_models.h"
#include "tests/support/peer_programs.h"
#include "view/opgl_2d_view.h"

#include "platform/bitmap.h"
#include "tests/support/wx_environment.h"
#include "tests/support/wx_user.h"
#include "tests/support/wx_view_user.h"
#include "view/view_menus.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include <cairo.h>

#include <filesystem>
#include <vector>

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// A view that keeps what it was sent, takes what the test tells it to and
// paints a black square.
class RecordingView : public view::ViewHandler {
 public:
  int OnMessage(const view::ViewMsg& msg) override {
    messages.push_back(msg);
    return take ? 1 : 0;
  }
  // Answers for command 40001 alone; returning 0 for another id must leave that item's state
  // unset, which the test of command states checks with 40002.
  int OnUpdateUI(view::CommandUi& ui) override {
    if (ui.Id() != 40001) return 0;
    ui.Enable(false);
    ui.SetCheck(1);
    return 1;
  }
  // The square covers pixels 10 to 29 both ways, so (15, 15) reads black and (100, 60) keeps the
  // background.
  void OnDraw(platform::DC& dc) override { dc.FillSolidRect({10, 10, 30, 30}, 0); }

  std::vector<view::ViewMsg> messages;
  bool take = true;
};

// Reads one pixel without its top byte. The flush completes pending cairo drawing before the
// memory is read, and the stride counts bytes, so the row offset is added before the cast to
// 32-bit pixels. The caller keeps x and y inside the bitmap.
std::uint32_t PixelAt(const platform::Bitmap& b, int x, int y) {
  cairo_surface_flush(b.surface());
  const auto* data = cairo_image_surface_get_data(b.surface());
  const int stride = cairo_image_surface_get_stride(b.surface());
  return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

class WxViewWindowTest : public ::testing::Test {
 protected:
  WxViewWindowTest() {
    frame->SetClientSize(200, 150);
    window = new WxViewWindow(frame);
    auto owned = std::make_unique<RecordingView>();
    // Taken before the move below, which leaves the unique_ptr empty.
    view = owned.get();
    window->SetView(std::move(owned));
    frame->Show();
    // The pixel tests read as far as (105, 65), so the window has to cover at least that part of
    // the frame.
    window->SetSize(frame->GetClientSize());
  }
  ~WxViewWindowTest() override { frame->Destroy(); }

  // Runs the window's handlers at once, without the event queue, so the view's messages can be
  // compared as soon as this returns.
  void Send(wxEvent& event) {
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
  }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "View");  // windows own themselves
  WxViewWindow* window = nullptr;
  RecordingView* view = nullptr;
};

TEST_F(WxViewWindowTest, InputBecomesViewMessages) {
  using view::MsgKind;
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition({20, 30});
  down.SetShiftDown(true);
  down.SetLeftDown(true);
  Send(down);
  wxMouseEvent hwheel(wxEVT_MOUSEWHEEL);
  hwheel.m_wheelAxis = wxMOUSE_WHEEL_HORIZONTAL;
  // Two notches of 120 backwards; the view is expected to get the raw rotation of -240, not a
  // count of notches.
  hwheel.m_wheelRotation = -240;
  hwheel.m_wheelDelta = 120;
  hwheel.SetControlDown(true);
  Send(hwheel);
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = 120;
  wheel.m_wheelDelta = 120;
  Send(wheel);
  wxMouseEvent aux(wxEVT_AUX2_UP);
  aux.SetPosition({5, 6});
  Send(aux);
  wxCommandEvent command(wxEVT_MENU, 40002);
  Send(command);

  // Stops the test here when a message is missing, since the checks below index up to element 4.
  ASSERT_EQ(view->messages.size(), 5u);
  EXPECT_EQ(view->messages[0].kind, MsgKind::LButtonDown);
  EXPECT_EQ(view->messages[0].point, (platform::Point{20, 30}));
  EXPECT_EQ(view->messages[0].keys, view::kKeyShift | view::kButtonLeft);
  EXPECT_EQ(view->messages[1].kind, MsgKind::HWheel);
  EXPECT_EQ(view->messages[1].wheel, -240);
  EXPECT_TRUE(view->messages[1].Ctrl());
  EXPECT_EQ(view->messages[2].kind, MsgKind::Wheel);
  EXPECT_EQ(view->messages[2].wheel, 120);
  EXPECT_EQ(view->messages[3].kind, MsgKind::XButtonUp);
  EXPECT_EQ(view->messages[3].button, 2);
  EXPECT_EQ(view->messages[4].kind, MsgKind::Command);
  EXPECT_EQ(view->messages[4].command, 40002);
}

TEST_F(WxViewWindowTest, PostedCommandsTimersAndCommandStatesReachTheView) {
  window->Port().PostCommand(41310);
  window->Port().SetTimer(10, 5);
  // The command is posted and the timer needs 5 ms, so neither has arrived yet. The wait ends at
  // two messages or after 200 rounds of 5 ms, about a second.
  for (int i = 0; i < 200 && view->messages.size() < 2; ++i) {
    wxMilliSleep(5);
    wxTheApp->Yield(true);
  }
  window->Port().KillTimer(10);
  ASSERT_GE(view->messages.size(), 2u);
  bool command = false, tick = false;
  // The order is left open and further timer ticks are allowed; one match of each kind is enough.
  for (const auto& m : view->messages) {
    command |= m.kind == view::MsgKind::Command && m.command == 41310;
    tick |= m.kind == view::MsgKind::Timer && m.timer == 10;
  }
  EXPECT_TRUE(command);
  EXPECT_TRUE(tick);

  wxUpdateUIEvent ui(40001);
  Send(ui);
  EXPECT_FALSE(ui.GetEnabled());
  EXPECT_TRUE(ui.GetChecked());
  wxUpdateUIEvent other(40002);
  Send(other);
  // Nobody called Enable for this id, so the event must report that no state was set.
  EXPECT_FALSE(other.GetSetEnabled());
}

TEST_F(WxViewWindowTest, FiguresRepaintFromTheCachedModelPicture) {
  const platform::Bitmap& first = window->PaintPicture();
  ASSERT_TRUE(first);
  EXPECT_EQ(PixelAt(first, 15, 15), 0u);
  EXPECT_EQ(PixelAt(first, 100, 60), 0xFFFFFFu);
  // The count after the first paint is the baseline: a change of figures must leave it alone,
  // while an invalidation must raise it by exactly one.
  const long paints = window->Painter().ModelPaints();

  // The line runs along y = 60 through the pixel (100, 60), which was white in the first picture.
  window->Port().Figures().Toggle({view::FigureKind::Line, {{0, 60}, {200, 60}}, 0, 1, 0});
  const platform::Bitmap& second = window->PaintPicture();
  EXPECT_EQ(window->Painter().ModelPaints(), paints);
  EXPECT_EQ(PixelAt(second, 100, 60), 0u);  // inverted white

  window->Port().Invalidate();
  window->PaintPicture();
  EXPECT_EQ(window->Painter().ModelPaints(), paints + 1);
}

TEST_F(WxViewWindowTest, DrawingOutsideThePaintLandsOnThePictureUntilTheModelIsPainted) {
  window->PaintPicture();
  // Fills from (100, 60) to (110, 70), around the pixel sampled below. No paint is requested, so
  // the black must already be in the picture.
  window->Port().ClientDC().FillSolidRect({100, 60, 110, 70}, 0);
  EXPECT_EQ(PixelAt(window->Picture(), 105, 65), 0u);
  window->Port().Invalidate();
  window->PaintPicture();
  EXPECT_EQ(PixelAt(window->Picture(), 105, 65), 0xFFFFFFu);
}

TEST_F(WxViewWindowTest, CaptureStaysBalanced) {
  auto& port = window->Port();
  port.CaptureMouse();
  port.CaptureMouse();
  // Captures do not nest: two of them are undone by one release, and a release with nothing held
  // is accepted too.
  EXPECT_TRUE(port.HasCapture());
  port.ReleaseMouse();
  EXPECT_FALSE(port.HasCapture());
  port.ReleaseMouse();
  EXPECT_FALSE(port.HasCapture());
}

// Lets the window system deliver what is queued, for a while.
void Settle(int rounds = 20) {
  // The default of 20 rounds at 10 ms waits at least 200 ms.
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

// What the screen shows of the window, kept in the build folder for a look.
wxImage Screenshot(wxWindow* window, const char* name) {
  return quenta_test::DisplayShot(*window, std::string(QUENTA_ARTIFACT_DIR) + "/" + name);
}

using quenta_test::DifferentPixels;

// The shaded view of a cube in a real window on the display.
class ShadedWindowTest : public ::testing::Test {
 protected:
  ShadedWindowTest() {
    // Set before the window is created and shown, so that a loop is active when the events of its
    // first show are delivered.
    wxEventLoopBase::SetActive(&loop);
    frame->SetClientSize(320, 240);
    window = new WxViewWindow(frame, wxID_ANY, wxDefaultPosition, frame->GetClientSize());
    // The view is built on the window's port, so the window has to exist first.
    auto owned = std::make_unique<view::VOpGL2DView>(&window->Port());
    view = owned.get();
    *view->GetParts() = RedCube();
    *view->GetPgonsA() = PartsA_ToPgonsA(*view->GetParts());
    view->OnInitialUpdate();
    window->SetView(std::move(owned));
    // Goes through the window to its view, hence only after SetView; it switches the view to the
    // shaded picture.
    window->Dispatch(view::ViewMsg::Cmd(view::ID_VIEW_OPENGL));
    frame->Show();
    frame->Raise();
    Settle();
  }
  ~ShadedWindowTest() override {
    frame->Destroy();
    // Clears the active loop before the member it points to is destroyed.
    wxEventLoopBase::SetActive(nullptr);
  }

  // The window system's events and the clipboard's answers need a loop.
  wxEventLoop loop;

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Shaded");  // windows own themselves
  WxViewWindow* window = nullptr;
  view::VOpGL2DView* view = nullptr;
};

TEST_F(ShadedWindowTest, DragTurnsTheModelOnTheScreen) {
  const wxImage before = Screenshot(window, "view_drag_before.png");
  EXPECT_EQ(view->IsOpenGL(), 1);
  const Eye eye = view->GetEyeChange()->Get();
  const long paints = window->Painter().ModelPaints();
  window->Picture().surface();

  wxUIActionSimulator user;
  // The simulator works in screen coordinates; (160, 120) is the middle of the 320 by 240 client
  // area.
  const wxPoint centre = window->ClientToScreen(wxPoint(160, 120));
  user.MouseMove(centre);
  Settle(5);
  user.MouseDown();
  Settle(5);
  // Six separate moves, each given time to arrive, so the view sees a drag ending 72 pixels right
  // and 24 down instead of one jump.
  for (int step = 1; step <= 6; ++step) {
    user.MouseMove(centre + wxPoint(12 * step, 4 * step));
    Settle(3);
  }
  user.MouseUp();
  Settle();

  EXPECT_FALSE(view->GetEyeChange()->Get() == eye);
  // The model itself must have been painted again, not just figures over a cached picture.
  EXPECT_GT(window->Painter().ModelPaints(), paints);
  const wxImage after = Screenshot(window, "view_drag_after.png");
  EXPECT_GT(DifferentPixels(before, after), 200);
}

TEST_F(ShadedWindowTest, CopiedPictureComesBackFromTheClipboard) {
  const q_DIB expected = view->CreateBitmap();
  ASSERT_FALSE(expected.IsEmpty());
  q_DIB pasted;
  bool metafiles = false;
  // The clipboard answers through the window system: inside a running loop,
  // as in the program.
  wxEventLoop running;
  // Queued now and run once the loop below has started. It refers to locals of this test, which
  // stay alive because Run returns only after the Exit at its end.
  wxTheApp->CallAfter([&] {
    window->Dispatch(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
    pasted = WxClipboard::GetPicture();
    wxClipboardLocker open;
    metafiles = wxTheClipboard->IsSupported(wxDataFormat(kClipEmfFormat)) &&
                wxTheClipboard->IsSupported(wxDataFormat(kClipWmfFormat));
    running.Exit();
  });
  running.Run();
  EXPECT_TRUE(metafiles);
  // Equal sizes are required before pixels are compared at positions derived from the expected
  // picture.
  ASSERT_EQ(pasted.GetWidth(), expected.GetWidth());
  ASSERT_EQ(pasted.GetHeight(), expected.GetHeight());
  // Compares the corner and the centre; the top byte is masked off because only the colour has to
  // survive the clipboard.
  for (const auto& [x, y] : {std::pair{0, 0}, {expected.GetWidth() / 2, expected.GetHeight() / 2}})
    EXPECT_EQ(pasted.GetPixel(x, y) & 0xFFFFFF, expected.GetPixel(x, y) & 0xFFFFFF);
}

// The view's context menu as a user meets it: a right click opens the
// registered zoom menu with the view's own states, and 全体表示 chosen from
// it fits the model again.
TEST_F(ShadedWindowTest, RightClickMenuFitsTheModelAgain) {
  view::RegisterViewMenus();
  const wxImage fitted = Screenshot(window, "view_menu_fitted.png");
  window->Dispatch(view::ViewMsg::Cmd(40004));  // １点拡大, then a click
  wxUIActionSimulator user;
  user.MouseMove(window->ClientToScreen(wxPoint(160, 120)));
  quenta_test::Wait(5);
  user.MouseClick();
  quenta_test::Wait();
  const wxImage zoomed = Screenshot(window, "view_menu_zoomed.png");
  // Without a visible zoom the last comparison would pass even if the menu command did nothing.
  ASSERT_GT(DifferentPixels(fitted, zoomed), 200);

  wxImage open;
  // The callback takes its screenshot while the menu is open, before the entry is chosen.
  quenta_test::ChooseFromContextMenu(*window, {60, 40}, 'f',
                                     [&] { open = Screenshot(window, "view_menu_open.png"); });
  // The menu stood over the picture while it was open.
  EXPECT_GT(DifferentPixels(zoomed, open), 200);
  // Fewer than 50 differing pixels count as the same picture as the fitted one.
  EXPECT_LT(DifferentPixels(fitted, Screenshot(window, "view_menu_chosen.png")), 50);
}

}  // namespace
