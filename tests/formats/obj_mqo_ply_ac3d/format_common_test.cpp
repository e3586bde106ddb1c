#include "formats/obj_mqo_ply_ac3d/format_common.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "model/mesh_normals.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// A part with repeated values in every list, polylines, and normals named
// out of corner order.
Gons1 Repeating() {
  Gons1 g;
  g.SetPosition(std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {5, 5, 5}, {0, 1, 0}});
  g.SetNormal(std::vector<V3>{{0, 0, 1}, {0, 0, 1}, {0, -0.0, 1}, {1, 0, 0}});
  g.SetTexUV(std::vector<V2>{{0, 0}, {1, 1}, {0, 0}});
  g.SetPoly(PolyList{{{2, 3, 2}, {1, 1, 1}, {3, 0, 0}}, {{0, 2, -1}, {3, 1, 0}, {5, -1, 1}}});
  g.SetLine(std::vector<std::vector<std::int32_t>>{{5, 2, 0}});
  return g;
}

void ExpectSame(const Gons& a, const Gons& b) {
  EXPECT_EQ(a.Positions(), b.Positions());
  EXPECT_EQ(a.Normals(), b.Normals());
  EXPECT_EQ(a.TexUVs(), b.TexUVs());
  EXPECT_EQ(a.Polys(), b.Polys());
  EXPECT_EQ(a.Lines(), b.Lines());
}

// The same, NaN entries and the signs of zeros included.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

void ExpectSameBytes(const Gons& a, const Gons& b) {
  EXPECT_TRUE(SameBytes(a.Positions(), b.Positions()));
  EXPECT_TRUE(SameBytes(a.Normals(), b.Normals()));
  EXPECT_TRUE(SameBytes(a.TexUVs(), b.TexUVs()));
  EXPECT_EQ(a.Polys(), b.Polys());
  EXPECT_EQ(a.Lines(), b.Lines());
}

TEST(FormatCommon, PackPartIsGonsPack) {
  Gons1 part = Repeating();
  const Gons expected = Gons_Packed(part);
  PackPart(&part);
  ExpectSame(part, expected);

  // Computed normals (one per corner) take the in-place path.
  Gons1 smooth = Repeating();
  smooth.SetNormal(std::vector<V3>{});
  Gons_CalcNormal(&smooth, 30);
  const Gons packed = Gons_Packed(smooth);
  PackPart(&smooth);
  ExpectSame(smooth, packed);
}

// A large part as the readers make it (every corner its own entries, the
// lists used in list order) is packed on all threads. Within a parallel
// region it is packed on the calling thread, corner by corner: the two
// must agree, NaN entries and the signs of zeros included, and without
// NaN both must be Gons_Pack's.
Gons1 LargeReadPart(bool withNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<V2> tex;
  PolyList polys;
  for (int f = 0; f < 40000; ++f) {
    PolyCorners poly;
    for (int k = 0; k < 3; ++k) {
      const int v = (f + k * 7) % 5003;
      const std::int32_t at = std::int32_t(positions.size());
      const double z = withNaN && f % 997 == 0 ? nan : -0.0 * k;
      positions.push_back({double(v % 61), double(v / 61), z});
      normals.push_back({0, double(v % 3), 1});
      if (k < 2) tex.push_back({double(v % 11), 0.5});
      poly.push_back({at, at, k < 2 ? std::int32_t(tex.size()) - 1 : -1});
    }
    polys.push_back(std::move(poly));
  }
  Gons1 part;
  part.SetPosition(positions);
  part.SetNormal(normals);
  part.SetTexUV(tex);
  part.SetPoly(polys);
  part.SetLine(std::vector<std::vector<std::int32_t>>{{0, 1, 2}});
  return part;
}

TEST(FormatCommon, LargePartsPackAsOnOneThread) {
  for (const bool withNaN : {false, true}) {
    const Gons1 part = LargeReadPart(withNaN);
    Gons1 shared = part;
    PackPart(&shared);
    Gons1 alone = part;
#pragma omp parallel num_threads(2)
    {
#pragma omp master
      PackPart(&alone);
    }
    ExpectSameBytes(shared, alone);
    if (!withNaN) ExpectSameBytes(shared, Gons_Packed(part));
  }
}

