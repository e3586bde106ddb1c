/*
 * Keeps top-level windows on their monitor's work area, frame included, and presents dialogs and
 * the main frame to the position store. Both window classes set a rectangle themselves and pass
 * the same one to a ScreenPlacement, which corrects it at once for a shown window, or by a short
 * timer after the show event for a hidden one. The frame class also follows move and size events
 * to remember its last normal rectangle, which it exchanges relative to the work area. Weak
 * references let the windows be destroyed first.
 */
#include "view/wx/window_placement.h"

#include "platform/wx/wx_host.h"

#include <gtk/gtk.h>
#include <wx/display.h>

#include <algorithm>

namespace {

platform::Rect offset(const platform::Rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The rectangle moved, and shrunk where it must be, into the area.
wxRect inside_of(wxRect r, const wxRect& area) {
  // Shrinking comes first, as std::clamp needs an upper bound not below the lower one. In an area
  // from 0 to 1000, a window 300 wide at x = 900 moves to 700.
  r.width = std::min(r.width, area.width);
  r.height = std::min(r.height, area.height);
  r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
  r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
  return r;
}

// The time the desktop takes to tell a mapped window the size of its frame.
constexpr int kFrameKnownMs = 300;

}  // namespace

ScreenPlacement::ScreenPlacement(wxTopLevelWindow* window) : window_(window) {
  if (window_ != nullptr) window_->Bind(wxEVT_SHOW, &ScreenPlacement::OnShow, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Place(); });
}

ScreenPlacement::~ScreenPlacement() {
  // The timer and the binding both refer to this object, so they are undone before it goes; a
  // window already destroyed has cleared the weak reference and needs no unbinding.
  again_.Stop();
  if (window_ != nullptr) window_->Unbind(wxEVT_SHOW, &ScreenPlacement::OnShow, this);
}

void ScreenPlacement::Request(std::optional<wxRect> rect) {
  wanted_ = rect;
  // For a hidden window the wish is only recorded, and a later request replaces it. A request made
  // while the timer runs is placed at once and again at the tick.
  pending_ = window_ != nullptr && !window_->IsShown();
  if (!pending_) Place();
}

void ScreenPlacement::OnShow(wxShowEvent& event) {
  event.Skip();
  // Hiding sends this event too. Once pending_ is cleared, later shows leave the window where the
  // user put it, until a new request.
  if (!event.IsShown() || !pending_) return;
  pending_ = false;
  // Placed once the desktop has mapped the window and told it the size of
  // its frame: asked earlier, the toolkit would take the frame's size for
  // the window's own.
  again_.StartOnce(kFrameKnownMs);
}

void ScreenPlacement::Place() {
  wxTopLevelWindow* window = window_.get();
  if (window == nullptr || window->IsMaximized() || window->IsIconized()) return;
  const wxRect now = window->GetRect();
  const wxRect wanted = wanted_ ? *wanted_ : now;
  // The centre of the wanted rectangle picks the monitor; if it lies on none, the window's present
  // monitor is used, then the first.
  int index = wxDisplay::GetFromPoint(wanted.GetPosition() + wanted.GetSize() / 2);
  if (index == wxNOT_FOUND) index = wxDisplay::GetFromWindow(window);
  const wxRect work = wxDisplay(static_cast<unsigned>(std::max(index, 0))).GetClientArea();
  // The desktop's frame around the window, where the toolkit's rectangle
  // leaves it out: the window and its frame together stay on the work area.
  int left = 0, top = 0, right = 0, bottom = 0;
  GtkWidget* widget = window->GetHandle();
  if (GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    // Equal positions mean that the toolkit's rectangle starts at the client window and leaves the
    // frame out. With the origin at (105, 130) and the frame at (100, 100), left is 5 and top 30.
    // Otherwise all four stay 0 and the rectangle is fitted as it is.
    if (now.GetPosition() == wxPoint(x, y)) {
      left = std::max(0, x - frame.x);
      top = std::max(0, y - frame.y);
      right = std::max(0, frame.x + frame.width - x - gdk_window_get_width(gdk));
      bottom = std::max(0, frame.y + frame.height - y - gdk_window_get_height(gdk));
    }
  }
  // The frame is added before the fit and taken off after it: with top = 30 and a work area
  // starting at y = 0, a window wanted at y = 10 has its outer top at -20, which moves to 0 and
  // puts the window at y = 30.
  wxRect outer(wanted.x - left, wanted.y - top, wanted.width + left + right,
               wanted.height + top + bottom);
  outer = inside_of(outer, work);
  const wxRect placed(outer.x + left, outer.y + top, outer.width - left - right,
                      outer.height - top - bottom);
  if (placed != now) window->SetSize(placed);
}

