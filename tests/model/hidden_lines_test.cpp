#include "model/hidden_lines.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tests/model/hidden_line_scenes.h"

namespace {

// Every byte that a drawing of lines holds: styles, colours, positions and
// line ends.
std::string Bytes(const PartsA& pa) {
  std::string out;
  auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const Parts1& p : pa.PartList()) {
    const int style = p.GetPStyle();
    const std::uint32_t color = p.GetPColor();
    put(&style, sizeof style);
    put(&color, sizeof color);
    put(p.Positions().GetData(), sizeof(P3) * std::size_t(p.GetPositionCount()));
    for (const Line1& l : p.Lines().Elements()) {
      const std::int32_t se[2] = {l.GetLineS(), l.GetLineE()};
      put(se, sizeof se);
    }
    out += '|';
  }
  return out;
}

struct Drawing {
  PartsA visible;
  PartsA hidden;
};

Drawing Convert(const PartsA& model, const Prj& prj, bool grid = true, int threads = 1) {
  PartsCnvA cnv;
  for (const Parts1& p : model.PartList()) cnv.Add(PartsCnv(p));
  cnv.SetUseGrid(grid);
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  Drawing d;
  EXPECT_EQ(cnv.Make2D(&d.visible, &d.hidden, 0, 0, prj), 1);
  omp_set_num_threads(before);
  return d;
}

// A square wall facing the viewer of the front view, x and z from 0 to 4
// at y = 0, and one line ridge from a to b as a part of its own.
PartsA WallAndRidge(const P3& a, const P3& b) {
  Parts wall;
  wall.SetFace(P3(0, 0, 0), P3(4, 0, 0), P3(4, 0, 4), P3(0, 0, 4));
  Parts line;
  line.SetEdge(a, b, 'l', -1, -1, 1);
  PartsA model;
  model.Add(Solid(wall));
  model.Add(Parts1(line, 0, 0, L""));
  return model;
}

// The line pieces of part 1 (the ridge's part) as (start x, end x) pairs.
std::vector<std::pair<double, double>> PiecesX(const Parts1& p) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < p.GetLineCount(); ++i) out.emplace_back(p.GetPLineS(i).x, p.GetPLineE(i).x);
  return out;
}

using Pairs = std::vector<std::pair<double, double>>;

