/*
 * Feeds QPL and QNP texts to their readers and checks what comes out at each stage. QPL lines
 * become spline patches in qpl_To_BSP and then lists of sampled records in qpl_ToPLF; QNP lines
 * become records directly in qnp_To_PLF, which qnp_ToPartsA turns into a drawing. Tests for plain
 * text enter through QplLines::FromText, and those about encodings, missing files and truncation
 * go through real files of the WebFiles fixture. The last ones use extreme counts, degrees and
 * knots, which must neither exhaust memory nor lose the result.
 */
#include "formats/native/qpl_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using QplReader = WebFiles;
using V4 = Vector4<double>;

// "L2 F3|P1": per list its records' letters and vertex counts.
std::string Summary(const PLFLists& lists) {
  // The separators go in front of every item but the first, so no lists at all give an empty
  // string.
  std::string out;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i) out += "|";
    for (std::size_t j = 0; j < lists[i].size(); ++j) {
      if (j) out += " ";
      out += char(lists[i][j].GetType());
      out += std::to_string(lists[i][j].GetPoints().size());
    }
  }
  return out;
}

PLFLists Qpl(const std::string& text) { return qpl_ToPLF(qpl_To_BSP(QplLines::FromText(text))); }

// Makes a zigzag, with y switching between 0 and 1, at one height. There is no blank line at the
// end, so two calls in a row form a single run of points.
std::string Points(int n, int z = 0) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += std::to_string(i) + "," + std::to_string(i % 2) + "," + std::to_string(z) + "\r\n";
  }
  return out;
}

TEST(QplLineClasses, FirstCharacterDecides) {
  struct Case {
    const char* line;
    char type;
  };
  // 'p' is a point, 'n' a line that counts for nothing, and the other types are the letter itself.
  // Leading blanks and tabs are skipped. A number needs a digit or a sign in front, so "+.5" is a
  // point and ".5" is not, and a lower-case f is no record letter.
  for (const Case c :
       {Case{"1,2,3", 'p'}, Case{"-1,2,3", 'p'}, Case{"+.5,1,2", 'p'}, Case{".5,1,2", 'n'},
        Case{"#\tcomment", 'n'}, Case{"// x", 'n'}, Case{"", 'n'}, Case{" ", 'n'},
        Case{"  \t F", 'F'}, Case{"\t2,3,4", 'p'}, Case{"M,2,2", 'M'}, Case{"T,'0 1'", 'T'},
        Case{"C,4", 'C'}, Case{"f", 'n'}, Case{"\"1\"", 'n'}, Case{"\xE3\x81\x82", 'n'}}) {
    EXPECT_EQ(qpl_get_type(c.line), c.type) << c.line;
  }
  // A missing second degree reads as 0, and a line of another letter gives 0 for both.
  EXPECT_EQ(qpl_To_Degree("M,3"), Vector2<long>(3, 0));
  EXPECT_EQ(qpl_To_Degree("L,3,3"), Vector2<long>(0, 0));
  // Either kind of quotation mark encloses a knot list, and blanks or tabs separate its numbers.
  EXPECT_EQ(qpl_To_Knot("T,\"0 0 1 1\",'2\t3'"),
            (std::vector<std::vector<double>>{{0, 0, 1, 1}, {2, 3}}));
  // Empty fields give no list at all, not an empty one.
  EXPECT_TRUE(qpl_To_Knot("T,,\"\"").empty());
}

TEST(QplLineClasses, VertexFields) {
  const QplLines lines = QplLines::FromText("1;2\r\n1,2,3,0.5,9\r\n0,,7\r\n");
  std::size_t i = 0;
  // A missing z becomes 0 and a missing weight 1, an empty field counts as 0, and the fifth field
  // is ignored. With -1 as the count, the run goes on to the last line here.
  EXPECT_EQ(qpl_ToVd4A(lines, &i, -1),
            (std::vector<V4>{{1, 2, 0, 1}, {1, 2, 3, 0.5}, {0, 0, 7, 1}}));
  // The index is left just past the last point, where the caller goes on reading.
  EXPECT_EQ(i, 3u);
}

