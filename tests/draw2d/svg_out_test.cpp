/*
 * Checks the SVG writer at three levels: the text and number conversions, the SvgOut calls that
 * build single elements, and whole files written by PartsA_ToSVG. Element tests inspect the
 * returned Xml_E tree in memory. File tests write into the temporary folder, then load the file
 * again or hand it to xmllint, rsvg-convert or Inkscape and compare what those make of it. Clip
 * path ids come from a counter that outlives a single call, so a test that expects a given id must
 * first reset it or write a whole document.
 */
#include "draw2d/svg_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "document/xml_reader.h"
#include "draw2d/conversions.h"
#include "draw2d/parts_render.h"
#include "draw2d/pbh.h"
#include "tests/document/xmllint.h"
#include "tests/draw2d/svg_peer_pictures.h"
#include "tests/support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

std::wstring Attr(const Xml_E& e, const wchar_t* name) { return e.GetAttribute(name); }

// The names of an element's attributes in order.
std::wstring AttrNames(const Xml_E& e) {
  // A space follows each name, the last one too, so expected lists end in a space.
  std::wstring names;
  for (int i = 0; i < e.GetAttributeCount(); ++i) names += e.GetAttribute(i).GetName() + L" ";
  return names;
}

// Counts the element itself as well as its descendants, so a group passed in adds one to its own
// count of "g".
int CountNamed(const Xml_E& e, const std::string& name) {
  int n = e.GetNameUtf8() == name ? 1 : 0;
  for (const Xml_E& c : e.GetChildren()) n += CountNamed(c, name);
  return n;
}

// Colours hold red in the low byte: 0x0000FF is written as #ff0000.
MetricPBH Brush(long hatch, std::uint32_t colour, double interval) {
  MetricPBH m;
  m.SetBHatch(hatch);
  m.SetBColor(colour);
  m.SetInterval(interval);
  return m;
}

// The char8_t name makes fs::path read the bytes as UTF-8, so Japanese names do not depend on the
// program's locale.
fs::path Temp(const char8_t* name) { return fs::temp_directory_path() / fs::path(name); }
// The path as the suite's wide text, whatever the program's locale.
std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

TEST(SvgConversions, IntegerTextsArePaddedAsTheRadixAsks) {
  struct Case {
    unsigned long value;
    int radix;
    int len;
    const wchar_t* text;
  } cases[] = {
      {7, 10, 4, L"0007"},        {255, 16, 8, L"000000ff"}, {(unsigned long)-5, 10, 4, L"  -5"},
      {123456, 10, 4, L"123456"}, {5, 1, 4, L"0101"},  // radix bounded to 2
  };
  // Short numbers are filled on the left with zeros, a negative decimal with spaces, and a number
  // wider than the length is kept whole: 123456 keeps its six digits at length 4.
  for (const Case& c : cases) EXPECT_EQ(ToString_0B(c.value, c.radix, c.len), c.text) << c.value;

  std::string bytes;
  // The result is the number of bytes, not of characters: one for "a" and three for the Japanese
  // character.
  EXPECT_EQ(ToStringUTF8(&bytes, L"a日"), 4u);
  EXPECT_EQ(bytes, "a\xe6\x97\xa5");
  EXPECT_FALSE(ToStringArray({L"a"}, nullptr));
  std::vector<std::wstring> copy;
  EXPECT_TRUE(ToStringArray({L"a", L"b"}, &copy));
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_EQ(ToP3A(Gon3{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})[2], P3(7, 8, 9));
  // Just the length is compared, so the check holds whether time zero falls in 1969 or 1970 by the
  // local clock.
  EXPECT_EQ(Time_Format(std::int64_t(0), L"%Y").size(), 4u);
}

