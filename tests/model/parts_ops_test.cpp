/*
 * Exercises the operations that rework whole parts: merging neighbouring coplanar faces into
 * larger convex ones, setting ridge types from face normals, making wire lines, binding parts
 * together and cutting faces into triangles. Helpers build faces as lists of points and read them
 * back the same way, so most comparisons do not depend on how positions are numbered. The merging
 * has a fast path by position numbers and a path by points, and much of the code checks that both,
 * and the single steps behind them, give the same model. The global search direction is set before
 * such comparisons and put back to true.
 */
#include "model/parts_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "model/parts_members.h"
#include "tests/model/parts_builders.h"

namespace {

using Outline = std::vector<P3>;

// Add keeps equal points, so an outline closed on its first corner stays closed.
P3A ToP3A(const Outline& points) {
  P3A out;
  for (const P3& p : points) out.Add(p);
  return out;
}

Outline ToOutline(const P3A& a) { return {a.GetData(), a.GetData() + a.GetCount()}; }

// Reads each face as coordinates, so two parts compare equal even if their positions are numbered
// differently.
std::vector<Outline> FacesOf(const Parts& p) {
  std::vector<Outline> out;
  for (int f = 0; f < p.GetFaceCount(); ++f) out.push_back(ToOutline(p.GetPAFace(f)));
  return out;
}

std::vector<int> PaintsOf(const Parts& p) {
  std::vector<int> out;
  for (const Face& f : p.Faces().Elements()) out.push_back(f.IsPaint());
  return out;
}

// SetFace shares equal points among the faces, which gives the merging common sides to find. The
// faces start with paint flag 0.
Parts1 FromFaces(const std::vector<Outline>& faces) {
  Parts1 p;
  for (const Outline& f : faces) p.SetFace(ToP3A(f), 0);
  return p;
}

// The cube's six sides, each as two triangles sharing a diagonal, sides in
// the order +z, -x, +y, -z, +x, -y.
Parts1 TriangleCube() {
  const Parts box = Cube();
  std::vector<Outline> sides = FacesOf(box);
  std::vector<Outline> triangles;
  for (const Outline& q : sides) {
    // Both triangles keep the turn of the quad and share the diagonal from q[0] to q[2].
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
  }
  auto normalOf = [](const Outline& t) { return P3_GetFaceNormal(t.data(), 3).Uni(); };
  // Differs from the order the merging sorts to, so a missing sort would show in the result.
  const P3 order[] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
  std::vector<Outline> sorted;
  for (const P3& n : order) {
    for (const Outline& t : triangles) {
      // The exact comparison works because the normals of the unit cube lie along the axes.
      if (normalOf(t) == n) sorted.push_back(t);
    }
  }
  return FromFaces(sorted);
}

// A flat grid of cells x cells unit squares, each as two triangles, in row
// order.
std::vector<Outline> FlatGrid(int cells) {
  // Each square is cut from its lower left to its upper right corner, and both triangles face +z.
  std::vector<Outline> out;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      out.push_back({P3(i, j, 0), P3(i + 1, j, 0), P3(i + 1, j + 1, 0)});
      out.push_back({P3(i, j, 0), P3(i + 1, j + 1, 0), P3(i, j + 1, 0)});
    }
  }
  return out;
}

// A regular polygon of n sides cut into a fan about its centre.
std::vector<Outline> Fan(int n) {
  std::vector<Outline> out;
  auto rim = [n](int k) {
    const double a = 2 * std::numbers::pi * k / n;
    return P3(std::cos(a), std::sin(a), 0);
  };
  for (int k = 0; k < n; ++k) out.push_back({P3(), rim(k), rim(k + 1)});
  return out;
}

// n + 2 points of a circle, in order.
std::vector<P3> Rim(int n) {
  std::vector<P3> out;
  // A polygon of n + 2 corners cuts into n triangles, so the count is chosen for RimFan: n = 5
  // gives 7 points.
  for (int k = 0; k < n + 2; ++k) {
    const double a = 2 * std::numbers::pi * k / (n + 2);
    out.push_back(P3(std::cos(a), std::sin(a), 0));
  }
  return out;
}

