#include "geometry/pgon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "settings/profile.h"

namespace {

using Numbers = std::vector<std::uint32_t>;

P3A Points(const std::vector<P3>& pts) {
  P3A a;
  for (const P3& p : pts) a.Add(p);
  return a;
}

std::vector<Numbers> Pieces(const Pgon& g) {
  std::vector<Numbers> out;
  for (int k = 0; k < g.GetCvexCount(); ++k) {
    Numbers v;
    EXPECT_EQ(g.GetConvex(k, &v), 1);
    out.push_back(v);
  }
  return out;
}

P3 Cross(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Twice the signed area of the outline, seen from n.
double Area2(const P3A& p, const P3& n) { return Dot(p.GetFaceNormal(), n); }

// The pieces' signed areas along the face's normal add up to the face's.
void ExpectCovers(Pgon& g, double* smallest = nullptr) {
  P3A all;
  g.GetVertex(&all);
  const P3 n = g.GetNormal();
  double sum = 0.0;
  for (int k = 0; k < g.GetCvexCount(); ++k) {
    P3A piece;
    ASSERT_EQ(g.GetConvex(k, &piece), 1);
    const double a = Area2(piece, n);
    sum += a;
    if (smallest != nullptr && a < *smallest) *smallest = a;
  }
  EXPECT_NEAR(sum, Area2(all, n), 1e-9 * std::max(1.0, std::fabs(Area2(all, n))));
}

const std::vector<P3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<P3> kClosedSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
// One reflex vertex (number 3), not closed.
const std::vector<P3> kL = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

// A rectangle with a point added on its top side, raised so that its angle
// is the given number of degrees.
std::vector<P3> Pentagon(double degrees) {
  const double h = std::tan((180.0 - degrees) / 2.0 * std::numbers::pi / 180.0);
  return {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1 + h, 0}, {0, 1, 0}};
}

std::vector<P3> Reversed(std::vector<P3> p) { return {p.rbegin(), p.rend()}; }

TEST(PgonTest, ConvexityAndDivision) {
  struct Case {
    const char* name;
    std::vector<P3> points;
    int convex;
    std::vector<Numbers> anySize;    // DivideByConvex(-1)
    std::vector<Numbers> triangles;  // DivideByConvex(3)
  };
  const std::vector<Case> cases = {
      {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 1, 2}}, {{0, 1, 2}}},
      // A closed triangle counts as convex without an angle test, whichever
      // way it runs.
      {"closed triangle",
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
       1,
       {{0, 1, 2, 3}},
       {{0, 1, 2}, {0, 2, 3}}},
      {"square", kSquare, 1, {{0, 1, 2, 3}}, {{0, 1, 2}, {0, 2, 3}}},
      // The normal follows the points: reversed, the outline still turns
      // counter-clockwise seen from it.
      {"square reversed", Reversed(kSquare), 1, {{0, 1, 2, 3}}, {{0, 1, 2}, {0, 2, 3}}},
      // A closed loop's fan ends with (first, last distinct, first).
      {"closed square", kClosedSquare, 1, {{0, 1, 2, 3, 4}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
      {"pentagon 179.85",
       Pentagon(179.85),
       1,
       {{0, 1, 2, 3, 4}},
       {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
      // One reflex vertex in a closed loop: a fan of triangles from it.
      {"closed L",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}},
       0,
       {{3, 0, 1}, {3, 1, 2}, {3, 4, 5}, {3, 5, 6}},
       {{3, 0, 1}, {3, 1, 2}, {3, 4, 5}, {3, 5, 6}}},
      // Two disjoint loops stay two loops, each one convex piece.
      {"two squares",
       {{0, 0, 0},
        {1, 0, 0},
        {1, 1, 0},
        {0, 1, 0},
        {0, 0, 0},
        {3, 0, 0},
        {4, 0, 0},
        {4, 1, 0},
        {3, 1, 0},
        {3, 0, 0}},
       0,
       {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}},
       {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {5, 6, 7}, {5, 7, 8}, {5, 8, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pgon g(Points(c.points));
    EXPECT_EQ(g.IsConvex(), c.convex);
    EXPECT_EQ(g.IsConcave(), 1 - c.convex);
    EXPECT_EQ(g.IsTwist(), 0);
    EXPECT_EQ(g.DivideByConvex(-1), 1);
    EXPECT_EQ(Pieces(g), c.anySize);
    ExpectCovers(g);
    EXPECT_EQ(g.DivideByConvex(3), 1);
    EXPECT_EQ(Pieces(g), c.triangles);
    ExpectCovers(g);
  }
}

TEST(PgonTest, NearlyStraightVertexIsNotConvex) {
  // 179.95 degrees counts as straight: the face is divided as a concave one
  // and still covered.
  Pgon g(Points(Pentagon(179.95)));
  EXPECT_EQ(g.IsConvex(), 0);
  g.DivideByConvex(-1);
  ExpectCovers(g);
}

TEST(PgonTest, LoopsAndHoles) {
  Pgon two(Points({{0, 0, 0},
                   {1, 0, 0},
                   {1, 1, 0},
                   {0, 1, 0},
                   {0, 0, 0},
                   {3, 0, 0},
                   {4, 0, 0},
                   {4, 1, 0},
                   {3, 1, 0},
                   {3, 0, 0}}));
  ASSERT_EQ(two.DividePlural(), 1);
  EXPECT_EQ(two.IsHoleMade(), 0);
  EXPECT_EQ(two.GetPCount(0), 5);
  EXPECT_EQ(two.GetPCount(1), 5);
  EXPECT_EQ(two.IsPConvex(0), 1);
  EXPECT_EQ(two.IsPConvex(1), 1);
  EXPECT_EQ(two.GetPIndex(1, 2), 7);

  Pgon holed(Points({{0, 0, 0},
                     {4, 0, 0},
                     {4, 4, 0},
                     {0, 4, 0},
                     {0, 0, 0},
                     {1, 1, 0},
                     {2, 1, 0},
                     {2, 2, 0},
                     {1, 2, 0},
                     {1, 1, 0}}));
  ASSERT_EQ(holed.DividePlural(), 1);
  EXPECT_EQ(holed.IsHoleMade(), 1);
  EXPECT_EQ(holed.GetPCount(0), 10);
  EXPECT_EQ(holed.GetPCount(1), 0);
  EXPECT_EQ(holed.IsPConvex(1), 0);
  // The outer loop given second holds the first: merged all the same.
  Pgon around(Points({{1, 1, 0},
                      {2, 1, 0},
                      {2, 2, 0},
                      {1, 2, 0},
                      {1, 1, 0},
                      {0, 0, 0},
                      {4, 0, 0},
                      {4, 4, 0},
                      {0, 4, 0},
                      {0, 0, 0}}));
  around.DividePlural();
  EXPECT_EQ(around.IsHoleMade(), 1);
  EXPECT_EQ(around.GetPCount(0), 10);

  EXPECT_THROW(two.GetPCount(2), std::invalid_argument);
  EXPECT_THROW(two.GetPIndex(1, 5), std::invalid_argument);
  EXPECT_THROW(two.IsPConvex(-1), std::invalid_argument);
}

// The fan from the reflex vertex of an open outline leaves out the corner
// between the last and the first point: the division falls back to the ear
// clipper, which covers the face, and says it failed.
TEST(PgonTest, OpenLShapeFallsBackToTriangulation) {
  const std::filesystem::path folder(Get_Quenta_tmp_date());
  auto dumps = [&folder] {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      if (e.path().extension() == ".qpl") out.push_back(e.path());
    }
    return out;
  };
  const std::size_t before = dumps().size();

  Pgon g(Points(kL));
  EXPECT_EQ(g.IsConvex(), 0);
  EXPECT_EQ(g.DivideByConvex(3), 0);
  EXPECT_EQ(g.GetCvexCount(), 4);
  double smallest = 1.0;
  ExpectCovers(g, &smallest);
  EXPECT_GT(smallest, 0.0);
  for (const Numbers& piece : Pieces(g)) EXPECT_EQ(piece.size(), 3u);

  // The face went to the dated temporary folder as a polyline and a face.
  const std::vector<std::filesystem::path> after = dumps();
  ASSERT_EQ(after.size(), before + 1);
  std::vector<std::wstring> lines;
  for (const auto& p : after) {
    std::vector<std::wstring> l = LoadTextFile(p.wstring().c_str());
    if (std::find(l.begin(), l.end(), L"1,2,0,1") != l.end()) lines = l;
  }
  const std::vector<std::wstring> body = {
      L"L", L"0,0,0,1", L"2,0,0,1", L"2,1,0,1", L"1,1,0,1", L"1,2,0,1", L"0,2,0,1", L"", L"F"};
  auto at = std::search(lines.begin(), lines.end(), body.begin(), body.end());
  EXPECT_NE(at, lines.end());
  EXPECT_EQ(lines.front(), L"#\t");
}

TEST(PgonTest, SettingKeepsAFailedDivision) {
  Profile own(L"");
  ASSERT_NE(own.SetInt(L"Debug", L"Pgon::DividePlural_old_2023", 1), 0);
  Pgon g(Points(kL));
  EXPECT_EQ(g.DivideByConvex(3), 0);
  // The three triangles of the fan, which leave a corner uncovered.
  EXPECT_EQ(Pieces(g), (std::vector<Numbers>{{3, 0, 1}, {3, 1, 2}, {3, 4, 5}}));
  own.SetInt(L"Debug", L"Pgon::DividePlural_old_2023", 0);
}

TEST(PgonTest, RepeatedDivisionAndCopies) {
  Pgon g(Points(kClosedSquare));
  ASSERT_EQ(g.DivideByConvex(3), 1);
  ASSERT_EQ(g.GetCvexCount(), 3);
  // The same limit again: nothing is divided anew.
  EXPECT_EQ(g.DivideByConvex(3), 1);
  EXPECT_EQ(g.GetCvexCount(), 3);

  // A copy hands out the pieces without loop tables of its own.
  Pgon copy(g);
  EXPECT_EQ(Pieces(copy), Pieces(g));
  EXPECT_EQ(copy.IsConvex(), 1);
  EXPECT_THROW(copy.GetPCount(0), std::invalid_argument);
  EXPECT_EQ(copy.DivideByConvex(3), 1);
  EXPECT_EQ(copy.GetCvexCount(), 3);
  // Another limit rebuilds the loops.
  EXPECT_EQ(copy.DivideByConvex(-1), 1);
  EXPECT_EQ(Pieces(copy), (std::vector<Numbers>{{0, 1, 2, 3, 4}}));
  EXPECT_EQ(copy.GetPCount(0), 5);
  // Below 3 after a division without limit: nothing to do.
  EXPECT_EQ(copy.DivideByConvex(2), 1);
  EXPECT_EQ(copy.GetCvexCount(), 1);
  // 0 and 1 after a division with a limit: refused.
  EXPECT_EQ(g.DivideByConvex(0), 0);

  // Assignment keeps the target's own loop tables.
  Pgon two(Points({{0, 0, 0},
                   {1, 0, 0},
                   {1, 1, 0},
                   {0, 1, 0},
                   {0, 0, 0},
                   {3, 0, 0},
                   {4, 0, 0},
                   {4, 1, 0},
                   {3, 1, 0},
                   {3, 0, 0}}));
  two.DivideByConvex(-1);
  two = g;
  EXPECT_EQ(two.GetCount(), 5);
  EXPECT_EQ(two.GetPCount(1), 5);
  EXPECT_EQ(Pieces(two), Pieces(g));
  // A new division uses the points it has now.
  EXPECT_EQ(two.DivideByConvex(-1), 1);
  EXPECT_EQ(Pieces(two), (std::vector<Numbers>{{0, 1, 2, 3, 4}}));
  EXPECT_THROW(two.GetPCount(1), std::invalid_argument);

  // Tables left from another polygon are not divided with too few points.
  Pgon pair(Points({{0, 0, 0}, {1, 0, 0}}));
  two = pair;
  EXPECT_EQ(two.DivideByConvex(3), 1);
  EXPECT_EQ(two.GetCvexCount(), 0);
}

TEST(PgonTest, PieceReaders) {
  Pgon g(Points(kSquare));
  g.DivideByConvex(3);
  P3A piece;
  piece.Add(P3(9, 9, 9));
  EXPECT_EQ(g.GetConvex(1, &piece), 1);
  ASSERT_EQ(piece.GetSize(), 3);
  EXPECT_EQ(P3(piece[2]), P3(0, 1, 0));
  EXPECT_EQ(g.GetConvex(2, &piece), 0);
  EXPECT_EQ(piece.GetSize(), 0);
  Numbers numbers{7};
  EXPECT_EQ(g.GetConvex(-1, &numbers), 0);
  EXPECT_TRUE(numbers.empty());
  EXPECT_EQ(g.GetConvex(0, static_cast<P3A*>(nullptr)), 0);
  EXPECT_EQ(g[2], P3(1, 1, 0));
  EXPECT_EQ(g[9], P3());
  EXPECT_EQ(g.GetCount(), 4);
}

TEST(PgonTest, DegenerateFaces) {
  Pgon empty;
  EXPECT_EQ(empty.GetNormal(), P3(0, 0, 1));
  EXPECT_EQ(empty.CalcNormal(), 0);
  EXPECT_EQ(empty.CheckFlat(), 0);
  EXPECT_EQ(empty.CheckConvex(), 0);
  EXPECT_EQ(empty.DividePlural(), 0);
  empty.DivideByConvex(3);
  EXPECT_EQ(empty.GetCvexCount(), 0);

  // All points on one line: no normal, never convex, pieces without area.
  Pgon line(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(line.GetNormal(), P3());
  EXPECT_EQ(line.IsConvex(), 0);
  EXPECT_EQ(line.CheckConvex(), 0);
  EXPECT_EQ(line.DivideByConvex(3), 1);
  ExpectCovers(line);

  // A bent quadrilateral is not flat.
  Pgon bent(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}));
  EXPECT_EQ(bent.IsTwist(), 1);
  Pgon tilted(Points({{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}}));
  EXPECT_EQ(tilted.IsTwist(), 0);
  EXPECT_EQ(tilted.IsConvex(), 1);
}

// An outline that crosses itself into a lobe turning the other way: the
// clipping cuts what it can, stops after a bounded number of turns and keeps
// those pieces.
TEST(PgonTest, ClippingWithoutProgressEnds) {
  Pgon g(Points(
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 3, 0}, {-2, 1, 0}, {-2, 3, 0}, {0, 1, 0}}));
  ASSERT_EQ(g.DividePlural(), 1);
  EXPECT_EQ(g.DivideConcaveN(3, 0), 0);
  EXPECT_GT(g.GetCvexCount(), 0);
  // A loop turning the wrong way gives nothing at all.
  Pgon cw(Points({{0, 0, 0},
                  {2, 0, 0},
                  {2, 2, 0},
                  {0, 2, 0},
                  {0, 0, 0},
                  {3, 0, 0},
                  {3, 1, 0},
                  {4, 1, 0},
                  {4, 0, 0},
                  {3, 0, 0}}));
  ASSERT_EQ(cw.DividePlural(), 1);
  EXPECT_EQ(cw.DivideConcaveN(3, 1), 0);
  EXPECT_EQ(cw.GetCvexCount(), 0);
  EXPECT_THROW(cw.DivideConvex(3, 2), std::invalid_argument);
}

