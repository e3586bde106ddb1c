/*
 * Checks the indexed polygon meshes and the operations on them: packing, scaling, rotating,
 * triangle lists, and models made of named parts. Mesh corners hold three numbers, for position,
 * normal and texture coordinate, and MakeGons builds such meshes from literal lists. Packing is
 * tested twice: a table fixes the expected results for both Gons_Pack and a simple scanning
 * version, and that version then serves as the reference for a large random mesh. The remaining
 * tests compare results with values worked out by hand, including numbers out of range, NaN
 * coordinates and moved-from objects.
 */
#include "model/gons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "foundation/string_edit.h"
#include "model/vector_search.h"

namespace {

using V3 = Vector3<double>;
using V2 = Vector2<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;
using Lines = std::vector<std::vector<std::int32_t>>;

Gons MakeGons(const std::vector<V3>& pos, const Polys& polys, const Lines& lines = {},
              const std::vector<V3>& nrm = {}, const std::vector<V2>& tex = {}) {
  Gons g;
  g.SetPosition(pos);
  g.SetPoly(polys);
  g.SetLine(lines);
  g.SetNormal(nrm);
  g.SetTexUV(tex);
  return g;
}

// The pack as the scan-based searches define it, to hold the indexed one to.
Gons ReferencePack(const Gons& in) {
  // The output lists start empty and grow only when a corner or line needs a value not yet in
  // them. That gives both the numbering by first use and the loss of unused entries.
  std::vector<V3> pos;
  std::vector<V3> nrm;
  std::vector<V2> tex;
  Polys polys;
  for (const auto& poly : in.Polys()) {
    PolyCorners out;
    for (const VL3& c : poly) {
      // A negative number, or an empty source list, means no entry and gives -1. A number past the
      // end of a list that has entries reads as zero coordinates and is added like any other
      // value.
      const std::int32_t p = c.x < 0 || in.Positions().empty()
                                 ? -1
                                 : V3_Search_Add(&pos, V3_get(in.Positions(), c.x), 0xFFFFFFFF);
      const std::int32_t n = c.y < 0 || in.Normals().empty()
                                 ? -1
                                 : V3_Search_Add(&nrm, V3_get(in.Normals(), c.y), 0xFFFFFFFF);
      const std::int32_t t = c.z < 0 || in.TexUVs().empty()
                                 ? -1
                                 : V2_Search_Add(&tex, V2_get(in.TexUVs(), c.z), 0xFFFFFFFF);
      out.emplace_back(p, n, t);
    }
    polys.push_back(out);
  }
  Lines lines;
  for (const auto& line : in.Lines()) {
    std::vector<std::int32_t> out;
    for (std::int32_t i : line) {
      // Line numbers have no such test for negatives: -1 reads the origin here, while in a polygon
      // corner it stays -1. The positions go into the list the polygons already filled, so shared
      // points keep their numbers.
      out.push_back(V3_Search_Add(&pos, V3_get(in.Positions(), i), 0xFFFFFFFF));
    }
    lines.push_back(out);
  }
  return MakeGons(pos, polys, lines, nrm, tex);
}

void ExpectSameGons(const Gons& a, const Gons& b) {
  // Stops this helper when the sizes differ, so the loop below can index both lists with i.
  ASSERT_EQ(a.Positions().size(), b.Positions().size());
  for (std::size_t i = 0; i < a.Positions().size(); ++i) {
    const V3& p = a.Positions()[i];
    const V3& q = b.Positions()[i];
    // NaN entries are compared by their bits' meaning: both NaN.
    EXPECT_TRUE(p == q || (std::isnan(p.x) && std::isnan(q.x))) << i;
  }
  EXPECT_EQ(a.Normals(), b.Normals());
  EXPECT_EQ(a.TexUVs(), b.TexUVs());
  EXPECT_EQ(a.Polys(), b.Polys());
  EXPECT_EQ(a.Lines(), b.Lines());
}

TEST(GonsPackTest, MergesDropsAndRenumbersInOrderOfFirstUse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Gons in;
    Gons out;
  };
  // In the second case corners 1, 2, 3, 4 read (1, 0, 0), (0, 1, 0), (1, 0, 0) and (-0, 0, 0) and
  // become 0, 1, 0, 2; (9, 9, 9) is used by no corner and goes. In the third, position 7 reads the
  // origin and becomes 0, and the line -1, 0, 9 becomes 0, 1, 0.
  const Case cases[] = {
      {"positions without polygons or lines are dropped",
       MakeGons({{1, 1, 1}, {2, 2, 2}}, {}, {}, {{0, 0, 1}}, {{0.5, 0.5}}), Gons()},
      {"equal coordinates under two numbers merge; unused ones go",
       MakeGons({{9, 9, 9}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-0.0, 0, 0}},
                {{{1, -1, -1}, {2, -1, -1}, {3, -1, -1}, {4, -1, -1}}}),
       MakeGons({{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
                {{{0, -1, -1}, {1, -1, -1}, {0, -1, -1}, {2, -1, -1}}})},
      {"numbers past the end read the origin; none stays none",
       MakeGons({{5, 5, 5}}, {{{7, 5, -1}, {0, -1, 3}}}, {{-1, 0, 9}}),
       MakeGons({{0, 0, 0}, {5, 5, 5}}, {{{0, -1, -1}, {1, -1, -1}}}, {{0, 1, 0}})},
      {"normals and texture coordinates merge on their own",
       MakeGons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{2, 1, 1}, {1, 0, 0}, {0, 1, 2}}}, {},
                {{0, 0, 1}, {0, 0, -1}}, {{0, 0}, {1, 1}, {0, 0}}),
       MakeGons({{0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{{0, 0, 0}, {1, 1, 1}, {2, 0, 1}}}, {},
                {{0, 0, -1}, {0, 0, 1}}, {{1, 1}, {0, 0}})},
      {"lines come after polygons and reuse their positions",
       MakeGons({{3, 3, 3}, {1, 1, 1}, {2, 2, 2}}, {{{1, -1, -1}}}, {{2, 1, 0}}),
       MakeGons({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {{{0, -1, -1}}}, {{1, 0, 2}})},
      {"a NaN position never merges", MakeGons({{nan, 0, 0}}, {{{0, -1, -1}, {0, -1, -1}}}),
       MakeGons({{nan, 0, 0}, {nan, 0, 0}}, {{{0, -1, -1}, {1, -1, -1}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gons g = c.in;
    EXPECT_TRUE(Gons_Pack(&g));
    ExpectSameGons(g, c.out);
    // Holding the reference to the same table is what lets the random test below rely on it.
    ExpectSameGons(ReferencePack(c.in), c.out);
  }
  EXPECT_FALSE(Gons_Pack(nullptr));
}

TEST(GonsPackTest, MatchesTheScanOnLargeRandomParts) {
  std::mt19937 rng(11);
  std::vector<V3> pos;
  std::vector<V3> nrm;
  std::vector<V2> tex;
  for (int i = 0; i < 3000; ++i) {
    // At most 300 * 3 = 900 different positions among 3000, so many must merge. The mixed signs of
    // zero must merge too, since -0.0 equals 0.0.
    pos.emplace_back(double(rng() % 300), double(rng() % 3), i % 7 == 0 ? -0.0 : 0.0);
    nrm.emplace_back(0, 0, double(rng() % 5));
    tex.emplace_back(double(rng() % 50), 0);
  }
  Polys polys;
  for (int i = 0; i < 4000; ++i) {
    PolyCorners poly;
    for (int k = 0; k < 3; ++k) {
      // Position numbers run from -10 to 3089 over 3000 entries, so negative ones and ones past
      // the end both occur.
      poly.emplace_back(std::int32_t(rng() % 3100) - 10, std::int32_t(rng() % 3050) - 10,
                        std::int32_t(rng() % 3010) - 5);
    }
    polys.push_back(poly);
  }
  Lines lines = {{1, 2, 3, 2999, 3500, -1}};
  const Gons in = MakeGons(pos, polys, lines, nrm, tex);
  Gons packed = in;
  Gons_Pack(&packed);
  ExpectSameGons(packed, ReferencePack(in));
}

TEST(GonsScaleTest, MirrorsReverseFacesAndNormalsFollowTheInverseTranspose) {
  const double s = std::sqrt(0.5);
  struct Case {
    V3 scale;
    std::vector<V3> normals;
    bool reversed;
  };
  // A normal is divided by the factors and made unit again: (s, s, 0) under (2, 1, 1) becomes
  // (s/2, s, 0), which is (1, 2, 0) / sqrt(5). Faces are reversed only when the product of the
  // factors is negative; two mirrored axes amount to a half turn and keep the order.
  const Case cases[] = {
      {{-1, 1, 1}, {{-1, 0, 0}, {-s, s, 0}}, true},
      {{-1, -1, 1}, {{-1, 0, 0}, {-s, -s, 0}}, false},
      {{2, 2, 2}, {{1, 0, 0}, {s, s, 0}}, false},
      // No mirror, but unequal factors turn the normals all the same.
      {{2, 1, 1}, {{1, 0, 0}, {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}}, false},
      // Non-uniform mirror: (1, 1, 0) / (-2, 1, 1) made unit, not times it.
      {{-2, 1, 1}, {{-1, 0, 0}, {-1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0}}, true},
      {{1, 1, 1}, {{1, 0, 0}, {s, s, 0}}, false},
  };
  for (const Case& c : cases) {
    Gons g = MakeGons({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{{0, 0, -1}, {1, 1, -1}, {2, 0, -1}}}, {},
                      {{1, 0, 0}, {s, s, 0}});
    EXPECT_TRUE(Gons_Scale(&g, c.scale));
    EXPECT_EQ(g.Positions()[1], V3(4 * c.scale.x, 5 * c.scale.y, 6 * c.scale.z));
    ASSERT_EQ(g.Normals().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(g.Normals()[i].x, c.normals[i].x, 1e-15);
      EXPECT_NEAR(g.Normals()[i].y, c.normals[i].y, 1e-15);
      EXPECT_NEAR(g.Normals()[i].z, c.normals[i].z, 1e-15);
    }
    const PolyCorners first = {{0, 0, -1}, {1, 1, -1}, {2, 0, -1}};
    // Whole corners change places, so each position keeps its own normal number.
    const PolyCorners back = {{2, 0, -1}, {1, 1, -1}, {0, 0, -1}};
    EXPECT_EQ(g.Polys()[0], c.reversed ? back : first);
  }
}

TEST(GonsRotateTest, TurnsPositionsAndNormalsExactly) {
  Gons g = MakeGons({{1, 2, 3}}, {}, {}, {{0, 1, 0}}, {{0.25, 0.5}});
  EXPECT_TRUE(Gons_Rotate(&g, V3(M_PI / 2, 0, 0)));
  EXPECT_EQ(g.Positions()[0], V3(1, -3, 2));
  // The cosine of M_PI / 2 in double is about 6e-17, so a plain cosine would leave that in y
  // instead of 0.
  EXPECT_EQ(g.Normals()[0], V3(0, 0, 1));
  EXPECT_EQ(g.TexUVs()[0], V2(0.25, 0.5));
  Gons same = g;
  EXPECT_TRUE(Gons_Rotate(&same, V3(0, 0, 0)));
  ExpectSameGons(same, g);
}

TEST(Gons3Test, NewPointsAreAppendedAsCThenBThenA) {
  Gons3 t;
  t.SetPosition({{9, 9, 9}});
  // With (9, 9, 9) as number 0, c, b and a become 1, 2 and 3, and the triangle is stored as (3, 2,
  // 1). The next one finds its a at 1 and its b at 0, and appends only c, as 4.
  EXPECT_TRUE(t.Add(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)));
  EXPECT_TRUE(t.Add(Gon3{{0, 0, 1}, {9, 9, 9}, {2, 2, 2}}));
  EXPECT_EQ(t.GetPosition(),
            (std::vector<V3>{{9, 9, 9}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {2, 2, 2}}));
  EXPECT_EQ(t.GetIndexes(), (std::vector<VL3>{{3, 2, 1}, {1, 0, 4}}));
  // The first equal position from the front wins; the last bit matters.
  EXPECT_EQ(t.Search(V3(0, 0, 1)), 1);
  EXPECT_EQ(t.Search(V3(0, 0, std::nextafter(1.0, 2.0))), 5);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Search appends what it does not find. A NaN equals nothing, itself included, so each call adds
  // another entry.
  EXPECT_EQ(t.Search(V3(nan, 0, 0)), 6);
  EXPECT_EQ(t.Search(V3(nan, 0, 0)), 7);
  t.SetPosition({{5, 5, 5}, {5, 5, 5}});
  EXPECT_EQ(t.Search(V3(5, 5, 5)), 0);
}

TEST(Gons3Test, BadNumbersGiveZeroCorners) {
  Gons3 t;
  t.SetPosition({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}});
  // The 7 is stored although there are only five positions; it reads as a zero corner when the
  // triangle is fetched.
  t.Add(0, 1, 7);
  EXPECT_EQ(t.GetCount(), 1);
  const Gon3 g = t.Get(0);
  EXPECT_EQ(g.a, V3(1, 1, 1));
  EXPECT_EQ(g.c, V3(0, 0, 0));
  for (std::int32_t bad : {-1, 1}) {
    const Gon3 z = t.Get(bad);
    EXPECT_EQ(z.a, V3());
    EXPECT_EQ(z.b, V3());
    EXPECT_EQ(z.c, V3());
  }
}

TEST(GonsATest, NamingMakesVisibleAndMovesLeaveEmpty) {
  GonsA m;
  m.SetVisible(false);
  EXPECT_TRUE(m.SetName(L"model"));
  EXPECT_TRUE(m.IsVisible());
  Gons1 part;
  EXPECT_EQ(part.GetColor(), 0xC0C0C0u);
  part.SetName(L"p");
  part.SetPosition({{1, 2, 3}});
  m.push_back(part);
  GonsA moved(std::move(m));
  EXPECT_EQ(moved.GetName(), L"model");
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_TRUE(m.empty());       // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(m.GetName(), L"");  // NOLINT(bugprone-use-after-move)
  // Moving an object onto itself must keep its contents; emptying the source after taking them
  // over would lose the parts.
  moved = std::move(moved);
  EXPECT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].GetCountPosition(), 1);
  Gons1 p2 = std::move(moved[0]);
  EXPECT_EQ(p2.GetName(), L"p");
  // The moved part stays in the list as an empty element; only its contents have left.
  EXPECT_EQ(moved[0].GetCountPosition(), 0);
  EXPECT_EQ(moved[0].GetName(), L"");
  p2 = std::move(p2);
  EXPECT_EQ(p2.GetCountPosition(), 1);
}

