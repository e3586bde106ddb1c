/*
 * Checks how parts are drawn by recording the device calls instead of looking at pixels. A test
 * builds a part or model, draws it on a RecordingDC, usually through the fixture's view, then
 * filters the log by call name and compares counts, coordinates, colours and order. The view maps
 * one unit to one pixel with y turned over, so expected coordinates can be worked out by hand.
 * Tests that call DrawFace or DrawFaceLine directly run Make2d and then Make2dS first, a step Draw
 * does not need from its caller. The fixture resets the shared state of PBH after each test.
 */
#include "draw2d/parts_draw.h"

#include "draw2d/pbh.h"
#include "draw2d/text_draw.h"
#include "model/parts_array.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::DcCall;
using platform::RecordingDC;

namespace {

// Seen from above, one model unit a pixel: (x, y) lands on (x, 1000 - y).
struct View {
  Prj prj{Eye('n')};
  Scale scale;
  View() {
    // The vertical range runs from 1000 down to 0, which turns the model's upward y into downward
    // rows: a y of 100 lands on row 900.
    scale.Set(0, 1000, 1000, 0, R4(0, 0, 1000, 1000));
    scale.SetS(1.0, 0);
  }
};

std::vector<DcCall> CallsNamed(const RecordingDC& dc, const std::string& name) {
  std::vector<DcCall> out;
  for (const DcCall& c : dc.Calls()) {
    if (c.name == name) out.push_back(c);
  }
  return out;
}

int CountOf(const RecordingDC& dc, const std::string& name) {
  return int(CallsNamed(dc, name).size());
}

std::vector<P3> Square(double x, double y, double side, double z) {
  return {{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}};
}

class PartsDrawTest : public testing::Test {
 protected:
  void TearDown() override {
    PBH::SetDefaultPenBrush();
    PBH::ResetCounters();
  }
  // Draws the part on `dc` with a solid white brush selected.
  int DrawPart(Parts& part, RecordingDC& dc, int count = -1) {
    // The brush is the grey 0xC8C8C8, the base from which the shaded face colours in the tests are
    // worked out. A count of -1 draws every element.
    dc.SelectObject(platform::Brush(0xC8C8C8));
    return Draw(part, &dc, view.prj, view.scale, count);
  }
  View view;
};

TEST_F(PartsDrawTest, PenColoursStayOffBlackAndWhite) {
  struct Case {
    platform::COLORREF pen;
    platform::COLORREF drawn;
  };
  // Too dark a colour becomes 0x404040 and white becomes 0xC0C0C0. The limits do not apply to
  // single channels: 0x0000FF passes unchanged although two of its channels are 0.
  for (const Case& c : {Case{0x000000, 0x404040}, Case{0xFFFFFF, 0xC0C0C0},
                        Case{0x0000FF, 0x0000FF}, Case{0x102030, 0x404040}}) {
    EXPECT_EQ(DrawnPenColor(c.pen), c.drawn) << std::hex << c.pen;
  }
  // The part's lines take the adjusted colour, its texts the given one.
  PartsA model;
  Parts1 part;
  part.SetColor(0x000000);
  part.SetLine(P3(0, 0, 0), P3(10, 10, 0));
  model.Add(part);
  RecordingDC dc;
  const platform::Pen before = dc.GetCurrentPen();
  EXPECT_EQ(Draw(model, &dc, view.prj, view.scale), 1);
  EXPECT_EQ(CallsNamed(dc, "SetTextColor").front().args[0], 0x000000);
  EXPECT_EQ(CallsNamed(dc, "SelectObject(pen)").front().args[2], 0x404040);
  EXPECT_EQ(CountOf(dc, "LineTo"), 1);
  // The context gets its objects and modes back.
  EXPECT_EQ(dc.GetCurrentPen(), before);
  EXPECT_EQ(dc.GetBkMode(), platform::OPAQUE);
}

TEST_F(PartsDrawTest, EmptyModelDrawsNothing) {
  PartsA model;
  RecordingDC dc;
  EXPECT_EQ(Draw(model, &dc, view.prj, view.scale), 1);
  EXPECT_TRUE(dc.DrawnBox().empty());
}

TEST_F(PartsDrawTest, FacesArePaintedFarthestFirstAndTiesKeepTheirOrder) {
  Parts part;
  part.SetCalcFace(0);
  part.SetFace(Square(0, 0, 10, 5), 1);     // 0: near
  part.SetFace(Square(100, 0, 10, 0), 1);   // 1: far, tie with 2 and 3
  part.SetFace(Square(200, 0, 10, 0), 1);   // 2
  part.SetFace(Square(300, 0, 10, 0), 1);   // 3
  part.SetFace(Square(400, 0, 10, -5), 1);  // 4: farthest
  RecordingDC dc;
  EXPECT_EQ(DrawPart(part, dc), 1);
  std::vector<int> order;
  // The squares start 100 units apart, so the first point's x divided by 100 gives back the index
  // of the face.
  for (const DcCall& c : CallsNamed(dc, "Polygon")) order.push_back(c.points[0].x / 100);
  // Seen from above, a larger z is nearer: -5 comes first, the three faces at 0 keep the order
  // they were added in, and 5 is painted last, over the others. An unstable sort could break the
  // order of the middle three.
  EXPECT_EQ(order, (std::vector<int>{4, 1, 2, 3, 0}));
}

TEST_F(PartsDrawTest, FaceCases) {
  struct Case {
    const char* what;
    std::vector<P3> corners;
    int calcFace;
    int polygons;               // Polygon calls
    platform::COLORREF filled;  // brush selected for the fill, calcFace 1
  };
  // A shaded face makes two Polygon calls, fill and outline. The turning sense of the corners
  // decides visibility: anticlockwise from above faces the eye, clockwise is dropped. At 45
  // degrees the grey 0xC8 (200) times cos 45 gives 141, or 0x8D. A zero in the last column skips
  // the brush check.
  const std::vector<Case> cases = {
      {"facing the eye keeps the brush colour", Square(0, 0, 10, 0), 1, 2, 0xC8C8C8},
      {"turned away from the viewer is left out", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, 1, 0, 0},
      {"tilted by 45 degrees is darkened",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}},
       1,
       2,
       0x8D8D8D},
      {"unshaded is one polygon in the brush", Square(0, 0, 10, 0), 0, 1, 0},
      {"a triangle is a polygon of four points", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts part;
    part.SetCalcFace(c.calcFace);
    part.SetFace(c.corners, 1);
    RecordingDC dc;
    DrawPart(part, dc);
    const auto polygons = CallsNamed(dc, "Polygon");
    ASSERT_EQ(int(polygons.size()), c.polygons);
    if (c.polygons > 0) {
      ASSERT_EQ(polygons[0].points.size(), 4u);
      if (c.corners.size() == 3) EXPECT_EQ(polygons[0].points[2], polygons[0].points[3]);
    }
    if (c.filled != 0) {
      // The shaded brush, then the hollow one for the outline.
      const auto brushes = CallsNamed(dc, "SelectObject(brush)");
      // The log starts with the brush DrawPart selected, so the shaded brush is found at index 1
      // and the hollow one at 2.
      ASSERT_GE(brushes.size(), 3u);
      EXPECT_EQ(brushes[1].args[1], int(c.filled)) << std::hex << brushes[1].args[1];
      EXPECT_EQ(brushes[2].args[0], int(platform::BS_NULL));
    }
  }
}

