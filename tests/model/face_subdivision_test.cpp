/*
 * Checks Parts::GetCCS, which divides a face into one quad per corner and smooths the shape by
 * moving points, against counts and positions worked out by hand. The builders make a closed cube
 * and an open square, add vertex records at the corners and then call MakeEdge, before anything is
 * divided. Vertex records decide which corners may move; the level argument, limited by a static
 * setting, decides how many times the division repeats. Debug_CCS_Check is tested separately,
 * since it can change the mode of the part it is given.
 */
#include "model/face_subdivision.h"

#include <gtest/gtest.h>

#include <vector>

#include "settings/profile.h"
#include "tests/model/array_builders.h"
#include "tests/model/parts_builders.h"

namespace {

// The unit cube with a smooth vertex record at each corner.
Parts SmoothCube() {
  Parts p = Cube();
  // The second argument 0 makes a corner smooth and free to move. Without a record it would stay
  // put, as in CornersWithoutVertexRecordsStay.
  for (int i = 0; i < 8; ++i) p.SetVertex(p.GetPosition(i), 0);
  p.MakeEdge();
  return p;
}

// The unit square as one face with a vertex record at each corner.
Parts OpenSquare(bool sharpFirst = false) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1);
  for (int i = 0; i < 4; ++i) p.SetVertex(p.GetPosition(i), sharpFirst && i == 0 ? 1 : 0);
  p.MakeEdge();
  return p;
}

bool HasPosition(const Parts& p, const P3& q) {
  for (int i = 0; i < p.GetPositionCount(); ++i) {
    if (p.GetPosition(i) == q) return true;
  }
  return false;
}

// The comparisons are strict, so a point left on the cube's surface, such as an unmoved corner,
// counts as outside.
bool InsideUnitCube(const P3& q) {
  return q.x > 0 && q.x < 1 && q.y > 0 && q.y < 1 && q.z > 0 && q.z < 1;
}

TEST(FaceSubdivision, CubeOnceGivesTwentyFourQuadsInside) {
  const Parts cube = SmoothCube();
  Parts out;
  ASSERT_EQ(cube.GetCCS(&out, 1), &out);
  EXPECT_EQ(out.GetFaceCount(), 24);
  for (const Face& f : out.Faces().Elements()) EXPECT_EQ(f.GetCountV(), 4);
  // The cube itself is unchanged.
  EXPECT_EQ(cube.GetFaceCount(), 6);
  EXPECT_EQ(cube.GetPositionCount(), 8);
  // The vertex points of the corners come first; they moved inside.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(InsideUnitCube(out.GetPVertex(i))) << i;
  // The mean of the edge's ends (0, 0, 0) and (1, 0, 0) and the centres of its two faces, (0.5,
  // 0.5, 0) and (0.5, 0, 0.5): (2, 0.5, 0.5) / 4.
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0.125, 0.125)));  // an edge point
  EXPECT_EQ(out.GetVertexCount(), 8 + 12 + 6);
  // Each of the 12 edges splits in two and each of the 6 faces gains 4 inner edges: 24 + 24.
  EXPECT_EQ(out.GetEdgeCount(), 48);
}

TEST(FaceSubdivision, BothDivisionsOfACube) {
  Profile own(L"");
  ASSERT_NE(own.SetInt(L"Debug", L"Parts::CCS_FDivMove", 0), 0);
  Parts stepwise;
  SmoothCube().GetCCS(&stepwise, 1);
  own.SetInt(L"Debug", L"Parts::CCS_FDivMove", 1);
  Parts combined;
  SmoothCube().GetCCS(&combined, 1);
  EXPECT_EQ(stepwise.GetFaceCount(), 24);
  EXPECT_EQ(combined.GetFaceCount(), 24);
  EXPECT_EQ(stepwise.GetEdgeCount(), combined.GetEdgeCount());
}

TEST(FaceSubdivision, OpenSquareCornersMoveAlongTheBorder) {
  Parts out;
  OpenSquare().GetCCS(&out, 1);
  EXPECT_EQ(out.GetFaceCount(), 4);
  // 6/8 of the corner and 1/8 of each neighbour.
  EXPECT_TRUE(HasPosition(out, P3(0.125, 0.125, 0)));
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0, 0)));  // edge points are midpoints
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0.5, 0)));
  EXPECT_FALSE(HasPosition(out, P3(0, 0, 0)));

  Parts sharp;
  OpenSquare(true).GetCCS(&sharp, 2);
  EXPECT_TRUE(HasPosition(sharp, P3(0, 0, 0)));  // a sharp corner stays
  // Each level turns a quad into four: 1, 4, 16.
  EXPECT_EQ(sharp.GetFaceCount(), 16);
}

TEST(FaceSubdivision, CornersWithoutVertexRecordsStay) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1);
  p.MakeEdge();
  Parts out;
  p.GetCCS(&out, 2);
  EXPECT_EQ(out.GetFaceCount(), 16);
  EXPECT_TRUE(HasPosition(out, P3(0, 0, 0)));
  EXPECT_TRUE(HasPosition(out, P3(1, 1, 0)));
}

