#include "platform/dc.h"
#include "platform/raster_dc.h"
#include "platform/recording_dc.h"
#include "tests/platform/raster_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// A white memory context of the given size.
RasterDC White(int width, int height) { return RasterDC(width, height, kWhite); }

// The pixel (x, y) counted from the top, as the context's device sees it.
std::uint32_t At(const RasterDC& dc, int x, int y) { return dc.GetPixels().Row(y)[x]; }

TEST(RasterDC, RectangleCoversLeftToRightMinusOne) {
  RasterDC dc = White(6, 5);
  dc.SelectObject(GetStockBrush(BLACK_BRUSH));
  dc.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Picture(dc),
            (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}));
  // Without a pen the filled area is one pixel smaller on the right and at
  // the bottom.
  RasterDC null_pen = White(6, 5);
  null_pen.SelectObject(GetStockPen(NULL_PEN));
  null_pen.SelectObject(GetStockBrush(BLACK_BRUSH));
  null_pen.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Picture(null_pen),
            (std::vector<std::string>{"......", ".###..", ".###..", "......", "......"}));
  // FillRect covers the whole rectangle, pen or not.
  RasterDC fill = White(6, 5);
  fill.FillRect({1, 1, 5, 4}, Brush(0));
  EXPECT_EQ(Picture(fill), Picture(dc));
}

TEST(RasterDC, LineToLeavesOutItsEndPixel) {
  struct Case {
    Point from, to;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {{0, 1}, {4, 1}, {".....", "####.", ".....", ".....", "....."}},
      {{4, 3}, {0, 3}, {".....", ".....", ".....", ".####", "....."}},
      {{2, 0}, {2, 4}, {"..#..", "..#..", "..#..", "..#..", "....."}},
      {{0, 0}, {4, 4}, {"#....", ".#...", "..#..", "...#.", "....."}},
  };
  for (const Case& c : cases) {
    RasterDC dc = White(5, 5);
    dc.MoveTo(c.from);
    dc.LineTo(c.to);
    EXPECT_EQ(Picture(dc), c.picture) << c.from.x << "," << c.from.y;
    EXPECT_EQ(dc.GetCurrentPosition(), c.to);
  }
  // A closed outline draws each corner once: XOR leaves no gap and no
  // double-drawn pixel.
  RasterDC dc = White(5, 5);
  dc.SetROP2(R2_XORPEN);
  dc.SelectObject(Pen(PS_SOLID, 0, 0xFFFFFF));
  dc.SelectObject(GetStockBrush(NULL_BRUSH));
  const Point square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  dc.Polygon(square);
  EXPECT_EQ(Picture(dc), (std::vector<std::string>{"####.", "#..#.", "#..#.", "####.", "....."}));
}

// The thin pen's lines, step by step as the classic incremental algorithm
// takes them (dashes and gaps by the pen's style runs), for comparison.
std::vector<std::string> IncrementalLines(int width, int height, const std::vector<Point>& points,
                                          std::uint32_t style, const Rect& clip) {
  std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), '.'));
  const std::vector<int> pattern = PenStyleRuns(style);
  std::size_t run = 0;
  int left = pattern.empty() ? 0 : pattern[0];
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Point a = points[i];
    const Point b = points[i + 1];
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    while (!(a == b)) {
      const bool inside = a.x >= std::max(0, clip.left) && a.x < std::min(width, clip.right) &&
                          a.y >= std::max(0, clip.top) && a.y < std::min(height, clip.bottom);
      if (inside) rows[std::size_t(a.y)][std::size_t(a.x)] = run % 2 == 0 ? '#' : 'o';
      if (!pattern.empty() && --left == 0) {
        run = (run + 1) % pattern.size();
        left = pattern[run];
      }
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        a.x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        a.y += sy;
      }
    }
  }
  return rows;
}