TEST(SvgOut, NumberPointAndColourTexts) {
  P3A pa;
  pa.Add(P3(1, 2, 5));
  pa.Add(P3(3.5, -4, 0));
  // z is dropped, and a space follows each point, the last one included.
  EXPECT_EQ(SvgOut::PointsToString(pa), L"1,2 3.5,-4 ");
  // Coordinates keep 15 significant digits.
  P3A fine;
  fine.Add(P3(1234.56789012345, -0.000123456789, 0));
  EXPECT_EQ(SvgOut::PointsToString(fine), L"1234.56789012345,-0.000123456789 ");
  EXPECT_EQ(SvgOut::PointsToString(P3A()), L"");
  EXPECT_EQ(SvgOut::RGB_ToString(255), L"#ff0000");
  EXPECT_EQ(SvgOut::RGB_ToString(0x00123456), L"#563412");

  struct Arc {
    P3 e;
    const wchar_t* flags;
  } arcs[] = {{P3(0, -1, 0), L"0 0,0"}, {P3(0, 1, 0), L"0 1,0"}, {P3(-1, 0, 0), L"0 0,0"}};
  // The text holds the axis rotation, the large-arc flag and the sweep flag of an SVG arc. With
  // sweep 0 the arc runs towards falling angles: from (1, 0) to (0, -1) is a quarter turn, flag 0,
  // while to (0, 1) it is three quarters, flag 1. An exact half turn counts as small.
  for (const Arc& a : arcs) {
    EXPECT_EQ(SvgOut::GetArcLargeOrSmall(P3(), P3(1, 0, 0), a.e), a.flags) << a.e.y;
  }
  EXPECT_EQ(ToString(P3(1, 2, 3), 3), L"(  1,  2,  3)");
  // XML 1.0 allows only tab, line feed and carriage return below U+0020 and excludes U+FFFE, so
  // those three stay and the other controls go.
  EXPECT_EQ(SvgOut::XmlChars(L"a\x01\tb\xFFFE\x0B\r\n日"), L"a\tb\r\n日");
}

TEST(SvgOut, ShapesCarryTheirAttributesInOrder) {
  const MetricPBH m;
  const Xml_E line = SvgOut::Line(P3(1, 2, 0), P3(3, 4, 0));
  EXPECT_EQ(AttrNames(line), L"x1 y1 x2 y2 ");
  EXPECT_EQ(Attr(line, L"y2"), L"4");

  // The corners are given in reverse and must be put in order: x is the smaller of 10 and 0, the
  // height 20 - 5 = 15. With equal radii rx is enough, because SVG takes a missing ry from it.
  const Xml_E round = SvgOut::Rect(R4(10, 20, 0, 5), P2(2, 2), 0, m);
  EXPECT_EQ(AttrNames(round), L"x y width height rx ");
  EXPECT_EQ(Attr(round, L"x"), L"0");
  EXPECT_EQ(Attr(round, L"height"), L"15");
  EXPECT_EQ(AttrNames(SvgOut::Rect(R4(0, 0, 1, 1), P2(2, 3), 0, m)), L"x y width height rx ry ");
  EXPECT_EQ(AttrNames(SvgOut::Rect(R4(0, 0, 1, 1), P2(0, 0), 0, m)), L"x y width height ");

  const Xml_E arc = SvgOut::Arc(P3(), 1, P3(1, 0, 0), P3(0, 1, 0), m);
  EXPECT_EQ(arc.GetName(), L"path");
  EXPECT_EQ(Attr(arc, L"d"), L"M1,0 A1,1 0 1,0 0,1");
}