TEST_F(PartsDrawTest, FaceSwitchOffAndNoAttributeContext) {
  Parts part;
  part.SetFace(Square(0, 0, 10, 0), 1);
  RecordingDC dc;
  part.SetDrawFace(0);
  DrawPart(part, dc);
  EXPECT_EQ(CountOf(dc, "Polygon"), 0);

  part.SetDrawFace(1);
  platform::DeviceCaps caps{platform::DT_RASDISPLAY, 1000, 1000};
  caps.attribute_context = false;
  RecordingDC metafile(caps);
  part.Make2d(view.prj);
  part.Make2dS(view.scale);
  EXPECT_EQ(DrawFace(part, &metafile, view.scale, -1), 0);
}

TEST_F(PartsDrawTest, OutlinedFacesLeaveOutOneAndTwoCorners) {
  Parts part;
  part.SetFace(Square(0, 0, 10, 0), 1);
  // The faces with two corners and one sit between x = 50 and 70, a range nothing else uses, so a
  // line drawn for them would show up in the coordinate check at the end.
  part.SetFace(std::vector<P3>{{50, 0, 0}, {60, 0, 0}}, 0);
  part.SetFace(std::vector<P3>{{70, 0, 0}}, 0);
  part.SetFace(std::vector<P3>{{100, 0, 0}, {110, 0, 0}, {115, 5, 0}, {110, 10, 0}, {100, 10, 0}},
               0);
  part.Make2d(view.prj);
  part.Make2dS(view.scale);
  RecordingDC dc;
  EXPECT_EQ(DrawFaceLine(part, &dc, view.scale, -1), 1);
  // The square closed (four sides), the pentagon open (four sides).
  EXPECT_EQ(CountOf(dc, "LineTo"), 8);
  for (const DcCall& c : CallsNamed(dc, "LineTo")) EXPECT_TRUE(c.args[0] < 50 || c.args[0] >= 100);
}

