// Metafiles with glyph-index text, pattern brushes and regions, played as
// the platform draws them.
#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "platform/wmf_player.h"
#include "platform/wmf_recorder.h"
#include "platform/wmf_records.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr int kWidth = 200;
constexpr int kHeight = 140;

std::vector<std::uint32_t> Pixels(const RasterDC& dc) {
  const PixelGrid grid = dc.GetPixels();
  std::vector<std::uint32_t> out;
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) out.push_back(grid.Row(y)[x] & 0xFFFFFF);
  return out;
}

// Where two pictures differ, as "x,y" of the first few pixels.
std::string Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                        int width) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && shown < 8; ++i)
    if (a[i] != b[i]) {
      out += std::to_string(i % width) + "," + std::to_string(i / width) + " ";
      ++shown;
    }
  return out;
}

// A 3 x 2 pattern of red, green, blue over yellow, cyan, magenta.
BrushPattern Tile() { return {3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF}}; }

Font TextFont() {
  LOGFONTW lf;
  lf.lfHeight = -24;
  lf.SetFaceName(L"IPAGothic");
  return Font(lf);
}

// The two rectangles whose exclusive or the pattern fills.
const Rect kFirst{10, 10, 110, 70};
const Rect kSecond{60, 40, 160, 100};

bool InXor(int x, int y) {
  auto in = [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  return in(kFirst) != in(kSecond);
}

// An exclusive-or clip region filled with a pattern brush, then the text
// given as the numbers of the font's glyphs.
void Scene(DC& dc) {
  const Region first = Region::FromRect(kFirst);
  const Region second = Region::FromRect(kSecond);
  dc.ExtSelectClipRgn(&first, RGN_COPY);
  dc.ExtSelectClipRgn(&second, RGN_XOR);
  dc.FillRect({0, 0, kWidth, 105}, Brush::Pattern(Tile()));
  dc.ExtSelectClipRgn(nullptr, RGN_COPY);
  dc.SelectObject(TextFont());
  dc.SetBkMode(TRANSPARENT);
  const std::vector<std::uint16_t> numbers = dc.GetGlyphIndices(L"Quenta");
  const std::wstring glyphs(numbers.begin(), numbers.end());
  dc.ExtTextOut(20, 106, ETO_GLYPH_INDEX, nullptr, glyphs);
}

// What the platform draws: the tile repeated from the device origin inside
// the exclusive or, and the glyphs as the text they stand for.
std::vector<std::uint32_t> Expected() {
  RasterDC text(kWidth, kHeight, kWhite);
  text.SelectObject(TextFont());
  text.SetBkMode(TRANSPARENT);
  text.TextOut(20, 106, L"Quenta");
  std::vector<std::uint32_t> pixels = Pixels(text);
  const BrushPattern tile = Tile();
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (InXor(x, y)) pixels[std::size_t(y) * kWidth + x] = tile.pixels[(y % 2) * 3 + x % 3];
  return pixels;
}

TEST(MetafilePlay, GlyphTextPatternBrushAndXorRegionAsThePlatformDraws) {
  const std::vector<std::uint32_t> expected = Expected();
  RasterDC direct(kWidth, kHeight, kWhite);
  Scene(direct);
  EXPECT_EQ(Pixels(direct), expected) << Differences(Pixels(direct), expected, kWidth);
  // The glyphs drew something: the text is there.
  EXPECT_NE(std::count(expected.begin() + 106 * kWidth, expected.end(), kWhite),
            std::ptrdiff_t(expected.size()) - 106 * kWidth);

  EmfRecordingDC recorder;
  Scene(recorder);
  const std::vector<std::uint8_t> recorded = recorder.Bytes();
  // The fixture is this recording, with its XOR region, its pattern brush
  // and its glyph numbers.
  const std::string path =
      std::string(quenta_test::test_data_folder) + "/emf/recorded_glyphs_pattern_xor.emf";
  const auto fixture = LoadEnhMetaFile(from_utf8(path));
  ASSERT_TRUE(fixture);
  for (const auto* bytes : {&recorded, &*fixture}) {
    // Played into its own bounds, a picture keeps its pixels.
    RasterDC played(kWidth, kHeight, kWhite);
    ASSERT_TRUE(PlayEnhMetaFile(played, *bytes, ReadEmfHeader(*bytes)->bounds));
    EXPECT_EQ(Pixels(played), expected) << Differences(Pixels(played), expected, kWidth);
  }
}

// Inkscape writes an SVG pattern of an image as a DIB pattern brush
// (tests/platform/data/emf/pattern.svg: a 4 x 4 checker of red and blue
// squares of 2 x 2 filling the left square of a 64 x 32 picture).
TEST(MetafilePlay, InkscapesPatternBrushFillsWithItsPattern) {
  const std::string path = std::string(quenta_test::test_data_folder) + "/emf/inkscape_pattern.emf";
  const auto bytes = LoadEnhMetaFile(from_utf8(path));
  ASSERT_TRUE(bytes);
  RasterDC dc(64, 32, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(dc, *bytes, {0, 0, 63, 31}));
  const std::vector<std::uint32_t> pixels = Pixels(dc);
  // Inside the square (the frame maps it a pixel or two short of 32).
  int wrong = 0;
  for (int y = 1; y < 28; ++y)
    for (int x = 1; x < 30; ++x) {
      const std::uint32_t want = ((x % 4) / 2 + (y % 4) / 2) % 2 == 0 ? 0xFF0000 : 0x0000FF;
      wrong += pixels[std::size_t(y) * 64 + x] != want;
    }
  EXPECT_EQ(wrong, 0);
}

// Regions drawn and clipped by mode in an EMF: what the recorder writes
// plays as drawn.
TEST(MetafilePlay, EmfRegionRecordsPlayAsDrawn) {
  auto scene = [](DC& dc) {
    const Region l = *Region::FromRects(std::vector<Rect>{{10, 10, 70, 30}, {10, 30, 30, 80}});
    dc.FillRgn(l, Brush(RGB(0, 0, 255)));
    dc.FrameRgn(l.Offset(80, 0), Brush(RGB(255, 0, 0)), 3, 2);
    dc.SelectObject(Brush::Hatch(HS_CROSS, RGB(0, 128, 0)));
    dc.PaintRgn(Region::FromRect({100, 40, 150, 90}));
    dc.InvertRgn(Region::FromRect({5, 5, 40, 40}));
    const Region band = Region::FromRect({0, 50, 200, 70});
    dc.ExtSelectClipRgn(&band, RGN_OR);
    dc.ExcludeClipRect(90, 0, 110, 140);
    dc.OffsetClipRgn(5, 3);
    dc.SelectObject(GetStockPen(NULL_PEN));
    dc.SelectObject(Brush(RGB(200, 100, 0)));
    dc.Rectangle(0, 0, 201, 141);
  };
  RasterDC direct(kWidth, kHeight, kWhite);
  scene(direct);
  EmfRecordingDC recorder;
  scene(recorder);
  RasterDC played(kWidth, kHeight, kWhite);
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  ASSERT_TRUE(PlayEnhMetaFile(played, bytes, ReadEmfHeader(bytes)->bounds));
  EXPECT_EQ(Pixels(played), Pixels(direct)) << Differences(Pixels(played), Pixels(direct), kWidth);
}

// WMF records, written as the format gives them.
class WmfBytes {
 public:
  WmfBytes() {
    wmf::ByteWriter w(bytes_);
    w.U16(1);
    w.U16(wmf::kHeaderWords);
    w.U16(wmf::kVersion);
    w.U32(0);
    w.U16(4);  // objects
    w.U32(0);
    w.U16(0);
  }
  void Record(std::uint16_t function, std::initializer_list<int> words) {
    wmf::ByteWriter w(bytes_);
    w.U32(std::uint32_t(3 + words.size()));
    w.U16(function);
    for (int v : words) w.U16(std::uint16_t(v));
  }
  // A region of one scan per rectangle.
  void Region(const std::vector<Rect>& rects) {
    std::vector<int> words = {0, 6, 0, 0, 0, int(rects.size()), 2, 0, 0, 0, 0};
    for (const Rect& r : rects) words.insert(words.end(), {2, r.top, r.bottom, r.left, r.right, 2});
    wmf::ByteWriter w(bytes_);
    w.U32(std::uint32_t(3 + words.size()));
    w.U16(wmf::META_CREATEREGION);
    for (int v : words) w.U16(std::uint16_t(v));
  }
  std::vector<std::uint8_t> Done() {
    Record(wmf::META_EOF, {});
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

TEST(MetafilePlay, WmfRegionRecordsTakeEffect) {
  const std::vector<Rect> l = {{10, 10, 70, 30}, {10, 30, 30, 80}};
  WmfBytes file;
  file.Record(wmf::META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0x0000, 0});  // slot 0: red
  file.Region(l);                                                             // slot 1
  file.Region({{100, 20, 160, 60}});                                          // slot 2
  file.Record(wmf::META_FILLREGION, {1, 0});
  file.Record(wmf::META_FRAMEREGION, {2, 0, 2, 3});
  file.Record(wmf::META_INVERTREGION, {2});
  file.Record(wmf::META_SELECTCLIPREGION, {1});
  file.Record(wmf::META_EXCLUDECLIPRECT, {25, 40, 15, 20});
  file.Record(wmf::META_OFFSETCLIPRGN, {4, 6});
  file.Record(wmf::META_SELECTOBJECT, {0});
  file.Record(wmf::META_PATBLT, {0x0021, 0x00F0, 140, 200, 0, 0});
  const std::vector<std::uint8_t> bytes = file.Done();

  RasterDC direct(kWidth, kHeight, kWhite);
  const Region region = *Region::FromRects(l);
  const Region box = Region::FromRect({100, 20, 160, 60});
  direct.FillRgn(region, Brush(RGB(255, 0, 0)));
  direct.FrameRgn(box, Brush(RGB(255, 0, 0)), 3, 2);
  direct.InvertRgn(box);
  direct.SelectClipRgn(&region);
  direct.ExcludeClipRect(20, 15, 40, 25);
  direct.OffsetClipRgn(6, 4);
  direct.SelectObject(Brush(RGB(255, 0, 0)));
  direct.PatBlt(0, 0, kWidth, kHeight, PATCOPY);

  RasterDC played(kWidth, kHeight, kWhite);
  ASSERT_TRUE(PlayMetaFile(played, bytes, {0, 0, kWidth, kHeight}));
  EXPECT_EQ(Pixels(played), Pixels(direct)) << Differences(Pixels(played), Pixels(direct), kWidth);
}

TEST(MetafilePlay, WmfPatternBrushesFillWithTheirPattern) {
  auto scene = [](DC& dc) {
    dc.SelectObject(Brush::Pattern(Tile()));
    dc.Rectangle(10, 10, 120, 90);
    dc.FillRect({130, 20, 190, 130}, Brush::Pattern(Tile()));
  };
  RasterDC direct(kWidth, kHeight, kWhite);
  scene(direct);
  WmfRecordingDC recorder({0, 0, kWidth, kHeight});
  scene(recorder);
  RasterDC played(kWidth, kHeight, kWhite);
  ASSERT_TRUE(PlayMetaFile(played, recorder.Bytes(), {0, 0, kWidth, kHeight}));
  EXPECT_EQ(Pixels(played), Pixels(direct)) << Differences(Pixels(played), Pixels(direct), kWidth);
  // The pattern is there, repeated from the device origin.
  const BrushPattern tile = Tile();
  const std::uint32_t want = tile.pixels[(51 % 2) * 3 + 61 % 3];
  EXPECT_EQ(Pixels(played)[51 * kWidth + 61], want);
}

// A file checked once plays as its bytes do, as often as asked; bytes cut
// short are refused before anything plays.
TEST(MetafilePlay, CheckedFilesPlayAsTheirBytes) {
  EmfRecordingDC emf;
  Scene(emf);
  WmfRecordingDC wmf({0, 0, kWidth, kHeight});
  wmf.SelectObject(Brush::Pattern(Tile()));
  wmf.Ellipse(10, 10, 150, 120);
  const std::vector<std::uint8_t> emf_bytes = emf.Bytes();
  const std::vector<std::uint8_t> wmf_bytes = wmf.Bytes();
  const std::optional<EmfFile> emf_file = EmfFile::Check(emf_bytes);
  const std::optional<WmfFile> wmf_file = WmfFile::Check(wmf_bytes);
  ASSERT_TRUE(emf_file && wmf_file);
  EXPECT_EQ(emf_file->GetHeader().bounds, ReadEmfHeader(emf_bytes)->bounds);
  EXPECT_EQ(wmf_file->GetInfo().size, ReadWmfInfo(wmf_bytes)->size);
  const Rect target{0, 0, kWidth, kHeight};
  RasterDC emf_direct(kWidth, kHeight, kWhite);
  RasterDC wmf_direct(kWidth, kHeight, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(emf_direct, emf_bytes, target));
  ASSERT_TRUE(PlayMetaFile(wmf_direct, wmf_bytes, target));
  for (int round = 0; round < 2; ++round) {
    RasterDC emf_played(kWidth, kHeight, kWhite);
    RasterDC wmf_played(kWidth, kHeight, kWhite);
    PlayEnhMetaFile(emf_played, *emf_file, target);
    PlayMetaFile(wmf_played, *wmf_file, target);
    EXPECT_EQ(Pixels(emf_played), Pixels(emf_direct));
    EXPECT_EQ(Pixels(wmf_played), Pixels(wmf_direct));
  }
  for (const std::size_t cut : {std::size_t(10), emf_bytes.size() - 4})
    EXPECT_FALSE(EmfFile::Check({emf_bytes.begin(), emf_bytes.begin() + cut})) << cut;
  for (const std::size_t cut : {std::size_t(10), wmf_bytes.size() - 4})
    EXPECT_FALSE(WmfFile::Check({wmf_bytes.begin(), wmf_bytes.begin() + cut})) << cut;
  EXPECT_FALSE(EmfFile::Load(L"/nonexistent/picture.emf"));
  EXPECT_FALSE(WmfFile::Load(L"/nonexistent/picture.wmf"));
}

}  // namespace
}  // namespace platform