// Lines from and to anywhere, also far outside the device and clipped,
// solid and dashed (gaps in the background colour), give the pixels of the
// step-by-step algorithm; a line across the whole coordinate range is
// drawn by its visible part alone.
TEST(RasterDC, LinesMatchTheIncrementalAlgorithmWhereverTheyRun) {
  constexpr int kSide = 24;
  const Rect clip{3, 2, 20, 21};
  std::uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % std::uint32_t(range));
  };
  for (const std::uint32_t style : {PS_SOLID, PS_DASHDOT}) {
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<Point> points;
      for (int p = 0; p < 4; ++p) {
        // Mostly near the device, sometimes far outside it.
        const int range = next(4) == 0 ? 2000 : 60;
        points.push_back(
            {next(range) - range / 2 + kSide / 2, next(range) - range / 2 + kSide / 2});
      }
      RasterDC dc = White(kSide, kSide);
      dc.SetBkColor(RGB(0, 0, 255));
      dc.SelectObject(Pen(style, 0, 0));
      dc.IntersectClipRect(clip);
      dc.Polyline(points);
      std::vector<std::string> drawn = Picture(dc);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          if (At(dc, x, y) == 0x0000FF) drawn[std::size_t(y)][std::size_t(x)] = 'o';
        }
      }
      ASSERT_EQ(drawn, IncrementalLines(kSide, kSide, points, style, clip))
          << style << " " << trial << " " << points[0].x << "," << points[0].y;
    }
  }
  RasterDC dc = White(100, 100);
  dc.MoveTo(INT_MIN + 1, INT_MIN / 2);
  dc.LineTo(INT_MAX, INT_MAX / 2 + 1);
  // The recorder's box of such a line is the device.
  RecordingDC recorder(DeviceCaps{DT_RASDISPLAY, 100, 100});
  recorder.MoveTo(INT_MIN + 1, INT_MIN / 2);
  recorder.LineTo(INT_MAX, INT_MAX);
  EXPECT_EQ(recorder.DrawnBox(), (Rect{0, 0, 100, 100}));
  for (int x = 1; x < 100; x += 7) {
    const int y = x / 2;
    EXPECT_TRUE(At(dc, x, y) != kWhite || At(dc, x, y + 1) != kWhite || At(dc, x, y - 1) != kWhite)
        << x;
  }
}

TEST(RasterDC, HatchTilesAnchoredAtTheDeviceOrigin) {
  const std::vector<std::string> tiles[6] = {
      {"........", "........", "........", "........", "########", "........", "........",
       "........"},
      {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
       "....#..."},
      {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.",
       ".......#"},
      {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......",
       "#......."},
      {"....#...", "....#...", "....#...", "....#...", "########", "....#...", "....#...",
       "....#..."},
      {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.",
       "#......#"},
  };
  for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
    // A mapping offset and an odd start must not move the pattern.
    RasterDC dc = White(19, 19);
    dc.SetViewportOrg(3, 5);
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect({-3, -5, 16, 14}, Brush::Hatch(hatch, 0));
    const std::vector<std::string> picture = Picture(dc);
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x < 19; ++x)
        ASSERT_EQ(picture[y][x], tiles[hatch][y % 8][x % 8])
            << "hatch " << hatch << " at " << x << "," << y;
  }
  // Opaque hatches paint the other bits in the background colour.
  RasterDC dc = White(8, 8);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.FillRect({0, 0, 8, 8}, Brush::Hatch(HS_HORIZONTAL, RGB(255, 0, 0)));
  EXPECT_EQ(At(dc, 0, 4), 0x00FF0000u);
  EXPECT_EQ(At(dc, 0, 0), 0x000000FFu);
}