TEST(HiddenLines, RidgesAgainstAFaceInFrontBehindAcrossAndOnIt) {
  struct Case {
    const char* name;
    P3 a, b;
    Pairs visible, hidden;
  };
  const Case cases[] = {
      {"in front", {-2, -1, 2}, {6, -1, 2}, {{-2, 6}}, {}},
      {"behind", {-2, 1, 2}, {6, 1, 2}, {{-2, 0}, {4, 6}}, {{0, 4}}},
      {"through the face", {1, -1, 2}, {3, 1, 2}, {{1, 2}}, {{2, 3}}},
      {"touching its plane", {-2, 0, 2}, {6, 0, 2}, {{-2, 6}}, {}},
      {"on its edge", {0, 0, 0}, {4, 0, 0}, {{0, 4}}, {}},
      {"behind, ending inside", {2, 1, 2}, {6, 1, 2}, {{4, 6}}, {{2, 4}}},
      {"no part box near", {10, 1, 10}, {12, 1, 10}, {{10, 12}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawing d = Convert(WallAndRidge(c.a, c.b), Prj('f', P3()));
    ASSERT_EQ(d.visible.GetCount(), 2);
    EXPECT_EQ(PiecesX(d.visible[1]), c.visible);
    EXPECT_EQ(PiecesX(d.hidden[1]), c.hidden);
    // The wall's own sides are sharp and in view.
    EXPECT_EQ(d.visible[0].GetLineCount(), 4);
    EXPECT_EQ(d.hidden[0].GetLineCount(), 0);
  }
}

// Two squares in one plane facing the front view, the second inside the
// first.
PartsA CoplanarSquares() {
  Parts a, b;
  a.SetFace(P3(0, 0, 0), P3(4, 0, 0), P3(4, 0, 4), P3(0, 0, 4));
  b.SetFace(P3(1, 0, 1), P3(3, 0, 1), P3(3, 0, 3), P3(1, 0, 3));
  PartsA model;
  model.Add(Solid(a));
  model.Add(Solid(b));
  return model;
}

TEST(HiddenLines, CoplanarFacesDoNotHideEachOther) {
  const Drawing d = Convert(CoplanarSquares(), Prj('f', P3()));
  EXPECT_EQ(d.visible.GetLineCount(), 8);
  EXPECT_EQ(d.hidden.GetLineCount(), 0);
}

TEST(HiddenLines, AClosedSolidHidesItsOwnBackRidges) {
  Parts cube;
  cube.SetBoxFace(P3(0, 0, 0), P3(1, 1, 1));
  PartsA model;
  Parts1 part = Solid(cube);
  part.SetPColor(0x123456);
  model.Add(part);
  const Drawing d = Convert(model, Prj('R', P3()));
  ASSERT_EQ(d.hidden.GetCount(), 1);
  EXPECT_EQ(d.visible[0].GetLineCount(), 9);
  EXPECT_EQ(d.hidden[0].GetLineCount(), 3);
  EXPECT_EQ(d.hidden[0].GetPStyle(), 2);
  EXPECT_EQ(d.visible[0].GetPStyle(), 0);
  EXPECT_EQ(d.hidden[0].GetPColor(), 0x123456u);

  // The part alone, cut against itself, gives as many lines.
  PartsCnv alone(part);
  const PartsA self = alone.Convert(Prj('R', P3()));
  ASSERT_EQ(self.GetCount(), 2);
  EXPECT_EQ(self[1].GetLineCount(), 9);
  EXPECT_EQ(self[0].GetLineCount(), 3);
  // A second conversion converts every ridge again.
  EXPECT_EQ(Bytes(alone.RemoveHiddenLines()), Bytes(self));
}

TEST(HiddenLines, CubeWithACylinderThroughItFromTheStandardViews) {
  struct View {
    EyeKind kind;
    int visible, hidden;
  };
  // Front: the cube's near square, the front halves of both rims, and the
  // cylinder's outline above and below the cube in view; the far square,
  // the cube's depth ridges (seen end on), the far rim halves and the
  // outline inside the cube hidden. Right: the same, but the turned
  // projection leaves the cube's far corners a rounding error (about 1e-16)
  // outside the near square on one side, so that three of its far ridges
  // there, drawn over the near outline, count as visible. Top: the cube's
  // top square and the top rim in view, with the same three ridges.
  const View views[] = {{'f', 24, 26}, {'r', 27, 23}, {'n', 23, 21}};
  for (const View& v : views) {
    SCOPED_TRACE(char(v.kind));
    const Drawing d = Convert(CubeWithCylinder(), Prj(v.kind, P3()));
    EXPECT_EQ(d.visible.GetLineCount(), v.visible);
    EXPECT_EQ(d.hidden.GetLineCount(), v.hidden);
  }
}

TEST(HiddenLines, APartDrawnInAnotherStyleOnlyHides) {
  PartsA model = WallAndRidge(P3(-2, 1, 2), P3(6, 1, 2));
  model[0].SetPStyle(1);
  const Drawing d = Convert(model, Prj('f', P3()));
  ASSERT_EQ(d.visible.GetCount(), 1);
  EXPECT_EQ(PiecesX(d.visible[0]), (Pairs{{-2, 0}, {4, 6}}));
  EXPECT_EQ(PiecesX(d.hidden[0]), (Pairs{{0, 4}}));
}

TEST(HiddenLines, SidesWithoutRidgesGetFlatRidgesThatAreNotDrawn) {
  Parts face;
  face.SetFace(P3(0, 0, 0), P3(4, 0, 0), P3(4, 0, 4), P3(0, 0, 4));
  PartsA model;
  model.Add(Parts1(face, 0, 0, L""));
  PartsCnvA cnv;
  cnv.Add(PartsCnv(model[0]));
  PartsA visible, hidden;
  cnv.Make2D(&visible, &hidden, 0, 0, Prj('f', P3()));
  EXPECT_EQ(visible.GetLineCount(), 0);
  ASSERT_EQ(cnv[0].GetEdgeCount(), 4);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(cnv[0].GetEdge(e).GetType(), 'e');
}

TEST(HiddenLines, SmoothRidgesShowOnlyOnTheOutline) {
  // Two faces folded by 10 degrees, both facing the viewer: the smooth
  // ridge between them is not drawn, the four open sides are.
  Parts fold;
  fold.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 1), P3(0, 0, 1));
  fold.SetFace(P3(1, 0, 0), P3(2, -0.17, 0), P3(2, -0.17, 1), P3(1, 0, 1));
  PartsA model;
  model.Add(Solid(fold));
  ASSERT_EQ(model[0].GetEdge(model[0].Edges().Search(1, 2)).GetType(), 'h');
  EXPECT_EQ(Convert(model, Prj('f', P3())).visible.GetLineCount(), 6);
}

