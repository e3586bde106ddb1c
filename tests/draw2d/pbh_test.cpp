#include "draw2d/pbh.h"

#include "platform/raster_dc.h"
#include "platform/recording_dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

using platform::DcCall;
using platform::LOGBRUSH;
using platform::LOGPEN;
using platform::Point;
using platform::RecordingDC;
using platform::Rect;

namespace {

// A line drawn on a recording context, with the pen it was drawn with.
struct Drawn {
  Point from;
  Point to;
  LOGPEN pen;
};

// The lines the calls drew, from the first call at or after `start`.
std::vector<Drawn> LinesOf(const RecordingDC& dc, std::size_t start = 0) {
  std::vector<Drawn> lines;
  Point at;
  LOGPEN pen;
  const auto& calls = dc.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const DcCall& c = calls[i];
    if (c.name == "SelectObject(pen)") {
      pen = LOGPEN{unsigned(c.args[0]), {c.args[1], 0}, platform::COLORREF(c.args[2])};
    } else if (c.name == "MoveTo") {
      at = {c.args[0], c.args[1]};
    } else if (c.name == "LineTo") {
      const Point to{c.args[0], c.args[1]};
      if (i >= start) lines.push_back({at, to, pen});
      at = to;
    }
  }
  return lines;
}

std::size_t IndexOf(const RecordingDC& dc, const std::string& name) {
  const auto& calls = dc.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name == name) return i;
  }
  return calls.size();
}

int CountOf(const RecordingDC& dc, const std::string& name) {
  return int(std::count_if(dc.Calls().begin(), dc.Calls().end(),
                           [&](const DcCall& c) { return c.name == name; }));
}

// Direction of a line in degrees, 0 to 180.
double DirectionOf(const P2& a, const P2& b) {
  double d = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
  if (d < 0) d += 180;
  if (d >= 180 - 1e-9) d -= 180;
  return d;
}

// The distinct directions of the lines of a hatch, rounded to a degree.
std::set<int> DirectionsOf(const P2A& lines) {
  std::set<int> directions;
  for (int k = 0; k + 1 < lines.GetSize(); k += 2) {
    directions.insert(int(std::lround(DirectionOf(lines[k], lines[k + 1]))) % 180);
  }
  return directions;
}

// Sorted offsets of the lines across their common direction.
std::vector<double> OffsetsAcross(const std::vector<Drawn>& lines, double degrees) {
  const double r = degrees * std::numbers::pi / 180;
  const P2 normal(-std::sin(r), std::cos(r));
  std::vector<double> offsets;
  for (const Drawn& d : lines) offsets.push_back(d.from.x * normal.x + d.from.y * normal.y);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end(),
                            [](double a, double b) { return std::abs(a - b) < 2; }),
                offsets.end());
  return offsets;
}

MetricPBH HatchStyle(int hatch, int incline, double interval) {
  MetricPBH style;
  style.SetBStyle(2);
  style.SetBColor(0x0000FF);
  style.SetBHatch(hatch);
  style.SetIncline(incline);
  style.SetInterval(interval);
  return style;
}

class PbhTest : public testing::Test {
 protected:
  void SetUp() override {
    PBH::SetDefaultPenBrush();
    PBH::ResetCounters();
  }
  void TearDown() override { SetUp(); }

  // Selects the pen and brush of a style, as a drawing part does.
  void Select(platform::DC& dc, const MetricPBH& style) {
    LOGPEN lp;
    LOGBRUSH lb;
    PBH::GetHatchPenBrush(&dc, style, &lp, &lb);
    dc.SelectObject(platform::Pen(lp));
    dc.SelectObject(platform::Brush(lb));
  }

  // Hatches a polygon as a drawing part does, on `dc`.
  int HatchPolygon(platform::DC& dc, const MetricPBH& style, const std::vector<Point>& outline,
                   double ratio = 1) {
    Select(dc, style);
    EXPECT_EQ(PBH::StartHatch(&dc), 1);
    dc.Polygon(outline);
    Rect box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const Point& p : outline) {
      box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
             std::max(box.bottom, p.y)};
    }
    return PBH::FlushHatch(&dc, box, ratio, 0);
  }
};

