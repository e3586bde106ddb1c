/*
 * Checks that a picture is scaled by the smaller of the two side ratios and centred in its frame.
 */
#include "view/picture_rect.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureRect, FitsThePictureCentredWithoutDistortion) {
  struct Case {
    int w, h;
    platform::Rect frame;
    platform::Rect expected;
  };
  // 200x100 in a 100x100 frame is halved to 100x50, which leaves 25 rows above and 25 below.
  for (const Case& c : {
           Case{200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},
           Case{100, 200, {10, 10, 110, 110}, {35, 10, 85, 110}},
           Case{50, 50, {0, 0, 300, 100}, {100, 0, 200, 100}},
           Case{30, 20, {5, 7, 5, 50}, {5, 7, 30, 20}},  // no area: the picture's size
       }) {
    q_DIB dib;
    ASSERT_TRUE(dib.Create(c.w, c.h));
    EXPECT_EQ(view::CalcDrawRECT(c.frame, dib), c.expected) << c.w << "x" << c.h;
    EXPECT_EQ(view::Get_DIB_RECT(dib), (platform::Rect{0, 0, c.w, c.h}));
  }
}

}  // namespace