TEST(HiddenLines, PiecesJoinRunsOfEqualFlags) {
  const PartsCnv part;
  const P3 a(0, 0, 0), b(4, 0, 0);
  struct Case {
    CutParams params;
    CutFlags flags;
    Pairs visible, hidden;
  };
  const Case cases[] = {
      {{0, 0.25, 0.5, 1}, {1, 0, 1, 1}, {{0, 1}, {2, 4}}, {{1, 2}}},
      {{0, 0.25, 0.5, 1}, {1, 1, 0, 0}, {{0, 2}}, {{2, 4}}},
      {{0, 1}, {1, 1}, {{0, 4}}, {}},
      {{0, 1}, {0, 0}, {}, {{0, 4}}},
      // Flags short of the parameters count as their last one.
      {{0, 0.5, 1}, {0}, {}, {{0, 4}}},
      {{0, 1}, {}, {{0, 4}}, {}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const PartsA pieces = part.MakeSegments(a, b, c.params, c.flags);
    EXPECT_EQ(PiecesX(pieces[1]), c.visible);
    EXPECT_EQ(PiecesX(pieces[0]), c.hidden);
  }
}

TEST(HiddenLines, CutsCloserThanTheToleranceMerge) {
  const PartsCnv part;
  CutParams merged;
  part.MergeParams({0, 0.5, 1}, &merged);
  part.MergeParams({0, 0.5 + 5e-8, 0.7, 1}, &merged);
  EXPECT_EQ(merged, (CutParams{0, 0.5, 0.7, 1}));
  // A cut at -0 (a crossing at the very start) is thinned away behind the
  // start's +0, which stays first.
  part.MergeParams({-0.0, 0.25, 1}, &merged);
  EXPECT_EQ(merged, (CutParams{0, 0.25, 0.5, 0.7, 1}));
  EXPECT_FALSE(std::signbit(merged[0]));
  // A hidden piece passes its flag on to a cut it meets.
  CutParams params = {0, 0.5, 1};
  CutFlags flags = {1, 1, 1};
  part.MergeCuts({0, 0.5 + 5e-8, 1}, {1, 0, 0}, &params, &flags);
  EXPECT_EQ(params, (CutParams{0, 0.5, 0.5 + 5e-8, 1}));
  EXPECT_EQ(flags, (CutFlags{1, 0, 0, 0}));
}

TEST(HiddenLines, GridAndPlainWalkDrawTheSameOnAnyNumberOfThreads) {
  struct Scene {
    const char* name;
    PartsA model;
  };
  std::vector<Scene> scenes = {
      {"cube and cylinder", CubeWithCylinder()},
      {"wall and ridge behind", WallAndRidge(P3(-2, 1, 2), P3(6, 1, 2))},
      {"wall and ridge through", WallAndRidge(P3(1, -1, 2), P3(3, 1, 2))},
      {"wall and ridge on its edge", WallAndRidge(P3(0, 0, 0), P3(4, 0, 0))},
      {"wall and ridge in front", WallAndRidge(P3(-2, -1, 2), P3(6, -1, 2))},
      {"wall and ridge touching it", WallAndRidge(P3(-2, 0, 2), P3(6, 0, 2))},
      {"coplanar squares", CoplanarSquares()},
  };
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    scenes.push_back({"random town", RandomTown(seed, 1 + int(seed), 25)});
  }
  const Prj views[] = {Prj('R', P3()), Prj('n', P3()), Prj(P3(-7, -10, 3) * 5, '2', P3(10, 10, 2))};
  for (const Scene& s : scenes) {
    for (const Prj& prj : views) {
      SCOPED_TRACE(s.name);
      const Drawing oracle = Convert(s.model, prj, false, 1);
      EXPECT_GT(oracle.visible.GetLineCount(), 0);
      for (const int threads : {1, 2, 8}) {
        const Drawing grid = Convert(s.model, prj, true, threads);
        EXPECT_EQ(Bytes(grid.visible), Bytes(oracle.visible)) << threads;
        EXPECT_EQ(Bytes(grid.hidden), Bytes(oracle.hidden)) << threads;
      }
      const Drawing plain8 = Convert(s.model, prj, false, 8);
      EXPECT_EQ(Bytes(plain8.visible), Bytes(oracle.visible));
      EXPECT_EQ(Bytes(plain8.hidden), Bytes(oracle.hidden));
    }
    // A part cut against itself alone, the same way.
    PartsCnv grid(s.model[0]), plain(s.model[0]);
    plain.SetUseGrid(false);
    EXPECT_EQ(Bytes(grid.Convert(views[0])), Bytes(plain.Convert(views[0])));
  }
}

