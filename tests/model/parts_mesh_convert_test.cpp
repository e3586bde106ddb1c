/*
 * Exercises the conversion between the drawing model PartsA and the array mesh d3D_PgonsA in both
 * directions, and the round trip that also passes through the vector mesh. Towards the drawing
 * model, polygons become faces and lines stay lines; towards the mesh, colours, layers, normals
 * and texture coordinates are worked out as well. Two pieces of shared state affect the results:
 * the global search direction used when positions are looked up, and the stored SmoothAngle
 * setting. The tests set both explicitly and put them back at the end.
 */
#include "model/parts_mesh_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/mesh_convert.h"
#include "settings/env.h"
#include "tests/model/array_builders.h"
#include "tests/model/parts_builders.h"

namespace {

using Numbers = std::vector<std::int32_t>;

// A mesh part of a quad and a triangle over five positions, with a line.
d3D_Pgons1 QuadAndTriangle(std::uint32_t color, const wchar_t* name) {
  // The first number of each corner is its position; the other two are left at -1. Positions 1 and
  // 2 are shared by the quad and the triangle.
  d3D_Polygons m;
  m.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}));
  m.Add(Corners({{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}}));
  m.Add(Corners({{1, -1, -1}, {4, -1, -1}, {2, -1, -1}}));
  Pi2A lines;
  lines.Add(Pi2(3, 4));
  m.SetLine(lines);
  return d3D_Pgons1(m, color, L"", name);
}