// The polygon of those points cut into a fan about its first point.
std::vector<Outline> RimFan(int n) {
  const std::vector<P3> rim = Rim(n);
  std::vector<Outline> out;
  // With n = 5 the triangles run from (0, 1, 2) to (0, 5, 6) in rim numbers.
  for (int k = 1; k <= n; ++k)
    out.push_back({rim[0], rim[std::size_t(k)], rim[std::size_t(k) + 1]});
  return out;
}

TEST(ConvexMerge, TwoTrianglesOfASquareBecomeOneQuad) {
  Parts1 p =
      FromFaces({{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}, {P3(0, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}});
  EXPECT_EQ(Parts1_MakeConvexAdjacent1(&p), 1);
  const std::vector<Outline> expected = {{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}};
  EXPECT_EQ(FacesOf(p), expected);
  EXPECT_EQ(PaintsOf(p), std::vector<int>{0});
  // A second pass finds nothing to merge and returns 0, which is how a caller knows it can stop.
  EXPECT_EQ(Parts1_MakeConvexAdjacent1(&p), 0);
  EXPECT_EQ(FacesOf(p), expected);
}

TEST(ConvexMerge, FacesThatOnlyTouchAtACornerStayApart) {
  const std::vector<Outline> faces = {{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)},
                                      {P3(1, 1, 0), P3(2, 1, 0), P3(2, 2, 0)}};
  Parts1 p = FromFaces(faces);
  // The triangles share the point (1, 1, 0) but no side, and a side is what a merge needs.
  EXPECT_EQ(Parts1_MakeConvexAdjacent1(&p), 0);
  EXPECT_EQ(FacesOf(p), faces);
  P3A joined;
  // The result is 1 even though nothing was joined; the first outline just comes back as it was. A
  // caller cannot take the result as proof of a merge.
  EXPECT_EQ(P3A_JoinAdjacent(ToP3A(faces[0]), ToP3A(faces[1]), &joined), 1);
  EXPECT_EQ(ToOutline(joined), faces[0]);
}

TEST(ConvexMerge, TriangulatedPolygonBecomesOneFaceAgain) {
  for (int n : {5, 40}) {
    Parts1 p = FromFaces(RimFan(n));
    EXPECT_EQ(Parts1_MakeConvexAdjacentN(&p), 1);
    // The merged outline has to start at the first rim point and keep the rim order, not just hold
    // the same corners.
    EXPECT_EQ(FacesOf(p), std::vector<Outline>{Rim(n)});
    // The merged face has paint flag 1 although its triangles had 0, unlike the merge of two
    // triangles above, which kept 0.
    EXPECT_EQ(PaintsOf(p), std::vector<int>{1});
  }
}

