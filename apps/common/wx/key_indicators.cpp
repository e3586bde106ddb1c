/*
 * Mirrors the keyboard's locks in neighbouring status-bar fields by polling at idle time. What
 * each field shows is remembered, so a pass without changes writes nothing.
 */
#include "apps/common/wx/key_indicators.h"

#include <wx/statusbr.h>

#include <utility>

namespace ui {
namespace {

struct Pane {
  const wchar_t* text;
  std::optional<wxKeyCode> key;  // none: no lock to read
};

constexpr std::array<Pane, 4> kPanes{{
    {L"ｶﾅ", std::nullopt},
    {L"CAP", WXK_CAPITAL},
    {L"NUM", WXK_NUMLOCK},
    {L"SCRL", WXK_SCROLL},
}};

}  // namespace

KeyIndicators::KeyIndicators(wxFrame* frame, int firstField, LockState state)
    : frame_(frame), first_(firstField), state_(std::move(state)) {
  frame_->Bind(wxEVT_IDLE, &KeyIndicators::OnIdle, this);
  Update();
}

KeyIndicators::~KeyIndicators() {
  // The weak reference is null once the frame is gone, and then there is nothing to unbind.
  if (frame_) frame_->Unbind(wxEVT_IDLE, &KeyIndicators::OnIdle, this);
}

void KeyIndicators::Update() {
  wxStatusBar* bar = frame_ ? frame_->GetStatusBar() : nullptr;
  if (bar == nullptr) return;
  for (std::size_t i = 0; i < kPanes.size(); ++i) {
    const int field = first_ + int(i);
    if (field >= bar->GetFieldsCount()) break;
    // A pane without a key, or an empty state function, counts as off.
    const bool on = kPanes[i].key && state_ && state_(*kPanes[i].key);
    // An entry not yet set equals neither true nor false, so the first pass writes each field.
    if (shown_[i] == on) continue;
    bar->SetStatusText(on ? kPanes[i].text : L"", field);
    shown_[i] = on;
  }
}

void KeyIndicators::OnIdle(wxIdleEvent& event) {
  Update();
  event.Skip();
}

}  // namespace ui
