#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "tests/platform/documented_rops.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace emf;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

std::string Hex(const std::uint8_t* data, std::size_t size) {
  std::string out;
  char buffer[3];
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0 && i % 4 == 0) out += ' ';
    std::snprintf(buffer, sizeof buffer, "%02x", data[i]);
    out += buffer;
  }
  return out;
}

// The records of a file after its header, without the closing trailer and
// EOF, as hex words.
std::string RecordsHex(const EmfRecordingDC& dc, std::size_t trailer) {
  const std::vector<std::uint8_t> bytes = dc.Bytes();
  const std::size_t header = bytes[4] | bytes[5] << 8;
  return Hex(bytes.data() + header, bytes.size() - header - 20 - trailer);
}

// The records of a file: type and offset of each, header and EOF included.
std::vector<std::pair<std::uint32_t, std::size_t>> Walk(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::pair<std::uint32_t, std::size_t>> records;
  Cursor c(bytes.data(), bytes.size());
  for (std::size_t at = 0; c.Has(at, 8);) {
    records.push_back({c.U32(at), at});
    const std::uint32_t size = c.U32(at + 4);
    if (size < 8) break;
    at += size;
  }
  return records;
}

// The box of the pixels where two pictures of the given width differ.
Rect DifferenceBox(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                   int width) {
  Rect box{width, int(a.size()) / width, 0, 0};
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = int(i % width);
    const int y = int(i / width);
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
           std::max(box.bottom, y + 1)};
  }
  return box;
}

std::vector<std::uint32_t> Pixels(const RasterDC& dc) {
  const PixelGrid grid = dc.GetPixels();
  std::vector<std::uint32_t> out;
  for (int y = 0; y < grid.height; ++y)
    out.insert(out.end(), grid.Row(y), grid.Row(y) + grid.width);
  return out;
}