TEST_F(PartsDrawTest, CirclesFillWithEllipseOrChordAlongTheArc) {
  Parts part;
  part.SetCircle(P3(100, 100, 0), 20, 1);
  // A quarter circle from the right to the top. Its centre lands on (300, 900), so the expected
  // box starts at 280 and 880 and ends at 321 and 921, the cut-off values of 321.5 and 921.5.
  part.SetCircle(P3(300, 100, 0), 20, 1, P3(320, 100, 0), P3(300, 120, 0));
  RecordingDC dc;
  DrawPart(part, dc);
  ASSERT_EQ(CountOf(dc, "Ellipse"), 2);  // the full circle's fill and outline
  const auto chords = CallsNamed(dc, "Chord");
  const auto arcs = CallsNamed(dc, "Arc");
  ASSERT_EQ(chords.size(), 1u);
  ASSERT_EQ(arcs.size(), 1u);
  // The fill runs between the same radii as the outline.
  EXPECT_EQ(std::vector<int>(chords[0].args.begin() + 4, chords[0].args.end()),
            std::vector<int>(arcs[0].args.begin() + 4, arcs[0].args.end()));
  // The box from centre - r to centre + r + 1.5.
  EXPECT_EQ(std::vector<int>(chords[0].args.begin(), chords[0].args.begin() + 4),
            (std::vector<int>{280, 880, 321, 921}));
}

TEST_F(PartsDrawTest, SplineStepsFollowItsSize) {
  struct Case {
    double size;
    int lines;  // (4 - 1) x steps per span
  };
  // Four points make three spans: 3 x 5 steps give 15 lines for the small curve, 3 x 20 give 60
  // for the large one.
  for (const Case& c : {Case{72, 15}, Case{200, 60}}) {
    Parts part;
    P3A points;
    for (int i = 0; i < 4; ++i) points.Add(P3(100 + c.size * i / 3, 100 + (i % 2) * c.size, 0));
    part.SetSpline(points, 0);
    RecordingDC dc;
    DrawPart(part, dc);
    EXPECT_EQ(CountOf(dc, "LineTo"), c.lines) << c.size;
  }
}

TEST_F(PartsDrawTest, EdgesOfTypeNOnly) {
  Parts part;
  part.SetEdge(P3(0, 0, 0), P3(10, 0, 0), 'N', -1, -1, 0);
  part.SetEdge(P3(0, 10, 0), P3(10, 10, 0), 'l', -1, -1, 0);
  part.SetEdge(P3(0, 20, 0), P3(10, 20, 0), '-', -1, -1, 0);
  RecordingDC dc;
  DrawPart(part, dc);
  ASSERT_EQ(CountOf(dc, "LineTo"), 1);
  EXPECT_EQ(CallsNamed(dc, "LineTo")[0].args[1], 1000);
}

TEST_F(PartsDrawTest, CountThinsLines) {
  struct Case {
    int count;
    int drawn;
  };
  Parts part;
  for (int i = 0; i < 95; ++i) part.SetLine(P3(i, 0, 0), P3(i, 10, 0));
  for (const Case& c : {Case{-1, 95}, Case{0, 95}, Case{10, 11}, Case{200, 95}}) {
    RecordingDC dc;
    DrawPart(part, dc, c.count);
    const auto lines = CallsNamed(dc, "LineTo");
    EXPECT_EQ(int(lines.size()), c.drawn) << c.count;
    if (c.count == 10) EXPECT_EQ(lines.back().args[0], 90);
  }
}