TEST(QplFiles, PatchesAndRecords) {
  struct Case {
    const char* what;
    std::string text;
    std::string lists;
  };
  // A curve from n control points has 2 * n divisions and so 2 * n + 1 points: 4 points give L9
  // and 5 give L11. The surface has no summary; its string of blanks only marks the case for the
  // loop below.
  const Case cases[] = {
      {"a written file: one list per run of letters",
       "#\t\r\n#\t\tQPL exporter\r\n#\t\r\nL\r\n0,0,0,1\r\n1,0,0,1\r\n\r\n "
       "\r\n2,0,0,1\r\n3,0,0,1\r\n"
       "\r\nF\r\n0,0,0,1\r\n1,0,0,1\r\n0,1,0,1\r\n\r\n",
       "L2 L2|F3"},
      {"a sign makes a point line, a bare point a comment", ".5,1,2\r\n+.5,1,2\r\n", "P1 L1"},
      {"blanks do not separate: a C header of one point", "1 2 3\r\n4,5,6\r\n7,8,9\r\n",
       "L1|P1 L1"},
      {"M,3,0: each run its own cubic",
       "M,3,0\r\n" + Points(4) + "\r\n" + Points(4) + "\r\n" + Points(4), "L9|L9|L9"},
      {"M,3,0 and five points: 2 x 5 divisions", "M,3,0\r\n" + Points(5), "L11"},
      {"M,2,2: the runs are the rows of one surface",
       "M,2,2\r\n" + Points(3, 0) + "\r\n" + Points(3, 1) + "\r\n" + Points(3, 2),
       std::string(36 * 3 + 35, ' ')},
      {"C,n without degree: the control polygon", "C,4\r\n" + Points(4), "L4"},
      {"a loose run: points and their polyline", Points(3), "P3 L3"},
      {"M and T lines alone give nothing", "M,2,2\r\nT,\"0 0 1 1\"\r\n", ""},
  };
  for (const Case& c : cases) {
    const PLFLists lists = Qpl(c.text);
    if (c.lists.size() > 0 && c.lists[0] == ' ') {
      // The surface: 7 x 7 samples, 36 planar cells.
      ASSERT_EQ(lists.size(), 1u) << c.what;
      EXPECT_EQ(lists[0].size(), 36u) << c.what;
      continue;
    }
    EXPECT_EQ(Summary(lists), c.lists) << c.what;
  }
}

TEST(QplFiles, CurveRunsFromFirstToLastPoint) {
  const PLFLists lists = Qpl("M,3,0\r\n0,0,0\r\n1,2,0\r\n2,-1,0\r\n3,2,0\r\n4,0,1\r\n");
  ASSERT_EQ(Summary(lists), "L11");
  // No knots are given, yet the curve starts and ends exactly on its outer control points.
  EXPECT_EQ(lists[0][0].GetPoints().front(), V4(0, 0, 0, 1));
  EXPECT_EQ(lists[0][0].GetPoints().back(), V4(4, 0, 1, 1));
}

