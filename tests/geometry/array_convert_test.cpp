/*
 * Checks the conversions between the array classes and std::vector forms of points, index pairs
 * and polygon corners, mostly by going there and back. It also covers changes of dimension and
 * precision, the joining of nested lists, and transposing a grid of points.
 */
#include "geometry/array_convert.h"

#include <gtest/gtest.h>

namespace {

TEST(ArrayConvert, RoundTripsKeepOrderAndValues) {
  // 1e300 and -1e-300 do not fit in a float, so a detour through single precision would show as
  // infinity and zero.
  const std::vector<Vector3<double>> v3 = {{1, 2, 3}, {-0.5, 0, 7}, {1e300, -1e-300, 0}};
  const P3A a = ToP3A(v3);
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_TRUE(a.GetAutoGrow());
  EXPECT_EQ(a[1], P3(-0.5, 0, 7));
  EXPECT_EQ(ToVd3A(a), v3);

  const std::vector<Vector2<double>> v2 = {{1, 2}, {3, 4}};
  EXPECT_EQ(ToVd2A(ToP2A(v2)), v2);
  // Going from three to two dimensions drops z.
  EXPECT_EQ(ToVd2A(v3)[2], Vector2<double>(1e300, -1e-300));

  const PolyCorners corners = {{0, -1, -1}, {5, 2, 3}};
  const Pi3A c = ToPi3A(corners);
  EXPECT_EQ(c[1], Pi3(5, 2, 3));
  EXPECT_EQ(ToVl3A(c), corners);
  // An empty inner array stays in place as an empty list, so the positions in the outer list do
  // not shift.
  EXPECT_EQ(To_v_Vl3A({c, Pi3A()}), (PolyList{corners, {}}));
  Pi2A pairs;
  pairs.Add(Pi2(4, 9));
  EXPECT_EQ(ToVl2A(pairs), (std::vector<Vector2<std::int32_t>>{{4, 9}}));
  EXPECT_EQ(ToVd3A(P3A()).size(), 0u);
}

TEST(ArrayConvert, HomogeneousAndFloatForms) {
  const std::vector<Vector3<double>> v3 = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<Vector4<double>> v4 = ToVd4A(v3);
  EXPECT_EQ(v4[1], Vector4<double>(4, 5, 6, 1));
  // w is dropped without dividing by it.
  EXPECT_EQ(ToVd3A(std::vector<Vector4<double>>{{2, 4, 6, 2}}),
            (std::vector<Vector3<double>>{{2, 4, 6}}));
  const auto lists = ToVd4A(std::vector<std::vector<Vector3<double>>>{v3, {{7, 8, 9}}});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1][0], Vector4<double>(7, 8, 9, 1));
  // A nested list of four-component points is joined into one, 2 + 1 = 3 points in order, whereas
  // the nested three-component input above keeps its nesting.
  const std::vector<Vector4<double>> joined = ToVd4A(lists);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_EQ(joined[2], Vector4<double>(7, 8, 9, 1));
  EXPECT_EQ(ToVd3A(lists)[0], v3);

  const double m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::vector<Vector4<double>> rows = ToVd4A(Matrix4<double>(m));
  ASSERT_EQ(rows.size(), 4u);
  // A row is four consecutive values of the input, so row 2 starts at index 8, with the value 9.
  EXPECT_EQ(rows[2], Vector4<double>(9, 10, 11, 12));

  EXPECT_EQ(ToVf3A({{0.1, 1, 2}})[0], Vector3<float>(0.1f, 1.0f, 2.0f));
  EXPECT_EQ(ToVf2A({{1.0 / 3, 2}})[0], Vector2<float>(float(1.0 / 3), 2.0f));
}

TEST(ArrayConvert, TransposeReadsTheGridByColumns) {
  using V3 = Vector3<double>;
  // The points differ in x, which makes a misplaced one visible.
  const V3 a(1, 0, 0), b(2, 0, 0), c(3, 0, 0), d(4, 0, 0), e(5, 0, 0), f(6, 0, 0);
  EXPECT_EQ(transpose(std::vector<std::vector<V3>>{{a, b, c}, {d, e, f}}),
            (std::vector<std::vector<V3>>{{a, d}, {b, e}, {c, f}}));
  EXPECT_EQ(transpose(std::vector<std::vector<V3>>{{a, b}}),
            (std::vector<std::vector<V3>>{{a}, {b}}));
  // A column ends at the first row without its point.
  EXPECT_EQ(transpose(std::vector<std::vector<V3>>{{a, b, c}, {d, e}, {f, f, f}}),
            (std::vector<std::vector<V3>>{{a, d, f}, {b, e, f}, {c}}));
  EXPECT_TRUE(transpose(std::vector<std::vector<V3>>{}).empty());
  const Vector4<double> h(1, 2, 3, 0.5);
  EXPECT_EQ(transpose(std::vector<std::vector<Vector4<double>>>{{h}, {h}}),
            (std::vector<std::vector<Vector4<double>>>{{h, h}}));
}

}  // namespace
