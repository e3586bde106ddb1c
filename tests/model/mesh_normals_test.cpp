#include "model/mesh_normals.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

#include "geometry/array_convert.h"
#include "geometry/normal.h"
#include "model/mesh_convert.h"
#include "model/vector_mesh_ops.h"
#include "tests/model/mesh_fixtures.h"

namespace {

using namespace mesh_fixtures;

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

V3 CornerNormal(const Gons& g, const VL3& corner) { return V3_get(g.Normals(), corner.y); }

V3 Dir(double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {std::cos(a), std::sin(a), 0.0};
}

// Sixteen quads around the z axis whose face normals point at
// first + 22.5 k degrees; face k runs from vertex k to vertex k + 1.
Gons1 Band(double first) {
  std::vector<V3> pos;
  for (int j = 0; j < 16; ++j) {
    const V3 d = Dir(first - 11.25 + 22.5 * j) * 10.0;
    pos.push_back({d.x, d.y, 0.0});
    pos.push_back({d.x, d.y, 1.0});
  }
  Polys polys;
  for (int k = 0; k < 16; ++k) {
    const int b0 = 2 * k, b1 = 2 * ((k + 1) % 16);
    polys.push_back({C(b0), C(b1), C(b1 + 1), C(b0 + 1)});
  }
  return MakePart(pos, polys);
}

// Corner i of every band face lies on the edge shared with the face before
// (i = 0, 3) or after (i = 1, 2).
int Neighbour(int k, int corner) {
  return (corner == 0 || corner == 3) ? (k + 15) % 16 : (k + 1) % 16;
}

TEST(GonsCalcNormal, CubeKeepsThreeNormalsAtEveryCorner) {
  for (int angle : {30, 91}) {
    SCOPED_TRACE(angle);
    Gons1 cube = Cube();
    ASSERT_TRUE(Gons_CalcNormal(&cube, std::uint16_t(angle)));
    ASSERT_EQ(cube.GetCountNormal(), 24);
    std::map<std::int32_t, std::set<std::tuple<double, double, double>>> at;
    for (const auto& poly : cube.Polys()) {
      const V3 face = V3_GetNormal(
          {cube.Positions()[poly[0].x], cube.Positions()[poly[1].x], cube.Positions()[poly[2].x]});
      for (const VL3& c : poly) {
        const V3 n = CornerNormal(cube, c);
        ExpectNear(n, face.Normalized());
        at[c.x].insert({n.x, n.y, n.z});
      }
    }
    ASSERT_EQ(at.size(), 8u);
    for (const auto& [p, normals] : at) EXPECT_EQ(normals.size(), 3u) << p;
  }
}

TEST(GonsCalcNormal, BandOffTheAxesBlendsWithinTheAngle) {
  struct Case {
    int angle;
    bool blends;
  };
  for (const Case& c : {Case{30, true}, Case{20, false}}) {
    SCOPED_TRACE(c.angle);
    Gons1 band = Band(11.25);
    ASSERT_TRUE(Gons_CalcNormal(&band, std::uint16_t(c.angle)));
    for (int k = 0; k < 16; ++k) {
      for (int i = 0; i < 4; ++i) {
        const V3 own = Dir(11.25 + 22.5 * k);
        const V3 other = Dir(11.25 + 22.5 * Neighbour(k, i));
        ExpectNear(CornerNormal(band, band.Polys()[k][i]),
                   c.blends ? (own + other).Normalized() : own);
      }
    }
  }
}

// Faces whose normal lies on the x or y axis neither blend nor are blended.
TEST(GonsCalcNormal, BandOnTheAxesKeepsAxisFacesApart) {
  Gons1 band = Band(0.0);
  ASSERT_TRUE(Gons_CalcNormal(&band, 30));
  auto onAxis = [](int k) { return k % 4 == 0; };
  for (int k = 0; k < 16; ++k) {
    for (int i = 0; i < 4; ++i) {
      const int n = Neighbour(k, i);
      const V3 own = Dir(22.5 * k);
      const V3 expected = (onAxis(k) || onAxis(n)) ? own : (own + Dir(22.5 * n)).Normalized();
      SCOPED_TRACE(testing::Message() << "face " << k << " corner " << i);
      ExpectNear(CornerNormal(band, band.Polys()[k][i]), expected);
    }
  }
}

TEST(GonsCalcNormal, FlatOrSmoothByAngle) {
  // Two coplanar triangles and a third folded up by 45 degrees, turned so
  // that no normal lies on an axis or a coordinate plane.
  Gons1 part = MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 1}},
                        {{C(0), C(1), C(2)}, {C(2), C(3), C(0)}, {C(0), C(3), C(4)}});
  Gons_Rotate(&part, {0.3, 0.5, 0.7});
  const auto& p = part.Positions();
  const V3 flat = V3_GetNormal({p[0], p[1], p[2]}).Normalized();
  struct Case {
    int angle;
    int normals;  // one per polygon when flat, one per corner when smooth
    bool foldBlends;
  };
  const Case cases[] = {{0, 3, false},  {180, 3, false}, {1000, 3, false},
                        {179, 9, true}, {46, 9, true},   {44, 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Gons1 g = part;
    ASSERT_TRUE(Gons_CalcNormal(&g, std::uint16_t(c.angle)));
    EXPECT_EQ(g.GetCountNormal(), c.normals);
    for (std::size_t f = 0; f < 3; ++f) {
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g.Polys()[f][i].y, c.normals == 3 ? std::int32_t(f) : std::int32_t(3 * f + i));
      }
    }
    // Corners of the coplanar pair off the fold keep the plane's normal.
    ExpectNear(CornerNormal(g, g.Polys()[0][1]), flat);
    const V3 atFold = CornerNormal(g, g.Polys()[0][0]);
    if (c.foldBlends) {
      EXPECT_GT((atFold - flat).Length(), 0.01);
    } else {
      ExpectNear(atFold, flat);
    }
  }
}

