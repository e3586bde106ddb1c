#include "view/wx/wx_view_window.h"

#include "platform/bitmap.h"
#include "tests/support/wx_environment.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cairo.h>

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
  int OnUpdateUI(view::CommandUi& ui) override {
    if (ui.Id() != 40001) return 0;
    ui.Enable(false);
    ui.SetCheck(1);
    return 1;
  }
  void OnDraw(platform::DC& dc) override { dc.FillSolidRect({10, 10, 30, 30}, 0); }

  std::vector<view::ViewMsg> messages;
  bool take = true;
};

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
    view = owned.get();
    window->SetView(std::move(owned));
    frame->Show();
    window->SetSize(frame->GetClientSize());
  }
  ~WxViewWindowTest() override { frame->Destroy(); }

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
  for (int i = 0; i < 200 && view->messages.size() < 2; ++i) {
    wxMilliSleep(5);
    wxTheApp->Yield(true);
  }
  window->Port().KillTimer(10);
  ASSERT_GE(view->messages.size(), 2u);
  bool command = false, tick = false;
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
  EXPECT_FALSE(other.GetSetEnabled());
}

TEST_F(WxViewWindowTest, FiguresRepaintFromTheCachedModelPicture) {
  const platform::Bitmap& first = window->PaintPicture();
  ASSERT_TRUE(first);
  EXPECT_EQ(PixelAt(first, 15, 15), 0u);
  EXPECT_EQ(PixelAt(first, 100, 60), 0xFFFFFFu);
  const long paints = window->Painter().ModelPaints();

  window->Port().Figures().Toggle({view::FigureKind::Line, {{0, 60}, {200, 60}}, 0, 1, 0});
  const platform::Bitmap& second = window->PaintPicture();
  EXPECT_EQ(window->Painter().ModelPaints(), paints);
  EXPECT_EQ(PixelAt(second, 100, 60), 0u);  // inverted white

  window->Port().Invalidate();
  window->PaintPicture();
  EXPECT_EQ(window->Painter().ModelPaints(), paints + 1);
}

TEST_F(WxViewWindowTest, CaptureStaysBalanced) {
  auto& port = window->Port();
  port.CaptureMouse();
  port.CaptureMouse();
  EXPECT_TRUE(port.HasCapture());
  port.ReleaseMouse();
  EXPECT_FALSE(port.HasCapture());
  port.ReleaseMouse();
  EXPECT_FALSE(port.HasCapture());
}

}  // namespace