TEST(EmfRecorder, RecordsAsBytes) {
  struct Case {
    const char* what;
    std::function<void(DC&)> draw;
    std::string bytes;
    std::size_t trailer = 0;  // selections of stock objects and deletions
  };
  const Point line[] = {{1, 2}, {-3, 40000}};
  const Point tri[] = {{0, 0}, {4, 0}, {0, 4}};
  const Case cases[] = {
      {"modes",
       [](DC& dc) {
         dc.SetBkMode(TRANSPARENT);
         dc.SetTextColor(RGB(1, 2, 3));
         dc.SetBkColor(RGB(4, 5, 6));
         dc.SetROP2(R2_XORPEN);
         dc.SetStretchBltMode(COLORONCOLOR);
       },
       "12000000 0c000000 01000000 18000000 0c000000 01020300 19000000 0c000000 04050600 "
       "14000000 0c000000 07000000 15000000 0c000000 03000000"},
      {"lines",
       [](DC& dc) {
         dc.MoveTo(1, 2);
         dc.LineTo(3, -4);
       },
       "1b000000 10000000 01000000 02000000 36000000 10000000 03000000 fcffffff"},
      {"16-bit polygon", [&](DC& dc) { dc.Polygon(tri); },
       "56000000 28000000 00000000 00000000 04000000 04000000 03000000 00000000 04000000 "
       "00000400"},
      {"a point beyond 16 bits makes the 32-bit form", [&](DC& dc) { dc.Polyline(line, 2); },
       "04000000 2c000000 fdffffff 02000000 01000000 409c0000 02000000 01000000 02000000 "
       "fdffffff 409c0000"},
      {"shapes",
       [](DC& dc) {
         dc.Rectangle(1, 2, 3, 4);
         dc.Chord(0, 0, 10, 10, 10, 5, 0, 5);
         dc.SetPixel(5, 6, RGB(0, 0, 255));
       },
       "2b000000 18000000 01000000 02000000 03000000 04000000 2e000000 28000000 00000000 "
       "00000000 0a000000 0a000000 0a000000 05000000 00000000 05000000 0f000000 14000000 "
       "05000000 06000000 0000ff00"},
      {"a pen is made once, selected, and deleted at the end",
       [](DC& dc) {
         dc.SelectObject(Pen(PS_DASH, 2, RGB(255, 0, 0)));
         dc.SelectStockObject(NULL_BRUSH);
         dc.SelectObject(Pen(PS_DASH, 2, RGB(255, 0, 0)));
       },
       "26000000 1c000000 01000000 01000000 02000000 00000000 ff000000 25000000 0c000000 "
       "01000000 25000000 0c000000 05000080 25000000 0c000000 01000000",
       4 * 12},
      {"paths, clipping and saved states",
       [](DC& dc) {
         dc.SaveDC();
         dc.BeginPath();
         dc.EndPath();
         dc.SelectClipPath(RGN_AND);
         dc.IntersectClipRect(1, 2, 3, 4);
         dc.RestoreDC(-1);
       },
       "21000000 08000000 3b000000 08000000 3c000000 08000000 43000000 0c000000 01000000 "
       "1e000000 18000000 01000000 02000000 03000000 04000000 22000000 0c000000 ffffffff"},
      {"text carries the advances of our layout",
       [](DC& dc) {
         LOGFONTW lf;
         lf.lfHeight = -16;
         lf.SetFaceName(L"ＭＳ ゴシック");
         dc.SelectObject(Font(lf));
         dc.TextOut(7, 8, L"aあ");
       },
       "52000000 68000000 01000000 f0ffffff 00000000 00000000 00000000 90010000 00000001 "
       "00000000 2dff33ff 2000b430 b730c330 af300000 00000000 00000000 00000000 00000000 "
       "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 25000000 "
       "0c000000 01000000 54000000 58000000 00000000 00000000 ffffffff ffffffff 01000000 "
       "00000000 00000000 07000000 08000000 02000000 4c000000 00000000 00000000 00000000 "
       "00000000 00000000 50000000 61004230 08000000 10000000",
       4 * 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmfRecordingDC dc;
    c.draw(dc);
    EXPECT_EQ(RecordsHex(dc, c.trailer), c.bytes);
  }
}

TEST(EmfRecorder, HeaderFieldsAndEveryRecordParsesBack) {
  EmfRecordingDC dc(std::wstring(L"Quenta\0テスト\0\0", 12));
  dc.SelectObject(GetStockBrush(BLACK_BRUSH));
  dc.Rectangle(10, 20, 110, 70);
  dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 255)));
  dc.MoveTo(-5, 30);
  dc.LineTo(0, 30);
  const std::vector<std::uint8_t> bytes = dc.Bytes();
  const std::optional<Header> header = ReadEmfHeader(bytes);
  ASSERT_TRUE(header);
  // What was drawn, inclusive: the line's pixels start at x = -5.
  EXPECT_EQ(header->bounds, (Rect{-5, 20, 109, 69}));
  // The reference display: 1920 x 1080 pixels over 508 x 286 mm.
  EXPECT_EQ(header->device, (Size{1920, 1080}));
  EXPECT_EQ(header->millimeters, (Size{508, 286}));
  EXPECT_EQ(header->frame, (Rect{-132, 530, 2884, 1827}));
  EXPECT_EQ(header->bytes, bytes.size());
  EXPECT_EQ(header->description, std::wstring(L"Quenta\0テスト\0\0", 12));
  EXPECT_EQ(header->handles, 2);
  Cursor c(bytes.data(), bytes.size());
  EXPECT_EQ(c.U32(40), kSignature);
  EXPECT_EQ(c.U32(44), kVersion);
  EXPECT_EQ(c.U32(64), kHeaderSize);  // the description follows the fixed fields
  EXPECT_EQ(c.U32(4), kHeaderSize + 24);
  const auto records = Walk(bytes);
  EXPECT_EQ(records.size(), header->records);
  EXPECT_EQ(records.front().first, EMR_HEADER);
  EXPECT_EQ(records.back().first, EMR_EOF);
  EXPECT_EQ(records.back().second + 20, bytes.size());
  EXPECT_TRUE(IsWholeEmf(bytes));
  // Nothing drawn: the empty bounds and frame.
  const Header empty = *ReadEmfHeader(EmfRecordingDC().Bytes());
  EXPECT_EQ(empty.bounds, (Rect{0, 0, -1, -1}));
  EXPECT_EQ(empty.frame, (Rect{0, 0, -1, -1}));
  // The reference device answers queries as a display.
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(dc.GetObjectType(), OBJ_ENHMETADC);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1920);
}

