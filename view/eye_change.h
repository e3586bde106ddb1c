// The viewpoint controller of a 3D view: the view's eye and the model's
// extent, changed by the eye commands, by dragging with the left button, by
// the wheel and by a timer that turns the model continuously. The zoom
// controller keeps this eye with each of its steps.
#pragma once

#include <vector>

#include "foundation/progress.h"
#include "geometry/eye.h"
#include "geometry/point.h"
#include "geometry/scale.h"
#include "model/parts.h"
#include "platform/rect.h"
#include "view/command_ui.h"
#include "view/mouse.h"
#include "view/view_msg.h"
#include "view/view_window.h"

namespace view {

// Eye commands.
inline constexpr int ID_EYE_PARALLEL = 41000;
inline constexpr int ID_EYE_TWO_POINT = 41002;
inline constexpr int ID_EYE_THREE_POINT = 41003;
inline constexpr int ID_EYE_RECALL_MENU = 41100;
inline constexpr int ID_EYE_RECALL1 = 41101;  // to 41110
inline constexpr int ID_EYE_STORE_MENU = 41200;
inline constexpr int ID_EYE_STORE1 = 41201;   // to 41210
inline constexpr int ID_EYE_MOVE_XM = 41300;  // 41300-41305: X-, X+, Y-, Y+, Z-, Z+
inline constexpr int ID_EYE_SPIN_RIGHT = 41310;
inline constexpr int ID_EYE_SPIN_LEFT = 41311;
inline constexpr int ID_EYE_MIRROR_X = 41320;  // to 41322
inline constexpr int ID_EYE_NEARER = 41330;
inline constexpr int ID_EYE_FARTHER = 41331;
inline constexpr int ID_EYE_ROTATE_RIGHT = 41341;
inline constexpr int ID_EYE_ROTATE_LEFT = 41342;
inline constexpr int ID_EYE_DIALOG = 41350;
inline constexpr int ID_EYE_CHANGE = 41351;
inline constexpr int ID_EYE_DIALOG_OLD = 41359;
inline constexpr int ID_EYE_TARGET_XM = 41400;  // 41400-41405 as 41300-41305
inline constexpr int ID_EYE_WHEEL = 41499;
// The rotation timer.
inline constexpr int kEyeRotateTimer = 10;
// Commands the eye controller posts to its view.
inline constexpr int ID_VIEW_WIRE = 40931;
inline constexpr int ID_VIEW_CLEAR_HIDDEN = 40909;

// The name of a preset eye command's eye for EnvEye::GetEye ("PlnF" for
// 41010, ...); null for any other command.
const wchar_t* PresetEyeName(int command);

class EyeChange {
 public:
  // 1 is never entered here; the command state of the eye dialog looks at it.
  enum Mode { Idle = 0, Dialog = 1, MouseChange = 2, TurnLeft = 3, TurnRight = 4, Drag = 5 };

  EyeChange();
  EyeChange(const EyeChange&) = delete;
  EyeChange& operator=(const EyeChange&) = delete;
  virtual ~EyeChange() = default;

  virtual int Init(ViewWindow* wnd, const Eye& eye);
  // Reports a second window and takes it all the same, with a default eye.
  virtual int Init(ViewWindow* wnd);
  // Draws the figures of the mouse eye change once more: the guide line and
  // the wire box. Each draw toggles a figure, so after a repaint that wiped
  // them this puts them back, and over a picture that keeps them it takes
  // them off until the next call. 0 when idle, else 1.
  virtual int Draw();
  virtual int Cancel();
  virtual int Event(const ViewMsg& msg);
  virtual int UpdateUI(CommandUi& ui);

  virtual Eye Get() const { return eye_; }
  virtual Eye GetEye() const { return eye_; }
  virtual int SetEye(const Eye& eye);
  virtual E6 GetExtent() const { return extent_; }
  // The eye's target moves to the centre of the new extent.
  virtual int SetExtent(const E6& extent);
  // Whether the eye changed since the last question; asking resets it.
  virtual int IsChanged();
  virtual int SetChanged(int changed);

  virtual int MessageTmr(const ViewMsg& msg);
  virtual int MessageLSel(const ViewMsg& msg);
  virtual int MessageMSel(const ViewMsg& msg);
  virtual int MessageMMov(const ViewMsg& msg);
  virtual int MessageMWhl(const ViewMsg& msg);
  virtual int M_SetCursor(const ViewMsg& msg);
  virtual int Command(const ViewMsg& msg);
  // The eye dialog's commands: a view that has a dialog overrides this.
  virtual int CommandChg();
  // Starts changing the eye with the mouse: the model's box follows the
  // pointer until a click takes the new eye or the pointer leaves.
  virtual int CommandChange();
  // Draws the box of the eye being edited, fitted to the window, in place
  // of the one drawn before.
  virtual int CWDrawNew();
  // Draws the box once more (which takes it off) and the guide text.
  virtual int CWDraw();
  virtual int CWClear();

  virtual int IsUseMWheel() const { return useMWheel_; }
  virtual int SetMode2D(int on);
  virtual int ModeIs2D() const { return mode2D_; }
  virtual int IsDragMoveEye() const { return mode_ == Drag; }
  // Posts the wire-frame switch when a drag of a 2D result starts and ends.
  virtual int SetDragMoveEye(int on);
  virtual int PushMouseEyeChange(int on);
  virtual int Pop_MouseEyeChange();
  virtual int Can_MouseEyeChange() const { return mouseEyeChange_; }
  virtual int Set_MouseEyeChange(int on);
  virtual int SetDragAnchor(platform::Point p);
  virtual platform::Point GetDragAnchor() const { return dragAnchor_; }
  virtual int SetDragLastEye(const Eye& eye);
  virtual Eye GetDragLastEye() const { return dragLastEye_; }

  int GetMode() const { return mode_; }
  Eye GetEditEye() const { return cwEye_; }

  // The box's twelve edges and the two diagonals of its face at minimum Y.
  static Parts MakeExtentParts(const E6& extent);

 private:
  // The command's own step; tail tells whether the common tail follows.
  int CommandAction(const ViewMsg& msg, P3* target, bool* tail);
  // Keeps the eye between the distance limits and the target in the extent,
  // repaints and restarts the rotation.
  void Tail(const P3& target);
  // The eye's direction is that of the other within 1e-7.
  static bool SameDirection(const Eye& a, const Eye& b);
  bool Matches(EyeKind kind) const;
  P3 Sizes() const;
  int MouseChangeMove(const ViewMsg& msg);

  ViewWindow* wnd_ = nullptr;
  int mode_ = Idle;
  Eye eye_;
  E6 extent_{P3(0, 0, 0), P3(1, 1, 1)};
  int changed_ = 1;
  Mouse mouse_;
  int useMWheel_ = 0;
  int savedMouseEyeChange_ = 0;
  int mouseEyeChange_ = 0;
  platform::Point dragAnchor_;
  Eye dragLastEye_;
  // The mouse eye change: the eye being edited, the box as last drawn and
  // the mapping it was drawn with, the guide text.
  Eye cwEye_;
  std::vector<Figure> cwParts_;
  Scale cwScale_;
  Message message_;
  int restoreWire_ = 0;
  int mode2D_ = 0;
};

}  // namespace view