TEST_F(PbhTest, TheDefaultSetStartsEachConversionFromItsClearValues) {
  LOG_PBH& set = PBH::LogPBH;
  EXPECT_FALSE(set.IsActive());
  EXPECT_EQ(set.Term(), 0);
  EXPECT_EQ(set.Init(), 1);
  set.SetUWidth(9);
  EXPECT_EQ(set.Init(), 0);  // active already: reset, still active
  EXPECT_TRUE(set.IsActive());
  EXPECT_EQ(set.GetUWidth(), 3);
  EXPECT_EQ(set.GetULength(), 3);
  EXPECT_EQ(set.GetBHatch(), 1);
  EXPECT_EQ(set.GetHIncline(), 45);
  EXPECT_EQ(set.GetHInterval(), 5.0);
  EXPECT_EQ(set.GetBColor(), 0xFFFFFFu);
  EXPECT_EQ(PBH::SetDefaultPenBrush(), 1);
  EXPECT_FALSE(set.IsActive());
}

TEST_F(PbhTest, AStyleBecomesADrawablePenAndBrushWithTheRestInTheSet) {
  RecordingDC dc;  // 96 DPI
  MetricPBH style = HatchStyle(17, 30, -2);
  style.SetPStyle(13);
  style.SetPWidth(0.5);
  style.SetUWidth(3);
  style.SetULength(2);
  LOGPEN lp;
  LOGBRUSH lb;
  PBH::GetHatchPenBrush(&dc, style, &lp, &lb);
  // The device gets a solid pen and a plain hatched brush ...
  EXPECT_EQ(lp.lopnStyle, 0u);
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lb.lbStyle, 2u);
  EXPECT_EQ(lb.lbHatch, 0u);
  // ... and the set keeps what it cannot draw, in pixels.
  const LOG_PBH set = PBH::GetLogPBH();
  EXPECT_EQ(set.GetPStyle(), 13u);
  EXPECT_EQ(set.GetUWidth(), 11);
  EXPECT_EQ(set.GetULength(), 7);
  EXPECT_EQ(set.GetBHatch(), 17);
  EXPECT_EQ(set.GetHWidth(), 1);
  EXPECT_EQ(set.GetHIncline(), 30);
  EXPECT_EQ(set.GetHInterval(), -2.0);

  // A device hatch stays the device's; the set keeps its Clear hatch.
  PBH::GetHatchPenBrush(&dc, HatchStyle(4, 0, 1), &lp, &lb);
  EXPECT_EQ(lb.lbHatch, 4u);
  EXPECT_EQ(PBH::GetLogPBH().GetBHatch(), 1);
}

TEST_F(PbhTest, MillimetresBecomePixelsAtTheDevicesResolution) {
  RecordingDC screen;
  RecordingDC printer(platform::DeviceCaps{platform::DT_RASPRINTER, 4800, 6800, 600, 600});
  RecordingDC noAttributes;
  platform::DeviceCaps caps{platform::DT_METAFILE, 100, 100, 600, 600};
  caps.attribute_context = false;
  noAttributes.SetDeviceCaps(caps);
  struct Case {
    const platform::DC* dc;
    double mm;
    int pixels;
  } cases[] = {{&screen, 10, 37},    {&screen, 2.25, 8},       {&screen, 0.1, 0}, {&screen, -2, -7},
               {&printer, 2.25, 53}, {&noAttributes, 2.25, 8}, {nullptr, 0.5, 1}};
  for (const Case& c : cases) EXPECT_EQ(MMtoLogPixel(c.dc, c.mm), c.pixels) << c.mm;
}

TEST_F(PbhTest, HatchLinesComeInOddGroupsOfThreeAtTheCodesAngles) {
  const R4 rect(0, 0, 100, 60);
  struct Case {
    unsigned long code;
    long incline;
    std::set<int> directions;
  } cases[] = {{0, 0, {0}},           {1, 0, {90}},      {2, 0, {45}},     {3, 0, {135}},
               {4, 0, {0, 90}},       {5, 0, {45, 135}}, {16, 137, {137}}, {17, 45, {45, 135}},
               {18, 0, {0, 60, 120}}, {16, 90, {90}},    {21, -30, {150}}};
  for (const Case& c : cases) {
    const P2A lines = PBH_GetRotateHatch(rect, c.code, c.incline, 7);
    EXPECT_EQ(DirectionsOf(lines), c.directions) << c.code << " at " << c.incline;
    const int perFamily = lines.GetSize() / 2 / int(c.directions.size());
    EXPECT_EQ(perFamily % 3, 0);
    EXPECT_EQ(perFamily / 3 % 2, 1) << "an odd number of groups";
    // The lines cover the diagonal of the rectangle.
    EXPECT_GE(perFamily * 7, std::hypot(100.0, 60.0));
  }
}