TEST(SvgOut, PaintedShapesAreClippedFillsNumberedPerDocument) {
  // Without the reset, circles painted by an earlier test in the same process would shift the
  // expected ids.
  SvgOut::ResetClipPathCounter();
  MetricPBH m = Brush(PBH::HS_Solid, 0x0000FF, 10);
  m.SetPStyle(5);
  const Xml_E first = SvgOut::Circle(P3(5, 8, 0), -2, 1, m);
  ASSERT_EQ(first.GetName(), L"g");
  // A painted circle is a group of three: the outline, the clip path, and the fill that refers to
  // that clip path by its id. An unpainted one, at the end of this test, is a bare circle.
  ASSERT_EQ(first.GetChildCount(), 3);
  EXPECT_EQ(Attr(first.GetChild(0), L"stroke"), L"none");
  const Xml_E& circle = first.GetChild(0).GetChild(0);
  EXPECT_EQ(Attr(circle, L"cx"), L"5");
  EXPECT_EQ(Attr(circle, L"cy"), L"8");
  EXPECT_EQ(Attr(circle, L"r"), L"-2");
  EXPECT_EQ(Attr(first.GetChild(1), L"id"), L"Clip-Path-0001");
  const Xml_E& fill = first.GetChild(2);
  EXPECT_EQ(Attr(fill, L"clip-path"), L"url(#Clip-Path-0001)");
  EXPECT_EQ(Attr(fill, L"fill"), L"#ff0000");
  // The clip square is ordered even for a negative radius.
  const Xml_E& box = fill.GetChildElement(L"rect");
  // Centre (5, 8) and radius -2 span 3 to 7 across and 6 to 10 down, hence a corner at (3, 6) and
  // sides of 4.
  EXPECT_EQ(Attr(box, L"x"), L"3");
  EXPECT_EQ(Attr(box, L"y"), L"6");
  EXPECT_EQ(Attr(box, L"width"), L"4");
  EXPECT_EQ(Attr(box, L"height"), L"4");

  const Xml_E second = SvgOut::Circle(P3(), 1, 1, m);
  EXPECT_EQ(Attr(second.GetChild(1), L"id"), L"Clip-Path-0002");
  EXPECT_EQ(SvgOut::Circle(P3(), 1, 0, m).GetName(), L"circle");
}

TEST(SvgOut, DashesLabelsAndDecoratedLines) {
  EXPECT_EQ(SvgOut::GetDashString(4, 1), L"15 5 5 5 5 5 ");
  EXPECT_EQ(SvgOut::GetDashString(1, 0.5), L"7 7 ");
  EXPECT_EQ(SvgOut::GetDashString(0, 1), L"0");
  EXPECT_EQ(SvgOut::GetHatchString(4), L"HS_CROSS      \t++++++");
  EXPECT_EQ(SvgOut::GetHatchString(18), L"PBH::HS_Net   \t");
  EXPECT_EQ(SvgOut::GetHatchString(99), L"HS_.....      \t99");

  // A user width below 1 is a plain line.
  EXPECT_EQ(SvgOut::NoSolidLine(P3(), P3(100, 0, 0), 12, 0.2, 0.5, 6).GetName(), L"line");
  struct Band {
    long style;
    int lines;
    int paths;
  } bands[] = {{10, 20, 0}, {11, 20, 0}, {12, 30, 0}, {13, 10, 0}, {14, 0, 10}, {15, 10, 0}};
  // The line is 100 long and the last argument 10, which fits ten steps: styles 10 and 11 draw two
  // lines a step, 12 three, 13 and 15 one, and 14 one path.
  for (const Band& b : bands) {
    const Xml_E g = SvgOut::NoSolidLine(P3(), P3(100, 0, 0), b.style, 0.2, 6, 10);
    EXPECT_EQ(CountNamed(g, "line"), b.lines) << b.style;
    EXPECT_EQ(CountNamed(g, "path"), b.paths) << b.style;
  }
  SvgOut::ResetCounters();
  const Xml_E shortOne = SvgOut::NoSolidLine(P3(), P3(1, 0, 0), 10, 0.2, 6, 10);
  // A line of length 1 is shorter than one step of 10, yet it must still leave a stroke.
  EXPECT_EQ(CountNamed(shortOne, "line"), 1);
}

