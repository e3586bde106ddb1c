/*
 * Joins a toolkit-neutral view to a wx window in both directions. Window events become ViewMsg
 * values that Dispatch gives to the view, and input or commands it answers with 0 are skipped on
 * to wx; the view calls back through WindowPort for the cursor, capture, timers, menus and
 * drawing. Pictures come from painter_. frameDrawn_ marks a frame that was drawn on directly and
 * is to be shown as it is, while paintedToggles_ records the overlay's state at the last picture,
 * so that changed figures lead to a repaint.
 */
#include "view/wx/wx_view_window.h"

#include "platform/raster_dc.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

#include <cairo.h>

#include <utility>

namespace {

platform::Point PointOf(const wxPoint& p) { return {p.x, p.y}; }

// Modifiers and held buttons share one mask: a drag with Shift and the left button gives kKeyShift
// | kButtonLeft.
std::uint32_t KeysOf(const wxMouseState& state) {
  std::uint32_t keys = 0;
  if (state.ShiftDown()) keys |= view::kKeyShift;
  if (state.ControlDown()) keys |= view::kKeyCtrl;
  if (state.AltDown()) keys |= view::kKeyAlt;
  if (state.LeftIsDown()) keys |= view::kButtonLeft;
  if (state.MiddleIsDown()) keys |= view::kButtonMiddle;
  if (state.RightIsDown()) keys |= view::kButtonRight;
  return keys;
}

// The key codes the views know, as the classic virtual-key numbers; letters
// and digits are the same in both.
int VirtualKey(int wxKey) {
  switch (wxKey) {
    case WXK_LEFT:
      return 0x25;
    case WXK_UP:
      return 0x26;
    case WXK_RIGHT:
      return 0x27;
    case WXK_DOWN:
      return 0x28;
    case WXK_SHIFT:
      return 0x10;
    case WXK_CONTROL:
      return 0x11;
    case WXK_ALT:
      return 0x12;
    case WXK_DELETE:
      return 0x2E;
    case WXK_INSERT:
      return 0x2D;
    case WXK_HOME:
      return 0x24;
    case WXK_END:
      return 0x23;
    case WXK_PAGEUP:
      return 0x21;
    case WXK_PAGEDOWN:
      return 0x22;
    default:
      break;
  }
  // Function keys are consecutive in both numberings: F5 is WXK_F1 + 4 and gives 0x74. Any other
  // key passes through unchanged.
  if (wxKey >= WXK_F1 && wxKey <= WXK_F12) return 0x70 + (wxKey - WXK_F1);
  return wxKey;
}

// Brings one level up to date, then recurses into its pop-ups. The states are written into the
// menu passed in, so callers give a copy they own.
void UpdateFromView(view::Menu& menu, view::ViewHandler& view) {
  view::UpdateMenuItems(menu, [&view](view::CommandUi& ui) { view.OnUpdateUI(ui); });
  for (view::MenuItem& item : menu)
    if (item.IsPopup()) UpdateFromView(item.submenu, view);
}

}  // namespace

// The window as the view core sees it.
class WxViewWindow::WindowPort : public view::ViewWindow {
 public:
  explicit WindowPort(WxViewWindow& w) : w_(w) {}

  platform::Rect ClientRect() const override {
    const wxSize s = w_.GetClientSize();
    return {0, 0, s.x, s.y};
  }
  platform::Point CursorPos() const override {
    return PointOf(w_.ScreenToClient(wxGetMousePosition()));
  }
  // Nothing moves where the desktop does not let programs move the pointer.
  void WarpCursor(platform::Point p) override { w_.WarpPointer(p.x, p.y); }
  void SetCursor(view::CursorShape shape) override {
    switch (shape) {
      case view::CursorShape::Arrow:
        w_.SetCursor(wxCursor(wxCURSOR_ARROW));
        break;
      case view::CursorShape::Cross:
        w_.SetCursor(wxCursor(wxCURSOR_CROSS));
        break;
      case view::CursorShape::DragEye:
        w_.SetCursor(wxCursor(wxCURSOR_SIZING));
        break;
      case view::CursorShape::Wait:
        w_.SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
        break;
    }
  }

  // The toolkit asserts on a capture taken twice or released unheld: the
  // core's calls are balanced here against what the window holds.
  void CaptureMouse() override {
    if (!w_.HasCapture()) w_.CaptureMouse();
  }
  void ReleaseMouse() override {
    if (w_.HasCapture()) w_.ReleaseMouse();
  }
  bool HasCapture() const override { return w_.HasCapture(); }