// Star-shaped outlines in tilted planes, open and closed: whatever path the
// division takes, its pieces cover the face, and a limit of 3 gives
// triangles.
TEST(PgonTest, PiecesCoverGeneratedFaces) {
  std::mt19937 rng(20240917);
  std::uniform_real_distribution<double> radius(0.3, 2.0);
  std::uniform_real_distribution<double> tilt(-1.0, 1.0);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const int n = 4 + round % 9;
    // A plane through (1, 2, 3) spanned by two vectors.
    const P3 u = P3(1, 0, tilt(rng)).Uni();
    const P3 w = Cross(P3(tilt(rng), tilt(rng), 1), u);
    const P3 v = Cross(w, u).Uni();
    std::vector<P3> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      const double r = radius(rng);
      pts.push_back(P3(1, 2, 3) + u * (r * std::cos(a)) + v * (r * std::sin(a)));
    }
    if (round % 2 == 1) pts.push_back(pts.front());
    for (int vMax : {-1, 3, 4}) {
      SCOPED_TRACE(vMax);
      Pgon g(Points(pts));
      g.DivideByConvex(vMax);
      ASSERT_GT(g.GetCvexCount(), 0);
      ExpectCovers(g);
      if (vMax == 3) {
        for (const Numbers& piece : Pieces(g)) EXPECT_EQ(piece.size(), 3u);
      }
    }
  }
}

