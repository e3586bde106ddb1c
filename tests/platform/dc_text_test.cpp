#include "platform/dc.h"
#include "platform/raster_dc.h"
#include "platform/text_engine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

Font Face(const wchar_t* face, int height, int escapement = 0) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.SetFaceName(face);
  return Font(lf);
}

// The box of the pixels that are not white, or an empty one.
Rect Ink(const RasterDC& dc) {
  const PixelGrid grid = dc.GetPixels();
  Rect box{grid.width, grid.height, 0, 0};
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      if (grid.Row(y)[x] != kWhite) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
  return box;
}

std::string IpaGothicFile() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

TEST(DcText, FaceNamesMapToTheIpaFonts) {
  EXPECT_EQ(MapFaceName(L"ＭＳ ゴシック"), L"IPAGothic");
  EXPECT_EQ(MapFaceName(L"ＭＳ Ｐゴシック"), L"IPAPGothic");
  EXPECT_EQ(MapFaceName(L"ＭＳ 明朝"), L"IPAMincho");
  EXPECT_EQ(MapFaceName(L"ＭＳ Ｐ明朝"), L"IPAPMincho");
  EXPECT_EQ(MapFaceName(L"@ＭＳ 明朝"), L"IPAMincho");
  EXPECT_TRUE(IsVerticalFace(L"@ＭＳ 明朝"));
  EXPECT_EQ(MapFaceName(GetStockFont(DEFAULT_GUI_FONT).GetLogFont().FaceName()), L"IPAPGothic");
  EXPECT_EQ(MapFaceName(L"DejaVu Sans"), L"DejaVu Sans");
}

TEST(DcText, CellHeightAndTopLeftAnchor) {
  RasterDC dc(200, 60, kWhite);
  // A positive height is the cell's height; a negative one the em's.
  dc.SelectObject(Face(L"ＭＳ ゴシック", 30));
  TEXTMETRICW tm;
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, 30);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 30);
  dc.SelectObject(Face(L"ＭＳ ゴシック", -24));
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24);
  // IPAGothic is monospaced: full-width characters take one em, others half.
  EXPECT_EQ(dc.GetTextExtent(L"日本").cx, 48);
  EXPECT_EQ(dc.GetTextExtent(L"ab").cx, 24);
  EXPECT_EQ(dc.GetTextExtent(L"日本").cy, tm.tmHeight);
  // The ink of a full-height glyph starts right of and below the anchor,
  // within the cell.
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 5, L"田");
  const Rect ink = Ink(dc);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 10 + 24);
  EXPECT_LE(ink.bottom, 5 + tm.tmHeight);
  EXPECT_LT(ink.top, 5 + tm.tmInternalLeading + 4);
  // The baseline anchor puts the cell's top one ascent above the point.
  RasterDC baseline(200, 60, kWhite);
  baseline.SelectObject(Face(L"ＭＳ ゴシック", -24));
  baseline.SetBkMode(TRANSPARENT);
  baseline.SetTextAlign(TA_BASELINE);
  baseline.TextOut(10, 5 + tm.tmAscent, L"田");
  EXPECT_EQ(Ink(baseline), ink);
  // Opaque text paints its cell.
  RasterDC opaque(200, 60, kWhite);
  opaque.SelectObject(Face(L"ＭＳ ゴシック", -24));
  opaque.SetBkColor(RGB(0, 0, 255));
  opaque.TextOut(10, 5, L"ab");
  EXPECT_EQ(Ink(opaque), (Rect{10, 5, 34, 5 + tm.tmHeight}));
}

// The pixels of a 200 x 60 white context after `draw`, in a 24-pixel
// IPA Gothic with a transparent background.
std::vector<std::uint32_t> TextPixels(const std::function<void(RasterDC&)>& draw) {
  RasterDC dc(200, 60, kWhite);
  dc.SelectObject(Face(L"ＭＳ Ｐゴシック", -24));
  dc.SetBkMode(TRANSPARENT);
  draw(dc);
  const PixelGrid grid = dc.GetPixels();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < grid.height; ++y) pixels.insert(pixels.end(), grid.Row(y), grid.Row(y) + 200);
  return pixels;
}