TEST(RasterDC, RasterOperationsAreBitwise) {
  const std::uint32_t p = 0x00F0CC0F;  // pattern (brush colour in pixel form)
  const std::uint32_t s = 0x00AA55FF;
  const std::uint32_t d = 0x0033C3A5;
  struct Case {
    std::uint32_t rop;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {SRCCOPY, s},
      {SRCPAINT, s | d},
      {SRCAND, s & d},
      {SRCINVERT, s ^ d},
      {SRCERASE, s & ~d},
      {NOTSRCCOPY, ~s},
      {NOTSRCERASE, ~(s | d)},
      {MERGECOPY, p & s},
      {MERGEPAINT, ~s | d},
      {PATCOPY, p},
      {PATPAINT, p | ~s | d},
      {PATINVERT, p ^ d},
      {DSTINVERT, ~d},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
      {0x00B8074A, (s & d) | (~s & p)},  // PSDPxax: where the source is set, the pixel stays
      {0x00E20746, (s & p) | (~s & d)},
  };
  RasterDC source = White(1, 1);
  source.SetPixel(0, 0, RGB(0xAA, 0x55, 0xFF));
  for (const Case& c : cases) {
    RasterDC dc = White(1, 1);
    dc.SetPixel(0, 0, RGB(0x33, 0xC3, 0xA5));
    dc.SelectObject(Brush(RGB(0xF0, 0xCC, 0x0F)));
    dc.BitBlt(0, 0, 1, 1, &source, 0, 0, c.rop);
    EXPECT_EQ(At(dc, 0, 0), c.expected & 0xFFFFFF) << std::hex << c.rop;
  }
  // Pens go through the binary operations the same way.
  RasterDC dc = White(2, 1);
  dc.SetPixel(0, 0, RGB(0x33, 0xC3, 0xA5));
  dc.SetROP2(R2_XORPEN);
  dc.SelectObject(Pen(PS_SOLID, 0, RGB(0xF0, 0xCC, 0x0F)));
  dc.MoveTo(0, 0);
  dc.LineTo(2, 0);
  EXPECT_EQ(At(dc, 0, 0), (p ^ d) & 0xFFFFFF);
  EXPECT_EQ(At(dc, 1, 0), (p ^ kWhite) & 0xFFFFFF);
}

TEST(RasterDC, DrawingLeavesTheSpareByteZero) {
  // A memory context starts opaque black; whatever draws leaves 0 above the
  // colour, as the classic layer does on a 32-bit bitmap.
  RasterDC dc(4, 4);
  EXPECT_EQ(dc.Bits()[0], 0xFF000000u);
  dc.FillSolidRect({0, 0, 2, 2}, RGB(1, 2, 3));
  dc.MoveTo(0, 3);
  dc.LineTo(4, 3);
  EXPECT_EQ(At(dc, 0, 0), 0x00010203u);
  EXPECT_EQ(At(dc, 1, 3), 0x00000000u);
  EXPECT_EQ(At(dc, 3, 0), 0xFF000000u);
  // The bits are stored bottom-up: the top row is the last one.
  EXPECT_EQ(dc.Bits()[3 * 4 + 0], 0x00010203u);
  // StretchDIBits ignores the source's alpha.
  const std::uint32_t pixel = 0x80112233;
  dc.StretchDIBits(3, 0, 1, 1, 0, 0, 1, 1, DibView{&pixel, 1, 1, 32}, SRCCOPY);
  EXPECT_EQ(At(dc, 3, 0), 0x00112233u);
}

