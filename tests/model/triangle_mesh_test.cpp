#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "model/mesh_convert.h"
#include "tests/model/array_builders.h"

namespace {

// Every corner of every triangle reads back the values it was made from.
void ExpectTriangles(const d3D_Polygons& t, std::size_t count) {
  ASSERT_EQ(std::size_t(t.GetCount()), count);
  for (const Pi3A& tri : t.Polys()) {
    ASSERT_EQ(tri.GetSize(), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(tri[k].x, 0);
      EXPECT_LT(tri[k].x, t.GetPositionCount());
      if (tri[k].y >= 0) {
        EXPECT_EQ(tri[k].y, tri[k].x);
      }
      if (tri[k].z >= 0) {
        EXPECT_EQ(tri[k].z, tri[k].x);
      }
    }
  }
}

TEST(PgonsToTriangleTest, MeshWithoutPolygonsGivesAnEmptyMesh) {
  d3D_Polygons m;
  m.AddLine(P3(0, 0, 0), P3(1, 0, 0));
  const d3D_Polygons t = Pgons_ToTriangle(m);
  EXPECT_EQ(t.GetPositionCount(), 0);
  EXPECT_EQ(t.GetLineCount(), 0);
}

TEST(PgonsToTriangleTest, QuadrilateralsAndClosedTriangles) {
  d3D_Polygons quad;
  quad.Add(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  quad.AddLine(P3(1, 0, 0), P3(7, 7, 7));
  const d3D_Polygons t = Pgons_ToTriangle(quad);
  ExpectTriangles(t, 2);
  // The normal is shared by all four corners, the texture coordinates come
  // from the projection: four vertices, then the line's new end.
  EXPECT_EQ(t.GetPositionCount(), 5);
  EXPECT_EQ(t.GetNormalCount(), 4);
  EXPECT_EQ(t.GetTexUV_Count(), 4);
  ASSERT_EQ(t.GetLineCount(), 1);
  EXPECT_EQ(t.Positions()[t.Lines()[0].y], P3(7, 7, 7));
  EXPECT_EQ(t.Positions()[t.Lines()[0].x], P3(1, 0, 0));

  d3D_Polygons closed;
  closed.Add(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}));
  ExpectTriangles(Pgons_ToTriangle(closed), 1);
}

TEST(PgonsToTriangleTest, APointWithTwoTextureCoordinatesIsStoredTwice) {
  d3D_Polygons m;
  m.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}));
  P2A tex;
  for (int i = 0; i < 6; ++i) tex.Add(P2(i, 0));
  m.SetTexUV(tex);
  m.Add(Corners({{0, -1, 0}, {1, -1, 1}, {2, -1, 2}}));
  m.Add(Corners({{0, -1, 3}, {2, -1, 4}, {3, -1, 5}}));
  m.Add(Corners({{0, -1, 0}, {-1, -1, 1}, {2, -1, 2}}));  // two positions: dropped
  const d3D_Polygons t = Pgons_ToTriangle(m);
  ExpectTriangles(t, 2);
  EXPECT_EQ(t.GetPositionCount(), 6);
  EXPECT_EQ(t.GetTexUV_Count(), 6);
  EXPECT_EQ(t.GetNormalCount(), 0);
  EXPECT_EQ(t.Positions()[0], t.Positions()[3]);
}