TEST(DcText, ExtTextOutAdvancesAndRectangle) {
  const std::wstring label = L"Aj 日本語 Wa";
  const auto plain = TextPixels([&](RasterDC& dc) { dc.TextOut(5, 10, label); });
  // The layout's own advances, given or not, draw what TextOut draws.
  EXPECT_EQ(TextPixels([&](RasterDC& dc) { dc.ExtTextOut(5, 10, 0, nullptr, label); }), plain);
  EXPECT_EQ(TextPixels([&](RasterDC& dc) {
              const std::vector<int> advances = dc.GetTextAdvances(label);
              int sum = 0;
              for (int a : advances) sum += a;
              EXPECT_EQ(sum, dc.GetTextExtent(label).cx);
              dc.ExtTextOut(5, 10, 0, nullptr, label, advances);
            }),
            plain);
  // Wider advances spread the characters: the second starts 40 pixels
  // after the first.
  RasterDC spread(200, 60, kWhite);
  spread.SelectObject(Face(L"ＭＳ ゴシック", -24));
  spread.SetBkMode(TRANSPARENT);
  const std::vector<int> wide(2, 40);
  spread.ExtTextOut(5, 10, 0, nullptr, L"田田", wide);
  const Rect ink = Ink(spread);
  EXPECT_GE(ink.width(), 40 + 12);
  EXPECT_LE(ink.right, 5 + 40 + 24);
  // ETO_OPAQUE fills the rectangle in the background colour even with a
  // transparent background; ETO_CLIPPED keeps the glyphs inside it.
  RasterDC boxed(200, 60, kWhite);
  boxed.SelectObject(Face(L"ＭＳ ゴシック", -24));
  boxed.SetBkMode(TRANSPARENT);
  boxed.SetBkColor(RGB(255, 0, 0));
  const Rect box{100, 40, 120, 50};
  boxed.ExtTextOut(5, 10, ETO_OPAQUE | ETO_CLIPPED, &box, L"");
  EXPECT_EQ(boxed.GetPixels().Row(45)[110], 0x00FF0000u);
  const Rect clip{5, 10, 17, 70};
  boxed.ExtTextOut(5, 10, ETO_CLIPPED, &clip, L"田田田");
  boxed.SetBkColor(kWhite);
  boxed.ExtTextOut(0, 0, ETO_OPAQUE, &box, L"");
  EXPECT_EQ(Ink(boxed).right, 17);
}

TEST(DcText, EscapementTurnsTheLine) {
  RasterDC dc(100, 200, kWhite);
  dc.SelectObject(Face(L"ＭＳ ゴシック", -20, 900));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(30, 150, L"日本語テキスト");
  // Turned a quarter counter-clockwise, the line runs up from the anchor
  // and the cell, whose top edge goes through the anchor, lies right of it.
  const Rect ink = Ink(dc);
  EXPECT_LE(ink.bottom, 150);
  EXPECT_GT(ink.height(), 120);
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.right, 30 + 22);
}

TEST(DcText, AtFacesWriteFullWidthCharactersUpright) {
  // Turned downwards (escapement 270 degrees) an "@" face stacks the
  // characters, each standing upright: the one-stroke "一" stays wide.
  RasterDC dc(100, 200, kWhite);
  dc.SelectObject(Face(L"@ＭＳ ゴシック", -24, 2700));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(60, 10, L"一一一");
  const Rect ink = Ink(dc);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.right, 60);
  EXPECT_GT(ink.height(), 48);
  // Each stroke is a short, wide run of rows.
  RasterDC one(100, 200, kWhite);
  one.SelectObject(Face(L"@ＭＳ ゴシック", -24, 2700));
  one.SetBkMode(TRANSPARENT);
  one.TextOut(60, 10, L"一");
  EXPECT_GT(Ink(one).width(), 3 * Ink(one).height());
}