TEST_F(PbhTest, AHugeAreaIsHatchedOverAtMost30000PixelsAboutItsCentre) {
  const P2A lines = PBH_GetRotateHatch(R4(-50000, -50000, 50000, 50000), 0, 0, 1000);
  const R4 extent = lines.GetExtent();
  EXPECT_NEAR(extent.W(), 1.02 * 30000, 1e-6);
  EXPECT_LE(extent.H(), 1.02 * 30000 + 2000);
  EXPECT_NEAR(extent.MX(), 0, 1e-6);
}

TEST_F(PbhTest, ASpacingThatCannotEndTheLinesIsRefused) {
  const R4 rect(0, 0, 100, 100);
  for (double spacing : {0.0, -1.0, std::nan(""), double(INFINITY), 1e-4}) {
    EXPECT_EQ(PBH_GetRotateHatch(rect, 16, 0, spacing).GetSize(), 0) << spacing;
  }
  // The largest area at the smallest spacing a fill can ask for still fits.
  EXPECT_GT(PBH_GetRotateHatch(R4(0, 0, 30000, 30000), 18, 0, 1).GetSize(), 0);
  EXPECT_EQ(PBH_GetRotateHatch(R4(0, 0, 30000, 30000), 18, 0, 0.25).GetSize(), 0);
}

TEST_F(PbhTest, TurningAboutAnOriginIsExactOnTheThirtyDegreeGrid) {
  P2A points;
  points.Add(P2(12, 5));
  PBH_RotateHatch(&points, P2(2, 5), 450);  // 90 degrees, counter-clockwise
  EXPECT_EQ(points[0], P2(2, 15));
  PBH_RotateHatch(&points, P2(2, 5), -30);
  EXPECT_DOUBLE_EQ(points[0].y, 5 + 10 * std::sqrt(3) / 2);
  EXPECT_EQ(points[0].x, 2 + 5.0);
}

TEST_F(PbhTest, AFreeHatchFollowsItsInclineAndSpacingInEitherUnit) {
  struct Case {
    double interval;
    double ratio;
    double spacing;
    double direction;
  } cases[] = {{2, 5, 10, 150},  // drawing units times the ratio, turned the other way
               {-2, 5, 7, 30}};  // millimetres on the device
  for (const Case& c : cases) {
    RecordingDC dc;
    ASSERT_EQ(HatchPolygon(dc, HatchStyle(16, 30, c.interval),
                           {{10, 10}, {210, 10}, {210, 160}, {10, 160}}, c.ratio),
              1);
    const std::size_t clip = IndexOf(dc, "SelectClipPath");
    ASSERT_LT(clip, dc.Calls().size());
    const std::vector<Drawn> lines = LinesOf(dc, clip);
    ASSERT_GT(lines.size(), 10u);
    for (const Drawn& d : lines) {
      EXPECT_NEAR(DirectionOf(P2(d.from.x, d.from.y), P2(d.to.x, d.to.y)), c.direction, 1);
      EXPECT_EQ(d.pen.lopnColor, 0x0000FFu);
    }
    const std::vector<double> offsets = OffsetsAcross(lines, c.direction);
    for (std::size_t i = 1; i < offsets.size(); ++i) {
      EXPECT_NEAR(offsets[i] - offsets[i - 1], c.spacing, 1.5);
    }
    EXPECT_EQ(dc.Calls().back().name, "SelectClipRgn");  // the clip is taken away after
  }
}