TEST(SvgOut, HatchesFollowTheirFamilies) {
  const R4 area(0, 0, 100, 50);
  // Hollow: the label alone.
  const Xml_E hollow = SvgOut::DrawHatch(area, Brush(PBH::HS_Hollow, 0, 10));
  EXPECT_EQ(hollow.GetChildCount(), 1);
  EXPECT_TRUE(hollow.GetChild(0).IsComment());

  const Xml_E lines = SvgOut::DrawHatch(area, Brush(0, 0x00FF00, 10));
  EXPECT_EQ(Attr(lines, L"stroke"), L"#00ff00");
  EXPECT_GT(CountNamed(lines, "line"), 5);

  // Every third line of a grouped hatch is left out, none dashed.
  P2A five;
  // The list is read as pairs of ends, so these ten points are five lines. Three remain below, so
  // two were left out; dropping just the third would leave four.
  for (int k = 0; k < 5; ++k) {
    five.Add(P2(0, k));
    five.Add(P2(10, k));
  }
  const Xml_E grouped = SvgOut::DrawHatch(five, Brush(22, 0, 10));
  EXPECT_EQ(CountNamed(grouped, "line"), 3);
  EXPECT_EQ(CountNamed(grouped, "g"), 2);  // itself and the solid group

  const Xml_E marks = SvgOut::DrawHatch(area, Brush(81, 0, 10));
  EXPECT_GT(CountNamed(marks, "circle"), 10);
  const Xml_E squares = SvgOut::DrawHatch(area, Brush(85, 0, 10));
  EXPECT_GT(CountNamed(squares, "rect"), 10);
  const Xml_E lattice = SvgOut::DrawHatch(area, Brush(150, 0, 10));
  EXPECT_GT(CountNamed(lattice, "line"), 10);
  // With no points the result is a lone comment, not an empty group.
  EXPECT_TRUE(SvgOut::DrawHatch(P2A(), Brush(81, 0, 10)).IsComment());

  // Refused spacings draw nothing and end.
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY), 1e-9}) {
    // One code from each of four families. A zero step would never advance, NaN fails every
    // ordered comparison and so slips past a plain "<= 0" test, and 1e-9 is valid but would ask
    // for billions of lines.
    for (long code : {0L, 22L, 81L, 150L}) {
      const Xml_E g = SvgOut::DrawHatch(area, Brush(code, 0, bad));
      EXPECT_EQ(CountNamed(g, "line") + CountNamed(g, "circle"), 0) << code << " " << bad;
    }
  }
}

