#include "geometry/normal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DirectionCase {
  Vector3<double> v;
  int code;       // V3_GetDirection
  int axisClass;  // V3_Direction
};

// One representative of each of the 26 classes, the zero vector and
// vectors within the tolerance of an axis.
const std::vector<DirectionCase>& Cases() {
  static const std::vector<DirectionCase> cases = {
      {{0, 0, 0}, 0, 0},
      {{3, 0, 0}, 17, 17},
      {{-3, 0, 0}, 18, 18},
      {{0, 2, 0}, 33, 33},
      {{0, -2, 0}, 34, 34},
      {{0, 0, 5}, 49, 49},
      {{0, 0, -5}, 50, 50},
      {{0, 1, 1}, 33297, 130},
      {{0, 1, -1}, 33298, 130},
      {{0, -1, 1}, 33313, 130},
      {{0, -1, -1}, 33314, 130},
      {{0.3, 0, 2}, 33553, 131},
      {{0.3, 0, -2}, 33554, 131},
      {{-0.3, 0, 2}, 33569, 131},
      {{-0.3, 0, -2}, 33570, 131},
      {{1, 1, 0}, 33041, 129},
      {{1, -1, 0}, 33042, 129},
      {{-1, 1, 0}, 33057, 129},
      {{-1, -1, 0}, 33058, 129},
      {{1, 2, 3}, 61713, 0},
      {{1, 2, -3}, 61714, 0},
      {{1, -2, 3}, 61729, 0},
      {{1, -2, -3}, 61730, 0},
      {{-1, 2, 3}, 61969, 0},
      {{-1, 2, -3}, 61970, 0},
      {{-1, -2, 3}, 61985, 0},
      {{-1, -2, -3}, 61986, 0},
      // Off an axis by less than the tolerance after normalising: the axis.
      {{1, 5e-8, 0}, 17, 17},
      {{1e-9, 0, 1}, 49, 49},
      // Off the y axis by more than the tolerance, exactly in the plane z = 0.
      {{1e-9, 1e-3, 0}, 33041, 129},
      // Barely clear of two planes, and clear of them only before a long
      // vector is made unit.
      {{1, 2e-5, -2e-5}, 61714, 0},
      {{-1.9, -2e-5, 2e-5}, 61985, 0},
      {{1e6, 1e-4, 1e-4}, 17, 17},
  };
  return cases;
}

TEST(DirectionClasses, DoubleCodes) {
  for (const DirectionCase& c : Cases()) {
    SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
    EXPECT_EQ(V3_GetDirection(c.v), c.code);
    EXPECT_EQ(V3_Direction(c.v), c.axisClass);
  }
}

TEST(DirectionClasses, FloatCodesAgree) {
  for (const DirectionCase& c : Cases()) {
    const Vector3<float> f(float(c.v.x), float(c.v.y), float(c.v.z));
    SCOPED_TRACE(testing::Message() << f.x << " " << f.y << " " << f.z);
    EXPECT_EQ(V3_GetDirection(f), c.code);
    EXPECT_EQ(V3_Direction(f), c.axisClass);
  }
}

}  // namespace