TEST_F(PbhTest, HollowSolidAndUnhatchedAreas) {
  RecordingDC dc;
  const std::vector<Point> square{{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  EXPECT_EQ(HatchPolygon(dc, HatchStyle(PBH::HS_Hollow, 0, 1), square), 1);
  EXPECT_TRUE(LinesOf(dc).empty());
  EXPECT_EQ(CountOf(dc, "Rectangle"), 0);

  dc.Clear();
  EXPECT_EQ(HatchPolygon(dc, HatchStyle(PBH::HS_Solid, 0, 1), square), 1);
  const std::size_t rect = IndexOf(dc, "Rectangle");
  ASSERT_LT(rect, dc.Calls().size());
  EXPECT_EQ(dc.Calls()[rect].args, (std::vector<int>{-1, -1, 51, 51}));

  dc.Clear();
  MetricPBH plain;
  Select(dc, plain);
  EXPECT_EQ(PBH::StartHatch(&dc), 0);
  EXPECT_EQ(PBH::FlushHatch(&dc, {0, 0, 50, 50}, 1, 0), 0);
  EXPECT_EQ(CountOf(dc, "BeginPath"), 0);
}

TEST_F(PbhTest, AFaceWithAHoleIsHatchedInsideItsOutlineOnly) {
  platform::RasterDC dc(100, 100, 0xFFFFFFFF);
  Select(dc, HatchStyle(16, 0, 2));  // horizontal lines 2 pixels apart
  ASSERT_EQ(PBH::StartHatch(&dc), 1);
  const Point outer[] = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
  const Point hole[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
  const Point all[] = {outer[0], outer[1], outer[2], outer[3], hole[0], hole[1], hole[2], hole[3]};
  const int counts[] = {4, 4};
  dc.PolyPolygon(all, counts, 2);
  ASSERT_EQ(PBH::FlushHatch(&dc, {10, 10, 90, 90}, 1, 0), 1);
  auto redRow = [&](int y, int x0, int x1) {
    int red = 0;
    for (int x = x0; x < x1; ++x) red += (dc.GetPixel(x, y) == 0x0000FF);
    return red;
  };
  int rowsInside = 0;
  for (int y = 12; y < 38; ++y) rowsInside += redRow(y, 12, 88) > 70;
  EXPECT_GE(rowsInside, 10);
  for (int y = 42; y < 58; ++y) EXPECT_EQ(redRow(y, 42, 58), 0) << y;
  for (int y = 0; y < 9; ++y) EXPECT_EQ(redRow(y, 0, 100), 0) << y;
}

TEST_F(PbhTest, TheSuitesHatchesOnLines) {
  PBH::GetHatchPenBrush(0, 1, 0, 3, 3, 2, 0x00FF00, 21, 2, 0, 1, nullptr, nullptr);
  P2A lines;
  for (int k = 0; k < 8; ++k) {
    lines.Add(P2(0, 10 * k));
    lines.Add(P2(100, 10 * k));
  }
  const LOGPEN pen{0, {1, 0}, 0};
  auto draw = [&](long code, double interval) {
    auto dc = std::make_unique<RecordingDC>();
    EXPECT_EQ(PBH::DrawHatch(dc.get(), lines, pen, LOGBRUSH{2, 0x00FF00, std::uintptr_t(code)}, 0,
                             interval),
              1);
    return dc;
  };

  // Solid and dashed by line: the first line solid, the next dashed.
  auto dc = draw(21, 5);
  std::set<int> solidRows;
  std::set<int> dashedRows;
  for (const Drawn& d : LinesOf(*dc)) {
    EXPECT_EQ(d.pen.lopnColor, 0x00FF00u);
    EXPECT_EQ(d.pen.lopnWidth.x, 2);
    (d.to.x - d.from.x >= 99 ? solidRows : dashedRows).insert(d.from.y);
  }
  EXPECT_EQ(solidRows, (std::set<int>{0, 20, 40, 60}));
  EXPECT_EQ(dashedRows, (std::set<int>{10, 30, 50, 70}));

  // Groups of four: 44 draws lines 1 (dashed), 2 and 3 (solid) of each group.
  dc = draw(44, 5);
  std::set<int> rows;
  for (const Drawn& d : LinesOf(*dc)) rows.insert(d.from.y);
  EXPECT_EQ(rows, (std::set<int>{10, 20, 30, 50, 60, 70}));

  // Circle marks one interval apart along each line, radius a quarter.
  dc = draw(84, 20);
  EXPECT_EQ(CountOf(*dc, "Ellipse"), 8 * 5);
  const DcCall& first = dc->Calls()[IndexOf(*dc, "Ellipse")];
  EXPECT_EQ(first.args, (std::vector<int>{5, -5, 15, 5}));
  // The smallest dot is a pixel at 96 DPI.
  dc = draw(89, 50);
  EXPECT_EQ(CountOf(*dc, "SetPixel"), 8 * 2);
  EXPECT_EQ(CountOf(*dc, "Ellipse"), 0);
  // Marks too many to draw are refused.
  auto many = std::make_unique<RecordingDC>();
  EXPECT_EQ(PBH::DrawHatch(many.get(), lines, pen, LOGBRUSH{2, 0, 81}, 0, 0.001), 0);
  EXPECT_EQ(CountOf(*many, "Ellipse"), 0);

  // A lattice: the lines twice, turned both ways.
  dc = draw(155, 5);
  int turnedUp = 0;
  for (const Drawn& d : LinesOf(*dc)) {
    const double direction = DirectionOf(P2(d.from.x, d.from.y), P2(d.to.x, d.to.y));
    const bool up = std::abs(direction - 33.69) < 1;
    EXPECT_TRUE(up || std::abs(direction - 146.31) < 1) << direction;
    turnedUp += up;
  }
  EXPECT_EQ(LinesOf(*dc).size(), 16u);
  EXPECT_EQ(turnedUp, 8);

  // Any other code covers the lines' extent with white.
  dc = draw(30, 5);
  const DcCall& cover = dc->Calls()[IndexOf(*dc, "Rectangle")];
  EXPECT_EQ(cover.args, (std::vector<int>{-1, -1, 101, 71}));
  EXPECT_EQ(dc->Calls()[IndexOf(*dc, "SelectObject(brush)")].args[1], 0xFFFFFF);

  auto empty = std::make_unique<RecordingDC>();
  EXPECT_EQ(PBH::DrawHatch(empty.get(), P2A(), pen, LOGBRUSH{2, 0, 21}, 0, 5), 0);
}

TEST_F(PbhTest, DashedLinesArePatternedStepByStepOnRasterDevices) {
  RecordingDC dc;
  dc.SelectObject(platform::Pen(platform::PS_DASH, 0, 0));
  PBH::DrawNoSolidLine(&dc, {0, 0}, {30, 0});
  // Step 1.5 pixels; the pattern draws at phases 2 and 9 and moves at 7, of 10.
  EXPECT_EQ(dc.Listing(),
            "SelectObject(pen)(1, 0, 0, -1)\n"
            "SelectObject(pen)(0, 0, 0, -1)\n"
            "LineTo(3, 0)\n"
            "MoveTo(10, 0)\n"
            "LineTo(13, 0)\n"
            "LineTo(18, 0)\n"
            "MoveTo(25, 0)\n"
            "LineTo(28, 0)\n"
            "SelectObject(pen)(1, 0, 0, -1)\n");

  // On a metafile the dashed pen draws the segment itself.
  RecordingDC meta(platform::DeviceCaps{platform::DT_METAFILE, 1000, 1000});
  meta.SelectObject(platform::Pen(platform::PS_DASH, 0, 0));
  PBH::DrawNoSolidLine(&meta, {0, 0}, {30, 0});
  EXPECT_EQ(LinesOf(meta).size(), 1u);
  EXPECT_EQ(LinesOf(meta)[0].pen.lopnStyle, unsigned(platform::PS_DASH));

  // A segment of no length draws nothing.
  RecordingDC none;
  PBH::DrawNoSolidLine(&none, {5, 5}, {5, 5});
  EXPECT_TRUE(none.Calls().empty());
}

TEST_F(PbhTest, ADashDotPolylineCarriesItsPatternAcrossVertices) {
  RecordingDC joined;
  joined.SelectObject(platform::Pen(platform::PS_DASHDOT, 0, 0));
  PBH::NoSolidPolyline(&joined, {{0, 0}, {40, 0}, {40, 40}});
  RecordingDC apart;
  apart.SelectObject(platform::Pen(platform::PS_DASHDOT, 0, 0));
  PBH::DrawNoSolidLine(&apart, {0, 0}, {40, 0});
  apart.MoveTo(1000, 1000);  // away from the vertex: the pattern starts again
  PBH::DrawNoSolidLine(&apart, {40, 0}, {40, 40});
  // Each dash-dot segment ends with a line to its end point, so the second
  // continues from there with the running phase.
  const auto joinedLines = LinesOf(joined);
  const auto apartLines = LinesOf(apart);
  ASSERT_FALSE(joinedLines.empty());
  // The pattern is not started again at the vertex.
  EXPECT_EQ(std::count_if(joined.Calls().begin(), joined.Calls().end(),
                          [](const DcCall& c) {
                            return c.name == "MoveTo" && c.args == std::vector<int>{40, 0};
                          }),
            0);
  std::vector<Point> joinedSecond;
  std::vector<Point> apartSecond;
  for (const Drawn& d : joinedLines) {
    if (d.from.x == 40 && d.to.x == 40) joinedSecond.push_back(d.to);
  }
  for (const Drawn& d : apartLines) {
    if (d.from.x == 40 && d.to.x == 40) apartSecond.push_back(d.to);
  }
  EXPECT_NE(joinedSecond, apartSecond);
}

TEST_F(PbhTest, DecoratedBands) {
  auto styled = [](unsigned style, int userWidth, int userLength) {
    LOGPEN lp;
    LOGBRUSH lb;
    PBH::GetHatchPenBrush(style, 1, 0, userWidth, userLength, 0, 0, 0, 0, 0, 1, &lp, &lb);
  };
  // A band narrower than a pixel is the plain line.
  styled(10, 0, 4);
  RecordingDC plain;
  PBH::NoSolidLine(&plain, {0, 0}, {100, 0});
  ASSERT_EQ(LinesOf(plain).size(), 1u);

  // Style 10: two border lines per cell, half the band width off the line.
  styled(10, 10, 20);
  RecordingDC border;
  PBH::NoSolidLine(&border, {0, 50}, {100, 50});
  const auto lines = LinesOf(border);
  ASSERT_EQ(lines.size(), 10u);  // five cells of 20
  std::set<int> ys;
  for (const Drawn& d : lines) ys.insert(d.from.y);
  EXPECT_EQ(ys, (std::set<int>{45, 55}));

  // Style 11: the two diagonals of each cell.
  styled(11, 10, 20);
  RecordingDC cross;
  PBH::NoSolidLine(&cross, {0, 50}, {100, 50});
  EXPECT_EQ(LinesOf(cross).size(), 10u);
  for (const Drawn& d : LinesOf(cross)) EXPECT_NE(d.from.y, d.to.y);

  // A line shorter than a step takes the six short forms in turn.
  styled(13, 10, 50);
  std::vector<std::pair<Point, Point>> forms;
  for (int i = 0; i < 6; ++i) {
    RecordingDC dc;
    PBH::NoSolidLine(&dc, {0, 50}, {20, 50});
    ASSERT_EQ(LinesOf(dc).size(), 1u);
    forms.emplace_back(LinesOf(dc)[0].from, LinesOf(dc)[0].to);
  }
  EXPECT_EQ(forms[0], forms[3]);  // the plain line
  EXPECT_NE(forms[1], forms[0]);
  EXPECT_NE(forms[2], forms[1]);
  EXPECT_NE(forms[4], forms[1]);
  EXPECT_NE(forms[5], forms[2]);

  // Style 14 draws an arc per cell, rising half the band from the line.
  styled(14, 10, 20);
  platform::RasterDC raster(120, 100, 0xFFFFFFFF);
  PBH::NoSolidLine(&raster, {0, 50}, {100, 50});
  int top = 100;
  int bottom = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (raster.GetPixel(x, y) == 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_NEAR(top, 45, 1);
  EXPECT_NEAR(bottom, 55, 1);
}

TEST_F(PbhTest, CirclesAreOneEllipseWhenSolidAndDashedChordsOtherwise) {
  RecordingDC solid;
  PBH::NoSolidCircle(&solid, {100, 100}, {130, 100}, {130, 100});
  EXPECT_EQ(CountOf(solid, "Ellipse"), 1);
  EXPECT_EQ(solid.Calls()[IndexOf(solid, "Ellipse")].args, (std::vector<int>{70, 130, 130, 70}));
  RecordingDC arc;
  PBH::NoSolidCircle(&arc, {100, 100}, {130, 100}, {100, 130});
  EXPECT_EQ(arc.Calls()[IndexOf(arc, "Arc")].args,
            (std::vector<int>{70, 130, 130, 70, 100, 130, 130, 100}));

  PBH::GetHatchPenBrush(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, nullptr, nullptr);
  std::vector<Point> points;
  PBH::GetCirclePoints(&points, {0, 0}, {10, 0}, {10, 0});
  // Radius 10: 36-degree chords, the whole circle.
  EXPECT_EQ(points.size(), 13u);
  EXPECT_EQ(points.front(), points.back());
  // An arc across 0 degrees runs counter-clockwise through it.
  PBH::GetCirclePoints(&points, {0, 0}, {87, -50}, {87, 50});
  for (const Point& p : points) EXPECT_GT(p.x, 80);
  PBH::GetCirclePoints(&points, {0, 0}, {1000, 0}, {1000, 0});
  EXPECT_EQ(points.size(), 75u);  // clamped to 5 degrees

  // A decorated circle of no radius and no step still ends.
  LOGPEN lp;
  LOGBRUSH lb;
  PBH::GetHatchPenBrush(12, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, &lp, &lb);
  PBH::GetCirclePoints(&points, {0, 0}, {0, 0}, {0, 0});
  EXPECT_LE(points.size(), 10u);
}

}  // namespace
