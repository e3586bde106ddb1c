/*
 * Checks how rows of points are joined into faces: flat and bent cells between two rows,
 * single-point rows at both ends, and input that yields nothing. Most expected faces fix the
 * starting corner as well as the winding. Comparisons of the two orientations go through a helper
 * that ignores where a face starts.
 */
#include "formats/support/row_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using V3 = Vector3<double>;
using Faces = std::vector<RowFace>;

// b is a with the opposite winding: the same corners in the reverse cycle.
bool IsReversed(const RowFace& a, RowFace b) {
  // Equal cycles may start at different corners, so every turn is tried: {S, P, Q} against {S, Q,
  // P} reverses to P, Q, S and matches after two rotations. Two empty faces give false.
  std::reverse(b.begin(), b.end());
  for (std::size_t turn = 0; turn < b.size(); ++turn) {
    if (a == b) return true;
    std::rotate(b.begin(), b.begin() + 1, b.end());
  }
  return false;
}

const PointRow kLower{{0, 0, 0}, {1, 0, 0}};
const PointRow kUpper{{0, 1, 0}, {1, 1, 0}};

TEST(RowFaces, FlatCellsAreQuadrilaterals) {
  for (bool div : {true, false}) {
    EXPECT_EQ(BuildFace({kLower, kUpper}, true, div),
              (Faces{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}));
  }
  // The other orientation swaps the rows: the same corners wound the other way.
  const Faces reversed = BuildFace({kLower, kUpper}, false, true);
  EXPECT_EQ(reversed, (Faces{{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}}));
  EXPECT_TRUE(IsReversed(BuildFace({kLower, kUpper}, true, true).front(), reversed.front()));
}

TEST(RowFaces, BentCellsSplitAroundTheirCentre) {
  const PointRow lifted{{0, 1, 1}, {1, 1, 0}};  // the corner D out of the plane
  // The mean of the four corners; only one has z = 1, so z is 1 / 4 = 0.25.
  const V3 m{0.5, 0.5, 0.25};
  EXPECT_EQ(BuildFace({kLower, lifted}, true, true), (Faces{{m, {0, 0, 0}, {1, 0, 0}},
                                                            {m, {1, 0, 0}, {1, 1, 0}},
                                                            {m, {1, 1, 0}, {0, 1, 1}},
                                                            {m, {0, 1, 1}, {0, 0, 0}}}));
  EXPECT_EQ(BuildFace({kLower, lifted}, true, false).size(), 1u);
}

TEST(RowFaces, PolesCloseABodyWithFans) {
  const PointRow ring0{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const PointRow ring1{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  const V3 south{0.5, 0.5, 0};
  const V3 north{0.5, 0.5, 3};
  const Faces faces = BuildFace({{south}, ring0, ring1, {north}}, true, true);
  // Four ring points make three spans, as the last is not joined to the first: 3 south triangles,
  // 3 quadrilaterals, 3 north triangles.
  ASSERT_EQ(faces.size(), 9u);
  EXPECT_EQ(faces[0], (RowFace{south, ring0[1], ring0[0]}));
  EXPECT_EQ(faces[3].size(), 4u);
  EXPECT_EQ(faces[6], (RowFace{north, ring1[0], ring1[1]}));

  const Faces reversed = BuildFace({{south}, ring0, ring1, {north}}, false, true);
  ASSERT_EQ(reversed.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i)
    EXPECT_TRUE(IsReversed(faces[i], reversed[i])) << i;
}

TEST(RowFaces, MismatchedAndTooFewRowsGiveNothing) {
  EXPECT_TRUE(BuildFace({PointRow(3), PointRow(4)}, true, true).empty());
  EXPECT_TRUE(BuildFace({kLower}, true, true).empty());
  EXPECT_TRUE(BuildFace({}, true, true).empty());
  // An empty row is not skipped to join its neighbours.
  EXPECT_TRUE(BuildFace({kLower, {}, kUpper}, true, true).empty());
  EXPECT_TRUE(BuildFace({{V3()}, {V3()}}, true, true).empty());
}

}  // namespace
