#include <gtest/gtest.h>
#include <omp.h>

#include <map>
#include <string>
#include <vector>

#include "model/parts.h"
#include "tests/model/array_builders.h"
#include "tests/model/parts_builders.h"

namespace {

using Numbers = std::vector<std::int32_t>;

// How many ridges of each type.
std::map<char, int> Types(const Parts& p) {
  std::map<char, int> types;
  for (const Edge1& e : p.Edges().Elements()) ++types[char(e.GetType())];
  return types;
}

TEST(Ridges, CubeGivesTwelveSharpRidges) {
  Parts cube = Cube();
  EXPECT_EQ(cube.MakeEdge(), 1);
  EXPECT_EQ(Types(cube), (std::map<char, int>{{'N', 12}}));
  EXPECT_EQ(cube.GetLineCount(), 12);
  for (const Edge1& e : cube.Edges().Elements()) {
    EXPECT_GE(e.GetFaceNoL(), 0);
    EXPECT_GE(e.GetFaceNoR(), 0);
    EXPECT_EQ(e.IsSharp(), 0);
  }
  for (const Face& f : cube.Faces().Elements()) {
    for (std::int32_t e : f.EdgeNos()) EXPECT_GE(e, 0);
  }
  // A second run adds nothing.
  cube.MakeEdge();
  EXPECT_EQ(cube.GetEdgeCount(), 12);
  EXPECT_EQ(cube.GetLineCount(), 12);
}

TEST(Ridges, FoldAngleAgainstTheSmoothingAngle) {
  struct Case {
    double fold;
    char shared;
  };
  const Case cases[] = {{0, 'e'}, {20, 'h'}, {29.9, 'h'}, {30.1, 'N'}, {90, 'N'}};
  for (const Case& c : cases) {
    Parts p = Fold(c.fold);
    p.MakeEdge();
    ASSERT_EQ(p.GetEdgeCount(), 5) << c.fold;
    // The shared side is the first side of the first face.
    const Edge1 shared = p.GetEdge(0);
    EXPECT_EQ(shared.GetType(), c.shared) << c.fold;
    EXPECT_EQ(shared.GetFaceNoL(), 0);
    EXPECT_EQ(shared.GetFaceNoR(), 1);
    EXPECT_EQ(Types(p)['N'], c.shared == 'N' ? 5 : 4) << c.fold;
    EXPECT_EQ(p.GetLineCount(), c.shared == 'N' ? 5 : 4) << c.fold;
  }
}

TEST(Ridges, SidesRunningTheSameWayAreNotPaired) {
  Parts p;
  p.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0.5, 1, 0));
  p.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0.5, -1, 0));
  p.MakeEdge();
  EXPECT_EQ(p.GetEdgeCount(), 6);
  EXPECT_EQ(Types(p)['N'], 6);
  EXPECT_EQ(p.GetEdge(0).GetFaceNoR(), -1);
  EXPECT_EQ(p.GetEdge(3).GetLineS(), 0);
  EXPECT_EQ(p.GetEdge(3).GetLineE(), 1);
}

TEST(Ridges, LinesBecomeSharpRidgesWhenThereAreNone) {
  Parts p = Fold(90);
  p.SetLine(P3(0, 0, 0), P3(1, 0, 0));  // along the shared side
  p.SetLine(P3(5, 5, 5), P3(6, 6, 6));
  p.MakeEdge();
  const Edge1 first = p.GetEdge(0);
  EXPECT_EQ(first.GetType(), 'l');
  EXPECT_EQ(first.IsSharp(), 1);
  EXPECT_EQ(first.GetFaceNoL(), 0);  // found by SetEdge
  EXPECT_EQ(first.GetFaceNoR(), 1);
  EXPECT_EQ(p.GetEdge(1).GetType(), 'l');
  EXPECT_EQ(p.GetEdgeCount(), 2 + 4);  // the shared side is not added again
  EXPECT_EQ(p.GetLineCount(), 2 + 4);
}

TEST(Ridges, FacesWithoutAreaGiveNoSides) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 1);  // on one line
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}}), 1);
  p.MakeEdge();
  EXPECT_EQ(p.GetEdgeCount(), 0);
  EXPECT_EQ(ToNumbers(p.GetFace(0).EdgeNos()), (Numbers{-1, -1, -1}));
}