// The drawing model leaves out the full convexity test of faces that are
// clearly convex: that test must find every one of them convex.
TEST(PgonTest, ClearlyConvexFacesAreConvexToTheFullTest) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto randomFrame = [&](P3* u, P3* v) {
    P3 n;
    while (n.Distance() < 0.1) n = P3(unit(rng), unit(rng), unit(rng));
    n = n.Uni();
    // Axis-aligned normals too, where the projection has its special case.
    const P3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const std::size_t axis = rng() % 10;
    if (axis < 6) n = axes[axis];
    const P3 t = std::fabs(n.x) < 0.9 ? P3(1, 0, 0) : P3(0, 1, 0);
    *u = P3(n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x).Uni();
    *v = P3(n.y * u->z - n.z * u->y, n.z * u->x - n.x * u->z, n.x * u->y - n.y * u->x);
  };
  int clear = 0, convexShapes = 0;
  for (int k = 0; k < 4000; ++k) {
    P3 u, v;
    randomFrame(&u, &v);
    const int n = 4 + int(rng() % 13);
    const double scale = std::pow(10.0, 3 * unit(rng));
    const P3 origin = P3(unit(rng), unit(rng), unit(rng)) * 100;
    const double aspect = 0.2 + std::fabs(unit(rng));
    std::vector<P2> ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * (i + 0.2 * unit(rng)) / n;
      ring.emplace_back(std::cos(a), std::sin(a) * aspect);
    }
    // Most are left convex; the others get a corner pulled in, one pushed
    // out onto its neighbours' line or nearly so, a repeated corner, a tiny
    // side, the turn reversed or a twist out of the plane.
    const int kind = int(rng() % 10);
    const std::size_t c = rng() % ring.size();
    const P2 prev = ring[(c + ring.size() - 1) % ring.size()];
    const P2 next = ring[(c + 1) % ring.size()];
    const P2 mid((prev.x + next.x) / 2, (prev.y + next.y) / 2);
    const double nudge = std::pow(10.0, -2 - 12 * std::fabs(unit(rng)));
    double lift = 0.0;
    if (kind == 1) ring[c] = P2(mid.x * 0.5, mid.y * 0.5);
    if (kind == 2) ring[c] = P2(mid.x * (1 + nudge), mid.y * (1 + nudge));
    if (kind == 3) ring[c] = P2(mid.x * (1 - nudge), mid.y * (1 - nudge));
    if (kind == 4) ring[c] = next;
    if (kind == 5) ring[c] = P2(next.x + nudge * 1e-4, next.y);
    if (kind == 6) std::reverse(ring.begin(), ring.end());
    if (kind == 7) lift = nudge * 1e3;
    P3A points;
    std::vector<P3> list;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const P3 nrm(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
      const P3 p = origin + (u * ring[i].x + v * ring[i].y + nrm * (i == c ? lift : 0.0)) * scale;
      points.Add(p);
      list.push_back(p);
    }
    const bool convex = Pgon(points).IsConvex() != 0;
    convexShapes += kind == 0 || kind >= 8;
    if (!IsClearlyConvex(list)) continue;
    ++clear;
    EXPECT_TRUE(convex) << "case " << k << " kind " << kind;
  }
  // The test is of use: most of the convex shapes pass it.
  EXPECT_GT(clear, convexShapes / 2);
}

TEST(PgonATest, GrowsWithZeroTriangles) {
  PgonA a;
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_THROW(std::as_const(a)[0], std::invalid_argument);
  Pgon& third = a[2];
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(third.GetCount(), 3);
  EXPECT_EQ(third[1], P3());
  a[0] = Pgon(Points(kSquare));
  EXPECT_EQ(std::as_const(a)[0].GetCount(), 4);
  EXPECT_THROW(a[-1], std::invalid_argument);

  PgonA fixed(2, 0);
  EXPECT_FALSE(fixed.GetAutoGrow());
  EXPECT_EQ(fixed[1].GetCount(), 0);
  EXPECT_THROW(fixed[2], std::invalid_argument);
  EXPECT_EQ(fixed.Add(Pgon(Points(kL))), 2);
  EXPECT_EQ(fixed[2].GetCount(), 6);

  // Elements keep their loops when the array grows.
  PgonA grow(0, 1);
  grow.Add(Pgon(Points(kClosedSquare)));
  grow[0].DividePlural();
  for (int i = 0; i < 40; ++i) grow.Add(Pgon());
  EXPECT_EQ(grow[0].GetPCount(0), 5);
}

}  // namespace