TEST(GonsCalcNormal, DegenerateAndEmptyParts) {
  // A zero-area polygon keeps a zero normal; positions past the end read as
  // the origin and share with nobody.
  Gons1 g = MakePart({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{C(0), C(1), C(2)}, {C(0), C(9), C(1)}});
  ASSERT_TRUE(Gons_CalcNormal(&g, 30));
  for (const auto& poly : g.Polys()) {
    for (const VL3& c : poly) EXPECT_EQ(CornerNormal(g, c), V3());
  }
  Gons1 noPolys = MakePart({{0, 0, 0}}, {});
  Gons1 noPositions = MakePart({}, {{C(0), C(1), C(2)}});
  EXPECT_FALSE(Gons_CalcNormal(&noPolys, 30));
  EXPECT_FALSE(Gons_CalcNormal(&noPositions, 30));
  EXPECT_EQ(noPositions.GetCountNormal(), 0);
  EXPECT_EQ(noPositions.Polys()[0][0].y, -1);
}

// The array mesh weights faces by area; on the cube and on flat parts it
// agrees with the vector mesh.
TEST(CalcVertexNormal, AgreesWithTheVectorMeshWhereWeightsDoNotMatter) {
  GonsA model;
  model.push_back(Cube());
  const d3D_Pgons1 cube = To_PgonsA(model).Get(0);
  for (double angle : {-5.0, 0.0, 30.0, 180.0}) {
    SCOPED_TRACE(angle);
    const d3D_Pgons1 out = CalcVertexNormal(cube, angle);
    Gons1 expected = Cube();
    Gons_CalcNormal(&expected, std::uint16_t(angle < 0 ? 0 : angle));
    ASSERT_EQ(out.GetNormalCount(), expected.GetCountNormal());
    for (std::int32_t f = 0; f < out.GetCount(); ++f) {
      const Pi3A poly = out.GetPoly(f);
      for (int i = 0; i < poly.GetSize(); ++i) {
        EXPECT_EQ(poly[i].y, expected.Polys()[std::size_t(f)][std::size_t(i)].y);
        const P3 n = out.Normals()[poly[i].y];
        ExpectNear({n.x, n.y, n.z},
                   CornerNormal(expected, expected.Polys()[std::size_t(f)][std::size_t(i)]));
        EXPECT_GE(poly[i].z, 0);  // texture coordinates were made first
      }
    }
  }
}

