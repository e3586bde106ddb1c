/*
 * Exercises the records a part is made of, such as edges, faces, points, lines and texts, and the
 * arrays that hold them. It covers what bad indexes do on reads and writes, how a face is
 * reversed, and how edges and faces are found from a pair of vertex numbers. The face search is
 * compared with a plain scan that serves as the reference. Its starting hint is static in FaceA
 * and carries over from one array to the next, so the reference has to start from the same value.
 */
#include "model/parts_elements.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "tests/model/parts_builders.h"

namespace {

using Numbers = std::vector<std::int32_t>;

TEST(PartsElements, DefaultsAndConstructors) {
  EXPECT_EQ(Edge1().GetType(), '-');
  EXPECT_EQ(Edge1().GetFaceNoL(), -1);
  const Face tri(1, 2, 3);
  EXPECT_EQ(ToNumbers(tri.VertNos()), (Numbers{1, 2, 3}));
  // Edge numbers start at -1, meaning that no edge is linked yet.
  EXPECT_EQ(ToNumbers(tri.EdgeNos()), (Numbers{-1, -1, -1}));
  EXPECT_EQ(tri.IsPaint(), 1);
  const Face loop(Numbers{4, 5, 6, 7, 8}, 0);
  EXPECT_EQ(loop.GetCountE(), 5);
  EXPECT_EQ(loop.IsPaint(), 0);
  const TextH text;
  EXPECT_EQ(text.GetWidth(), 3.0);
  EXPECT_EQ(text.IsChangeScale(), 1);
  EXPECT_EQ(TextV(2, L"縦", 1, 2, 3, 4, L"f", 0).GetIncY(), 4.0);
}

TEST(PartsElements, RecordListsThrowOnBadReadsAndGrowOnWrites) {
  Face f(1, 2, 3);
  EXPECT_THROW(f.GetVertNo(3), std::invalid_argument);
  EXPECT_THROW(f.GetEdgeNo(-1), std::invalid_argument);
  EXPECT_EQ(f.SetEdgeNo(5, 9), 1);
  // The gap is filled with 0, not with the -1 of a new face, so a 0 here need not mean a link to
  // edge 0.
  EXPECT_EQ(ToNumbers(f.EdgeNos()), (Numbers{-1, -1, -1, 0, 0, 9}));
  EXPECT_EQ(f.SetVertNo(-1, 9), 0);
  Point p(3, 1);
  EXPECT_THROW(p.GetEdgeNo(0), std::invalid_argument);
  p.SetEdgeNo(1, 7);
  EXPECT_EQ(ToNumbers(p.EdgeNos()), (Numbers{0, 7}));
}

TEST(PartsElements, FaceInverseKeepsEdgesWithTheirVertices) {
  Face tri(Numbers{0, 1, 2}, 1);  // A B C with edges AB BC CA
  for (int i = 0; i < 3; ++i) tri.SetEdgeNo(i, 10 + i);
  tri.Inverse();
  EXPECT_EQ(ToNumbers(tri.VertNos()), (Numbers{2, 1, 0}));
  // Edge i joins vertex i to the next one. Reversed to C B A, the sides are CB, BA and AC, so the
  // numbers are 11, 10, 12 and the closing edge stays last.
  EXPECT_EQ(ToNumbers(tri.EdgeNos()), (Numbers{11, 10, 12}));
  tri.Inverse();
  EXPECT_EQ(ToNumbers(tri.VertNos()), (Numbers{0, 1, 2}));
  EXPECT_EQ(ToNumbers(tri.EdgeNos()), (Numbers{10, 11, 12}));

  Face penta(Numbers{0, 1, 2, 3, 4}, 1);  // A..E, edges AB BC CD DE EA
  for (int i = 0; i < 5; ++i) penta.SetEdgeNo(i, 10 + i);
  penta.Inverse();
  EXPECT_EQ(ToNumbers(penta.VertNos()), (Numbers{4, 3, 2, 1, 0}));
  // The sides now run ED, DC, CB, BA, AE; reversing the whole list would wrongly put 14 first.
  EXPECT_EQ(ToNumbers(penta.EdgeNos()), (Numbers{13, 12, 11, 10, 14}));

  Face two(Numbers{0, 1}, 1);
  EXPECT_THROW(two.Inverse(), std::invalid_argument);
}

TEST(PartsElements, FaceSearchSetsTheSideOfTheDirection) {
  const Face f(1, 2, 3);
  int lf = 0;
  int rf = 0;
  EXPECT_EQ(f.Search(3, 1, &lf, &rf), 1);  // 3 -> 1 closes the loop
  EXPECT_EQ(lf, 1);
  EXPECT_EQ(rf, 0);
  // Cleared so that the 1 left by the previous call cannot pass for a result of this one.
  lf = 0;
  EXPECT_EQ(f.Search(1, 3, &lf, &rf), 1);
  EXPECT_EQ(rf, 1);
  EXPECT_EQ(lf, 0);
  EXPECT_EQ(f.Search(1, 3, nullptr, &rf), 0);
  EXPECT_EQ(Face().Search(1, 3, &lf, &rf), 0);
}

TEST(PartsElements, ArrayWritesPastTheEndPutTheFillRecord) {
  EdgeA edges;
  // The list is empty, so the writable index grows it to three records before the assignment
  // copies the last onto itself.
  edges[2] = edges[2];
  ASSERT_EQ(edges.GetCount(), 3);
  EXPECT_EQ(edges.Elements()[0].GetType(), '-');  // filled in between: default
  EXPECT_EQ(edges.Elements()[2].GetType(), 0);    // at the index: type 0
  EXPECT_THROW(edges[-1], std::invalid_argument);
  const EdgeA& constEdges = edges;
  EXPECT_THROW(constEdges[3], std::invalid_argument);

  FaceA faces;
  Face& grown = faces[0];
  // A face grown at the index has three vertices of -1, while a const read past the end returns a
  // face with no vertices and adds nothing.
  EXPECT_EQ(ToNumbers(grown.VertNos()), (Numbers{-1, -1, -1}));
  const FaceA& constFaces = faces;
  EXPECT_EQ(constFaces[1].GetCount(), 0);
  faces[-1].SetPaint(0);  // the scratch record
  EXPECT_EQ(faces.GetCount(), 1);

  TextA texts;
  texts[-1].SetText(L"lost");
  EXPECT_EQ(texts.GetCount(), 0);
  EXPECT_EQ(static_cast<const TextA&>(texts)[-1].GetText(), L"");

  LineA lines(0, 0);  // auto-grow off
  EXPECT_THROW(lines[0], std::invalid_argument);
  // The flag only governs growth by index; AddLine still appends.
  EXPECT_EQ(lines.AddLine(Line1(1, 2)), 0);
  EXPECT_EQ(lines.AddLine(Line1(2, 3)), 1);
}

TEST(PartsElements, EdgeSearchIgnoresDirection) {
  EdgeA edges;
  edges.AddEdge(Edge1(1, 2, 'N', -1, -1));
  edges.AddEdge(Edge1(3, 5, 'N', -1, -1));
  EXPECT_EQ(edges.Search(5, 3), 1);
  EXPECT_EQ(edges.Search(2, 1), 0);
  EXPECT_EQ(edges.Search(2, 3), -1);
  edges.AddEdge(Edge1(2, 3, 'N', -1, -1));  // kept in the built index
  EXPECT_EQ(edges.Search(3, 2), 2);
  edges[0] = Edge1(7, 8, 'N', -1, -1);  // a write drops the index
  EXPECT_EQ(edges.Search(1, 2), -1);
  EXPECT_EQ(edges.Search(8, 7), 0);
}

// The faces on both sides of an edge, against the plain scan the index
// replaces (two passes from the hint, Face::Search on every face).
struct ScanSearch {
  // First face of the first pass. It moves only when both sides are found, to the lower of the two
  // face numbers.
  std::int32_t hint = 0;
  // Gives the first face in scan order for each side and returns 1 once both are known. Otherwise
  // it returns 0, with -1 left for a missing side.
  int Search(const std::vector<Face>& faces, std::int32_t s, std::int32_t e, std::int32_t* l,
             std::int32_t* r) {
    *l = *r = -1;
    int lf = 0;
    int rf = 0;
    // The second pass starts at 0 to reach the faces before the hint; a side already found keeps
    // its face.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::int32_t i = pass == 0 ? hint : 0; i < std::int32_t(faces.size()); ++i) {
        if (!faces[std::size_t(i)].Search(s, e, &lf, &rf)) continue;
        if (*l < 0 && lf) *l = i;
        if (*r < 0 && rf) *r = i;
        if (*l >= 0 && *r >= 0) {
          hint = std::min(*l, *r);
          return 1;
        }
      }
    }
    return 0;
  }
};