// A scene with everything the pictures of the suite use.
void Scene(DC& dc) {
  RasterDC source(40, 30, kWhite);
  source.SelectObject(GetStockPen(NULL_PEN));
  source.SelectObject(Brush(RGB(250, 120, 0)));
  source.Ellipse(0, 0, 40, 30);
  dc.SelectObject(Brush::Hatch(HS_DIAGCROSS, RGB(0, 128, 0)));
  dc.SelectObject(Pen(PS_SOLID, 3, RGB(200, 0, 0)));
  dc.Rectangle(10, 10, 120, 80);
  // A clip path: only the part of the square inside the ellipse.
  dc.SaveDC();
  dc.BeginPath();
  dc.Ellipse(130, 10, 250, 110);
  dc.EndPath();
  dc.SelectClipPath(RGN_AND);
  dc.SelectObject(Brush(RGB(0, 0, 255)));
  dc.Rectangle(120, 0, 260, 120);
  dc.RestoreDC(-1);
  dc.SelectObject(Brush::Hatch(HS_BDIAGONAL, RGB(255, 0, 255)));
  dc.SelectObject(Pen(PS_DASH, 1, RGB(0, 0, 0)));
  dc.Chord(20, 100, 140, 180, 140, 140, 20, 100);
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.lfEscapement = 300;
  lf.SetFaceName(L"ＭＳ ゴシック");
  dc.SelectObject(Font(lf));
  dc.SetTextColor(RGB(0, 0, 128));
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(150, 200, L"日本語のテキスト");
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(255, 255, 0));
  Rect box{10, 200, 120, 235};
  dc.DrawText(L"図面 &A", &box, DT_CENTER | DT_SINGLELINE);
  // Bitmaps: device-independent pixels and blits from a memory context.
  std::vector<std::uint8_t> dib(8 * 3 * 6);
  for (std::size_t i = 0; i < dib.size(); ++i) dib[i] = std::uint8_t(i * 37);
  dc.StretchDIBits(200, 130, 32, 24, 0, 0, 8, 6, DibView{dib.data(), 8, 6, 24}, SRCCOPY);
  dc.BitBlt(20, 140, 40, 30, &source, 0, 0, SRCCOPY);
  dc.BitBlt(40, 150, 30, 20, &source, 5, 5, SRCINVERT);
  dc.StretchBlt(250, 150, 40, 40, &source, 10, 5, 20, 20, SRCCOPY);
  dc.FillRect({260, 10, 290, 40}, Brush::Hatch(HS_CROSS, RGB(0, 0, 0)));
  const Point curve[] = {{150, 120}, {170, 100}, {190, 160}, {230, 120}};
  dc.PolyBezier(curve, 4);
  // A clip region of two rectangles (an L), given up by the restore.
  dc.SaveDC();
  const Region corner = Region::FromPolygons(
      {{{264, 50}, {298, 50}, {298, 70}, {280, 70}, {280, 140}, {264, 140}}}, WINDING);
  dc.SelectClipRgn(&corner);
  dc.FillRect({255, 45, 300, 145}, Brush(RGB(0, 160, 160)));
  dc.RestoreDC(-1);
  dc.FillRect({290, 130, 300, 145}, Brush(RGB(160, 0, 160)));
}

TEST(EmfPlayer, RecordedScenePlaysWithTheSamePixels) {
  RasterDC direct(300, 240, kWhite);
  Scene(direct);
  EmfRecordingDC recorder;
  Scene(recorder);
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  const Header header = *ReadEmfHeader(bytes);
  RasterDC played(300, 240, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(played, bytes, header.bounds));
  EXPECT_TRUE(DifferenceBox(Pixels(played), Pixels(direct), 300).empty())
      << "differences in " << DifferenceBox(Pixels(played), Pixels(direct), 300).left << ","
      << DifferenceBox(Pixels(played), Pixels(direct), 300).top << " .. "
      << DifferenceBox(Pixels(played), Pixels(direct), 300).right << ","
      << DifferenceBox(Pixels(played), Pixels(direct), 300).bottom;
  // The bounds are the box of what was drawn.
  Rect drawn{300, 240, 0, 0};
  const std::vector<std::uint32_t> pixels = Pixels(direct);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 300; ++x)
      if (pixels[std::size_t(y) * 300 + x] != kWhite)
        drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x + 1),
                 std::max(drawn.bottom, y + 1)};
  EXPECT_LE(header.bounds.left, drawn.left);
  EXPECT_LE(header.bounds.top, drawn.top);
  EXPECT_GE(header.bounds.right + 1, drawn.right);
  EXPECT_GE(header.bounds.bottom + 1, drawn.bottom);
  // A file written and loaded again is the same picture.
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "scene.emf";
  ASSERT_TRUE(recorder.Save(path.wstring()));
  const auto loaded = LoadEnhMetaFile(path.wstring());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, bytes);
  std::filesystem::remove(path);
}

// Smooth fills are blended in as their antialiased pixels: the colours
// come back as drawn (the spare byte of a blend is the layer's alpha).
TEST(EmfPlayer, SmoothFillsPlayAsTheirPixels) {
  auto smooth = [](DC& dc) {
    dc.FillSmooth({{{10.5, 5.25}, {70.5, 20.0}, {40.0, 55.75}}},
                  {{10, 5}, {70, 55}, RGB(255, 0, 0), RGB(0, 0, 255)});
  };
  RasterDC direct(80, 60, kWhite);
  smooth(direct);
  EmfRecordingDC recorder;
  smooth(recorder);
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  RasterDC played(80, 60, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(played, bytes, ReadEmfHeader(bytes)->bounds));
  std::vector<std::uint32_t> a = Pixels(direct);
  std::vector<std::uint32_t> b = Pixels(played);
  for (std::uint32_t& p : a) p &= 0xFFFFFF;
  for (std::uint32_t& p : b) p &= 0xFFFFFF;
  EXPECT_TRUE(DifferenceBox(a, b, 80).empty());
  EXPECT_NE(a, std::vector<std::uint32_t>(a.size(), kWhite));
}