// Corners without normals next to corners with them: every corner keeps its
// own values instead of collapsing onto number 0.
TEST(PgonsToTriangleTest, MixedCornersStayInStep) {
  d3D_Polygons m;
  m.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}));
  m.SetNormal(Points({{0, 0, 1}}));
  P2A tex;
  tex.Add(P2(0.5, 0.5));
  m.SetTexUV(tex);
  m.Add(Corners({{0, -1, 0}, {1, -1, 0}, {2, -1, 0}}));
  m.Add(Corners({{1, 0, 0}, {3, 0, 0}, {2, 0, 0}}));
  m.Add(Corners({{3, -1, -1}, {0, -1, -1}, {1, 0, -1}}));
  const d3D_Polygons t = Pgons_ToTriangle(m);
  ExpectTriangles(t, 3);
  const Pi3A& second = t.Polys()[1];
  const Pi3A& third = t.Polys()[2];
  std::set<int> used;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(t.Normals()[second[k].y], P3(0, 0, 1));
    EXPECT_EQ(t.TexUVs()[second[k].z], P2(0.5, 0.5));
    used.insert(second[k].x);
  }
  EXPECT_EQ(used, (std::set<int>{3, 4, 5}));  // in step after three padded normals
  EXPECT_EQ(t.Normals()[0], P3(0, 0, 0));
  // Points only: found among the earlier ones, whatever they carry.
  EXPECT_EQ(t.Positions()[third[0].x], P3(5, 5, 5));
  EXPECT_EQ(third[0].y, -1);
  EXPECT_EQ(t.Positions()[third[1].x], P3(0, 0, 0));
  EXPECT_EQ(third[1].x, 0);
  // A point with a normal but no texture coordinate.
  EXPECT_EQ(t.Positions()[third[2].x], P3(1, 0, 0));
  EXPECT_EQ(t.Normals()[third[2].y], P3(0, 0, 1));
  EXPECT_EQ(third[2].z, -1);
}

std::vector<std::vector<int>> Numbers(const std::vector<Pi3A>& triangles) {
  std::vector<std::vector<int>> out;
  for (const Pi3A& t : triangles) {
    std::vector<int>& corners = out.emplace_back();
    for (int k = 0; k < t.GetSize(); ++k) corners.push_back(t[k].x);
  }
  return out;
}

TEST(PgonsToTriangleTest, OnePolygon) {
  std::vector<Pi3A> out;
  P3A two = Points({{0, 0, 0}, {1, 0, 0}});
  P3A none;
  P2A noTex;
  EXPECT_EQ(Pgons_ToTriangle(&two, &none, &noTex, &out), 0);
  EXPECT_TRUE(out.empty());
  P3A tri = Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  P3A nrm = Points({{0, 0, 1}});
  EXPECT_EQ(Pgons_ToTriangle(&tri, &nrm, &noTex, &out), 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][1], Pi3(1, 1, -1));
  // A closed convex face is cut as a fan from its first point; the last
  // piece runs back to that point, and the closing point is number 0.
  P3A pent = Points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}, {0, 0, 0}});
  out.clear();
  EXPECT_EQ(Pgons_ToTriangle(&pent, &none, &noTex, &out), 1);
  EXPECT_EQ(Numbers(out),
            (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 0}}));
  // An open L: the pieces of the ear clipper that stands in when the fan
  // from the reflex corner leaves a corner out.
  P3A ell = Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  out.clear();
  EXPECT_EQ(Pgons_ToTriangle(&ell, &none, &noTex, &out), 1);
  EXPECT_EQ(Numbers(out),
            (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 5}, {0, 2, 3}, {3, 5, 0}}));
  // A closed L: a fan from the reflex corner.
  P3A closedEll = ell;
  closedEll.Add(P3(0, 0, 0));
  out.clear();
  EXPECT_EQ(Pgons_ToTriangle(&closedEll, &none, &noTex, &out), 1);
  EXPECT_EQ(Numbers(out),
            (std::vector<std::vector<int>>{{3, 0, 1}, {3, 1, 2}, {3, 4, 5}, {3, 5, 0}}));
  // A large closed face finds its closing point among the first numbers too.
  P3A circle;
  for (int i = 0; i < 40; ++i) {
    circle.Add(P3(std::cos(i * std::numbers::pi / 20), std::sin(i * std::numbers::pi / 20), 1));
  }
  circle.Add(P3(circle[0]));
  out.clear();
  EXPECT_EQ(Pgons_ToTriangle(&circle, &none, &noTex, &out), 1);
  const std::vector<std::vector<int>> fan = Numbers(out);
  ASSERT_EQ(fan.size(), 39u);
  EXPECT_EQ(fan[1], (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(fan.back(), (std::vector<int>{0, 39, 0}));
}

}  // namespace