void LayOutForFirstShow(wxTopLevelWindow& window) {
  GtkWidget* widget = window.GetHandle();
  if (widget == nullptr || gtk_widget_get_realized(widget)) return;
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  // GTK starts a widget at 1 x 1, so a larger allocation means that a layout has been done and
  // must stand.
  if (allocation.width > 1 || allocation.height > 1) return;
  // The size the window asks the desktop for. The toolkit then neither
  // lays the window out at a guess as it realises it nor shows it at 1 x 1.
  gtk_window_get_size(GTK_WINDOW(widget), &allocation.width, &allocation.height);
  allocation.x = 0;
  allocation.y = 0;
  gtk_widget_set_allocation(widget, &allocation);
}

void LayOutNow(wxTopLevelWindow& window) {
  if (GtkWidget* widget = window.GetHandle()) gtk_container_check_resize(GTK_CONTAINER(widget));
}

WxPositionedWindow::WxPositionedWindow(wxTopLevelWindow* window)
    : window_(window), placement_(window) {
  // Without a rectangle of its own, the placement starts from wherever the window stands when it
  // is placed.
  placement_.Request(std::nullopt);
}

bool WxPositionedWindow::exists() const { return window_ != nullptr; }

std::wstring WxPositionedWindow::class_name() const {
  return window_ != nullptr ? window_->GetClassInfo()->GetClassName() : std::wstring();
}

int WxPositionedWindow::dpi() const { return platform::dpi_of(window_.get()); }

bool WxPositionedWindow::is_minimized() const {
  return window_ != nullptr && window_->IsIconized();
}

platform::Rect WxPositionedWindow::window_rect() const {
  return window_ != nullptr ? platform::rect_of(window_->GetRect()) : platform::Rect{};
}

void WxPositionedWindow::move(const platform::Rect& rect) {
  if (window_ == nullptr) return;
  // The size is set here too, because the request leaves a hidden window alone until it is shown.
  window_->SetSize(platform::wx_rect_of(rect));
  placement_.Request(platform::wx_rect_of(rect));
}

WxPositionedFrame::WxPositionedFrame(wxTopLevelWindow* frame) : frame_(frame), placement_(frame) {
  if (frame_ == nullptr) return;
  // Recorded before any event comes, so a frame maximised without having been moved still has a
  // normal rectangle to report.
  remember_normal_rect();
  frame_->Bind(wxEVT_MOVE, &WxPositionedFrame::on_geometry, this);
  frame_->Bind(wxEVT_SIZE, &WxPositionedFrame::on_geometry, this);
}

WxPositionedFrame::~WxPositionedFrame() {
  if (frame_ == nullptr) return;
  frame_->Unbind(wxEVT_MOVE, &WxPositionedFrame::on_geometry, this);
  frame_->Unbind(wxEVT_SIZE, &WxPositionedFrame::on_geometry, this);
}

void WxPositionedFrame::on_geometry(wxEvent& event) {
  remember_normal_rect();
  event.Skip();  // the frame lays out its children as usual
}

void WxPositionedFrame::remember_normal_rect() {
  // A maximised or iconised frame's rectangle is not the one it will be restored to, so the last
  // normal one is kept.
  if (frame_ != nullptr && !frame_->IsMaximized() && !frame_->IsIconized()) {
    normal_ = platform::rect_of(frame_->GetRect());
  }
}

platform::Rect WxPositionedFrame::work_area() const {
  int index = frame_ != nullptr ? wxDisplay::GetFromWindow(frame_.get()) : wxNOT_FOUND;
  if (index == wxNOT_FOUND) index = 0;
  return platform::rect_of(wxDisplay(static_cast<unsigned>(index)).GetClientArea());
}

int WxPositionedFrame::dpi() const { return platform::dpi_of(frame_.get()); }

FramePlacement WxPositionedFrame::placement() const {
  FramePlacement placement;
  if (frame_ == nullptr) return placement;
  // Iconised is tested first, so a frame that is both reports minimized.
  if (frame_->IsIconized()) {
    placement.show = FrameShow::minimized;
  } else if (frame_->IsMaximized()) {
    placement.show = FrameShow::maximized;
  }
  const platform::Rect work = work_area();
  // Given relative to the work area: if that starts at y = 30, a frame at y = 130 is reported at
  // 100, and set_placement adds the 30 back.
  placement.normal_position = offset(normal_, -work.left, -work.top);
  return placement;
}

void WxPositionedFrame::set_placement(const FramePlacement& placement) {
  if (frame_ == nullptr) return;
  const platform::Rect work = work_area();
  normal_ = offset(placement.normal_position, work.left, work.top);
  // Order matters: the frame is restored first so that the size applies to its normal state, and
  // it is maximised or iconised last, which leaves that rectangle to return to.
  if (frame_->IsMaximized() || frame_->IsIconized()) frame_->Restore();
  frame_->SetSize(platform::wx_rect_of(normal_));
  placement_.Request(platform::wx_rect_of(normal_));
  switch (placement.show) {
    case FrameShow::maximized:
      frame_->Maximize(true);
      break;
    case FrameShow::minimized:
      frame_->Iconize(true);
      break;
    case FrameShow::restore:
      if (placement.restore_to_maximized) frame_->Maximize(true);
      break;
    case FrameShow::normal:
      break;
  }
}