  void Invalidate(bool) override {
    // With the flag left set, OnPaint would show the old frame again instead of asking the view
    // for a new picture. The argument is ignored, as the paint covers the whole window and needs
    // no erase.
    w_.frameDrawn_ = false;
    w_.painter_.Invalidate();
    w_.Refresh(false);
  }
  void PostCommand(int id) override {
    // Queued, not handled here, so the view's current call returns before the command comes back
    // to it. The id is translated to wx's here and back by MenuCommand in OnCommand.
    auto* event = new wxCommandEvent(wxEVT_MENU, view::WxMenuId(id));
    event->SetEventObject(&w_);
    w_.GetEventHandler()->QueueEvent(event);  // the handler owns it
  }

  void SetTimer(int id, int ms) override {
    // One timer is kept for each id: setting an id again restarts its timer with the new interval
    // and adds no second one.
    auto& timer = w_.timers_[id];
    if (!timer) timer = std::make_unique<wxTimer>(&w_, id);
    timer->Start(ms);
  }
  void KillTimer(int id) override {
    auto it = w_.timers_.find(id);
    // The timer is stopped but stays in the map for the next SetTimer; an unknown id is ignored.
    if (it != w_.timers_.end()) it->second->Stop();
  }
  // A wxTimer's tick is delivered straight from the main loop, never queued
  // behind other events: once stopped, nothing of it is left to drop.
  void DropQueuedTimers(int) override {}

  platform::DC& ClientDC() override {
    // Drawing outside the paint lands on the shown picture, which the next
    // paint shows as it is; an invalidation paints the model over it.
    w_.PaintPicture();
    // This destroys the DC handed out by the call before, so a caller must not keep the reference
    // across calls.
    dc_ = std::make_unique<platform::RasterDC>(w_.painter_.Frame());
    w_.frameDrawn_ = true;
    w_.Refresh(false);
    return *dc_;
  }
  view::FigureOverlay& Figures() override { return w_.figures_; }
  view::Clipboard* GetClipboard() override { return &w_.clipboard_; }

  int PopupMenu(const std::vector<view::MenuItem>& items, platform::Point p) override {
    view::Menu menu = items;
    // The view's own states, for the sub-menus too: a pop-up's sub-menus
    // are not brought up to date when they open.
    if (w_.view_) UpdateFromView(menu, *w_.view_);
    const std::unique_ptr<wxMenu> shown = view::WxMenus::MakePopup(menu);
    const int chosen = w_.GetPopupMenuSelectionFromUser(*shown, wxPoint(p.x, p.y));
    // 0 tells the view that the menu was closed without a choice.
    return chosen == wxID_NONE ? 0 : view::MenuCommand(chosen);
  }

 private:
  WxViewWindow& w_;
  std::unique_ptr<platform::RasterDC> dc_;
};

// wxWANTS_CHARS lets keys such as Tab and Enter reach the view instead of serving dialog
// navigation.
WxViewWindow::WxViewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      port_(std::make_unique<WindowPort>(*this)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint covers every pixel
  Bind(wxEVT_PAINT, &WxViewWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &WxViewWindow::OnSize, this);
  for (const auto type :
       {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_AUX1_UP, wxEVT_AUX2_UP})
    Bind(type, &WxViewWindow::OnMouse, this);
  Bind(wxEVT_MOUSEWHEEL, &WxViewWindow::OnWheel, this);
  Bind(wxEVT_KEY_DOWN, &WxViewWindow::OnKey, this);
  Bind(wxEVT_KEY_UP, &WxViewWindow::OnKey, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &WxViewWindow::OnCaptureLost, this);
  Bind(wxEVT_TIMER, &WxViewWindow::OnTimer, this);
  Bind(wxEVT_MENU, &WxViewWindow::OnCommand, this);
  Bind(wxEVT_UPDATE_UI, &WxViewWindow::OnUpdateUi, this);
  Bind(wxEVT_SET_CURSOR, &WxViewWindow::OnSetCursor, this);
  Bind(wxEVT_CONTEXT_MENU, &WxViewWindow::OnContextMenu, this);
}

WxViewWindow::~WxViewWindow() {
  // The order matters: timers stop before the view they tick for goes, and the view goes while the
  // port is still alive. The capture is checked last, since the view may have released it on its
  // way out.
  for (auto& [id, timer] : timers_) timer->Stop();
  view_.reset();  // the view may still talk to the window while it goes
  if (HasCapture()) ReleaseMouse();
}

view::ViewWindow& WxViewWindow::Port() { return *port_; }

