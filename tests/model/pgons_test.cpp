/*
 * Checks polygon meshes, models made of several meshes, and the snapping of vectors to 26
 * directions. A mesh keeps positions, normals and texture coordinates in separate lists, and a
 * polygon corner holds one number into each, with -1 for none; most mesh tests follow how those
 * numbers are found, shared, read when out of range and renumbered by packing. Where a fast
 * search, threads or shortcuts are involved, the expected values come from a plain reference: a
 * two-ended scan, one-polygon meshes or the general direction steps.
 */
#include "model/pgons.h"
#include "model/normal_26.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/normal.h"
#include "tests/model/array_builders.h"

namespace {

std::vector<Pi3> ToVector(const Pi3A& a) { return {a.GetData(), a.GetData() + a.GetSize()}; }

TEST(PgonsSearchTest, PositionsAreFoundFromBothEnds) {
  d3D_Polygons m;
  // Search adds what it does not find: the first call on the empty mesh stores the point as 0, and
  // the second finds it there.
  EXPECT_EQ(m.Search(P3(1, 2, 3)), 0);
  EXPECT_EQ(m.Search(P3(1, 2, 3)), 0);
  struct Case {
    P3A list;
    std::int32_t found;
  };
  // The order is entry 0, last entry, entry 1, and so on. That is why the second list gives 2
  // although entry 1 matches too. In the third, the last bit of z differs, so the point is
  // appended as number 2.
  const Case cases[] = {
      {Points({{1, 2, 3}, {0, 0, 0}, {1, 2, 3}}), 0},
      {Points({{0, 0, 0}, {1, 2, 3}, {1, 2, 3}}), 2},
      {Points({{0, 0, 0}, {1, 2, std::nextafter(3.0, 4.0)}}), 2},
  };
  for (const Case& c : cases) {
    d3D_Polygons mesh;
    mesh.SetPosition(c.list);
    EXPECT_EQ(mesh.Search(P3(1, 2, 3)), c.found);
  }
}

TEST(PgonsSearchTest, NormalsAndTextureCoordinatesAreSearchedWithin1000Steps) {
  d3D_Polygons m;
  P3A normals;
  P2A tex;
  for (int i = 0; i < 2500; ++i) {
    normals.Add(P3(i, 0, 0));
    tex.Add(P2(i, 0));
  }
  m.SetNormal(normals);
  m.SetTexUV(tex);
  // Value 1200 is in the list but more than 1000 entries from either end, so it is added again as
  // number 2500. That makes 2501 entries, and the reach from the back now ends at 2500 - 999 =
  // 1501.
  EXPECT_EQ(m.SearchNormal(P3(1200, 0, 0)), 2500);
  EXPECT_EQ(m.SearchNormal(P3(999, 0, 0)), 999);
  EXPECT_EQ(m.SearchNormal(P3(1501, 0, 0)), 1501);  // 999 steps from the back
  EXPECT_EQ(m.SearchNormal(P3(1500, 0, 0)), 2501);  // 1000 steps: beyond reach
  EXPECT_EQ(m.SearchTexUV(P2(1200, 0)), 2500);
  EXPECT_EQ(m.SearchTexUV(P2(1200, 0)), 2500);
  EXPECT_EQ(m.SearchTexUV(P2(1501, 0)), 1501);
  EXPECT_EQ(m.SearchTexUV(P2(1500, 0)), 2501);
  EXPECT_EQ(m.GetTexUV_Count(), 2502);
}

// The scan the searches are defined by: entry i, then entry n - 1 - i.
template <typename X>
std::int32_t Scan(const std::vector<X>& list, const X& p, std::int64_t max) {
  const std::int64_t n = std::int64_t(list.size());
  for (std::int64_t i = 0; i < n && i < max; ++i) {
    if (list[std::size_t(i)] == p) return std::int32_t(i);
    // Stops where the two ends meet: with n = 5, entry 2 is its own mirror and all five entries
    // have been compared. An empty list never enters the loop and gives -1.
    if (i >= n - 1 - i) break;
    if (list[std::size_t(n - 1 - i)] == p) return std::int32_t(n - 1 - i);
  }
  return -1;
}

// Mirrors the mesh's searches: the number of the entry found, or of the one just appended.
template <typename X>
std::int32_t ScanAdd(std::vector<X>* list, const X& p, std::int64_t max) {
  const std::int32_t found = Scan(*list, p, max);
  if (found >= 0) return found;
  list->push_back(p);
  return std::int32_t(list->size()) - 1;
}

TEST(PgonsSearchTest, SearchesMatchTheTwoEndedScan) {
  std::mt19937 rng(5);
  d3D_Polygons m;
  std::vector<P3> positions;
  std::vector<P3> normals;
  std::vector<P2> tex;
  for (int i = 0; i < 6000; ++i) {
    // With 4000 possible x values, repeats are frequent. Zeros of both signs differ in their bits,
    // so a lookup keyed on bits has to treat them just as the == in Scan does.
    const P3 p(double(rng() % 4000), 0, rng() % 2 == 0 ? 0.0 : -0.0);
    ASSERT_EQ(m.Search(p), ScanAdd(&positions, p, INT64_MAX)) << i;
    ASSERT_EQ(m.SearchNormal(p), ScanAdd(&normals, p, 1000)) << i;
    const P2 t(double(rng() % 4000), -0.0);
    ASSERT_EQ(m.SearchTexUV(t), ScanAdd(&tex, t, 1000)) << i;
  }
  // The two ends together reach 2000 entries, so only longer lists prove that the limit was really
  // put to the test.
  EXPECT_GT(m.GetNormalCount(), 2000);
  EXPECT_GT(m.GetTexUV_Count(), 2000);
}

TEST(PgonsTest, AddingPolygonsSharesPositionsAndNormals) {
  d3D_Polygons m;
  m.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  // All three points are already listed, so no position is added. The corners get the new normal
  // 0, and -1 as they have no texture coordinate.
  m.Add(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(m.GetPositionCount(), 3);
  EXPECT_EQ(m.GetCount(), 1);
  ASSERT_EQ(m.GetNormalCount(), 1);
  EXPECT_EQ(m.Normals()[0], P3(0, 0, 1));
  EXPECT_EQ(ToVector(m.GetPoly(0)), (std::vector<Pi3>{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}));

  // Number 9 does not exist and is read as the origin when the normal is computed, but the corner
  // keeps the 9 and the position list does not grow.
  m.Add(std::vector<std::uint32_t>{0, 1, 9});
  EXPECT_EQ(ToVector(m.GetPoly(1)), (std::vector<Pi3>{{0, 1, -1}, {1, 1, -1}, {9, 1, -1}}));
  EXPECT_EQ(m.Normals()[1], P3(0, 0, 0));  // the origin twice: no area
  EXPECT_EQ(m.GetPositionCount(), 3);

  // Corners given in full are stored as they are: no normal is computed and the numbers are not
  // checked.
  m.Add(Corners({{2, 7, 7}, {-1, 0, 0}}));
  EXPECT_EQ(ToVector(m.GetPoly(2)), (std::vector<Pi3>{{2, 7, 7}, {-1, 0, 0}}));
  const P3A pts = m.Get(2);
  ASSERT_EQ(pts.GetSize(), 2);
  EXPECT_EQ(pts[0], P3(0, 1, 0));
  EXPECT_EQ(pts[1], P3(0, 0, 0));
  // A bad polygon number throws, while a bad number inside a polygon reads as the origin.
  EXPECT_THROW(m.GetPoly(3), std::invalid_argument);
  EXPECT_THROW(m.Get(-1), std::invalid_argument);

  // The start is known as position 1; the end is new and follows positions 0 to 2 as number 3.
  m.AddLine(P3(1, 0, 0), P3(5, 5, 5));
  EXPECT_EQ(m.GetLineCount(), 1);
  EXPECT_EQ(m.Lines()[0], Pi2(1, 3));
}

TEST(PgonsTest, FullReadComputesTextureCoordinatesOnlyWhenTheFirstCornerLacksThem) {
  d3D_Polygons lines;
  lines.AddLine(P3(0, 0, 0), P3(1, 0, 0));
  P2A tex;
  lines.Get(nullptr, nullptr, nullptr, &tex);
  EXPECT_EQ(tex.GetSize(), 0);

  d3D_Polygons m;
  m.Add(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  std::vector<Pi3A> polys;
  Pi2A l;
  P3A n;
  const P3A pos = m.Get(&polys, &l, &n, &tex);
  EXPECT_EQ(pos.GetSize(), 3);
  EXPECT_EQ(tex.GetSize(), 3);
  // The polygons handed out already carry the computed numbers, so the computing has to come
  // before the copying.
  EXPECT_GE(polys[0][0].z, 0);

  d3D_Polygons given;
  given.SetPosition(Points({{0, 0, 0}}));
  // Only the first corner of the first polygon decides. It has number 0, so nothing is computed
  // although the second polygon lacks its coordinates.
  given.Add(Corners({{0, -1, 0}}));
  given.Add(Corners({{0, -1, -1}}));
  given.Get(nullptr, nullptr, nullptr, &tex);
  EXPECT_EQ(given.GetTexUV_Count(), 0);  // the first corner has a number
}

TEST(PgonsTest, CalcNormalAndTexUVNeedPolygons) {
  d3D_Polygons m;
  m.SetPosition(Points({{1, 1, 1}}));
  EXPECT_EQ(m.CalcNormal(), 0);
  EXPECT_EQ(m.CalcTexUV(P2(100, 100)), 0);
  EXPECT_EQ(m.GetNormal(), 0);
  EXPECT_EQ(m.GetNormalCount(), 0);
  EXPECT_EQ(m.GetTexUV_Count(), 0);
}

TEST(PgonsTest, TexUVOfAUnitSquareStepsByOneHundredth) {
  for (P2 size : {P2(100, 100), P2(0, 0), P2(0.5, 0.5)}) {
    d3D_Polygons m;
    m.Add(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    ASSERT_EQ(m.CalcTexUV(size), 1);
    // The side length is divided by the size: 1 / 100 = 0.01. Sizes 0 and 0.5 both give a step of
    // 1, the same as size 1 would.
    const double step = size.x == 100 ? 0.01 : 1.0;
    const Pi3A poly = m.GetPoly(0);
    std::vector<P2> uv;
    for (int k = 0; k < 4; ++k) uv.push_back(m.TexUVs()[poly[k].z]);
    for (int k = 0; k < 4; ++k) {
      // Each side of the square runs along one texture axis, so the sum of both differences is its
      // length whichever way the projection is turned. The modulo closes the ring from corner 3 to
      // corner 0.
      const P2 d = uv[std::size_t((k + 1) % 4)] - uv[std::size_t(k)];
      EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.y), step, 1e-12);
    }
  }
}

// Many polygons are projected in blocks on several threads: the numbers
// must still be those of searching each polygon's own projection in turn,
// the search reaching only the first and last 1000 values.
TEST(PgonsTest, TexUVOfALargeMeshIsEachPolygonsProjectionSearchedInOrder) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> bump(-0.4, 0.4);
  constexpr int kSide = 130;
  P3A positions;
  for (int j = 0; j <= kSide; ++j) {
    // Points where i * j is a multiple of 3 stay flat and the others get a random height, so the
    // polygons tilt in many ways and yield many different coordinates. The fixed seed repeats the
    // same mesh on every run.
    for (int i = 0; i <= kSide; ++i) positions.Add(P3(i, j, (i * j) % 3 == 0 ? 0.0 : bump(random)));
  }
  const auto at = [](int i, int j) { return j * (kSide + 1) + i; };
  d3D_Polygons mesh;
  mesh.SetPosition(positions);
  std::vector<Pi3A> polys;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      if ((i + j) % 5 == 0) {
        polys.push_back(Corners({{at(i, j), -1, -1},
                                 {at(i + 1, j), -1, -1},
                                 {at(i + 1, j + 1), -1, -1},
                                 {at(i, j + 1), -1, -1}}));
      } else {
        polys.push_back(
            Corners({{at(i, j), -1, -1}, {at(i + 1, j), -1, -1}, {at(i, j + 1), -1, -1}}));
        polys.push_back(
            Corners({{at(i + 1, j), -1, -1}, {at(i + 1, j + 1), -1, -1}, {at(i, j + 1), -1, -1}}));
      }
    }
  }
  polys.push_back(polys.front());  // far beyond the search's reach of its first values
  mesh.SetPoly(polys);
  // The 16900 cells give 3380 quads and 27040 triangles, with the repeated first polygon 30421 in
  // all. The check keeps the mesh large if kSide is ever changed.
  ASSERT_GT(mesh.GetCount(), 30000);
  ASSERT_EQ(mesh.CalcTexUV(P2(3, 3)), 1);

  // This mesh serves only as a list of coordinates. SearchTexUV appends to it in polygon and
  // corner order, so the numbers it returns are those of a run without threads, and the order of
  // these loops matters.
  d3D_Polygons oracle;
  for (std::int32_t f = 0; f < mesh.GetCount(); ++f) {
    const Pi3A poly = mesh.GetPoly(f);
    d3D_Polygons alone;
    P3A points;
    for (int k = 0; k < poly.GetSize(); ++k) points.Add(positions[poly[k].x]);
    alone.Add(points);
    ASSERT_EQ(alone.CalcTexUV(P2(3, 3)), 1);
    const Pi3A own = alone.GetPoly(0);
    for (int k = 0; k < poly.GetSize(); ++k) {
      ASSERT_EQ(poly[k].z, oracle.SearchTexUV(alone.TexUVs()[own[k].z])) << f << " " << k;
    }
  }
  ASSERT_EQ(mesh.GetTexUV_Count(), oracle.GetTexUV_Count());
  for (std::int32_t i = 0; i < mesh.GetTexUV_Count(); ++i)
    EXPECT_EQ(mesh.TexUVs()[i], oracle.TexUVs()[i]) << i;
}

