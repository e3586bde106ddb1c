#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "formats/dxf/dxf_document.h"
#include "formats/dxf/dxf_in.h"
#include "geometry/color.h"
#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/image_codec.h"
#include "platform/process.h"
#include "platform/raster_dc.h"
#include "platform/recording_dc.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

namespace {

using platform::RecordingDC;

// 10 pixels a model unit, model y up from the bottom of a 1000-pixel device.
Scale TenPixelsAUnit() {
  Scale scale;
  scale.Set(Ri4(0, 1000, 1000, 0), R4(0, 0, 100, 100));
  scale.SetSXY(10, 0, 0);
  return scale;
}

DxfLine Line(const P3& from, const P3& to) {
  DxfLine line;
  line.point1 = from;
  line.point2 = to;
  return line;
}

const Prj kPlan('n', P3());
const Prj kFront('f', P3());

// The calls of one name, in order.
std::vector<platform::DcCall> CallsNamed(const RecordingDC& dc, const std::string& name) {
  std::vector<platform::DcCall> out;
  std::copy_if(dc.Calls().begin(), dc.Calls().end(), std::back_inserter(out),
               [&](const platform::DcCall& c) { return c.name == name; });
  return out;
}

// Where MoveTo and LineTo went, in order.
std::vector<std::string> Strokes(const RecordingDC& dc) {
  std::vector<std::string> out;
  for (const platform::DcCall& c : dc.Calls()) {
    if (c.name == "MoveTo" || c.name == "LineTo") {
      out.push_back(c.name + " " + std::to_string(c.args[0]) + "," + std::to_string(c.args[1]));
    }
  }
  return out;
}

TEST(DxfDraw, ThickLineDrawsItsBaseAndTheClosedOutlineRaisedAlongTheExtrusion) {
  DxfLine line;
  line.point1 = P3(1, 0, 0);
  line.point2 = P3(5, 0, 0);
  line.thick = 2;
  line.color = 1;
  RecordingDC dc;
  const platform::Pen before = dc.GetCurrentPen();
  EXPECT_EQ(line.Draw(&dc, kFront, TenPixelsAUnit(), 0, DxfInsert()), 1);
  EXPECT_EQ(Strokes(dc), (std::vector<std::string>{
                             "MoveTo 10,1000", "LineTo 50,1000", "MoveTo 10,1000", "LineTo 50,1000",
                             "LineTo 50,980", "LineTo 10,980", "LineTo 10,1000"}));
  const auto pens = CallsNamed(dc, "SelectObject(pen)");
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].args, (std::vector<int>{0, 1, int(ColorDxfToRef(1)), -1}));
  EXPECT_EQ(dc.GetCurrentPen(), before);
}

TEST(DxfDraw, WithTheCallersPenNothingIsSelectedAndTheTextColourStays) {
  Dxf dxf;
  DxfLine line;
  line.point2 = P3(3, 4, 0);
  dxf.entities.SetLine(line);
  DxfCircle circle;
  circle.r = 2;
  dxf.entities.SetCircle(circle);
  DxfText text;
  text.text = L"A";
  text.height = 1;
  text.color = 3;
  dxf.entities.SetText(text);
  RecordingDC dc;
  dc.SetTextColor(0x123456);
  EXPECT_EQ(dxf.Draw(&dc, kPlan, TenPixelsAUnit(), 1), 1);
  EXPECT_TRUE(CallsNamed(dc, "SelectObject(pen)").empty());
  EXPECT_EQ(CallsNamed(dc, "SetTextColor").size(), 1u);  // the test's own, above
  EXPECT_EQ(dc.GetTextColor(), 0x123456u);
  EXPECT_EQ(CallsNamed(dc, "TextOut").size(), 1u);
}