void WxViewWindow::SetView(std::unique_ptr<view::ViewHandler> view) {
  // The former view is destroyed by this assignment. With a null view, Dispatch answers 0 and
  // events pass on to wx.
  view_ = std::move(view);
  painter_.Invalidate();
  Refresh(false);
}

// Returns the view's answer, or 0 without a view, from which the event handlers decide whether to
// skip. The overlay is checked after every message, so a view that only changes figures need not
// invalidate.
int WxViewWindow::Dispatch(const view::ViewMsg& msg) {
  if (!view_) return 0;
  const int taken = view_->OnMessage(msg);
  ShowChanges();
  return taken;
}

void WxViewWindow::ShowChanges() {
  // A difference means that the figures changed after the last picture. This asks for a repaint
  // but does not invalidate painter_.
  if (figures_.Toggles() != paintedToggles_) Refresh(false);
}

const platform::Bitmap& WxViewWindow::PaintPicture() {
  const wxSize size = GetClientSize();
  // Without a view nothing is painted, and the frame is returned as it stands.
  if (view_) {
    painter_.Paint(*view_, figures_, size.x, size.y);
    paintedToggles_ = figures_.Toggles();
  }
  return painter_.Frame();
}

void WxViewWindow::CallAfterPaint(std::function<void()> work) {
  // The work waits for the next OnPaint; nothing here asks for one, so a caller with no paint due
  // must cause it.
  afterPaint_.push_back(std::move(work));
}

void WxViewWindow::OnPaint(wxPaintEvent&) {
  // Queued now, run once this paint has returned.
  if (!afterPaint_.empty())
    CallAfter([work = std::exchange(afterPaint_, {})] {
      // The member list was emptied when this was queued, so work added by these functions waits
      // for a later paint.
      for (const auto& f : work) f();
    });
  wxPaintDC dc(this);
  // A frame drawn through ClientDC is shown once without repainting, which would wipe the drawing
  // out. The flag is then cleared, so the next paint asks the view again.
  const platform::Bitmap& picture = frameDrawn_ ? painter_.Frame() : PaintPicture();
  frameDrawn_ = false;
  auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
  if (cr == nullptr) return;
  if (picture) {
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
  } else {
    // Without a picture the window is filled white, because wxBG_STYLE_PAINT leaves the background
    // to this handler.
    cairo_set_source_rgb(cr, 1, 1, 1);
  }
  cairo_paint(cr);
}

void WxViewWindow::OnSize(wxSizeEvent& event) {
  painter_.Invalidate();
  Refresh(false);
  event.Skip();
}

void WxViewWindow::OnMouse(wxMouseEvent& event) {
  using view::MsgKind;
  const wxEventType type = event.GetEventType();
  const platform::Point p = PointOf(event.GetPosition());
  const std::uint32_t keys = KeysOf(event);
  // A press takes the focus, so that the keys that follow come to OnKey.
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_RIGHT_DOWN) SetFocus();
  view::ViewMsg msg;
  // The extra buttons are bound for their release alone, so one message, numbered 1 or 2, stands
  // for the whole click.
  if (type == wxEVT_AUX1_UP || type == wxEVT_AUX2_UP) {
    msg = view::ViewMsg::XButton(type == wxEVT_AUX1_UP ? 1 : 2, p, keys);
  } else {
    MsgKind kind = MsgKind::MouseMove;
    if (type == wxEVT_LEFT_DOWN)
      kind = MsgKind::LButtonDown;
    else if (type == wxEVT_LEFT_UP)
      kind = MsgKind::LButtonUp;
    else if (type == wxEVT_MIDDLE_DOWN)
      kind = MsgKind::MButtonDown;
    else if (type == wxEVT_MIDDLE_UP)
      kind = MsgKind::MButtonUp;
    else if (type == wxEVT_MIDDLE_DCLICK)
      kind = MsgKind::MButtonDblClk;
    else if (type == wxEVT_RIGHT_DOWN)
      kind = MsgKind::RButtonDown;
    else if (type == wxEVT_RIGHT_UP)
      kind = MsgKind::RButtonUp;
    msg = view::ViewMsg::Mouse(kind, p, keys);
  }
  if (Dispatch(msg) == 0) event.Skip();
}

void WxViewWindow::OnWheel(wxMouseEvent& event) {
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : view::kWheelDelta;
  // Rescales the rotation to the view's units: 60 from a wheel with a delta of 120 gives half of
  // kWheelDelta. Multiplying first keeps such part notches from truncating to 0, and the fallback
  // above keeps the divisor positive.
  const int distance = event.GetWheelRotation() * view::kWheelDelta / delta;
  const bool horizontal = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
  const auto msg =
      view::ViewMsg::Wheel(distance, PointOf(event.GetPosition()), KeysOf(event), horizontal);
  if (Dispatch(msg) == 0) event.Skip();
}