TEST(DcText, DrawTextBoxes) {
  RasterDC dc(300, 100, kWhite);
  dc.SelectObject(Face(L"ＭＳ ゴシック", -12));
  TEXTMETRICW tm;
  dc.GetTextMetrics(&tm);
  // Half-width characters are 6 pixels: the long name (22 characters) stays
  // whole on a line of its own, wider than the box.
  Rect calc{10, 10, 110, 10};
  const int height =
      dc.DrawText(L"open model-file_name/v2.obj now", &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, 3 * tm.tmHeight);
  EXPECT_EQ(calc, (Rect{10, 10, 10 + 22 * 6, 10 + 3 * tm.tmHeight}));
  EXPECT_EQ(Ink(dc), (Rect{300, 100, 0, 0}));  // measuring draws nothing

  // One line centred both ways.
  dc.SetBkMode(TRANSPARENT);
  Rect box{0, 0, 300, 100};
  dc.DrawText(L"中央", &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const Rect ink = Ink(dc);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 3);

  // "&F" underlines the F alone; "&&" shows one ampersand.
  RasterDC prefix(100, 30, kWhite);
  prefix.SelectObject(Face(L"ＭＳ ゴシック", -12));
  prefix.SetBkMode(TRANSPARENT);
  Rect line{0, 0, 100, 30};
  prefix.DrawText(L"&File", &line, DT_SINGLELINE);
  int under_f = 0;
  int under_rest = 0;
  for (int y = tm.tmAscent; y < tm.tmHeight; ++y)
    for (int x = 0; x < 30; ++x)
      if (prefix.GetPixels().Row(y)[x] != kWhite) (x < 6 ? under_f : under_rest)++;
  EXPECT_GE(under_f, 4);
  EXPECT_EQ(under_rest, 0);
  Rect amp{0, 0, 100, 30};
  prefix.DrawText(L"a&&b", &amp, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(amp.right, 18);

  // Text beyond the box is clipped unless DT_NOCLIP says otherwise.
  RasterDC clipped(100, 30, kWhite);
  clipped.SelectObject(Face(L"ＭＳ ゴシック", -12));
  clipped.SetBkMode(TRANSPARENT);
  Rect narrow{0, 0, 12, 30};
  clipped.DrawText(L"abcdef", &narrow, DT_SINGLELINE);
  EXPECT_LE(Ink(clipped).right, 12);
  clipped.DrawText(L"abcdef", &narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(clipped).right, 24);
}

// Our label against FreeType's own monochrome rendering of the same string
// in IPAGothic, glyph by glyph at whole-pixel advances.
TEST(DcText, JapaneseLabelIsDrawnWithTheIpaGlyphs) {
  const std::wstring label = L"部品表 A-12";
  const int em = 24;
  RasterDC dc(300, 50, kWhite);
  dc.SelectObject(Face(L"ＭＳ ゴシック", -em));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(5, 10, label);
  TEXTMETRICW tm;
  dc.GetTextMetrics(&tm);

  const std::string file = IpaGothicFile();
  ASSERT_FALSE(file.empty());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, em);
  std::vector<std::string> expected(50, std::string(300, '.'));
  int pen = 5;
  const int baseline = 10 + tm.tmAscent;
  for (wchar_t c : label) {
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x)
        if (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8)))
          expected[baseline - face->glyph->bitmap_top + y][pen + face->glyph->bitmap_left + x] =
              '#';
    pen += int(std::lround(face->glyph->advance.x / 64.0));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  int ink = 0;
  int differ = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool ours = dc.GetPixels().Row(y)[x] != kWhite;
      const bool theirs = expected[y][x] == '#';
      ink += theirs;
      differ += ours != theirs;
    }
  EXPECT_GT(ink, 200);
  EXPECT_EQ(differ, 0) << "of " << ink << " ink pixels";
}

std::vector<std::uint32_t> PixelsOf(const RasterDC& dc) {
  const PixelGrid grid = dc.GetPixels();
  std::vector<std::uint32_t> out;
  for (int y = 0; y < grid.height; ++y)
    out.insert(out.end(), grid.Row(y), grid.Row(y) + grid.width);
  return out;
}

