// The key panes of a frame's status bar: "ｶﾅ", "CAP", "NUM" and "SCRL" in
// four fields side by side, each showing its text while its lock is on and
// nothing while it is off, as the classic frames show them. They follow the
// keyboard whenever the program goes idle. The desktop offers programs no
// kana lock to read (input methods keep their own state), so that pane
// stays blank.
#pragma once

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <optional>

namespace ui {

class KeyIndicators : public wxEvtHandler {
 public:
  // Whether a lock key is on.
  using LockState = std::function<bool(wxKeyCode)>;

  // The panes from `firstField` of the frame's status bar, which is there
  // already; the frame may go first.
  KeyIndicators(wxFrame* frame, int firstField, LockState state = &wxGetKeyState);
  ~KeyIndicators() override;
  KeyIndicators(const KeyIndicators&) = delete;
  KeyIndicators& operator=(const KeyIndicators&) = delete;

  // Reads the locks and sets the panes that changed.
  void Update();
  void SetLockState(LockState state) { state_ = std::move(state); }

 private:
  void OnIdle(wxIdleEvent& event);

  wxWeakRef<wxFrame> frame_;
  int first_;
  LockState state_;
  std::array<std::optional<bool>, 4> shown_;
};

}  // namespace ui
