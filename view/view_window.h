// What the view core needs of its window: the client area, the pointer, the
// mouse capture, repaints, posted commands, timers, the drawing context of
// the client area, the rubber-band figures over it and pop-up menus. The
// toolkit adapter implements it on a real window; tests use a fake.
#pragma once

#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/rect.h"
#include "view/figures.h"
#include "view/menu.h"

namespace view {

class Clipboard;

// Wait: the window works in the background and still takes input.
enum class CursorShape { Arrow, Cross, DragEye, Wait };

class ViewWindow {
 public:
  virtual ~ViewWindow() = default;

  // The client area: left and top are 0.
  virtual platform::Rect ClientRect() const = 0;
  // The pointer in client pixels (outside the client area too).
  virtual platform::Point CursorPos() const = 0;
  virtual void WarpCursor(platform::Point client) = 0;
  virtual void SetCursor(CursorShape shape) = 0;

  virtual void CaptureMouse() = 0;
  virtual void ReleaseMouse() = 0;
  virtual bool HasCapture() const = 0;

  // Asks for a repaint of the whole client area.
  virtual void Invalidate(bool erase = true) = 0;
  // Queues a command to this window, handled after the current message.
  virtual void PostCommand(int id) = 0;

  virtual void SetTimer(int id, int milliseconds) = 0;
  virtual void KillTimer(int id) = 0;
  // Drops the ticks of the timer still queued for the window.
  virtual void DropQueuedTimers(int id) = 0;

  // Draws straight onto the client area, outside the paint.
  virtual platform::DC& ClientDC() = 0;
  // The rubber-band figures; the paint draws those that are on.
  virtual FigureOverlay& Figures() = 0;

  // Shows the menu at a client point and waits for the choice: its command,
  // or 0 when the menu was dismissed.
  virtual int PopupMenu(const std::vector<MenuItem>& menu, platform::Point client) = 0;

  // The system clipboard; null where there is none.
  virtual Clipboard* GetClipboard() { return nullptr; }

  bool ContainsPoint(platform::Point p) const {
    const platform::Rect r = ClientRect();
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  }
};

}  // namespace view
