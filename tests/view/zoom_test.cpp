/*
 * Drives the zoom controller with commands, mouse messages and wheel turns on a fake 400 by 300
 * window, and checks the scale, the mode, the history and the figures drawn. The fixture's window,
 * scale and controller are shared: the controller changes the scale in place, and the tests read
 * the result from it. A picking command first sets a mode, pointer moves then draw a preview, and
 * a click applies the step and returns to Idle. Zoom factors and profile settings live outside the
 * controller, so each test starts by resetting them.
 */
#include "view/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_window.h"
#include "settings/env.h"
#include "settings/profile.h"

namespace {

using quenta_test::FakeWindow;
using view::MsgKind;
using view::ViewMsg;
using view::Zoom;

// Writes to the suite's common profile and not to the controller, so a value outlasts the test
// that set it until SetUp writes 0 again.
void SetSuiteZoom(const wchar_t* key, int value) {
  Env(Profile::GetReg_Common().c_str()).SetInt(L"Zoom", key, value);
}

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second and third factors are the steps in and out that the tests expect as 1.4 and 0.7.
    // The last argument chooses whether those steps wait for a picked point; 0 makes them act at
    // once.
    SetZoomScale(0.9, 1.4, 0.7, 0);
    for (const wchar_t* key : {L"DisableFitByMButton", L"FitByMButtonDoubleClick", L"InverseWheel"})
      SetSuiteZoom(key, 0);
    // The model area has the window's 4:3 shape, so 400 pixels over 100 units and 300 over 75 both
    // give 4 pixels a unit.
    scale.Set(Ri4(0, 300, 400, 0), 0, 0, 100, 75);
    zoom.Init(&window, &scale);
  }

  // Hands the message to the controller as the window would, with the
  // pointer where the message says.
  int Send(const ViewMsg& msg) {
    // Commands and timer messages carry no pointer position of their own, so the pointer stays
    // where the test last put it.
    if (msg.kind != MsgKind::Command && msg.kind != MsgKind::Timer) window.MovePointer(msg.point);
    return zoom.Event(msg);
  }
  // Gives the result of the last message only, and 0 for an empty list.
  int Send(const std::vector<ViewMsg>& messages) {
    int last = 0;
    for (const ViewMsg& m : messages) last = Send(m);
    return last;
  }
  static ViewMsg Move(int x, int y) { return ViewMsg::Mouse(MsgKind::MouseMove, {x, y}); }
  static ViewMsg Click(int x, int y) { return ViewMsg::Mouse(MsgKind::LButtonDown, {x, y}); }

  // The model point under a client pixel.
  P2 ModelAt(int x, int y) const { return scale.Sp(x, y); }

  FakeWindow window{400, 300};
  Scale scale;
  Zoom zoom;
};

TEST_F(ZoomTest, HistoryRingFillsFromSlotZeroAndWrapsAfterFive) {
  struct Case {
    int steps;
    int current;
    int usedSlots;
  };
  // Each step takes the next slot. The fifth lands in slot 4, and the sixth overwrites slot 0
  // while all five stay in use. Before the first step the current slot is -1 and no
  // previous-screen command is enabled.
  for (const Case& c : {Case{0, -1, 0}, Case{1, 0, 1}, Case{5, 4, 5}, Case{6, 0, 5}}) {
    Zoom z;
    z.Init(&window, &scale);
    for (int i = 0; i < c.steps; ++i) EXPECT_EQ(z.Event(ViewMsg::Cmd(view::ID_ZOOM_FULL)), 1);
    EXPECT_EQ(z.GetCurrent(), c.current) << c.steps;
    for (int k = 0; k < Zoom::kHistory; ++k) {
      view::CommandUi ui(view::ID_ZOOM_PREV1 + k);
      EXPECT_EQ(z.UpdateUI(ui), 1);
      EXPECT_EQ(ui.Enabled(), k < c.usedSlots) << c.steps << " slot " << k;
      EXPECT_EQ(ui.Radio(), k == c.current) << c.steps << " slot " << k;
    }
  }
}

