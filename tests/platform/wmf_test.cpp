#include "platform/raster_dc.h"
#include "platform/recording_dc.h"
#include "platform/wmf_player.h"
#include "platform/wmf_recorder.h"
#include "platform/wmf_records.h"
#include "tests/platform/documented_rops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

std::string Hex(const std::uint8_t* data, std::size_t size) {
  std::string out;
  char cell[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(cell, sizeof cell, "%02x", data[i]);
    out += cell;
  }
  return out;
}

// The records between the 18-byte header and the end record.
std::string RecordsOf(const Bytes& file) {
  return Hex(file.data() + wmf::kHeaderSize, file.size() - wmf::kHeaderSize - wmf::kRecordHead);
}

std::string Recorded(const std::function<void(DC&)>& draw) {
  WmfRecordingDC dc;
  draw(dc);
  return RecordsOf(dc.Bytes());
}

LOGFONTW JapaneseFont(int height, int escapement = 0) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfEscapement = escapement;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.SetFaceName(L"ＭＳ ゴシック");
  return lf;
}

TEST(WmfRecorder, RecordsAreTheFormatsBytes) {
  struct Case {
    const char* name;
    std::function<void(DC&)> draw;
    const char* bytes;
  };
  const Case cases[] = {
      {"SetBkMode", [](DC& dc) { dc.SetBkMode(TRANSPARENT); }, "0400000002010100"},
      {"SetTextColor", [](DC& dc) { dc.SetTextColor(RGB(1, 2, 3)); },
       "050000000902010203"
       "00"},
      {"SetROP2", [](DC& dc) { dc.SetROP2(R2_XORPEN); }, "0400000004010700"},
      {"SetTextAlign", [](DC& dc) { dc.SetTextAlign(TA_BASELINE | TA_CENTER); },
       "040000002e011e00"},
      {"MoveTo", [](DC& dc) { dc.MoveTo(10, -2); }, "050000001402feff0a00"},
      {"Rectangle", [](DC& dc) { dc.Rectangle(1, 2, 3, 4); },
       "070000001b0404000300020001"
       "00"},
      {"RoundRect", [](DC& dc) { dc.RoundRect(1, 2, 30, 40, 5, 6); },
       "090000001c06060005002800"
       "1e0002000100"},
      {"Chord", [](DC& dc) { dc.Chord(0, 0, 10, 10, 1, 2, 3, 4); },
       "0b00000030080400030002000100"
       "0a000a0000000000"},
      {"Polygon",
       [](DC& dc) {
         dc.Polygon(std::vector<Point>{{1, 2}, {3, 4}, {5, -6}});
       },
       "0a0000002403030001000200030004000500faff"},
      {"SetPixel", [](DC& dc) { dc.SetPixel(7, 8, RGB(255, 0, 0)); },
       "070000001f04ff00000008000700"},
      {"Coordinates beyond 16 bits stop at the limit", [](DC& dc) { dc.LineTo(40000, -40000); },
       "050000001302"
       "0080"
       "ff7f"},
      {"Pen in slot 0, selected", [](DC& dc) { dc.SelectObject(Pen(PS_DASH, 3, RGB(0, 0, 255))); },
       "08000000fa020100030000000000ff00"
       "040000002d010000"},
      {"Hatch brush", [](DC& dc) { dc.SelectObject(Brush::Hatch(HS_DIAGCROSS, RGB(0, 128, 0))); },
       "07000000fc0202000080000005"
       "00"
       "040000002d010000"},
      {"Japanese text in code page 932",
       [](DC& dc) {
         dc.SelectObject(Font(JapaneseFont(-16)));
         dc.TextOut(3, 4, L"日本");
       },
       // The font: height -16, weight 400, character set 128, the face
       // "ＭＳ ゴシック" in code page 932 padded to 32 bytes.
       "1c000000fb02f0ff00000000000090010000008000000000826c827220835383568362834e"
       "00000000000000000000000000000000000000"
       "040000002d010000"
       // The text, then each byte's advance: a character's on its first byte.
       "0d000000320a040003000400000093fa967b1000000010000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Recorded(c.draw), c.bytes) << c.name;
}

TEST(WmfRecorder, HeaderAndPlaceableHeader) {
  WmfRecordingDC plain;
  plain.SelectObject(Pen(PS_SOLID, 1, 0));
  plain.SelectObject(Brush(RGB(1, 1, 1)));
  plain.Polygon(std::vector<Point>(100, Point{1, 1}));
  const Bytes file = plain.Bytes();
  wmf::ByteReader r(file);
  EXPECT_EQ(r.U16(), 1);       // type
  EXPECT_EQ(r.U16(), 9);       // header words
  EXPECT_EQ(r.U16(), 0x0300);  // version
  EXPECT_EQ(r.U32(), file.size() / 2);
  EXPECT_EQ(r.U16(), 2);             // objects: a pen and a brush at once
  EXPECT_EQ(r.U32(), 3u + 1 + 200);  // the polygon is the largest record
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(Hex(file.data() + file.size() - 6, 6), "030000000000");

  WmfRecordingDC framed(Rect{-5, 10, 395, 310});
  const Bytes placeable = framed.Bytes();
  ASSERT_EQ(placeable.size(), wmf::kPlaceableSize + wmf::kHeaderSize + wmf::kRecordHead);
  EXPECT_EQ(Hex(placeable.data(), 20),
            "d7cdc69a0000fbff0a008b0136016000"
            "00000000");
  EXPECT_EQ(wmf::PlaceableChecksum(placeable.data()), placeable[20] | placeable[21] << 8);
  const auto info = ReadWmfInfo(placeable);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->placeable);
  EXPECT_EQ(info->box, (Rect{-5, 10, 395, 310}));
  EXPECT_EQ(info->size, (Size{400, 300}));
  EXPECT_EQ(info->records, 0u);
}

// Objects go to the lowest free slot and are deleted once no state holds
// them; a saved state keeps its objects until it is restored.
TEST(WmfRecorder, ObjectTableSlots) {
  WmfRecordingDC dc;
  dc.SelectObject(Pen(PS_SOLID, 1, 1));  // slot 0
  dc.SelectObject(Brush(2));             // slot 1
  dc.SaveDC();
  dc.SelectObject(Pen(PS_SOLID, 1, 3));  // slot 2; pen 0 stays for the saved state
  dc.SelectObject(Pen(PS_SOLID, 1, 4));  // slot 3; slot 2 deleted
  dc.SelectObject(Brush(5));             // slot 2 again
  dc.RestoreDC(-1);                      // back to 0 and 1: slots 3 and 2 deleted
  dc.SelectObject(Pen(PS_SOLID, 1, 6));  // slot 2; slot 0 deleted
  const Bytes file = dc.Bytes();
  // The table's selections and deletions, in order.
  std::vector<std::string> events;
  wmf::ByteReader r(std::span<const std::uint8_t>(file).subspan(wmf::kHeaderSize));
  while (r.Left() > wmf::kRecordHead) {
    const std::uint32_t words = r.U32();
    const std::uint16_t function = r.U16();
    const auto params = r.Take(words * 2 - wmf::kRecordHead);
    const int index = params.size() >= 2 ? params[0] | params[1] << 8 : -1;
    if (function == wmf::META_SELECTOBJECT) events.push_back("select " + std::to_string(index));
    if (function == wmf::META_DELETEOBJECT) events.push_back("delete " + std::to_string(index));
    if (function == wmf::META_RESTOREDC)
      events.push_back("restore " + std::to_string(std::int16_t(index)));
  }
  EXPECT_EQ(events, (std::vector<std::string>{"select 0", "select 1", "select 2", "select 3",
                                              "delete 2", "select 2", "restore -1", "delete 3",
                                              "delete 2", "select 2", "delete 0"}));
  EXPECT_EQ(file[10], 4);  // four objects at most
}

TEST(WmfRecorder, AnswersAsAMetafileContext) {
  WmfRecordingDC dc;
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(dc.GetObjectType(), OBJ_METADC);
  EXPECT_FALSE(dc.HasAttribDC());
  EXPECT_FALSE(dc.BeginPath());
  EXPECT_FALSE(dc.EndPath());
  EXPECT_FALSE(dc.FillPath());
  EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
  EXPECT_EQ(dc.RecordCount(), 0u);
}

// ---- the strong test: drawn straight, or recorded and played ---------------------

constexpr int kWidth = 240;
constexpr int kHeight = 160;

void Scene(DC& dc, const DC& stamp) {
  dc.SelectObject(Pen(PS_SOLID, 1, RGB(0, 0, 128)));
  dc.SelectObject(Brush::Hatch(HS_DIAGCROSS, RGB(200, 0, 0)));
  dc.SetBkColor(RGB(255, 255, 200));
  dc.Polygon(std::vector<Point>{{10, 10}, {90, 20}, {70, 80}, {15, 60}});
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(Brush::Hatch(HS_BDIAGONAL, RGB(0, 120, 0)));
  dc.Chord(100, 10, 200, 90, 190, 20, 110, 80);
  dc.SelectObject(Brush(RGB(90, 90, 255)));
  dc.SelectObject(Pen(PS_DOT, 1, RGB(0, 0, 0)));
  dc.Pie(150, 90, 230, 150, 230, 120, 150, 90);
  dc.SelectObject(Pen(PS_SOLID, 3, RGB(128, 0, 128)));
  dc.Ellipse(20, 90, 80, 150);
  dc.RoundRect(90, 100, 140, 150, 12, 12);
  dc.Arc(5, 5, 235, 155, 235, 80, 5, 80);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(0, 0, 120, 100);
  dc.SelectObject(Font(JapaneseFont(-18, 300)));
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(30, 95, L"回転 Text");
  dc.RestoreDC(saved);
  dc.SelectObject(Font(JapaneseFont(-14)));
  dc.SetTextColor(RGB(0, 90, 0));
  dc.SetBkMode(OPAQUE);
  Rect box{120, 120, 235, 158};
  dc.DrawText(L"日本語の文字 box", &box, DT_WORDBREAK);
  // A small bitmap stretched, and a stamp inverted onto the drawing.
  std::vector<std::uint8_t> dib(4 * 3 * 4);
  for (std::size_t i = 0; i < dib.size(); ++i) dib[i] = std::uint8_t(i * 37);
  dc.StretchDIBits(180, 5, 40, 30, 0, 0, 4, 3, DibView{dib.data(), 4, 3, 32}, SRCCOPY);
  dc.BitBlt(40, 30, 60, 40, &stamp, 5, 5, SRCINVERT);
  dc.FillSolidRect({2, 150, 30, 158}, RGB(10, 20, 30));
  // Curves go in as the lines the context makes of them.
  dc.SelectObject(Pen(PS_SOLID, 2, RGB(0, 100, 100)));
  dc.PolyBezier(std::vector<Point>{{5, 100}, {40, 60}, {80, 160}, {110, 95}}.data(), 4);
  dc.MoveTo(200, 60);
  const std::vector<Point> to = {{230, 70}, {210, 85}, {235, 95}};
  dc.PolylineTo(to.data(), 3);
  dc.SetROP2(R2_XORPEN);
  dc.SelectObject(Pen(PS_SOLID, 1, RGB(255, 255, 255)));
  dc.MoveTo(0, 0);
  dc.LineTo(239, 159);
  dc.SetPixel(3, 3, RGB(1, 2, 3));
}

// The scene drawn one logical unit to a pixel, through a mapping that moves
// and scales it, and moved in the text mapping.
TEST(WmfPlayer, RecordedAndPlayedGivesTheSamePixels) {
  RasterDC stamp(80, 60, 0x00FFFFFF);
  stamp.SelectObject(Brush(RGB(255, 128, 0)));
  stamp.Ellipse(0, 0, 80, 60);
  stamp.SetBkMode(TRANSPARENT);
  stamp.TextOut(10, 20, L"スタンプ");
  const std::function<void(DC&)> mappings[] = {
      [](DC&) {},
      [](DC& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(-10, 5);
        dc.SetWindowExt(300, 200);
        dc.SetViewportOrg(4, -3);
        dc.SetViewportExt(kWidth, kHeight);
      },
      // Back to the text mapping, whose extents are one to one again.
      [](DC& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(300, 200);
        dc.SetViewportExt(kWidth, kHeight);
        dc.SetMapMode(MM_TEXT);
        dc.SetViewportOrg(7, 9);
      },
  };
  for (const auto& mapping : mappings) {
    RasterDC straight(kWidth, kHeight, 0x00FFFFFF);
    mapping(straight);
    Scene(straight, stamp);

    WmfRecordingDC recorder(Rect{0, 0, kWidth, kHeight});
    mapping(recorder);
    Scene(recorder, stamp);
    const Bytes file = recorder.Bytes();
    const auto info = ReadWmfInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->records, recorder.RecordCount());
    EXPECT_EQ(info->size, (Size{kWidth, kHeight}));
    RasterDC played(kWidth, kHeight, 0x00FFFFFF);
    ASSERT_TRUE(PlayMetaFile(played, file, {0, 0, kWidth, kHeight}));

    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        differ += straight.GetPixels().Row(y)[x] != played.GetPixels().Row(y)[x];
    EXPECT_EQ(differ, 0);
    // The picture holds every kind of thing drawn.
    int coloured = 0;
    for (std::uint32_t v : played.Bits()) coloured += (v & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(coloured, kWidth * kHeight / 5);
  }
}

// ---- the player on files of other writers -----------------------------------------

// Builds a WMF record by record, as another program would write it.
class FileBuilder {
 public:
  FileBuilder& Record(std::uint16_t function, std::initializer_list<int> words,
                      const Bytes& tail = {}) {
    Bytes record;
    wmf::ByteWriter w(record);
    w.U32(std::uint32_t(3 + words.size() + (tail.size() + 1) / 2));
    w.U16(function);
    for (int v : words) w.U16(std::uint16_t(v));
    record.insert(record.end(), tail.begin(), tail.end());
    w.Pad();
    body_.insert(body_.end(), record.begin(), record.end());
    return *this;
  }
  Bytes File(const Rect* placeable = nullptr, int inch = 1440) const {
    Bytes out;
    wmf::ByteWriter w(out);
    if (placeable != nullptr) w.Bytes(wmf::PlaceableBytes({*placeable, inch}));
    w.U16(1);
    w.U16(9);
    w.U16(0x300);
    w.U32(0);
    w.U16(4);
    w.U32(0);
    w.U16(0);
    out.insert(out.end(), body_.begin(), body_.end());
    w.U32(3);
    w.U16(0);
    return out;
  }

 private:
  Bytes body_;
};

std::vector<std::string> Picture(const RasterDC& dc) {
  std::vector<std::string> rows;
  const PixelGrid grid = dc.GetPixels();
  for (int y = 0; y < grid.height; ++y) {
    std::string row;
    for (int x = 0; x < grid.width; ++x) {
      const std::uint32_t v = grid.Row(y)[x] & 0xFFFFFF;
      row += v == 0xFFFFFF ? '.' : v == 0xFF0000 ? 'r' : v == 0x0000FF ? 'b' : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

// Window, map mode and placeable box fit the picture to the target; a
// palette and a region take table slots that later objects do not reuse
// until deleted.
TEST(WmfPlayer, MappingPlaceholdersAndDeviceIndependentBitmaps) {
  const Rect box{0, 0, 1440, 720};
  // One inch by a half at 1440 units per inch: 96 x 48 pixels at 96 DPI.
  Bytes dib;
  wmf::ByteWriter d(dib);
  for (std::uint32_t v : {40u, 2u, 2u}) d.U32(v);  // 2 x 2, 8 bits, two colours
  d.U16(1);
  d.U16(8);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u}) d.U32(v);
  d.U32(0x000000FF);                                                // blue
  d.U32(0x00FF0000);                                                // red
  for (std::uint32_t row : {0x00000100u, 0x00000001u}) d.U32(row);  // bottom row: red blue
  const Bytes file =
      FileBuilder()
          .Record(wmf::META_SETMAPMODE, {MM_ANISOTROPIC})
          .Record(wmf::META_SETWINDOWORG, {0, 0})
          .Record(wmf::META_SETWINDOWEXT, {720, 1440})
          .Record(wmf::META_CREATEPALETTE, {0x300, 0})
          .Record(wmf::META_CREATEREGION, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
          .Record(wmf::META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0, 0})  // red, slot 2
          .Record(wmf::META_CREATEPENINDIRECT, {PS_NULL, 0, 0, 0, 0})       // slot 3
          .Record(wmf::META_SELECTOBJECT, {2})
          .Record(wmf::META_SELECTOBJECT, {3})
          .Record(wmf::META_DELETEOBJECT, {0})
          .Record(wmf::META_CREATEBRUSHINDIRECT, {BS_SOLID, 0, 0xFF, 0})  // blue, slot 0
          .Record(wmf::META_RECTANGLE, {721, 721, 0, 0})
          .Record(wmf::META_SELECTOBJECT, {0})
          .Record(wmf::META_PIE, {0, 1440, 0, 1440, 721, 1441, 0, 720})
          .Record(wmf::META_DIBSTRETCHBLT,
                  {int(SRCCOPY & 0xFFFF), int(SRCCOPY >> 16), 2, 2, 0, 0, 300, 300, 60, 1080}, dib)
          .File(&box);
  const auto info = ReadWmfInfo(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->size, (Size{96, 48}));
  EXPECT_EQ(info->records, 15u);

  // Played at a quarter of its size: 1440 units are 48 pixels.
  RasterDC dc(48, 24, 0x00FFFFFF);
  ASSERT_TRUE(PlayMetaFile(dc, file, {0, 0, 48, 24}));
  const std::vector<std::string> rows = Picture(dc);
  // The red square without its pen: one pixel less on the right.
  EXPECT_EQ(rows[5].substr(0, 24), std::string(23, 'r') + ".");
  EXPECT_EQ(rows[20][36], 'b');  // the blue disc
  EXPECT_EQ(rows[1][25], '.');
  // The bitmap: its 2 x 2 pixels stretched over 300 units from (1080, 60),
  // red and blue on the top row, blue and red below.
  EXPECT_EQ(std::string() + rows[4][37] + rows[4][44] + rows[10][37] + rows[10][44], "rbbr");
}

// Both bitmap blits of the format draw by every documented raster
// operation, the pattern being the selected brush.
TEST(WmfPlayer, BitmapBlitsFollowTheDocumentedRasterOperations) {
  // A 1 x 1 bitmap of 24 bits: the source value.
  Bytes dib;
  wmf::ByteWriter d(dib);
  for (std::uint32_t v : {40u, 1u, 1u}) d.U32(v);
  d.U16(1);
  d.U16(24);
  for (int i = 0; i < 6; ++i) d.U32(0);
  d.U32(documented::kSource);
  const int pattern = int(documented::kPattern);
  for (const documented::Rop& rop : documented::kRops) {
    SCOPED_TRACE(rop.rpn);
    const int low = int(rop.code & 0xFFFF), high = int(rop.code >> 16);
    const Bytes file =
        FileBuilder()
            .Record(wmf::META_CREATEBRUSHINDIRECT, {BS_SOLID, pattern & 0xFFFF, pattern >> 16, 0})
            .Record(wmf::META_SELECTOBJECT, {0})
            .Record(wmf::META_STRETCHDIB, {low, high, 0, 1, 1, 0, 0, 2, 2, 0, 0}, dib)
            .Record(wmf::META_DIBSTRETCHBLT, {low, high, 1, 1, 0, 0, 2, 2, 0, 2}, dib)
            .File();
    RasterDC dc(4, 2, documented::kDestination);
    ASSERT_TRUE(PlayMetaFile(dc, file, {0, 0, 4, 2}));
    const std::uint32_t expected = documented::Evaluate(
        rop.rpn, documented::kPattern, documented::kSource, documented::kDestination);
    EXPECT_EQ(expected, (rop.code >> 16) * 0x010101u);
    const PixelGrid grid = dc.GetPixels();
    EXPECT_EQ(grid.Row(1)[1] & 0xFFFFFF, expected) << "StretchDIB";
    EXPECT_EQ(grid.Row(1)[3] & 0xFFFFFF, expected) << "DIBStretchBlt";
  }
}

TEST(WmfPlayer, TextRecordsAndTheirCodePages) {
  // "Aé" in code page 1252 under an ANSI font, "日本" in 932 under a
  // Japanese one: the player gives the context the characters.
  Bytes latin_font(50, 0);
  latin_font[0] = 0xF0;  // height -16
  latin_font[1] = 0xFF;
  latin_font[8] = 0x90;  // weight 400
  latin_font[9] = 0x01;
  const std::string face = "Arial";
  std::copy(face.begin(), face.end(), latin_font.begin() + 18);
  Bytes japanese_font = latin_font;
  japanese_font[13] = SHIFTJIS_CHARSET;
  RecordingDC dc;
  const Bytes file = FileBuilder()
                         .Record(wmf::META_CREATEFONTINDIRECT, {}, latin_font)
                         .Record(wmf::META_SELECTOBJECT, {0})
                         .Record(wmf::META_SETTEXTALIGN, {int(TA_BASELINE)})
                         .Record(wmf::META_TEXTOUT, {2}, {'A', 0xE9, 7, 0, 5, 0})
                         .Record(wmf::META_CREATEFONTINDIRECT, {}, japanese_font)
                         .Record(wmf::META_SELECTOBJECT, {1})
                         .Record(wmf::META_EXTTEXTOUT, {9, 8, 4, int(ETO_CLIPPED), 0, 0, 50, 50},
                                 {0x93, 0xFA, 0x96, 0x7B})
                         .File();
  ASSERT_TRUE(PlayMetaFile(dc, file, {0, 0, 100, 100}));
  const std::string listing = dc.Listing();
  EXPECT_NE(listing.find("SetTextAlign(24)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ExtTextOut(5, 7, 0, \"Aé\")"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ExtTextOut(8, 9, 4, (0,0), (50,50), \"日本\")"), std::string::npos)
      << listing;
}

// A file cut short, or whose records claim more than it holds, draws
// nothing and is refused; records too short for their parameters are
// skipped.
TEST(WmfPlayer, DamagedFilesDrawNothing) {
  WmfRecordingDC recorder(Rect{0, 0, 20, 20});
  recorder.SelectObject(Brush(RGB(255, 0, 0)));
  recorder.Rectangle(0, 0, 20, 20);
  const Bytes whole = recorder.Bytes();
  Bytes runs_past = whole;
  runs_past[wmf::kPlaceableSize + wmf::kHeaderSize] = 0xFF;  // first record's size
  Bytes too_small = whole;
  too_small[wmf::kPlaceableSize + wmf::kHeaderSize] = 2;
  const std::vector<std::pair<const char*, Bytes>> damaged = {
      {"empty", {}},
      {"placeable header cut", Bytes(whole.begin(), whole.begin() + 20)},
      {"metafile header cut", Bytes(whole.begin(), whole.begin() + 30)},
      {"record cut", Bytes(whole.begin(), whole.end() - 10)},
      {"record runs past the end", runs_past},
      {"record smaller than its head", too_small},
  };
  for (const auto& [name, bytes] : damaged) {
    RasterDC dc(20, 20, 0x00FFFFFF);
    EXPECT_FALSE(PlayMetaFile(dc, bytes, {0, 0, 20, 20})) << name;
    EXPECT_FALSE(ReadWmfInfo(bytes)) << name;
    EXPECT_EQ(Picture(dc), std::vector<std::string>(20, std::string(20, '.'))) << name;
  }
  // Counts larger than their records are skipped; the rest plays.
  const Bytes hostile = FileBuilder()
                            .Record(wmf::META_POLYGON, {0xFFFF, 1, 1})
                            .Record(wmf::META_POLYPOLYGON, {2, 0xFFFF, 0xFFFF})
                            .Record(wmf::META_STRETCHDIB, {0x20, 0xCC, 0, 1, 1, 0, 0, 4, 4, 0, 0},
                                    {40, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 24, 0})
                            .Record(wmf::META_SELECTOBJECT, {9})
                            .Record(wmf::META_RESTOREDC, {0xFFFF})
                            .Record(wmf::META_RECTANGLE, {5, 5, 0, 0})
                            .File();
  RasterDC dc(5, 5, 0x00FFFFFF);
  EXPECT_TRUE(PlayMetaFile(dc, hostile, {0, 0, 5, 5}));
  EXPECT_EQ(Picture(dc)[0], "#####");
}

TEST(WmfRecorder, SaveReplacesTheFileWhole) {
  const fs::path folder = fs::temp_directory_path() / "wmf_save";
  fs::create_directories(folder);
  const fs::path path = folder / "picture.wmf";
  WmfRecordingDC dc(Rect{0, 0, 10, 10});
  dc.Ellipse(0, 0, 10, 10);
  ASSERT_TRUE(dc.Save(path.wstring()));
  EXPECT_EQ(LoadMetaFile(path.wstring()), dc.Bytes());
  EXPECT_FALSE(LoadMetaFile((folder / "missing.wmf").wstring()));
  EXPECT_FALSE(dc.Save((folder / "missing" / "picture.wmf").wstring()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
