// The status bar of a program's frame as the classic frames keep it: the
// message pane, which shows the idle message ("ﾚﾃﾞｨ") whenever nothing else
// is shown there (after a progress report ends, between menu items), the
// key panes beside it in boxes of their own, and the prompt of a tool bar's
// button while the pointer is over the button.
#pragma once

#include "apps/common/wx/key_indicators.h"

#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

namespace ui {

class FrameStatus : public wxEvtHandler {
 public:
  // Makes the frame's status bar (one that also paints progress) with the
  // message pane and the key panes, showing `idle`; the frame may go first.
  FrameStatus(wxFrame* frame, std::wstring idle);
  ~FrameStatus() override;
  FrameStatus(const FrameStatus&) = delete;
  FrameStatus& operator=(const FrameStatus&) = delete;

  // The buttons' prompts (their long help) show while the pointer is over
  // them; the bar is the frame's and goes with it.
  void AddToolBar(wxAuiToolBar* bar);
  KeyIndicators& KeyPanes() { return *keys_; }
  const std::wstring& IdleMessage() const { return idle_; }
  // Puts the idle message in an empty message pane (what idle time does).
  void ShowIdle();

 private:
  void OnIdle(wxIdleEvent& event);
  void OnToolMotion(wxMouseEvent& event);
  void OnToolLeave(wxMouseEvent& event);
  void ShowToolPrompt(const wxString& prompt);

  wxWeakRef<wxFrame> frame_;
  std::wstring idle_;
  std::unique_ptr<KeyIndicators> keys_;
  wxString toolPrompt_;  // the button's prompt shown now; empty: none
};

}  // namespace ui