TEST_F(PartsDrawTest, PointSizeFollowsTheResolution) {
  Parts part;
  part.SetPoint(P3(100, 100, 0));
  for (int dpi : {96, 600}) {
    platform::DeviceCaps caps{platform::DT_RASPRINTER, 5000, 5000};
    caps.dpi_x = caps.dpi_y = dpi;
    RecordingDC dc(caps);
    DrawPart(part, dc);
    // Half the side of the mark, cut to whole pixels: 96 dpi gives 3.02 and so 3, 600 dpi gives
    // 18.9 and so 18.
    const int h = int(dpi * 0.03149655900092915);
    const auto rects = CallsNamed(dc, "Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args, (std::vector<int>{100 - h, 900 - h, 100 + h, 900 + h})) << dpi;
  }
}

TEST_F(PartsDrawTest, SharpVerticesAndSelectedLinesAreMarked) {
  Parts part;
  part.SetVertex(P3(10, 10, 0), 1);
  part.SetVertex(P3(20, 10, 0), 0);
  part.SetLine(P3(100, 100, 0), P3(200, 100, 0));
  part.SelectLine(0);
  RecordingDC dc;
  DrawPart(part, dc);
  // The vertex lands on (10, 990) and its circle reaches 2 pixels each way; the boxes on both ends
  // of the selected line reach 3.
  EXPECT_EQ(CallsNamed(dc, "Ellipse").at(0).args, (std::vector<int>{8, 988, 12, 992}));
  const auto marks = CallsNamed(dc, "Rectangle");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].args, (std::vector<int>{97, 897, 103, 903}));
  EXPECT_EQ(marks[1].args, (std::vector<int>{197, 897, 203, 903}));
}

// ---- Texts

TEST_F(PartsDrawTest, LabelsAreCentredOnTheirPoints) {
  Parts part;
  part.SetName(P3(100, 100, 0), L"a rather long name");
  part.SetText(P3(200, 100, 0), L"t");
  RecordingDC dc;
  DrawPart(part, dc);
  const auto texts = CallsNamed(dc, "DrawText");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, L"t");  // names come last
  EXPECT_EQ(texts[0].args, (std::vector<int>{195, 895, 205, 905, 293}));
  EXPECT_EQ(texts[1].text, L"a rather long name");
  // Names only when every element is drawn.
  RecordingDC thinned;
  DrawPart(part, thinned, 10);
  EXPECT_EQ(CountOf(thinned, "DrawText"), 1);
}