TEST(DxfDraw, PointsWithoutThicknessAndEntitiesWithoutAWireFrameDrawNothing) {
  Dxf dxf;
  dxf.entities.SetPoint(DxfPoint());
  DxfSolid solid;
  solid.point2 = P3(1, 0, 0);
  solid.point3 = P3(0, 1, 0);
  dxf.entities.SetSolid(solid);
  DxfPolyline polyline;
  polyline.SetVertex(DxfVertex());
  DxfVertex far;
  far.point = P3(9, 9, 0);
  polyline.SetVertex(far);
  dxf.entities.SetPolyline(polyline);
  DxfInsert insert;
  insert.name = L"B";
  dxf.entities.SetInsert(insert);
  DxfBlock block;
  block.name = L"B";
  block.SetLine(Line(P3(), P3(1, 1, 0)));
  dxf.blocks.SetBlock(block);
  DxfTable table;
  table.SetLayer(DxfLayer());
  table.SetVport(DxfVport());
  dxf.tables.SetTable(table);
  RecordingDC dc;
  EXPECT_EQ(dxf.Draw(&dc, kPlan, TenPixelsAUnit(), 0), 1);
  EXPECT_TRUE(Strokes(dc).empty());
  EXPECT_TRUE(dc.DrawnBox().empty());
  // A point with a thickness stands up from its point.
  DxfPoint raised;
  raised.point = P3(1, 0, 0);
  raised.thick = 3;
  RecordingDC up;
  raised.Draw(&up, kFront, TenPixelsAUnit(), 0, DxfInsert());
  EXPECT_EQ(Strokes(up), (std::vector<std::string>{"MoveTo 10,1000", "LineTo 10,970"}));
  // Block names draw nothing, with no block or with some.
  const std::size_t calls = up.Calls().size();
  EXPECT_EQ(DxfBlocks().DrawName(&up), 1);
  EXPECT_EQ(dxf.blocks.DrawName(&up), 1);
  EXPECT_EQ(up.Calls().size(), calls);
}

TEST(DxfDraw, BlocksAreDrawnPlacedByTheInsertTheyAreGiven) {
  DxfBlocks blocks;
  DxfBlock block;
  block.SetLine(Line(P3(1, 0, 0), P3(2, 0, 0)));
  blocks.SetBlock(block);
  DxfInsert insert;
  insert.point = P3(10, 20, 0);
  insert.rotate = 90;
  RecordingDC turned;
  blocks.blocks[0].Draw(&turned, kPlan, TenPixelsAUnit(), 0, blocks, insert);
  EXPECT_EQ(Strokes(turned), (std::vector<std::string>{"MoveTo 100,790", "LineTo 100,780"}));
  RecordingDC asStored;
  EXPECT_EQ(blocks.Draw(&asStored, kPlan, TenPixelsAUnit(), 0), 1);
  EXPECT_EQ(Strokes(asStored), (std::vector<std::string>{"MoveTo 10,1000", "LineTo 20,1000"}));
}

