// Saving and restoring where the main frame and the dialogs stood, through a
// settings store, keeping a restored rectangle on a monitor's work area. The
// windows belong to the applications: they reach these functions through
// PositionedWindow (a dialog or any window) and PositionedFrame (the main
// frame), which their window classes implement.
#pragma once

#include "platform/host.h"
#include "settings/profile.h"

#include <string>

// How a frame is shown. `restore` brings a minimised frame back to the state
// it had before.
enum class FrameShow { normal, maximized, minimized, restore };

// A frame's show state and the rectangle it has when neither minimised nor
// maximised. That rectangle is in workspace coordinates: relative to the
// top-left corner of the work area of the frame's monitor.
struct FramePlacement {
  FrameShow show = FrameShow::normal;
  // Set on a restore: a minimised frame comes back maximised.
  bool restore_to_maximized = false;
  platform::Rect normal_position;

  bool operator==(const FramePlacement&) const = default;
};

class PositionedWindow {
 public:
  virtual ~PositionedWindow() = default;
  // False while the window object has no window on the screen.
  virtual bool exists() const = 0;
  // The run-time class name of the window object: it keeps the positions of
  // different dialogs saved under one name apart.
  virtual std::wstring class_name() const = 0;
  virtual int dpi() const = 0;
  virtual bool is_minimized() const = 0;
  // In screen coordinates.
  virtual platform::Rect window_rect() const = 0;
  virtual void move(const platform::Rect& rect) = 0;
};

class PositionedFrame {
 public:
  virtual ~PositionedFrame() = default;
  virtual int dpi() const = 0;
  virtual FramePlacement placement() const = 0;
  virtual void set_placement(const FramePlacement& placement) = 0;
};

// The monitor nearest the point: its area and its work area (the primary
// monitor's work area when only one is attached; the monitor rectangle is
// then left empty). Either output may be null. Always 1: the host has a
// monitor.
int GetMonitorRect(int x, int y, platform::Rect* monitor, platform::Rect* work);

// r moved into bounds, shrunk to bounds' size where it is larger.
platform::Rect FitRect(const platform::Rect& r, const platform::Rect& bounds);

// A dialog's or window's rectangle (its own when pos is null) under
// "Position_<name>_<class name>" of section "Position\\Dialog_2002_08".
// 1 when saved; 0 for a missing or minimised window. The window's DPI (the
// main display's with no window) is recorded in any case.
int SaveWinPosition(Profile& profile, const PositionedWindow* wnd, const std::wstring& name,
                    const platform::Rect* pos);
// The main frame's show state and restored rectangle (pos, when given, in
// place of the frame's own). 1 when the rectangle was saved; 0 when the frame
// was minimised (the rectangle saved before stays) or is missing.
int SaveWinPosition(Profile& profile, const PositionedFrame* mainWnd, const platform::Rect* pos);
// Moves the window to the rectangle saved for it, fitted into the work area
// of the monitor nearest its centre; leaves it where it is when nothing was
// saved. Always 1.
int LoadWinPosition(Profile& profile, PositionedWindow* wnd, const std::wstring& name);
// Gives the frame its saved show state and rectangle fitted into the size of
// the work area; nothing saved: the whole work area. Always 1.
int LoadWinPosition(Profile& profile, PositionedFrame* mainWnd);
// Writes pos under the entry name itself in "Position\\Dialog_2002_08"; the
// result of the write.
int SetDlgPosition(Profile& profile, const std::wstring& name, const platform::Rect* pos);