TEST(Ridges, NonManifoldSidesPairInListOrder) {
  // Three faces on the side a-b: the first pairs with the second (the
  // first later one running back), the third stays alone.
  Parts p;
  const P3 a(0, 0, 0);
  const P3 b(1, 0, 0);
  p.SetFace(a, b, P3(0.5, 1, 0));
  p.SetFace(b, a, P3(0.5, -1, 0));
  p.SetFace(a, b, P3(0.5, 0, 1));
  p.MakeEdge();
  int onSide = 0;
  for (const Edge1& e : p.Edges().Elements()) {
    if ((e.GetLineS() == 0 && e.GetLineE() == 1) || (e.GetLineS() == 1 && e.GetLineE() == 0)) {
      ++onSide;
      if (onSide == 1) {
        EXPECT_EQ(e.GetFaceNoL(), 0);
        EXPECT_EQ(e.GetFaceNoR(), 1);
      } else {
        EXPECT_EQ(e.GetFaceNoL(), 2);
        EXPECT_EQ(e.GetFaceNoR(), -1);
      }
    }
  }
  EXPECT_EQ(onSide, 2);
  // Each face's side takes the first ridge on its pair.
  EXPECT_EQ(p.GetFace(2).EdgeNos()[0], p.GetFace(0).EdgeNos()[0]);
}

TEST(Ridges, VertexRecordsGetTheirRidges) {
  Parts p = Cube();
  p.SetVertex(P3(0, 0, 0), 0);
  p.SetVertex(P3(9, 9, 9), 1);  // on no ridge
  p.MakeEdge();
  EXPECT_EQ(p.GetVertex(0).GetCountE(), 3);
  EXPECT_EQ(p.GetVertex(1).GetCountE(), 0);
  EXPECT_EQ(p.GetVertex(1).IsSharp(), 1);
  const Point corner = p.GetVertex(0);
  for (std::int32_t e : corner.EdgeNos()) {
    const Edge1 edge = p.GetEdge(e);
    EXPECT_TRUE(edge.GetLineS() == 0 || edge.GetLineE() == 0);
  }
}

TEST(Ridges, StaleNumbersInFacesStayOutsideThePositions) {
  Parts p = Cube();
  p.SetFace(6, Face(Numbers{0, 100, -5}, 1));    // a face with bad numbers
  p.SetFace(7, Face(Numbers{-2, -3, 1, 2}, 1));  // a side between two of them
  p.SetVertex(P3(0, 0, 0), 0);
  p.SetVertex(0, Point(-3, 0));
  EXPECT_EQ(p.MakeEdge(), 1);
  EXPECT_EQ(p.GetPositionCount(), 8);  // nothing added for the bad numbers
  // The side -3 to 1 is a ridge like any other; -2 to -3 is none.
  EXPECT_EQ(p.GetVertex(0).GetCountE(), 1);
  for (const Edge1& e : p.Edges().Elements()) {
    EXPECT_FALSE(e.GetLineS() < 0 && e.GetLineE() < 0);
  }
  EXPECT_EQ(p.GetFace(7).EdgeNos()[0], -1);
  EXPECT_GE(p.GetFace(7).EdgeNos()[1], 0);
}

// The same result for any number of threads, on a part large enough to be
// shared out.
TEST(Ridges, SameResultWithOneAndFourThreads) {
  auto run = [](int threads) {
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    Parts p = Grid(130);  // enough faces and sides to be shared out
    p.SetVertex(P3(3, 4, std::sin(3 * 0.1) * std::cos(4 * 0.13)), 0);
    p.MakeEdge();
    omp_set_num_threads(before);
    return p;
  };
  const Parts one = run(1);
  const Parts four = run(4);
  ASSERT_EQ(one.GetEdgeCount(), four.GetEdgeCount());
  ASSERT_GT(one.GetEdgeCount(), 50000);
  for (int i = 0; i < one.GetEdgeCount(); ++i) {
    const Edge1 a = one.GetEdge(i);
    const Edge1 b = four.GetEdge(i);
    ASSERT_EQ(a.GetLineS(), b.GetLineS());
    ASSERT_EQ(a.GetLineE(), b.GetLineE());
    ASSERT_EQ(a.GetType(), b.GetType());
    ASSERT_EQ(a.GetFaceNoL(), b.GetFaceNoL());
    ASSERT_EQ(a.GetFaceNoR(), b.GetFaceNoR());
  }
  for (int i = 0; i < one.GetFaceCount(); ++i) {
    ASSERT_EQ(ToNumbers(one.GetFace(i).EdgeNos()), ToNumbers(four.GetFace(i).EdgeNos()));
  }
  EXPECT_EQ(ToNumbers(one.GetVertex(0).EdgeNos()), ToNumbers(four.GetVertex(0).EdgeNos()));
  EXPECT_EQ(one.GetVertex(0).GetCountE(), 6);
}

}  // namespace