TEST(ConvexMerge, CubeOfTwelveTrianglesGivesSixQuadsInNormalOrder) {
  PartsA model;
  model.Add(TriangleCube());
  model.Add(TriangleCube());
  EXPECT_EQ(PartsA_Fnc_MakeConvex(&model), 1);
  // Faces come out sorted by normal, which brings the two triangles of each side next to each
  // other before they are merged.
  const P3 order[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (const Parts1& p : model.PartList()) {
    ASSERT_EQ(p.GetFaceCount(), 6);
    for (int f = 0; f < 6; ++f) {
      const P3A q = p.GetPAFace(f);
      EXPECT_EQ(q.GetCount(), 4) << f;
      EXPECT_EQ(q.GetFaceNormal().Uni(), order[f]) << f;
    }
    // The quads still share their corners; separate ones would need 24 positions.
    EXPECT_EQ(p.GetPositionCount(), 8);
  }
}

TEST(ConvexMerge, PartWithoutFacesIsLeftAsItIs) {
  PartsA model;
  model.Add(TriangleCube());
  Parts1 lines;
  P3A polyline;
  polyline.Add(P3(0, 0, 0));
  polyline.Add(P3(1, 2, 3));
  lines.SetPolyline(polyline, 0);
  model.Add(lines);
  // A part without faces does not make the whole call fail.
  EXPECT_EQ(PartsA_Fnc_MakeConvex(&model), 1);
  EXPECT_EQ(model.PartList()[0].GetFaceCount(), 6);
  EXPECT_EQ(model.PartList()[1].GetFaceCount(), 0);
  EXPECT_EQ(model.PartList()[1].GetPolylineCount(), 1);
}

TEST(ConvexMerge, PointListsCloseOpenAndTurn) {
  const P3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
  struct Case {
    Outline in;
    int closeResult;
    Outline closed;
    Outline opened;
  };
  // Closing repeats the first point at the end unless it is already there, and opening removes
  // that repeat. Lists of fewer than two points are left alone and give 0.
  const Case cases[] = {{{}, 0, {}, {}},
                        {{a}, 0, {a}, {a}},
                        {{a, b}, 1, {a, b, a}, {a, b}},
                        {{a, b, a}, 1, {a, b, a}, {a, b}}};
  for (const Case& k : cases) {
    P3A closed = ToP3A(k.in);
    EXPECT_EQ(P3A_Close(&closed), k.closeResult);
    EXPECT_EQ(ToOutline(closed), k.closed);
    P3A opened = ToP3A(k.in);
    EXPECT_EQ(P3A_Open(&opened), k.closeResult);
    EXPECT_EQ(ToOutline(opened), k.opened);
  }
  // Turned to start at the end of the side found; the closing side gives
  // the outline in its own order.
  const P3A triangle = ToP3A({a, b, c});
  struct Turn {
    P3 at, before;
    long result;
    Outline out;
  };
  // The side runs from before to at. a to b is side 1, so the list starts at b; c to a is side 3,
  // which gives back a, b, c. b to a runs against the outline, so the result is -1 and the list
  // stays closed.
  const Turn turns[] = {{b, a, 1, {b, c, a}}, {a, c, 3, {a, b, c}}, {a, b, -1, {a, b, c, a}}};
  for (const Turn& t : turns) {
    P3A turned = ToP3A({a, b, c, a});
    EXPECT_EQ(P3A_Sort(&turned, triangle, t.at, t.before), t.result);
    EXPECT_EQ(ToOutline(turned), t.out);
  }
}

TEST(ConvexMerge, NormalTableAndFacesFromPointLists) {
  const Parts1 cube = TriangleCube();
  std::vector<P3A> fpa;
  P3A fnv;
  // Fills one outline and one unit normal for each face, in face order, so the two tables share
  // their index.
  EXPECT_EQ(Parts_Fnc_GetNormal(cube, &fpa, &fnv), 1);
  ASSERT_EQ(fpa.size(), 12u);
  ASSERT_EQ(fnv.GetCount(), 12);
  EXPECT_EQ(ToOutline(fpa[11]), ToOutline(cube.GetPAFace(11)));
  EXPECT_EQ(fnv[0], P3(0, 0, 1));
  EXPECT_EQ(fnv[11], P3(0, -1, 0));

  Parts rebuilt;
  EXPECT_EQ(Parts_SetFace(&rebuilt, fpa), 1);
  EXPECT_EQ(FacesOf(rebuilt), FacesOf(cube));
  EXPECT_EQ(PaintsOf(rebuilt), std::vector<int>(12, 0));
  EXPECT_EQ(Parts_Fnc_GetNormal(Parts(), &fpa, &fnv), 0);
  // The table still held twelve outlines from the call above, so it is emptied even when the
  // result is 0.
  EXPECT_TRUE(fpa.empty());
}

// The merging of all passes at once must give what repeated single passes
// give, face for face and flag for flag.
TEST(ConvexMerge, AllPassesAtOnceMatchRepeatedSinglePasses) {
  std::vector<Outline> shuffled = FlatGrid(6);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  struct Case {
    std::vector<Outline> faces;
    bool merges;
  };
  // The wavy Grid(5) has no neighbours that merge, so its face count must stay; the flat cases
  // must shrink. The shuffled grid checks that the order of the faces does not break the match.
  const Case cases[] = {{FlatGrid(1), true}, {FlatGrid(7), true},       {Fan(12), true},
                        {Fan(37), true},     {FacesOf(Grid(5)), false}, {shuffled, true},
                        {RimFan(150), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faces.size());
    Parts1 once = FromFaces(c.faces);
    once.SetName(P3(9, 9, 9), L"n");
    Parts1 passes = once;
    Parts1_MakeConvexAdjacentN(&once);
    // The limit is read again after each pass and falls as faces merge, so one round can end
    // before a pass returns 0. The second round carries on from there.
    for (int round = 0; round < 2; ++round) {
      for (int k = 0; k < passes.GetFaceCount(); ++k) {
        if (Parts1_MakeConvexAdjacent1(&passes) == 0) break;
      }
    }
    EXPECT_EQ(FacesOf(once), FacesOf(passes));
    EXPECT_EQ(PaintsOf(once), PaintsOf(passes));
    EXPECT_EQ(ToOutline(once.Positions()), ToOutline(passes.Positions()));
    EXPECT_EQ(once.GetNameCount(), 1);
    EXPECT_EQ(once.GetFaceCount() < int(c.faces.size()), c.merges);
  }
}

TEST(ConvexMerge, WholeModelMatchesItsThreeStepsOneByOne) {
  std::vector<Outline> faces = FlatGrid(4);
  std::shuffle(faces.begin(), faces.end(), std::mt19937(3));
  // Two equal corners make this triangle a line, which gives the removal step something to remove.
  faces.push_back({P3(0, 0, 0), P3(0, 0, 0), P3(1, 0, 0)});
  Parts1 part = FromFaces(faces);
  part.SetName(P3(0, 0, 9), L"n");
  part.SetLine(P3(0, 0, 0), P3(0, 0, 8));
  part.SetCircle(P3(1, 1, 1), 2, 0);
  part.SetTextH(P3(0, 0, 7), L"h", 1, 1, 0, 0, L"", 1);
  PartsA model;
  model.Add(part);
  PartsA_Fnc_MakeConvex(&model);
  // The order matters: a face on a line has no normal to sort by, so it goes first, and sorting
  // decides which faces the merging meets first.
  Parts1_RemoveLineFace(&part);
  Parts1_SortNormalVector(&part);
  Parts1_MakeConvexAdjacentN(&part);
  const Parts1& whole = model.PartList()[0];
  EXPECT_EQ(FacesOf(whole), FacesOf(part));
  EXPECT_EQ(PaintsOf(whole), PaintsOf(part));
  EXPECT_EQ(ToOutline(whole.Positions()), ToOutline(part.Positions()));
  // The other elements must come through the whole call just as they come through the single
  // steps.
  EXPECT_EQ(whole.GetPLineE(0), part.GetPLineE(0));
  EXPECT_EQ(whole.GetCircle(0).GetArcS(), part.GetCircle(0).GetArcS());
  EXPECT_EQ(whole.GetTextH(0).GetFont(), part.GetTextH(0).GetFont());
  EXPECT_EQ(whole.GetName(0).GetPoint(), part.GetName(0).GetPoint());
}

// A sphere of rings and slices whose quads are cut into triangles.
std::vector<Outline> SphereTriangles(int slices, int stacks) {
  auto at = [&](int i, int j) {
    const double t = 2 * std::numbers::pi * i / slices, p = std::numbers::pi * j / stacks;
    return P3(std::sin(p) * std::cos(t), std::sin(p) * std::sin(t), std::cos(p));
  };
  std::vector<Outline> out;
  for (int j = 0; j < stacks; ++j) {
    for (int i = 0; i < slices; ++i) {
      // Ring 0 is the pole, where at(i, 0) and at(i + 1, 0) coincide, so this triangle would
      // collapse; the next line leaves out its counterpart at the other pole. With 24 slices and
      // 12 stacks, 24 * 22 = 528 triangles remain.
      if (j > 0) out.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
      if (j < stacks - 1) out.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
    }
  }
  return out;
}

// A part whose positions are all different is merged by position numbers;
// one more position equal to another (used by no face) sends the same faces
// through the merging by points. Both give the same model, and leave the
// search direction the same.
TEST(ConvexMerge, MergingByPositionNumbersMatchesMergingByPoints) {
  std::vector<Outline> shuffled = FlatGrid(9);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // One face with two equal corners and one closed on its first corner, so that both paths also
  // have to handle faces that need reducing.
  shuffled.push_back({P3(0, 0, 0), P3(0, 0, 0), P3(1, 0, 0)});
  shuffled.push_back({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 0, 0)});
  const std::vector<Outline> scenes[] = {shuffled, SphereTriangles(24, 12), RimFan(400),
                                         FacesOf(Grid(9)), FacesOf(TriangleCube())};
  for (const std::vector<Outline>& faces : scenes) {
    for (const bool others : {false, true}) {
      SCOPED_TRACE(testing::Message() << faces.size() << (others ? " with other elements" : ""));
      Parts1 part = FromFaces(faces);
      if (others) {
        part.SetName(P3(0, 0, 9), L"n");
        part.SetLine(P3(0, 0, 0), P3(0, 0, 8));
        part.SetCircle(P3(1, 1, 1), 2, 0);
      }
      // Distinct positions select the path by numbers. The two assertions make sure that each path
      // is really taken.
      ASSERT_TRUE(part.Positions().IsDistinct());
      Parts1 twin = part;
      // Writing at the index equal to the count appends a position, here a copy of position 1.
      twin.SetPosition(twin.GetPositionCount(), part.GetPosition(1));
      ASSERT_FALSE(twin.Positions().IsDistinct());
      for (const bool backward : {true, false}) {
        PartsA byNumbers, byPoints;
        byNumbers.Add(part);
        byPoints.Add(twin);
        P3A_SetSearchBackward(backward);
        PartsA_Fnc_MakeConvex(&byNumbers);
        const bool afterNumbers = P3A_SearchBackward();
        P3A_SetSearchBackward(backward);
        PartsA_Fnc_MakeConvex(&byPoints);
        EXPECT_EQ(P3A_SearchBackward(), afterNumbers) << backward;
        // The twin went in with one position more, so equal bytes also mean that a position no
        // element uses is not kept.
        EXPECT_EQ(Stored(byNumbers), Stored(byPoints)) << backward;
      }
    }
  }
  P3A_SetSearchBackward(true);
}

