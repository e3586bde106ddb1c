// A window for the view core's tests: it remembers what the core asked of it.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/recording_dc.h"
#include "view/picture_output.h"
#include "view/view_window.h"

namespace quenta_test {

// A clipboard that can be held by another program.
class FakeClipboard : public view::Clipboard {
 public:
  // A refused Put leaves the objects held before and the count as they were, so puts counts the
  // successes.
  bool Put(view::ClipObjects objects) override {
    if (heldElsewhere) return false;
    held = std::move(objects);
    ++puts;
    return true;
  }
  bool heldElsewhere = false;
  int puts = 0;
  view::ClipObjects held;
};

class FakeWindow : public view::ViewWindow {
 public:
  // The device context gets the same size as the client area, but at construction only: Resize
  // changes what ClientRect reports and leaves the context alone.
  explicit FakeWindow(int width = 400, int height = 300)
      : client_{0, 0, width, height},
        dc_(platform::DeviceCaps{platform::DT_RASDISPLAY, width, height}) {}

  platform::Rect ClientRect() const override { return client_; }
  platform::Point CursorPos() const override { return cursor_; }
  // Recorded in warps, unlike MovePointer, so a test can tell the core's moves from the user's.
  void WarpCursor(platform::Point p) override {
    cursor_ = p;
    warps.push_back(p);
  }
  void SetCursor(view::CursorShape shape) override { cursorShape = shape; }

  void CaptureMouse() override { capture_ = true; }
  void ReleaseMouse() override { capture_ = false; }
  bool HasCapture() const override { return capture_; }

  void Invalidate(bool) override { ++invalidations; }
  // Nothing is carried out: a test that wants the command's effect has to send it to the core
  // itself.
  void PostCommand(int id) override { posted.push_back(id); }

  // No timer ever fires here; the test sends the ticks. Setting a running timer again replaces its
  // period.
  void SetTimer(int id, int ms) override { timers[id] = ms; }
  void KillTimer(int id) override { timers.erase(id); }
  void DropQueuedTimers(int id) override { dropped.push_back(id); }

  platform::DC& ClientDC() override { return dc_; }
  view::FigureOverlay& Figures() override { return figures_; }

  // Answers come from the front of menuAnswers, one for each menu shown. With none left it returns
  // 0, as for a menu the user dismissed. The menu and its place are recorded either way.
  int PopupMenu(const std::vector<view::MenuItem>& menu, platform::Point p) override {
    shownMenus.push_back(menu);
    menuPoints.push_back(p);
    if (menuAnswers.empty()) return 0;
    const int id = menuAnswers.front();
    menuAnswers.pop_front();
    return id;
  }

  // Points at a member, so it is valid as long as the window and is not the caller's to delete.
  view::Clipboard* GetClipboard() override { return &clipboard; }

  // The test moves the pointer as the user would.
  void MovePointer(platform::Point p) { cursor_ = p; }
  void Resize(int width, int height) { client_ = {0, 0, width, height}; }
  // The same context as ClientDC, under the type that can list what was drawn.
  platform::RecordingDC& Recorder() { return dc_; }

  int invalidations = 0;
  std::vector<int> posted;
  std::map<int, int> timers;
  std::vector<int> dropped;
  std::vector<platform::Point> warps;
  view::CursorShape cursorShape = view::CursorShape::Arrow;
  std::deque<int> menuAnswers;
  std::vector<std::vector<view::MenuItem>> shownMenus;
  std::vector<platform::Point> menuPoints;
  FakeClipboard clipboard;

 private:
  platform::Rect client_;
  platform::Point cursor_;
  bool capture_ = false;
  platform::RecordingDC dc_;
  view::FigureOverlay figures_;
};

}  // namespace quenta_test
