/*
 * Drives EyeChange with the messages a view would pass on and checks the eye, the mode and what
 * was asked of the window. An event either changes the eye at once or posts commands, which
 * FakeWindow records without carrying them out. Event returns 1 for a message it took and 0 for
 * one it left alone. Settings live in stores outside the EyeChange object, so each test starts by
 * resetting the ones it depends on, and viewpoints stored by one step are read back through them
 * by a later one.
 */
#include "view/eye_change.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fake_window.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "view/eye_env.h"

namespace {

using quenta_test::FakeWindow;
using view::EyeChange;
using view::MsgKind;
using view::ViewMsg;

// Writes to the common store, which the tests call the suite's; the program's own settings are
// reached through Profile(L"").
void SetSuiteEye(const wchar_t* key, int value) {
  Env(Profile::GetReg_Common().c_str()).SetInt(L"EyeChg", key, value);
}

double Degrees(double rad) { return rad * 180 / std::numbers::pi; }

// The window is declared before the eye and so outlives it, which matters because the eye goes on
// using the pointer given to Init.
class EyeChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stores outlast a test: the wheel test, for one, ends with UseMWheel at 1.
    for (const wchar_t* key : {L"InverseDrag", L"RegIsLocal", L"PointIsFix"}) SetSuiteEye(key, 0);
    Profile(L"").SetInt(L"EyeChg", L"UseMWheel", 0);
    eye.Init(&window, view::EnvEye::GetEye(L"StdR", 10, 10, 10));
    // A cube of side 10: its centre is (5, 5, 5) and its diagonal is the square root of 300, about
    // 17.32.
    eye.SetExtent(E6(P3(0, 0, 0), P3(10, 10, 10)));
  }
  int Cmd(int id) { return eye.Event(ViewMsg::Cmd(id)); }
  // Holds for the extent from SetUp; a test that sets another extent can't use it.
  double Diagonal() const { return std::sqrt(300.0); }

  FakeWindow window{400, 300};
  EyeChange eye;
};

TEST_F(EyeChangeTest, DistanceIsKeptBetweenTheLimits) {
  struct Case {
    P3 start;
    int command;
    double distance;  // in extent diagonals
    EyeType type;
  };
  // From 1 the nearer command would end far inside the lower limit, so the eye stands at 1.5
  // diagonals, about 26. From 1e6 it is brought in to 1000 diagonals and the view turns parallel.
  // From 40 no limit is met and the step is a factor of 1.3, giving 52.
  for (const Case& c : {Case{{1, 0, 0}, view::ID_EYE_NEARER, 1.5, '3'},
                        Case{{1e6, 0, 0}, view::ID_EYE_NEARER, 1000, 'P'},
                        Case{{40, 0, 0}, view::ID_EYE_FARTHER, 52 / std::sqrt(300.0), '3'}}) {
    Eye e = eye.GetEye();
    e.eye = c.start;
    e.type = '3';
    eye.SetEye(e);
    EXPECT_EQ(Cmd(c.command), 1);
    EXPECT_NEAR(eye.GetEye().eye.Distance() / Diagonal(), c.distance, 1e-9) << c.start.x;
    // The distance changes along the line of sight; the direction stays that of the start.
    EXPECT_NEAR(eye.GetEye().eye.Uni().x, 1.0, 1e-12);
    EXPECT_EQ(eye.GetEye().type, c.type) << c.start.x;
  }
}

TEST_F(EyeChangeTest, PresetKeepsTheMovedTargetClampedIntoTheExtent) {
  Cmd(view::ID_EYE_TARGET_XM + 1);                               // X+ by a twentieth of the width
  for (int i = 0; i < 30; ++i) Cmd(view::ID_EYE_TARGET_XM + 5);  // Z+ far beyond the top
  EXPECT_EQ(Cmd(41020), 1);                                      // front view
  // X is 5 + 10/20 = 5.5. Thirty steps of 0.5 would take Z to 20, so it stops at the extent's top,
  // 10. The preset changes the direction but leaves the target.
  EXPECT_EQ(eye.GetEye().target, P3(5.5, 5, 10));
  EXPECT_EQ(eye.GetEye().kind, 'f');
}