// A line ridge from (0, 1, 2) to (4, 1, 2) behind walls that face the front
// view, each from one x to another (the ridge's parameter is x / 4); the
// walls are parts of their own or one part.
PartsA RidgeBehindWalls(std::span<const std::pair<double, double>> walls, bool onePart) {
  PartsA model;
  Parts together;
  for (const auto& [from, to] : walls) {
    Parts wall;
    wall.SetFace(P3(from, 0, 0), P3(to, 0, 0), P3(to, 0, 4), P3(from, 0, 4));
    together.SetFace(P3(from, 0, 0), P3(to, 0, 0), P3(to, 0, 4), P3(from, 0, 4));
    if (!onePart) model.Add(Solid(wall));
  }
  if (onePart) model.Add(Solid(together));
  Parts line;
  line.SetEdge(P3(0, 1, 2), P3(4, 1, 2), 'l', -1, -1, 1);
  model.Add(Parts1(line, 0, 0, L""));
  return model;
}

TEST(HiddenLines, CutsCloserThanTheToleranceMergeAsTheWalkMergesThem) {
  // Crossings of the ridge closer to one another than the tolerance, which
  // merging thins in the order the faces come. A run longer than the
  // tolerance: its last cut stays where the walk meets the first before
  // the middle one, and bounds a piece in view. Runs just short of the
  // end, alone or after a crossing inside, in either order: merging two
  // lists of two keeps the first.
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> walls;
  };
  const double run = 4e-7;  // the tolerance along the ridge
  const Case cases[] = {
      {"run longer than the tolerance", {{-1, 2}, {2 + 1.05 * run, 5}, {2 + 0.95 * run, 5}}},
      {"run at the end, nearest the end first", {{4 - 0.25 * run, 5}, {4 - 0.75 * run, 5}}},
      {"run at the end, farthest first", {{4 - 0.75 * run, 5}, {4 - 0.25 * run, 5}}},
      {"run at the end after a crossing inside",
       {{2, 3}, {4 - 0.25 * run, 5}, {4 - 0.75 * run, 5}}},
      {"crossing inside after a run at the end",
       {{4 - 0.25 * run, 5}, {4 - 0.75 * run, 5}, {2, 3}}},
      {"run just after the start", {{-1, 0.25 * run}, {-1, 0.75 * run}, {2, 3}}},
  };
  for (const Case& c : cases) {
    for (const bool onePart : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onePart ? ", one part" : ", a part each"));
      const PartsA model = RidgeBehindWalls(c.walls, onePart);
      const Drawing oracle = Convert(model, Prj('f', P3()), false, 1);
      const int ridge = oracle.visible.GetCount() - 1;
      ASSERT_GE(oracle.visible[ridge].GetLineCount() + oracle.hidden[ridge].GetLineCount(), 1);
      for (const int threads : {1, 2}) {
        const Drawing grid = Convert(model, Prj('f', P3()), true, threads);
        EXPECT_EQ(Bytes(grid.visible), Bytes(oracle.visible)) << threads;
        EXPECT_EQ(Bytes(grid.hidden), Bytes(oracle.hidden)) << threads;
      }
    }
  }
  // The run's last cut bounds a piece in view between two hidden ones.
  const PartsA model = RidgeBehindWalls(cases[0].walls, false);
  const Drawing d = Convert(model, Prj('f', P3()));
  EXPECT_EQ(d.visible[3].GetLineCount(), 1);
  EXPECT_EQ(d.hidden[3].GetLineCount(), 2);
}