// A face read from a file may name a position the part does not have: the
// merging reads no memory outside the positions for it, and gives what the
// merging by points gives.
TEST(ConvexMerge, CornerOutsideThePositionsMergesAsByPoints) {
  // FlatGrid(3) has 4 * 4 = 16 positions, so -1 lies before them and 1000 behind.
  for (const std::int32_t outside : {-1, 1000}) {
    Parts1 part = FromFaces(FlatGrid(3));
    ASSERT_TRUE(part.Positions().IsDistinct());
    const std::int32_t corners[] = {0, 1, outside};
    // Goes straight to the face list because SetFace takes points and could not name a position
    // that does not exist.
    PartsMembers::Faces(part).AddFace(Face(corners, 0));
    Parts1 twin = part;
    twin.SetPosition(twin.GetPositionCount(), part.GetPosition(1));
    PartsA byNumbers, byPoints;
    byNumbers.Add(part);
    byPoints.Add(twin);
    PartsA_Fnc_MakeConvex(&byNumbers);
    PartsA_Fnc_MakeConvex(&byPoints);
    EXPECT_EQ(Stored(byNumbers), Stored(byPoints)) << outside;
  }
  // The merging may have changed the global direction, and later tests should not depend on that.
  P3A_SetSearchBackward(true);
}

