#include "model/mesh_triangulation.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/model/mesh_fixtures.h"

namespace {

using namespace mesh_fixtures;

TEST(GonTriangulation, CornerListsComeBackAsTriangles) {
  // A square 0-3, a copy of corner 0 at 4, and an L-shape 5-10.
  const std::vector<V3> pnts{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5},
                             {2, 0, 5}, {2, 1, 5}, {1, 1, 5}, {1, 2, 5}, {0, 2, 5}};
  struct Case {
    std::string name;
    PolyCorners pia;
    Polys expected;
  };
  const Case cases[] = {
      {"two corners", {{0, 0, 0}, {1, 0, 0}}, {}},
      {"triangle as it is", {{0, 7, 8}, {1, 7, 9}, {2, 7, 9}}, {{{0, 7, 8}, {1, 7, 9}, {2, 7, 9}}}},
      {"closed triangle as it is",
       {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {0, 1, 1}},
       {{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {0, 1, 1}}}},
      // Normal and texture numbers travel with their corners.
      {"square",
       {{0, 10, 20}, {1, 11, 21}, {2, 12, 22}, {3, 13, 23}},
       {{{0, 10, 20}, {1, 11, 21}, {2, 12, 22}}, {{2, 12, 22}, {3, 13, 23}, {0, 10, 20}}}},
      // Position 4 has the coordinates of 0: it is found as 0, one vertex.
      {"equal coordinates under another number",
       {{4, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
       {{{4, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{2, 2, 2}, {3, 3, 3}, {4, 0, 0}}}},
      // The reflex corner 8 is never an ear.
      {"L-shape",
       {C(5), C(6), C(7), C(8), C(9), C(10)},
       {{C(5), C(6), C(7)}, {C(8), C(9), C(10)}, {C(5), C(7), C(8)}, {C(8), C(10), C(5)}}},
      {"L-shape run the other way",
       {C(10), C(9), C(8), C(7), C(6), C(5)},
       {{C(10), C(9), C(8)}, {C(8), C(7), C(6)}, {C(5), C(10), C(8)}, {C(8), C(6), C(5)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gon_Triangulation(pnts, c.pia), c.expected);
  }
}

TEST(GonsTriangulation, PartKeepsItsListsAndLosesShortPolygons) {
  Gons1 part = MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                        {{C(0)}, {C(0), C(1), C(2)}, {C(0), C(1)}, {C(0), C(1), C(2), C(3)}});
  part.SetNormal({{0, 0, 1}});
  part.SetLine({{0, 1, 2}});
  part.SetName(L"wood");
  const Gons1 out = Gons_Triangulation(part);
  EXPECT_EQ(out.Polys(), (Polys{{C(0), C(1), C(2)}, {C(0), C(1), C(2)}, {C(2), C(3), C(0)}}));
  EXPECT_EQ(out.Positions(), part.Positions());
  EXPECT_EQ(out.Normals(), part.Normals());
  EXPECT_EQ(out.Lines(), part.Lines());
  EXPECT_EQ(out.GetName(), L"wood");
  // Without positions nothing is looked at.
  const Gons1 bare = MakePart({}, {{C(0)}});
  EXPECT_EQ(Gons_Triangulation(bare).Polys(), bare.Polys());
}

// The part-wide position index must find what the plain scan finds.
// A part is triangulated already exactly when the triangulation gives its
// polygons back as they are.
TEST(GonsTriangulation, TriangulatedPartsComeBackAsTheyAre) {
  const std::vector<V3> pos{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    Polys polys;
    bool triangulated;
  };
  const Case cases[] = {
      {{}, true},
      {{{C(0), C(1), C(2)}, {C(0), C(2), C(3)}}, true},
      {{{C(0), C(1), C(2), C(0)}}, true},
      {{{C(0), C(1), C(2), C(3)}}, false},
      {{{C(0), C(1), C(2)}, {C(0), C(1)}}, false},
  };
  for (const Case& c : cases) {
    const Gons1 part = MakePart(pos, c.polys);
    EXPECT_EQ(Gons_IsTriangulated(part), c.triangulated) << c.polys.size();
    EXPECT_EQ(Gons_Triangulation(part).Polys() == part.Polys(), c.triangulated) << c.polys.size();
  }
}

TEST(GonsTriangulation, AgreesWithPolygonByPolygon) {
  const Gons1 part = WavyGrid(9, 7, 0.4);
  Polys expected;
  for (const auto& poly : part.Polys()) {
    for (const auto& t : Gon_Triangulation(part.Positions(), poly)) expected.push_back(t);
  }
  EXPECT_EQ(Gons_Triangulation(part).Polys(), expected);
}

// Corners the part-wide look-up must treat as the scan does: numbers
// outside the positions (they read as the origin), a position holding NaN
// (equal to nothing), -0.0 beside 0.0 and repeated coordinates.
TEST(GonsTriangulation, OddCornersAgreeWithPolygonByPolygon) {
  const double nan = std::nan("");
  const std::vector<V3> pos{{1, 0, 0}, {1, 1, 0},   {0, 1, 0}, {-0.0, 0, 0}, {0, 0, 0},
                            {2, 0, 0}, {2, 1, nan}, {1, 1, 0}, {0, 2, 0}};
  const Polys polys{
      {C(-1), C(0), C(1), C(2)},        // the origin by a negative number
      {C(0), C(1), C(2), C(99)},        // and by one past the end
      {C(4), C(0), C(1), C(2)},         // 0.0 is found as -0.0, the first
      {C(0), C(5), C(6), C(1), C(2)},   // the NaN corner is left out
      {C(3), C(0), C(7), C(8), C(2)},   // 7 repeats 1
      {C(-5), C(0), C(1), C(4), C(2)},  // the origin twice
  };
  const Gons1 part = MakePart(pos, polys);
  Polys expected;
  for (const auto& poly : polys) {
    for (const auto& t : Gon_Triangulation(pos, poly)) expected.push_back(t);
  }
  EXPECT_EQ(Gons_Triangulation(part).Polys(), expected);
  EXPECT_FALSE(expected.empty());
}

TEST(GonsATriangulation, SameResultOnOneAndFourThreads) {
  GonsA model = WavyModel(7);
  model.SetVisible(false);
  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  const GonsA one = GonsA_Triangulation(model);
  omp_set_num_threads(4);
  const GonsA four = GonsA_Triangulation(model);
  omp_set_num_threads(before);
  ASSERT_EQ(one.size(), model.size());
  ASSERT_EQ(four.size(), model.size());
  EXPECT_EQ(one.GetName(), L"waves");
  EXPECT_FALSE(one.IsVisible());
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(one[i].Polys(), four[i].Polys());
    EXPECT_EQ(one[i].Polys(), Gons_Triangulation(model[i]).Polys());
    EXPECT_EQ(one[i].GetName(), model[i].GetName());
    for (const auto& t : one[i].Polys()) EXPECT_EQ(t.size(), 3u);
  }
}

}  // namespace