TEST_F(EyeChangeTest, TwoPointPerspectiveIsRefusedLookingStraightDownOrUp) {
  for (int preset : {41010, 41011, 41012, 41020}) {
    Cmd(preset);
    // The first three presets look along the vertical; 41020 is the front view.
    const bool plan = preset != 41020;
    view::CommandUi ui(view::ID_EYE_TWO_POINT);
    eye.UpdateUI(ui);
    EXPECT_EQ(ui.Enabled(), !plan) << preset;
    EXPECT_EQ(Cmd(view::ID_EYE_TWO_POINT), plan ? 0 : 1) << preset;
    EXPECT_EQ(eye.GetEye().type, plan ? 'P' : '2') << preset;
    view::CommandUi check(preset);
    eye.UpdateUI(check);
    // The preset stays checked after the front view has gone over to two-point perspective.
    EXPECT_EQ(check.Check(), 1) << preset;
  }
}

// Nearer and farther move a perspective eye only: a parallel view shows
// the model at the same size from any distance.
TEST_F(EyeChangeTest, NearerAndFartherAreEnabledInPerspectivesOnly) {
  for (const EyeType type : {'P', '2', '3'}) {
    Eye e = eye.GetEye();
    e.type = type;
    eye.SetEye(e);
    for (const int id : {view::ID_EYE_NEARER, view::ID_EYE_FARTHER}) {
      view::CommandUi ui(id);
      // 1 means that the command is one of the eye's, even when it ends up disabled; a command it
      // doesn't know gives 0.
      EXPECT_EQ(eye.UpdateUI(ui), 1);
      EXPECT_EQ(ui.Enabled(), type != 'P') << type << " " << id;
    }
  }
}

TEST_F(EyeChangeTest, RotationCommandsToggleAndTheTimerTurns) {
  struct Case {
    std::vector<int> commands;
    int mode;
    double degreesPerTick;
  };
  // The same command again stops the turning, and so do the opposite command and a preset: none of
  // them reverses it directly.
  for (const Case& c : {Case{{view::ID_EYE_ROTATE_RIGHT}, EyeChange::TurnRight, 3},
                        Case{{view::ID_EYE_ROTATE_LEFT}, EyeChange::TurnLeft, -3},
                        Case{{view::ID_EYE_ROTATE_RIGHT, view::ID_EYE_ROTATE_RIGHT}, 0, 3},
                        Case{{view::ID_EYE_ROTATE_RIGHT, view::ID_EYE_ROTATE_LEFT}, 0, 3},
                        Case{{view::ID_EYE_ROTATE_LEFT, 41040}, 0, 3}}) {
    for (int id : c.commands) Cmd(id);
    EXPECT_EQ(eye.GetMode(), c.mode) << c.commands.size();
    // Looked up with count, since operator[] would add the timer to the map.
    EXPECT_EQ(window.timers.count(view::kEyeRotateTimer), c.mode != 0 ? 1u : 0u);
    if (c.mode != 0) EXPECT_EQ(window.timers[view::kEyeRotateTimer], 100);
    const double before = eye.GetEye().GetAngleXY();
    // The tick is sent in the stopped cases too, where it is still taken and turns the eye by 3
    // degrees.
    EXPECT_EQ(eye.Event(ViewMsg::Tick(view::kEyeRotateTimer)), 1);
    // The remainder brings the difference into -180 to 180, so a turn past the full circle still
    // reads as 3 or -3.
    EXPECT_NEAR(std::remainder(Degrees(eye.GetEye().GetAngleXY() - before), 360), c.degreesPerTick,
                1e-9);
    // Ticks that queued up while this one was handled are dropped, so they don't follow in a
    // burst.
    EXPECT_EQ(window.dropped.back(), view::kEyeRotateTimer);
    // Stops the turning by toggling it off; otherwise the next case's first command would stop it
    // instead of starting its own.
    if (eye.GetMode() != 0)
      Cmd(c.mode == EyeChange::TurnRight ? view::ID_EYE_ROTATE_RIGHT : view::ID_EYE_ROTATE_LEFT);
  }
}

