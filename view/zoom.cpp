/*
 * Turns view messages into changes of a view's Scale. Event routes them to handlers, where a
 * command either changes the mapping at once or sets mode_ and shows trackers, which later mouse
 * messages move, finish or drop. A finished change goes through RegZoom, which stores it in the
 * history ring and sets valid_, and then invalidates the window, so drawing is left to the view's
 * paint. While valid_ is 0 the mapping is the view's to fit. Init must come first, because the
 * command handlers use wnd_ and scale_ unchecked.
 */
#include "view/zoom.h"

#include <algorithm>
#include <cstdlib>

#include "settings/env.h"

namespace view {
namespace {

constexpr const wchar_t* kZoomSection = L"Zoom";

bool SuiteSwitch(const wchar_t* key) { return Env_GetInt(kZoomSection, key, 0) != 0; }

Ri4 DeviceRect(const platform::Rect& r) { return Ri4(r.left, r.bottom, r.right, r.top); }

}  // namespace

int Zoom::Init(ViewWindow* wnd, Scale* scale, EyeChange* eye) {
  eyeChange_ = eye;
  return Init(wnd, scale);
}

int Zoom::Init(ViewWindow* wnd, Scale* scale) {
  wnd_ = wnd;
  scale_ = scale;
  double full = 0.9, in = 1.4, out = 0.7;
  GetZoomScale(&full, &in, &out);
  // SetFIO is called on the class, so the factors are shared: the Init of one view sets them for
  // the other views too.
  Scale::SetFIO(full, in, out);
  return 1;
}

int Zoom::Reset() {
  if (eyeChange_ != nullptr && scale_ != nullptr && wnd_ != nullptr) {
    const Prj prj(eyeChange_->GetEye());
    const R4 r = prj.GetLBRT(eyeChange_->GetExtent());
    scale_->SetOD(r);
    // Only a controller with no registered mapping yet sets the window and model rectangles here;
    // later resets leave this step out.
    if (current_ < 0) scale_->Set(DeviceRect(wnd_->ClientRect()), r.l, r.b, r.r, r.t);
    RegZoom();
    // Has to follow RegZoom, which sets valid_ to 1: the slot is kept, yet the next paint still
    // fits the mapping.
    valid_ = 0;
    return 1;
  }
  // Without an eye controller the history is emptied instead, and current_ at -1 makes the next
  // RegZoom start at slot 0.
  Cancel();
  valid_ = 0;
  current_ = -1;
  used_.fill(0);
  return 1;
}

int Zoom::Cancel() {
  if (mode_ == Idle) return 0;
  mouse_.Del(wnd_);
  mode_ = Idle;
  return 1;
}

int Zoom::Event(const ViewMsg& msg) {
  if (wnd_ == nullptr || scale_ == nullptr) return 0;
  switch (msg.kind) {
    case MsgKind::Command:
      return Command(msg);
    case MsgKind::MouseMove:
      return MessageMMov(msg);
    case MsgKind::LButtonDown:
    case MsgKind::LButtonUp:
      return MessageLSel(msg);
    case MsgKind::MButtonDown:
    case MsgKind::MButtonUp:
    case MsgKind::MButtonDblClk:
      return MessageMSel(msg);
    case MsgKind::Wheel:
      return MessageMWhl(msg);
    default:
      return 0;
  }
}

int Zoom::UpdateUI(CommandUi& ui) {
  const int id = ui.Id();
  switch (id) {
    case ID_ZOOM_REDRAW:
    case ID_ZOOM_FULL:
      return 1;
    case ID_ZOOM_FIT:
      ui.Enable(valid_ == 1);
      return 1;
    case ID_ZOOM_INBOX:
      ui.SetRadio(mode_ == BoxFirst || mode_ == BoxSecond);
      return 1;
    case ID_ZOOM_IN1:
    case ID_ZOOM_OUT1:
    case ID_ZOOM_PAN1:
      // The three commands and the three pick modes run in the same order: ID_ZOOM_PAN1 gives 1 +
      // (40006 - 40004) = 3, which is PickPan. Reordering either list breaks the match.
      ui.SetRadio(mode_ == PickIn + (id - ID_ZOOM_IN1));
      return 1;
    case ID_ZOOM_SCALE:
      ui.SetRadio(mode_ == SetScale);
      return 1;
    default:
      break;
  }
  if (id >= ID_ZOOM_PREV1 && id < ID_ZOOM_PREV1 + kHistory) {
    const int k = id - ID_ZOOM_PREV1;
    ui.SetRadio(current_ == k);
    ui.Enable(used_[k] == 1);
    return 1;
  }
  return 0;
}

int Zoom::Validate(int state) {
  valid_ = state;
  return 1;
}

void Zoom::RegZoom() {
  valid_ = 1;
  // From -1 the first mapping goes into slot 0; after slot 4, (4 + 1) % 5 gives 0 and the earlier
  // entry there is overwritten.
  current_ = (current_ + 1) % kHistory;
  used_[current_] = 1;
  scaleHistory_[current_] = *scale_;
  if (eyeChange_ != nullptr) eyeHistory_[current_] = eyeChange_->GetEye();
}

int Zoom::LoadZoom(int index) {
  if (index < 0 || index >= kHistory || used_[index] == 0) return 0;
  // Without this a pending fit would replace the restored mapping on the next paint.
  valid_ = 1;
  *scale_ = scaleHistory_[index];
  if (eyeChange_ != nullptr) eyeChange_->SetEye(eyeHistory_[index]);
  // The next RegZoom writes behind the restored slot: after a return to slot 1, a new zoom
  // replaces slot 2.
  current_ = index;
  return 1;
}

int Zoom::PointInRect(platform::Point* p) const {
  *p = wnd_->CursorPos();
  if (wnd_->ContainsPoint(*p)) return 1;
  const platform::Rect r = wnd_->ClientRect();
  *p = {r.right / 2, r.bottom / 2};
  return 0;
}

int Zoom::NeedSelect() const { return GetZoomSelect(); }

int Zoom::IsAccelerator(const ViewMsg& msg) {
  if (msg.kind == MsgKind::Wheel || msg.kind == MsgKind::HWheel) return msg.wheel != 0;
  return msg.kind == MsgKind::Command && msg.accelerator ? 1 : 0;
}

platform::Point Zoom::MoveMousePoint() {
  const platform::Rect r = wnd_->ClientRect();
  const platform::Point c{r.right / 2, r.bottom / 2};
  wnd_->WarpCursor(c);
  wnd_->CaptureMouse();
  return c;
}

int Zoom::Command(const ViewMsg& msg) {
  const int id = msg.command;
  const bool prev = id >= ID_ZOOM_PREV1 && id < ID_ZOOM_PREV1 + kHistory;
  // Ids outside the zoom commands, such as 40007, leave before Cancel, so they do not end a
  // pending pick. It also means that the default case below is reached by history slots only.
  if (!prev && (id < ID_ZOOM_REDRAW || id > ID_ZOOM_PAN1) && id != ID_ZOOM_SCALE) return 0;
  Cancel();
  switch (id) {
    case ID_ZOOM_REDRAW:
      return CommandRedraw();
    case ID_ZOOM_FIT:
      return CommandFit();
    case ID_ZOOM_FULL:
      return CommandFull();
    case ID_ZOOM_INBOX:
      return CommandInBox();
    case ID_ZOOM_IN1:
      return CommandIn1(msg);
    case ID_ZOOM_OUT1:
      return CommandOut1(msg);
    case ID_ZOOM_PAN1:
      return CommandPan1(msg);
    case ID_ZOOM_SCALE:
      return CommandX();
    default:
      return CommandPrev(id - ID_ZOOM_PREV1);
  }
}

int Zoom::CommandRedraw() {
  wnd_->Invalidate(true);
  return 1;
}

int Zoom::CommandFit() {
  // The fit itself waits for the paint, and it takes no history slot.
  valid_ = 0;
  wnd_->Invalidate(true);
  return 1;
}

int Zoom::CommandFull() {
  scale_->ZoomFull();
  RegZoom();
  wnd_->Invalidate(true);
  return 1;
}

int Zoom::CommandInBox() {
  mode_ = BoxFirst;
  MoveMousePoint();
  mouse_.RegCrsF(wnd_, P2(0, 0), 0, kTrackerGreen);
  return 1;
}

int Zoom::CommandIn1(const ViewMsg& msg) { return ZoomAtPoint(msg, true); }

int Zoom::CommandOut1(const ViewMsg& msg) { return ZoomAtPoint(msg, false); }

// Zooms at once when a key or the wheel asks for it with the pointer in the client area, or when
// no click is required; in that last case a pointer outside stands for the client centre.
// Otherwise it starts a pick that MessageLSel finishes.
int Zoom::ZoomAtPoint(const ViewMsg& msg, bool in) {
  platform::Point p;
  const int inside = PointInRect(&p);
  const int accelerator = IsAccelerator(msg);
  if ((inside != 0 && accelerator != 0) || NeedSelect() == 0) {
    if (msg.kind == MsgKind::Wheel) {
      // Several notches add up linearly. With factors 1.4 and 0.7, two notches in give 2 * 0.4 + 1
      // = 1.8, and two out give 1 / (2 * 0.4286 + 1), about 0.54; one notch gives the plain
      // factor.
      const double notches = std::abs(msg.wheel) / double(kWheelDelta);
      if (in)
        scale_->Zoom(p.x, p.y, notches * (Scale::GetI() - 1) + 1);
      else
        scale_->Zoom(p.x, p.y, 1 / (notches * (1 / Scale::GetO() - 1) + 1));
    } else if (in) {
      scale_->ZoomIn(p.x, p.y);
    } else {
      scale_->ZoomOut(p.x, p.y);
    }
    RegZoom();
    if (accelerator != 0) {
      MoveMousePoint();
      // MoveMousePoint also captures the mouse, which only a pending pick needs.
      wnd_->ReleaseMouse();
    }
    wnd_->Invalidate(true);
    return 1;
  }
  RegPickTrackers(in ? PickIn : PickOut, in ? Scale::GetI() : Scale::GetO());
  return 1;
}

void Zoom::RegPickTrackers(int mode, double factor) {
  mode_ = mode;
  const platform::Point c = MoveMousePoint();
  mouse_.RegLine(wnd_, nullptr, P2(c.x, c.y), 0, kTrackerGreen);
  // Twice the centre is the client size. For 800 x 600 and a factor of 1.4 the frame is about 571
  // x 429, the part that will fill the window; a factor of 1 frames the whole client area.
  const double w = factor == 0 ? 0 : 2.0 * c.x / factor;
  const double h = factor == 0 ? 0 : 2.0 * c.y / factor;
  // A negative size collapses to the origin.
  mouse_.RegRctF(wnd_, nullptr, P2(0, 0), R4(P2(0, 0), P2(std::max(w, 0.0), std::max(h, 0.0))),
                 platform::PS_DOT, kTrackerGreen);
}

// NeedSelect is not asked here: a pan from a menu waits for a click in any case.
int Zoom::CommandPan1(const ViewMsg& msg) {
  platform::Point p;
  if (PointInRect(&p) != 0 && IsAccelerator(msg) != 0) {
    scale_->Pan(p.x, p.y);
    RegZoom();
    wnd_->Invalidate(true);
    return 1;
  }
  RegPickTrackers(PickPan, 1.0);
  return 1;
}

int Zoom::CommandX() { return 1; }

int Zoom::CommandPrev(int slot) {
  wnd_->Invalidate(true);
  return LoadZoom(slot);
}

// Gets presses and releases alike. A pick ends on the press, and its release then finds Idle and
// is not taken. A box can be dragged, ending on the release, or clicked corner by corner, ending
// on the second press.
int Zoom::MessageLSel(const ViewMsg& msg) {
  if (mode_ == Idle) return 0;
  mouse_.Del(wnd_);
  // The box branches that wait for another corner capture again, since MessageMMov ignores moves
  // without capture.
  if (wnd_->HasCapture()) wnd_->ReleaseMouse();
  const platform::Point p = GetMousePoint(msg);
  switch (mode_) {
    case PickIn:
      scale_->ZoomIn(p.x, p.y);
      break;
    case PickOut:
      scale_->ZoomOut(p.x, p.y);
      break;
    case PickPan:
      scale_->Pan(p.x, p.y);
      break;
    case BoxFirst:
      corner_ = p;
      mouse_.RegRect(wnd_, nullptr, P2(corner_.x, corner_.y), platform::PS_DOT, kTrackerGreen);
      mode_ = BoxSecond;
      wnd_->CaptureMouse();
      return 1;
    case BoxSecond:
      // One axis is enough: a move of 25 by 3 pixels closes the box, 15 by 10 does not.
      if (std::abs(corner_.x - p.x) > 20 || std::abs(corner_.y - p.y) > 20) {
        scale_->ZoomIn(corner_.x, corner_.y, p.x, p.y);
        break;
      }
      // A click without a drag: wait for the second corner.
      mouse_.RegRect(wnd_, nullptr, P2(corner_.x, corner_.y), 0, kTrackerGreen);
      wnd_->CaptureMouse();
      return 1;
    default:
      return 0;
  }
  RegZoom();
  mode_ = Idle;
  wnd_->Invalidate(true);
  return 1;
}

int Zoom::MessageMMov(const ViewMsg& msg) {
  if (!wnd_->HasCapture() || mode_ == Idle) return 0;
  const platform::Point p = GetMousePoint(msg);
  mouse_.Move(wnd_, p);
  // Leaving the client area drops the pick and leaves the mapping as it was.
  if (!wnd_->ContainsPoint(p)) {
    mouse_.Del(wnd_);
    wnd_->ReleaseMouse();
    mode_ = Idle;
  }
  return 1;
}

int Zoom::MessageMSel(const ViewMsg& msg) {
  if (SuiteSwitch(L"DisableFitByMButton")) return 0;
  // With this switch on, single presses and releases are left to others and only the double click
  // fits.
  if (SuiteSwitch(L"FitByMButtonDoubleClick") && msg.kind != MsgKind::MButtonDblClk) return 0;
  Cancel();
  return CommandFit();
}

// A negative turn zooms in and a positive one out, unless the switch swaps them. The message goes
// on with its own sign, which does no harm because ZoomAtPoint takes the amount only.
int Zoom::MessageMWhl(const ViewMsg& msg) {
  int d = msg.wheel;
  if (SuiteSwitch(L"InverseWheel")) d = -d;
  if (d < 0)
    CommandIn1(msg);
  else
    CommandOut1(msg);
  return 1;
}

}  // namespace view