TEST(EmfPlayer, FitsTheFrameIntoTheTarget) {
  EmfRecordingDC recorder;
  recorder.SelectObject(GetStockBrush(BLACK_BRUSH));
  recorder.SelectStockObject(NULL_PEN);
  recorder.Rectangle(100, 100, 151, 126);  // 50 x 25 pixels
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  // About twice the size, at the target's corner: the bounds (100, 100,
  // 149, 124) map onto (10, 10, 110, 60).
  RasterDC dc(200, 100, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(dc, bytes, {10, 10, 110, 60}));
  const PixelGrid grid = dc.GetPixels();
  EXPECT_EQ(grid.Row(10)[10], 0u);
  EXPECT_EQ(grid.Row(60)[110], 0u);
  EXPECT_EQ(grid.Row(9)[9], kWhite);
  EXPECT_EQ(grid.Row(66)[116], kWhite);
  // The metafile's clipping stays inside the target's own.
  RasterDC clipped(200, 100, kWhite);
  clipped.IntersectClipRect(0, 0, 30, 100);
  ASSERT_TRUE(PlayEnhMetaFile(clipped, bytes, {10, 10, 110, 60}));
  EXPECT_EQ(clipped.GetPixels().Row(20)[29], 0u);
  EXPECT_EQ(clipped.GetPixels().Row(20)[30], kWhite);
}

// The box of the pixels that are not white.
Rect Ink(const RasterDC& dc) {
  const PixelGrid grid = dc.GetPixels();
  Rect box{grid.width, grid.height, 0, 0};
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x)
      if ((grid.Row(y)[x] & 0xFFFFFF) != kWhite)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
  return box;
}

// Played at twice its size, text takes a font twice as high and advances
// twice as wide.
TEST(EmfPlayer, ScalesTextWithThePicture) {
  EmfRecordingDC recorder;
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.SetFaceName(L"ＭＳ ゴシック");
  recorder.SelectObject(Font(lf));
  recorder.SetBkColor(RGB(0, 255, 0));
  recorder.TextOut(0, 0, L"日本語 text");
  const std::vector<std::uint8_t> bytes = recorder.Bytes();
  const Rect bounds = ReadEmfHeader(bytes)->bounds;
  RasterDC once(400, 100, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(once, bytes, bounds));
  RasterDC twice(400, 100, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(twice, bytes,
                              {0, 0, 2 * (bounds.right + 1) - 1, 2 * (bounds.bottom + 1) - 1}));
  const Rect a = Ink(once);
  const Rect b = Ink(twice);
  EXPECT_NEAR(b.width(), 2 * a.width(), 3);
  EXPECT_NEAR(b.height(), 2 * a.height(), 3);
}

// Records by hand, as other programs write them.
class Emf {
 public:
  explicit Emf(Rect bounds) {
    const std::size_t at = b_.Begin(EMR_HEADER);
    for (int v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) b_.I32(v);
    // The frame in 0.01 mm of a 96-DPI device of 1920 x 1080 over 508 x 286 mm.
    for (int v : {bounds.left, bounds.top, bounds.right, bounds.bottom}) b_.I32(v * 2646 / 100);
    b_.U32(kSignature);
    b_.U32(kVersion);
    b_.U32(0);
    b_.U32(0);
    b_.U16(8);
    b_.U16(0);
    b_.Zeros(12);
    for (int v : {1920, 1080, 508, 286}) b_.I32(v);
    b_.End(at);
  }
  Emf& Add(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    const std::size_t at = b_.Begin(type);
    for (std::int32_t v : values) b_.I32(v);
    b_.End(at);
    return *this;
  }
  Emf& Transform(std::uint32_t type, std::initializer_list<float> values, std::uint32_t mode) {
    const std::size_t at = b_.Begin(type);
    for (float v : values) b_.F32(v);
    if (type == EMR_MODIFYWORLDTRANSFORM) b_.U32(mode);
    b_.End(at);
    return *this;
  }
  // A font of `charset` (96 bytes of LOGFONTW, the face left empty).
  Emf& Font(std::uint32_t handle, int height, std::uint8_t charset) {
    const std::size_t at = b_.Begin(EMR_EXTCREATEFONTINDIRECTW);
    b_.U32(handle);
    for (int v : {height, 0, 0, 0, 400}) b_.I32(v);
    b_.U32(std::uint32_t(charset) << 24);
    b_.Zeros(4 + 64);
    b_.End(at);
    return *this;
  }
  // 8-bit text at (x, y) with one advance a byte.
  Emf& TextA(int x, int y, const std::string& bytes, const std::vector<int>& dx) {
    const std::size_t at = b_.Begin(EMR_EXTTEXTOUTA);
    b_.Zeros(16);  // bounds
    b_.U32(1);     // compatible graphics mode
    b_.Zeros(8);   // scales
    b_.I32(x);
    b_.I32(y);
    b_.U32(std::uint32_t(bytes.size()));
    b_.U32(76);    // the string follows the record's fixed part
    b_.U32(0);     // options
    b_.Zeros(16);  // rectangle
    const std::size_t dxAt = 76 + (bytes.size() + 3) / 4 * 4;
    b_.U32(std::uint32_t(dxAt));
    b_.Raw(bytes.data(), bytes.size());
    b_.PadTo4();
    for (int v : dx) b_.I32(v);
    b_.End(at);
    return *this;
  }
  std::vector<std::uint8_t> Bytes() const {
    emf::Bytes out = b_;
    const std::size_t at = out.Begin(EMR_EOF);
    out.U32(0);
    out.U32(16);
    out.U32(20);
    out.End(at);
    out.PutU32(48, std::uint32_t(out.size()));
    return out.data();
  }