TEST(ConvexMerge, LineFacesAreRemoved) {
  const P3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(2, 0, 0), e(3, 0, 0);
  Parts1 p = FromFaces({{a, b, b},     // two equal corners
                        {a, c},        // two points
                        {a, b, c, a},  // closed on its first corner
                        {a, b, d, e},  // four points on a line
                        {c, b, a},
                        {a, a, c}});
  EXPECT_EQ(Parts1_RemoveLineFace(&p), 1);
  // A repeated corner is dropped, and a face left with two corners goes: {a, b, b} and {a, a, c}
  // disappear while {a, b, c, a} becomes {a, b, c}. The four points on a line stay although they
  // span no area, so a face without a usable normal can still remain afterwards.
  const std::vector<Outline> expected = {{a, b, c}, {a, b, d, e}, {c, b, a}};
  EXPECT_EQ(FacesOf(p), expected);
}

// A triangle facing n, placed at at.
Outline Facing(const P3& n, const P3& at, bool quad) {
  auto cross = [](const P3& u, const P3& v) {
    return P3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  };
  // Takes an axis that is not close to n; otherwise the cross product would be near zero and have
  // no reliable direction.
  const P3 u = std::fabs(n.x) < 0.9 ? P3(1, 0, 0) : P3(0, 1, 0);
  const P3 a = cross(n, u).Uni();
  // With a at right angles to the unit vector n, a x b gives n again, so corners running at, at +
  // a, at + b face along n.
  const P3 b = cross(n, a);
  if (quad) return {at, at + a, at + a + b, at + b};
  return {at, at + a, at + b};
}