TEST_F(EyeChangeTest, DragTurnsByTheWindowWidthAndHeight) {
  struct Case {
    int inverse;
    platform::Point to;
    double turnXY;  // degrees
    double turnZ;
  };
  // The drag starts at the middle of a 400 by 300 window. 200 pixels to the left, half the width,
  // turn 90 degrees; 30 pixels up, a tenth of the height, turn -12. A move of one pixel doesn't
  // turn at all.
  for (const Case& c : {Case{0, {0, 150}, 90, 0}, Case{1, {0, 150}, -90, 0},
                        Case{0, {200, 120}, 0, -12}, Case{0, {201, 150}, 0, 0}}) {
    SetSuiteEye(L"InverseDrag", c.inverse);
    // Allows a plain left drag to turn the eye; without it the drag needs Alt.
    eye.Set_MouseEyeChange(1);
    const Eye start = eye.GetEye();
    EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonDown, {200, 150})), 1);
    EXPECT_TRUE(eye.IsDragMoveEye());
    EXPECT_TRUE(window.HasCapture());
    eye.IsChanged();
    EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, c.to)), 1);
    const Eye expected = start.GetSpinXY(c.turnXY * std::numbers::pi / 180)
                             .GetSpinZ(c.turnZ * std::numbers::pi / 180);
    EXPECT_TRUE(eye.GetEye().eye.Near(expected.eye, 1e-9)) << c.to.x << "," << c.to.y;
    // Leaves just what the release posts for the comparison below.
    window.posted.clear();
    EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonUp, c.to)), 1);
    EXPECT_FALSE(eye.IsDragMoveEye());
    EXPECT_FALSE(window.HasCapture());
    EXPECT_EQ(window.posted, std::vector<int>{view::ID_VIEW_CLEAR_HIDDEN});
    EXPECT_EQ(eye.IsChanged(), 1);
    // SetUp runs once for the whole loop, so the turn is undone here to keep the cases from adding
    // up.
    eye.SetEye(start);
  }
}

TEST_F(EyeChangeTest, DragNeedsThePermissionOrAltAndSwitchesA2DResultToWires) {
  // With neither the permission nor Alt the press is left to others, and the move after it is no
  // drag either.
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonDown, {10, 10})), 0);
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, {50, 10})), 0);
  eye.SetMode2D(1);
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonDown, {10, 10}, view::kKeyAlt)), 1);
  EXPECT_EQ(window.posted, std::vector<int>{view::ID_VIEW_WIRE});
  eye.Event(ViewMsg::Mouse(MsgKind::LButtonUp, {10, 10}));
  // The recorded ID_VIEW_WIRE changes nothing here, so the 2D mode set above still stands and the
  // release posts it a second time.
  EXPECT_EQ(window.posted,
            (std::vector<int>{view::ID_VIEW_WIRE, view::ID_VIEW_WIRE, view::ID_VIEW_CLEAR_HIDDEN}));
}

