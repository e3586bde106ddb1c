/*
 * Checks how a Parts is built, read, transformed and combined. Setters that take points turn them
 * into numbers in one shared position list, so the tests compare both the list and the numbers
 * that lines, circles and faces end up with. Later tests move, zoom and mirror such parts, extract
 * pieces and append them to others, watching the stored extent, the projection caches and the
 * display copy follow. The tests build their own parts; the font test also changes a setting that
 * lies outside them and puts it back.
 */
#include "model/parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "settings/env.h"
#include "tests/model/array_builders.h"
#include "tests/model/parts_builders.h"

namespace {

using Numbers = std::vector<std::int32_t>;

std::vector<P3> PositionsOf(const Parts& p) {
  return std::vector<P3>(p.Positions().GetData(),
                         p.Positions().GetData() + p.Positions().GetCount());
}

TEST(PartsBuilding, SharedPointsShareOnePosition) {
  Parts p;
  p.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  p.SetLine(P3(1, 0, 0), P3(1, 1, 0));
  EXPECT_EQ(p.GetPositionCount(), 3);
  EXPECT_EQ(p.GetLine(1).GetLineS(), 1);
  // The z here is the smallest positive double, so the start differs from (1, 1, 0) only by that
  // and still becomes a fourth position. The end is found again as position 0.
  p.SetLine(P3(1, 1, std::nextafter(0.0, 1.0)), P3(0, 0, 0));
  EXPECT_EQ(p.GetPositionCount(), 4);  // the last bit counts
}

TEST(PartsBuilding, CirclesAddTheCentreWithoutRealFlag) {
  Parts p;
  p.SetCircle(P3(0, 0, 0), 2, 0);
  // The centre takes number 0 with flag 0, and the point at centre plus radius along x takes
  // number 1 with flag 1. A full circle starts and ends at that one point.
  EXPECT_EQ(PositionsOf(p), (std::vector<P3>{{0, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(p.RealFlags(), (std::vector<std::uint32_t>{0, 1}));
  const Circle c = p.GetCircle(0);
  EXPECT_EQ(c.GetArcS(), 1);
  EXPECT_EQ(c.GetArcE(), 1);

  Parts arc;
  arc.SetLine(P3(5, 0, 0), P3(9, 9, 9));
  // The line already holds (5, 0, 0) as 0 and (9, 9, 9) as 1, so the arc's start reuses 0, its end
  // is added as 2 and its centre as 3.
  arc.SetCircle(P3(0, 0, 0), 5, 1, P3(5, 0, 0), P3(0, 5, 0));
  const Circle a = arc.GetCircle(0);
  EXPECT_EQ(a.GetArcS(), 0);  // the line's end reused
  EXPECT_EQ(a.GetArcE(), 2);
  EXPECT_EQ(a.GetCenter(), 3);  // the centre comes last
}

TEST(PartsBuilding, FourCornerFaceDropsRepeatedCorners) {
  const P3 p(0, 0, 0);
  const P3 q(1, 0, 0);
  const P3 r(1, 1, 0);
  const P3 s(0, 1, 0);
  struct Case {
    P3 a, b, c, d;
    int result;
    std::vector<P3> corners;
  };
  // Which of two equal corners goes shows in the order: {p, q, r, p} loses its first corner and
  // starts at q, while the other triangles still start at p.
  const Case cases[] = {
      {p, q, r, s, 1, {p, q, r, s}},
      {p, q, r, p, 1, {q, r, p}},
      {p, q, q, r, 1, {p, q, r}},
      {p, p, q, r, 1, {p, q, r}},
      {p, q, r, r, 1, {p, q, r}},
      {p, p, p, p, 0, {}},
      {p, p, q, q, 0, {}},
      // One repeat per neighbouring pair is dropped, so a triple repeat
      // leaves a triangle without area.
      {p, q, q, q, 1, {p, q, q}},
  };
  for (const Case& c : cases) {
    Parts part;
    EXPECT_EQ(part.SetFace(c.a, c.b, c.c, c.d), c.result);
    // A refused face must leave nothing behind, so the positions are counted as well as the faces.
    if (c.result == 0) {
      EXPECT_EQ(part.GetPositionCount(), 0);
      EXPECT_EQ(part.GetFaceCount(), 0);
      continue;
    }
    const P3A got = part.GetPAFace(0);
    EXPECT_EQ(std::vector<P3>(got.GetData(), got.GetData() + got.GetCount()), c.corners);
  }
}

TEST(PartsBuilding, EdgeBetweenExistingPositionsTakesTheFaces) {
  Parts p;
  p.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  p.SetFace(P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0));
  // Both ends are known positions, so the faces on either side are looked up. Face 0 runs from (1,
  // 0, 0) to (0, 1, 0) like the edge and becomes the left one; face 1 passes the same side the
  // other way and becomes the right one.
  p.SetEdge(P3(1, 0, 0), P3(0, 1, 0), 'N', -1, 7, 0);  // r is lost: l was -1
  EXPECT_EQ(p.GetEdge(0).GetFaceNoL(), 0);
  EXPECT_EQ(p.GetEdge(0).GetFaceNoR(), 1);
  p.SetEdge(P3(5, 5, 5), P3(6, 6, 6), 'N', -1, 7, 0);  // new positions: kept
  EXPECT_EQ(p.GetEdge(1).GetFaceNoL(), -1);
  EXPECT_EQ(p.GetEdge(1).GetFaceNoR(), 7);
}

// Threads that add lines to one part at once, over shared end points, get
// one position per point and every line.
TEST(PartsBuilding, ThreadsAddingToOnePartShareItsPositions) {
  constexpr int kThreads = 4;
  constexpr int kLines = 3000;
  Parts p;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&p, t] {
      for (int i = 0; i < kLines; ++i) {
        // Even threads count up and odd ones down, so they ask for the same points in different
        // orders. The values of k cover 0 to 2999, which gives 3001 distinct end points.
        const int k = (t % 2 == 0) ? i : kLines - 1 - i;
        p.SetLine(P3(k, 0, 0), P3(k + 1, 0, 0));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(p.GetPositionCount(), kLines + 1);
  ASSERT_EQ(p.GetLineCount(), kThreads * kLines);
  EXPECT_EQ(p.RealFlags().size(), std::size_t(kLines + 1));
  for (int i = 0; i < p.GetLineCount(); ++i) {
    // The order in which the threads' lines arrive is open, so only each line's own ends are
    // compared. A number belonging to another point would break the step of 1.
    ASSERT_EQ(p.GetPLineE(i).x - p.GetPLineS(i).x, 1.0) << i;
  }
}

TEST(PartsBuilding, Boxes) {
  Parts flat;
  EXPECT_EQ(flat.SetBoxFace(P3(1, 1, 1), P3(1, 1, 1)), 0);
  EXPECT_EQ(flat.SetBoxFace(P3(0, 0, 0), P3(2, 0, 0)), 0);
  // Equal corners, or corners that differ along one axis, give no face, and index 0 below shows
  // that the two refused calls stored none. Here only z has no depth, so a single rectangle
  // results; it starts at the smallest corner although the larger one was passed first.
  EXPECT_EQ(flat.SetBoxFace(P3(2, 3, 1), P3(0, 0, 1)), 1);
  const P3A face = flat.GetPAFace(0);
  EXPECT_EQ(std::vector<P3>(face.GetData(), face.GetData() + 4),
            (std::vector<P3>{{0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}}));

  Parts box;
  EXPECT_EQ(box.SetBoxFace(P3(0, 0, 0), P3(1, 2, 3)), 1);
  EXPECT_EQ(box.GetFaceCount(), 6);
  EXPECT_EQ(box.GetPositionCount(), 8);
  // Every face looks out of the box.
  for (int i = 0; i < 6; ++i) {
    const P3A f = box.GetPAFace(i);
    const P3 n = f.GetFaceNormal();
    // The middle of the diagonal is the middle of the rectangle. Seen from the box's own middle
    // (0.5, 1, 1.5) it points outwards, so a positive dot product means that the corner order
    // turns the normal outwards too.
    const P3 centre = (f.GetData()[0] + f.GetData()[2]) * 0.5;
    const P3 out = centre - P3(0.5, 1, 1.5);
    EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0) << i;
  }

  Parts lines;
  EXPECT_EQ(lines.SetBoxLine(P3(0, 0, 0), P3(4, 0, 0)), 1);
  EXPECT_EQ(lines.GetLineCount(), 1);
  // Unlike SetBoxFace, a box with extent along one axis is accepted and gives one line. Two axes
  // give the four sides of a rectangle, hence 1 + 4 = 5 lines in total.
  EXPECT_EQ(lines.SetBoxLine(P3(0, 0, 0), P3(4, 4, 0)), 1);
  EXPECT_EQ(lines.GetLineCount(), 5);
  Parts cube;
  cube.SetBoxLine(P3(0, 0, 0), P3(1, 1, 1));
  EXPECT_EQ(cube.GetLineCount(), 12);
  EXPECT_EQ(cube.GetPositionCount(), 8);
}

TEST(PartsBuilding, TextFontsComeFromTheSettingsWhenEmpty) {
  Parts p;
  p.SetTextH(P3(), L"a", 3, 3, 0, 0, L"", 1);
  p.SetTextV(P3(), L"b", 3, 3, 0, 0, L"", 1);
  p.SetTextH(P3(), L"c", 3, 3, 0, 0, L"Given", 1);
  EXPECT_EQ(p.GetTextH(0).GetFont(), L"ＭＳ ゴシック");
  EXPECT_EQ(p.GetTextV(0).GetFont(), L"@ＭＳ 明朝");
  EXPECT_EQ(p.GetTextH(1).GetFont(), L"Given");
  Env env(Profile::GetReg_Common().c_str());
  ASSERT_NE(env.SetStr(L"Parts", L"横書フェイス名", L"IPAGothic"), 0);
  // The new value is picked up by the next call on the same part, so the font has to be read from
  // the settings at each call and not kept from the first one.
  p.SetTextH(P3(), L"d", 3, 3, 0, 0, L"", 1);
  EXPECT_EQ(p.GetTextH(2).GetFont(), L"IPAGothic");
  // The setting is not part of p, so without writing the default back, later texts with an empty
  // font would get the changed name.
  env.SetStr(L"Parts", L"横書フェイス名", L"ＭＳ ゴシック");
}

TEST(PartsBuilding, IndexedSettersStoreAndGrowButNeverThrow) {
  Parts p;
  p.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  EXPECT_EQ(p.SetLine(0, Line1(1, 0)), 1);
  // The result tells whether the line existed, not whether it was stored: with one line present,
  // index 2 returns 0 and the list still grows to 3.
  EXPECT_EQ(p.SetLine(2, Line1(0, 0)), 0);  // stored past the end all the same
  EXPECT_EQ(p.GetLineCount(), 3);
  EXPECT_EQ(p.SetLine(-1, Line1(0, 0)), 0);
  EXPECT_EQ(p.SetEdge(-1, Edge1()), 0);
  EXPECT_EQ(p.GetEdgeCount(), 0);
  EXPECT_EQ(p.SetPosition(-1, P3(1, 1, 1)), 0);
  // Position 2 did not exist either, yet the result is 1, unlike that of SetLine above. Since the
  // flags do not grow along, the flag list can be shorter than the position list.
  EXPECT_EQ(p.SetPosition(2, P3(5, 5, 5)), 1);
  EXPECT_EQ(p.GetPositionCount(), 3);
  EXPECT_EQ(p.RealFlags().size(), 2u);  // the new position has no flag
}

TEST(PartsAccess, BadIndexesAndNumbersReadAsZero) {
  Parts p;
  EXPECT_EQ(p.GetEdge(-1).GetType(), '-');
  EXPECT_EQ(p.GetPEdgeS(-1), P3());
  p.SetFace(Points({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), 1);
  // Only positions 0 to 2 exist, so -1 and 99 are read as the origin while the face keeps its
  // three corners.
  Face bad(Numbers{0, -1, 99}, 1);
  p.SetFace(1, bad);
  const P3A pts = p.GetPAFace(1);
  EXPECT_EQ(std::vector<P3>(pts.GetData(), pts.GetData() + 3),
            (std::vector<P3>{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(p.GetPositionCount(), 3);  // reading never grows
  EXPECT_EQ(p.GetPAFace(5).GetCount(), 0);
  // A missing line still yields two points, whereas a missing face yields an empty list.
  EXPECT_EQ(p.GetPALine(0).GetCount(), 2);
}

TEST(PartsAccess, ExtentOfRealPositionsOrTheStoredOne) {
  Parts p;
  EXPECT_EQ(p.GetExtent(), E6());
  p.SetLine(P3(0, 0, 0), P3(1, 2, 3));
  EXPECT_EQ(p.GetExtent(), E6(P3(0, 0, 0), P3(1, 2, 3)));
  // The circle widens the box only through its position at (110, 0, 0). The curve itself would
  // reach y = -10 and y = 10, but y stays at 0 to 2.
  p.SetCircle(P3(100, 0, 0), 10, 0);
  EXPECT_EQ(p.GetExtent(), E6(P3(0, 0, 0), P3(110, 2, 3)));
  p.SetExtent(P3(-5, 0, 0), P3(5, 0, 0));  // flat but with a width
  EXPECT_EQ(p.GetExtent(), E6(P3(-5, 0, 0), P3(5, 0, 0)));
}

TEST(PartsAccess, StoredExtentFollowsTransformsAndCopies) {
  Parts p;
  p.SetLine(P3(0, 0, 0), P3(1, 1, 1));
  p.SetExtent(P3(0, 0, 0), P3(2, 2, 2));
  p.Move(P3(1, 0, 0));
  EXPECT_EQ(p.GetExtent(), E6(P3(1, 0, 0), P3(3, 2, 2)));
  // The factor -1 turns x from 1..3 into -1..-3, so the two ends must be swapped to keep the
  // smaller one first.
  p.Zoom(P3(-1, 1, 2));
  EXPECT_EQ(p.GetExtent(), E6(P3(-3, 0, 0), P3(-1, 2, 4)));
  p.Inverse(Pi3(1, 0, 0));
  EXPECT_EQ(p.GetExtent(), E6(P3(1, 0, 0), P3(3, 2, 4)));
  // A quarter turn about z takes (x, y) to (-y, x): x 1..3 and y 0..2 become x -2..0 and y 1..3.
  p.Rotate(P3(0, 0, std::numbers::pi / 2));
  EXPECT_EQ(p.GetExtent(), E6(P3(-2, 1, 0), P3(0, 3, 4)));
  Parts copy;
  copy = p;
  EXPECT_EQ(copy.GetExtent(), p.GetExtent());
  p.Clear();
  EXPECT_EQ(p.GetExtent(), E6());
}

TEST(PartsAccess, TransformsChangePositionsSizesAndFaces) {
  Parts p;
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1);
  p.SetCircle(P3(0, 0, 0), 1, 0);
  p.SetTextH(P3(), L"t", 2, 3, 0, 0, L"f", 1);
  // Zooming by a vector moves positions but leaves the radius alone, even with three equal
  // factors. Only the zoom by a single number scales radii and text sizes as well.
  EXPECT_EQ(p.Zoom(P3(2, 2, 2)), 1);
  EXPECT_EQ(p.GetCircle(0).GetRadius(), 1.0);
  p.Zoom(2.0);
  EXPECT_EQ(p.GetCircle(0).GetRadius(), 2.0);
  EXPECT_EQ(p.GetTextH(0).GetWidth(), 4.0);
  EXPECT_EQ(p.GetTextH(0).GetHeight(), 6.0);
  EXPECT_EQ(p.GetPosition(1), P3(4, 0, 0));

  p.Inverse(Pi3(1, 0, 0));
  EXPECT_EQ(p.GetPosition(1), P3(-4, 0, 0));
  EXPECT_EQ(ToNumbers(p.GetFace(0).VertNos()), (Numbers{2, 1, 0}));
  // Mirroring along two axes is a half turn and keeps the sense of rotation, so the corner order
  // stays as the single mirror before it left it.
  p.Inverse(Pi3(1, 1, 0));
  EXPECT_EQ(ToNumbers(p.GetFace(0).VertNos()), (Numbers{2, 1, 0}));

  // A face too small to reverse with its ridges is reversed all the same.
  p.SetFace(1, Face(Numbers{0, 1}, 1));
  EXPECT_EQ(p.Inverse(Pi3(0, 0, 1)), 1);
  EXPECT_EQ(ToNumbers(p.GetFace(1).VertNos()), (Numbers{1, 0}));

  p.Move(Points({{9, 9, 9}}));
  EXPECT_EQ(p.GetPosition(0), P3(9, 9, 9));
  EXPECT_NE(p.GetPosition(1), P3(9, 9, 9));
}

TEST(PartsAccess, TransformsEmptyTheProjectionCaches) {
  Parts p;
  p.SetLine(P3(0, 0, 0), P3(1, 1, 1));
  // Make2d fills the projected positions and Make2dS, called after it, the device ones. Both
  // describe the positions as they were, so a move that changes them has to empty both caches.
  p.Make2d(Prj(Eye('R')));
  p.Make2dS(Scale());
  ASSERT_EQ(p.GetPositions2D().GetCount(), 2);
  p.Move(P3(0, 0, 0));  // the identity touches nothing
  EXPECT_EQ(p.GetPositions2D().GetCount(), 2);
  p.Move(P3(1, 0, 0));
  EXPECT_EQ(p.GetPositions2D().GetCount(), 0);
  EXPECT_EQ(p.GetPositionsDev().GetCount(), 0);
}

TEST(PartsAccess, ExtractionMergesPositionsAnew) {
  Parts p;
  p.SetLine(P3(5, 5, 5), P3(6, 6, 6));
  p.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1);
  p.SetFace(Points({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0);
  const Parts faces = p.ExtractFace();
  EXPECT_EQ(faces.GetPositionCount(), 4);
  EXPECT_EQ(faces.GetFaceCount(), 2);
  EXPECT_EQ(faces.GetFace(1).IsPaint(), 0);
  EXPECT_EQ(faces.GetLineCount(), 0);
  EXPECT_EQ(p.ExtractLine().GetPositionCount(), 2);
  p.MakeEdge();
  // Face numbers refer to the face list of p, so an extracted edge does not keep them.
  EXPECT_EQ(p.ExtractEdge().GetEdge(0).GetFaceNoL(), -1);
  Parts noRidges;
  noRidges.SetEdge(P3(), P3(1, 0, 0), '-', -1, -1, 0);
  EXPECT_EQ(noRidges.ExtractEdge_L_().GetLineCount(), 0);
  // The two triangles form a flat unit square: its four outer sides count, the diagonal they share
  // does not, and the separate line is the fifth.
  EXPECT_EQ(p.ExtractEdge_L_().GetLineCount(), 4 + 1);  // open sides and the line
}

TEST(PartsCombining, AppendMergesAndEmptyPartsCopy) {
  Parts a;
  a.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  a.SetName(P3(0, 0, 0), L"名前");
  a.SetDrawLine(0);
  Parts empty;
  empty += a;
  EXPECT_EQ(empty.GetNameCount(), 1);
  EXPECT_EQ(empty.GetPositionCount(), 2);

  Parts b;
  b.SetLine(P3(1, 0, 0), P3(2, 0, 0));
  b.Append(a);
  EXPECT_EQ(b.GetPositionCount(), 3);
  EXPECT_EQ(b.GetLineCount(), 2);
  EXPECT_EQ(b.GetNameCount(), 1);

  Parts self;
  self.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  // Source and target are the same object, so the loop bound must not grow with the list being
  // appended to.
  self += self;
  EXPECT_EQ(self.GetLineCount(), 2);
  EXPECT_EQ(self.GetPositionCount(), 2);

  Parts divided;
  divided.SetCCS(1);
  divided += a;  // division mode 1: appended, not copied
  EXPECT_EQ(divided.GetType(), 1);
  EXPECT_EQ(divided.GetLineCount(), 1);
}

TEST(PartsCombining, MergeKeepsTheLargerPartFirst) {
  Parts small;
  small.SetFace(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1);
  Parts large;
  for (int i = 0; i < 3; ++i) large.SetLine(P3(10 + i, 0, 0), P3(10 + i, 1, 0));
  Parts merged = small;
  merged += large;  // the merge switch is on by default
  EXPECT_EQ(merged.GetLineCount(), 3);
  EXPECT_EQ(merged.GetFaceCount(), 1);
  EXPECT_EQ(merged.GetLine(0).GetLineS(), 0);  // the larger part's numbers kept
  // The large part brings six positions, 0 to 5, so the triangle's corners move to 6, 7 and 8.
  // Numbers taken from a part before += may therefore be stale afterwards; Append keeps the
  // target's own numbers.
  EXPECT_EQ(ToNumbers(merged.GetFace(0).VertNos()), (Numbers{6, 7, 8}));
  Parts appended = small;
  appended.Append(large);
  EXPECT_EQ(ToNumbers(appended.GetFace(0).VertNos()), (Numbers{0, 1, 2}));
}

TEST(PartsCombining, AssignmentKeepsSelectionCopiesDisplayCopy) {
  Parts a = Cube();
  a.SetCCS(1);
  a.CheckMakeParts();
  ASSERT_NE(a.GetDrawPartsP(), nullptr);
  Parts b;
  b.SelectLine(3);
  b = a;
  EXPECT_EQ(b.CheckLine(), 1);
  ASSERT_NE(b.GetDrawPartsP(), nullptr);
  EXPECT_NE(b.GetDrawPartsP(), a.GetDrawPartsP());
  // The display copy has four faces for each of the cube's six. Once it is cleared, GetDrawParts
  // answers with the part's own six faces again.
  EXPECT_EQ(b.GetDrawParts().GetFaceCount(), 24);
  EXPECT_EQ(b.ClearDrawParts(), 1);
  EXPECT_EQ(b.GetDrawParts().GetFaceCount(), 6);
}

}  // namespace