void WxViewWindow::OnKey(wxKeyEvent& event) {
  std::uint32_t keys = 0;
  if (event.ShiftDown()) keys |= view::kKeyShift;
  if (event.ControlDown()) keys |= view::kKeyCtrl;
  if (event.AltDown()) keys |= view::kKeyAlt;
  const auto kind =
      event.GetEventType() == wxEVT_KEY_DOWN ? view::MsgKind::KeyDown : view::MsgKind::KeyUp;
  // A key the view leaves is skipped, so wx can still make a character event of it.
  if (Dispatch(view::ViewMsg::Key(kind, VirtualKey(event.GetKeyCode()), keys)) == 0) event.Skip();
}

// wx asserts if a window that captured the mouse does not handle this event. The capture is
// already gone, so the view is only told and its answer is not used.
void WxViewWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
  view::ViewMsg msg;
  msg.kind = view::MsgKind::CaptureLost;
  Dispatch(msg);
}

// Each wxTimer was made with the view's own timer id, so the id goes back untranslated.
void WxViewWindow::OnTimer(wxTimerEvent& event) { Dispatch(view::ViewMsg::Tick(event.GetId())); }

void WxViewWindow::OnCommand(wxCommandEvent& event) {
  if (Dispatch(view::ViewMsg::Cmd(view::MenuCommand(event.GetId()))) == 0) event.Skip();
}

void WxViewWindow::OnUpdateUi(wxUpdateUIEvent& event) {
  view::CommandUi ui(view::MenuCommand(event.GetId()));
  // 0 means that the view does not know the command, so other handlers may set the item's state.
  if (!view_ || view_->OnUpdateUI(ui) == 0) {
    event.Skip();
    return;
  }
  // A command the view knows is enabled unless the view says otherwise.
  event.Enable(ui.Enabled().value_or(true));
  // Values the view did not set leave the item as it is. Any check state but 0 ticks it, and a
  // radio state, applied after, overrides the check.
  if (ui.Check()) event.Check(*ui.Check() != 0);
  if (ui.Radio()) event.Check(*ui.Radio());
  if (ui.Text()) event.SetText(*ui.Text());
}

void WxViewWindow::OnSetCursor(wxSetCursorEvent& event) {
  view::ViewMsg msg;
  msg.kind = view::MsgKind::SetCursor;
  msg.point = {event.GetX(), event.GetY()};
  // Skipping leaves the choice of cursor to wx when the view made none.
  if (Dispatch(msg) == 0) event.Skip();
}

void WxViewWindow::OnContextMenu(wxContextMenuEvent& event) {
  view::ViewMsg msg;
  msg.kind = view::MsgKind::ContextMenu;
  // wx gives screen coordinates, or wxDefaultPosition for the keyboard; the view gets client ones.
  // In a 400 x 300 client area the keyboard gives (200, 150).
  const wxPoint screen = event.GetPosition();
  // From the keyboard the menu comes at the centre of the window.
  const wxPoint client = screen == wxDefaultPosition
                             ? wxPoint(GetClientSize().x / 2, GetClientSize().y / 2)
                             : ScreenToClient(screen);
  msg.point = PointOf(client);
  if (Dispatch(msg) == 0) event.Skip();
}

// Routes commands and update events in a range of view command ids to the window that shown()
// names when each event comes, so nothing is rebound when another window is shown. The handler
// keeps copies of the function, so whatever it captures must outlive the bindings.
void ForwardViewCommands(wxEvtHandler& handler, int first, int last,
                         std::function<WxViewWindow*()> shown) {
  handler.Bind(
      wxEVT_MENU,
      [shown](wxCommandEvent& event) {
        // The method is called directly, not through the window's event processing, so an event
        // the view leaves is skipped in this handler and does not climb the window's parents
        // again.
        if (WxViewWindow* window = shown())
          window->OnCommand(event);
        else
          event.Skip();
      },
      view::WxMenuId(first), view::WxMenuId(last));
  handler.Bind(
      wxEVT_UPDATE_UI,
      [shown](wxUpdateUIEvent& event) {
        if (WxViewWindow* window = shown())
          window->OnUpdateUi(event);
        else
          event.Skip();
      },
      view::WxMenuId(first), view::WxMenuId(last));
}
