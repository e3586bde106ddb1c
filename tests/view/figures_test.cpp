/*
 * Checks the overlay of figures that are drawn by inverting, where drawing a figure again takes it
 * off. The first test follows the list of shown figures through a series of toggles; the second
 * paints one figure of each of five kinds into a recording context and looks for the calls in its
 * listing.
 */
#include "view/figures.h"

#include <gtest/gtest.h>

#include "platform/recording_dc.h"

namespace {

using view::Figure;
using view::FigureKind;

Figure Line(int x0, int y0, int x1, int y1) {
  return Figure{FigureKind::Line, {{x0, y0}, {x1, y1}}};
}

TEST(FigureOverlay, AFigureDrawnTwiceIsErased) {
  view::FigureOverlay overlay;
  const Figure a = Line(0, 0, 10, 10), b = Line(5, 5, 10, 10);
  overlay.Toggle(a);
  overlay.Toggle(b);
  overlay.Toggle(a);
  EXPECT_FALSE(overlay.IsShown(a));
  EXPECT_TRUE(overlay.IsShown(b));
  overlay.Toggle(a);
  // a was taken off and came on again after b, so it now stands last.
  EXPECT_EQ(overlay.Shown(), (std::vector<Figure>{b, a}));  // the order they came on
  overlay.Toggle(a);
  overlay.Toggle(b);
  EXPECT_TRUE(overlay.Empty());
  // Every call counts, whether it shows or erases: three, one and two.
  EXPECT_EQ(overlay.Toggles(), 6);
}

TEST(FigureOverlay, PaintsShownFiguresInvertingAndRestoresTheContext) {
  view::FigureOverlay overlay;
  // The corners are given in reverse; the call must come out as 10, 20, 30, 40.
  overlay.Toggle(Figure{FigureKind::Rectangle, {{30, 40}, {10, 20}}, platform::PS_DOT, 1, 0xFF});
  overlay.Toggle(Figure{FigureKind::CrossHair, {{7, 9}}});
  overlay.Toggle(Figure{FigureKind::InvertedCell, {{60, 10}, {70, 30}}});
  overlay.Toggle(Figure{FigureKind::Ellipse, {{50, 45}, {40, 35}}});
  overlay.Toggle(Figure{FigureKind::Polyline, {{1, 2}, {3, 4}, {5, 2}}});
  platform::RecordingDC dc;
  const int rop = dc.GetROP2();
  overlay.Paint(dc, platform::Rect{0, 0, 100, 50});
  const std::string listing = dc.Listing();
  EXPECT_NE(listing.find("SetROP2(10)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Rectangle(10, 20, 30, 40)"), std::string::npos) << listing;
  // The cross hair at (7, 9) runs to the right and bottom edges of the painted area, 100 and 50.
  EXPECT_NE(listing.find("LineTo(100, 9)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("LineTo(7, 50)"), std::string::npos) << listing;
  // A cell is passed on as a corner and a size: 70 - 60 = 10 wide and 30 - 10 = 20 high.
  EXPECT_NE(listing.find("PatBlt(60, 10, 10, 20, 5570569)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Ellipse(40, 35, 50, 45)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Polyline((1,2), (3,4), (5,2))"), std::string::npos) << listing;
  // A drawing mode left behind would invert whatever the caller draws next.
  EXPECT_EQ(dc.GetROP2(), rop);
}

}  // namespace