// Copies the points into a vector so that a comparison covers both count and values.
std::vector<P3> Values(const P3A& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

TEST(PgonsAToPartsA, PolygonsBecomeFacesAndLinesLines) {
  d3D_PgonsA mesh;
  mesh.SetName(L"mesh.obj");
  mesh.Add(QuadAndTriangle(0x0000FF, L"red"));
  mesh.Add(QuadAndTriangle(0x0000FF, L"red"));
  const PartsA model = PgonsA_ToPartsA(mesh);
  EXPECT_EQ(model.GetName(), L"mesh.obj");
  ASSERT_EQ(model.GetCount(), 2);  // nothing merged across parts
  const Parts1 part = model[0];
  EXPECT_EQ(part.GetLayer(), L"red");
  // The mesh colour goes to the pen, while the brush becomes white and the faces are not painted.
  EXPECT_EQ(part.GetPColor(), 0x0000FFu);
  EXPECT_EQ(part.GetBColor(), 0xFFFFFFu);
  EXPECT_EQ(part.GetPWidth(), 0.3);
  ASSERT_EQ(part.GetFaceCount(), 2);
  EXPECT_EQ(ToNumbers(part.GetFace(0).VertNos()), (Numbers{0, 1, 2, 3}));
  EXPECT_EQ(ToNumbers(part.GetFace(1).VertNos()), (Numbers{1, 4, 2}));
  EXPECT_EQ(part.GetFace(0).IsPaint(), 0);
  EXPECT_EQ(part.GetLineCount(), 1);
  EXPECT_EQ(Values(part.Positions()), Values(mesh.Get(0).Positions()));
  EXPECT_EQ(model[1].GetLayer(), L"red");
}

TEST(PgonsAToPartsA, PartsWithoutPositionsAreLeftOut) {
  d3D_PgonsA mesh;
  mesh.SetName(L"m");
  d3D_Polygons lineOnly;
  lineOnly.SetPosition(Points({{0, 0, 0}, {1, 1, 1}}));
  Pi2A lines;
  lines.Add(Pi2(0, 1));
  lineOnly.SetLine(lines);
  d3D_Polygons thin;
  thin.SetPosition(Points({{0, 0, 0}, {1, 1, 1}}));
  // Two corners make no face, and this part has no line either, so nothing brings its positions
  // over and the part is dropped.
  thin.Add(Corners({{0, -1, -1}, {1, -1, -1}}));
  mesh.Add(d3D_Pgons1(lineOnly, 0, L"", L"lines"));
  mesh.Add(d3D_Pgons1(thin, 0, L"", L"thin"));
  const PartsA model = PgonsA_ToPartsA(mesh);
  ASSERT_EQ(model.GetCount(), 1);
  EXPECT_EQ(model[0].GetLineCount(), 1);
  EXPECT_EQ(model[0].GetFaceCount(), 0);
  EXPECT_EQ(PgonsA_ToPartsA(d3D_PgonsA()).GetCount(), 0);
}

TEST(PgonsAToPartsA, CornerNumbersOutsideThePositionsReadAsTheOrigin) {
  d3D_Polygons m;
  m.SetPosition(Points({{1, 0, 0}, {1, 1, 0}}));
  // Only positions 0 and 1 exist, so the corners 2 and -1 are the ones outside.
  m.Add(Corners({{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {-1, -1, -1}}));
  d3D_PgonsA mesh;
  mesh.Add(d3D_Pgons1(m, 0, L"", L"bad"));
  const PartsA model = PgonsA_ToPartsA(mesh);
  ASSERT_EQ(model.GetCount(), 1);
  EXPECT_EQ(Values(model[0].GetPAFace(0)),
            (std::vector<P3>{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}}));
  // The origin is added to the new part only; the mesh passed in keeps its two positions.
  EXPECT_EQ(mesh.Get(0).GetPositionCount(), 2);
}

// A mesh whose positions are all different is converted by position
// numbers; one more position equal to another (named by no corner) sends it
// through the look-up of each corner. Both give the same model and leave the
// search direction the same.
TEST(PgonsAToPartsA, ConversionByNumbersMatchesTheLookUpOfEachCorner) {
  d3D_Polygons grid = Parts_ToPolygons(Grid(12));
  grid.Add(Corners({{0, -1, -1}, {5, -1, -1}}));  // too few corners
  Pi2A lines;
  lines.Add(Pi2(3, 40));
  grid.SetLine(lines);
  // If the grid had equal positions, both conversions would take the look-up path and the
  // comparison would prove nothing.
  ASSERT_TRUE(grid.Positions().IsDistinct());
  d3D_Polygons twin = grid;
  P3A positions = grid.Positions();
  positions.Add(positions[7]);
  twin.SetPosition(positions);
  for (const bool backward : {true, false}) {
    d3D_PgonsA byNumbers, byLookUp;
    byNumbers.Add(d3D_Pgons1(grid, 0x00FF00, L"", L"grid"));
    byLookUp.Add(d3D_Pgons1(twin, 0x00FF00, L"", L"grid"));
    // The direction is global and a conversion can change it, so it is set to the same value
    // before each of the two runs.
    P3A_SetSearchBackward(backward);
    const PartsA a = PgonsA_ToPartsA(byNumbers);
    const bool after = P3A_SearchBackward();
    P3A_SetSearchBackward(backward);
    const PartsA b = PgonsA_ToPartsA(byLookUp);
    EXPECT_EQ(P3A_SearchBackward(), after) << backward;
    EXPECT_EQ(Stored(a), Stored(b)) << backward;
    // The two-corner polygon added above made no face, so just the 288 triangles of the grid
    // remain.
    EXPECT_EQ(a.GetFaceCount(), 2 * 12 * 12);
  }
  P3A_SetSearchBackward(true);
}

TEST(PartsToPolygons, FacesLinesAndPolylinesOnly) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1);
  p.SetFace(Points({{5, 5, 5}, {6, 6, 6}}), 1);
  p.SetLine(P3(0, 0, 0), P3(0, 0, 1));
  p.SetPolyline(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0);
  p.SetPolyline(Points({{9, 9, 9}}), 0);
  p.SetCircle(P3(3, 3, 3), 1, 0);
  p.SetPoint(P3(4, 4, 4));
  p.SetTextH(P3(7, 7, 7), L"t", 1, 1, 0, 0, L"f", 1);
  const d3D_Polygons mesh = Parts_ToPolygons(p);
  EXPECT_EQ(mesh.GetPositionCount(), p.GetPositionCount());
  // The face of two points is left out, although its positions are still counted above.
  ASSERT_EQ(mesh.GetCount(), 1);
  // One line of its own and three from the open polyline of four points; the polyline of one point
  // and the circle give none.
  EXPECT_EQ(mesh.GetLineCount(), 1 + 3);
  // The first polyline segment uses positions 0 and 1 because its points were merged with those of
  // the triangle.
  EXPECT_EQ(mesh.Lines()[1], Pi2(0, 1));
  EXPECT_EQ(mesh.GetNormalCount(), 1);
  EXPECT_EQ(mesh.Normals()[0], P3(0, 0, 1));
}

class PartsAToPgonsA : public testing::Test {
 protected:
  // The setting is stored outside the test and would stay at 0 for the tests that follow. The
  // destructor also runs when an assertion ends the test early.
  ~PartsAToPgonsA() override { m_env.SetInt(L"OpenGL", L"SmoothAngle", 30); }
  Env m_env{Profile::GetReg_Common().c_str()};
};

TEST_F(PartsAToPgonsA, ColoursLayersTexturesAndNormals) {
  PartsA model;
  model.SetName(L"drawing");
  Parts1 red(Cube(), 0x0000FF, 0, L"red");
  red.SetBColor(0x00FF00);
  Parts1 black(Cube(), 0, 0, L"black");
  black.SetBColor(0x00FF00);
  Parts1 none(Cube(), 0, 0, L"none");
  none.SetBColor(0);
  model.Add(red);
  model.Add(black);
  model.Add(none);
  const d3D_PgonsA mesh = PartsA_ToPgonsA(model);
  EXPECT_EQ(mesh.GetName(), L"drawing");
  ASSERT_EQ(mesh.GetCount(), 3);
  EXPECT_EQ(mesh.Get(0).GetName(), L"red");
  EXPECT_EQ(mesh.Get(0).GetColor(), 0x0000FFu);
  // A pen colour of 0 gives way to the brush colour; when both are 0 the result stays 0.
  EXPECT_EQ(mesh.Get(1).GetColor(), 0x00FF00u);
  EXPECT_EQ(mesh.Get(2).GetColor(), 0u);
  EXPECT_EQ(mesh.Get(0).GetTexture(), L"");
  const d3D_Pgons1 cube = mesh.Get(0);
  EXPECT_EQ(cube.GetCount(), 6);
  EXPECT_GT(cube.GetTexUV_Count(), 0);
  // Sharp corners: the vertex normals are the face normals, one per corner.
  EXPECT_EQ(cube.Polys()[0][0].y, 0);
  // The y of a corner is its normal number. Six faces of four corners use 0 to 23, so the last
  // corner has 23.
  EXPECT_EQ(cube.Polys()[5][3].y, 23);
  EXPECT_EQ(PartsA_ToPgonsA(PartsA()).GetCount(), 0);
}

