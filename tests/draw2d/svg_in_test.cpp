#include "draw2d/svg_in.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "document/xml_reader.h"
#include "draw2d/svg_out.h"
#include "platform/text_codec.h"
#include "tests/draw2d/svg_peer_pictures.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

Xml_E Element(const std::string& text) {
  return Parse_xml_utf8(text, [](Xml_E&, const std::vector<std::string_view>&) { return false; });
}

// The drawing of one SVG fragment inside a root element, as read.
PartsA ReadFragment(const std::string& body) {
  PartsA pa;
  SvgIn::ToPartsA(&pa, Element("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>"),
                  MetricPBH());
  return pa;
}

// p turned about `about` as SVG's rotate turns it: clockwise on screen,
// with y pointing down.
P3 Turned(const P3& p, double degrees, const P3& about) {
  const double t = degrees * std::numbers::pi / 180;
  const double x = p.x - about.x;
  const double y = p.y - about.y;
  return P3(about.x + x * std::cos(t) - y * std::sin(t),
            about.y + x * std::sin(t) + y * std::cos(t), 0);
}

void ExpectNear(const P3& got, const P3& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

std::vector<P3> LineEnds(const PartsA& pa) {
  std::vector<P3> ends;
  for (const Parts1& p : pa.PartList()) {
    for (int i = 0; i < p.GetLineCount(); ++i) {
      ends.push_back(p.GetPLineS(i));
      ends.push_back(p.GetPLineE(i));
    }
  }
  return ends;
}

TEST(SvgIn, Colours) {
  struct Case {
    const wchar_t* text;
    std::uint32_t value;
  } cases[] = {
      {L"NONE", 0xFFFFFFFF},
      {L"#FF0000", 0x0000FF},
      {L"#f00", 0x0000FF},
      {L"#0a0", 0x00AA00},
      {L"rgb(0, 128,255)", 0xFF8000},
      {L"rgb(100%, 50%, 0%)", 0x0080FF},
      {L"Navy", 0x800000},
      {L"lightgrey", 0xD3D3D3},
      {L"nosuchcolour", 0xFFFFFF},
      {L"", 0},
      {L" red ", 0x0000FF},
      {L"rgb(300, -5, 1e1)", 0x0A00FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SvgIn::String_ToRGB(c.text), c.value) << platform::to_utf8(c.text);
  }
}

TEST(SvgIn, StylesAreTrimmedAndOverridePresentationAttributes) {
  struct Case {
    const char* element;
    std::uint32_t brush;
    int brushStyle;
    std::uint32_t pen;
    double penWidth;
  } cases[] = {
      {"<rect style='fill:red;stroke:blue'/>", 0x0000FF, 0, 0xFF0000, 0.2},
      {"<rect style='fill: red; stroke : blue ;'/>", 0x0000FF, 0, 0xFF0000, 0.2},
      {"<rect fill='blue' style='fill:red'/>", 0x0000FF, 0, 0, 0.2},
      {"<rect fill='none' stroke-width='3.543307px'/>", 0xFFFFFF, 1, 0, 1},
  };
  for (const Case& c : cases) {
    const PartsA pa = ReadFragment(c.element);
    ASSERT_EQ(pa.GetSize(), 1) << c.element;
    const Parts1& p = pa.PartList()[0];
    EXPECT_EQ(p.GetBColor(), c.brush) << c.element;
    EXPECT_EQ(p.GetBStyle(), c.brushStyle) << c.element;
    EXPECT_EQ(p.GetPColor(), c.pen) << c.element;
    EXPECT_NEAR(p.GetPWidth(), c.penWidth, 1e-6) << c.element;
    EXPECT_EQ(p.GetPAPolyline(0).GetSize(), 5);
  }
  MetricPBH style;
  EXPECT_EQ(SvgIn::Style_ToMPBH(&style, Element("<g stroke-dasharray='4 2'/>")), 1);
  EXPECT_EQ(style.GetPStyle(), 1);
  EXPECT_EQ(SvgIn::Style_ToMPBH(&style, Element("<g opacity='0.5'/>")), 0);
  EXPECT_EQ(SvgIn::Style_ToMPBH(nullptr, Element("<g stroke='red'/>")), 0);
}

TEST(SvgIn, ShapesAndPointLists) {
  struct Case {
    const char* element;
    int parts;
    int polylinePoints;  // of the first polyline; -1 none
  } cases[] = {
      {"<polygon points='0,0 10,0 10,10'/>", 1, 4},
      {"<polyline points='0,0 10,0 10,10'/>", 1, 3},
      {"<polyline points='0, 0, 10, 0 10 10 7'/>", 1, 3},  // ", " separates once
      {"<polyline points='0-1-2-3.5.5.5'/>", 1, 3},
      {"<svg:rect x='1' y='2' width='3' height='4'/>", 1, 5},
      {"<text x='0' y='0'>t</text>", 0, -1},
      {"<line x1='1' y1='2' x2='3' y2='4'/>", 1, -1},
      {"<defs><rect width='1' height='1'/></defs><title>t</title>", 0, -1},
      {"<clipPath><rect width='1' height='1'/></clipPath><symbol><line x2='1'/></symbol>", 0, -1},
      {"<g clip-path='url(#Clip-Path-0007)'><rect width='1' height='1'/></g>", 0, -1},
      {"<g clip-path='url(#theirs)'><rect width='1' height='1'/></g>", 1, 5},
  };
  for (const Case& c : cases) {
    const PartsA pa = ReadFragment(c.element);
    EXPECT_EQ(pa.GetSize(), c.parts) << c.element;
    if (c.polylinePoints >= 0 && pa.GetSize() > 0) {
      EXPECT_EQ(pa.PartList()[0].GetPAPolyline(0).GetSize(), c.polylinePoints) << c.element;
    }
  }
  const PartsA jumbled = ReadFragment("<polyline points='0-1-2-3.5.5.5'/>");
  const P3A pts = jumbled.PartList()[0].GetPAPolyline(0);
  EXPECT_EQ(pts[2], P3(0.5, 0.5, 0));

  const PartsA text = ReadFragment("<text x='5' y='6' font-size='12'>日本語</text>");
  ASSERT_EQ(text.GetSize(), 1);
  EXPECT_EQ(text.PartList()[0].TextsH()[0].GetText(), L"日本語");
  EXPECT_EQ(text.PartList()[0].TextsH()[0].GetHeight(), 12);
  const PartsA spans =
      ReadFragment("<text x='5' y='6'><tspan>one</tspan><tspan>two</tspan></text>");
  ASSERT_EQ(spans.GetSize(), 1);
  EXPECT_EQ(spans.PartList()[0].TextsH()[0].GetText(), L"one two");

  const PartsA round =
      ReadFragment("<circle cx='1' cy='2' r='3'/><ellipse cx='0' cy='0' rx='2' ry='1'/>");
  // One style: one part.
  ASSERT_EQ(round.GetSize(), 1);
  EXPECT_EQ(round.PartList()[0].GetCircle(0).GetRadius(), 3);
  EXPECT_EQ(round.PartList()[0].GetSplineCount(), 1);
  EXPECT_EQ(ReadFragment("<line x2='1'/><line x2='2' stroke='red'/>").GetSize(), 2);
}

TEST(SvgIn, PathData) {
  struct Case {
    const char* d;
    std::vector<P3> lines;
  } cases[] = {
      {"M10 10 L20 10 Z", {P3(10, 10, 0), P3(20, 10, 0), P3(20, 10, 0), P3(10, 10, 0)}},
      {"m0,0h10v10h-10z",
       {P3(0, 0, 0), P3(10, 0, 0), P3(10, 0, 0), P3(10, 10, 0), P3(10, 10, 0), P3(0, 10, 0),
        P3(0, 10, 0), P3(0, 0, 0)}},
      {"M5 5H8", {P3(5, 5, 0), P3(8, 5, 0)}},
      {"M1.5e-3,0 l1-1", {P3(0.0015, 0, 0), P3(1.0015, -1, 0)}},
      // Every move starts a subpath: the close goes back to the second one.
      {"M0 0 L1 0 M5 5 L6 5 z",
       {P3(0, 0, 0), P3(1, 0, 0), P3(5, 5, 0), P3(6, 5, 0), P3(6, 5, 0), P3(5, 5, 0)}},
      // Pairs after a move are lines; q, s and t only move.
      {"m1 1 2 0 q 5 5 5 0 l1 0", {P3(1, 1, 0), P3(3, 1, 0), P3(8, 1, 0), P3(9, 1, 0)}},
      {"M0 0 a5 3 0 0 1 4 0", {P3(0, 0, 0), P3(4, 0, 0)}},
      {"M0 0 a1 1 0 0 1 4 0 L4 1", {P3(4, 0, 0), P3(4, 1, 0)}},
      {"M0 0 L1 # 2 L3 3", {P3(0, 0, 0), P3(3, 3, 0)}},
  };
  for (const Case& c : cases) {
    const PartsA pa = ReadFragment(std::string("<path d='") + c.d + "'/>");
    EXPECT_EQ(LineEnds(pa), c.lines) << c.d;
  }
  // Compact arc flags, two arcs in a row.
  const PartsA arcs = ReadFragment("<path d='M0 0 a1 1 0 00 1 1 1 1 0 0 1 -1 1'/>");
  ASSERT_EQ(arcs.GetSize(), 1);
  EXPECT_EQ(arcs.PartList()[0].GetCircleCount(), 2);

  const PartsA cubic = ReadFragment("<path d='M0 0 c1 1 2 1 3 0'/>");
  ASSERT_EQ(cubic.GetSize(), 1);
  const P3A spline = cubic.PartList()[0].GetPASpline(0);
  ASSERT_EQ(spline.GetSize(), 4);
  EXPECT_EQ(spline[3], P3(3, 0, 0));
  EXPECT_EQ(cubic.PartList()[0].GetPolylineCount(), 1);
  EXPECT_EQ(ReadFragment("<path d=''/>").GetSize(), 0);
}

fs::path Write(const char8_t* name, const std::string& text) {
  const fs::path file = fs::temp_directory_path() / fs::path(name);
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

TEST(SvgIn, FilesAreReadWithoutOutsideReferences) {
  // An entity of the document type, naming a file outside, is never
  // expanded.
  const fs::path secret = Write(u8"secret.txt", "SECRET");
  const fs::path file = Write(
      u8"doctype.svg",
      "<?xml version='1.0'?>\n<!DOCTYPE svg [<!ENTITY x SYSTEM 'file://" + secret.string() +
          "'><!ENTITY y 'yy'>]>\n<svg xmlns='http://www.w3.org/2000/svg'><text x='1' y='1'>&x;&y;"
          "</text><line x2='10' y2='5'/></svg>");
  PartsA pa;
  ASSERT_EQ(SVG_ToPartsA(W(file).c_str(), &pa), 1);
  int texts = 0;
  for (const Parts1& p : pa.PartList()) {
    for (int i = 0; i < p.GetTextHCount(); ++i) {
      EXPECT_EQ(p.TextsH()[i].GetText().find(L"SECRET"), std::wstring::npos);
      ++texts;
    }
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(pa.GetLineCount(), 1);

  const fs::path notSvg = Write(u8"other.svg", "<html/>");
  EXPECT_EQ(SVG_ToPartsA(W(notSvg).c_str(), &pa), 0);
  EXPECT_EQ(SVG_ToPartsA(W(fs::temp_directory_path() / "missing.svg").c_str(), &pa), 0);
  fs::remove(secret);
  fs::remove(file);
  fs::remove(notSvg);
}

TEST(SvgIn, WrittenDrawingsReadBack) {
  Parts part;
  part.SetLine(P3(0, 0, 0), P3(30, 0, 0));
  part.SetLine(P3(30, 0, 0), P3(30, 40, 0));
  part.SetCircle(P3(10, 20, 0), 5, 0);
  P3A pts;
  for (const P3& p : {P3(0, 0, 0), P3(10, 40, 0), P3(20, 10, 0)}) pts.Add(p);
  part.SetPolyline(pts, 0);
  // Texts plain, and turned and slanted.
  struct Written {
    P3 at;
    double height, turn, slant;
    const wchar_t* font;
  } const texts[] = {{P3(10, 10, 0), 4, 0, 0, L"ＭＳ 明朝"}, {P3(20, 30, 0), 3, 30, 10, L""}};
  for (const Written& t : texts)
    part.SetTextH(part.GetTextHCount(), TextH(part.Search_Add(t.at, 1), L"文字", 0, t.height,
                                              t.turn, t.slant, t.font, 1));
  PartsA pa;
  Parts1 p1(part, 0x00336699, 0, L"");
  p1.SetBStyle(1);
  pa.Add(p1);
  const fs::path file = fs::temp_directory_path() / "round.svg";
  ASSERT_EQ(PartsA_ToSVG(pa, W(file).c_str(), nullptr), 1);

  PartsA back;
  ASSERT_EQ(SVG_ToPartsA(W(file).c_str(), &back), 1);
  // The writer scales the drawing to a diagonal of 1000; the reader keeps
  // SVG's units and mirrors back.
  const double s = 1000 / 50.0;
  EXPECT_EQ(back.GetLineCount(), 2);
  EXPECT_EQ(back.GetCircleCount(), 1);
  EXPECT_EQ(back.GetPolylineCount(), 1);
  bool sawColour = false;
  for (const Parts1& p : back.PartList()) {
    if (p.GetLineCount() > 0) sawColour = p.GetPColor() == 0x00336699;
    for (int i = 0; i < p.GetCircleCount(); ++i) {
      EXPECT_NEAR(p.GetCircle(i).GetRadius(), 5 * s, 1e-6);
      const P3 c = p.GetPCircle(i);
      EXPECT_NEAR(c.x, 10 * s, 1e-6);
      EXPECT_NEAR(c.y, 20 * s, 1e-6);
    }
  }
  EXPECT_TRUE(sawColour);
  // The texts where they were, at their sizes, angles and fonts.
  ASSERT_EQ(back.GetTextHCount(), 2);
  for (const Parts1& p : back.PartList()) {
    for (int i = 0; i < p.GetTextHCount(); ++i) {
      const TextH t = p.TextsH()[i];
      const Written& w = texts[t.GetHeight() > 70 ? 0 : 1];
      SCOPED_TRACE(w.height);
      ExpectNear(p.GetPosition(t.GetPoint()), w.at * s, 1e-6);
      EXPECT_NEAR(t.GetHeight(), w.height * s, 1e-6);
      EXPECT_NEAR(t.GetIncX(), w.turn, 1e-9);
      EXPECT_NEAR(t.GetIncY(), w.slant, 1e-9);
      EXPECT_EQ(t.GetFont(), w.font);
      EXPECT_EQ(t.GetText(), L"文字");
    }
  }
  fs::remove(file);
}

TEST(SvgIn, ReadsOpenScadDrawings) {
  PartsA pa;
  ASSERT_EQ(
      SVG_ToPartsA(W(fs::path(quenta_test::test_data_folder) / "svg/openscad_shapes.svg").c_str(),
                   &pa),
      1);
  // Every subpath closes on its own start: 4 + 12 + 3 sides.
  EXPECT_EQ(pa.GetLineCount(), 19);
  const E6 e = pa.GetExtent();
  EXPECT_NEAR(e.W(), 60, 1e-9);
  EXPECT_NEAR(e.D(), 20, 1e-9);
  bool styled = false;
  for (const Parts1& p : pa.PartList()) {
    if (p.GetLineCount() == 0) continue;
    EXPECT_EQ(p.GetPColor(), 0u);
    EXPECT_EQ(p.GetBColor(), 0xD3D3D3u);
    EXPECT_NEAR(p.GetPWidth(), 0.5 / 3.543307, 1e-9);
    styled = true;
  }
  EXPECT_TRUE(styled);
}

// A drawing saved by Inkscape 1.2 (see data/README.md): its own namespaces,
// named view and defs, a rectangle it turned, an ellipse it made a path of
// four arcs in its compact form, a path it scaled as relative moves, a
// circle with a dash style, a line in a turned group and a text. Each
// becomes one part of its own style, its coordinates mapped by the
// transforms of the element and its group.
TEST(SvgIn, ReadsInkscapeDrawings) {
  const Xml_E root =
      SvgIn::Read(W(fs::path(quenta_test::test_data_folder) / "svg/inkscape_shapes.svg").c_str());
  ASSERT_FALSE(root.IsEmpty());
  PartsA pa;
  SvgIn::ToPartsA(&pa, root, MetricPBH());
  // The view box's corners, then one part per shape.
  ASSERT_EQ(pa.GetSize(), 7);
  const std::vector<Parts1>& parts = pa.PartList();
  ASSERT_EQ(parts[0].GetPointCount(), 2);
  EXPECT_EQ(parts[0].GetPPoint(1), P3(100, 60, 0));

  const Parts1& box = parts[1];
  EXPECT_EQ(box.GetBColor(), 0x0000FFu);
  EXPECT_EQ(box.GetPColor(), 0u);
  EXPECT_NEAR(box.GetPWidth(), 0.5 / 3.543307, 1e-9);
  ASSERT_EQ(box.GetPolylineCount(), 1);
  // The rectangle's corners turned by its rotate(10).
  const P3A corners = box.GetPAPolyline(0);
  ExpectNear(corners[0], Turned(P3(13.093158, 5.3549504, 0), 10, P3()));
  ExpectNear(corners[2], Turned(P3(43.093158, 25.3549504, 0), 10, P3()));

  const Parts1& ring = parts[2];
  EXPECT_EQ(ring.GetPColor(), 0xFF0000u);
  EXPECT_EQ(ring.GetBStyle(), 1);  // no fill
  EXPECT_EQ(ring.GetPStyle(), 1);  // dashed
  ASSERT_EQ(ring.GetCircleCount(), 1);
  EXPECT_EQ(ring.GetCircle(0).GetRadius(), 8);

  // Arcs of two radii are read as their chords: the four ends of the axes.
  const Parts1& oval = parts[3];
  EXPECT_EQ(oval.GetBColor(), 0x00FF00u);
  PartsA ovalOnly;
  ovalOnly.Add(oval);
  const std::vector<P3> ovalEnds = LineEnds(ovalOnly);
  ASSERT_GE(ovalEnds.size(), 8u);
  EXPECT_EQ(std::vector<P3>(ovalEnds.begin(), ovalEnds.begin() + 8),
            (std::vector<P3>{P3(82, 45, 0), P3(70, 51, 0), P3(70, 51, 0), P3(58, 45, 0),
                             P3(58, 45, 0), P3(70, 39, 0), P3(70, 39, 0), P3(82, 45, 0)}));

  // The path Inkscape scaled, as relative moves.
  PartsA wedge;
  wedge.Add(parts[4]);
  const P3 a(44, 38.472972, 0), b(56, 38.472972, 0), c(50, 56.472972, 0);
  const std::vector<P3> ends = LineEnds(wedge);
  ASSERT_EQ(ends.size(), 6u);
  const P3 expected[] = {a, b, b, c, c, a};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(ends[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(ends[i].y, expected[i].y, 1e-9) << i;
  }
  EXPECT_EQ(parts[4].GetBColor(), 0x00FFFFu);

  // The line of the group turned by rotate(15 50 30).
  const Parts1& bar = parts[5];
  EXPECT_EQ(bar.GetPColor(), 0xFF00FFu);
  ASSERT_EQ(bar.GetLineCount(), 1);
  ExpectNear(bar.GetPLineS(0), Turned(P3(30, 35, 0), 15, P3(50, 30, 0)));
  ExpectNear(bar.GetPLineE(0), Turned(P3(60, 35, 0), 15, P3(50, 30, 0)));

  ASSERT_EQ(parts[6].GetTextHCount(), 1);
  EXPECT_EQ(parts[6].TextsH()[0].GetText(), L"Quenta");
  EXPECT_EQ(parts[6].TextsH()[0].GetHeight(), 6);
}

TEST(SvgIn, TransformListsAreParsed) {
  struct Case {
    const char* list;
    P3 from;
    P3 to;
  } const cases[] = {
      {"matrix(1 2 3 4 5 6)", P3(1, 1, 0), P3(9, 12, 0)},
      {"translate(10)", P3(1, 1, 0), P3(11, 1, 0)},
      {"translate(10,-5)", P3(1, 1, 0), P3(11, -4, 0)},
      {"scale(2)", P3(1, 1, 0), P3(2, 2, 0)},
      {"scale(2 3)", P3(1, 1, 0), P3(2, 3, 0)},
      {"rotate(90)", P3(1, 0, 0), P3(0, 1, 0)},
      {"rotate(90 1 1)", P3(2, 1, 0), P3(1, 2, 0)},
      {"skewX(45)", P3(0, 1, 0), P3(1, 1, 0)},
      {"skewY(45)", P3(1, 0, 0), P3(1, 1, 0)},
      // The last item is applied first.
      {" translate(10,0),scale(2) ", P3(1, 1, 0), P3(12, 2, 0)},
      {"scale(2)translate(10,0)", P3(1, 1, 0), P3(22, 2, 0)},
      // A list that does not parse is no transform at all.
      {"scale(2) bogus(1)", P3(1, 1, 0), P3(1, 1, 0)},
      {"rotate(1 2)", P3(1, 1, 0), P3(1, 1, 0)},
      {"translate(1", P3(1, 1, 0), P3(1, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ExpectNear(SvgTransform::Parse(c.list)(c.from), c.to, 1e-12);
  }
}

// Groups and elements map the coordinates of what they hold, nested; a
// circle or an arc stays one where the map keeps it round.
TEST(SvgIn, TransformsOfGroupsAndElementsNest) {
  const PartsA nested = ReadFragment(
      "<g transform='translate(10,0)'><g transform='scale(2)'>"
      "<line x1='1' y1='1' x2='2' y2='1' transform='translate(0,5)'/></g></g>"
      "<polygon points='0,0 1,0 1,1' transform='translate(1 1)'/>");
  const std::vector<P3> ends = LineEnds(nested);
  ASSERT_EQ(ends.size(), 2u);
  ExpectNear(ends[0], P3(12, 12, 0));
  ExpectNear(ends[1], P3(14, 12, 0));
  ExpectNear(nested.PartList()[0].GetPAPolyline(0)[2], P3(2, 2, 0));

  // Turned, mirrored and scaled alike: a circle of three times the radius.
  const PartsA round =
      ReadFragment("<g transform='rotate(90) scale(3,-3)'><circle cx='1' cy='0' r='2'/></g>");
  ASSERT_EQ(round.GetCircleCount(), 1);
  EXPECT_NEAR(round.PartList()[0].GetCircle(0).GetRadius(), 6, 1e-12);
  ExpectNear(round.PartList()[0].GetPCircle(0), P3(0, 3, 0), 1e-12);
  // Stretched: the circle becomes a spline through its stretched ends.
  const PartsA oval = ReadFragment("<circle cx='0' cy='0' r='1' transform='scale(2,1)'/>");
  EXPECT_EQ(oval.GetCircleCount(), 0);
  ASSERT_EQ(oval.GetSplineCount(), 1);
  ExpectNear(oval.PartList()[0].GetPASpline(0)[2], P3(2, 0, 0));

  // A quarter arc from (1, 0) to (0, 1) about the origin, mirrored in y:
  // the same arc from (0, -1) to (1, 0) as the model keeps arcs.
  const char* arc = "<path d='M 1 0 A 1 1 0 0 1 0 1' transform='%s'/>";
  char text[128];
  std::snprintf(text, sizeof text, arc, "scale(1,-1)");
  const PartsA mirrored = ReadFragment(text);
  std::snprintf(text, sizeof text, arc, "scale(1,1)");
  const PartsA plain = ReadFragment(text);
  ASSERT_EQ(mirrored.GetCircleCount(), 1);
  ASSERT_EQ(plain.GetCircleCount(), 1);
  const Parts1& p = plain.PartList()[0];
  const Parts1& m = mirrored.PartList()[0];
  auto flip = [](const P3& q) { return P3(q.x, -q.y, q.z); };
  ExpectNear(m.GetPCircle(0), P3());
  const Circle pc = p.GetCircle(0);
  const Circle mc = m.GetCircle(0);
  ExpectNear(m.GetPosition(mc.GetArcS()), flip(p.GetPosition(pc.GetArcE())));
  ExpectNear(m.GetPosition(mc.GetArcE()), flip(p.GetPosition(pc.GetArcS())));
  // Stretched, the arc is a polyline from one mapped end to the other.
  std::snprintf(text, sizeof text, arc, "scale(2,1)");
  const PartsA stretched = ReadFragment(text);
  EXPECT_EQ(stretched.GetCircleCount(), 0);
  ASSERT_EQ(stretched.GetPolylineCount(), 1);
  const P3A points = stretched.PartList()[0].GetPAPolyline(0);
  const P3 s = p.GetPosition(pc.GetArcS());
  const P3 e = p.GetPosition(pc.GetArcE());
  ExpectNear(points[0], P3(2 * s.x, s.y, 0), 1e-9);
  ExpectNear(points[points.GetSize() - 1], P3(2 * e.x, e.y, 0), 1e-9);
  for (int i = 0; i < points.GetSize(); ++i)
    EXPECT_NEAR(points[i].x * points[i].x / 4 + points[i].y * points[i].y, 1, 1e-9);

  // A text turned and slanted by its map, its height across the baseline.
  const PartsA turned =
      ReadFragment("<text x='1' y='0' font-size='2' transform='rotate(30) scale(3)'>t</text>");
  ASSERT_EQ(turned.GetTextHCount(), 1);
  const TextH t = turned.PartList()[0].TextsH()[0];
  EXPECT_NEAR(t.GetIncX(), -30, 1e-9);
  EXPECT_NEAR(t.GetIncY(), 0, 1e-9);
  EXPECT_NEAR(t.GetHeight(), 6, 1e-9);
  ExpectNear(turned.PartList()[0].GetPosition(t.GetPoint()), Turned(P3(3, 0, 0), 30, P3()), 1e-9);
  const PartsA slanted =
      ReadFragment("<text x='1' y='1' font-size='2' transform='skewX(20)'>t</text>");
  EXPECT_NEAR(slanted.PartList()[0].TextsH()[0].GetIncY(), 20, 1e-9);
}

// Inkscape's tiger draws its head through a group that turns it upside
// down: read with it, the outline lies where rsvg-convert draws it, its ear
// high on the right.
TEST(SvgIn, InkscapesTigerReadsTheRightWayUp) {
  const fs::path file = fs::path(quenta_test::test_data_folder) / "svg/inkscape_tiger_head.svg";
  const Xml_E root = SvgIn::Read(W(file).c_str());
  PartsA pa;
  SvgIn::ToPartsA(&pa, root, MetricPBH());
  ASSERT_GT(pa.GetSize(), 1);
  // The points on the outline, in the page's coordinates: the ends of lines
  // and of curves (whose control points stand off it).
  std::vector<P3> on;
  for (int k = 1; k < pa.GetSize(); ++k) {
    const Parts1& part = pa.PartList()[k];
    for (int i = 0; i < part.GetLineCount(); ++i) on.push_back(part.GetPLineS(i));
    for (int i = 0; i < part.GetPolylineCount(); ++i) {
      const P3A curve = part.GetPAPolyline(i);
      on.push_back(curve[0]);
      on.push_back(curve[curve.GetSize() - 1]);
    }
  }
  // The view box is 594 x 840: drawn at that size, a pixel is a unit.
  const std::vector<std::uint32_t> picture = SvgPeerPicture(SvgPeer::kRsvg, file, 594, 840);
  ASSERT_EQ(picture.size(), 594u * 840u);
  std::vector<P3> ink;
  for (int y = 0; y < 840; ++y)
    for (int x = 0; x < 594; ++x) {
      const std::uint32_t p = picture[std::size_t(y) * 594 + x];
      if (((p >> 16) & 0xFF) <= 200 || ((p >> 8) & 0xFF) <= 200 || (p & 0xFF) <= 200)
        ink.push_back(P3(x + 0.5, y + 0.5, 0));
    }
  // The box of a set of points, and the top of its part right of 80% of it.
  struct Box {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9, ear = 1e9;
  };
  auto box_of = [](const std::vector<P3>& points) {
    Box b;
    for (const P3& q : points) {
      b.left = std::min(b.left, q.x);
      b.right = std::max(b.right, q.x);
      b.top = std::min(b.top, q.y);
      b.bottom = std::max(b.bottom, q.y);
    }
    for (const P3& q : points)
      if (q.x > b.left + 0.8 * (b.right - b.left)) b.ear = std::min(b.ear, q.y);
    return b;
  };
  const Box read = box_of(on);
  const Box drawn = box_of(ink);
  EXPECT_NEAR(read.left, drawn.left, 4);
  EXPECT_NEAR(read.right, drawn.right, 4);
  EXPECT_NEAR(read.top, drawn.top, 8);
  EXPECT_NEAR(read.bottom, drawn.bottom, 4);
  EXPECT_NEAR(read.ear, drawn.ear, 8);
  EXPECT_LT(read.ear, read.top + 0.25 * (read.bottom - read.top));
}

}  // namespace