// Each character's advance is its cluster's (0 for the rest of a cluster,
// such as the alef of lam-alef), in the text's order, right to left too.
TEST(DcText, AdvancesFollowClustersInTheTextsOrder) {
  LOGFONTW lf;
  lf.lfHeight = -24;
  lf.SetFaceName(L"DejaVu Sans");
  for (const std::wstring text : {L"שלום", L"سلام", L"abc"}) {
    const std::vector<int> advances = text::Advances(lf, text);
    int sum = 0;
    for (const int a : advances) {
      EXPECT_GE(a, 0);
      sum += a;
    }
    EXPECT_EQ(sum, text::Extent(lf, text).cx);
  }
  const std::vector<int> lam_alef = text::Advances(lf, L"\u0644\u0627");
  ASSERT_EQ(lam_alef.size(), 2u);
  EXPECT_GT(lam_alef[0], 0);
  EXPECT_EQ(lam_alef[1], 0);
}

// With advances of its own, a line is still shaped and ordered: Hebrew's
// first letter stands right, each letter at the right of its room; joined
// Arabic drawn at its own advances is the layout's picture. Without
// language, each character stands alone in the text's order.
TEST(DcText, GivenAdvancesPlaceTheShapedClustersInTheirOrder) {
  const Font font = Face(L"DejaVu Sans", -24);
  const std::wstring word = L"שלום";
  RasterDC probe(1, 1, kWhite);
  probe.SelectObject(font);
  const std::vector<int> dx = {30, 30, 30, 30};
  auto draw = [&](const std::function<void(DC&)>& paint) {
    RasterDC dc(160, 40, kWhite);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    paint(dc);
    return PixelsOf(dc);
  };
  const auto spread = draw([&](DC& dc) { dc.ExtTextOut(10, 5, 0, nullptr, word, dx); });
  const auto letters = draw([&](DC& dc) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      const std::wstring letter(1, word[i]);
      const int natural = probe.GetTextAdvances(letter)[0];
      dc.TextOut(10 + int(word.size() - 1 - i) * 30 + 30 - natural, 5, letter);
    }
  });
  EXPECT_EQ(spread, letters);
  const auto alone =
      draw([&](DC& dc) { dc.ExtTextOut(10, 5, ETO_IGNORELANGUAGE, nullptr, word, dx); });
  const auto in_order = draw([&](DC& dc) {
    for (std::size_t i = 0; i < word.size(); ++i)
      dc.TextOut(10 + int(i) * 30, 5, std::wstring(1, word[i]));
  });
  EXPECT_EQ(alone, in_order);

  // Joined Arabic placed at its own advances is the layout's picture; at
  // wider ones its letters stay joined forms, not the letters alone.
  const std::wstring arabic = L"سلام";
  LOGFONTW lf = font.GetLogFont();
  const std::vector<int> natural = text::Advances(lf, arabic);
  auto shown = [&](std::span<const int> advances) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 160, 40);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 10, 5);
    text::Show(cr, lf, arabic, -1, advances);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> mask(data, data + cairo_image_surface_get_stride(surface) * 40);
    cairo_surface_destroy(surface);
    return mask;
  };
  EXPECT_EQ(shown(natural), shown({}));
  std::vector<int> wider = natural;
  for (int& a : wider) a += 3;
  const auto joined = draw([&](DC& dc) { dc.ExtTextOut(10, 5, 0, nullptr, arabic, wider); });
  const auto unjoined =
      draw([&](DC& dc) { dc.ExtTextOut(10, 5, ETO_IGNORELANGUAGE, nullptr, arabic, wider); });
  EXPECT_NE(joined, unjoined);
}

// The face's own outlines serve texts it has every character of, in
// scripts that need no shaping.
TEST(DcText, OutlinesShowWhatTheFaceHolds) {
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.SetFaceName(L"ＭＳ ゴシック");
  EXPECT_TRUE(text::OutlinesShow(lf, L"Plan 日本 café"));
  EXPECT_FALSE(text::OutlinesShow(lf, L"שלום"));
  EXPECT_FALSE(text::OutlinesShow(lf, L"e\u0301"));
  lf.SetFaceName(L"DejaVu Sans");
  EXPECT_FALSE(text::OutlinesShow(lf, L"سلام"));
  EXPECT_TRUE(text::OutlinesShow(lf, L"Ωmega"));
}

}  // namespace
}  // namespace platform