TEST(PartsElements, FaceSearchMatchesTheScanOnRandomFaces) {
  std::mt19937 rng(7);
  // Mostly a few positions; now and then a number no position has.
  std::uniform_int_distribution<int> pick(0, 9);
  auto vertex = [&pick](std::mt19937& r) {
    const int v = pick(r);
    return v == 8 ? -1 : v == 9 ? (1 << 30) : v;
  };
  std::uniform_int_distribution<int> size(1, 5);
  for (int round = 0; round < 20; ++round) {
    FaceA faces;
    std::vector<Face> plain;
    ScanSearch scan;
    // Without the hint left by earlier searches, the two could pick different faces where several
    // share a side.
    scan.hint = FaceA::GetLastFace();
    for (int step = 0; step < 200; ++step) {
      // Every third step adds a face, so the index has to follow additions made between searches.
      if (step % 3 == 0) {
        Numbers v;
        for (int k = size(rng); k > 0; --k) v.push_back(vertex(rng));
        faces.AddFace(Face(v, 1));
        plain.emplace_back(v, 1);
        continue;
      }
      const int s = vertex(rng);
      const int e = vertex(rng);
      std::int32_t l = 0;
      std::int32_t r = 0;
      std::int32_t sl = 0;
      std::int32_t sr = 0;
      const int found = faces.Search(s, e, &l, &r);
      ASSERT_EQ(found, scan.Search(plain, s, e, &sl, &sr)) << round << " " << step;
      ASSERT_EQ(l, sl) << round << " " << step;
      ASSERT_EQ(r, sr) << round << " " << step;
      ASSERT_EQ(FaceA::GetLastFace(), scan.hint);
    }
  }
}

TEST(PartsElements, FaceSearchOfOneAndTwoFaces) {
  FaceA faces;
  faces.AddFace(Face(0, 1, 2));
  faces.AddFace(Face(2, 1, 3));
  std::int32_t l = 0;
  std::int32_t r = 0;
  EXPECT_EQ(faces.Search(1, 2, &l, &r), 1);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 1);
  // The side that was found is still filled in although the result is 0.
  EXPECT_EQ(faces.Search(0, 1, &l, &r), 0);  // a border: one side only
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, -1);
}

}  // namespace