TEST(SvgOut, TextsArePlacedTurnedAndNamed) {
  // Sized and placed by the face our pictures draw in: IPA Mincho's cell
  // is 2257 of its 2048 units an em, its baseline 1802 below the top.
  const SvgOut::TextFit mincho = SvgOut::FitText(L"ＭＳ 明朝");
  EXPECT_EQ(mincho.family, L"IPAMincho");
  EXPECT_NEAR(mincho.size, 2048.0 / 2257, 1e-3);
  // The baseline is measured from the middle of the cell as a share of its height: (1802 - 1128.5)
  // / 2257 is about 0.298.
  EXPECT_NEAR(mincho.baseline, (1802 - 2257 / 2.0) / 2257, 1e-3);
  EXPECT_EQ(SvgOut::FontOfFamily(L"MS-Mincho"), L"ＭＳ 明朝");
  EXPECT_EQ(SvgOut::FontOfFamily(L"IPAMincho"), L"");
  const Xml_E flat = SvgOut::Text(P3(10, 20, 0), L"abc", 0, 9, 0, 0, 0, L"ＭＳ 明朝");
  EXPECT_EQ(AttrNames(flat), L"text-anchor font-size font-family x y ");
  // The given point is the middle of the text's height, while SVG places text by its baseline. For
  // height 9 the baseline lies about 2.69 below 20, and the font size is about 8.17.
  EXPECT_EQ(Attr(flat, L"y"), SvgOut::_ToStringP(20 + 9 * mincho.baseline));
  EXPECT_EQ(Attr(flat, L"font-size"), SvgOut::_ToStringP(9 * mincho.size));
  EXPECT_EQ(Attr(flat, L"font-family"), L"MS-Mincho, IPAMincho");
  const SvgOut::TextFit plain = SvgOut::FitText(L"");
  EXPECT_EQ(plain.family, L"IPAPGothic");
  const Xml_E unnamed = SvgOut::Text(P3(), L"", 0, 10, 0, 0, 0, L"");
  EXPECT_EQ(Attr(unnamed, L"font-size"), SvgOut::_ToStringP(10 * plain.size));
  EXPECT_EQ(Attr(unnamed, L"font-family"), L"IPAPGothic");

  const Xml_E tate = SvgOut::Text(P3(10, 20, 0), L"縦", 1, 9, 0, 0, 0, L"@ＭＳ Pゴシック");
  EXPECT_EQ(Attr(tate, L"writing-mode"), L"tb");
  // Vertical text gets no baseline shift, so y stays as given.
  EXPECT_EQ(Attr(tate, L"y"), L"20");
  EXPECT_TRUE(Attr(tate, L"font-family").starts_with(L"MS-PGothic, "));

  const Xml_E turned = SvgOut::Text(P3(1, 2, 0), L"t", 0, 9, 0, 30, 0, L"Arial");
  // SVG applies a transform list from its last item: the baseline shift comes first, then the
  // turn, then the move to the point. The angle changes sign because SVG turns clockwise on screen
  // for positive values. The position lives in the list, so x is absent and reads as empty.
  EXPECT_EQ(Attr(turned, L"transform"),
            L"translate(1,2)\trotate(-30,0,0)\ttranslate(0," +
                SvgOut::_ToStringP(9 * SvgOut::FitText(L"Arial").baseline) + L")\t");
  EXPECT_EQ(Attr(turned, L"x"), L"");
  EXPECT_EQ(Attr(turned, L"font-family"), SvgOut::FitText(L"Arial").family);
  const Xml_E upright = SvgOut::Text(P3(1, 2, 0), L"t", 1, 9, 0, 30, 5, L"");
  EXPECT_EQ(Attr(upright, L"transform"), L"translate(1,2)\trotate(-30,0,0)\tskewX(5)\t");
}

// A drawing with every kind of element and hatch family, hostile names and
// Japanese text.
PartsA EveryKind() {
  PartsA pa;
  const long hatches[] = {0,  1,  2,  3,  4,  5,  11, 12,  16,  17,  18,  21,  22,
                          23, 41, 53, 81, 85, 87, 89, 105, 114, 120, 150, 170, 99};
  double x = 0;
  for (long h : hatches) {
    Parts part;
    P3A square;
    for (const P3& p : {P3(x, 0, 0), P3(x + 40, 0, 0), P3(x + 40, 40, 0), P3(x, 40, 0)}) {
      square.Add(p);
    }
    part.SetFace(square, 1);
    part.SetCircle(P3(x + 20, 60, 0), 10, 1);
    part.SetCircle(P3(x + 20, 90, 0), 10, 1, P3(x + 30, 90, 0), P3(x + 20, 100, 0));
    // The layer name holds markup characters, a double hyphen and a final hyphen. An XML comment
    // may not contain "--" or end in "-", so a name copied into one as it stands would make the
    // file malformed.
    Parts1 p1(part, 0x00204080, h % 5, L"layer <&> \"" + std::to_wstring(h) + L"\" -- -");
    p1.SetBHatch(h);
    p1.SetBColor(0x000000FF);
    pa.Add(p1);
    x += 50;
  }
  Parts words;
  words.SetLine(P3(0, -20, 0), P3(500, -20, 0));
  // The control character has no place in XML 1.0; the reading test expects it gone, with the two
  // spaces around it left.
  words.SetText(P3(0, -40, 0), L"a < b & \"c\" \x01 --");
  words.SetTextH(P3(100, -40, 0), L"日本語のテキスト", 5, 10, 15, 0, L"ＭＳ ゴシック", 0);
  words.SetTextH(P3(200, -40, 0), L"縦書き", 5, 10, 0, 0, L"@ＭＳ 明朝", 0);
  words.SetTextV(P3(300, -40, 0), L"縦", 5, 10, 0, 0, L"ＭＳ P明朝", 0);
  P3A curve;
  for (const P3& p : {P3(0, -60, 0), P3(50, -80, 0), P3(100, -60, 0), P3(150, -90, 0)}) {
    curve.Add(p);
  }
  words.SetSpline(curve, 0);
  words.SetPolyline(curve, 0);
  Parts1 decorated(words, 0x00FF0000, 12, L"文字");
  decorated.SetUWidth(2);
  decorated.SetULength(3);
  pa.Add(decorated);
  return pa;
}

