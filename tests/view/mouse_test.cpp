/*
 * Drives a Mouse through its Reg calls, Move, Draw and Del, and checks the figures left on a
 * FakeWindow. Showing a figure and hiding it again are both toggles, so a tracker has to take its
 * old figure away before it draws the new one. The steps of a test build on each other: what is
 * expected after a move depends on the moves before it.
 */
#include "view/mouse.h"

#include <gtest/gtest.h>

#include "fake_window.h"

namespace {

using quenta_test::FakeWindow;
using view::Figure;
using view::FigureKind;
using view::Mouse;

// Registering draws nothing by itself; a figure needs a first Move. One Del drops both trackers of
// the window, hence the count of 0.
TEST(Mouse, RegisteringAndDeletingWithoutAMoveLeavesNothing) {
  FakeWindow window;
  Mouse mouse;
  mouse.RegLine(&window, {10, 10});
  mouse.RegCrsF(&window, P2(0, 0), 0, 0);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_EQ(mouse.Del(&window), 1);
  EXPECT_EQ(mouse.Count(), 0);
  EXPECT_TRUE(window.Figures().Empty());
}

TEST(Mouse, TrackersFollowEveryMoveAndLeaveWithDel) {
  FakeWindow window, other;
  Mouse mouse;
  mouse.RegLine(&window, {10, 10});
  // At the last move the centre is (60, 30) + (5, 0) = (65, 30); half of 20 x 10 to each side
  // gives x 55 to 75 and y 35 to 25.
  mouse.RegRctF(&window, nullptr, P2(5, 0), R4(0, 0, 20, 10), platform::PS_DOT, 0);
  mouse.RegLine(&other, {1, 1});
  mouse.Move(&window, {50, 40});
  mouse.Move(&window, {60, 30});
  const std::vector<Figure> shown = window.Figures().Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], (Figure{FigureKind::Line, {{10, 10}, {60, 30}}}));
  // Centred on the pointer plus the offset.
  EXPECT_EQ(shown[1], (Figure{FigureKind::Rectangle, {{55, 35}, {75, 25}}, platform::PS_DOT}));
  EXPECT_TRUE(other.Figures().Empty());

  EXPECT_EQ(mouse.Del(&window), 1);
  EXPECT_TRUE(window.Figures().Empty());
  EXPECT_EQ(mouse.Count(), 1);  // the other window's tracker stays
  // For a null window the result is 0 while the other window's tracker is still registered and 1
  // once it is gone.
  EXPECT_EQ(mouse.Del(nullptr), 0);
  mouse.Del(&other);
  EXPECT_EQ(mouse.Del(nullptr), 1);
  EXPECT_EQ(mouse.Del(&window), 1);
}

TEST(Mouse, DrawTogglesAndThePointerAtTheOriginHidesTheFigure) {
  FakeWindow window;
  Mouse mouse;
  mouse.RegRect(&window, nullptr, P2(100, 100), 0, 0);
  mouse.Move(&window, {80, 120});  // left of and below the corner: still spanned
  EXPECT_EQ(window.Figures().Shown().size(), 1u);
  mouse.Draw(&window);
  EXPECT_TRUE(window.Figures().Empty());
  mouse.Draw(&window);
  EXPECT_EQ(window.Figures().Shown().size(), 1u);
  mouse.Move(&window, {0, 0});
  EXPECT_TRUE(window.Figures().Empty());
  // The figure comes back with the next move, so hiding it at the origin keeps the tracker
  // registered.
  mouse.Move(&window, {3, 4});
  EXPECT_EQ(window.Figures().Shown().size(), 1u);
  EXPECT_EQ(mouse.Move(nullptr, {3, 4}), 0);
  EXPECT_EQ(mouse.Draw(nullptr), 0);
}

TEST(Mouse, ModelPointsAreMappedWhenTheTrackerHasAScale) {
  FakeWindow window;
  Scale scale;
  scale.Set(Ri4(0, 300, 400, 0), 0, 0, 400, 300);
  Mouse mouse;
  mouse.RegLine(&window, &scale, P2(100, 100), 0, 0);
  mouse.Move(&window, {7, 8});
  // The start is expected where the same Scale puts it, while the pointer's end stays in pixels.
  const Pi2 start = scale.Ps(P2(100, 100));
  EXPECT_EQ(window.Figures().Shown().at(0).points,
            (std::vector<platform::Point>{{start.x, start.y}, {7, 8}}));
}

TEST(Mouse, GridHighlightFollowsTheCellUnderThePointer) {
  FakeWindow window;
  Mouse mouse;
  // Cells of 10 x 20 pixels between (100, 50) and (140, 110).
  mouse.RegMtxR(&window, {100, 50}, {140, 110}, {10, 20});
  auto cell = [](int col, int row) {
    return Figure{FigureKind::InvertedCell,
                  {{100 + col * 10, 50 + row * 20}, {110 + col * 10, 70 + row * 20}}};
  };
  struct Step {
    platform::Point to;
    std::vector<Figure> shown;
    long toggles;  // all toggles so far
  };
  // A move within a cell toggles nothing; from cell (0, 0) to (2, 2) it toggles twice, once to
  // hide and once to show. Points on the border, x 140 or y 50, count as outside.
  for (const Step& s : {Step{{105, 55}, {cell(0, 0)}, 1}, Step{{109, 69}, {cell(0, 0)}, 1},
                        Step{{125, 95}, {cell(2, 2)}, 3}, Step{{140, 95}, {}, 4},
                        Step{{120, 50}, {}, 4}, Step{{101, 51}, {cell(0, 0)}, 5}}) {
    mouse.Move(&window, s.to);
    EXPECT_EQ(window.Figures().Shown(), s.shown) << s.to.x << "," << s.to.y;
    EXPECT_EQ(window.Figures().Toggles(), s.toggles) << s.to.x << "," << s.to.y;
  }
  mouse.Del(&window);
  EXPECT_TRUE(window.Figures().Empty());

  Mouse flat;
  // A cell width of zero gives no cell to highlight, even well inside the area.
  flat.RegMtxR(&window, {0, 0}, {100, 100}, {0, 10});
  flat.Move(&window, {50, 50});
  EXPECT_TRUE(window.Figures().Empty());
}

}  // namespace
