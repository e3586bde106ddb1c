/*
 * Builds small drawings in memory, writes them as DXF and checks the result in three ways: the raw
 * bytes, the entities DxfIn reads back, and the report of ezdxf as an independent reader. Whole
 * drawings go through PartsA_ExportDXF into a scratch folder; cases that pick the writer's 2D or
 * 3D mode call the converters through written() and get the bytes directly. A drawing whose
 * elements share one height comes out in 2D coordinates, so the circle case adds a line of some
 * height to reach the 3D form as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/dxf/dxf_in.h"
#include "formats/dxf/dxf_out.h"
#include "formats/dxf/dxf_to_parts.h"
#include "formats/dxf/parts_to_dxf.h"
#include "geometry/color.h"
#include "geometry/scale.h"
#include "geometry/spline.h"
#include "model/parts_array.h"
#include "tests/formats/dxf/dxf_test_support.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// Colours of the DXF palette (COLORREF: blue, green, red from the high byte
// down), which read back as they were written.
constexpr std::uint32_t kRed = 0x00007F;
// In the layer tables and entities below, the three colours appear as palette numbers: red as 1,
// green as 3, blue as 5.
constexpr std::uint32_t kGreen = 0x007F00;
constexpr std::uint32_t kBlue = 0x7F0000;

Parts1 part_of(const wchar_t* layer, std::uint32_t color) {
  Parts1 part;
  part.SetLayer(layer);
  part.SetColor(color);
  return part;
}

// Takes the list by value and moves the parts out of that copy, so a braced list of named parts
// leaves the originals usable afterwards.
PartsA drawing_of(std::vector<Parts1> parts) {
  PartsA drawing;
  for (Parts1& part : parts) drawing.Add(std::move(part));
  return drawing;
}

// Uses EXPECT rather than ASSERT because a fatal assertion can't return from a function with a
// result. After a failed read the test goes on with whatever the Dxf holds, so callers assert the
// sizes before they index.
Dxf read_file(const std::wstring& file) {
  Dxf dxf;
  EXPECT_EQ(DxfIn().Read(file, &dxf), 1);
  return dxf;
}

// Keeps the order of the tables and of the layers in them, so a comparison also checks the order
// in which layers were registered.
std::vector<std::pair<std::wstring, int>> layers_of(const Dxf& dxf) {
  std::vector<std::pair<std::wstring, int>> layers;
  for (const DxfTable& table : dxf.tables.tables) {
    for (const DxfLayer& layer : table.layers) layers.emplace_back(layer.name, layer.color);
  }
  return layers;
}

// For points that went through sines and cosines on the way; untouched coordinates are compared
// with ==.
bool near(const P3& a, const P3& b) { return a.Near(b, 1e-9); }

// What a test compares of a part: layer, colour and elements by their
// coordinates.
struct Contents {
  std::wstring layer;
  std::uint32_t color;
  std::vector<std::pair<P3, P3>> lines;
  std::vector<std::vector<P3>> faces;
  std::vector<TextH> texts;
  // Runs parallel to texts: textPoints[i] is the resolved position of texts[i].
  std::vector<P3> textPoints;
};

// Lines and texts refer to positions held by their part. Resolving them to coordinates lets two
// parts compare equal even if their positions are numbered differently.
Contents contents_of(const Parts1& part) {
  Contents c{part.GetLayer(), part.GetColor(), {}, {}, {}, {}};
  for (const Line1& l : part.Lines().Elements()) {
    c.lines.emplace_back(part.GetPosition(l.GetLineS()), part.GetPosition(l.GetLineE()));
  }
  for (int i = 0; i < part.GetFaceCount(); ++i) {
    const P3A corners = part.GetPAFace(i);
    c.faces.emplace_back(corners.GetData(), corners.GetData() + corners.GetCount());
  }
  for (const TextH& t : part.TextsH().Elements()) {
    c.texts.push_back(t);
    c.textPoints.push_back(part.GetPosition(t.GetPoint()));
  }
  return c;
}

TEST(PartsToDxf, ADrawingPassesEzdxfsAuditAndReadsBackTheSame) {
  Parts1 walls = part_of(L"Walls", kRed);
  // The differing heights of these lines keep the drawing from counting as flat, so z values are
  // written too.
  walls.SetLine(P3(0, 0, 0), P3(10, 0, 5));
  walls.SetLine(P3(10, 0, 5), P3(10.5, 7.25, -3));
  Parts1 notes = part_of(L"Notes 日本", kBlue);
  notes.SetTextH(P3(3, 4, 0), L"Note 日本", 2.0, 2.5, 30, 0, L"", 1);
  Parts1 faces = part_of(L"Faces", kGreen);
  faces.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1));
  faces.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1), P3(0, 1, 1));
  const PartsA drawing = drawing_of({walls, notes, faces});

  ScratchFolder scratch;
  const std::wstring file = scratch.path("drawing.dxf");
  ASSERT_EQ(PartsA_ExportDXF(drawing, file), 1);
  const std::string report = ezdxf_report(file, scratch);
  // Everything before the first text is compared as a whole, which fixes the order: layers as the
  // parts come, then the lines. The blank in "Notes 日本" is dropped from the layer name. The layers
  // 0 and Defpoints are in the report although no part names them.
  EXPECT_EQ(report.substr(0, report.find("TEXT")),
            "errors 0\n"
            "layer Walls 1\n"
            "layer Notes日本 5\n"
            "layer Faces 3\n"
            "layer 0 7\n"
            "layer Defpoints 7\n"
            "LINE Walls 1 (0.0, 0.0, 0.0) (10.0, 0.0, 5.0)\n"
            "LINE Walls 1 (10.0, 0.0, 5.0) (10.5, 7.25, -3.0)\n");
  // The insertion point is the box's lower left corner, while the part holds the box's middle, (3,
  // 4). The text counts 9 character widths, as 日 and 本 take two each, so the box is 18 by 2.5 and
  // the corner lies at (-9, -1.25) from the middle. Turned by 30 degrees its x is -9 * cos 30 +
  // 1.25 * sin 30 = -7.169, and 3 more gives -4.169.
  EXPECT_NE(report.find("TEXT Notes日本 5 (-4.16922863405994"), std::string::npos) << report;
  EXPECT_NE(report.find("3DFACE Faces 3 (0.0, 0.0, 0.0) (1.0, 0.0, 0.0) (1.0, 1.0, 1.0)\n"
                        "3DFACE Faces 3 (0.0, 0.0, 0.0) (1.0, 0.0, 0.0) (1.0, 1.0, 1.0) "
                        "(0.0, 1.0, 1.0)\n"),
            std::string::npos);

  PartsA back;
  ASSERT_EQ(PartsA_ImportDXF(file, &back), 1);
  // The loop indexes both drawings by the same number, so a missing part must end the test here.
  ASSERT_EQ(back.GetSize(), drawing.GetSize());
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const Contents want = contents_of(drawing[i]);
    const Contents got = contents_of(back[i]);
    // The name comes back without its blanks, so the expected name has to go through the same
    // trimming.
    EXPECT_EQ(got.layer, DxfTrimSpace(want.layer)) << i;
    EXPECT_EQ(got.color, want.color) << i;
    EXPECT_EQ(got.lines, want.lines) << i;
    EXPECT_EQ(got.faces, want.faces) << i;
    ASSERT_EQ(got.texts.size(), want.texts.size()) << i;
    for (std::size_t t = 0; t < want.texts.size(); ++t) {
      EXPECT_TRUE(near(got.textPoints[t], want.textPoints[t]));
      EXPECT_EQ(got.texts[t].GetText(), want.texts[t].GetText());
      // The file holds the width as a ratio to the height, here 2 / 2.5 = 0.8, so the width read
      // back is a computed number and may differ in its last bits. The height is stored as it is
      // and must match exactly.
      EXPECT_DOUBLE_EQ(got.texts[t].GetWidth(), want.texts[t].GetWidth());
      EXPECT_EQ(got.texts[t].GetHeight(), want.texts[t].GetHeight());
      EXPECT_EQ(got.texts[t].GetIncX(), want.texts[t].GetIncX());
      EXPECT_EQ(got.texts[t].GetIncY(), want.texts[t].GetIncY());
      EXPECT_EQ(got.texts[t].GetFont(), want.texts[t].GetFont());
    }
  }
}

// Flat means one common height, not height zero: everything here lies at z = 5.
TEST(PartsToDxf, AFlatDrawingIsWrittenInItsTwoDCoordinates) {
  Parts1 part = part_of(L"A", kRed);
  part.SetLine(P3(10, 20, 5), P3(30, 40, 5));
  part.SetFace(P3(0, 0, 5), P3(1, 0, 5), P3(1, 1, 5));
  const PartsA drawing = drawing_of({part});
  ScratchFolder scratch;
  ASSERT_EQ(PartsA_ExportDXF(drawing, scratch.path("flat.dxf")), 1);
  const std::string bytes = file_bytes(scratch.path("flat.dxf"));
  // The display projection from above: x and y, no z; faces keep theirs.
  EXPECT_NE(bytes.find(group(" 10", "10") + group(" 20", "20") + group(" 11", "30") +
                       group(" 21", "40") + group("  0", "3DFACE")),
            std::string::npos);
  // The extents span lines and faces together: the minimum (0, 0) comes from the face, the maximum
  // (30, 40) from the line's end. ENDSEC right after group 20 shows that a flat drawing gets no z
  // extent.
  EXPECT_NE(bytes.find(group("  9", "$EXTMIN") + group(" 10", "0") + group(" 20", "0") +
                       group("  9", "$EXTMAX") + group(" 10", "30") + group(" 20", "40") +
                       group("  0", "ENDSEC")),
            std::string::npos);
  const Dxf dxf = read_file(scratch.path("flat.dxf"));
  ASSERT_EQ(dxf.entities.d3faces.size(), 1u);
  // The face still carries the height 5 that the line has lost.
  EXPECT_EQ(dxf.entities.d3faces[0].point3, P3(1, 1, 5));
  // The drawing itself is not changed.
  EXPECT_EQ(drawing[0].GetPositions2D().GetCount(), 0);
}

TEST(PartsToDxf, TheExtensionAndTheWritingDecideTheResult) {
  Parts1 part = part_of(L"A", kRed);
  part.SetLine(P3(0, 0, 0), P3(1, 1, 1));
  const PartsA drawing = drawing_of({part});
  ScratchFolder scratch;
  // The extension is matched without regard to case.
  EXPECT_EQ(PartsA_ExportDXF(drawing, scratch.path("UPPER.DXF")), 1);
  EXPECT_EQ(read_file(scratch.path("UPPER.DXF")).entities.lines.size(), 1u);
  // Another extension is refused, and a folder that doesn't exist is not created; both give 0.
  EXPECT_EQ(PartsA_ExportDXF(drawing, scratch.path("model.dwg")), 0);
  EXPECT_EQ(PartsA_ExportDXF(drawing, scratch.path("missing/model.dxf")), 0);
  // Counts the entries of the scratch folder, so neither a leftover model.dwg nor a newly made
  // folder "missing" would go unnoticed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.native("")),
                          std::filesystem::directory_iterator()),
            1);  // UPPER.DXF alone
}

TEST(PartsToDxf, EveryPartHasItsLayerAndColour) {
  Parts1 named = part_of(L"A", kRed);
  named.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  Parts1 unnamed = part_of(L"", kGreen);
  unnamed.SetLine(P3(0, 0, 0), P3(0, 1, 0));
  ScratchFolder scratch;
  ASSERT_EQ(PartsA_ExportDXF(drawing_of({named, unnamed}), scratch.path("layers.dxf")), 1);
  Dxf dxf = read_file(scratch.path("layers.dxf"));
  // Exported as a whole drawing, a part without a layer goes to "Unknown", and that layer takes
  // the part's own colour, green.
  EXPECT_EQ(layers_of(dxf),
            (std::vector<std::pair<std::wstring, int>>{{L"A", 1}, {L"Unknown", 3}}));

  // By layer or colour: the layer is registered before the part's colour is
  // set, and a part without a layer is named by its colour number.
  Parts1 red = part_of(L"L", kRed);
  red.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  Parts1 green = part_of(L"L", kGreen);
  green.SetLine(P3(0, 0, 0), P3(0, 1, 0));
  Parts1 blue = part_of(L"", kBlue);
  blue.SetLine(P3(0, 0, 0), P3(0, 0, 1));
  PartsA drawing = drawing_of({red, green, blue});
  dxf = read_back(written('3', [&](DxfOut& out) { EXPECT_EQ(PartsA_CnvDxfOut(drawing, out), 1); }));
  // Red registers L with colour 1. Green finds L already there and changes only the current
  // colour, to 3. Blue has no layer and is named "5" after its colour, but its layer is registered
  // while 3 is still current, hence {5, 3}.
  EXPECT_EQ(layers_of(dxf), (std::vector<std::pair<std::wstring, int>>{{L"L", 1}, {L"5", 3}}));
  ASSERT_EQ(dxf.entities.lines.size(), 3u);
  // Differs from the colour 1 of its layer L, so the line must carry its own colour.
  EXPECT_EQ(dxf.entities.lines[1].color, 3);
  EXPECT_EQ(dxf.entities.lines[2].layer, L"5");
  EXPECT_EQ(dxf.entities.lines[2].color, 5);
}

TEST(PartsToDxf, FacesOfFewerThanThreeCornersAreLeftOut) {
  Parts1 part = part_of(L"F", kRed);
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1));
  const std::vector<P3> pentagon = {P3(0, 0, 0), P3(2, 0, 0), P3(3, 1, 0), P3(1, 2, 0),
                                    P3(-1, 1, 0)};
  part.SetFace(std::span<const P3>(pentagon), 1);
  // A face refers to positions by index, so the corners are first entered in the part and their
  // indices kept.
  const std::int32_t two[] = {part.Search_Add(P3(5, 5, 5), 1), part.Search_Add(P3(6, 5, 5), 1)};
  // Faces of two, one and no corners, each set at the index just past the last face.
  part.SetFace(part.GetFaceCount(), Face(std::span<const std::int32_t>(two), 1));
  part.SetFace(part.GetFaceCount(), Face(std::span<const std::int32_t>(two).first(1), 1));
  part.SetFace(part.GetFaceCount(), Face());
  // Shows that the skipped faces don't cut off the elements written after them.
  part.SetTextH(P3(0, 0, 0), L"after", 1, 2, 0, 0, L"", 1);
  ScratchFolder scratch;
  const std::wstring file = scratch.path("faces.dxf");
  ASSERT_EQ(PartsA_ExportDXF(drawing_of({part}), file), 1);
  // "errors 0\n" is nine characters long; the line break keeps a count such as 05 from matching.
  EXPECT_EQ(ezdxf_report(file, scratch).substr(0, 9), "errors 0\n");
  const Dxf dxf = read_file(file);
  // The triangle, the pentagon's three triangles, and what follows the faces.
  EXPECT_EQ(dxf.entities.d3faces.size(), 4u);
  ASSERT_EQ(dxf.entities.texts.size(), 1u);
  EXPECT_EQ(dxf.entities.texts[0].text, L"after");
}

TEST(PartsToDxf, CirclesAndArcsTakeTheirAnglesInThePlaneWritten) {
  for (const double lift : {0.0, 1.0}) {  // a flat drawing, then one of some height
    Parts1 part = part_of(L"C", kRed);
    part.SetCircle(P3(5, 5, 0), 2, 0);
    // Start and end points make this an arc: from (1, 0) to (0, 1) about the origin, so from 0 to
    // 90 degrees.
    part.SetCircle(P3(0, 0, 0), 1, 0, P3(1, 0, 0), P3(0, 1, 0));
    // With lift 0 this line has no length and the drawing stays flat; with lift 1 the file becomes
    // 3D. The angles must be the same both times.
    part.SetLine(P3(0, 0, 0), P3(0, 0, lift));
    ScratchFolder scratch;
    ASSERT_EQ(PartsA_ExportDXF(drawing_of({part}), scratch.path("c.dxf")), 1);
    const Dxf dxf = read_file(scratch.path("c.dxf"));
    ASSERT_EQ(dxf.entities.circles.size(), 1u);
    EXPECT_EQ(dxf.entities.circles[0].point, P3(5, 5, 0));
    EXPECT_EQ(dxf.entities.circles[0].r, 2.0);
    ASSERT_EQ(dxf.entities.arcs.size(), 1u);
    EXPECT_EQ(dxf.entities.arcs[0].angleS, 0.0) << lift;
    EXPECT_EQ(dxf.entities.arcs[0].angleE, 90.0) << lift;
  }
}

// The LINE entities of an ezdxf report, as pairs of points.
std::vector<std::pair<P3, P3>> ezdxf_lines(const std::string& report) {
  std::vector<std::pair<P3, P3>> lines;
  std::size_t at = 0;
  // The line break in front keeps names that merely end in LINE, such as POLYLINE, from matching.
  // The report's first line is the error count, so no entity is missed by it.
  while ((at = report.find("\nLINE ", at)) != std::string::npos) {
    // Skips the layer and the colour up to the first coordinate. The next search starts from here,
    // so every round moves forward. A layer name used with this function must not hold a bracket.
    at = report.find('(', at);
    P3 s, e;
    EXPECT_EQ(std::sscanf(report.c_str() + at, "(%lf, %lf, %lf) (%lf, %lf, %lf)", &s.x, &s.y, &s.z,
                          &e.x, &e.y, &e.z),
              6);
    lines.emplace_back(s, e);
  }
  return lines;
}

TEST(PartsToDxf, SplinesAreWrittenAsTheCurveTheDrawingShows) {
  // The second list ends on its first point, which makes that spline a closed one.
  const std::vector<std::vector<P2>> controls{
      {P2(0, 0), P2(10, 10), P2(20, 0), P2(30, 10)},   // open
      {P2(40, 0), P2(50, 10), P2(60, 0), P2(40, 0)}};  // closed
  Parts1 part = part_of(L"S", kRed);
  std::vector<std::pair<P3, P3>> expected;
  for (const std::vector<P2>& c : controls) {
    P3A points;
    P2A control;
    // The same points go to the part in 3D, at height 0, and to Spline1 in 2D, so the expected
    // curve is computed apart from the export.
    for (const P2& p : c) {
      points.Add(P3(p));
      control.Add(p);
    }
    part.SetSpline(points, 0);
    P2A curve;
    Spline1(control).GetVertex(&curve, 20);
    // Three segments of 20 steps have 61 points, and the repeated first point makes 62. Starting
    // at i = 2 skips the pair of equal points, which leaves 60 lines for each spline and 120 in
    // all.
    ASSERT_EQ(curve.GetCount(), 62);
    // The curve's first point repeats the first control point.
    for (int i = 2; i < curve.GetCount(); ++i)
      expected.emplace_back(P3(curve.GetData()[i - 1]), P3(curve.GetData()[i]));
  }
  ScratchFolder scratch;
  const std::wstring file = scratch.path("splines.dxf");
  ASSERT_EQ(PartsA_ExportDXF(drawing_of({part}), file), 1);

  // The ASSERT leaves only this lambda, not the test; it keeps the loop from reading past the
  // shorter list.
  const auto same = [&](const std::vector<std::pair<P3, P3>>& got) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].first.Near(expected[i].first, 1e-9)) << i;
      EXPECT_TRUE(got[i].second.Near(expected[i].second, 1e-9)) << i;
    }
  };
  const std::string report = ezdxf_report(file, scratch);
  EXPECT_EQ(report.substr(0, 9), "errors 0\n");
  // Both readers must give the lines in curve order, as they are compared index by index.
  same(ezdxf_lines(report));
  std::vector<std::pair<P3, P3>> ours;
  for (const DxfLine& l : read_file(file).entities.lines) ours.emplace_back(l.point1, l.point2);
  same(ours);
  EXPECT_TRUE(expected.back().second.Near(P3(40, 0, 0), 1e-9));  // closed again
}

TEST(PartsToDxf, ASplineOfSomeHeightClimbsAlongItsControlPoints) {
  Parts1 part = part_of(L"S", kRed);
  P3A points;
  for (const P3& p : {P3(0, 0, 0), P3(10, 10, 5), P3(20, 0, 10)}) points.Add(p);
  part.SetSpline(points, 0);
  ScratchFolder scratch;
  const std::wstring file = scratch.path("rising.dxf");
  ASSERT_EQ(PartsA_ExportDXF(drawing_of({part}), file), 1);
  const std::vector<std::pair<P3, P3>> lines = ezdxf_lines(ezdxf_report(file, scratch));
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_TRUE(lines.front().first.Near(P3(0, 0, 0), 1e-9));
  EXPECT_TRUE(lines[19].second.Near(P3(10, 10, 5), 1e-9));  // the middle knot
  EXPECT_TRUE(lines.back().second.Near(P3(20, 0, 10), 1e-9));
  // The control points rise from 0 through 5 to 10, and the curve may not dip between them.
  for (const auto& [s, e] : lines) EXPECT_GE(e.z, s.z);
  EXPECT_EQ(read_file(file).entities.lines.size(), 40u);
}

TEST(PartsToDxf, TextsAreWrittenFromTheCornerOfTheirBox) {
  Parts flat;
  // Three characters of width 2 make a box of 6 by 4 around the point. Its lower left corner is
  // (-3, -2), and a quarter turn takes that to (2, -3).
  flat.SetTextH(P3(0, 0, 0), L"abc", 0, 4, 90, 0, L"", 1);
  flat.SetTextH(P3(0, 0, 0), L"abc", 2, 4, 0, 10, L"", 1);
  // Two characters of height 3 make a column 6 high around the origin, so its top is at y = 3. The
  // width factor is 2 / 3.
  flat.SetTextV(P3(0, 0, 0), L"縦書", 2, 3, 0, 0, L"", 1);
  // Added last but written first: the output runs names, plain texts, horizontal texts, vertical
  // texts, whatever the order of the calls.
  flat.SetName(P3(1, 1, 0), L"name");
  flat.SetText(P3(2, 2, 0), L"text");
  const std::string bytes = written('2', [&](DxfOut& out) { Parts_CnvDxfOut(flat, out); });
  // Characters of width 0 are half their height: the corner of three of
  // them turned by 90 degrees lies at (2, -3); no width factor.
  EXPECT_NE(bytes.find(group(" 40", "4") + group("  1", "abc") + group(" 50", "90") +
                       group(" 10", "2") + group(" 20", "-3")),
            std::string::npos);
  const Dxf dxf = read_back(bytes);
  const std::vector<DxfText>& texts = dxf.entities.texts;
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].text, L"name");  // names first, ten high
  EXPECT_EQ(texts[0].height, 10.0);
  EXPECT_TRUE(near(texts[0].point1, P3(1, 1, 0)));
  EXPECT_EQ(texts[1].text, L"text");
  EXPECT_EQ(texts[1].height, 10.0);
  EXPECT_EQ(texts[2].italic, 0.0);
  EXPECT_EQ(texts[3].italic, -10.0);  // the slant's sign is turned
  // Width 2 over height 4.
  EXPECT_EQ(texts[3].width, 0.5);
  // A vertical text from the middle of the top of its column.
  EXPECT_NE(bytes.find(group("  7", "VTEXT") + group(" 41", "0.6666666666666666") +
                       group(" 10", "0") + group(" 20", "3")),
            std::string::npos);
  EXPECT_EQ(texts[4].point1, P3(0, 3, 0));
  EXPECT_DOUBLE_EQ(texts[4].width, 2.0 / 3.0);

  // In a 3D file the same corner, at the height of the text.
  Parts lifted;
  lifted.SetTextH(P3(0, 0, 7), L"abc", 0, 4, 90, 10, L"", 1);
  lifted.SetTextV(P3(0, 0, 7), L"縦書", 2, 3, 0, 0, L"", 1);
  const std::string bytes3 = written('3', [&](DxfOut& out) { Parts_CnvDxfOut(lifted, out); });
  // The VTEXT style belongs to the 2D form only.
  EXPECT_EQ(bytes3.find(group("  7", "VTEXT")), std::string::npos);
  const Dxf dxf3 = read_back(bytes3);
  ASSERT_EQ(dxf3.entities.texts.size(), 2u);
  const DxfText& text = dxf3.entities.texts[0];
  // The corner (2, -3) turned by the slant about the middle of the box's
  // left side, (0, -3).
  const double slant = 10 * std::numbers::pi / 180;
  // From (0, -3) the corner lies 2 to the right; turned by 10 degrees that becomes (1.970, 0.347),
  // so the text starts near (1.970, -2.653). The height 7 passes through unchanged.
  EXPECT_TRUE(near(text.point1, P3(2 * std::cos(slant), -3 + 2 * std::sin(slant), 7)));
  EXPECT_EQ(text.italic, -10.0);
  EXPECT_EQ(dxf3.entities.texts[1].point1, P3(0, 3, 7));
}

TEST(PartsToDxf, OnePartAloneGoesToItsOwnFile) {
  Parts part;
  part.SetName(P3(0, 0, 0), L"n");
  part.SetLine(P3(0, 0, 0), P3(1, 2, 3));
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1));
  part.SetCircle(P3(0, 0, 0), 1, 0);
  ScratchFolder scratch;
  // The name is given without an extension; the file appears as alone.dxf.
  ASSERT_EQ(Parts_CnvDxfOut(part, scratch.path("alone")), 1);
  const Dxf dxf = read_file(scratch.path("alone.dxf"));
  EXPECT_EQ(dxf.entities.texts.size(), 1u);
  EXPECT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.d3faces.size(), 1u);
  // This way of writing leaves circles out, unlike the export of a whole drawing.
  EXPECT_EQ(dxf.entities.circles.size(), 0u);
  // The part names neither layer nor colour here, and its elements come out on layer 0 with colour
  // 7.
  EXPECT_EQ(dxf.entities.lines[0].layer, L"0");
  EXPECT_EQ(dxf.entities.lines[0].color, 7);
  EXPECT_EQ(Parts_CnvDxfOut(part, scratch.path("missing/alone")), 0);
}

TEST(PartsToDxf, OnPaperThroughAScale) {
  const Scale scale(1000, 500, 0, 0, 100, 50);
  Parts part;
  part.SetLine(P3(10, 20, 0), P3(30, 40, 0));
  part.SetCircle(P3(5, 5, 0), 2, 0);
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0));
  ScratchFolder scratch;
  DxfOut solid('3');
  solid.SetOutName(scratch.path("3d.dxf"));
  // Paper is flat, so a 3D writer is refused with 0 even though its file name is set.
  EXPECT_EQ(Parts_CnvDxfOut(part, solid, scale), 0);

  const Dxf dxf = read_back(
      written('2', [&](DxfOut& out) { EXPECT_EQ(Parts_CnvDxfOut(part, out, scale), 1); }));
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].point1, P3(scale.PsD(10, 20)));
  EXPECT_EQ(dxf.entities.lines[0].point2, P3(scale.PsD(30, 40)));
  ASSERT_EQ(dxf.entities.circles.size(), 1u);
  EXPECT_EQ(dxf.entities.circles[0].point, P3(scale.PsD(5, 5)));
  // A length takes only the scale's factor, whereas points go through PsD.
  EXPECT_EQ(dxf.entities.circles[0].r, 2 * scale.S());
  EXPECT_EQ(dxf.entities.d3faces.size(), 0u);  // no faces on paper
}

}  // namespace
