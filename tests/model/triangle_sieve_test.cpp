#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/vector.h"
#include "model/triangle_stream.h"

namespace {

// Drops a triangle turned away (clockwise as seen) or with every corner
// left of x = 0; a corner at negative z is not known, which keeps it.
class FacingSieve : public TriangleSieve {
 public:
  Place Locate(const float* xyz) const override { return {xyz[0], xyz[1], xyz[2] >= 0}; }
  bool Drops(const Place* c) const override {
    if (!c[0].known || !c[1].known || !c[2].known) return false;
    const double area =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    return area < 0 || (c[0].x < 0 && c[1].x < 0 && c[2].x < 0);
  }
};

using Corners = std::vector<std::int32_t>;

std::vector<char> dropped(const std::vector<Vector3<double>>& points,
                          const std::vector<Corners>& polys,
                          const TriangleSieve& sieve = FacingSieve()) {
  struct Corner {
    std::int32_t x;
  };
  std::vector<std::vector<Corner>> list;
  for (const Corners& poly : polys) {
    std::vector<Corner>& corners = list.emplace_back();
    for (const std::int32_t n : poly) corners.push_back({n});
  }
  return TriangleSieve_Dropped(sieve, std::span<const Vector3<double>>(points), list,
                               [](const auto& poly) { return poly.size(); });
}

// A list of one position a corner places each corner where it is needed;
// shared positions are placed once. Both give the same marks, the numbers
// outside the list reading the origin.
TEST(TriangleSieve, CornersPlacedWhereNeededMarkAsSharedPlaces) {
  const std::vector<Vector3<double>> shared = {{0, 0, 0},   {1, 0, 0},   {0, 1, 0},
                                               {-2, -1, 0}, {-1, -2, 0}, {1, 1, -1}};
  const std::vector<Corners> sharedPolys = {{0, 1, 2},  {0, 2, 1}, {3, 4, 3},    {3, -1, 4},
                                            {1, 2, 99}, {5, 2, 1}, {0, 1, 2, 5}, {2, 1, 3}};
  const std::vector<char> expected = {0, 1, 1, 1, 0, 0, 0, 1};
  ASSERT_LT(shared.size(), 3 * sharedPolys.size());
  EXPECT_EQ(dropped(shared, sharedPolys), expected);

  std::vector<Vector3<double>> own;
  std::vector<Corners> ownPolys;
  for (const Corners& poly : sharedPolys) {
    Corners& corners = ownPolys.emplace_back();
    for (const std::int32_t n : poly) {
      if (n < 0 || std::size_t(n) >= shared.size()) {
        corners.push_back(n);
      } else {
        corners.push_back(std::int32_t(own.size()));
        own.push_back(shared[std::size_t(n)]);
      }
    }
  }
  ASSERT_GE(own.size(), 3 * ownPolys.size() - 3);
  own.resize(3 * ownPolys.size(), Vector3<double>(5, 5, 5));  // unused positions
  EXPECT_EQ(dropped(own, ownPolys), expected);
}

// Drops a triangle whose first corner is one of two kinds of place: not
// known yet with its coordinates, or known with y not a number.
class KindSieve : public TriangleSieve {
 public:
  Place Locate(const float* xyz) const override { return {xyz[0], xyz[1], xyz[2] >= 0}; }
  bool Drops(const Place* c) const override {
    return (!c[0].known && c[0].x == 7 && c[0].y == 3) || (c[0].known && std::isnan(c[0].y));
  }
};

// A shared position reaches the sieve's test as its place was made: the
// coordinates and whether it is known, whatever they hold.
TEST(TriangleSieve, SharedPlacesReachTheTestAsMade) {
  const std::vector<Vector3<double>> points = {
      {7, 3, -1}, {0, std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1, 0}, {2, 2, 0}};
  const std::vector<Corners> polys = {{0, 2, 3}, {1, 2, 3}, {2, 3, 1}, {3, 0, 1}};
  ASSERT_LT(points.size(), 3 * polys.size());
  EXPECT_EQ(dropped(points, polys, KindSieve()), (std::vector<char>{1, 1, 0, 0}));
}

}  // namespace