TEST(SvgWriter, WrittenFilesAreAcceptedByPeers) {
  const fs::path file = Temp(u8"every <kind> & \"名前\".svg");
  // File name and search text bring in quotes, markup characters, a line break and hyphens, so
  // that xmllint would refuse the file if they reached it unescaped.
  ASSERT_EQ(PartsA_ToSVG(EveryKind(), W(file).c_str(), L"search\r\nmore -- text-"), 1);
  EXPECT_TRUE(XmllintAccepts(W(file)));
  const fs::path png = Temp(u8"every.png");
  const PeerRun rsvg = RunPeer(L"rsvg-convert", {L"-o", W(png), W(file)});
  EXPECT_EQ(rsvg.status, 0) << rsvg.output;
  EXPECT_GT(fs::file_size(png), 100u);

  const Xml_E root = Load_xml_2018_12(W(file).c_str());
  ASSERT_EQ(root.GetName(), L"svg");
  // Clip paths start again in every document.
  EXPECT_EQ(Attr(root.GetChildElement(L"clipPath"), L"id"), L"Clip-Path-0001");
  const Xml_E& drawing = root.GetChild(1);
  EXPECT_EQ(Attr(drawing, L"fill"), L"none");
  // Each Parts1 must give exactly one child here, and that child begins with a comment carrying
  // the layer name. Texts are looked up under the root instead.
  EXPECT_EQ(drawing.GetChildCount(), int(EveryKind().GetSize()));
  EXPECT_NE(drawing.GetChild(0).GetChild(0).GetText().find(L"layer <&> \"0\""), std::wstring::npos);
  EXPECT_EQ(root.GetChildElement(L"text").GetText(), L"a < b & \"c\"  --");
  fs::remove(file);
  fs::remove(png);
}

TEST(SvgWriter, ViewBoxAndScale) {
  const fs::path file = Temp(u8"scale.svg");
  ASSERT_EQ(PartsA_ToSVG(PartsA(), W(file).c_str(), nullptr), 1);
  Xml_E root = Load_xml_2018_12(W(file).c_str());
  // An empty drawing still gets a view box of size 1, since SVG renders nothing for one of zero
  // width or height.
  EXPECT_EQ(Attr(root, L"viewBox"), L"0 0 1 1 ");
  EXPECT_EQ(root.GetChild(1).GetChildCount(), 0);

  // A 300 x 400 rectangle away from the origin: moved to it, mirrored and
  // scaled to a diagonal of 1000.
  Parts part;
  part.SetBoxLine(P3(100, 100, 0), P3(400, 500, 0));
  PartsA pa;
  Parts1 p1(part, 0, 0, L"");
  p1.SetPWidth(1);
  pa.Add(p1);
  ASSERT_EQ(PartsA_ToSVG(pa, W(file).c_str(), nullptr), 1);
  root = Load_xml_2018_12(W(file).c_str());
  // The diagonal of 300 x 400 is 500, so the scale is 1000 / 500 = 2. The pen width ignores that
  // scale: width 1 becomes 3.543307, not twice as much.
  EXPECT_EQ(Attr(root, L"viewBox"), L"0 0 600 800 ");
  EXPECT_EQ(Attr(root.GetChild(1).GetChild(0), L"stroke-width"), L"3.543307");

  // A circle reaches past its positions (its rim point on the right): the
  // view box holds it whole, while the scale stays that of the extent, a
  // diagonal of 20.
  Parts round;
  round.SetCircle(P3(0, 0, 0), 10, 0);
  round.SetLine(P3(-10, 0, 0), P3(10, 0, 0));
  PartsA circled;
  circled.Add(Parts1(round, 0, 0, L""));
  ASSERT_EQ(PartsA_ToSVG(circled, W(file).c_str(), nullptr), 1);
  root = Load_xml_2018_12(W(file).c_str());
  // The positions span 20 across and 0 down, so the scale is 1000 / 20 = 50. The circle then
  // reaches 10 * 50 = 500 above and below its centre, which gives the top of -500 and the height
  // of 1000.
  EXPECT_EQ(Attr(root, L"viewBox"), L"0 -500 1000 1000 ");
  fs::remove(file);
}

