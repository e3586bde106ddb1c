// The application windows as the position store sees them: a dialog or any
// top-level window, and the main frame with its show state and the
// rectangle it has when neither minimised nor maximised.
#pragma once

#include "settings/window_position.h"

#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <optional>
#include <string>

// Places a window where it was asked to stand once the desktop has put it
// on the screen: an X11 window manager places a window by its own rules
// when it maps it, whatever position the window asked for before, and the
// size of the window's frame is known only then. The rectangle (none: where
// the window stands) is kept on the work area of its monitor, frame
// included.
class ScreenPlacement : public wxEvtHandler {
 public:
  explicit ScreenPlacement(wxTopLevelWindow* window);
  ~ScreenPlacement() override;
  ScreenPlacement(const ScreenPlacement&) = delete;
  ScreenPlacement& operator=(const ScreenPlacement&) = delete;

  // A window not yet shown is placed as soon as it is shown and once more
  // a moment later; one shown is placed at once.
  void Request(std::optional<wxRect> rect);

 private:
  void OnShow(wxShowEvent& event);
  void Place();

  wxWeakRef<wxTopLevelWindow> window_;
  std::optional<wxRect> wanted_;
  bool pending_ = false;
  wxTimer again_{this};
};

// Lays a top-level window out at the size it is about to show with; call
// it right before its first show. Under a window manager that reports the
// size of the frames it draws, the toolkit holds the first show back until
// the report comes, and then shows a window that was never laid out: for a
// moment everything in it is sized at 1 x 1 (GTK complains of the menu
// bar and the notebook, paints and progress go to panes of no size).
void LayOutForFirstShow(wxTopLevelWindow& window);

// Gives the windows made in the window since the main loop last ran their
// sizes now, as the loop would before it paints: a paint asked for earlier
// (a progress report's) would draw them with none.
void LayOutNow(wxTopLevelWindow& window);

class WxPositionedWindow : public PositionedWindow {
 public:
  // The window may be destroyed first: it then reads as missing. A window
  // never placed is kept on the screen's work area when it shows.
  explicit WxPositionedWindow(wxTopLevelWindow* window);

  bool exists() const override;
  std::wstring class_name() const override;
  int dpi() const override;
  bool is_minimized() const override;
  platform::Rect window_rect() const override;
  void move(const platform::Rect& rect) override;

 private:
  wxWeakRef<wxTopLevelWindow> window_;
  ScreenPlacement placement_;
};

// Follows the frame's moves and sizes from construction on, since the
// desktop keeps no restored rectangle of a maximised window that we could
// ask for; make it with the frame.
class WxPositionedFrame : public PositionedFrame, public wxEvtHandler {
 public:
  explicit WxPositionedFrame(wxTopLevelWindow* frame);
  ~WxPositionedFrame() override;
  WxPositionedFrame(const WxPositionedFrame&) = delete;
  WxPositionedFrame& operator=(const WxPositionedFrame&) = delete;

  int dpi() const override;
  FramePlacement placement() const override;
  void set_placement(const FramePlacement& placement) override;

 private:
  void on_geometry(wxEvent& event);
  void remember_normal_rect();
  // The work area of the monitor showing the frame, in screen coordinates.
  platform::Rect work_area() const;

  wxWeakRef<wxTopLevelWindow> frame_;
  platform::Rect normal_;  // screen coordinates
  ScreenPlacement placement_;
};