 private:
  emf::Bytes b_;
};

TEST(EmfPlayer, TakesWhatOtherProgramsWrite) {
  // A 32-bit polygon, a pie, an extended pen and a turn of the world:
  // drawn as the same calls would draw them straight.
  RasterDC direct(100, 100, kWhite);
  direct.SelectObject(Pen(PS_SOLID, 3, RGB(255, 0, 0)));
  direct.SelectObject(Brush(RGB(0, 0, 255)));
  const Point quad[] = {{5, 5}, {40, 5}, {40, 30}, {5, 30}};
  direct.Polygon(quad);
  direct.Pie(50, 10, 90, 50, 90, 30, 70, 10);
  direct.MoveTo(10, 60);
  const Point bez[] = {{30, 40}, {50, 90}, {70, 60}};
  direct.PolyBezierTo(bez, 3);
  // The same, scaled down by the window and shifted by the world.
  Emf emf({0, 0, 99, 99});
  emf.Add(EMR_EXTCREATEPEN, {1, 0, 0, 0, 0, int(PS_GEOMETRIC | PS_SOLID), 6, BS_SOLID, 255, 0, 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, int(RGB(0, 0, 255)), 0})
      .Add(EMR_SELECTOBJECT, {2})
      .Add(EMR_GDICOMMENT, {8, 0x2B464D45, 1})  // EMF+ is passed over
      .Add(0x7777, {1, 2, 3})                   // as is what nobody knows
      .Add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
      .Add(EMR_SETWINDOWEXTEX, {200, 200})
      .Add(EMR_SETVIEWPORTEXTEX, {100, 100})
      .Transform(EMR_SETWORLDTRANSFORM, {1, 0, 0, 1, -10, -20}, 0)
      .Add(EMR_POLYGON, {0, 0, 0, 0, 4, 20, 30, 90, 30, 90, 80, 20, 80})
      .Add(EMR_PIE, {110, 40, 190, 120, 190, 80, 150, 40})
      .Add(EMR_MOVETOEX, {30, 140})
      .Add(EMR_POLYBEZIERTO16, {0, 0, 0, 0, 3, 70 | 100 << 16, 110 | 200 << 16, 150 | 140 << 16});
  RasterDC played(100, 100, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(played, emf.Bytes(), {0, 0, 99, 99}));
  EXPECT_EQ(Pixels(played), Pixels(direct));
}

// A bitmap drawn by every documented raster operation, the pattern being
// the selected brush.
TEST(EmfPlayer, BitmapsFollowTheDocumentedRasterOperations) {
  for (const documented::Rop& rop : documented::kRops) {
    SCOPED_TRACE(rop.rpn);
    // A 1 x 1 bitmap of 24 bits after the record's 80 bytes and its header.
    Emf emf({0, 0, 9, 9});
    emf.Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, int(documented::kPattern), 0})
        .Add(EMR_SELECTOBJECT, {2})
        .Add(EMR_STRETCHDIBITS, {0,
                                 0,
                                 3,
                                 3,
                                 0,
                                 0,
                                 0,
                                 0,
                                 1,
                                 1,
                                 80,
                                 40,
                                 120,
                                 4,
                                 0,
                                 int(rop.code),
                                 4,
                                 4,
                                 40,
                                 1,
                                 1,
                                 1 | 24 << 16,
                                 0,
                                 4,
                                 0,
                                 0,
                                 0,
                                 0,
                                 int(documented::kSource)});
    RasterDC played(10, 10, documented::kDestination);
    ASSERT_TRUE(PlayEnhMetaFile(played, emf.Bytes(), {0, 0, 9, 9}));
    EXPECT_EQ(played.GetPixels().Row(2)[2] & 0xFFFFFF,
              documented::Evaluate(rop.rpn, documented::kPattern, documented::kSource,
                                   documented::kDestination));
  }
}