TEST_F(PartsDrawTest, TrueTypeTextMethodCases) {
  struct Case {
    const char* what;
    int technology;
    double scale;  // pixels per model unit
    int changeScale;
    bool outline;
  };
  const std::vector<Case> cases = {
      {"fixed size on a display: text output", platform::DT_RASDISPLAY, 30, 0, false},
      {"scaled to 300 pixels: outlines", platform::DT_RASDISPLAY, 30, 1, true},
      {"scaled to 600 pixels: text output", platform::DT_RASDISPLAY, 60, 1, false},
      {"printer: outlines", platform::DT_RASPRINTER, 1, 0, true},
      {"plotter: hollow outlines", platform::DT_PLOTTER, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts part;
    part.SetTextH(P3(10, 10, 0), L"AB", 5, 10, 0, 0, L"DejaVu Sans", c.changeScale);
    Scale scale;
    // Showing 1000 / scale units on 1000 pixels makes one unit c.scale pixels: at 30 a text 10
    // units high is 300 pixels, at 60 it is 600.
    scale.Set(0, 1000, 1000, 0, R4(0, 0, 1000.0 / c.scale, 1000.0 / c.scale));
    RecordingDC dc(platform::DeviceCaps{c.technology, 1000, 1000});
    dc.SelectObject(platform::Brush(0x00FF00));
    Draw(part, &dc, view.prj, scale, -1);
    EXPECT_EQ(CountOf(dc, "PolyPolygon") > 0, c.outline);
    EXPECT_EQ(CountOf(dc, "TextOut") > 0, !c.outline);
    if (c.technology == platform::DT_PLOTTER) {
      const auto brushes = CallsNamed(dc, "SelectObject(brush)");
      EXPECT_TRUE(std::any_of(brushes.begin(), brushes.end(),
                              [](const DcCall& b) { return b.args[0] == int(platform::BS_NULL); }));
    }
  }
}

// Texts the face's own glyphs cannot show (characters it lacks, letters
// that join or run right to left) go through the device's text output,
// which shapes them in faces that have them, where outlines would serve.
TEST_F(PartsDrawTest, TextsTheFaceCannotShowGoThroughTextOutput) {
  for (const std::wstring text : {L"שלום", L"سلام", L"नमस्ते", L"日本 AB"}) {
    Parts part;
    part.SetTextH(P3(10, 10, 0), text, 5, 10, 0, 0, L"ＭＳ ゴシック", 1);
    Scale scale;
    scale.Set(0, 1000, 1000, 0, R4(0, 0, 1000.0 / 30, 1000.0 / 30));
    // A printer is used because it normally gets texts as outlines, so TextOut here can only come
    // from the characters of the text.
    RecordingDC dc(platform::DeviceCaps{platform::DT_RASPRINTER, 1000, 1000});
    Draw(part, &dc, view.prj, scale, -1);
    const bool outlined = text == L"日本 AB";
    EXPECT_EQ(CountOf(dc, "PolyPolygon") > 0, outlined);
    EXPECT_EQ(CountOf(dc, "TextOut") > 0, !outlined);
  }
}

TEST_F(PartsDrawTest, TextBoxIsDrawnWhenSlantedOrTall) {
  struct Case {
    int ch;
    double ry;
    bool box;
  };
  // The limit lies between heights 20 and 21 for an upright text; at 20 a slant of 15 is enough to
  // bring the box.
  for (const Case& c : {Case{20, 0, false}, Case{21, 0, true}, Case{20, 15, true}}) {
    RecordingDC dc;
    DrawTTTextOut(&dc, P2(100, 100), 0, L"Ab", c.ch, 0, 0, c.ry, L"DejaVu Sans", 100);
    EXPECT_EQ(CountOf(dc, "TextOut"), 1);
    EXPECT_EQ(CountOf(dc, "Polyline"), c.box ? 1 : 0) << c.ch << " " << c.ry;
  }
}

TEST_F(PartsDrawTest, VerticalOutlinesDropTheVerticalFaceMark) {
  RecordingDC dc(platform::DeviceCaps{platform::DT_RASPRINTER, 1000, 1000});
  Parts part;
  part.SetTextV(P3(10, 10, 0), L"縦", 10, 10, 0, 0, L"@ＭＳ ゴシック", 0);
  Draw(part, &dc, view.prj, view.scale, -1);
  const auto fonts = CallsNamed(dc, "SelectObject(font)");
  ASSERT_FALSE(fonts.empty());
  // A leading @ marks the vertical variant of a Windows font. The outlines are taken from the face
  // without it.
  EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                          [](const DcCall& c) { return c.text == L"ＭＳ ゴシック"; }));
  EXPECT_EQ(CountOf(dc, "PolyPolygon"), 1);
}

TEST_F(PartsDrawTest, TooLongOutlineAsksToSplitTheText) {
  RecordingDC dc;
  // 400 dense characters go past what the outline drawing takes; the text is then given up as a
  // whole, and a message asking to split it is written at (0, 0).
  DrawTTOutline(&dc, P2(100, 100), 0, std::wstring(400, L'鬱'), 40, 0, 0, 0, L"", 100);
  EXPECT_EQ(CountOf(dc, "PolyPolygon"), 0);
  const auto texts = CallsNamed(dc, "TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, L"文字列を分割して指定してください");
  EXPECT_EQ(texts[0].args, (std::vector<int>{0, 0}));
}

TEST_F(PartsDrawTest, TextBoxIsKeptFromTheFirstDrawing) {
  Parts part;
  part.SetTextH(P3(10, 10, 0), L"AB", 5, 10, 0, 0, L"DejaVu Sans", 0);
  ASSERT_EQ(part.GetTextH(0).GetExtent().GetCount(), 0);
  RecordingDC dc;
  DrawPart(part, dc);
  const P2A first = part.GetTextH(0).GetExtent();
  EXPECT_EQ(first.GetCount(), 5);
  Scale other;
  // This scale shows 100 pixels a unit where the first drawing had one. The exact comparison below
  // therefore checks that the stored box is left alone and not measured again.
  other.Set(0, 1000, 1000, 0, R4(0, 0, 10, 10));
  Draw(part, &dc, view.prj, other, -1);
  const P2A second = part.GetTextH(0).GetExtent();
  ASSERT_EQ(second.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first[i], second[i]);
}

}  // namespace
