/*
 * Places a 51 by 31 child in a real frame with a 300 by 200 client area by anchor flags, checking
 * the rectangle returned and, in two of the tests, where the child really stands.
 */
#include "view/wx/win_pos.h"

#include "tests/support/wx_environment.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

using platform::Rect;

class WinPosTest : public ::testing::Test {
 protected:
  WinPosTest() {
    frame->SetClientSize(300, 200);
    child = new wxWindow(frame, wxID_ANY, wxPoint(10, 10), wxSize(51, 31));
    // A second child: a frame stretches an only child over its client area.
    new wxWindow(frame, wxID_ANY, wxPoint(200, 150), wxSize(10, 10));
    frame->Show();
  }
  ~WinPosTest() override { frame->Destroy(); }

  Rect ChildRect() const {
    const wxRect r = child->GetRect();
    return {r.x, r.y, r.x + r.width, r.y + r.height};
  }

  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Parent");  // windows own themselves
  wxWindow* child = nullptr;
};

TEST_F(WinPosTest, FitStretchesTheAnchoredEdges) {
  EXPECT_EQ(WinPos::Fit(frame, child, 0x1111, 5), (Rect{5, 5, 295, 195}));
  EXPECT_EQ(ChildRect(), (Rect{5, 5, 295, 195}));
  // With no edge anchored each edge keeps its place, so the result repeats only because the call
  // before put the child there.
  EXPECT_EQ(WinPos::Fit(frame, child, 0, 5), (Rect{5, 5, 295, 195}));  // nothing anchored
}

TEST_F(WinPosTest, MoveKeepsTheSizeAndCentresBetweenOppositeAnchors) {
  // From the right, 300 - 8 = 292 and 292 - 51 = 241; from the bottom, 200 - 4 = 196 and 196 - 31
  // = 165.
  EXPECT_EQ(WinPos::Move(frame, child, 0x1100, Rect{0, 0, 8, 4}), (Rect{241, 165, 292, 196}));
  // Left and right: centred across, one pixel narrower for an odd width.
  const Rect centred = WinPos::Move(frame, child, 0x0101, 0);
  // The middle is 150 and half of 51 is cut to 25, hence 125 to 175.
  EXPECT_EQ(centred.left, 125);
  EXPECT_EQ(centred.right, 175);
  EXPECT_EQ(WinPos::GetAnchorFlag(0x1010), (Rect{0, 0x10, 0, 0x1000}));
}

TEST_F(WinPosTest, NoParentOrTargetMovesNothing) {
  const Rect before = ChildRect();
  EXPECT_EQ(WinPos::Move(nullptr, child, 0x1111, 5), Rect{});
  EXPECT_EQ(WinPos::Fit(frame, nullptr, 0x1111, 5), Rect{});
  EXPECT_EQ(ChildRect(), before);
}

}  // namespace