// A unit vector turned by degrees from the first axis of the plane, so the angle between two
// normals of one plane is the difference of their arguments.
P3 InPlane(double degrees, int plane) {
  const double r = degrees * std::numbers::pi / 180;
  if (plane == 0) return P3(std::cos(r), std::sin(r), 0);  // x-y
  return P3(0, std::cos(r), std::sin(r));                  // y-z
}

TEST(RidgeTypes, ChangedByTheNormalsOfTheirFaces) {
  const P3 z(0, 0, 1), x(1, 0, 0), general = P3(1, 1, 1).Uni();
  const P3 anyS(5, 5, 5), anyE(6, 7, 8);
  // chg is the rule handed to the call, type the ridge before it and expected the ridge after it;
  // s and e are its ends, which count only for some rules.
  struct Case {
    int chg;
    std::int32_t type;
    P3 nL;
    bool quadL;
    P3 nR;
    std::int32_t r;  // -1: one face only
    P3 s, e;
    std::int32_t expected;
  };
  // With 'h', equal normals give 'e', a turn of 20 degrees (10 to 30) keeps 'h' and one of 40 (10
  // to 50) gives 'N', as do normals lying in different planes. With 'w', normals at 10 and -10
  // degrees turn an 'h' along z into 'N' but leave an 'e'. Next to a general normal, the 'h'
  // changes when the left face is a quad and stays when it is a triangle.
  const Case cases[] = {
      {'h', '-', z, false, z, 1, anyS, anyE, 'e'},
      {'h', '-', z, false, x, 1, anyS, anyE, 'N'},
      {'h', '-', InPlane(10, 0), false, InPlane(30, 0), 1, anyS, anyE, 'h'},
      {'h', '-', InPlane(10, 0), false, InPlane(50, 0), 1, anyS, anyE, 'N'},
      {'h', '-', InPlane(10, 0), false, InPlane(10, 1), 1, anyS, anyE, 'N'},
      {'h', '-', InPlane(10, 1), false, InPlane(10, 0), 1, anyS, anyE, 'N'},
      {'h', 'l', z, false, z, -1, anyS, anyE, 'l'},
      {'N', 'e', z, false, z, -1, anyS, anyE, 'N'},
      {'N', 'h', z, false, z, 1, anyS, anyE, 'N'},
      {'w', 'h', P3(1, 1, 1).Uni(), false, P3(1, 1.2, 1).Uni(), 1, anyS, anyE, 'h'},
      {'w', 'h', InPlane(10, 0), false, InPlane(-10, 0), 1, P3(0, 0, 0), P3(0, 0, 1), 'N'},
      {'w', 'e', InPlane(10, 0), false, InPlane(-10, 0), 1, P3(0, 0, 0), P3(0, 0, 1), 'e'},
      {'w', 'h', InPlane(10, 0), true, general, 1, P3(0, 0, 0), P3(1, 2, 3), 'N'},
      {'w', 'h', InPlane(10, 0), false, general, 1, P3(0, 0, 0), P3(1, 2, 3), 'h'},
      {'w', 'h', InPlane(10, 0), false, general, -1, P3(0, 0, 0), P3(0, 0, 1), 'h'},
      {'x', 'h', z, false, x, 1, anyS, anyE, 'h'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << char(c.chg) << " " << char(c.type) << " -> "
                                    << char(c.expected) << " r " << c.r);
    Parts p;
    p.SetFace(ToP3A(Facing(c.nL, P3(10, 0, 0), c.quadL)), 0);
    // The faces lie apart and share no side; only the face numbers stored in the edge, 0 on the
    // left and r on the right, tie them to the ridge.
    p.SetFace(ToP3A(Facing(c.nR, P3(20, 0, 0), false)), 0);
    p.SetEdge(c.s, c.e, c.type, 0, c.r, 0);
    // The result is 1 even for the unknown rule 'x', which changes nothing. With one face only,
    // 'h' and 'w' leave the type alone while 'N' still sets it.
    EXPECT_EQ(Parts__Fnc_ChangeEdge(&p, c.chg), 1);
    ASSERT_EQ(p.GetEdgeCount(), 1);
    EXPECT_EQ(char(p.GetEdge(0).GetType()), char(c.expected));
  }
}