// rsvg-convert's picture of a written drawing: a solid red square on the
// left, a hatched one on the right.
TEST(SvgWriter, PeerPictureShowsFillsAndHatches) {
  PartsA pa;
  for (int k = 0; k < 2; ++k) {
    Parts part;
    P3A square;
    const double x = k * 60;
    for (const P3& p : {P3(x, 0, 0), P3(x + 40, 0, 0), P3(x + 40, 40, 0), P3(x, 40, 0)}) {
      square.Add(p);
    }
    part.SetFace(square, 1);
    Parts1 p1(part, 0, 0, L"");
    p1.SetBHatch(k == 0 ? PBH::HS_Solid : 1);
    p1.SetBColor(0x000000FF);
    p1.SetInterval(8);
    pa.Add(p1);
  }
  const fs::path svg = Temp(u8"picture.svg");
  const fs::path ppm = Temp(u8"picture.ppm");
  ASSERT_EQ(PartsA_ToSVG(pa, W(svg).c_str(), nullptr), 1);
  const fs::path png = Temp(u8"picture.png");
  ASSERT_EQ(
      RunPeer(L"rsvg-convert", {L"-w", L"1000", L"-b", L"white", L"-o", W(png), W(svg)}).status, 0);
  // A binary PPM is a short text header followed by plain RGB bytes, so the pixels can be read
  // here without an image library.
  ASSERT_EQ(RunPeer(L"convert", {W(png), L"-depth", L"8", W(ppm)}).status, 0);
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int w = 0;
  int h = 0;
  int maxv = 0;
  in >> magic >> w >> h >> maxv;
  // Exactly one whitespace byte ends the header. Skipping more would swallow pixel bytes that
  // happen to look like whitespace.
  in.get();
  std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(pixels.size(), std::size_t(w) * h * 3);
  auto red = [&](int px, int py) {
    // The cast to unsigned matters: where char is signed, 255 would read as -1 and fail the test
    // for more than 200.
    const auto* p = reinterpret_cast<const unsigned char*>(&pixels[(std::size_t(py) * w + px) * 3]);
    return p[0] > 200 && p[1] < 100 && p[2] < 100;
  };
  // The solid square is red inside (1000 wide: the squares span 0..400
  // and 600..1000 across).
  EXPECT_TRUE(red(200, h / 2));
  // The hatched square has red lines and white between them along a row.
  int redRun = 0;
  int whiteRun = 0;
  // Starts and stops 10 pixels inside the square's edges at 600 and 1000. Both counters count
  // pixels, not separate stripes.
  for (int px = 610; px < 990; ++px) {
    const auto* p =
        reinterpret_cast<const unsigned char*>(&pixels[(std::size_t(h / 2) * w + px) * 3]);
    // Hatch lines thinner than a pixel show as light red.
    if (p[0] > 200 && p[0] - p[1] > 50 && p[0] - p[2] > 50) ++redRun;
    if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++whiteRun;
  }
  EXPECT_GT(redRun, 3);
  EXPECT_GT(whiteRun, 100);
  fs::remove(svg);
  fs::remove(png);
  fs::remove(ppm);
}