// The device points of a circle or an arc of radius 10 about (50, 50).
std::vector<std::pair<int, int>> RingPoints(const DxfCircle& circle, bool arc) {
  RecordingDC dc;
  if (arc) {
    static_cast<const DxfArc&>(circle).Draw(&dc, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  } else {
    circle.Draw(&dc, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  }
  std::vector<std::pair<int, int>> out;
  for (const platform::DcCall& c : dc.Calls()) {
    if (c.name == "MoveTo" || c.name == "LineTo") out.emplace_back(c.args[0], c.args[1]);
  }
  return out;
}

TEST(DxfDraw, CirclesAreClosed36GonsAndArcsHoldAtTheirEnd) {
  DxfArc arc;
  arc.point = P3(50, 50, 0);
  arc.r = 10;
  const auto circle = RingPoints(arc, false);
  ASSERT_EQ(circle.size(), 37u);
  EXPECT_EQ(circle.front(), std::make_pair(600, 500));
  EXPECT_EQ(circle.back(), circle.front());
  EXPECT_EQ(circle[9], std::make_pair(500, 400));  // 90 degrees, y up

  arc.angleS = 0;
  arc.angleE = 90;
  const auto quarter = RingPoints(arc, true);
  ASSERT_EQ(quarter.size(), 36u);
  for (std::size_t i = 9; i < 36; ++i) EXPECT_EQ(quarter[i], std::make_pair(500, 400)) << i;
  EXPECT_NE(quarter[8], quarter[9]);

  arc.angleS = 350;
  arc.angleE = 10;
  const auto acrossZero = RingPoints(arc, true);
  EXPECT_EQ(acrossZero[1], std::make_pair(600, 500));
  // 350 + 20 passes the end (370): held at 10 degrees.
  const double x = 500 + 100 * std::cos(10 * std::numbers::pi / 180);
  const double y = 500 - 100 * std::sin(10 * std::numbers::pi / 180);
  EXPECT_EQ(acrossZero[2], std::make_pair(int(x), int(y)));
  EXPECT_EQ(acrossZero.back(), acrossZero[2]);
}

TEST(DxfDraw, TextFontFollowsTheScaleAndTheRotation) {
  DxfText text;
  text.point1 = P3(10, 20, 0);
  text.text = L"Abc";
  text.height = 2.5;
  text.rotate = 30;
  text.width = 0.8;
  text.italic = 15;
  text.color = 5;  // blue
  RecordingDC dc;
  const platform::Font font = dc.GetCurrentFont();
  const int bkMode = dc.GetBkMode();
  ASSERT_NE(bkMode, platform::TRANSPARENT);
  text.Draw(&dc, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  const auto fonts = CallsNamed(dc, "SelectObject(font)");
  ASSERT_EQ(fonts.size(), 2u);
  // Height, width, escapement, orientation, weight, italic, underline,
  // strike-out, character set, stock number.
  EXPECT_EQ(fonts[0].args, (std::vector<int>{25, 20, 300, 150, 100, 0, 0, 0, 128, -1}));
  EXPECT_EQ(fonts[0].text, L"");
  const auto colours = CallsNamed(dc, "SetTextColor");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0].args[0], int(ColorDxfToRef(5)));
  EXPECT_EQ(dc.GetTextColor(), 0u);
  EXPECT_EQ(dc.GetBkMode(), platform::TRANSPARENT);
  EXPECT_EQ(dc.GetCurrentFont(), font);
  // The top left of the cell: a height above the insertion point, turned
  // by 30 degrees about it.
  const auto out = CallsNamed(dc, "TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, L"Abc");
  EXPECT_EQ(out[0].args, (std::vector<int>{int(100 - 25 * 0.5),
                                           int(1000 - 200 - 25 * std::cos(std::numbers::pi / 6))}));

  // Justified on its second point (middle centre): the cell's top centre a
  // half height above it, held centred.
  text.horPos = 1;
  text.verPos = 2;
  text.point2 = P3(10, 20, 0);
  text.rotate = 0;
  RecordingDC centred;
  text.Draw(&centred, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  const auto aligns = CallsNamed(centred, "SetTextAlign");
  ASSERT_EQ(aligns.size(), 2u);
  EXPECT_EQ(aligns[0].args[0], int(platform::TA_CENTER));
  EXPECT_EQ(centred.GetTextAlign(), platform::TA_LEFT | platform::TA_TOP);
  EXPECT_EQ(CallsNamed(centred, "TextOut")[0].args, (std::vector<int>{100, int(1000 - 212.5)}));
  text.horPos = text.verPos = 0;

  // A file's meaningless sizes give a font no larger than a big device.
  text.height = 1e300;
  text.width = -1e300;
  text.rotate = std::nan("");
  RecordingDC recorded;
  text.Draw(&recorded, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  const auto sizes = CallsNamed(recorded, "SelectObject(font)")[0].args;
  EXPECT_EQ(std::vector<int>(sizes.begin(), sizes.begin() + 3),
            (std::vector<int>{16384, -16384, 0}));
  platform::RasterDC raster(200, 100, 0xFFFFFFFF);
  text.Draw(&raster, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  // So do its far-off or meaningless coordinates: the visible part is drawn.
  Line(P3(-1e300, 95, 0), P3(1e300, 95, 0)).Draw(&raster, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  EXPECT_EQ(raster.GetPixel(150, 50), ColorDxfToRef(256));
  Line(P3(std::nan(""), 0, 0), P3(5, 5, 0)).Draw(&raster, kPlan, TenPixelsAUnit(), 0, DxfInsert());
  RecordingDC recorded2;
  Line(P3(-1e300, 1e300, 0), P3(1e300, -1e300, 0))
      .Draw(&recorded2, kPlan, TenPixelsAUnit(), 0, DxfInsert());
}

// ---- against ezdxf's own drawing ------------------------------------------

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;  // top row first

  // Anything clearly away from the white background.
  bool Ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::uint8_t* p = &bgra[(std::size_t(y) * width + x) * 4];
    return 255 - std::min({p[0], p[1], p[2]}) >= 64;
  }
  bool InkNear(int x, int y, int reach) const {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        if (Ink(x + dx, y + dy)) return true;
      }
    }
    return false;
  }
};

Picture FromRaster(const platform::RasterDC& dc) {
  const platform::PixelGrid grid = dc.GetPixels();
  Picture out{grid.width, grid.height, {}};
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      const std::uint32_t v = grid.Row(y)[x];
      out.bgra.insert(out.bgra.end(),
                      {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), 255});
    }
  }
  return out;
}

