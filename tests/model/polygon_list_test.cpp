/*
 * Checks how lettered point records become meshes and how meshes are joined. The letter decides
 * whether a record's points form a polygon, a line or single-point lines. Records join into one
 * part, and lists of records into a model, so many expectations follow how numbers shift when one
 * mesh is put behind another. The last test builds faces and edges from bare coordinates.
 */
#include "model/polygon_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/model/array_builders.h"

namespace {

using V3 = Vector3<double>;
using V4 = Vector4<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;
using Lines = std::vector<std::vector<std::int32_t>>;

std::vector<V4> Points4(int n, double z = 0) {
  std::vector<V4> v;
  for (int i = 0; i < n; ++i) v.push_back(V4(i, i * 2, z, 1));
  return v;
}

TEST(PolygonList, OneRecordAsAMesh) {
  EXPECT_EQ(PLF_ToGons(PLF(L'F', Points4(2)), false).Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}}}));
  // With the flag set, a line of three points also becomes a polygon over the same numbers; two
  // points are too few for one.
  const Gons line = PLF_ToGons(PLF(L'L', Points4(3)), true);
  EXPECT_EQ(line.Lines(), (Lines{{0, 1, 2}}));
  EXPECT_EQ(line.Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}}));
  EXPECT_TRUE(PLF_ToGons(PLF(L'L', Points4(2)), true).Polys().empty());
  // A single point is stored as a line from its number to itself.
  EXPECT_EQ(PLF_ToGons(PLF(L'P', Points4(3)), false).Lines(), (Lines{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(PLF_ToGons(PLF(L'X', Points4(3)), false).GetCountPosition(), 0);
  // w is ignored, not divided by.
  const Gons w = PLF_ToGons(PLF(L'F', {V4(2, 4, 6, 2)}), false);
  EXPECT_EQ(w.Positions(), (std::vector<V3>{{2, 4, 6}}));
}

TEST(PolygonList, AListJoinsItsRecords) {
  // Two records, Q and the empty L, add nothing, yet only one message is expected. The positions
  // are 4 + 3 = 7, so the last line starts at 4.
  testing::internal::CaptureStdout();
  const Gons1 part = PLF_ToGons(
      {PLF(L'F', Points4(4)), PLF(L'Q', Points4(2)), PLF(L'L', {}), PLF(L'L', Points4(3, 1))},
      false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "not PLF\n");
  EXPECT_EQ(part.GetCountPosition(), 7);
  EXPECT_EQ(part.Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}}}));
  EXPECT_EQ(part.Lines(), (Lines{{4, 5, 6}}));
  EXPECT_EQ(part.GetColor(), 0xC0C0C0u);
}

TEST(PolygonList, PartColoursFollowTheListsPlace) {
  const std::vector<PLF> some = {PLF(L'F', Points4(3))};
  // The empty list gives no part but still uses up its colour, so model[1] has the colour of place
  // 2. Place 8 comes round to the colour of place 0.
  const GonsA model = PLF_ToGonsA({some, {}, some}, false);
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].GetColor(), 0x606060u);
  EXPECT_EQ(model[1].GetColor(), 0x00C000u);
  const GonsA nine = PLF_ToGonsA(std::vector<std::vector<PLF>>(9, some), false);
  ASSERT_EQ(nine.size(), 9u);
  EXPECT_EQ(nine[7].GetColor(), 0x808080u);
  EXPECT_EQ(nine[8].GetColor(), 0x606060u);
}

TEST(PolygonList, GonsAddShiftsTheOtherNumbers) {
  Gons four;
  four.SetPosition(std::vector<V3>(4, V3(1, 1, 1)));
  four.SetNormal(std::vector<V3>(1, V3(0, 0, 1)));
  four.SetTexUV(std::vector<Vector2<double>>(3));
  four.SetPoly(Polys{{{0, -1, 2}, {1, 0, -1}, {2, 0, 1}}});
  four.SetLine(Lines{{0, 3}});
  Gons empty;
  Gons_Add(&empty, four);
  EXPECT_EQ(empty.Polys(), four.Polys());
  Gons three;
  three.SetPosition(std::vector<V3>(3, V3(2, 2, 2)));
  three.SetTexUV(std::vector<Vector2<double>>(5));
  EXPECT_TRUE(Gons_Add(&three, four));
  EXPECT_EQ(three.GetCountPosition(), 7);
  // Each kind of number shifts by its own count in the target: positions by 3, texture coordinates
  // by 5, normals by 0. So {0, -1, 2} becomes {3, -1, 7}, and -1 stays as the mark for none.
  EXPECT_EQ(three.Polys(), (Polys{{{3, -1, 7}, {4, 0, -1}, {5, 0, 6}}}));
  EXPECT_EQ(three.Lines(), (Lines{{3, 6}}));
  // Source and target are the same object, so the shift must be the count before growing: 7 turns
  // {3, 6} into {10, 13}.
  Gons_Add(&three, three);  // itself
  EXPECT_EQ(three.GetCountPosition(), 14);
  EXPECT_EQ(three.Lines(), (Lines{{3, 6}, {10, 13}}));
}

TEST(PolygonList, PgsAddJoinsArrayMeshes) {
  d3D_Polygons a;
  a.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
  d3D_Polygons b;
  b.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}));
  b.Add(Corners({{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}));
  Pi2A lines;
  lines.Add(Pi2(0, 3));
  b.SetLine(lines);
  const d3D_Polygons joined = PGS_Add(&a, b);
  EXPECT_EQ(a.GetPositionCount(), 5);  // unchanged
  EXPECT_EQ(joined.GetPositionCount(), 9);
  EXPECT_EQ(joined.Lines()[0], Pi2(5, 8));
  ASSERT_EQ(joined.GetCount(), 1);
  EXPECT_EQ(joined.Polys()[0][0].x, 5);
  EXPECT_GE(joined.Polys()[0][0].z, 0);  // b got texture coordinates
  // One for each corner of b's triangle; its fourth position is used by the line alone.
  EXPECT_EQ(joined.GetTexUV_Count(), 3);
}

TEST(PolygonList, PartsBuilders) {
  Parts faces;
  EXPECT_TRUE(Parts_AddFaces(
      {{V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}}, &faces));
  // Six corners give four positions because the triangles share two points.
  EXPECT_EQ(faces.GetFaceCount(), 2);
  EXPECT_EQ(faces.GetPositionCount(), 4);
  EXPECT_EQ(faces.GetFace(0).IsPaint(), 0);

  std::vector<std::vector<V3>> grid(3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) grid[std::size_t(r)].push_back(V3(c, r, 0));
  }
  Parts lines;
  EXPECT_TRUE(Parts_SetEdge(grid, &lines));
  // Three sides along each of 3 rows and two along each of 4 columns: 9 + 8 = 17.
  EXPECT_EQ(lines.GetLineCount(), 3 * 3 + 4 * 2);
  EXPECT_EQ(lines.GetEdgeCount(), 3 * 3 + 4 * 2);
  EXPECT_EQ(lines.GetEdge(0).GetType(), 'l');
  EXPECT_EQ(lines.GetEdge(0).IsSharp(), 0);
  EXPECT_EQ(lines.GetPositionCount(), 12);
}

}  // namespace