TEST_F(ZoomTest, PreviousScreenRestoresTheMappingOfItsSlot) {
  Send(ViewMsg::Cmd(view::ID_ZOOM_FULL));
  const Scale full = scale;
  // With point selection off, the zoom step uses the pointer's place at once, without a click, so
  // the pointer has to be set before the command is sent.
  window.MovePointer({100, 100});
  Send(ViewMsg::Cmd(view::ID_ZOOM_IN1));
  ASSERT_FALSE(scale == full);
  EXPECT_EQ(zoom.GetCurrent(), 1);
  EXPECT_EQ(Send(ViewMsg::Cmd(view::ID_ZOOM_PREV1)), 1);
  EXPECT_TRUE(scale == full);
  EXPECT_EQ(zoom.GetCurrent(), 0);
  const int repaints = window.invalidations;
  // Two steps have filled slots 0 and 1 only, so slot 3 has no mapping to restore.
  EXPECT_EQ(Send(ViewMsg::Cmd(view::ID_ZOOM_PREV1 + 3)), 0);  // unused: nothing but a repaint
  EXPECT_EQ(window.invalidations, repaints + 1);
  EXPECT_EQ(zoom.GetCurrent(), 0);
}

TEST_F(ZoomTest, WheelZoomsAtThePointerByNotches) {
  struct Case {
    int distance;
    bool inverse;
    double ratio;
  };
  // Notches add up linearly instead of multiplying. Two notches in give 2 * (1.4 - 1) + 1 = 1.8,
  // not 1.96; two notches out do the same with the inverse factor 1 / 0.7, then invert the sum,
  // which gives about 0.54.
  const double out2 = 1 / (2 * (1 / 0.7 - 1) + 1);
  for (const Case& c : {Case{-120, false, 1.4}, Case{120, false, 0.7}, Case{-240, false, 1.8},
                        Case{240, false, out2}, Case{120, true, 1.4}, Case{0, false, 1.0}}) {
    // The controller is not initialised again between cases, so the new setting has to take effect
    // on the next wheel message.
    SetSuiteZoom(L"InverseWheel", c.inverse ? 1 : 0);
    scale.Set(Ri4(0, 300, 400, 0), 0, 0, 100, 75);
    const double before = scale.S();
    const P2 under = ModelAt(100, 80);
    EXPECT_EQ(Send(ViewMsg::Wheel(c.distance, {100, 80})), 1);
    EXPECT_NEAR(scale.S() / before, c.ratio, 1e-9) << c.distance << " inverse " << c.inverse;
    if (c.distance != 0) {  // a turn counts as an accelerator: the point comes to the centre
      const P2 centre = ModelAt(200, 150);
      EXPECT_NEAR(centre.x, under.x, 0.5) << c.distance;
      EXPECT_NEAR(centre.y, under.y, 0.5) << c.distance;
      EXPECT_EQ(window.CursorPos(), (platform::Point{200, 150}));
      EXPECT_FALSE(window.HasCapture());
    }
  }
}

TEST_F(ZoomTest, BoxZoomWaitsForCornersMoreThanTwentyPixelsApart) {
  EXPECT_EQ(Send(ViewMsg::Cmd(view::ID_ZOOM_INBOX)), 1);
  EXPECT_EQ(zoom.GetMode(), Zoom::BoxFirst);
  EXPECT_EQ(window.CursorPos(), (platform::Point{200, 150}));
  EXPECT_TRUE(window.HasCapture());
  EXPECT_TRUE(window.Figures().Empty());  // nothing until the pointer moves
  Send(Move(100, 90));
  ASSERT_EQ(window.Figures().Shown().size(), 1u);
  EXPECT_EQ(window.Figures().Shown()[0].kind, view::FigureKind::CrossHair);

  const double before = scale.S();
  Send({Click(100, 90), Move(110, 100)});
  EXPECT_EQ(zoom.GetMode(), Zoom::BoxSecond);
  ASSERT_EQ(window.Figures().Shown().size(), 1u);
  EXPECT_EQ(window.Figures().Shown()[0].points,
            (std::vector<platform::Point>{{100, 90}, {110, 100}}));
  // The second corner is 15 pixels from the first both ways. Such a click is ignored: mode,
  // capture and scale stay, and the command still shows as active.
  Send(Click(115, 105));  // within 20 pixels: the box stays open
  EXPECT_EQ(zoom.GetMode(), Zoom::BoxSecond);
  EXPECT_EQ(scale.S(), before);
  EXPECT_TRUE(window.HasCapture());
  view::CommandUi ui(view::ID_ZOOM_INBOX);
  zoom.UpdateUI(ui);
  EXPECT_EQ(ui.Radio(), true);

  // The box is 100 by 60 pixels, which would allow factors of 400 / 100 = 4 and 300 / 60 = 5. The
  // smaller one is used; 5 would cut off the sides.
  Send({Move(180, 140), Click(200, 150)});
  EXPECT_EQ(zoom.GetMode(), Zoom::Idle);
  EXPECT_NEAR(scale.S() / before, 400.0 / 100.0, 1e-9);  // all of the box stays in view
  EXPECT_EQ(zoom.GetCurrent(), 0);
  EXPECT_FALSE(window.HasCapture());
  EXPECT_TRUE(window.Figures().Empty());
}