TEST_F(EyeChangeTest, UserViewpointsScaleWithTheModelUnlessFixed) {
  struct Case {
    int fixed;
    int local;
    double ratio;  // recalled distance over stored distance
  };
  // The largest side grows from 10 to 12, hence 1.2. The diagonal shrinks from 17.3 to 12.1, so a
  // scale taken from it would give about 0.7.
  for (const Case& c : {Case{0, 0, 1.2}, Case{1, 0, 1.0}, Case{0, 1, 1.2}}) {
    SetSuiteEye(L"PointIsFix", c.fixed);
    SetSuiteEye(L"RegIsLocal", c.local);
    // The case before left the 12 by 1 by 1 extent behind.
    eye.SetExtent(E6(P3(0, 0, 0), P3(10, 10, 10)));
    Cmd(41030);
    // The spin takes the eye off the preset, so the recall must bring back a stored direction and
    // not just a preset's.
    Cmd(view::ID_EYE_SPIN_RIGHT);
    const Eye stored = eye.GetEye();
    // Offset 2 is the third viewpoint, kept under Us3 and shown as 視点３.
    EXPECT_EQ(Cmd(view::ID_EYE_STORE1 + 2), 1);
    eye.SetExtent(E6(P3(0, 0, 0), P3(12, 1, 1)));
    // Moves the eye elsewhere first; otherwise a recall that did nothing would pass the direction
    // check.
    Cmd(41020);
    EXPECT_EQ(Cmd(view::ID_EYE_RECALL1 + 2), 1);
    EXPECT_TRUE(eye.GetEye().eye.Uni().Near(stored.eye.Uni(), 1e-5)) << c.fixed << c.local;
    EXPECT_NEAR(eye.GetEye().eye.Distance() / stored.eye.Distance(), c.ratio, 1e-5)
        << c.fixed << c.local;
    view::CommandUi ui(view::ID_EYE_RECALL1 + 2);
    eye.UpdateUI(ui);
    EXPECT_EQ(ui.Check(), 1);
    ASSERT_TRUE(ui.Text().has_value());
    // Seven characters cover the name, a wide and a narrow space, and the kind of projection; the
    // text after them is not compared.
    EXPECT_EQ(ui.Text()->substr(0, 7), L"視点３　 平行");
  }
  // Stored in the program's own settings only when the suite says so.
  SetSuiteEye(L"RegIsLocal", 0);
  const std::wstring suite = Env(Profile::GetReg_Common().c_str()).GetStr(L"EyeChg", L"Us3", L"");
  const std::wstring local = Profile(L"").GetStr(L"EyeChg", L"Us3", L"");
  EXPECT_FALSE(suite.empty());
  EXPECT_FALSE(local.empty());
}

TEST_F(EyeChangeTest, AbsentOrShortViewpointsFallBack) {
  const Eye absent = view::EnvEye::GetEye(L"Us5", 1, 1, 1);
  EXPECT_EQ(absent.type, '2');
  // Without a stored viewpoint the eye looks from the front and a little above, at three times the
  // model's size of 1.
  EXPECT_TRUE(absent.eye.Near(P3(0, -1, 0.2).Uni() * 3, 1e-5));
  // 51 is the character code of '3', the type. The 2 is the eye's x, which comes back as 6, and
  // the missing y and z read as 0.
  Env(Profile::GetReg_Common().c_str()).SetStr(L"EyeChg", L"Us6", L"51 2");
  const Eye shortText = view::EnvEye::GetEye(L"Us6", 1, 1, 1);
  EXPECT_EQ(shortText.type, '3');
  EXPECT_EQ(shortText.eye, P3(6, 0, 0));
  const Eye other = view::EnvEye::GetEye(L"NoSuchName", 1, 1, 1);
  EXPECT_EQ(other.type, 'P');
}