// The box of the pixels of a picture inside `within` that are not white,
// from their 0x00RRGGBB values.
platform::Rect InkBox(const platform::Rect& within,
                      const std::function<std::uint32_t(int, int)>& pixel) {
  // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom lie
  // one past the last pixel: a single one at (5, 7) gives 5, 7, 6, 8. An area without ink returns
  // the reversed box.
  platform::Rect box{within.right, within.bottom, within.left, within.top};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x) {
      const std::uint32_t p = pixel(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  return box;
}

// A text of a framed drawing lands in rsvg-convert's and Inkscape's
// pictures of the written file where our own picture of the drawing puts
// it, at its size: its ink the same share of the frame in each.
TEST(SvgWriter, TextsLandWhereOurPictureDrawsThem) {
  struct Case {
    const wchar_t* font;
    double angle;
  } const cases[] = {{L"", 0}, {L"ＭＳ 明朝", 0}, {L"", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Parts part;
    // The frame has the 2:1 shape of the 400 x 200 pictures, so it fills the peers' pictures and
    // shares of the frame can be compared directly.
    part.SetBoxLine(P3(0, 0, 0), P3(200, 100, 0));
    const int at = part.Search_Add(P3(100, 50, 0), 1);
    part.SetTextH(part.GetTextHCount(), TextH(at, L"HHHH", 0, 20, c.angle, 0, c.font, 1));
    PartsA pa;
    pa.Add(Parts1(part, 0, 0, L""));
    const PartsView view = PartsA_FitView(pa, Eye('n'), {400, 200});
    const q_DIB ours = PartsA_DrawDIB(pa, view);
    const int w = ours.GetWidth(), h = ours.GetHeight();
    // Rows are flipped because InkBox counts them from the top, and the mask drops the high byte.
    // The order of the colours does not matter, as InkBox treats the three channels alike.
    auto our_pixel = [&](int x, int y) { return ours.GetPixel(x, h - 1 - y) & 0xFFFFFF; };
    // Our picture has a margin round the frame.
    const platform::Rect frame = InkBox({0, 0, w, h}, our_pixel);
    // The inset of 3 pixels keeps the frame's own lines out; with them the ink box would be the
    // frame, wherever the text stood.
    const platform::Rect our_ink =
        InkBox({frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3}, our_pixel);
    const fs::path svg = Temp(u8"text.svg");
    ASSERT_EQ(PartsA_ToSVG(pa, W(svg).c_str(), nullptr), 1);
    auto across = [&](int x) { return double(x - frame.left) / frame.width(); };
    auto down = [&](int y) { return double(y - frame.top) / frame.height(); };
    for (const SvgPeer peer : {SvgPeer::kRsvg, SvgPeer::kInkscape}) {
      SCOPED_TRACE(peer == SvgPeer::kRsvg ? "rsvg-convert" : "Inkscape");
      const std::vector<std::uint32_t> picture = SvgPeerPicture(peer, svg, 400, 200);
      ASSERT_EQ(picture.size(), 400u * 200u);
      const platform::Rect ink =
          InkBox({3, 3, 397, 197}, [&](int x, int y) { return picture[std::size_t(y) * 400 + x]; });
      // The tolerances amount to 2.4 pixels of 400 across and 3 of 200 down, which leaves room for
      // different edge smoothing.
      EXPECT_NEAR(ink.left / 400.0, across(our_ink.left), 0.006);
      EXPECT_NEAR(ink.right / 400.0, across(our_ink.right), 0.006);
      EXPECT_NEAR(ink.top / 200.0, down(our_ink.top), 0.015);
      EXPECT_NEAR(ink.bottom / 200.0, down(our_ink.bottom), 0.015);
    }
    fs::remove(svg);
  }
}

}  // namespace