TEST_F(ZoomTest, PickedPointsPanAndZoom) {
  struct Case {
    int command;
    int pointSelect;
    double ratio;
  };
  // Panning waits for a click even with point selection off, whereas the zoom steps need it on.
  for (const Case& c : {Case{view::ID_ZOOM_PAN1, 0, 1.0}, Case{view::ID_ZOOM_IN1, 1, 1.4},
                        Case{view::ID_ZOOM_OUT1, 1, 0.7}}) {
    SetZoomScale(0.9, 1.4, 0.7, c.pointSelect);
    scale.Set(Ri4(0, 300, 400, 0), 0, 0, 100, 75);
    const double before = scale.S();
    const P2 picked = ModelAt(60, 70);
    EXPECT_EQ(Send(ViewMsg::Cmd(c.command)), 1);
    EXPECT_NE(zoom.GetMode(), Zoom::Idle) << c.command;
    Send(Move(60, 70));
    // The line from the centre and the frame of the view the click would give.
    const std::vector<view::Figure> shown = window.Figures().Shown();
    ASSERT_EQ(shown.size(), 2u) << c.command;
    EXPECT_EQ(shown[0].points, (std::vector<platform::Point>{{200, 150}, {60, 70}}));
    // The frame covers what the window will show after the click, so its size is the window's
    // divided by the ratio: about 286 by 214 for 1.4, and about 571 by 429, larger than the
    // window, for 0.7. Two pixels of tolerance absorb rounding.
    const platform::Point a = shown[1].points[0], b = shown[1].points[1];
    EXPECT_NEAR(std::abs(b.x - a.x), 400 / c.ratio, 2.0) << c.command;
    EXPECT_NEAR(std::abs(b.y - a.y), 300 / c.ratio, 2.0) << c.command;

    EXPECT_EQ(Send(Click(60, 70)), 1);
    EXPECT_EQ(zoom.GetMode(), Zoom::Idle);
    EXPECT_TRUE(window.Figures().Empty());
    EXPECT_NEAR(scale.S() / before, c.ratio, 1e-9);
    const P2 centre = ModelAt(200, 150);
    EXPECT_NEAR(centre.x, picked.x, 0.5) << c.command;
    EXPECT_NEAR(centre.y, picked.y, 0.5) << c.command;
  }
}

TEST_F(ZoomTest, LeavingTheWindowAbandonsThePick) {
  Send({ViewMsg::Cmd(view::ID_ZOOM_PAN1), Move(50, 60)});
  ASSERT_EQ(window.Figures().Shown().size(), 2u);
  const Scale before = scale;
  // An x of -3 lies outside the client area. The move itself is still taken, but it ends the pick
  // without a history step.
  EXPECT_EQ(Send(Move(-3, 60)), 1);
  EXPECT_EQ(zoom.GetMode(), Zoom::Idle);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_FALSE(window.HasCapture());
  EXPECT_EQ(Send(Click(50, 60)), 0);  // the click goes to the view
  EXPECT_TRUE(scale == before);
  EXPECT_EQ(zoom.GetCurrent(), -1);
}

TEST_F(ZoomTest, AnotherCommandCancelsTheRunningPick) {
  // Leaves a box half drawn, so the redraw command has both a mode to end and a figure to remove.
  Send({ViewMsg::Cmd(view::ID_ZOOM_INBOX), Move(10, 10), Click(10, 10), Move(90, 90)});
  ASSERT_FALSE(window.Figures().Empty());
  Send(ViewMsg::Cmd(view::ID_ZOOM_REDRAW));
  EXPECT_EQ(zoom.GetMode(), Zoom::Idle);
  EXPECT_TRUE(window.Figures().Empty());
}

