/*
 * Checks helpers that work on lists of points, from extents and guarded indexing to closing
 * outlines, unit vectors and conversion to double.
 */
#include "model/point_list_ops.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V3 = Vector3<double>;

TEST(PointListOps, ExtentIndexingClosingNormalising) {
  EXPECT_EQ(V3_GetExtent({}), Extent3<double>());
  const Extent3<double> e = V3_GetExtent({{1, -2, 3}, {-4, 5, 0}, {2, 2, 2}});
  EXPECT_EQ(e.min, V3(-4, -2, 0));
  EXPECT_EQ(e.max, V3(2, 5, 3));
  // A single point away from the origin: the extent does not reach it.
  EXPECT_EQ(V3_GetExtent({{5, 6, 7}}).min, V3(5, 6, 7));

  const std::vector<V3> pts{{1, 2, 3}, {4, 5, 6}};
  // An index below zero or equal to the size gives a default value.
  EXPECT_EQ(Vx_get(pts, -1), V3());
  EXPECT_EQ(Vx_get(pts, 2), V3());
  EXPECT_EQ(Vx_get(pts, 1), V3(4, 5, 6));
  EXPECT_EQ(Vx_get(std::vector<Vector2<double>>{{1, 2}}, 1), Vector2<double>());

  const V3 A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);
  struct Case {
    std::vector<V3> in, out;
  };
  // The first point is appended only when the last one differs from it, so a lone A counts as
  // closed.
  const Case cases[] = {
      {{A}, {A}},
      {{A, B, C, D}, {A, B, C, D, A}},
      {{A, B, C, A}, {A, B, C, A}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(V3_Close(c.in), c.out);

  // A vector without length must come back as zero, not as NaN.
  EXPECT_EQ(V3_Normalized({{0, 4, 0}, {0, 0, 0}, {0, 0, -2}}),
            (std::vector<V3>{{0, 1, 0}, {0, 0, 0}, {0, 0, -1}}));
  EXPECT_DOUBLE_EQ(V3_Normalized({{1, 2, 3}})[0].Length(), 1.0);
}

TEST(PointListOps, DoubleForms) {
  EXPECT_EQ(ToVd3(Vector3<float>(0.5f, -1.0f, 2.0f)), V3(0.5, -1.0, 2.0));
  EXPECT_EQ(ToVd2(Vector2<float>(0.25f, 3.0f)), Vector2<double>(0.25, 3.0));
  EXPECT_EQ(ToVd3(V3(0.1, 0.2, 0.3)), V3(0.1, 0.2, 0.3));
  // 0.1f widened is not the double 0.1.
  EXPECT_EQ(ToVd3(Vector3<float>(0.1f, 0, 0)).x, double(0.1f));
}

}  // namespace
