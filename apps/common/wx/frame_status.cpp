#include "apps/common/wx/frame_status.h"

#include "apps/common/command_ids.h"
#include "platform/wx/wx_host.h"
#include "view/wx/command_id.h"

#include <array>
#include <utility>

namespace ui {

namespace {

constexpr int kKeyPanes = 4;
// The widest text a key pane shows.
constexpr wchar_t kWidestKey[] = L"SCRL";

}  // namespace

FrameStatus::FrameStatus(wxFrame* frame, std::wstring idle)
    : frame_(frame), idle_(std::move(idle)) {
  auto* bar = new platform::ProgressStatusBar(frame, view::WxMenuId(cmd::ID_VIEW_STATUS_BAR));
  // The key panes are as wide as their text with the box's margins; each
  // stands in a box of its own, as the classic bar draws them.
  const int key = bar->GetTextExtent(kWidestKey).x + 12;
  const std::array<int, kKeyPanes + 1> widths = {-1, key, key, key, key};
  std::array<int, kKeyPanes + 1> styles;
  styles.fill(wxSB_SUNKEN);
  bar->SetFieldsCount(int(widths.size()), widths.data());
  bar->SetStatusStyles(int(styles.size()), styles.data());
  frame->SetStatusBar(bar);
  bar->SetStatusText(idle_, 0);
  keys_ = std::make_unique<KeyIndicators>(frame, 1);
  frame->Bind(wxEVT_IDLE, &FrameStatus::OnIdle, this);
}

FrameStatus::~FrameStatus() {
  keys_.reset();
  if (frame_) frame_->Unbind(wxEVT_IDLE, &FrameStatus::OnIdle, this);
}

void FrameStatus::AddToolBar(wxAuiToolBar* bar) {
  bar->Bind(wxEVT_MOTION, &FrameStatus::OnToolMotion, this);
  bar->Bind(wxEVT_LEAVE_WINDOW, &FrameStatus::OnToolLeave, this);
}

void FrameStatus::ShowIdle() {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (bar != nullptr && bar->GetStatusText(0).empty()) bar->SetStatusText(idle_, 0);
}

void FrameStatus::OnIdle(wxIdleEvent& event) {
  ShowIdle();
  event.Skip();
}

void FrameStatus::ShowToolPrompt(const wxString& prompt) {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (bar == nullptr || prompt == toolPrompt_) return;
  // What the pane showed before a prompt comes back when the pointer leaves.
  if (!prompt.empty() || bar->GetStatusText(0) == toolPrompt_)
    bar->SetStatusText(prompt.empty() ? wxString(idle_) : prompt, 0);
  toolPrompt_ = prompt;
}

void FrameStatus::OnToolMotion(wxMouseEvent& event) {
  event.Skip();  // the bar shows its hover as usual
  auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
  if (bar == nullptr) return;
  const wxAuiToolBarItem* tool = bar->FindToolByPosition(event.GetX(), event.GetY());
  ShowToolPrompt(tool != nullptr ? tool->GetLongHelp() : wxString());
}

void FrameStatus::OnToolLeave(wxMouseEvent& event) {
  event.Skip();
  ShowToolPrompt(wxString());
}

}  // namespace ui