TEST(CalcVertexNormal, LargerFacesWeighMore) {
  // A big and a small face meeting at a fold, smoothed together.
  GonsA model;
  model.push_back(MakePart({{0, 0, 0}, {0, 1, 0}, {-4, 0, 1}, {0.25, 0, 1}},
                           {{C(0), C(1), C(2)}, {C(1), C(0), C(3)}}));
  const d3D_Pgons1 out = CalcVertexNormal(To_PgonsA(model).Get(0), 89.0);
  const P3 a = out.Normals()[out.GetPoly(0)[0].y];
  const P3 big = out.Normals()[out.GetPoly(0)[2].y];
  const P3 small = out.Normals()[out.GetPoly(1)[2].y];
  EXPECT_LT(a.Distance(big), a.Distance(small));
}

TEST(PgonsACalcVertexNormal, PartsWithoutPolygonsStayAsTheyAre) {
  GonsA model;
  model.push_back(Cube());
  Gons1 lines = MakePart({{0, 0, 0}, {1, 1, 1}}, {});
  lines.SetLine({{0, 1}});
  model.push_back(lines);
  const d3D_PgonsA in = To_PgonsA(model);
  const d3D_PgonsA out = PgonsA_CalcVertexNormal(in, 30.0);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out.Get(0).GetNormalCount(), 24);
  EXPECT_EQ(out.Get(1).GetNormalCount(), in.Get(1).GetNormalCount());
  EXPECT_EQ(out.Get(1).GetLineCount(), 1);
  EXPECT_EQ(in.Get(0).GetNormalCount(), 0);  // the argument is unchanged
}

TEST(GonsACalcNormal, SameResultOnOneAndFourThreads) {
  const GonsA model = WavyModel(7);
  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  const GonsA one = GonsA_ReCalcNormal(model, 30);
  omp_set_num_threads(4);
  const GonsA four = GonsA_ReCalcNormal(model, 30);
  omp_set_num_threads(before);
  ASSERT_EQ(one.size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(one[i].Normals(), four[i].Normals());
    EXPECT_EQ(one[i].Polys(), four[i].Polys());
    Gons1 serial = model[i];
    Gons_CalcNormal(&serial, 30);
    EXPECT_EQ(one[i].Normals(), serial.Normals());
  }
}

// A part of many corners is done on all threads: the same normals and
// numbers as on one, smooth and flat, and through the array mesh too.
TEST(GonsCalcNormal, LargePartSameOnOneAndFourThreads) {
  const Gons1 grid = WavyGrid(220, 110, 0.4);
  ASSERT_GT(grid.Polys().size() * 4, std::size_t(1) << 16);
  const int before = omp_get_max_threads();
  for (const std::uint16_t angle : {std::uint16_t(30), std::uint16_t(0)}) {
    Gons1 one = grid;
    Gons1 four = grid;
    omp_set_num_threads(1);
    Gons_CalcNormal(&one, angle);
    const d3D_Pgons1 arrayOne = CalcVertexNormal(To_Pgons1(grid), angle);
    omp_set_num_threads(4);
    Gons_CalcNormal(&four, angle);
    const d3D_Pgons1 arrayFour = CalcVertexNormal(To_Pgons1(grid), angle);
    EXPECT_EQ(one.Normals(), four.Normals()) << angle;
    EXPECT_EQ(one.Polys(), four.Polys()) << angle;
    EXPECT_EQ(ToVd3A(arrayOne.Normals()), ToVd3A(arrayFour.Normals())) << angle;
    for (std::size_t f = 0; f < arrayOne.Polys().size(); ++f) {
      const Pi3A& a = arrayOne.Polys()[f];
      const Pi3A& b = arrayFour.Polys()[f];
      ASSERT_EQ(a.GetSize(), b.GetSize());
      for (int k = 0; k < a.GetSize(); ++k) ASSERT_TRUE(a[k].x == b[k].x && a[k].y == b[k].y);
    }
  }
  omp_set_num_threads(before);
}