TEST(PgonsTest, ReadsThroughBadNumbersNeverGrowALists) {
  d3D_Polygons m;
  m.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}}));
  // Position 7 of five, normal 9 of one and texture coordinate 9 of none: each corner number past
  // its list must be read without adding an entry.
  m.Add(Corners({{0, 9, 9}, {1, 9, 9}, {7, 9, 9}}));
  m.SetNormal(Points({{0, 0, 1}}));
  EXPECT_EQ(m.CalcTexUV(P2(1, 1)), 1);
  EXPECT_EQ(m.GetPositionCount(), 5);
  EXPECT_EQ(m.PackPosition(), 1);
  EXPECT_EQ(m.GetPositionCount(), 2);  // number 7 reads as the origin, merged with 0
  EXPECT_EQ(m.GetNormalCount(), 1);    // normal 9 reads as (0, 0, 0)
  EXPECT_EQ(m.Normals()[0], P3(0, 0, 0));
}

TEST(PgonsPackTest, KeepsOnlyUsedValuesInOrderOfFirstUse) {
  d3D_Polygons m;
  m.SetPosition(Points({{9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
  m.SetTexUV([] {
    P2A t;
    t.Add(P2(0.5, 0.5));
    return t;
  }());
  // Packing goes through the corners in turn: position 2 becomes 0, position 1 becomes 1, and
  // position 3 equals position 1 and merges into it. Position 0 is never used and disappears.
  m.Add(Corners({{2, 4, 0}, {1, -1, -1}, {3, 4, 0}}));
  m.SetLine([] {
    Pi2A l;
    l.Add(Pi2(-1, 3));
    return l;
  }());
  ASSERT_EQ(m.PackPosition(), 1);
  EXPECT_EQ(m.GetPositionCount(), 3);
  EXPECT_EQ(m.Positions()[0], P3(0, 1, 0));
  EXPECT_EQ(m.Positions()[1], P3(1, 0, 0));
  EXPECT_EQ(m.Positions()[2], P3(0, 0, 0));
  // Normal 4 turns into -1 because this mesh has no normals at all. With a list that is merely too
  // short, as in the test before, the bad number becomes a (0, 0, 0) entry instead.
  EXPECT_EQ(ToVector(m.GetPoly(0)), (std::vector<Pi3>{{0, -1, 0}, {1, -1, -1}, {1, -1, 0}}));
  // Lines come after the polygons: -1 reads as the origin and is added as position 2, and 3
  // follows its merged point to 1.
  EXPECT_EQ(m.Lines()[0], Pi2(2, 1));
  EXPECT_EQ(m.GetNormalCount(), 0);
  EXPECT_EQ(m.GetTexUV_Count(), 1);

  d3D_Polygons bare;
  bare.SetPosition(Points({{1, 1, 1}}));
  bare.SetNormal(Points({{0, 0, 1}}));
  bare.PackPosition();
  EXPECT_EQ(bare.GetPositionCount(), 0);
  EXPECT_EQ(bare.GetNormalCount(), 0);
}

TEST(PgonsPackTest, NormalsBeyondTheSearchReachStayApart) {
  d3D_Polygons m;
  P3A normals;
  for (int i = 0; i < 3000; ++i) normals.Add(P3(0, 0, i + 1));
  m.SetPosition(Points({{0, 0, 0}}));
  m.SetNormal(normals);
  Pi3A poly;
  for (int i = 0; i < 3000; ++i) poly.Add(Pi3(0, i, -1));
  // When this corner is packed, the new list holds 3000 normals and the search covers 0 to 999 and
  // 2000 to 2999. Entry 1500 lies between, so the same normal is stored again as number 3000.
  poly.Add(Pi3(0, 1500, -1));
  m.Add(poly);
  m.PackPosition();
  EXPECT_EQ(m.GetNormalCount(), 3001);
  EXPECT_EQ(m.GetPoly(0)[3000].y, 3000);
}

TEST(PgonsScaleTest, MirrorsReverseCornersAndNormalsFollowTheInverseTranspose) {
  struct Case {
    P3 scale;
    P3 normal;
    bool reversed;
  };
  const double s = std::sqrt(0.5);
  // An odd number of negative factors mirrors the part and reverses its corners; two of them
  // cancel out. Normals are divided by the factors and brought back to unit length: with (-2, 1,
  // 1), (s, s, 0) becomes (-s/2, s, 0), which is (-1, 2, 0) divided by the root of 5.
  const Case cases[] = {
      {{-1, 1, 1}, {-s, s, 0}, true},
      {{-1, -1, 1}, {-s, -s, 0}, false},
      {{2, 2, 2}, {s, s, 0}, false},
      {{1, 1, 1}, {s, s, 0}, false},
      {{-2, 1, 1}, {-1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}, true},
      {{2, 1, 1}, {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}, false},
  };
  for (const Case& c : cases) {
    d3D_Pgons1 m;
    m.SetPosition(Points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    m.SetNormal(Points({{s, s, 0}}));
    m.Add(Corners({{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}));
    d3D_PgonsA model;
    model.Add(m);
    EXPECT_EQ(model.Scale(c.scale), 1);
    const d3D_Pgons1 out = model.Get(0);
    EXPECT_EQ(out.Positions()[1], P3(4 * c.scale.x, 5 * c.scale.y, 6 * c.scale.z));
    EXPECT_NEAR(out.Normals()[0].x, c.normal.x, 1e-15);
    EXPECT_NEAR(out.Normals()[0].y, c.normal.y, 1e-15);
    EXPECT_EQ(out.GetPoly(0)[0].x, c.reversed ? 2 : 0);
  }
}

TEST(PgonsTest, TranslateAndRotate) {
  d3D_Polygons m;
  m.SetPosition(Points({{1, 2, 3}}));
  m.SetNormal(Points({{0, 1, 0}}));
  m.Translate(P3(1, 1, 1));
  EXPECT_EQ(m.Positions()[0], P3(2, 3, 4));
  // A quarter turn about x takes (y, z) to (-z, y), so (2, 3, 4) becomes (2, -4, 3). The normal
  // turns along, but the translation before must not have touched it.
  m.Rotate(P3(M_PI / 2, 0, 0));
  EXPECT_EQ(m.Positions()[0], P3(2, -4, 3));
  EXPECT_EQ(m.Normals()[0], P3(0, 0, 1));
  m.Rotate(P3());
  m.Translate(P3());
  EXPECT_EQ(m.Positions()[0], P3(2, -4, 3));
  EXPECT_EQ(m.Search(P3(2, -4, 3)), 0);  // the search sees the moved positions
}

TEST(PgonsATest, ReadsAndGrowingAccess) {
  d3D_PgonsA model;
  model.Add(d3D_Pgons1());
  model.Add(d3D_Pgons1(d3D_Polygons(), 0x123456, L"t.png", L"two"));
  EXPECT_EQ(model.Get(1).GetName(), L"two");
  EXPECT_EQ(model.Get(1).GetTexture(), L"t.png");
  EXPECT_EQ(model.Get(1).GetColor(), 0x123456u);
  // Get, and operator[] on a const model, answer a bad index with a default part of colour
  // 0xC0C0C0 and leave the count alone.
  EXPECT_EQ(model.Get(5).GetColor(), 0xC0C0C0u);
  EXPECT_EQ(model.GetCount(), 2);
  const d3D_PgonsA& view = model;
  EXPECT_EQ(view[-1].GetColor(), 0xC0C0C0u);
  EXPECT_EQ(model.GetCount(), 2);
  // On a model that is not const, operator[] fills up with default parts as far as the index, so
  // even a mere read through it can grow the model.
  model[5].SetName(L"six");
  EXPECT_EQ(model.GetCount(), 6);
  EXPECT_EQ(model.Get(5).GetName(), L"six");
  EXPECT_EQ(model.Get(3).GetColor(), 0xC0C0C0u);
  // Negative indexes share one spare part outside the count, which is why the name written through
  // -1 is read back through -7. It keeps what is written, so the name is cleared again below.
  model[-1].SetName(L"spare");
  EXPECT_EQ(model[-7].GetName(), L"spare");
  model[-1].SetName(L"");
  EXPECT_EQ(model.GetCount(), 6);
  EXPECT_EQ(model.IsEmpty(), 0);
  model.SetName(L"m");
  model.Clear();
  EXPECT_EQ(model.IsEmpty(), 1);
  EXPECT_EQ(model.GetName(), L"");
}

TEST(PgonsATest, ExtentOfPartsWithGeometry) {
  const E6 unit(P3(0, 0, 0), P3(1, 1, 0));
  d3D_PgonsA model;
  EXPECT_EQ(model.GetExtent(), unit);
  d3D_Pgons1 point;
  // A single point has no width in any direction, so the default unit extent still stands. Once
  // the line below gives the box a size, the point counts and supplies the corner (5, 5, 5).
  point.Add(Points({{5, 5, 5}}));
  model.Add(point);
  EXPECT_EQ(model.GetExtent(), unit);
  // Positions that no polygon or line uses must not count, or the box would reach down to -100.
  d3D_Pgons1 unused;
  unused.SetPosition(Points({{-100, -100, -100}}));
  model.Add(unused);
  d3D_Pgons1 nowhere;  // a polygon but no positions: not the origin
  nowhere.Add(Corners({{0, -1, -1}}));
  model.Add(nowhere);
  d3D_Pgons1 line;
  line.AddLine(P3(6, 7, 8), P3(9, 9, 9));
  model.Add(line);
  EXPECT_EQ(model.GetExtent(), E6(P3(5, 5, 5), P3(9, 9, 9)));
}

TEST(PgonsATest, UniqueNamesAmongAllParts) {
  struct Case {
    std::vector<std::wstring> in;
    std::vector<std::wstring> out;
  };
  // The suffix is the part's place counted from 1, so the second "A" of the first list, in fourth
  // place, becomes A_004. If that name is taken, the suffix is added once more to the result: in
  // the last list "a" becomes a_003, which exists, and then a_003_003. Spaces turn into
  // underscores, and upper and lower case differ.
  const Case cases[] = {
      {{L"", L"", L"A", L"A", L"A b"}, {L"Pgons1_001", L"Pgons1_002", L"A", L"A_004", L"A_b"}},
      {{L"A", L"A", L"A_002"}, {L"A", L"A_002", L"A_002_003"}},
      {{L"a", L"A"}, {L"a", L"A"}},
      {{L"a_003", L"a", L"a"}, {L"a_003", L"a", L"a_003_003"}},
  };
  for (const Case& c : cases) {
    d3D_PgonsA model;
    for (const std::wstring& n : c.in) model.Add(d3D_Pgons1(d3D_Polygons(), 0, L"", n.c_str()));
    EXPECT_EQ(model.SetUniqueName(), 1);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(model.Get(int(i)).GetName(), c.out[i]) << i;
    }
  }
}

std::uint32_t ThreeHundredPixels() { return 300; }

TEST(PgonsATest, CalcTexUVForPartsWithoutTextureCoordinates) {
  d3D_Pgons1 done;
  done.Add(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  P2A t;
  t.Add(P2(7, 7));
  // The part now has a coordinate list, though its corners still hold -1. With the second argument
  // 0 the list alone is enough for the part to be skipped.
  done.SetTexUV(t);
  d3D_Pgons1 open;
  open.Add(Points({{0, 0, 0}, {200, 0, 0}, {200, 200, 0}}));
  d3D_PgonsA model;
  model.Add(done);
  model.Add(open);

  // The reader replaces the usual source of the pixel count for every later call, so it is set
  // back to nullptr as soon as the result is there.
  PgonsA_SetTexture100mmReader(&ThreeHundredPixels);
  const d3D_PgonsA out = PgonsA_CalcTexUV(model, 0);
  PgonsA_SetTexture100mmReader(nullptr);
  EXPECT_EQ(out.Get(0).GetTexUV_Count(), 1);
  EXPECT_EQ(out.Get(0).GetPoly(0)[0].z, -1);
  const d3D_Pgons1 part = out.Get(1);
  ASSERT_EQ(part.GetTexUV_Count(), 3);
  // 60000 / 300 = 200 model units per texture repeat.
  const Pi3A poly = part.GetPoly(0);
  const P2 d = part.TexUVs()[poly[1].z] - part.TexUVs()[poly[0].z];
  EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.y), 1.0, 1e-12);
  // The function works on a copy; the model passed in keeps its parts without coordinates.
  EXPECT_EQ(model.Get(1).GetTexUV_Count(), 0);

  // With 1, parts that already have coordinates are computed anew. The fixed reader is gone by
  // now, so only the number of values is checked, not their size.
  const d3D_PgonsA forced = PgonsA_CalcTexUV(model, 1);
  EXPECT_GT(forced.Get(0).GetTexUV_Count(), 1);
}

}  // namespace

namespace {

TEST(Normal26Test, SnapsToAxesPlanesAndOctants) {
  struct Case {
    P3 in;
    P3 out;
  };
  // Each coordinate is reduced to its sign, whatever its share of the length: 0.3 beside -2 still
  // counts as 1.
  const Case cases[] = {
      {{0.3, 0, -2}, {1, 0, -1}}, {{0, 0, 0}, {0, 0, 0}},       {{1, 2, 3}, {1, 1, 1}},
      {{0, 0, -5}, {0, 0, -1}},   {{0, -1, 1}, {0, -1, 1}},     {{-2, 1, 0}, {-1, 1, 0}},
      {{7, 0, 0}, {1, 0, 0}},     {{-1, -1, -1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(P3_GetNormal_26(c.in), c.out) << c.in.x << c.in.y << c.in.z;
}

// Vectors around the axes and planes (around the direction tolerance and
// around the shortcuts' own bound), with zeros of both signs, of no finite
// or no unit length, and random ones, each at several lengths.
std::vector<P3> DirectionProbes() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Besides infinity and NaN, these hold values whose squares leave the range of a double: 1e-162
  // squares to nearly nothing and 1e300 overflows, which upsets a length taken from the sum of
  // squares.
  std::vector<P3> raw = {{0, 0, 0},
                         {-0.0, 0, 1},
                         {0, -0.0, -0.0},
                         {inf, 1, 1},
                         {nan, 1, 1},
                         {1e-162, 3e-162, 2e-162},
                         {1e300, 1e300, 1e300},
                         {1, 1e-300, 1},
                         {4.9e-324, 1, 1}};
  // The values crowd just below, at and just above 1e-7 and 1e-5, where a comparison with the
  // wrong sense or bound would change the answer. The 0.0 times -1.0 below also yields -0.0.
  const double smalls[] = {0.0, 1e-8, 9.99e-8, 1e-7, 1.01e-7, 5e-7, 9.99e-6, 1e-5, 1.01e-5, 1e-3};
  for (double a : smalls) {
    for (double b : smalls) {
      for (const double sx : {1.0, -1.0}) {
        for (const double sy : {1.0, -1.0}) {
          raw.push_back({sx * a, sy * b, 1.0});
          raw.push_back({sx * a, 1.0, sy * b});
          raw.push_back({1.0, sx * a, sy * b});
          raw.push_back({sx * a, -1.0, sy * 0.7});
        }
      }
    }
  }
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  for (int i = 0; i < 2000; ++i) raw.push_back({any(rng), any(rng), any(rng)});
  std::vector<P3> probes;
  for (const P3& r : raw) {
    probes.push_back(r.Uni());
    for (const double length : {1e-3, 0.5, 1.99, 2.01, 40.0, 1e3, 1e6}) {
      probes.push_back(r.Uni() * length);
    }
  }
  return probes;
}

// Comparing bits tells 0.0 from -0.0, which == would not, and lets equal NaN patterns match, which
// == would refuse.
std::array<std::uint64_t, 3> Bits(const P3& p) {
  return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
          std::bit_cast<std::uint64_t>(p.z)};
}

// The shortcuts must answer as the general steps, bit for bit.
TEST(Normal26Test, ShortcutsAnswerAsTheGeneralSteps) {
  for (const P3& p : DirectionProbes()) {
    EXPECT_EQ(Bits(P3_GetUnitNormal_26(p)), Bits(P3_GetNormal_26(p)))
        << p.x << " " << p.y << " " << p.z;
    const Vector3<double> v(p.x, p.y, p.z);
    // The combined call returns both codes as a pair, with V3_GetDirection first, and must agree
    // with the two separate calls for short and long vectors alike.
    EXPECT_EQ(V3_DirectionCodes(v), std::pair(V3_GetDirection(v), V3_Direction(v)))
        << p.x << " " << p.y << " " << p.z;
  }
}

}  // namespace