Picture FromPng(const std::wstring& file) {
  const std::string bytes = file_bytes(file);
  platform::CodecPicture decoded;
  const auto result = platform::decode_picture(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 10000, decoded);
  EXPECT_TRUE(result.ok) << platform::to_utf8(result.text);
  return {decoded.width, decoded.height, std::move(decoded.bgra)};
}

// A device rectangle (left, top, right, bottom), right and bottom
// excluded.
struct Box {
  int l = 0;
  int t = 0;
  int r = 0;
  int b = 0;
  bool Holds(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
};

// The box of the ink inside `area`; empty (r <= l) when there is none.
Box InkBox(const Picture& picture, const Box& area) {
  Box box{area.r, area.b, area.l, area.t};
  for (int y = area.t; y < area.b; ++y) {
    for (int x = area.l; x < area.r; ++x) {
      if (!picture.Ink(x, y)) continue;
      box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x + 1),
             std::max(box.b, y + 1)};
    }
  }
  return box;
}

// ezdxf makes a drawing of lines, a circle, an arc and texts (one turned),
// and draws it through matplotlib; our reading of its file, drawn on a
// bitmap of the same size over the same model rectangle, puts the lines
// within 2 pixels of ezdxf's and the texts' ink in the same places within a
// third of their height.
TEST(DxfDraw, DrawingMatchesEzdxfsOwnMatplotlibDrawing) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  Scale scale;
  scale.Set(Ri4(0, kHeight, kWidth, 0), R4(0, 0, 100, 75));
  ScratchFolder scratch;
  platform::StartRequest request;
  request.program = platform::from_utf8(QUENTA_PYTHON3);
  auto number = [](double v) { return std::to_wstring(v); };
  request.arguments = {
      platform::from_utf8(std::string(quenta_test::test_data_folder) + "/ezdxf_draw.py"),
      scratch.path("drawing.dxf"),
      scratch.path("ezdxf.png"),
      std::to_wstring(kWidth),
      std::to_wstring(kHeight),
      number(scale.Sx(0)),
      number(scale.Sy(kHeight)),
      number(scale.Sx(kWidth)),
      number(scale.Sy(0))};
  request.error_file = scratch.path("errors.txt");
  ASSERT_EQ(platform::run_and_wait(request), 0) << file_bytes(scratch.path("errors.txt"));

  Dxf dxf;
  ASSERT_EQ(DxfIn().Read(scratch.path("drawing.dxf"), &dxf), 1);
  ASSERT_EQ(dxf.entities.texts.size(), 3u);
  platform::RasterDC dc(kWidth, kHeight, 0xFFFFFFFF);
  dxf.Draw(&dc, kPlan, scale, 0);
  const Picture ours = FromRaster(dc);
  const Picture theirs = FromPng(scratch.path("ezdxf.png"));
  ASSERT_EQ(theirs.width, kWidth);
  ASSERT_EQ(theirs.height, kHeight);

  // Each text's area: its run of characters at most a height wide each,
  // with room above and below, turned with the text.
  std::vector<Box> textAreas;
  for (const DxfText& text : dxf.entities.texts) {
    const double h = text.height;
    const double run = h * double(text.text.size());
    const P2 a(text.point1.x, text.point1.y);
    Box area{kWidth, kHeight, 0, 0};
    for (const P2& corner :
         {P2(-0.5 * h, -0.5 * h), P2(run, -0.5 * h), P2(run, 1.5 * h), P2(-0.5 * h, 1.5 * h)}) {
      const Pi2 d = scale.Ps(a.Spin(a + corner, text.rotate * std::numbers::pi / 180));
      area = {std::min(area.l, d.x), std::min(area.t, d.y), std::max(area.r, d.x + 1),
              std::max(area.b, d.y + 1)};
    }
    textAreas.push_back(area);
  }
  auto inText = [&](int x, int y) {
    return std::any_of(textAreas.begin(), textAreas.end(),
                       [&](const Box& b) { return b.Holds(x, y); });
  };

  // Lines, circle and arc: every ink pixel of either picture has ink of the
  // other within 2 pixels.
  int ourInk = 0;
  int strays = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (inText(x, y)) continue;
      if (ours.Ink(x, y)) {
        ++ourInk;
        if (!theirs.InkNear(x, y, 2)) ++strays;
      }
      if (theirs.Ink(x, y) && !ours.InkNear(x, y, 2)) ++strays;
    }
  }
  EXPECT_GT(ourInk, 700);
  EXPECT_EQ(strays, 0);

  // Texts: the ink of each in the same place.
  for (std::size_t i = 0; i < textAreas.size(); ++i) {
    const DxfText& text = dxf.entities.texts[i];
    const Box a = InkBox(ours, textAreas[i]);
    const Box b = InkBox(theirs, textAreas[i]);
    ASSERT_LT(a.l, a.r) << i;
    ASSERT_LT(b.l, b.r) << i;
    const int tolerance = int(std::ceil(text.height * scale.S() / 3));
    const std::string where = platform::to_utf8(text.text);
    // The fonts differ: ours is smaller (its cell, not its capitals, is the
    // text's height), so the start and the baseline side agree and the run
    // of characters reaches a similar length.
    const bool across = text.rotate == 0;
    const int runOurs = across ? a.r - a.l : a.b - a.t;
    const int runTheirs = across ? b.r - b.l : b.b - b.t;
    EXPECT_GT(runOurs, runTheirs / 2) << where;
    EXPECT_LT(runOurs, runTheirs * 5 / 4) << where;
    if (across) {
      EXPECT_NEAR(a.l, b.l, tolerance) << where;
      EXPECT_NEAR(a.t, b.t, tolerance) << where;
      EXPECT_NEAR(a.b, b.b, tolerance) << where;
    } else {
      EXPECT_NEAR(a.b, b.b, tolerance) << where;
      EXPECT_NEAR(a.l, b.l, tolerance) << where;
      EXPECT_NEAR(a.r, b.r, tolerance) << where;
    }
  }
  // A failed comparison leaves both pictures in the run's kept folder.
  if (HasFailure()) {
    const std::filesystem::path kept = std::filesystem::temp_directory_path();
    std::vector<std::uint8_t> png;
    platform::encode_picture({kWidth, kHeight, 32, ours.bgra}, platform::CodecFormat::png, false,
                             png);
    std::ofstream(kept / "dxf_draw_ours.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::filesystem::copy_file(scratch.path("ezdxf.png"), kept / "dxf_draw_ezdxf.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