TEST_F(ZoomTest, MiddleButtonFitsAsTheSettingsSay) {
  struct Case {
    int disable;
    int doubleOnly;
    MsgKind kind;
    int taken;
  };
  for (const Case& c : {Case{0, 0, MsgKind::MButtonDown, 1}, Case{1, 0, MsgKind::MButtonDown, 0},
                        Case{0, 1, MsgKind::MButtonDown, 0}, Case{0, 1, MsgKind::MButtonDblClk, 1},
                        Case{1, 1, MsgKind::MButtonDblClk, 0}}) {
    SetSuiteZoom(L"DisableFitByMButton", c.disable);
    SetSuiteZoom(L"FitByMButtonDoubleClick", c.doubleOnly);
    // Clears the mark left by the previous case, so that IsInvalid tells whether this message
    // asked for a fit.
    zoom.Validate(1);
    EXPECT_EQ(Send(ViewMsg::Mouse(c.kind, {10, 10})), c.taken) << c.disable << c.doubleOnly;
    EXPECT_EQ(zoom.IsInvalid(), c.taken);
  }
}

TEST_F(ZoomTest, FitIsEnabledOnlyAfterAZoomStep) {
  auto fitEnabled = [&] {
    view::CommandUi ui(view::ID_ZOOM_FIT);
    zoom.UpdateUI(ui);
    // A state that UpdateUI never set counts as enabled, so only an explicit disable gives false.
    return ui.Enabled().value_or(true);
  };
  // A fit takes no history step, so fitting first leaves the command disabled, and fitting after a
  // step disables it again.
  Send(ViewMsg::Cmd(view::ID_ZOOM_FIT));
  EXPECT_FALSE(fitEnabled());
  Send(ViewMsg::Cmd(view::ID_ZOOM_FULL));
  EXPECT_TRUE(fitEnabled());
  Send(ViewMsg::Cmd(view::ID_ZOOM_FIT));
  EXPECT_FALSE(fitEnabled());
  view::CommandUi other(41000);
  EXPECT_EQ(zoom.UpdateUI(other), 0);
}

TEST_F(ZoomTest, RefusesWhatIsNotItsOwn) {
  // These numbers come right after the zoom commands 40000 to 40006 and the previous screens 40010
  // to 40014, so a range check one too wide would take them.
  EXPECT_EQ(Send(ViewMsg::Cmd(40007)), 0);
  EXPECT_EQ(Send(ViewMsg::Cmd(40015)), 0);
  EXPECT_EQ(Send(ViewMsg::Mouse(MsgKind::RButtonDown, {1, 1})), 0);
  EXPECT_EQ(Send(Click(5, 5)), 0);  // idle
  EXPECT_EQ(Send(ViewMsg::Cmd(view::ID_ZOOM_SCALE)), 1);
  // Without Init there is no window or scale to work on, and the command is refused.
  Zoom detached;
  EXPECT_EQ(detached.Event(ViewMsg::Cmd(view::ID_ZOOM_FULL)), 0);
}

TEST_F(ZoomTest, ResetWithAnEyeFitsTheProjectedExtentAndKeepsTheEye) {
  view::EyeChange eye;
  eye.SetExtent(E6(P3(0, 0, 0), P3(10, 20, 5)));
  Zoom z;
  z.Init(&window, &scale, &eye);
  EXPECT_EQ(z.Reset(), 1);
  EXPECT_EQ(z.GetCurrent(), 0);
  EXPECT_EQ(z.IsInvalid(), 1);
  const Prj prj(eye.GetEye());
  const R4 r = prj.GetLBRT(eye.GetExtent());
  Scale expected;
  // The expected mapping comes from projecting the extent's box with the current eye and fitting
  // the resulting rectangle to the window.
  expected.Set(Ri4(0, 300, 400, 0), r.l, r.b, r.r, r.t);
  EXPECT_TRUE(scale == expected);

  const Eye first = eye.GetEye();
  // Reset has stored the first eye with its mapping in slot 0. Turning the eye before the next
  // step makes the two slots differ in both, so going back has to restore the eye as well as the
  // scale.
  eye.SetEye(first.GetSpinXY(0.5));
  window.MovePointer({30, 40});
  z.Event(ViewMsg::Cmd(view::ID_ZOOM_IN1));
  EXPECT_EQ(z.Event(ViewMsg::Cmd(view::ID_ZOOM_PREV1)), 1);
  EXPECT_EQ(eye.GetEye(), first);
  EXPECT_TRUE(scale == expected);
}

}  // namespace