// Gons_CalcNormal followed by merging equal normals in order of first use
// along the corners: the result Gons_CalcPackedNormal must give.
Gons1 NormalsThenMerged(const Gons1& part, std::uint16_t angle) {
  Gons1 out = part;
  if (!Gons_CalcNormal(&out, angle)) return out;
  std::map<std::tuple<double, double, double>, std::int32_t> seen;
  std::vector<V3> merged;
  Polys polys = out.Polys();
  for (auto& poly : polys) {
    for (VL3& c : poly) {
      const V3 n = out.Normals()[std::size_t(c.y)];
      const bool nan = std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z);
      // -0.0 and 0.0 are one value; the first one met is kept.
      const auto key = std::tuple(n.x + 0.0, n.y + 0.0, n.z + 0.0);
      const auto found = nan ? seen.end() : seen.find(key);
      if (found != seen.end()) {
        c.y = found->second;
        continue;
      }
      c.y = std::int32_t(merged.size());
      if (!nan) seen.emplace(key, c.y);
      merged.push_back(n);
    }
  }
  out.SetNormal(merged);
  out.SetPoly(polys);
  return out;
}

// A fan of n triangles around the origin, all on one centre position.
Gons1 Fan(int n) {
  std::vector<V3> pos{{0, 0, 1}};
  Polys polys;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    pos.push_back({std::cos(a), std::sin(a), 0.2 * (k % 3)});
    polys.push_back({C(0), C(1 + k), C(1 + (k + 1) % n)});
  }
  return MakePart(pos, polys);
}

// Parts with a position where so many corners meet that pairs of them
// would cost too much: a face going round four positions forty times, a
// fan whose apex one face comes back to again and again, and a flat fan
// of faces of one direction with such a face.
std::vector<std::pair<const char*, Gons1>> CrowdedParts() {
  Polys looped(1);
  for (int k = 0; k < 160; ++k) looped[0].push_back(C(k % 4));
  Gons1 ring = Fan(200);
  Polys mixed = ring.Polys();
  mixed.emplace_back();
  for (int k = 0; k < 33; ++k) {
    mixed.back().push_back(C(0));
    mixed.back().push_back(C(1 + 6 * k));
  }
  std::vector<V3> level = ring.Positions();
  for (std::size_t i = 1; i < level.size(); ++i) level[i].z = 0.0;
  return {{"looped", MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, 0}}, looped)},
          {"mixed", MakePart(ring.Positions(), mixed)},
          {"level", MakePart(level, mixed)}};
}

TEST(GonsCalcPackedNormal, SameAsNormalsThenMerged) {
  // A flat grid has one normal on every position; a cube's corners keep
  // three apart; the odd part has a zero-area face, a corner off the
  // positions, a face through one position twice, an empty face and two
  // positions at one place.
  Gons1 odd =
      MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 1}},
               {{C(0), C(1), C(2)},
                {C(0), C(1), C(4)},
                {C(2), C(9), C(3)},
                {C(0), C(2), C(0), C(6)},
                {},
                {C(5), C(3), C(6)},
                {C(1), C(2), C(6)}});
  Gons1 flat = WavyGrid(200, 60, 0.0);
  std::vector<V3> level = flat.Positions();
  for (V3& p : level) p.z = 2.0;
  flat.SetPosition(level);
  // Crowded positions, whose normals are mostly distinct there.
  const std::vector<std::pair<const char*, Gons1>> crowded = CrowdedParts();
  std::vector<std::pair<const char*, Gons1>> parts = {{"cube", Cube()},
                                                      {"odd", odd},
                                                      {"flat", flat},
                                                      {"fan", Fan(40)},
                                                      {"wavy", WavyGrid(220, 110, 0.4)}};
  parts.insert(parts.end(), crowded.begin(), crowded.end());
  const int before = omp_get_max_threads();
  for (const auto& [name, part] : parts) {
    for (const std::uint16_t angle : {std::uint16_t(30), std::uint16_t(89), std::uint16_t(179)}) {
      SCOPED_TRACE(testing::Message() << name << " at " << angle);
      const Gons1 expected = NormalsThenMerged(part, angle);
      for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        Gons1 packed = part;
        ASSERT_TRUE(Gons_CalcPackedNormal(&packed, angle));
        ASSERT_EQ(packed.Normals().size(), expected.Normals().size());
        for (std::size_t i = 0; i < packed.Normals().size(); ++i) {
          ASSERT_EQ(std::memcmp(&packed.Normals()[i], &expected.Normals()[i], sizeof(V3)), 0) << i;
        }
        EXPECT_EQ(packed.Polys(), expected.Polys());
        EXPECT_EQ(packed.Positions(), part.Positions());
      }
    }
  }
  omp_set_num_threads(before);
  Gons1 noPolys = MakePart({{0, 0, 0}}, {});
  EXPECT_FALSE(Gons_CalcPackedNormal(&noPolys, 30));
  // Flat normals are not merged here: the part is left as it is.
  Gons1 cube = Cube();
  EXPECT_FALSE(Gons_CalcPackedNormal(&cube, 0));
  EXPECT_FALSE(Gons_CalcPackedNormal(&cube, 180));
  EXPECT_TRUE(cube.Normals().empty());
}