TEST_F(EyeChangeTest, WheelsPostEyeCommands) {
  struct Case {
    std::uint32_t keys;
    int useWheel;
    int distance;
    EyeType type;
    int taken;
    std::vector<int> posted;
  };
  using V = std::vector<int>;
  const std::uint32_t shift = view::kKeyShift, ctrl = view::kKeyCtrl, alt = view::kKeyAlt;
  // Alt works whether or not the wheel setting is on; Shift and Ctrl need it, and a wheel without
  // keys is never taken. From a parallel view 41002 and 41003 are posted ahead of the step itself.
  // With distance 0 Alt takes the message but posts nothing, while Shift with Ctrl leaves it.
  for (const Case& c : {
           Case{alt, 0, -120, 'P', 1, V{41002, 41003, 41330}},
           Case{alt, 0, 120, '3', 1, V{41331}},
           Case{alt, 0, 0, '3', 1, V{}},
           Case{shift, 0, -120, '3', 0, V{}},
           Case{shift, 1, -120, '3', 1, V{41311}},
           Case{shift, 1, 120, '3', 1, V{41310}},
           Case{ctrl, 1, -120, '3', 1, V{41304}},
           Case{ctrl, 1, 120, '3', 1, V{41305}},
           Case{shift | ctrl, 1, 120, 'P', 1, V{41002, 41003, 41331}},
           Case{shift | ctrl, 1, 0, '3', 0, V{}},
           Case{0, 1, 120, '3', 0, V{}},
       }) {
    // ID_EYE_WHEEL toggles the setting, so it is sent just when the case wants the other state.
    if ((eye.IsUseMWheel() != 0) != (c.useWheel != 0)) Cmd(view::ID_EYE_WHEEL);
    Eye e = eye.GetEye();
    e.type = c.type;
    eye.SetEye(e);
    window.posted.clear();
    EXPECT_EQ(eye.Event(ViewMsg::Wheel(c.distance, {5, 5}, c.keys)), c.taken)
        << c.keys << " " << c.distance;
    EXPECT_EQ(window.posted, c.posted) << c.keys << " " << c.distance;
  }
  // The last cases had the wheel on, and the command wrote that through to the program's own
  // settings.
  EXPECT_EQ(Profile(L"").GetInt(L"EyeChg", L"UseMWheel", 0), 1u);
}

TEST_F(EyeChangeTest, MenusRecenteringAndRefusals) {
  // One answer is queued: the recall menu uses it up, and the store menu further down finds none
  // and counts as dismissed.
  window.menuAnswers = {view::ID_EYE_RECALL1 + 4};
  EXPECT_EQ(eye.Event(ViewMsg::Cmd(view::ID_EYE_RECALL_MENU)), 1);
  ASSERT_EQ(window.shownMenus.size(), 1u);
  EXPECT_EQ(window.shownMenus[0].size(), 10u);
  EXPECT_EQ(window.shownMenus[0][9].text, L"視点１０");
  EXPECT_EQ(window.posted, std::vector<int>{view::ID_EYE_RECALL1 + 4});
  EXPECT_EQ(Cmd(view::ID_EYE_STORE_MENU), 0);  // dismissed

  // Takes the target off the centre, so that the recentering below has something to undo.
  Cmd(view::ID_EYE_TARGET_XM);
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::MButtonDown, {1, 1}, view::kKeyShift)), 0);
  EXPECT_EQ(
      eye.Event(ViewMsg::Mouse(MsgKind::MButtonDown, {1, 1}, view::kKeyShift | view::kKeyCtrl)), 1);
  EXPECT_EQ(eye.GetEye().target, P3(5, 5, 5));

  EXPECT_EQ(Cmd(41001), 0);
  view::CommandUi other(40001);
  EXPECT_EQ(eye.UpdateUI(other), 0);
  // Init was never called, so there is no window to work on and the command is refused.
  EyeChange detached;
  EXPECT_EQ(detached.Event(ViewMsg::Cmd(view::ID_EYE_PARALLEL)), 0);
}