TEST(RidgeTypes, FinishOfACubeMakesTwelveSharpRidgesAndKeepsOtherElements) {
  Parts1 part = TriangleCube();
  // Each kind of element gets its own height, from z = 2 for the line to z = 10 for the name, so
  // an element that ends up with another's position shows below.
  part.SetLine(P3(0, 0, 2), P3(1, 0, 2));
  part.SetCircle(P3(0, 0, 3), 0.5, 1);
  P3A run;
  for (const P3& q : {P3(0, 0, 4), P3(1, 0, 4), P3(1, 1, 4)}) run.Add(q);
  part.SetPolyline(run, 0);
  part.SetSpline(run, 0);
  part.SetPoint(P3(0, 0, 5));
  part.SetText(P3(0, 0, 6), L"t");
  part.SetTextH(P3(0, 0, 7), L"h", 1, 1, 0, 0, L"f", 1);
  part.SetTextV(P3(0, 0, 8), L"v", 1, 1, 0, 0, L"f", 1);
  part.SetVertex(P3(0, 0, 9), 1);
  part.SetName(P3(0, 0, 10), L"名前");
  PartsA model;
  model.Add(part);
  EXPECT_EQ(PartsA_Fnc_MakeEdge(&model, 0), 1);
  const Parts1& p = model.PartList()[0];
  // The twelve triangles were merged first; otherwise the diagonals of the sides would be ridges
  // as well.
  EXPECT_EQ(p.GetFaceCount(), 6);
  for (const Face& f : p.Faces().Elements()) EXPECT_EQ(f.IsPaint(), 0);
  int sharp = 0;
  for (const Edge1& e : p.Edges().Elements()) sharp += e.GetType() == 'N';
  EXPECT_EQ(sharp, 12);
  // The line became a ridge of its own; each sharp ridge added a line.
  EXPECT_EQ(p.GetEdgeCount(), 13);
  EXPECT_EQ(p.GetLineCount(), 13);
  EXPECT_EQ(p.GetPLineS(0), P3(0, 0, 2));
  EXPECT_EQ(p.GetPCircle(0), P3(0, 0, 3));
  EXPECT_EQ(ToOutline(p.GetPAPolyline(0)), ToOutline(run));
  EXPECT_EQ(ToOutline(p.GetPASpline(0)), ToOutline(run));
  EXPECT_EQ(p.GetPPoint(0), P3(0, 0, 5));
  EXPECT_EQ(p.GetText(0).GetText(), L"t");
  EXPECT_EQ(p.GetTextH(0).GetText(), L"h");
  EXPECT_EQ(p.GetTextV(0).GetText(), L"v");
  EXPECT_EQ(p.GetPVertex(0), P3(0, 0, 9));
  EXPECT_EQ(p.GetName(0).GetText(), L"名前");
}

TEST(RidgeTypes, FinishLeavesFlatModelsAndRefusesOnesWithoutFaces) {
  PartsA flat;
  flat.Add(FromFaces(FlatGrid(2)));
  EXPECT_EQ(PartsA_Is2D(flat), 1);
  // A flat model counts as done: the result is 1, but its 2 * 2 * 2 triangles are not merged and
  // no ridges are made.
  EXPECT_EQ(PartsA_Fnc_MakeEdge(&flat, 0), 1);
  EXPECT_EQ(flat.GetFaceCount(), 8);
  EXPECT_EQ(flat.GetEdgeCount(), 0);

  PartsA lines;
  Parts1 p;
  p.SetLine(P3(0, 0, 0), P3(1, 1, 1));
  lines.Add(p);
  EXPECT_EQ(PartsA_Is3D(lines), 1);
  // One slanting line is enough to make a model 3D, but without a face there is nothing to take
  // ridges from.
  EXPECT_EQ(PartsA_Fnc_MakeEdge(&lines, 0), 0);
}

