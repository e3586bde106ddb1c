// The pan-and-zoom controller of a view: it changes the view's mapping in
// answer to the zoom commands, to clicks that pick a point or a box, to the
// middle button and to the wheel, and keeps a ring of the last five mappings
// (with the eyes, when an eye controller is attached) for the "前画面"
// commands.
#pragma once

#include <array>

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/rect.h"
#include "view/command_ui.h"
#include "view/eye_change.h"
#include "view/mouse.h"
#include "view/view_msg.h"
#include "view/view_window.h"

namespace view {

// Zoom commands.
inline constexpr int ID_ZOOM_REDRAW = 40000;
inline constexpr int ID_ZOOM_FIT = 40001;
inline constexpr int ID_ZOOM_FULL = 40002;
inline constexpr int ID_ZOOM_INBOX = 40003;
inline constexpr int ID_ZOOM_IN1 = 40004;
inline constexpr int ID_ZOOM_OUT1 = 40005;
inline constexpr int ID_ZOOM_PAN1 = 40006;
inline constexpr int ID_ZOOM_PREV1 = 40010;  // to 40014
inline constexpr int ID_ZOOM_SCALE = 40020;

class Zoom {
 public:
  static constexpr int kHistory = 5;

  // Point-selection states.
  enum Mode {
    Idle = 0,
    PickIn = 1,
    PickOut = 2,
    PickPan = 3,
    BoxFirst = 4,
    BoxSecond = 5,
    SetScale = 6
  };

  Zoom() = default;
  Zoom(const Zoom&) = delete;
  Zoom& operator=(const Zoom&) = delete;
  virtual ~Zoom() = default;

  // Attaches the window, the view's mapping and the eye controller (none of
  // them owned) and hands the zoom factors of the settings to the mapping.
  virtual int Init(ViewWindow* wnd, Scale* scale, EyeChange* eye);
  // The same, keeping the eye controller as it is.
  virtual int Init(ViewWindow* wnd, Scale* scale);
  virtual int Reset();
  virtual int Cancel();
  // Routes a message; nonzero when it was taken.
  virtual int Event(const ViewMsg& msg);
  // 1 for the zoom commands, which get their state; 0 for any other.
  virtual int UpdateUI(CommandUi& ui);
  // The mapping is to be fitted to the window on the next paint.
  virtual int IsInvalid() const { return valid_ == 0; }
  virtual int Validate(int state);

  virtual int MessageLSel(const ViewMsg& msg);
  virtual int MessageMSel(const ViewMsg& msg);
  virtual int MessageMMov(const ViewMsg& msg);
  virtual int MessageMWhl(const ViewMsg& msg);
  virtual int Command(const ViewMsg& msg);
  virtual int CommandRedraw();
  virtual int CommandFit();
  virtual int CommandFull();
  virtual int CommandInBox();
  virtual int CommandIn1(const ViewMsg& msg);
  virtual int CommandOut1(const ViewMsg& msg);
  virtual int CommandPan1(const ViewMsg& msg);
  virtual int CommandX();
  virtual int CommandPrev(int slot);

  // The pointer in client pixels: 1 when it lies in the client area, else
  // the point becomes the client centre and the result is 0.
  int PointInRect(platform::Point* p) const;
  // Zoom in and out wait for a click on the point.
  int NeedSelect() const;
  // The command came from an accelerator key; a wheel turn counts as one.
  static int IsAccelerator(const ViewMsg& msg);
  platform::Point GetMousePoint(const ViewMsg& msg) const { return msg.point; }
  // Puts the pointer on the client centre, captures the mouse and returns it.
  platform::Point MoveMousePoint();
  // Registers the current mapping (and eye) in the next history slot.
  void RegZoom();
  // Restores a history slot; 0 when it is not used.
  int LoadZoom(int index);

  int GetMode() const { return mode_; }
  int GetCurrent() const { return current_; }
  bool IsUsed(int slot) const { return used_.at(slot) != 0; }

 private:
  int ZoomAtPoint(const ViewMsg& msg, bool in);
  // The pick line and the frame of the view that the click would give.
  void RegPickTrackers(int mode, double factor);

  int valid_ = 0;
  int mode_ = Idle;
  int current_ = -1;
  std::array<int, kHistory> used_{};
  ViewWindow* wnd_ = nullptr;
  Scale* scale_ = nullptr;
  Mouse mouse_;
  platform::Point corner_;
  std::array<Scale, kHistory> scaleHistory_;
  EyeChange* eyeChange_ = nullptr;
  std::array<Eye, kHistory> eyeHistory_;
};

}  // namespace view