TEST_F(EyeChangeTest, MouseEyeChangeFollowsThePointerAndAClickTakesIt) {
  const Eye before = eye.GetEye();
  EXPECT_EQ(Cmd(view::ID_EYE_CHANGE), 1);
  EXPECT_EQ(eye.GetMode(), EyeChange::MouseChange);
  // The pointer is put at the middle of the window, from which the moves below are measured.
  EXPECT_EQ(window.CursorPos(), (platform::Point{200, 150}));
  EXPECT_TRUE(window.HasCapture());
  view::CommandUi ui(view::ID_EYE_CHANGE);
  eye.UpdateUI(ui);
  EXPECT_EQ(ui.Check(), 1);

  struct Step {
    platform::Point to;
    std::uint32_t keys;
    double angleXY;  // degrees of the edited eye, NAN when not looked at
    double angleZ;
  };
  // Without Shift the pointer's direction from (200, 150) is the horizontal angle: right is 0, up
  // is 90. With Shift that angle is held at 90 and the height is set. Its two results fit an angle
  // taken about (200, 240): 50 across and 0 up give 0, 50 across and 50 up give 45.
  for (const Step& s :
       {Step{{300, 150}, 0, 0, NAN}, Step{{200, 50}, 0, 90, NAN},
        Step{{250, 240}, view::kKeyShift, 90, 0}, Step{{250, 190}, view::kKeyShift, 90, 45}}) {
    EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, s.to, s.keys)), 1);
    const Eye edited = eye.GetEditEye();
    EXPECT_NEAR(Degrees(edited.GetAngleXY()), s.angleXY, 1e-6) << s.to.x << "," << s.to.y;
    if (!std::isnan(s.angleZ))
      EXPECT_NEAR(Degrees(edited.GetAngleZ()), s.angleZ, 1e-6) << s.to.x << "," << s.to.y;
    // The box (twelve edges, two diagonals) and the guide line, once each.
    EXPECT_EQ(window.Figures().Shown().size(), 15u);
    // The moves change the edited copy; the eye itself waits for the click.
    EXPECT_EQ(eye.GetEye(), before);
  }
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonDown, {250, 190})), 1);
  EXPECT_EQ(eye.GetMode(), EyeChange::Idle);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_FALSE(window.HasCapture());
  EXPECT_NEAR(Degrees(eye.GetEye().GetAngleZ()), 45, 1e-6);
  EXPECT_EQ(eye.GetEye().type, before.type);
}

TEST_F(EyeChangeTest, DrawShowsTheMouseEyeChangeFiguresOnceMore) {
  EXPECT_EQ(eye.Draw(), 0);
  EXPECT_EQ(window.Figures().Toggles(), 0);
  Cmd(view::ID_EYE_CHANGE);
  eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, {300, 150}));
  const std::vector<view::Figure> shown = window.Figures().Shown();
  ASSERT_EQ(shown.size(), 15u);
  // A repaint that wiped the figures, then the controller's draw: each is
  // drawn once, the guide line by the tracker and the box by CWDraw.
  EXPECT_EQ(eye.Draw(), 1);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_EQ(eye.Draw(), 1);
  EXPECT_EQ(window.Figures().Shown().size(), shown.size());
  for (const view::Figure& f : shown) EXPECT_TRUE(window.Figures().IsShown(f));

  // Other modes draw nothing of their own but count as busy.
  eye.Cancel();
  // Read after Cancel, which takes figures off and so may add to the count.
  const long toggles = window.Figures().Toggles();
  Cmd(view::ID_EYE_ROTATE_RIGHT);
  EXPECT_EQ(eye.Draw(), 1);
  EXPECT_EQ(window.Figures().Toggles(), toggles);
}

TEST_F(EyeChangeTest, LeavingTheWindowAbandonsTheMouseEyeChange) {
  const Eye before = eye.GetEye();
  Cmd(view::ID_EYE_CHANGE);
  eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, {120, 40}, view::kKeyCtrl));
  EXPECT_FALSE(window.Figures().Empty());
  // The client area runs from 0 to 399, so 400 is the first column outside it.
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::MouseMove, {400, 40})), 1);
  EXPECT_EQ(eye.GetMode(), EyeChange::Idle);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_FALSE(window.HasCapture());
  EXPECT_EQ(eye.GetEye(), before);
  // With the mode gone and dragging not permitted, a press is no longer taken.
  EXPECT_EQ(eye.Event(ViewMsg::Mouse(MsgKind::LButtonDown, {10, 10})), 0);
}

}  // namespace