TEST(Wire, OneLinePerSideOfPartsWithoutLines) {
  Parts triangle;
  triangle.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  EXPECT_EQ(Parts_Fnc_MakeWire(&triangle), 1);
  ASSERT_EQ(triangle.GetLineCount(), 3);
  // The third line closes the outline, from the last corner back to the first.
  EXPECT_EQ(triangle.GetPLineS(2), P3(0, 1, 0));
  EXPECT_EQ(triangle.GetPLineE(2), P3(0, 0, 0));

  triangle.SetFace(P3(5, 0, 0), P3(6, 0, 0), P3(5, 1, 0));
  EXPECT_EQ(Parts_Fnc_MakeWire(&triangle), 1);
  // The part has lines by now, so the second triangle gets none, and the result is still 1.
  EXPECT_EQ(triangle.GetLineCount(), 3);
}

Parts1 LinePart(const P3& s, const P3& e, std::uint32_t color) {
  Parts1 p;
  p.SetLine(s, e);
  p.SetColor(color);
  return p;
}

TEST(Bind, NeighboursOfOneStyleAndMeetingExtents) {
  PartsA styles;
  // Only neighbours are bound: 1, 1, 2, 1 gives the runs {1, 1}, {2} and {1}, so the last part
  // stays apart from the first in spite of its equal style.
  for (std::uint32_t color : {1u, 1u, 2u, 1u}) {
    styles.Add(LinePart(P3(color, 0, 0), P3(color, 1, 1), color));
  }
  const PartsA byStyle = PartsA_BindSameStyle(styles);
  ASSERT_EQ(byStyle.GetCount(), 3);
  EXPECT_EQ(byStyle.PartList()[0].GetLineCount(), 2);
  EXPECT_EQ(byStyle.PartList()[2].GetColor(), 1u);
  EXPECT_EQ(styles.GetCount(), 4);

  struct Case {
    P3 secondStart;
    int parts;
  };
  // The first extent ends at (1, 1, 1). Starting at 2 leaves a gap and two parts; starting at 1
  // touches in a single corner, and that is enough to bind.
  const Case cases[] = {{P3(2, 2, 2), 2}, {P3(1, 1, 1), 1}};
  for (const Case& c : cases) {
    PartsA model;
    model.Add(LinePart(P3(0, 0, 0), P3(1, 1, 1), 1));
    model.Add(LinePart(c.secondStart, c.secondStart + P3(1, 1, 1), 1));
    EXPECT_EQ(PartsA_BindSameExtent(model).GetCount(), c.parts);
  }
  // A part of a single position has an empty extent and never binds.
  PartsA point;
  Parts1 one;
  one.SetPoint(P3(0, 0, 0));
  point.Add(one);
  // The line takes the colour of the point part and starts at its position, so the empty extent is
  // all that keeps them apart. Binding by style does not look at extents and joins them.
  point.Add(LinePart(P3(0, 0, 0), P3(1, 1, 1), one.GetColor()));
  EXPECT_EQ(PartsA_BindSameExtent(point).GetCount(), 2);
  EXPECT_EQ(PartsA_BindSameStyle(point).GetCount(), 1);
}

TEST(TriangleList, FacesBecomeTrianglesOverAllPositions) {
  Parts quad;
  quad.SetFace(ToP3A({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}), 1);
  EXPECT_EQ(Parts_ToGons3(quad).GetCount(), 2);
  // The two triangles share the four corners; the diagonal adds no positions.
  EXPECT_EQ(Parts_ToGons3(quad).GetPosition().size(), 4u);

  Parts triangle;
  // Takes position 0, so the corners of the triangle are numbered 1 to 3, and the list keeps this
  // position although no triangle uses it.
  triangle.SetPoint(P3(7, 7, 7));
  triangle.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  const Gons3 g = Parts_ToGons3(triangle);
  ASSERT_EQ(g.GetCount(), 1);
  EXPECT_EQ(g.GetIndexes()[0], Vector3<std::int32_t>(1, 2, 3));
  EXPECT_EQ(g.GetPosition().size(), 4u);
  EXPECT_EQ(Parts_ToGons3(Parts()).GetPosition().size(), 0u);
}

}  // namespace