TEST(EmfPlayer, EightBitTextIsReadInTheFontsCodePage) {
  struct Case {
    std::uint8_t charset;
    std::string bytes;
    std::vector<int> byteDx;
    std::wstring text;
    std::vector<int> dx;
  };
  const Case cases[] = {
      {0,
       "\x80\xE9"
       "A",
       {14, 12, 12},
       L"\u20AC\u00E9A",
       {14, 12, 12}},  // Western: the euro sign
      {SHIFTJIS_CHARSET,
       "\x93\xFA\x96{"
       "A",
       {20, 0, 10, 10, 12},
       L"日本A",
       {20, 20, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.charset));
    LOGFONTW lf;
    lf.lfHeight = -20;
    lf.lfCharSet = c.charset;
    RasterDC direct(100, 40, kWhite);
    direct.SelectObject(Font(lf));
    direct.ExtTextOut(5, 5, 0, nullptr, c.text, c.dx);
    Emf emf({0, 0, 99, 39});
    emf.Font(1, -20, c.charset).Add(EMR_SELECTOBJECT, {1}).TextA(5, 5, c.bytes, c.byteDx);
    RasterDC played(100, 40, kWhite);
    ASSERT_TRUE(PlayEnhMetaFile(played, emf.Bytes(), {0, 0, 99, 39}));
    EXPECT_EQ(Pixels(played), Pixels(direct));
  }
}

// A picture as rows of letters: r red, b blue, . white, # anything else;
// every fourth pixel of every fourth row.
std::string Letters(const RasterDC& dc) {
  std::string out;
  const PixelGrid grid = dc.GetPixels();
  for (int y = 0; y < grid.height; y += 4) {
    for (int x = 0; x < grid.width; x += 4) {
      const std::uint32_t p = grid.Row(y)[x] & 0xFFFFFF;
      out += p == 0xFF0000 ? 'r' : p == 0x0000FF ? 'b' : p == kWhite ? '.' : '#';
    }
    out += '\n';
  }
  return out;
}