TEST(RasterDC, AlphaBlendIsSourceOverOnPremultipliedPixels) {
  RasterDC dc = White(2, 1);
  // Half-transparent red, premultiplied; and a fully transparent pixel.
  const std::uint32_t source[2] = {0x80800000, 0x00000000};
  dc.AlphaBlend(0, 0, 2, 1, DibView{source, 2, 1, 32}, 0, 0, 2, 1,
                BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  // 0x80 + 0xFF * 0x7F / 0xFF in red, 0x7F in green and blue.
  EXPECT_EQ(At(dc, 0, 0), 0x80FF7F7Fu);
  EXPECT_EQ(At(dc, 1, 0), kWhite);
  // A constant alpha without per-pixel alpha mixes the colours.
  RasterDC flat = White(1, 1);
  const std::uint32_t black = 0xFF000000;
  flat.AlphaBlend(0, 0, 1, 1, DibView{&black, 1, 1, 32}, 0, 0, 1, 1,
                  BLENDFUNCTION{AC_SRC_OVER, 0, 0x40, 0});
  EXPECT_EQ(At(flat, 0, 0) & 0xFFFFFF, 0x00BFBFBFu);
}

TEST(RasterDC, SmoothFillsAreAntialiasedGradients) {
  RasterDC dc = White(100, 10);
  // Black to white from left to right over a band that starts half-way
  // into pixel 10.
  dc.FillSmooth({{{10.5, 0}, {90, 0}, {90, 10}, {10.5, 10}}},
                DC::LinearGradient{{10, 0}, {90, 0}, 0x000000, 0xFFFFFF});
  EXPECT_EQ(At(dc, 5, 5), kWhite);
  EXPECT_LT(At(dc, 11, 5) & 0xFF, 0x10u);
  EXPECT_NEAR(int(At(dc, 50, 5) & 0xFF), 0x80, 4);
  EXPECT_GT(At(dc, 89, 5) & 0xFF, 0xF0u);
  // The half-covered column is between the band's colour and the paper's.
  EXPECT_NEAR(int(At(dc, 10, 5) & 0xFF), 0x80, 8);
  EXPECT_EQ(At(dc, 50, 5) >> 24, 0u);
}

TEST(RasterDC, ClipPathAndSaveRestore) {
  RasterDC dc = White(8, 8);
  const int saved = dc.SaveDC();
  dc.BeginPath();
  const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  dc.Polygon(triangle);
  dc.EndPath();
  EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
  dc.FillRect({0, 0, 8, 8}, Brush(0));
  EXPECT_EQ(At(dc, 0, 0), 0u);
  EXPECT_EQ(At(dc, 6, 0), 0u);
  EXPECT_EQ(At(dc, 7, 7), kWhite);
  EXPECT_EQ(At(dc, 4, 4), kWhite);
  // Blits keep to the clipping area as well.
  dc.PatBlt(0, 0, 8, 8, WHITENESS);
  EXPECT_EQ(At(dc, 0, 0), kWhite);
  const std::uint32_t black = 0xFF000000;
  dc.AlphaBlend(0, 0, 8, 8, DibView{&black, 1, 1, 32}, 0, 0, 1, 1,
                BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  EXPECT_EQ(At(dc, 6, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(dc, 7, 7), kWhite);
  dc.RestoreDC(saved);
  EXPECT_TRUE(dc.GetClipRegion().IsUnlimited());
  dc.IntersectClipRect(2, 2, 4, 4);
  dc.FillRect({0, 0, 8, 8}, Brush(RGB(0, 0, 255)));
  EXPECT_EQ(At(dc, 2, 2), 0x000000FFu);
  EXPECT_EQ(At(dc, 4, 4), kWhite);
  Rect box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (Rect{2, 2, 4, 4}));
}

TEST(RasterDC, MappingModes) {
  RasterDC dc = White(200, 100);
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(1000, 1000);
  dc.SetViewportExt(200, -100);  // y up, the smaller scale wins
  dc.SetViewportOrg(100, 50);
  EXPECT_EQ(dc.LPtoDP(Point{1000, 1000}), (Point{200, -50}));
  EXPECT_EQ(dc.GetViewportExt(), (Size{100, -100}));
  Point back{200, -50};
  dc.DPtoLP(&back, 1);
  EXPECT_EQ(back, (Point{1000, 1000}));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(200, -100);
  EXPECT_EQ(dc.LPtoDP(Point{1000, 1000}), (Point{300, -50}));
  // Pen widths are logical lengths too: 50 units are 10 pixels here.
  dc.SelectObject(Pen(PS_SOLID, 50, 0));
  dc.MoveTo(-300, 0);
  dc.LineTo(300, 0);
  int thickness = 0;
  for (int y = 0; y < 100; ++y) thickness += At(dc, 100, y) != kWhite;
  EXPECT_NEAR(thickness, 10, 1);
}

TEST(RasterDC, ArcsRunCounterClockwiseOnScreen) {
  // From the right-hand ray to the top ray: the upper right quarter.
  RasterDC dc = White(21, 21);
  dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  const std::vector<std::string> picture = Picture(dc);
  int upper_right = 0;
  int elsewhere = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (picture[y][x] == '#') (x >= 10 && y <= 10 ? upper_right : elsewhere)++;
  EXPECT_GT(upper_right, 10);
  EXPECT_EQ(elsewhere, 0);
}

TEST(RasterDC, PolylinesAndBeziers) {
  // PolylineTo and PolyPolyline draw what the lines one by one draw, and
  // PolylineTo moves the position to its last point.
  RasterDC lines = White(20, 20);
  lines.MoveTo(1, 1);
  lines.LineTo(15, 1);
  lines.LineTo(15, 10);
  lines.MoveTo(2, 18);
  lines.LineTo(18, 12);
  RasterDC poly = White(20, 20);
  poly.MoveTo(1, 1);
  const Point to[] = {{15, 1}, {15, 10}};
  poly.PolylineTo(to, 2);
  EXPECT_EQ(poly.GetCurrentPosition(), (Point{15, 10}));
  const Point pair[] = {{2, 18}, {18, 12}};
  const int counts[] = {2};
  poly.PolyPolyline(pair, counts, 1);
  EXPECT_EQ(Picture(poly), Picture(lines));
  // A curve whose controls lie on its chord is that line.
  RasterDC straight = White(20, 20);
  straight.MoveTo(2, 3);
  straight.LineTo(17, 3);
  RasterDC bezier = White(20, 20);
  const Point flat[] = {{2, 3}, {7, 3}, {12, 3}, {17, 3}};
  EXPECT_TRUE(bezier.PolyBezier(flat, 4));
  EXPECT_EQ(Picture(bezier), Picture(straight));
  EXPECT_FALSE(bezier.PolyBezier(flat, 3));
  // A bent curve starts and ends at its end points and stays inside the
  // hull of its controls; PolyBezierTo starts at the position.
  RasterDC bent = White(20, 20);
  bent.MoveTo(1, 18);
  const Point arch[] = {{1, 1}, {18, 1}, {18, 18}};
  EXPECT_TRUE(bent.PolyBezierTo(arch, 3));
  EXPECT_EQ(bent.GetCurrentPosition(), (Point{18, 18}));
  EXPECT_NE(At(bent, 1, 18), kWhite);
  // Its top, at the middle of the curve, is at y = 5.25.
  bool row5 = false;
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(At(bent, x, 4), kWhite);
    row5 = row5 || At(bent, x, 5) != kWhite;
  }
  EXPECT_TRUE(row5);
  // In a path, PolylineTo continues the figure that MoveTo began.
  RasterDC path = White(20, 20);
  path.SelectObject(GetStockBrush(BLACK_BRUSH));
  path.BeginPath();
  path.MoveTo(2, 2);
  const Point rest[] = {{16, 2}, {16, 12}, {2, 12}};
  path.PolylineTo(rest, 3);
  path.CloseFigure();
  path.EndPath();
  path.FillPath();
  RasterDC polygon = White(20, 20);
  polygon.SelectObject(GetStockBrush(BLACK_BRUSH));
  polygon.SelectObject(GetStockPen(NULL_PEN));
  const Point quad[] = {{2, 2}, {16, 2}, {16, 12}, {2, 12}};
  polygon.Polygon(quad);
  EXPECT_EQ(Picture(path), Picture(polygon));
}

// Lines hundreds of millions of pixels long draw the part on the device
// (and take no longer than that part).
TEST(RasterDC, FarLinesDrawTheirVisiblePart) {
  RasterDC dc = White(20, 10);
  dc.MoveTo(-300000000, 5);
  dc.LineTo(300000000, 5);
  dc.MoveTo(-300000000, -300000000);
  dc.LineTo(300000000, 300000000);
  dc.MoveTo(-300000000, 50);
  dc.LineTo(300000000, 50);
  const std::vector<std::string> picture = Picture(dc);
  EXPECT_EQ(picture[5], std::string(20, '#'));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(picture[i][i], '#');
  EXPECT_EQ(picture[0].substr(1), std::string(19, '.'));
}

TEST(TextLines, PrefixCharacters) {
  struct Case {
    std::wstring in;
    std::wstring out;
    int underline;
  };
  const Case cases[] = {
      {L"&File", L"File", 0}, {L"Save &As", L"Save As", 5}, {L"A && B", L"A & B", -1},
      {L"end&", L"end", -1},  {L"&&&x", L"&x", 1},          {L"名前(&N)", L"名前(N)", 3},
  };
  for (const Case& c : cases) {
    const PrefixedText t = StripPrefixes(c.in);
    EXPECT_EQ(t.text, c.out);
    EXPECT_EQ(t.underline, c.underline);
  }
}

TEST(TextLines, BreaksOnlyAtBlanksAndBetweenFullWidthCharacters) {
  // Each half-width character is one unit wide, each full-width one two.
  auto measure = [](std::wstring_view s) {
    int w = 0;
    for (wchar_t c : s) w += IsFullWidth(c) ? 2 : 1;
    return w;
  };
  auto lines = [&](std::wstring_view text, int width) {
    std::vector<std::wstring> out;
    for (const TextLine& l : BreakTextLines(text, width, true, measure))
      out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
  };
  using L = std::vector<std::wstring>;
  EXPECT_EQ(lines(L"open model-file_name/v2.obj now", 10),
            (L{L"open", L"model-file_name/v2.obj", L"now"}));
  EXPECT_EQ(lines(L"a b c d", 3), (L{L"a b", L"c d"}));
  EXPECT_EQ(lines(L"日本語の文章です", 6), (L{L"日本語", L"の文章", L"です"}));
  EXPECT_EQ(lines(L"ファイルabc.obj", 6), (L{L"ファイ", L"ルabc.obj"}));
  EXPECT_EQ(lines(L"one\r\ntwo\nthree", 100), (L{L"one", L"two", L"three"}));
  EXPECT_EQ(lines(L"全角　空白", 4), (L{L"全角", L"空白"}));
  EXPECT_EQ(lines(L"", 4), (L{L""}));
  // Without word breaking only line ends break.
  EXPECT_EQ(BreakTextLines(L"a b\nc", 1, false, measure), (std::vector<TextLine>{{0, 3}, {4, 5}}));
}

TEST(RecordingDC, ListsCallsAndPretendsToBeTheDevice) {
  DeviceCaps printer;
  printer.technology = DT_RASPRINTER;
  printer.width = 4800;
  printer.height = 6800;
  printer.dpi_x = printer.dpi_y = 600;
  printer.attribute_context = false;
  RecordingDC dc(printer);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
  EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 203);
  EXPECT_FALSE(dc.HasAttribDC());
  const Pen old = dc.SelectObject(Pen(PS_DASH, 0, RGB(255, 0, 0)));
  EXPECT_EQ(old.StockId(), BLACK_PEN);
  EXPECT_EQ(dc.GetCurrentPen().GetLogPen().lopnStyle, PS_DASH);
  dc.MoveTo(1, 2);
  dc.LineTo(30, 40);
  const Point tri[] = {{0, 0}, {5, 0}, {0, 5}};
  dc.Polygon(tri);
  dc.TextOut(3, 4, L"ラベル");
  const Rect cell{0, 0, 9, 9};
  const int advances[] = {5, 6};
  dc.ExtTextOut(1, 2, ETO_OPAQUE, &cell, L"ab", advances);
  const Point curve[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  dc.PolyBezier(curve, 4);
  // A text box is one call, whatever it does inside.
  Rect box{0, 0, 50, 20};
  dc.DrawText(L"&OK", &box, DT_CENTER);
  EXPECT_EQ(dc.Listing(),
            "SelectObject(pen)(1, 0, 255, -1)\n"
            "MoveTo(1, 2)\n"
            "LineTo(30, 40)\n"
            "Polygon((0,0), (5,0), (0,5))\n"
            "TextOut(3, 4, \"ラベル\")\n"
            "ExtTextOut(1, 2, 2, (0,0), (9,9), \"ab\")\n"
            "PolyBezier((0,0), (1,1), (2,1), (3,0))\n"
            "DrawText(0, 0, 50, 20, 1, \"&OK\")\n");
}

// The same scene on pixels and on the recorder: the recorder's box of what
// was drawn is the box of the pixels that changed.
TEST(RecordingDC, AgreesWithTheRasterContextOnWhatIsDrawn) {
  auto scene = [](DC& dc) {
    dc.SelectObject(Brush::Hatch(HS_CROSS, RGB(0, 0, 255)));
    dc.Rectangle(10, 12, 40, 30);
    dc.SelectObject(Pen(PS_SOLID, 3, RGB(255, 0, 0)));
    dc.MoveTo(50, 50);
    dc.LineTo(90, 70);
    dc.SelectObject(GetStockPen(BLACK_PEN));
    dc.Ellipse(60, 5, 95, 30);
    dc.SetPixel(2, 97, RGB(0, 255, 0));
  };
  RasterDC raster = White(100, 100);
  RecordingDC recorder(DeviceCaps{DT_RASDISPLAY, 100, 100});
  scene(raster);
  scene(recorder);
  Rect changed{100, 100, 0, 0};
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (At(raster, x, y) != kWhite) {
        changed = {std::min(changed.left, x), std::min(changed.top, y),
                   std::max(changed.right, x + 1), std::max(changed.bottom, y + 1)};
      }
  EXPECT_EQ(recorder.DrawnBox(), changed);
}

}  // namespace
}  // namespace platform