TEST_F(PartsAToPgonsA, SmoothAngleZeroKeepsOneNormalPerPolygon) {
  // Asserted because, if the value were not stored, the conversion would go on using the old
  // angle.
  ASSERT_NE(m_env.SetInt(L"OpenGL", L"SmoothAngle", 0), 0);
  PartsA model;
  model.Add(Parts1(Cube(), 0xFF, 0, L"c"));
  const d3D_Pgons1 cube = PartsA_ToPgonsA(model).Get(0);
  // At angle 0 the four corners of a face share one normal, so there are 6 rather than 24.
  EXPECT_EQ(cube.GetNormalCount(), 6);
  EXPECT_EQ(cube.Polys()[2][0].y, cube.Polys()[2][3].y);
}

// Drawing model to array mesh to vector mesh and back: the mesh forms keep
// normals and texture coordinates, the drawing model its positions, faces,
// lines, layers and colours.
TEST_F(PartsAToPgonsA, RoundTripThroughBothMeshes) {
  PartsA model;
  model.SetName(L"round");
  Parts grid = Grid(4);
  grid.SetLine(P3(0, 0, 5), P3(1, 0, 5));
  model.Add(Parts1(grid, 0x123456, 0, L"grid"));
  model.Add(Parts1(Cube(), 0xFF0000, 0, L"cube"));
  const d3D_PgonsA mesh = PartsA_ToPgonsA(model);
  const d3D_PgonsA again = To_PgonsA(To_GonsA(mesh));
  ASSERT_EQ(again.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const d3D_Pgons1 a = mesh.Get(i);
    const d3D_Pgons1 b = again.Get(i);
    // Compared without tolerance: neither values nor order may change on the way through the
    // vector mesh.
    EXPECT_EQ(Values(a.Normals()), Values(b.Normals()));
    EXPECT_EQ(a.TexUVs().GetCount(), b.TexUVs().GetCount());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetColor(), b.GetColor());
  }
  const PartsA back = PgonsA_ToPartsA(again);
  EXPECT_EQ(back.GetName(), L"round");
  ASSERT_EQ(back.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const Parts1 a = model[i];
    const Parts1 b = back[i];
    EXPECT_EQ(b.GetLayer(), a.GetLayer());
    EXPECT_EQ(b.GetColor(), a.GetColor());
    EXPECT_EQ(Values(b.Positions()), Values(a.Positions()));
    ASSERT_EQ(b.GetFaceCount(), a.GetFaceCount());
    for (int f = 0; f < a.GetFaceCount(); ++f) {
      // Equal numbers, together with the equal positions above, show that no position was merged,
      // dropped or reordered.
      EXPECT_EQ(ToNumbers(b.GetFace(f).VertNos()), ToNumbers(a.GetFace(f).VertNos()));
    }
    ASSERT_EQ(b.GetLineCount(), a.GetLineCount());
    for (int l = 0; l < a.GetLineCount(); ++l) {
      EXPECT_EQ(b.GetLine(l).GetLineS(), a.GetLine(l).GetLineS());
      EXPECT_EQ(b.GetLine(l).GetLineE(), a.GetLine(l).GetLineE());
    }
  }
}

TEST_F(PartsAToPgonsA, LargeModelKeepsItsCounts) {
  PartsA model;
  // 2 * 224 * 224 triangles over 225 * 225 = 50625 merged positions; the face count is more than
  // 16 bits can hold.
  Parts grid = Grid(224);  // 100352 triangles
  model.Add(Parts1(grid, 0x808080, 0, L"grid"));
  const d3D_PgonsA mesh = PartsA_ToPgonsA(model);
  ASSERT_EQ(mesh.GetCount(), 1);
  EXPECT_EQ(mesh.Get(0).GetCount(), grid.GetFaceCount());
  EXPECT_EQ(mesh.Get(0).GetPositionCount(), grid.GetPositionCount());
  const PartsA back = PgonsA_ToPartsA(To_PgonsA(To_GonsA(mesh)));
  EXPECT_EQ(back.GetFaceCount(), grid.GetFaceCount());
  EXPECT_EQ(back.GetPositionCount(), grid.GetPositionCount());
  EXPECT_EQ(back[0].GetLayer(), L"grid");
}

}  // namespace
