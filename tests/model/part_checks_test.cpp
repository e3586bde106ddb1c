#include "model/part_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/parts.h"
#include "settings/env.h"
#include "tests/model/array_builders.h"
#include "tests/model/parts_builders.h"
#include "tests/support/fresh_process.h"

namespace {

TEST(PartChecks, ConvexPartsGetNoDisplayCopy) {
  Parts p = Grid(2);
  p.SetFace(Points({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}), 1);
  EXPECT_EQ(p.CheckMakeParts(), 1);
  EXPECT_EQ(p.GetDrawPartsP(), nullptr);
  EXPECT_EQ(p.CheckMakeParts(), 1);
}

TEST(PartChecks, AnLShapedFaceIsCutIntoConvexPieces) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), 1);
  p.SetLine(P3(5, 5, 5), P3(6, 6, 6));
  p.SetPoint(P3(7, 7, 7));
  p.SetCircle(P3(9, 9, 9), 1, 0);
  p.SetEdge(P3(0, 0, 0), P3(2, 0, 0), 'w', -1, -1, 1);
  EXPECT_EQ(p.CheckMakeParts(), 1);
  const Parts* copy = p.GetDrawPartsP();
  ASSERT_NE(copy, nullptr);
  EXPECT_GE(copy->GetFaceCount(), 2);
  for (const Face& f : copy->Faces().Elements()) EXPECT_EQ(f.IsPaint(), 0);
  EXPECT_EQ(copy->GetPointCount(), 1);
  EXPECT_EQ(copy->GetCircleCount(), 0);
  EXPECT_EQ(copy->GetEdge(0).GetType(), 'w');  // the part's ridges first
  EXPECT_EQ(copy->GetEdge(0).IsSharp(), 1);
  EXPECT_GT(copy->GetEdgeCount(), 1);  // then the ones ridge building adds
  EXPECT_EQ(p.CheckMakeParts(), 0);
  EXPECT_EQ(p.GetDrawPartsP(), copy);
}

// A face of two loops, the second inside the first and running the other
// way: a square with a square hole. The display copy covers the ring and
// leaves the hole open.
TEST(PartChecks, AFaceWithAHoleIsCutAroundIt) {
  Parts p;
  p.SetFace(Points({{0, 0, 0},
                    {4, 0, 0},
                    {4, 4, 0},
                    {0, 4, 0},
                    {0, 0, 0},
                    {1, 1, 0},
                    {1, 2, 0},
                    {2, 2, 0},
                    {2, 1, 0},
                    {1, 1, 0}}),
            1);
  EXPECT_EQ(p.CheckMakeParts(), 1);
  const Parts* copy = p.GetDrawPartsP();
  ASSERT_NE(copy, nullptr);
  double area = 0;
  for (int i = 0; i < copy->GetFaceCount(); ++i) {
    const P3A piece = copy->GetPAFace(i);
    EXPECT_LE(piece.GetCount(), 4 + 2);  // convex pieces, not the whole ring
    area += piece.GetFaceNormal().z / 2;
    // No piece covers the middle of the hole.
    const P3 mid = (piece.GetExtent().min + piece.GetExtent().max) * 0.5;
    EXPECT_FALSE(mid.x > 1 && mid.x < 2 && mid.y > 1 && mid.y < 2) << i;
  }
  EXPECT_NEAR(area, 16 - 1, 1e-9);
  // The outline and the hole's outline are ridges on one side only.
  int open = 0;
  for (const Edge1& e : copy->Edges().Elements()) open += e.GetFaceNoR() < 0 ? 1 : 0;
  EXPECT_GE(open, 8);
}

TEST(PartChecks, SubdividedPartsGetTheirDivisionAsDisplayCopy) {
  Parts p = Cube();
  for (int i = 0; i < 8; ++i) p.SetVertex(p.GetPosition(i), 0);
  p.MakeEdge();
  p.SetCCS(1);
  EXPECT_EQ(p.CheckMakeParts(), 0);
  ASSERT_NE(p.GetDrawPartsP(), nullptr);
  EXPECT_EQ(p.GetDrawParts().GetFaceCount(), 24);
  p.Move(P3(10, 0, 0));  // the display copy follows
  EXPECT_GT(p.GetDrawParts().GetPosition(0).x, 9);
}

