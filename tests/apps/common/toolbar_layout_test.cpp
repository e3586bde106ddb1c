#include "apps/common/toolbar_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAsk = 1000;

TEST(ToolBarFit, SettingsAndScale) {
  struct Case {
    const char* name;
    ToolBarSettings settings;
    double scale;
    bool canResize;
    int w, h, bx, by, type;
    bool resized;
  };
  const Case cases[] = {
      {"defaults at 96 dpi", {}, 1.0, true, 23, 22, 6, 3, 'R', false},
      {"150 % with 32-bit images", {}, 1.5, true, 34, 33, 9, 4, 'R', true},
      {"150 % with 16-colour images", {}, 1.5, false, 23, 22, 9, 4, 'R', false},
      {"extended by 4", {1, 4, 3, 82}, 1.0, true, 27, 27, 6, 3, 'R', true},
      {"shrunk below -10", {1, -20, 3, 82}, 1.0, true, 13, 12, 6, 3, 'S', true},
      {"no border", {1, 0, 0, 82}, 1.0, true, 23, 22, 0, 0, 'R', false},
  };
  for (const Case& c : cases) {
    const ToolBarFit fit =
        ToolBar_FitSize(23, 22, kAsk, kAsk, kAsk, kAsk, c.settings, c.scale, c.canResize);
    EXPECT_EQ(fit.buttonWidth, c.w) << c.name;
    EXPECT_EQ(fit.buttonHeight, c.h) << c.name;
    EXPECT_EQ(fit.borderX, c.bx) << c.name;
    EXPECT_EQ(fit.borderY, c.by) << c.name;
    EXPECT_EQ(fit.resizeType, c.type) << c.name;
    EXPECT_EQ(fit.resizeImages, c.resized) << c.name;
    EXPECT_EQ(fit.imageWidth, fit.resizeImages ? c.w - 7 : 16) << c.name;
  }
  // Numbers given as they stand keep the images.
  const ToolBarFit given = ToolBar_FitSize(23, 22, 2, 3, 1, 1, {}, 1.0, true);
  EXPECT_EQ(given.buttonWidth, 25);
  EXPECT_EQ(given.buttonHeight, 25);
  EXPECT_EQ(given.imageWidth, 16);
  EXPECT_EQ(given.resizeType, 'N');
}

TEST(ToolBarDrop, TowardTheMiddleOfTheWindow) {
  const platform::Rect window{0, 0, 1000, 800};
  // Upper left, horizontal bar: below the button, at its left edge.
  DropPoint d = ToolBar_GetDropPoint({10, 30, 33, 52}, window, true);
  EXPECT_EQ(d.point, (platform::Point{10, 52}));
  EXPECT_FALSE(d.alignRight);
  EXPECT_FALSE(d.alignBottom);
  // Bottom right: above it, right-aligned to its right edge.
  d = ToolBar_GetDropPoint({900, 760, 923, 782}, window, true);
  EXPECT_EQ(d.point, (platform::Point{923, 760}));
  EXPECT_TRUE(d.alignRight);
  EXPECT_TRUE(d.alignBottom);
  // A vertical bar on the left opens to the right of the button, at its top.
  d = ToolBar_GetDropPoint({0, 100, 23, 122}, window, false);
  EXPECT_EQ(d.point, (platform::Point{23, 100}));
}

}  // namespace
