#include "model/truetype_text.h"
#include "platform/raster_dc.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

void ExpectPoints(const P2A& points, const std::vector<P2>& expected) {
  ASSERT_EQ(points.GetSize(), int(expected.size()));
  for (int i = 0; i < points.GetSize(); ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(TrueTypeText, LogicalFonts) {
  platform::LOGFONTW lf;
  GetTTLogFont(0, 20, 10, 30.5, 0, L"ＭＳ 明朝", 100, &lf);
  EXPECT_EQ(lf.lfHeight, 20);
  EXPECT_EQ(lf.lfWidth, 10);
  EXPECT_EQ(lf.lfEscapement, 305);
  EXPECT_EQ(lf.lfOrientation, 0);
  EXPECT_EQ(lf.lfWeight, 100);
  EXPECT_EQ(lf.FaceName(), L"ＭＳ 明朝");
  GetTTLogFont(1, 20, 0, 0, 0, L"@ＭＳ 明朝", 400, &lf);
  EXPECT_EQ(lf.lfHeight, 20);
  EXPECT_EQ(lf.lfWidth, 10);
  EXPECT_EQ(lf.lfEscapement, -900);
  EXPECT_EQ(lf.lfOrientation, -900);
  GetTTLogFont(0, 1, 1, 0, 0, std::wstring(40, L'x'), 400, &lf);
  EXPECT_EQ(lf.FaceName().size(), 31u);
}

TEST(TrueTypeText, BoxesOfASize) {
  P2A box;
  GetTTTextExtent(P2(100, 50), 0, P2(10, 4), 0, 0, &box);
  ExpectPoints(box, {{95, 48}, {105, 48}, {105, 52}, {95, 52}, {95, 48}});
  GetTTTextExtent(P2(100, 50), 1, P2(10, 4), 0, 0, &box);
  ExpectPoints(box, {{98, 45}, {102, 45}, {102, 55}, {98, 55}, {98, 45}});
  // Turned a quarter: the wide box stands up.
  GetTTTextExtent(P2(0, 0), 0, P2(10, 4), 90, 0, &box);
  EXPECT_NEAR(box[1].x - box[0].x, 0, 1e-9);
  EXPECT_NEAR(std::abs(box[1].y - box[0].y), 10, 1e-9);
}

TEST(TrueTypeText, BoxesOfAString) {
  // Too large to measure: estimated from the columns (half the height each).
  platform::RecordingDC dc;
  P2A box;
  GetTTTextExtent(&dc, P2(0, 0), 0, L"abc", 6000, 0, 0, 0, L"ＭＳ ゴシック", 400, &box);
  EXPECT_NEAR(box[1].x - box[0].x, 9000, 1e-9);
  EXPECT_NEAR(box[2].y - box[1].y, 6000, 1e-9);
  // Measured: IPAGothic's full-width characters are one em wide.
  GetTTTextExtent(&dc, P2(0, 0), 0, L"日本語", -20, 0, 0, 0, L"ＭＳ ゴシック", 400, &box);
  EXPECT_NEAR(box[1].x - box[0].x, 60, 1e-9);
  EXPECT_EQ(dc.GetCurrentFont().StockId(), platform::SYSTEM_FONT);  // put back
}

// A native buffer: a triangle of lines, then a contour with one quadratic
// arc, then a cubic that ends the conversion.
std::vector<std::uint8_t> NativeBuffer() {
  std::vector<std::uint8_t> out;
  auto put = [&](const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  auto contour = [&](platform::FIXED_POINT start, std::uint16_t type,
                     std::vector<platform::FIXED_POINT> points) {
    platform::TTPOLYGONHEADER header;
    header.cb = std::uint32_t(sizeof header + 4 + points.size() * sizeof(platform::FIXED_POINT));
    header.pfxStart = start;
    put(&header, sizeof header);
    const std::uint16_t head[2] = {type, std::uint16_t(points.size())};
    put(head, sizeof head);
    put(points.data(), points.size() * sizeof(platform::FIXED_POINT));
  };
  constexpr std::int32_t one = 65536;
  contour({0, 0}, platform::TT_PRIM_LINE, {{10 * one, 0}, {0, 10 * one}});
  contour({0, 0}, platform::TT_PRIM_QSPLINE, {{10 * one, 10 * one}, {20 * one, 0}});
  contour({0, 0}, platform::TT_PRIM_CSPLINE, {{1, 1}, {2, 2}, {3, 3}});
  return out;
}

TEST(TrueTypeText, NativeOutlineBuffer) {
  const std::vector<std::uint8_t> buffer = NativeBuffer();
  std::vector<unsigned> counts;
  P2A points;
  const int contours =
      GetT2Outline(reinterpret_cast<const platform::TTPOLYGONHEADER*>(buffer.data()), buffer.size(),
                   &counts, &points);
  ASSERT_EQ(contours, 2);
  // Lines: two points, the start and the first point again.
  EXPECT_EQ(counts[0], 4u);
  EXPECT_EQ(points[0], P2(10, 0));
  EXPECT_EQ(points[2], P2(0, 0));
  EXPECT_EQ(points[3], P2(10, 0));
  // The arc's polyline ends on its end point; the contour closes.
  const int arc_first = int(counts[0]);
  const int arc_last = arc_first + int(counts[1]) - 1;
  EXPECT_GT(counts[1], 4u);
  EXPECT_EQ(points[arc_last - 2], P2(20, 0));
  EXPECT_EQ(points[arc_last], points[arc_first]);
  // A buffer cut anywhere, or with a contour claiming more bytes than there
  // are, gives the whole contours before the cut and reads nothing beyond.
  for (std::size_t cut = 0; cut <= buffer.size(); ++cut) {
    const std::vector<std::uint8_t> part(buffer.begin(), buffer.begin() + std::ptrdiff_t(cut));
    const int n = GetT2Outline(reinterpret_cast<const platform::TTPOLYGONHEADER*>(part.data()),
                               part.size(), &counts, &points);
    EXPECT_EQ(n, cut < 36 ? 0 : cut < 72 ? 1 : 2) << cut;  // contours of 36 bytes
  }
  std::vector<std::uint8_t> liar = buffer;
  const std::uint32_t huge = 0x7FFFFFF0;
  std::memcpy(liar.data(), &huge, sizeof huge);
  EXPECT_EQ(GetT2Outline(reinterpret_cast<const platform::TTPOLYGONHEADER*>(liar.data()),
                         liar.size(), &counts, &points),
            0);
}

TEST(TrueTypeText, GlyphOutlinesOfTheIpaFaces) {
  platform::RasterDC dc(10, 10);
  platform::LOGFONTW lf;
  lf.lfHeight = -100;
  lf.SetFaceName(L"ＭＳ ゴシック");
  dc.SelectObject(platform::Font(lf));
  platform::GLYPHMETRICS gm;
  std::vector<unsigned> counts;
  P2A points;
  // "口" is two closed squares, inside one em, above and below the baseline
  // by the face's design.
  EXPECT_EQ(GetOutline(&dc, L'口', &gm, &counts, &points), 2);
  EXPECT_EQ(gm.gmCellIncX, 100);
  int at = 0;
  for (unsigned n : counts) {
    EXPECT_EQ(points[at], points[at + int(n) - 1]);
    at += int(n);
  }
  const R4 box = points.GetExtent();
  EXPECT_GT(box.r - box.l, 60);
  EXPECT_LT(box.r - box.l, 100);
  // A blank has no contours.
  EXPECT_EQ(GetOutline(&dc, L' ', &gm, &counts, &points), 0);
  EXPECT_EQ(gm.gmCellIncX, 50);

  // A line feed puts the next character one cell lower (the pen keeps its
  // x, past the first A), a carriage return back at the line's start.
  std::vector<unsigned> c1;
  P2A a_then_b;
  GetOutline(&dc, L"A\nA", 0, &c1, &a_then_b);
  platform::TEXTMETRICW tm;
  dc.GetTextMetrics(&tm);
  const int half = a_then_b.GetSize() / 2;
  EXPECT_NEAR(a_then_b[half].y - a_then_b[0].y, -tm.tmHeight, 1e-9);
  EXPECT_NEAR(a_then_b[half].x - a_then_b[0].x, 50, 1e-9);
  std::vector<unsigned> c2;
  P2A same_line;
  GetOutline(&dc, L"A\rA", 0, &c2, &same_line);
  EXPECT_EQ(same_line[half], same_line[0]);
}

// A face with cubic outlines (CFF) gives quadratic curves all the same.
TEST(TrueTypeText, CubicFacesGiveQuadraticOutlines) {
  platform::RasterDC dc(10, 10);
  platform::LOGFONTW lf;
  lf.lfHeight = -200;
  lf.SetFaceName(L"Cantarell");
  dc.SelectObject(platform::Font(lf));
  platform::GLYPHMETRICS gm;
  const std::uint32_t size = dc.GetGlyphOutline(L'O', platform::GGO_NATIVE, &gm, 0, nullptr);
  ASSERT_NE(size, platform::GDI_ERROR);
  std::vector<std::uint8_t> buffer(size);
  ASSERT_EQ(dc.GetGlyphOutline(L'O', platform::GGO_NATIVE, &gm, size, buffer.data()), size);
  int quadratic = 0;
  for (std::size_t at = 0; at < buffer.size();) {
    platform::TTPOLYGONHEADER header;
    std::memcpy(&header, buffer.data() + at, sizeof header);
    for (std::size_t curve = at + sizeof header; curve < at + header.cb;) {
      std::uint16_t head[2];
      std::memcpy(head, buffer.data() + curve, sizeof head);
      EXPECT_NE(head[0], platform::TT_PRIM_CSPLINE);
      quadratic += head[0] == platform::TT_PRIM_QSPLINE;
      curve += 4 + head[1] * sizeof(platform::FIXED_POINT);
    }
    at += header.cb;
  }
  EXPECT_GE(quadratic, 8);  // two rings of at least four arcs
  std::vector<unsigned> counts;
  P2A points;
  EXPECT_EQ(GetOutline(&dc, L'O', &gm, &counts, &points), 2);
}

TEST(TrueTypeText, OutlinesCentredOnThePointAndSplit) {
  platform::RasterDC dc(10, 10);
  std::vector<P2A> contours;
  const int n =
      GetOutline(&contours, &dc, P2(500, 300), 0, L"口口", L"ＭＳ ゴシック", -100, 0, 0, 0, 400);
  ASSERT_EQ(n, 4);
  ASSERT_EQ(contours.size(), 4u);
  // The whole text, origin included, is centred on the point; y runs down.
  double x0 = 1e9;
  double x1 = -1e9;
  for (const P2A& c : contours) {
    const R4 box = c.GetExtent();
    x0 = std::min(x0, box.l);
    x1 = std::max(x1, box.r);
  }
  EXPECT_NEAR((x0 + x1) / 2, 500, 8);
  EXPECT_GT(x0, 400);
  EXPECT_LT(x1, 600);
  // The font is put back.
  EXPECT_EQ(dc.GetCurrentFont().StockId(), platform::SYSTEM_FONT);
}

}  // namespace