// The smooth normals of a part in the plainest steps, one position after
// another: each corner there in corner order adds, for every compatible
// corner, that face's normal to itself and its own face's normal to the
// corners of that face there; a corner left with nothing takes its own.
std::vector<V3> PlainSmoothNormals(const Gons& part, double angle) {
  const auto& polys = part.Polys();
  const auto& positions = part.Positions();
  std::vector<V3> face;
  struct Corner {
    std::int32_t position;
    std::size_t face;
  };
  std::vector<Corner> corners;
  for (std::size_t f = 0; f < polys.size(); ++f) {
    std::vector<V3> points;
    for (const VL3& c : polys[f]) {
      points.push_back(V3_get(positions, c.x));
      const bool inside = c.x >= 0 && std::size_t(c.x) < positions.size();
      corners.push_back({inside ? c.x : -1, f});
    }
    face.push_back(V3_GetNormal(points).Normalized());
  }
  const double cosine = std::cos((angle + 0.1) * std::numbers::pi / 180.0);
  const auto compatible = [&](std::size_t f, std::size_t g) {
    const V3& a = face[f];
    const V3& b = face[g];
    return (V3_GetDirection(a) == V3_GetDirection(b) || V3_Direction(a) == V3_Direction(b)) &&
           a.Normalized().Dot(b.Normalized()) >= cosine;
  };
  std::vector<V3> out(corners.size());
  std::map<std::int32_t, std::vector<std::size_t>> at;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    if (corners[k].position < 0) {
      out[k] = face[corners[k].face].Normalized();
    } else {
      at[corners[k].position].push_back(k);
    }
  }
  for (const auto& [p, ks] : at) {
    const std::size_t n = ks.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t f = corners[ks[i]].face;
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t g = corners[ks[j]].face;
        if (!compatible(f, g)) continue;
        for (std::size_t m = 0; m < n; ++m) {
          if (corners[ks[m]].face != g) continue;
          out[ks[i]] += face[g];
          out[ks[m]] += face[f];
        }
      }
      if (out[ks[i]] == V3()) out[ks[i]] = face[f];
    }
    for (std::size_t k : ks) out[k].Normalize();
  }
  return out;
}

// The part with every corner on a position of its own, then a degenerate
// face and a corner that numbers no position: the faces share nothing.
Gons1 Apart(const Gons1& part) {
  std::vector<V3> positions;
  Polys polys;
  for (const auto& poly : part.Polys()) {
    polys.emplace_back();
    for (const VL3& c : poly) {
      polys.back().push_back(C(std::int32_t(positions.size())));
      positions.push_back(V3_get(part.Positions(), c.x));
    }
  }
  const auto n = std::int32_t(positions.size());
  positions.insert(positions.end(), 3, V3(2, 2, 2));
  polys.push_back({C(n), C(n + 1), C(n + 2)});
  polys.push_back({C(0), C(n + 10), C(1)});
  return MakePart(positions, polys);
}

// Parts whose corners meet in every way: a face through one position
// twice, a fan on one position, faces sharing nothing, a corner on none.
std::vector<std::pair<const char*, Gons1>> SmoothingParts() {
  Gons1 twice = MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0.2}, {0, 0, 1}},
                         {{C(0), C(1), C(2)}, {C(0), C(2), C(0), C(4)}, {C(2), C(3), C(0)}});
  return {{"cube", Cube()},
          {"twice", twice},
          {"fan", Fan(40)},
          {"wavy", WavyGrid(120, 90, 0.4)},
          {"apart", Apart(WavyGrid(120, 90, 0.4))},
          {"small apart", Apart(Fan(5))}};
}