// Pictures of tests/platform/data/emf/shapes.svg (a red square at 10..90,
// a blue circle round (150, 50) of radius 40, on 200 x 100) as LibreOffice
// and Inkscape write them.
TEST(EmfPlayer, PlaysThePicturesOfOtherPrograms) {
  for (const char* name : {"libreoffice_shapes.emf", "inkscape_shapes.emf"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(quenta_test::test_data_folder) + "/emf/" + name;
    const auto bytes = LoadEnhMetaFile(from_utf8(path));
    ASSERT_TRUE(bytes);
    RasterDC dc(200, 100, kWhite);
    ASSERT_TRUE(PlayEnhMetaFile(dc, *bytes, {0, 0, 199, 99}));
    const PixelGrid grid = dc.GetPixels();
    auto at = [&](int x, int y) { return grid.Row(y)[x] & 0xFFFFFF; };
    EXPECT_EQ(at(50, 50), 0xFF0000u) << Letters(dc);
    EXPECT_EQ(at(150, 50), 0x0000FFu);
    EXPECT_EQ(at(150, 15), 0x0000FFu);
    EXPECT_EQ(at(100, 50), kWhite);
    EXPECT_EQ(at(115, 15), kWhite);
  }
}

// LibreOffice's EMF of tests/platform/data/emf/hebrew.svg writes each word
// as one EXTTEXTOUTW with its advances. Told to ignore the language, the
// player draws each letter alone in the text's order; shaped, the Hebrew
// word reads right to left: its first letter, exactly as drawn alone,
// stands right of its last.
TEST(EmfPlayer, HebrewInLibreOfficesEmfReadsRightToLeft) {
  const std::string path =
      std::string(quenta_test::test_data_folder) + "/emf/libreoffice_hebrew.emf";
  const auto bytes = LoadEnhMetaFile(from_utf8(path));
  ASSERT_TRUE(bytes);
  constexpr int kWidth = 339, kHeight = 99;
  auto play = [&](const std::vector<std::uint8_t>& file) {
    RasterDC dc(kWidth, kHeight, kWhite);
    EXPECT_TRUE(PlayEnhMetaFile(dc, file, {0, 0, kWidth - 1, kHeight - 1}));
    std::vector<bool> ink;
    for (const std::uint32_t p : Pixels(dc)) ink.push_back((p & 0xFFFFFF) != kWhite);
    return ink;
  };
  std::vector<std::uint8_t> alone_file = *bytes;
  int texts = 0;
  for (const auto& [type, at] : Walk(alone_file)) {
    if (type != EMR_EXTTEXTOUTW) continue;
    alone_file[at + 53] |= 0x10;  // ETO_IGNORELANGUAGE in the options' second byte
    ++texts;
  }
  ASSERT_EQ(texts, 2);
  const std::vector<bool> shaped = play(*bytes);
  const std::vector<bool> alone = play(alone_file);
  // The Hebrew word lies in the left half; its letters drawn alone are
  // runs of columns with ink between empty ones.
  constexpr int kHalf = kWidth / 2;
  auto column_inked = [&](const std::vector<bool>& ink, int x) {
    for (int y = 0; y < kHeight; ++y)
      if (ink[std::size_t(y) * kWidth + x]) return true;
    return false;
  };
  std::vector<std::pair<int, int>> letters;
  for (int x = 0; x < kHalf; ++x) {
    if (!column_inked(alone, x)) continue;
    const int start = x;
    while (x < kHalf && column_inked(alone, x)) ++x;
    letters.push_back({start, x});
  }
  ASSERT_EQ(letters.size(), 4u);
  // Where a letter drawn alone stands in the shaped picture, pixel for pixel.
  auto found_at = [&](std::pair<int, int> columns) {
    for (int shift = -columns.first; shift + columns.second <= kHalf; ++shift) {
      bool same = true;
      for (int y = 0; y < kHeight && same; ++y)
        for (int x = columns.first; x < columns.second && same; ++x)
          same = alone[std::size_t(y) * kWidth + x] == shaped[std::size_t(y) * kWidth + x + shift];
      if (same) return columns.first + shift;
    }
    return -1;
  };
  const int first = found_at(letters.front());
  const int last = found_at(letters.back());
  ASSERT_GE(first, 0);
  ASSERT_GE(last, 0);
  EXPECT_GT(first, last);
  EXPECT_GT(first, letters[2].first);
}

// The picture of shapes.svg recorded by us.
std::vector<std::uint8_t> RecordedShapes() {
  EmfRecordingDC dc(L"Quenta\0shapes\0\0");
  dc.SelectStockObject(NULL_PEN);
  dc.SelectObject(Brush(RGB(255, 0, 0)));
  dc.Rectangle(10, 10, 91, 91);
  dc.SelectObject(Brush(RGB(0, 0, 255)));
  dc.Ellipse(110, 10, 191, 91);
  return dc.Bytes();
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Outside readers of EMF: emf2svg lists every record of our files where we
// put them, and LibreOffice draws our shapes where they belong.
TEST(EmfPeers, ReadOurFiles) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "emf-peers";
  std::filesystem::create_directories(folder);
  EmfRecordingDC scene;
  Scene(scene);
  const std::vector<std::uint8_t> scene_bytes = scene.Bytes();
  WriteFile(folder / "scene.emf", scene_bytes);
  WriteFile(folder / "shapes.emf", RecordedShapes());
  for (const char* name : {"scene", "shapes"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path emf = folder / (std::string(name) + ".emf");
    const PeerRun run = RunPeer(
        L"emf2svg-conv",
        {L"-v", L"-i", emf.wstring(), L"-o", (folder / (std::string(name) + ".svg")).wstring()});
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::pair<std::uint32_t, std::size_t>> listed;
    const std::regex line(R"(record:\s*\d+\s+type:(\d+)\s+offset:\s*(\d+))");
    for (std::sregex_iterator m(run.output.begin(), run.output.end(), line), end; m != end; ++m)
      listed.push_back({std::uint32_t(std::stoul((*m)[1])), std::stoul((*m)[2])});
    std::ifstream in(emf, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(listed, Walk(bytes));
  }
  // One LibreOffice run converts both; the picture of our shapes shows the
  // red square left and the blue circle right.
  const PeerRun office =
      RunPeer(L"soffice", {L"--headless", L"--convert-to", L"pdf", L"--outdir", folder.wstring(),
                           (folder / "scene.emf").wstring(), (folder / "shapes.emf").wstring()});
  ASSERT_EQ(office.status, 0) << office.output;
  EXPECT_TRUE(std::filesystem::exists(folder / "scene.pdf"));
  ASSERT_EQ(RunPeer(L"pdftoppm", {L"-r", L"96", L"-singlefile", (folder / "shapes.pdf").wstring(),
                                  (folder / "shapes").wstring()})
                .status,
            0);
  std::ifstream ppm(folder / "shapes.ppm", std::ios::binary);
  std::string magic;
  int w = 0;
  int h = 0;
  int maxv = 0;
  ppm >> magic >> w >> h >> maxv;
  ppm.get();
  const std::string rgb((std::istreambuf_iterator<char>(ppm)), {});
  ASSERT_EQ(rgb.size(), std::size_t(w) * h * 3);
  auto colour = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * w + x) * 3;
    return std::uint32_t(std::uint8_t(rgb[i])) << 16 |
           std::uint32_t(std::uint8_t(rgb[i + 1])) << 8 | std::uint8_t(rgb[i + 2]);
  };
  // LibreOffice centres the picture on a page; at 96 DPI it keeps its size
  // of 181 x 81 pixels.
  Rect ink{w, h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (colour(x, y) != 0xFFFFFF)
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
               std::max(ink.bottom, y + 1)};
  EXPECT_NEAR(ink.width(), 181, 3);
  EXPECT_NEAR(ink.height(), 81, 3);
  const int mid = (ink.top + ink.bottom) / 2;
  EXPECT_EQ(colour(ink.left + ink.width() / 5, mid), 0xFF0000u);
  EXPECT_EQ(colour(ink.right - ink.width() / 5, mid), 0x0000FFu);
  EXPECT_EQ(colour(ink.left + ink.width() / 2, mid), 0xFFFFFFu);
  std::filesystem::remove_all(folder);
}

TEST(EmfPlayer, ShortOrOverrunningFilesPlayNothingAndFail) {
  EmfRecordingDC recorder;
  recorder.SelectObject(GetStockBrush(BLACK_BRUSH));
  recorder.Rectangle(0, 0, 20, 20);
  const std::vector<std::uint8_t> good = recorder.Bytes();
  auto untouched = [](const std::vector<std::uint8_t>& bytes) {
    RasterDC dc(30, 30, kWhite);
    const bool played = PlayEnhMetaFile(dc, bytes, {0, 0, 19, 19});
    return !played && Pixels(dc) == std::vector<std::uint32_t>(900, kWhite);
  };
  // Shorter than its header; cut inside a record; cut inside EOF; without EOF.
  EXPECT_TRUE(untouched({good.begin(), good.begin() + 60}));
  EXPECT_TRUE(untouched({good.begin(), good.end() - 30}));
  EXPECT_TRUE(untouched({good.begin(), good.end() - 8}));
  EXPECT_TRUE(untouched({good.begin(), good.end() - 20}));
  // A record whose size runs past the end, or is no multiple of 4.
  for (const std::uint32_t size : {0x7FFFFFF0u, 0xFFFFFFFCu, 14u, 0u}) {
    std::vector<std::uint8_t> bad = good;
    const std::size_t first = Walk(good)[1].second;
    for (int i = 0; i < 4; ++i) bad[first + 4 + i] = std::uint8_t(size >> (8 * i));
    EXPECT_TRUE(untouched(bad)) << size;
  }
  // A header that claims more than the file holds.
  std::vector<std::uint8_t> big_header = good;
  big_header[4] = 0xF0;
  big_header[5] = 0xFF;
  EXPECT_TRUE(untouched(big_header));
  EXPECT_FALSE(ReadEmfHeader({good.begin(), good.begin() + 40}));
  EXPECT_FALSE(LoadEnhMetaFile(L"/nonexistent/picture.emf"));
}

// A bitmap record whose bits lie behind its end (in the comment after it,
// still inside the file) draws nothing: a record's fields never reach into
// another record.
TEST(EmfPlayer, BitsOutsideTheirRecordAreNotDrawn) {
  const std::vector<std::uint8_t> red = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255,
                                         0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
  EmfRecordingDC recorder;
  recorder.StretchDIBits(0, 0, 16, 16, 0, 0, 4, 2, DibView{red.data(), 4, 2, 24}, SRCCOPY);
  const std::vector<std::uint8_t> good = recorder.Bytes();
  std::size_t at = 0;
  for (const auto& [type, offset] : Walk(good))
    if (type == EMR_STRETCHDIBITS) at = offset;
  ASSERT_NE(at, 0u);
  Cursor c(good.data(), good.size());
  const std::uint32_t size = c.U32(at + 4);
  const std::uint32_t bits_at = c.U32(at + 56);
  const std::uint32_t bits_size = c.U32(at + 60);
  ASSERT_EQ(bits_at + bits_size, size);
  auto put = [](std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
  };
  // The record ends before its bits; a comment after it holds them.
  std::vector<std::uint8_t> bad(good.begin(), good.begin() + at + bits_at);
  put(bad, at + 4, bits_at);
  put(bad, at + 56, bits_at + 12);
  const std::size_t comment = bad.size();
  bad.resize(comment + 12);
  put(bad, comment, EMR_GDICOMMENT);
  put(bad, comment + 4, 12 + bits_size);
  put(bad, comment + 8, bits_size);
  bad.insert(bad.end(), good.begin() + at + bits_at, good.end());
  put(bad, 48, std::uint32_t(bad.size()));
  put(bad, 52, c.U32(52) + 1);

  RasterDC played(16, 16, kWhite);
  ASSERT_TRUE(PlayEnhMetaFile(played, good, {0, 0, 15, 15}));
  EXPECT_EQ(Pixels(played), std::vector<std::uint32_t>(256, 0xFF0000u));
  RasterDC refused(16, 16, kWhite);
  EXPECT_TRUE(PlayEnhMetaFile(refused, bad, {0, 0, 15, 15}));
  EXPECT_EQ(Pixels(refused), std::vector<std::uint32_t>(256, kWhite));
}

}  // namespace
}  // namespace platform