TEST(FormatCommon, RenumberingKeepsFirstUseOrSortedOrder) {
  Renumbering r;
  EXPECT_EQ(r.Take(7), 0);
  EXPECT_EQ(r.Take(3), 1);
  EXPECT_EQ(r.Take(7), 0);
  EXPECT_EQ(r.SortUsed(), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(r.Used(), (std::vector<std::int32_t>{3, 7}));
  r.Clear();
  EXPECT_EQ(r.Take(3), 0);
}

TEST(FormatCommon, LinesAndWords) {
  text_scan::Lines lines("a\r\nb\rc\n\nd");
  std::vector<std::string_view> got;
  for (std::string_view l; lines.Next(&l);) got.push_back(l);
  EXPECT_EQ(got, (std::vector<std::string_view>{"a", "b", "c", "", "d"}));
  std::string_view rest = R"(  "a b"c 'x y   plain)";
  EXPECT_EQ(text_scan::NextQuotedWord(&rest), "\"a b\"c");
  EXPECT_EQ(text_scan::NextQuotedWord(&rest), "'x y   plain");
  EXPECT_EQ(text_scan::ReadInt("-99999999999"), -2147483647 - 1);
  EXPECT_EQ(text_scan::ReadUnsigned("-1"), ~std::uint64_t(0));
  EXPECT_EQ(text_scan::Unquote("\"'x'\""), "x");
  EXPECT_EQ(LineSafe(L"a\"b\nc", true), L"a_b_c");
  EXPECT_EQ(LineSafe(L"a\"b", false), L"a\"b");
}

}  // namespace

namespace {

// A line of every piece LineText takes, put into `out` through Text.
template <typename Text>
void PutLine(Text& line, int pieces) {
  for (int k = 0; k < pieces; ++k) {
    line << "ab" << ' ';
    line.Rz(-1.0 / 3.0, 15) << ' ';
    line.Rz(1e300, 15) << ' ';
    line.Int(std::numeric_limits<std::int64_t>::min()) << ' ';
    line.Hex(0xDEADBEEF) << "    ";
  }
}

}  // namespace

TEST(FormatCommon, LineTextIsTextBufferPieceByPiece) {
  // Short lines, lines that overrun the room many times, one piece longer
  // than the room, trailing blanks trimmed.
  const std::string longPiece(5000, 'x');
  for (const int pieces : {1, 3, 40}) {
    SCOPED_TRACE(pieces);
    TextBuffer plain;
    PutLine(plain, pieces);
    plain << longPiece;
    PutLine(plain, pieces);
    plain.TrimLineEnd();
    plain.End();
    plain << "next";
    plain.End();

    TextBuffer made;
    {
      LineText line(made);
      PutLine(line, pieces);
      line << longPiece;
      PutLine(line, pieces);
      line.TrimLineEnd();
      line.End();
    }
    {
      LineText line(made);
      line << "next";
      line.End();
    }
    EXPECT_EQ(made.Bytes(), plain.Bytes());
  }
}

TEST(FormatCommon, LineTextKeepingManyLinesIsTextBufferLineByLine) {
  // One LineText for a block of lines of every length up to beyond its
  // room, blank lines among them: trimming a blank line stops at the line
  // before it, kept or already handed over, and the text's own blanks go
  // only when nothing of the line is kept.
  TextBuffer plain;
  TextBuffer made;
  plain << "head   ";
  made << "head   ";
  {
    LineText line(made);
    line << "  ";
    line.TrimLineEnd();
    line.End();
    plain.TrimLineEnd();
    plain.End();
    for (std::size_t length = 0; length < 6000; length += 37) {
      const std::string text(length, char('a' + length % 26));
      for (int blanks = 0; blanks < 3; ++blanks) {
        line << text << std::string(std::size_t(blanks), ' ');
        line.Rz(-0.25 * double(length), 15);
        line << "    ";
        line.TrimLineEnd();
        line.End();
        plain << text << std::string(std::size_t(blanks), ' ');
        plain.Rz(-0.25 * double(length), 15) << "    ";
        plain.TrimLineEnd();
        plain.End();
      }
      line << "   ";
      line.TrimLineEnd();
      line.End();
      plain << "   ";
      plain.TrimLineEnd();
      plain.End();
    }
    line << "open";
  }
  plain << "open";
  EXPECT_EQ(made.Bytes(), plain.Bytes());
}

TEST(FormatCommon, LineTextEndsLinesThatFillItsRoom) {
  // Lines about as long as the room LineText keeps (4096 bytes): the line
  // end goes in after them, never before or inside them.
  for (std::size_t length = 4090; length <= 4102; ++length) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    TextBuffer plain;
    plain << text;
    plain.End();
    plain << "y";
    plain.End();
    TextBuffer made;
    {
      // In two pieces, so that the room holds the first when the second
      // comes.
      LineText b(made);
      b << std::string_view(text).substr(0, 3);
      b << std::string_view(text).substr(3);
      b.End();
    }
    {
      LineText b(made);
      b << "y";
      b.End();
    }
    EXPECT_EQ(made.Bytes(), plain.Bytes());
  }
}