// Switched off, no part is checked: an L-shaped face gets no display copy.
// The switch is read once per process, so this runs in a process of its own,
// which takes the setting out again before the rest of the run could read it.
TEST(PartChecksFresh, DISABLED_CheckConvexOffLeavesConcaveFacesAlone) {
  QUENTA_FRESH_PROCESS_ONLY();
  Env settings(Profile::GetReg_Common().c_str());
  ASSERT_EQ(settings.SetInt(L"Parts", L"CheckConvex", 0), 1);
  EXPECT_EQ(Parts_CheckConvex(), 0);
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), 1);
  EXPECT_EQ(p.CheckMakeParts(), 1);
  EXPECT_EQ(p.GetDrawPartsP(), nullptr);
  settings.SetStr(L"Parts", L"CheckConvex", nullptr);
  EXPECT_EQ(Parts_CheckConvex(), 1);
}

TEST(PartChecks, CheckConvexSettingIsRead) {
  EXPECT_EQ(Parts_CheckConvex(), 1);  // the default
  EXPECT_TRUE(quenta_test::run_in_fresh_process(
      "PartChecksFresh.DISABLED_CheckConvexOffLeavesConcaveFacesAlone"));
}

TEST(PartChecks, ProjectionCacheProjectsOnlyWhatIsNew) {
  Parts p;
  p.SetLine(P3(0, 0, 0), P3(1, 2, 3));
  const Prj plan(Eye('n'));
  ASSERT_EQ(p.Make2d(plan), 1);
  ASSERT_EQ(p.GetPositions2D().GetCount(), 2);
  const P3 before = p.GetPositions2D()[1];
  EXPECT_NEAR(before.x, 1.0, 1e-9);
  EXPECT_NEAR(before.z, 2.0, 1e-9);  // seen from above: y upward on the image
  // A position changed behind the cache's back is not projected again for
  // the same eye; a new one is.
  p.SetPosition(1, P3(7, 7, 7));
  p.SetLine(P3(0, 0, 0), P3(4, 5, 6));
  ASSERT_EQ(p.Make2d(plan), 1);
  EXPECT_EQ(p.GetPositions2D()[1], before);
  EXPECT_NEAR(p.GetPositions2D()[2].x, 4.0, 1e-9);
  // Another eye projects everything.
  p.Make2d(Prj(Eye('R')));
  EXPECT_NE(p.GetPositions2D()[1], before);
  EXPECT_EQ(p.Check2dCount(), 1);

  const Scale scale;
  ASSERT_EQ(p.Make2dS(scale), 1);
  EXPECT_EQ(p.GetPositionsDev().GetCount(), 3);
  const P3 q = p.GetPositions2D()[2];
  EXPECT_EQ(p.GetPositionsDev()[2], scale.Ps(q.x, q.z));
  EXPECT_EQ(p.Check2dSCount(), 1);
}

TEST(PartChecks, ReadBlock) {
  const std::vector<std::wstring> lines = {L"2", L"a", L"b", L"c"};
  EXPECT_EQ(Parts_ReadBlock(lines, 0), L"2\r\na\r\nb\r\n");
  EXPECT_EQ(Parts_ReadBlock(lines, 3), L"c\r\n");
  EXPECT_EQ(Parts_ReadBlock(lines, 4), L"");
  EXPECT_EQ(Parts_ReadBlock(lines, -1), L"");
  EXPECT_EQ(Parts_ReadBlock({L"9", L"x"}, 0), L"9\r\nx\r\n");
  EXPECT_EQ(Parts_ReadBlock({L"-3", L"x"}, 0), L"");
}

}  // namespace