TEST(GonsATest, ExtentIgnoresPartsWithoutPositions) {
  GonsA m;
  EXPECT_EQ(GonsA_GetExtent(m), Extent3<double>());
  m.emplace_back();
  EXPECT_EQ(GonsA_GetExtent(m), Extent3<double>());
  Gons1 a;
  a.SetPosition({{5, 2, 1}, {10, 3, 1}});
  m.push_back(a);
  // Empty parts stand before and after the filled one. Counting either as a point at the origin
  // would pull the minimum down to (0, 0, 0).
  m.emplace_back();
  const Extent3<double> e = GonsA_GetExtent(m);
  EXPECT_EQ(e.min, V3(5, 2, 1));
  EXPECT_EQ(e.max, V3(10, 3, 1));
}

TEST(GonsATest, UniqueNamesAmongAllParts) {
  struct Case {
    std::vector<std::wstring> in;
    std::vector<std::wstring> out;
  };
  // The suffix is the part's place in the list, counted from 1, not the number of repeats: the
  // second door stands third and becomes door_003. An empty name becomes Gons_ with that place. If
  // the new name is taken as well, the suffix is added again: the third part, a, tries a_003,
  // finds it in use and ends as a_003_003.
  const Case cases[] = {
      {{L"", L"", L""}, {L"Gons_001", L"Gons_002", L"Gons_003"}},
      {{L"wall", L"wall", L"wall"}, {L"wall", L"wall_002", L"wall_003"}},
      {{L"wall_002", L"wall", L"wall"}, {L"wall_002", L"wall", L"wall_003"}},
      {{L"door", L"", L"door"}, {L"door", L"Gons_002", L"door_003"}},
      {{L"a", L"A"}, {L"a", L"A"}},
      {{L"", L"Gons_001"}, {L"Gons_001", L"Gons_001_002"}},
      // A scan of the earlier names in order would give a_003 twice.
      {{L"a_003", L"a", L"a"}, {L"a_003", L"a", L"a_003_003"}},
      {{L"caf\u00e9", L"caf\u00e9"},
       {String_Change_7bit(L"caf\u00e9"), String_Change_7bit(L"caf\u00e9") + L"_002"}},
  };
  for (const Case& c : cases) {
    GonsA m;
    m.SetName(L"m");
    for (const std::wstring& n : c.in) {
      Gons1 p;
      p.SetName(n);
      m.push_back(p);
    }
    const GonsA out = GonsA_SetUniqueName(m);
    ASSERT_EQ(out.size(), c.out.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].GetName(), c.out[i]) << i;
    EXPECT_EQ(out.GetName(), L"m");
    // The renaming works on a copy, so the names in the model passed in stay as they were.
    EXPECT_EQ(m[0].GetName(), c.in[0]);
  }
}

}  // namespace
