#include "geometry/v_eye.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VEyeTest, ViewAngleHoldsTheFarthestCornerAndNeverDividesByZero) {
  const Extent3<double> box({-1, -1, -1}, {1, 1, 1});
  const V_eye camera({1, 1, 1}, 'P', {0, 0, 0});
  EXPECT_EQ(camera.GetEyePoint(), (Vector3<double>{1, 1, 1}));
  // Every corner is sqrt(3) from the target; the first, (-1, -1, -1), is
  // twice that from the eye.
  EXPECT_NEAR(camera.GetViewAngle(box), 2 * std::atan(0.5), 1e-12);
  // The eye on that corner: the distance 0 counts as 1.
  const V_eye onCorner({-1, -1, -1}, 'P', {0, 0, 0});
  EXPECT_NEAR(onCorner.GetViewAngle(box), 2 * std::atan2(std::sqrt(3.0), 1.0), 1e-12);
}

}  // namespace