TEST(GonsCornerNormals, CrowdedPositionsBlendAsThePlainStepsToRounding) {
  for (const auto& [name, part] : CrowdedParts()) {
    for (const std::uint16_t angle : {std::uint16_t(30), std::uint16_t(89), std::uint16_t(179)}) {
      SCOPED_TRACE(testing::Message() << name << " at " << angle);
      const std::vector<V3> plain = PlainSmoothNormals(part, angle);
      const std::vector<V3> made = Gons_CornerNormals(part, angle);
      ASSERT_EQ(made.size(), plain.size());
      for (std::size_t k = 0; k < made.size(); ++k) ExpectNear(made[k], plain[k]);
    }
  }
}

TEST(GonsCalcPackedNormal, FaceRoundFourPositionsThousandsOfTimes) {
  // 8,000 corners on four positions: every pair of corners there asked,
  // with every corner of each face, took minutes.
  Polys polys(1);
  for (int k = 0; k < 8000; ++k) polys[0].push_back(C(k % 4));
  Gons1 part = MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, polys);
  ASSERT_TRUE(Gons_CalcPackedNormal(&part, 30));
  ASSERT_EQ(part.Normals().size(), 1u);
  ExpectNear(part.Normals()[0], {0, 0, 1});
  for (const VL3& c : part.Polys()[0]) ASSERT_EQ(c.y, 0);
}

TEST(GonsCornerNormals, SameAsThePlainSteps) {
  const std::vector<std::pair<const char*, Gons1>> parts = SmoothingParts();
  for (const auto& [name, part] : parts) {
    for (const std::uint16_t angle : {std::uint16_t(30), std::uint16_t(89)}) {
      SCOPED_TRACE(testing::Message() << name << " at " << angle);
      const std::vector<V3> plain = PlainSmoothNormals(part, angle);
      const std::vector<V3> made = Gons_CornerNormals(part, angle);
      ASSERT_EQ(made.size(), plain.size());
      EXPECT_EQ(std::memcmp(made.data(), plain.data(), made.size() * sizeof(V3)), 0);
    }
  }
}

bool SameBytes(const std::vector<V3>& a, const std::vector<V3>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(V3)) == 0);
}

TEST(GonsKeptCornerNormals, SameAsAllNormalsOfTheKeptPolygons) {
  std::vector<std::pair<const char*, Gons1>> parts = SmoothingParts();
  for (auto& crowded : CrowdedParts()) parts.push_back(std::move(crowded));
  // None dropped, every other one, all but a few (as a large model seen
  // whole), and all.
  const std::vector<std::pair<const char*, std::function<bool(std::size_t)>>> drops = {
      {"none", [](std::size_t) { return false; }},
      {"odd", [](std::size_t f) { return f % 2 == 1; }},
      {"most", [](std::size_t f) { return f % 17 != 3; }},
      {"all", [](std::size_t) { return true; }}};
  for (const auto& [name, part] : parts) {
    for (const std::uint16_t angle : {std::uint16_t(30), std::uint16_t(89), std::uint16_t(0)}) {
      const std::vector<V3> all = Gons_CornerNormals(part, angle);
      const bool flat = Gons_FlatNormals(angle);
      for (const auto& [how, drop] : drops) {
        SCOPED_TRACE(testing::Message() << name << " at " << angle << ", dropped " << how);
        std::vector<char> dropped(part.Polys().size());
        std::vector<V3> expected;
        std::size_t k = 0;
        for (std::size_t f = 0; f < dropped.size(); ++f) {
          dropped[f] = drop(f) ? 1 : 0;
          for (std::size_t c = 0; c < part.Polys()[f].size(); ++c, ++k)
            if (dropped[f] == 0) expected.push_back(all[flat ? f : k]);
        }
        EXPECT_TRUE(SameBytes(Gons_KeptCornerNormals(part, angle, dropped), expected));
        if (how == std::string("none"))
          EXPECT_TRUE(SameBytes(Gons_KeptCornerNormals(part, angle, {}), expected));
      }
    }
  }
  EXPECT_TRUE(Gons_KeptCornerNormals(MakePart({{0, 0, 0}}, {}), 30, {}).empty());
}

}  // namespace