TEST(HiddenLines, APartCutsSegmentsAloneAfterTheWholeDrawing) {
  // After the conversion of the whole drawing, which finds faces through a
  // grid of its own, each part still cuts and hides a segment by its own
  // faces as the plain walk does.
  const PartsA town = RandomTown(4, 3, 40);
  const Prj prj(P3(-7, -10, 3) * 5, '2', P3(10, 10, 2));
  PartsCnvA grid, plain;
  for (const Parts1& p : town.PartList()) {
    grid.Add(PartsCnv(p));
    plain.Add(PartsCnv(p));
  }
  plain.SetUseGrid(false);
  PartsA visible, hidden;
  grid.Make2D(&visible, &hidden, 0, 0, prj);
  plain.Make2D(&visible, &hidden, 0, 0, prj);
  int cut = 0;
  for (int e = 0; e < grid[0].GetEdgeCount(); e += 3) {
    const P3A ends = grid[0].GetEdgePoints2d(e);
    for (int k = 0; k < grid.GetCount(); ++k) {
      CutParams a, b;
      CutFlags fa, fb;
      grid[k].CrossPart(ends[0], ends[1], &a);
      plain[k].CrossPart(ends[0], ends[1], &b);
      ASSERT_EQ(a, b) << e << " " << k;
      if (a.empty()) continue;
      grid[k].HideSegment(ends[0], ends[1], &a, &fa);
      plain[k].HideSegment(ends[0], ends[1], &b, &fb);
      EXPECT_EQ(fa, fb) << e << " " << k;
      cut += a.size() > 2;
    }
  }
  EXPECT_GT(cut, 10);
}

TEST(HiddenLines, TheHiddenViewDrawsTheSameEveryTime) {
  Parts cube;
  cube.SetBoxFace(P3(0, 0, 0), P3(1, 1, 1));
  PartsCnv part(Solid(cube));
  PartsA first, second;
  EXPECT_EQ(part.DrawHidden(&first, Prj('R', P3())), 1);
  EXPECT_EQ(part.DrawHidden(&second, Prj('R', P3())), 1);
  EXPECT_EQ(Bytes(first), Bytes(second));
  // Face outlines in white first, then the classified ridges, then the
  // ridges cut against the part.
  ASSERT_GE(first.GetCount(), 3);
  EXPECT_EQ(first[0].GetPColor(), 0xFFFFFFu);
  EXPECT_EQ(first[0].GetLineCount(), 6 * 3);
  EXPECT_EQ(first[first.GetCount() - 1].GetPColor(), 0x0000FFu);
  part.SetDrawFace(0);
  PartsA none;
  EXPECT_EQ(part.DrawHidden(&none, Prj('R', P3())), 0);
  EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