// A vertex record on no ridge in the middle of the list used to make the
// ridge lists again there, dropping the vertex points already made.
TEST(FaceSubdivision, AVertexOnNoRidgeLeavesTheOthersMoved) {
  Parts plain;
  OpenSquare().GetCCS(&plain, 1);
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1);
  p.SetVertex(P3(0, 0, 0), 0);
  p.SetVertex(P3(1, 0, 0), 0);
  p.SetVertex(P3(5, 5, 5), 0);
  p.SetVertex(P3(1, 1, 0), 0);
  p.SetVertex(P3(0, 1, 0), 0);
  p.MakeEdge();
  Parts out;
  p.GetCCS(&out, 1);
  EXPECT_TRUE(HasPosition(out, P3(0.125, 0.125, 0)));
  // The corner (1, 0, 0) moves to 6/8 + 1/8 = 0.875 in x and 1/8 in y. Like (0, 0, 0), it was
  // recorded before the stray vertex.
  EXPECT_TRUE(HasPosition(out, P3(0.875, 0.125, 0)));
  EXPECT_FALSE(HasPosition(out, P3(0, 0, 0)));
  EXPECT_EQ(out.GetFaceCount(), plain.GetFaceCount());
}

// Level 0 still divides once, but corners keep their places and new points are plain edge
// midpoints and face centres.
TEST(FaceSubdivision, LevelZeroDividesWithoutMoving) {
  Parts out;
  SmoothCube().GetCCS(&out, 0);
  EXPECT_EQ(out.GetFaceCount(), 24);
  EXPECT_TRUE(HasPosition(out, P3(0, 0, 0)));
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0, 0)));
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0.5, 0)));
}

TEST(FaceSubdivision, TheLevelSettingLimitsTheLevels) {
  ASSERT_NE(Parts::SetCCS_DivMax(2), 0);
  EXPECT_EQ(Parts::GetCCS_DivMax(), 2);
  Parts out;
  OpenSquare().GetCCS(&out, 5);
  EXPECT_EQ(out.GetFaceCount(), 16);
  // A negative maximum lifts the limit of 2, so three levels give 4 * 4 * 4 = 64 faces. The
  // setting is static and would otherwise still hold for later calls.
  Parts::SetCCS_DivMax(-1);
  OpenSquare().GetCCS(&out, 3);
  EXPECT_EQ(out.GetFaceCount(), 64);
}

TEST(FaceSubdivision, AClosedLoopIsDividedAsGivenOnce) {
  Parts closed;
  closed.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), 1);
  closed.MakeEdge();
  Parts out;
  closed.GetCCS(&out, 1);
  EXPECT_EQ(out.GetFaceCount(), 4);
  // The repeated first point must not count as a fifth corner: that would give five quads and a
  // centre at 2 / 5 = 0.4.
  EXPECT_TRUE(HasPosition(out, P3(0.5, 0.5, 0)));
}

// A division mode other than 0 and 1 comes only from stored files.
struct StoredParts : Parts {
  explicit StoredParts(const Parts& p) : Parts(p) {}
  void SetMode(std::int32_t mode) { type = mode; }
};

TEST(FaceSubdivision, DebugCheckSwitchesSmallSmoothPartsOn) {
  StoredParts p(SmoothCube());
  EXPECT_EQ(Debug_CCS_Check(p), 0);  // mode 0
  p.SetMode(1);
  EXPECT_EQ(Debug_CCS_Check(p), 0);
  p.SetMode(2);
  EXPECT_EQ(Debug_CCS_Check(p), 1);
  EXPECT_EQ(p.GetType(), 1);
  EXPECT_EQ(p.GetCCS_Count(), 1);

  // Mode 2 again, but with all vertices and ridges sharp, so there is nothing to smooth and the
  // check answers 0.
  StoredParts sharp(SmoothCube());
  for (int i = 0; i < 8; ++i) sharp.SetVertex(i, Point(i, 1));
  for (int i = 0; i < sharp.GetEdgeCount(); ++i) {
    Edge1 e = sharp.GetEdge(i);
    e.SetSharp(1);
    sharp.SetEdge(i, e);
  }
  sharp.SetMode(2);
  EXPECT_EQ(Debug_CCS_Check(sharp), 0);

  StoredParts large(Grid(8));  // 128 faces
  large.SetMode(2);
  EXPECT_EQ(Debug_CCS_Check(large), 0);
}

TEST(FaceSubdivision, EveryTriangleOfALargeGridBecomesThreeQuads) {
  Parts grid = Grid(60);
  for (int i = 0; i < grid.GetPositionCount(); ++i) grid.SetVertex(grid.GetPosition(i), 0);
  grid.MakeEdge();
  Parts out;
  grid.GetCCS(&out, 1);
  EXPECT_EQ(out.GetFaceCount(), 3 * grid.GetFaceCount());
}

}  // namespace
