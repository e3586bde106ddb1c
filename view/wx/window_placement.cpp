#include "view/wx/window_placement.h"

#include "platform/wx/wx_host.h"

#include <wx/display.h>

namespace {

platform::Rect offset(const platform::Rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

WxPositionedWindow::WxPositionedWindow(wxTopLevelWindow* window) : window_(window) {}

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
  if (window_ != nullptr) window_->SetSize(platform::wx_rect_of(rect));
}

WxPositionedFrame::WxPositionedFrame(wxTopLevelWindow* frame) : frame_(frame) {
  if (frame_ == nullptr) return;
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
  if (frame_->IsIconized()) {
    placement.show = FrameShow::minimized;
  } else if (frame_->IsMaximized()) {
    placement.show = FrameShow::maximized;
  }
  const platform::Rect work = work_area();
  placement.normal_position = offset(normal_, -work.left, -work.top);
  return placement;
}

void WxPositionedFrame::set_placement(const FramePlacement& placement) {
  if (frame_ == nullptr) return;
  const platform::Rect work = work_area();
  normal_ = offset(placement.normal_position, work.left, work.top);
  if (frame_->IsMaximized() || frame_->IsIconized()) frame_->Restore();
  frame_->SetSize(platform::wx_rect_of(normal_));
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
