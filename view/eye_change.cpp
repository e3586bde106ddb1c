/*
 * Turns commands, mouse input and timer ticks into changes of the eye a model is viewed from.
 * Event sends each message to its handler; a command changes the eye in CommandAction and, if it
 * asks for it, passes through Tail, which limits distance and target and repaints. The mode says
 * which interaction is under way: a drag, a timed turn, or a pointer-driven change that previews
 * an inverted wire box on a working copy of the eye. Init must supply the window before events
 * come. Callers learn of a new eye through a flag that reading clears.
 */
#include "view/eye_change.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "foundation/trace_log.h"
#include "settings/profile.h"
#include "view/eye_env.h"
#include "view/zoom_view.h"

namespace view {
namespace {

constexpr const wchar_t* kSection = L"EyeChg";

// Ties a command id to the name under which EnvEye knows the viewpoint and to the kind its
// direction is compared with for the menu's check mark. Case matters in the kind: 'J' and 'j' are
// different views.
struct Preset {
  int id;
  const wchar_t* name;
  char kind;
};

constexpr Preset kPresets[] = {
    {41010, L"PlnF", 'n'}, {41011, L"PlnL", 'p'}, {41012, L"PlnB", 'm'}, {41020, L"Frnt", 'f'},
    {41021, L"Back", 'c'}, {41022, L"Rght", 'r'}, {41023, L"Left", 'l'}, {41030, L"IsoR", 'I'},
    {41031, L"IsoL", 'S'}, {41032, L"IsBR", 'J'}, {41033, L"IsBL", 'j'}, {41034, L"IsUR", 'K'},
    {41035, L"IsUL", 'k'}, {41036, L"IUBR", 'H'}, {41037, L"IUBL", 'h'}, {41040, L"StdR", 'R'},
    {41041, L"StdL", 'L'}, {41042, L"StBR", 'B'}, {41043, L"StBL", 'b'}, {41044, L"StUR", 's'},
    {41045, L"StUL", 't'}, {41046, L"SUBR", 'U'}, {41047, L"SUBL", 'u'},
};

// The ids have gaps, such as 41013 after 41012, so they are searched for and not used as an index.
// Null means the command is no preset.
const Preset* FindPreset(int id) {
  for (const Preset& p : kPresets)
    if (p.id == id) return &p;
  return nullptr;
}

// "Us1" ... "Us9", "UsA" for the user viewpoints 0 to 9.
std::wstring UserPointName(int k) {
  return std::wstring(L"Us") + (k < 9 ? wchar_t(L'1' + k) : L'A');
}

double Radians(double deg) { return deg * std::numbers::pi / 180.0; }

// Returns a reference so that callers can add to or negate the component in place. An axis other
// than 0 or 1 means z.
double& Axis(P3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
double Axis(const P3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The box's edges, then the two diagonals of its face at minimum Y.
std::vector<std::pair<P3, P3>> ExtentEdges(const E6& e) {
  const P3 a = e.min, b = e.max;
  // Each flag picks the maximum on its axis when true and the minimum when false.
  auto at = [&](bool x, bool y, bool z) { return P3(x ? b.x : a.x, y ? b.y : a.y, z ? b.z : a.z); };
  std::vector<std::pair<P3, P3>> edges;
  // The two bits of i fix two axes while the third runs, giving 4 x 3 = 12 edges. For i = 1, u is
  // true and v false, so the first edge runs along x at maximum y and minimum z.
  for (int i = 0; i < 4; ++i) {
    const bool u = (i & 1) != 0, v = (i & 2) != 0;
    edges.push_back({at(false, u, v), at(true, u, v)});
    edges.push_back({at(u, false, v), at(u, true, v)});
    edges.push_back({at(u, v, false), at(u, v, true)});
  }
  edges.push_back({at(false, false, false), at(true, false, true)});
  edges.push_back({at(false, false, true), at(true, false, false)});
  return edges;
}

std::vector<MenuItem> UserPointMenu(int first) {
  static const wchar_t* const kLabels[] = {L"視点１", L"視点２", L"視点３", L"視点４", L"視点５",
                                           L"視点６", L"視点７", L"視点８", L"視点９", L"視点１０"};
  std::vector<MenuItem> menu;
  // Entry k carries id first + k, from which the command handler gets the viewpoint number back by
  // subtraction.
  for (int k = 0; k < 10; ++k) menu.emplace_back(first + k, kLabels[k]);
  return menu;
}

}  // namespace

const wchar_t* PresetEyeName(int command) {
  const Preset* preset = FindPreset(command);
  return preset ? preset->name : nullptr;
}

// The wheel choice is stored in the profile by the ID_EYE_WHEEL command; without a stored value it
// is off.
EyeChange::EyeChange() { useMWheel_ = int(Profile(L"").GetInt(kSection, L"UseMWheel", 0)); }

int EyeChange::Init(ViewWindow* wnd, const Eye& eye) {
  // Only the pointer is kept, so the window must stay alive as long as events are handled here.
  wnd_ = wnd;
  eye_ = eye;
  return 1;
}

int EyeChange::Init(ViewWindow* wnd) {
  // A second initialisation is logged but still carried out: it replaces the window and resets the
  // eye.
  if (wnd_ != nullptr) LogMessageBox(L"EyeChange の  Wnd  が既に初期化されてる");
  return Init(wnd, Eye());
}

int EyeChange::Draw() {
  if (mode_ == Idle) return 0;
  // Only the pointer-driven change has something of its own to draw; the other active modes just
  // report 1.
  if (mode_ == MouseChange) {
    mouse_.Draw(wnd_);
    CWDraw();
  }
  return 1;
}

// Ends the current mode and keeps the eye as it has become. The turn timer is not touched here;
// Command kills it before it gets this far.
int EyeChange::Cancel() {
  if (mode_ == Idle) return 0;
  mouse_.Del(wnd_);
  mode_ = Idle;
  return 1;
}

int EyeChange::Event(const ViewMsg& msg) {
  if (wnd_ == nullptr) {
    LogMessageBox(L"！　EyeChange のＷｎｄが初期化されていない　！");
    return 0;
  }
  switch (msg.kind) {
    case MsgKind::SetCursor:
      return M_SetCursor(msg);
    case MsgKind::Command:
      return Command(msg);
    case MsgKind::Timer:
      return MessageTmr(msg);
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

int EyeChange::SetEye(const Eye& eye) {
  eye_ = eye;
  return 1;
}

int EyeChange::SetExtent(const E6& extent) {
  extent_ = extent;
  // A new box also re-aims the eye at its centre: from (0, 0, 0) to (10, 20, 30) the target
  // becomes (5, 10, 15).
  eye_.SetTarget((extent.min + extent.max) / 2.0);
  return 1;
}

// Reading resets the flag, so a change is reported once and a second call returns 0 until the next
// one.
int EyeChange::IsChanged() {
  const int was = changed_;
  changed_ = 0;
  return was;
}

int EyeChange::SetChanged(int changed) {
  changed_ = changed;
  return 1;
}

int EyeChange::SetMode2D(int on) {
  mode2D_ = on;
  return 1;
}

int EyeChange::SetDragMoveEye(int on) {
  // Commands are posted only when dragging starts or stops, not on repeated calls. restoreWire_
  // remembers that the start posted the wire command, so that the end posts it exactly once more.
  if ((on != 0) != IsDragMoveEye()) {
    if (on == 0 && restoreWire_ != 0) {
      wnd_->PostCommand(ID_VIEW_WIRE);
      restoreWire_ = 0;
    } else if (on != 0 && ModeIs2D() != 0) {
      wnd_->PostCommand(ID_VIEW_WIRE);
      restoreWire_ = 1;
    }
  }
  mode_ = on != 0 ? Drag : Idle;
  return 1;
}

// Holds a single saved value: a second push before the pop overwrites the first.
int EyeChange::PushMouseEyeChange(int on) {
  savedMouseEyeChange_ = mouseEyeChange_;
  mouseEyeChange_ = on;
  return 1;
}

int EyeChange::Pop_MouseEyeChange() {
  mouseEyeChange_ = savedMouseEyeChange_;
  return 1;
}

int EyeChange::Set_MouseEyeChange(int on) {
  mouseEyeChange_ = on;
  return 1;
}

int EyeChange::SetDragAnchor(platform::Point p) {
  dragAnchor_ = p;
  return 1;
}

int EyeChange::SetDragLastEye(const Eye& eye) {
  dragLastEye_ = eye;
  return 1;
}

int EyeChange::M_SetCursor(const ViewMsg& msg) {
  if (!msg.inClient || Can_MouseEyeChange() == 0) return 0;
  wnd_->SetCursor(CursorShape::DragEye);
  return 1;
}

// Compares unit vectors, so distance, target and projection type play no part: eyes at (0, -10, 0)
// and (0, -500, 0) match.
bool EyeChange::SameDirection(const Eye& a, const Eye& b) {
  return a.eye.Uni().Near(b.eye.Uni(), 1e-7);
}

bool EyeChange::Matches(EyeKind kind) const { return SameDirection(eye_, Eye(kind)); }

P3 EyeChange::Sizes() const { return extent_.max - extent_.min; }

int EyeChange::CommandChg() {
  wnd_->Invalidate(true);
  return 1;
}

int EyeChange::Command(const ViewMsg& msg) {
  const int id = msg.command;
  // Two-point perspective cannot look straight down or up.
  if (id == ID_EYE_TWO_POINT && (Matches('n') || Matches('p') || Matches('m'))) return 0;
  changed_ = 1;
  // The current target is kept aside because a preset or recalled viewpoint replaces the whole
  // eye. Tail writes this copy back, so such commands change the direction but go on looking at
  // the same point.
  P3 target = eye_.target;
  // Any running turn stops here; Tail starts the timer again if the mode is still a turn.
  wnd_->KillTimer(kEyeRotateTimer);
  bool tail = true;
  const int result = CommandAction(msg, &target, &tail);
  if (result != 0 && tail) Tail(target);
  return result;
}

int EyeChange::CommandAction(const ViewMsg& msg, P3* target, bool* tail) {
  const int id = msg.command;
  const P3 sizes = Sizes();
  const double step = Radians(EnvEye::GetRotateDeg());
  // The two rotate commands are spared because they switch on the current mode. Cancelled first,
  // the mode would be idle and a second press would start the turn again instead of ending it.
  if (id != ID_EYE_ROTATE_RIGHT && id != ID_EYE_ROTATE_LEFT) Cancel();
  if (const Preset* preset = FindPreset(id)) {
    eye_ = EnvEye::GetEye(preset->name, sizes.x, sizes.y, sizes.z);
    return 1;
  }
  if (id >= ID_EYE_RECALL1 && id < ID_EYE_RECALL1 + 10) {
    eye_ = EnvEye::GetEye(UserPointName(id - ID_EYE_RECALL1), sizes.x, sizes.y, sizes.z);
    return 1;
  }
  if (id >= ID_EYE_STORE1 && id < ID_EYE_STORE1 + 10) {
    EnvEye::SetEye(UserPointName(id - ID_EYE_STORE1), sizes.x, sizes.y, sizes.z, eye_);
    return 1;
  }
  if (id >= ID_EYE_MOVE_XM && id <= ID_EYE_MOVE_XM + 5) {
    const int k = id - ID_EYE_MOVE_XM;
    // k / 2 picks the axis and k % 2 the sign: k = 3 is +y. The step is a tenth of the eye's
    // distance, so 5 at a distance of 50.
    Axis(eye_.eye, k / 2) += (k % 2 == 0 ? -1 : 1) * eye_.eye.Distance() / 10;
    return 1;
  }
  if (id >= ID_EYE_TARGET_XM && id <= ID_EYE_TARGET_XM + 5) {
    const int k = id - ID_EYE_TARGET_XM;
    // Moves the caller's copy by a twentieth of the box along that axis; from the centre ten steps
    // reach the face, where Tail stops it.
    Axis(*target, k / 2) += (k % 2 == 0 ? -1 : 1) * Axis(sizes, k / 2) / 20;
    return 1;
  }
  if (id >= ID_EYE_MIRROR_X && id <= ID_EYE_MIRROR_X + 2) {
    double& v = Axis(eye_.eye, id - ID_EYE_MIRROR_X);
    v = -v;
    return 1;
  }
  *tail = false;
  // Cases that break go on to have the tail flag set; those that return leave it false, so the eye
  // is neither limited nor repainted by Tail.
  switch (id) {
    case ID_EYE_PARALLEL:
    case ID_EYE_TWO_POINT:
    case ID_EYE_THREE_POINT:
      eye_.type = id == ID_EYE_PARALLEL ? 'P' : id == ID_EYE_TWO_POINT ? '2' : '3';
      break;
    case ID_EYE_SPIN_RIGHT:
    case ID_EYE_SPIN_LEFT:
      eye_ = eye_.GetSpinXY(id == ID_EYE_SPIN_RIGHT ? step : -step);
      break;
    case ID_EYE_NEARER:
    case ID_EYE_FARTHER:
      // The factors are not inverses: 100 becomes 80 and then 104.
      eye_.eye = eye_.eye * (id == ID_EYE_NEARER ? 0.8 : 1.3);
      break;
    case ID_EYE_ROTATE_RIGHT:
      // Either rotate command stops a turn in either direction; reversing takes a second press.
      mode_ = mode_ == Idle ? TurnRight : Idle;
      break;
    case ID_EYE_ROTATE_LEFT:
      mode_ = mode_ == Idle ? TurnLeft : Idle;
      break;
    case ID_EYE_RECALL_MENU:
    case ID_EYE_STORE_MENU: {
      const int chosen = wnd_->PopupMenu(
          UserPointMenu(id == ID_EYE_RECALL_MENU ? ID_EYE_RECALL1 : ID_EYE_STORE1), msg.point);
      // The choice is posted and so comes back as a command of its own, with the mode checks and
      // Tail that belong to it. A dismissed menu gives 0.
      if (chosen != 0) wnd_->PostCommand(chosen);
      return chosen != 0 ? 1 : 0;
    }
    case ID_EYE_DIALOG:
    case ID_EYE_DIALOG_OLD:
      return CommandChg();
    case ID_EYE_CHANGE:
      return CommandChange();
    case ID_EYE_WHEEL:
      useMWheel_ = useMWheel_ != 0 ? 0 : 1;
      Profile(L"").SetInt(kSection, L"UseMWheel", useMWheel_);
      return 1;
    default: {
      wchar_t text[64];
      std::swprintf(text, std::size(text), L"0x%04X (%d)", unsigned(id), id);
      LogMessageBox((std::wstring(L"無効なメニューＩＤ") + text).c_str());
      return 0;
    }
  }
  *tail = true;
  return 1;
}

// Finishes a command: keeps the distance within limits that scale with the box's diagonal, the
// target inside the box, and the timer running during a turn.
void EyeChange::Tail(const P3& target) {
  EnvEye env;
  const double dmin = env.GetDistanceMin(), dmax = env.GetDistanceMax();
  const double dist = eye_.eye.Distance();
  const double diag = extent_.min.Distance(extent_.max);
  const P3 dir = eye_.eye.Uni();
  // A model without size gives no scale for the distance: the eye stays.
  if (diag > 0) {
    if (dist < diag * dmin) {
      eye_.eye = dir * (diag * dmin);
    } else if (dist > diag * dmax) {
      // Too far out, the eye is pulled back and the projection becomes parallel. With a diagonal
      // of 100 and a maximum factor of 5, an eye at 700 ends at 500 with type 'P'.
      eye_.eye = dir * (diag * dmax);
      eye_.type = 'P';
    }
  }
  // std::clamp needs its lower bound not above the upper one, so the corners are ordered on each
  // axis first.
  eye_.target = P3(std::clamp(target.x, std::min(extent_.min.x, extent_.max.x),
                              std::max(extent_.min.x, extent_.max.x)),
                   std::clamp(target.y, std::min(extent_.min.y, extent_.max.y),
                              std::max(extent_.min.y, extent_.max.y)),
                   std::clamp(target.z, std::min(extent_.min.z, extent_.max.z),
                              std::max(extent_.min.z, extent_.max.z)));
  eye_.UpdateKind();
  wnd_->Invalidate(true);
  // Command killed the timer before acting, so a turn that has just started needs it set here.
  if (mode_ == TurnLeft || mode_ == TurnRight)
    wnd_->SetTimer(kEyeRotateTimer, EnvEye::GetRotateTiming());
}

// Returns 1 for the ids that belong to this class, even where it sets no state, and 0 for others
// so that they can be asked for elsewhere.
int EyeChange::UpdateUI(CommandUi& ui) {
  const int id = ui.Id();
  if (const Preset* preset = FindPreset(id)) {
    ui.SetCheck(Matches(preset->kind) ? 1 : 0);
    return 1;
  }
  const P3 sizes = Sizes();
  if (id >= ID_EYE_RECALL1 && id < ID_EYE_RECALL1 + 10) {
    const int k = id - ID_EYE_RECALL1;
    const Eye stored = EnvEye::GetEye(UserPointName(k), sizes.x, sizes.y, sizes.z);
    ui.SetCheck(SameDirection(eye_, stored) ? 1 : 0);
    // The label shows the stored viewpoint's type and coordinates; owner-drawn items keep their
    // own text.
    if (!ui.IsOwnerDrawn()) {
      static const wchar_t* const kLabels[] = {L"視点１　", L"視点２　", L"視点３　", L"視点４　",
                                               L"視点５　", L"視点６　", L"視点７　", L"視点８　",
                                               L"視点９　", L"視点１０"};
      const wchar_t* type = stored.type == 'P'   ? L"平行"
                            : stored.type == '2' ? L"２点"
                            : stored.type == '3' ? L"３点"
                                                 : L"";
      wchar_t text[200];
      std::swprintf(text, std::size(text), L"%ls %ls %10.3f %10.3f %10.3f", kLabels[k], type,
                    stored.eye.x, stored.eye.y, stored.eye.z);
      ui.SetText(text);
    }
    return 1;
  }
  if (id >= ID_EYE_STORE1 && id < ID_EYE_STORE1 + 10) {
    const Eye stored = EnvEye::GetEye(UserPointName(id - ID_EYE_STORE1), sizes.x, sizes.y, sizes.z);
    ui.SetCheck(SameDirection(eye_, stored) ? 1 : 0);
    return 1;
  }
  switch (id) {
    case ID_EYE_PARALLEL:
      ui.SetRadio(eye_.type == 'P');
      return 1;
    case ID_EYE_TWO_POINT:
      ui.SetRadio(eye_.type == '2');
      // The same three views in which Command refuses two-point perspective.
      ui.Enable(!(Matches('n') || Matches('p') || Matches('m')));
      return 1;
    case ID_EYE_THREE_POINT:
      ui.SetRadio(eye_.type == '3');
      return 1;
    case ID_EYE_RECALL_MENU:
    case ID_EYE_STORE_MENU:
      ui.Enable(true);
      return 1;
    case ID_EYE_MOVE_XM:
    case ID_EYE_MOVE_XM + 1:
    case ID_EYE_MOVE_XM + 2:
    case ID_EYE_MOVE_XM + 3: {
      static constexpr char kBlocking[] = {'l', 'r', 'f', 'c'};
      // Indexed by the offset from the first move command: -x is off in view 'l', +x in 'r', -y in
      // 'f' and +y in 'c'.
      ui.Enable(!Matches(kBlocking[id - ID_EYE_MOVE_XM]));
      return 1;
    }
    case ID_EYE_MOVE_XM + 4:
    case ID_EYE_MOVE_XM + 5:
    case ID_EYE_SPIN_RIGHT:
    case ID_EYE_SPIN_LEFT:
      ui.Enable(!Matches('n'));
      return 1;
    case ID_EYE_MIRROR_X:
    case ID_EYE_MIRROR_X + 1:
    case ID_EYE_MIRROR_X + 2:
      // With a component of exactly 0, mirroring would change nothing.
      ui.Enable(Axis(eye_.eye.Uni(), id - ID_EYE_MIRROR_X) != 0);
      return 1;
    case ID_EYE_NEARER:
    case ID_EYE_FARTHER:
      ui.Enable(eye_.type != 'P');
      return 1;
    case ID_EYE_ROTATE_RIGHT:
      ui.SetRadio(mode_ == TurnRight);
      return 1;
    case ID_EYE_ROTATE_LEFT:
      ui.SetRadio(mode_ == TurnLeft);
      return 1;
    case ID_EYE_DIALOG:
    case ID_EYE_DIALOG_OLD:
      ui.SetCheck(mode_ == Dialog ? 1 : 0);
      return 1;
    case ID_EYE_CHANGE:
      ui.SetCheck(mode_ == MouseChange ? 1 : 0);
      return 1;
    case ID_EYE_WHEEL:
      ui.SetCheck(useMWheel_ != 0 ? 1 : 0);
      return 1;
    default:
      break;
  }
  if (id >= ID_EYE_TARGET_XM && id <= ID_EYE_TARGET_XM + 5) return 1;
  return 0;
}

int EyeChange::MessageTmr(const ViewMsg&) {
  double step = EnvEye::GetRotateDeg();
  if (mode_ == TurnLeft)
    step = -step;
  else if (mode_ != TurnRight)
    wnd_->KillTimer(kEyeRotateTimer);
  // Sets the eye directly without going through Tail, so the timer goes on as it was set.
  SetEye(eye_.GetSpinXY(Radians(step)));
  changed_ = 1;
  wnd_->Invalidate(true);
  // Ticks that queued up meanwhile are dropped, so a slow repaint does not leave a backlog of
  // turns.
  wnd_->DropQueuedTimers(kEyeRotateTimer);
  return 1;
}

int EyeChange::MessageLSel(const ViewMsg& msg) {
  const platform::Point p = msg.point;
  if (mode_ != MouseChange) {
    if (msg.kind == MsgKind::LButtonDown) {
      // The anchor is set even when no drag starts.
      SetDragAnchor(p);
      if (Can_MouseEyeChange() != 0 || msg.Alt()) {
        SetDragMoveEye(1);
        // Each move is computed from the eye as it was at the press, so it has to be kept here.
        SetDragLastEye(eye_);
        wnd_->CaptureMouse();
        return 1;
      }
    } else if (IsDragMoveEye() != 0) {
      SetDragMoveEye(0);
      wnd_->PostCommand(ID_VIEW_CLEAR_HIDDEN);
      wnd_->Invalidate(true);
      // A release at the anchor is not itself counted as a change.
      if (p != dragAnchor_) SetChanged(1);
      wnd_->ReleaseMouse();
      return 1;
    }
  }
  // Reached by a press that starts no drag and, during the pointer-driven change, by either edge
  // of the left button.
  if (mode_ == Idle) return 0;
  mouse_.Del(wnd_);
  wnd_->ReleaseMouse();
  if (mode_ == MouseChange) {
    CWClear();
    // The preview turns a parallel view into perspective, so the type from before is put back when
    // the previewed eye is taken over.
    cwEye_.type = eye_.type;
    eye_ = cwEye_;
    mode_ = Idle;
    wnd_->Invalidate(true);
  }
  return 1;
}

int EyeChange::MessageMSel(const ViewMsg& msg) {
  if (!(msg.Shift() && msg.Ctrl())) return 0;
  // Setting the same box again looks redundant but brings the target back to its centre.
  SetExtent(GetExtent());
  wnd_->Invalidate(true);
  return 1;
}

int EyeChange::MessageMMov(const ViewMsg& msg) {
  if (mode_ == MouseChange) return MouseChangeMove(msg);
  if (IsDragMoveEye() == 0) return 0;
  const platform::Point p = msg.point;
  const platform::Rect client = wnd_->ClientRect();
  // Whole degrees: a full width turns the model half a turn, a full height
  // a third of one in elevation.
  int a = client.width() != 0 ? ((dragAnchor_.x - p.x) * 180) / client.width() : 0;
  // Multiplying first and dividing as integers cuts to whole degrees. In a 320 by 240 client area,
  // a drag of 72 right and 24 down gives a = -12960 / 320 = -40 and b = 12. An area without width
  // or height gives 0.
  int b = client.height() != 0 ? -(((dragAnchor_.y - p.y) * 120) / client.height()) : 0;
  if (Env_GetInt(kSection, L"InverseDrag", 0) != 0) {
    a = -a;
    b = -b;
  }
  // Computed from the eye at the press, not from the last move: cut-off fractions do not add up,
  // and returning to the anchor restores the starting view.
  SetEye(GetDragLastEye().GetSpinXY(Radians(a)).GetSpinZ(Radians(b)));
  wnd_->Invalidate(true);
  if (p != dragAnchor_) SetChanged(1);
  return 1;
}

int EyeChange::MessageMWhl(const ViewMsg& msg) {
  const int d = msg.wheel;
  const bool shift = msg.Shift(), ctrl = msg.Ctrl();
  auto towards = [&](int nearer, int farther) {
    // A parallel view is switched to perspective first; UpdateUI likewise offers nearer and
    // farther only for views that are not parallel.
    if (eye_.type == 'P') {
      wnd_->PostCommand(ID_EYE_TWO_POINT);
      wnd_->PostCommand(ID_EYE_THREE_POINT);
    }
    if (d < 0) wnd_->PostCommand(nearer);
    if (d > 0) wnd_->PostCommand(farther);
    return 1;
  };
  // Alt works even when the wheel option is off; the combinations below need it on.
  if (msg.Alt()) return towards(ID_EYE_NEARER, ID_EYE_FARTHER);
  if (IsUseMWheel() == 0 || d == 0) return 0;
  if (shift && ctrl) return towards(ID_EYE_NEARER, ID_EYE_FARTHER);
  if (shift) {
    wnd_->PostCommand(d < 0 ? ID_EYE_SPIN_LEFT : ID_EYE_SPIN_RIGHT);
    return 1;
  }
  if (ctrl) {
    // Offsets 4 and 5 are the moves along -z and +z.
    wnd_->PostCommand(d < 0 ? ID_EYE_MOVE_XM + 4 : ID_EYE_MOVE_XM + 5);
    return 1;
  }
  return 0;
}

Parts EyeChange::MakeExtentParts(const E6& extent) {
  Parts parts;
  for (const auto& [s, e] : ExtentEdges(extent)) parts.SetLine(s, e);
  return parts;
}

int EyeChange::CommandChange() {
  // The change works on a copy; the real eye stays as it is until a click accepts the preview.
  cwEye_ = eye_;
  cwParts_.clear();
  mouse_.Del(wnd_);
  mode_ = MouseChange;
  const platform::Rect r = wnd_->ClientRect();
  // Starts the pointer in the middle, well inside the window, because leaving the window cancels
  // the change.
  wnd_->WarpCursor({r.right / 2, r.bottom / 2});
  wnd_->CaptureMouse();
  message_.SetMessage(L"視点を変更します   Shift 高さ方向   Ctrl 距離");
  message_.Draw();
  return 1;
}

int EyeChange::CWDrawNew() {
  const Prj prj(cwEye_);
  const R4 box = prj.GetLBRT(extent_);
  const platform::Rect r = wnd_->ClientRect();
  Scale fitted;
  // The scale is fitted anew for each preview, so the box fills the window whatever the eye's
  // distance.
  FitScale(fitted, r, box);
  // The old box must be toggled off before new lines are added to the list.
  CWClear();
  // Drawn inverting, as the wire box of the screen ("not" over the picture).
  for (const auto& [s, e] : ExtentEdges(extent_)) {
    const Pi2 a = fitted.Ps(prj.P3to2(s)), b = fitted.Ps(prj.P3to2(e));
    // The figure is stored exactly as it is toggled, since toggling the same one again is what
    // takes it off.
    cwParts_.push_back(Figure{FigureKind::Line, {{a.x, a.y}, {b.x, b.y}}});
    wnd_->Figures().Toggle(cwParts_.back());
  }
  cwScale_ = fitted;
  return 1;
}

int EyeChange::CWDraw() {
  for (const Figure& f : cwParts_) wnd_->Figures().Toggle(f);
  message_.Draw();
  return 1;
}

int EyeChange::CWClear() {
  // Toggling the lines a second time erases them, which needs the list and so comes before it is
  // emptied.
  CWDraw();
  cwParts_.clear();
  mouse_.Del(wnd_);
  message_.Reset();
  return 1;
}

int EyeChange::MouseChangeMove(const ViewMsg& msg) {
  const platform::Point p = msg.point;
  const platform::Rect r = wnd_->ClientRect();
  // Leaving the window abandons the preview: the copy is reset from the unchanged eye.
  if (!wnd_->ContainsPoint(p)) {
    CWClear();
    wnd_->ReleaseMouse();
    mode_ = Idle;
    cwEye_ = eye_;
    wnd_->Invalidate(true);
    return 1;
  }
  const int w = r.width(), h = r.height();
  // The reference points for direction, height and distance: in a 320 by 240 window (160, 120),
  // (160, 192) and the corner (0, 0).
  const platform::Point c1{w / 2, int(0.5 * h)}, c2{w / 2, int(0.8 * h)}, c3{0, 0};
  if (cwEye_.type == 'P') cwEye_.type = '3';
  platform::Point guide;
  const wchar_t* text;
  if (!msg.Shift() && !msg.Ctrl()) {
    // The angle is taken around the centre with y flipped, as screen y grows downwards: the
    // pointer at (160, 20) gives a quarter turn. Subtracting the current angle makes the result
    // absolute, not added to the last move.
    const double angle = P2().Angle(P2(1, 0), P2(p.x - c1.x, c1.y - p.y));
    cwEye_ = cwEye_.GetSpinXY(angle - cwEye_.GetAngleXY());
    guide = c1;
    text = L"視点のＸＹ方向を指定します   Shift 高さ方向   Ctrl 距離";
  } else if (msg.Shift()) {
    // The absolute value makes the left and right halves act alike, so the pointer's height
    // decides between looking from above and from below.
    double angle = P2().Angle(P2(1, 0), P2(std::abs(p.x - c2.x), c2.y - p.y));
    // Brings angles below the horizontal to negative values: 270 degrees becomes -90.
    if (angle > std::numbers::pi) angle -= 2 * std::numbers::pi;
    cwEye_ = cwEye_.GetSpinZ(angle - cwEye_.GetAngleZ());
    guide = c2;
    text = L"視点の高さ方向を指定します   Ctrl 距離";
  } else {
    EnvEye env;
    const double dist = std::hypot(std::abs(p.x), std::abs(p.y));
    // At least 1, so the division below holds for a window without size.
    const double m = std::max({std::abs(w), std::abs(h), 1});
    // At (160, 120) in a 320 by 240 window the pointer is 200 from the corner, so the distance is
    // 200 / 320 = 0.625 of the maximum, plus the minimum.
    cwEye_.eye = cwEye_.eye.Uni() * (dist * env.GetDistanceMax() / m + env.GetDistanceMin());
    guide = c3;
    text = L"視点の距離を指定します   Shift 高さ方向";
  }
  // Comes before the guide line and the text, because it clears both while removing the old box.
  CWDrawNew();
  mouse_.Del(wnd_);
  mouse_.RegLine(wnd_, guide);
  message_.SetMessage(text);
  message_.Draw();
  mouse_.Move(wnd_, p);
  return 1;
}

}  // namespace view