TEST(QplFiles, ControlBlockWithDegreeAndKnots) {
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots in each direction.
  std::string text = "M,2,2\r\nT,\"0 0 0 1 1 1\",\"0 0 0 1 1 1\"\r\nC,3,3\r\n";
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Only the middle point is raised, which bends the surface and so brings the triangles into
      // play.
      text += std::to_string(c) + "," + std::to_string(r) + "," + (r == 1 && c == 1 ? "1" : "0") +
              "\r\n";
    }
  }
  const std::vector<BSP> patches = qpl_To_BSP(QplLines::FromText(text));
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].GetDegree(), Vector2<long>(2, 2));
  EXPECT_EQ(patches[0].GetKnot1(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(patches[0].GetKnot2(), patches[0].GetKnot1());
  ASSERT_EQ(patches[0].GetCP().size(), 3u);
  for (const V4Row& row : patches[0].GetCP()) EXPECT_EQ(row.size(), 3u);
  // 7 x 7 samples: 36 cells, the bent ones as four triangles each.
  const PLFLists lists = qpl_ToPLF(patches);
  ASSERT_EQ(lists.size(), 1u);
  std::size_t quads = 0;
  std::size_t triangles = 0;
  for (const PLF& f : lists[0]) {
    ASSERT_TRUE(f.Is_face());
    (f.GetPoints().size() == 4 ? quads : triangles) += 1;
  }
  // A cell is either one quad or four triangles, so the quads and a quarter of the triangles must
  // add up to 6 x 6 cells.
  EXPECT_EQ(quads + triangles / 4, 36u);
  EXPECT_GT(triangles, 0u);
  // A block without degree line is quadratic.
  const std::vector<BSP> plain =
      qpl_To_BSP(QplLines::FromText("C,2,3\r\n" + Points(3) + Points(3)));
  ASSERT_EQ(plain.size(), 1u);
  // The degree is 2 in both directions, even though the block has only two rows.
  EXPECT_EQ(plain[0].GetDegree(), Vector2<long>(2, 2));
}

TEST(QnpFiles, RowsAndGrids) {
  // Unlike QPL, QNP keeps the points as given: no sampling, and the letter stays C, with one
  // record for each row of a grid.
  EXPECT_EQ(Summary(qnp_To_PLF(QplLines::FromText("C,4\r\n" + Points(4)))), "C4");
  EXPECT_EQ(Summary(qnp_To_PLF(QplLines::FromText("C,2,3\r\n" + Points(3) + "\r\n" + Points(3)))),
            "C3 C3");
  // The M line is passed over, and the two point lists form one run of 3 + 4 points.
  EXPECT_EQ(Summary(qnp_To_PLF(QplLines::FromText("M,3\r\nF\r\n" + Points(3) + Points(4)))), "F7");
  // A run without a letter gets the lower-case type p.
  EXPECT_EQ(Summary(qnp_To_PLF(QplLines::FromText(Points(4)))), "p4");
}

TEST(QnpFiles, AutomaticTypeIsChosenOnceByTheFirstGrid) {
  // A 10 x 10 grid is not smoothed, nor is anything after it; 9 x 11 is.
  for (const auto& [rows, cols, smooth] : {std::tuple{10, 10, false}, std::tuple{9, 11, true}}) {
    // The grids have 100 and 99 points, one on each side of the limit.
    std::string text = "C," + std::to_string(rows) + "," + std::to_string(cols) + "\r\n";
    for (int r = 0; r < rows; ++r) text += Points(cols, r);
    text += "\r\nC,5\r\n0,0,5\r\n1,3,5\r\n2,0,5\r\n3,3,5\r\n4,0,6\r\n";
    // The first -1 leaves the choice of type to the reader, which makes it at the grid and keeps
    // it for the curve after it.
    const PartsA drawing = qnp_ToPartsA(qnp_To_PLF(QplLines::FromText(text)), -1, -1);
    ASSERT_EQ(drawing.GetCount(), 2);
    EXPECT_EQ(drawing[0].GetFaceCount(), (rows - 1) * (cols - 1));
    // Edges: the grid lines, then the finish of a solid makes ridges.
    EXPECT_GT(drawing[0].GetEdgeCount(), 0);
    EXPECT_EQ(drawing[0].GetPointCount(), rows * cols);
    EXPECT_EQ(drawing[1].GetPolylineCount(), 1);
    // The curve's samples add positions beyond its five control points.
    EXPECT_EQ(drawing[1].GetPositionCount() > 5, smooth) << rows << " x " << cols;
    EXPECT_EQ(drawing[1].GetColor(), 0x0000C0u);
  }
  // Cardinal splines: each of the 4 segments gives 3 samples.
  const PartsA cardinal =
      qnp_ToPartsA(qnp_To_PLF(QplLines::FromText("C,5\r\n" + Points(5))), 1, -1);
  // A segment's outer samples fall on control points, so only its middle one is new: 5 + 4 = 9
  // positions.
  EXPECT_EQ(cardinal[0].GetPositionCount(), 5 + 4);
}

TEST_F(QplReader, EncodingsAndLineEnds) {
  const std::string text = "F\r\n0,0,0\r\n1,0,0\r\n0,1,0\r\n";
  const PLFLists want = Qpl(text);
  ASSERT_EQ(Summary(want), "F3");
  std::string lf = text;
  for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
  std::string utf16 = "\xFF\xFE";
  // Widens byte by byte after a little-endian mark, which is right for ASCII only. The three bytes
  // behind # become three separate characters, but they stand in a comment line and don't touch
  // the points.
  for (char c : "# \xE3\x81\x82\r\n" + text) {
    utf16 += c;
    utf16 += '\0';
  }
  for (const auto& [name, bytes] :
       {std::pair{"lf.qpl", lf}, std::pair{"bom.qpl", "\xEF\xBB\xBF" + text},
        std::pair{"u16.qpl", utf16}}) {
    const PLFLists got = qpl_ToPLF(Write(name, bytes));
    ASSERT_EQ(Summary(got), "F3") << name;
    // Compared exactly, since the encoding must not change a number.
    EXPECT_EQ(got[0][0].GetPoints(), want[0][0].GetPoints()) << name;
  }
}

TEST_F(QplReader, MissingEmptyAndTruncatedFilesGiveNoModel) {
  EXPECT_TRUE(qpl_ToPartsA(Path("missing.qpl")).GetCount() == 0);
  EXPECT_TRUE(qpl_ToGonsA(Write("empty.qpl", ""), false).empty());
  EXPECT_TRUE(qnp_ToPartsA(Path("missing.qnp"), -1, -1).GetCount() == 0);
  // Blocks cut off by the end of the file: the declared rows or points
  // never arrive. Nothing is taken, not the blocks before them either.
  const std::string whole = "F\r\n0,0,0\r\n1,0,0\r\n0,1,0\r\n\r\n";
  // The blocks offer 5 of 9 points, 3 of 9, 5 of 6 and 5 of 6. The complete F block in front would
  // show up if a reader returned what it had so far.
  for (const std::string& cut :
       {whole + "C,3,3\r\n" + Points(3) + Points(2), whole + "C,3,3\r\n" + Points(3),
        whole + "C,6\r\n" + Points(5), whole + "C,2,3\r\n" + Points(3) + Points(2)}) {
    EXPECT_TRUE(qpl_To_BSP(QplLines::FromText(cut)).empty()) << cut;
    EXPECT_TRUE(qnp_To_PLF(QplLines::FromText(cut)).empty()) << cut;
    EXPECT_EQ(qpl_ToGonsA(Write("cut.qpl", cut), false).size(), 0u);
    EXPECT_EQ(qnp_ToPartsA(Write("cut.qnp", cut), -1, -1).GetCount(), 0);
  }
  // A block ended early by another kind of line is no truncation.
  EXPECT_EQ(Summary(Qpl("C,6\r\n" + Points(3) + "F\r\n" + Points(3))), "L3|P3 L3");
}

TEST(QplFiles, HostileCountsAndDegrees) {
  // Counts far beyond the file reserve nothing and stop at the last line.
  EXPECT_TRUE(Qpl("C,4294967295,4294967295\r\n1,2,3\r\n").empty());
  // The count has more digits than a 64-bit number can hold.
  EXPECT_TRUE(Qpl("C,99999999999999999999999\r\n" + Points(3)).empty());
  EXPECT_TRUE(qnp_To_PLF(QplLines::FromText("C,4294967295,4294967295\r\n1,2,3\r\n")).empty());
  // A huge degree is read as the highest one taken.
  EXPECT_EQ(qpl_To_Degree("M,4000000000,77"), Vector2<long>(kMaxSplineDegree, kMaxSplineDegree));
  // The degree is cut to the highest one taken, and 400 points still give 2 * 400 + 1 samples.
  const PLFLists curve = Qpl("M,4000000000,0\r\n" + Points(400));
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_EQ(curve[0][0].GetPoints().size(), 801u);
  // Knots that descend, hold NaN or are too short give defined points.
  for (const char* knots :
       {"T,\"3 2 1 0 0 0 0\"", "T,\"nan 1 2\"", "T,\"0 1\"", "T,\"1e308 -1e308\""}) {
    // Only the presence of one list is checked, as no particular curve is promised for such knots.
    const PLFLists lists = Qpl(std::string("M,2,0\r\n") + knots + "\r\n" + Points(4));
    ASSERT_EQ(lists.size(), 1u) << knots;
  }
  // The nine points come as one run; the C line alone divides them into three rows of three.
  const PLFLists surface = Qpl("M,2,2\r\nT,\"0 1 1e300\",\"nan\"\r\nC,3,3\r\n" + Points(9));
  EXPECT_EQ(surface.size(), 1u);
}

}  // namespace
