/*
 * Checks how DXF entities become the parts of the drawing model: lines, faces and texts with their
 * positions. Small builders make single entities, converted() runs a whole entity list through
 * GetPartsA, and segments() and corners() turn a part's position numbers back into points to
 * compare. Some tests call GetParts on one entity to see its geometry; others convert a list to
 * see how entities are grouped into parts. Files made with ezdxf add complete drawings in several
 * DXF versions, and one of its scripts supplies the places of justified texts. Conversion of a
 * drawing with an unsupported block prints a message, so those tests capture standard output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/dxf/dxf_in.h"
#include "formats/dxf/dxf_to_parts.h"
#include "geometry/color.h"
#include "model/parts_array.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

namespace {

std::wstring fixture(const std::string& name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/" + name);
}

// Takes the entity by value and hands it back, so that a test can build, place and add one in a
// single expression.
template <class Entity>
Entity on_layer(Entity entity, const wchar_t* layer, int color) {
  entity.layer = layer;
  entity.color = color;
  return entity;
}

DxfLine line(const P3& a, const P3& b, const wchar_t* layer = L"0", int color = 256) {
  DxfLine l;
  l.point1 = a;
  l.point2 = b;
  return on_layer(l, layer, color);
}

// The third corner is stored twice, DXF's form of a triangle; the converted face then has three
// corners.
Dxf3dface face(const P3& a, const P3& b, const P3& c, const wchar_t* layer = L"0",
               int color = 256) {
  Dxf3dface f;
  f.point1 = a;
  f.point2 = b;
  f.point3 = c;
  f.point4 = c;
  return on_layer(f, layer, color);
}

DxfCircle circle(const P3& centre, double r) {
  DxfCircle c;
  c.point = centre;
  c.r = r;
  return c;
}

// The angles are in degrees. The centre keeps its default, which the tests take as the origin, and
// the radius is 1.
DxfArc arc(double start, double end) {
  DxfArc a;
  a.r = 1.0;
  a.angleS = start;
  a.angleE = end;
  return a;
}

DxfVertex vertex(const P3& p) {
  DxfVertex v;
  v.point = p;
  return v;
}

// Flag 128 marks a vertex that holds corner numbers instead of a point. The numbers count from 1,
// a negative one hides the edge that starts there, and 0 means no corner.
DxfVertex face_record(int i1, int i2, int i3, int i4) {
  DxfVertex v;
  v.flag = 128;
  v.index1 = i1;
  v.index2 = i2;
  v.index3 = i3;
  v.index4 = i4;
  return v;
}

// The two counts depend on the flag: rows and columns for a polygon mesh (16), points and face
// records for a polyface mesh (64). Plain polylines leave them 0.
DxfPolyline polyline(int flag, int m, int n, const std::vector<DxfVertex>& vertices) {
  DxfPolyline p;
  p.flag = flag;
  p.morV = m;
  p.norS = n;
  p.vertices = vertices;
  return p;
}

// The block list is empty, which is enough for entities that are not inserts.
PartsA converted(const DxfEntities& entities) {
  PartsA parts;
  entities.GetPartsA(&parts, DxfBlocks());
  return parts;
}

using Segment = std::pair<P3, P3>;

// A line holds the numbers of its end positions, so the points are looked up in the part. The
// result keeps the part's order, on which the tests rely when they pick a segment by its index.
std::vector<Segment> segments(const Parts& part) {
  std::vector<Segment> out;
  for (const Line1& l : part.Lines().Elements()) {
    out.emplace_back(part.GetPosition(l.GetLineS()), part.GetPosition(l.GetLineE()));
  }
  return out;
}

std::vector<std::vector<P3>> corners(const Parts& part) {
  std::vector<std::vector<P3>> out;
  for (int i = 0; i < part.GetFaceCount(); ++i) {
    const P3A points = part.GetPAFace(i);
    out.emplace_back(points.GetData(), points.GetData() + points.GetCount());
  }
  return out;
}

// For points that went through sines and cosines, where rounding rules out equality.
bool near(const P3& a, const P3& b) { return a.Near(b, 1e-9); }

P3 on_circle(const P3& centre, double r, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return centre + P3(r * std::cos(a), r * std::sin(a), 0);
}

// ezdxf's R12, R2000 and R2018 files of one drawing.
class DxfToPartsEzdxf : public testing::TestWithParam<const char*> {};

TEST_P(DxfToPartsEzdxf, EveryConvertedEntityBecomesItsPart) {
  Dxf dxf;
  ASSERT_EQ(DxfIn().Read(fixture(GetParam()), &dxf), 1);
  PartsA parts;
  // The block message goes to standard output. It is captured so that it can be compared, which
  // also shows that nothing else was printed.
  testing::internal::CaptureStdout();
  dxf.GetPartsA(&parts);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Block(Box) No Support\n");

  // Lines, circle, arc, text, four polylines, 3D face; no point, solid or
  // insert.
  ASSERT_EQ(parts.GetSize(), 10);
  struct Expected {
    const wchar_t* layer;
    int color;
    int lines;
    int faces;
  } const expected[] = {
      {L"Walls", 5, 1, 0},    {L"日本語", 256, 1, 0}, {L"0", 256, 36, 0}, {L"0", 256, 2, 0},
      {L"日本語", 256, 0, 0}, {L"Walls", 256, 3, 0},  {L"0", 256, 4, 0},  {L"0", 256, 12, 0},
      {L"0", 256, 0, 2},      {L"0", 256, 0, 1},
  };
  // Parts come out by kind of entity, and the table follows that order. Colour 256 is not replaced
  // by the colour of the layer: it goes through ColorDxfToRef like the others.
  for (int i = 0; i < parts.GetSize(); ++i) {
    const Parts1 part = parts[i];
    EXPECT_EQ(part.GetLayer(), expected[i].layer) << i;
    EXPECT_EQ(part.GetColor(), ColorDxfToRef(static_cast<short>(expected[i].color))) << i;
    EXPECT_EQ(part.GetLineCount(), expected[i].lines) << i;
    EXPECT_EQ(part.GetFaceCount(), expected[i].faces) << i;
  }
  EXPECT_EQ(segments(parts[0]), (std::vector<Segment>{{P3(1, 2, 0), P3(3, 4, 0)}}));

  // The circle's extrusion (0, 0, -1) mirrors x and z.
  const Parts1 mirrored = parts[2];
  // The circle's first point is at angle 0, so in its own coordinates it is (15, 10, 1), and
  // mirrored (-15, 10, -1).
  EXPECT_TRUE(near(segments(mirrored)[0].first, P3(-15, 10, -1)));

  // 350 to 10 degrees: two steps.
  const std::vector<Segment> arc = segments(parts[3]);
  EXPECT_TRUE(near(arc[0].first, on_circle(P3(20, 0, 0), 3, 350)));
  EXPECT_TRUE(near(arc[1].second, on_circle(P3(20, 0, 0), 3, 10)));

  const Parts1 text = parts[4];
  ASSERT_EQ(text.GetTextHCount(), 1);
  const TextH t = text.GetTextH(0);
  EXPECT_EQ(t.GetText(), L"日本語テキスト 25°");
  EXPECT_EQ(t.GetHeight(), 2.5);
  // The model stores a character width and not a factor: height 2.5 times 0.8 is 2.
  EXPECT_EQ(t.GetWidth(), 2.5 * 0.8);
  EXPECT_EQ(t.GetIncX(), 30.0);
  // The slant changes sign on the way into the model, so 15 degrees in the file become -15.
  EXPECT_EQ(t.GetIncY(), -15.0);

  // The polyface mesh: its quad and its triangle.
  EXPECT_EQ(corners(parts[8]),
            (std::vector<std::vector<P3>>{{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)},
                                          {P3(1, 0, 0), P3(2, 0, 0), P3(1, 1, 0)}}));
  EXPECT_EQ(corners(parts[9]),
            (std::vector<std::vector<P3>>{{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1), P3(0, 1, 1)}}));
}

// The same drawing has to give the same ten parts whichever DXF version it was saved in.
INSTANTIATE_TEST_SUITE_P(Versions, DxfToPartsEzdxf,
                         testing::Values("ezdxf_r12.dxf", "ezdxf_r2000.dxf", "ezdxf_r2018.dxf"));

TEST(DxfToParts, LinesAndFacesOfOneColourAndLayerShareAPart) {
  DxfEntities entities;
  for (int i = 0; i < 3; ++i) entities.SetLine(line(P3(i, 0, 0), P3(i, 1, 0), L"A", 1));
  // Same colour and layer as the lines before it, yet a circle gets a part of its own.
  entities.SetCircle(on_layer(circle(P3(), 1), L"A", 1));
  entities.SetLine(line(P3(5, 0, 0), P3(5, 1, 0), L"B", 1));
  // A change of colour on the same layer is enough to start a new part.
  entities.SetLine(line(P3(6, 0, 0), P3(6, 1, 0), L"B", 2));
  // These two match the part of the first lines and the circle's as well, but faces gather in a
  // part of faces alone, which is why the last part has no lines.
  entities.Set3dface(face(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), L"A", 1));
  entities.Set3dface(face(P3(0, 0, 1), P3(1, 0, 1), P3(0, 1, 1), L"A", 1));
  const PartsA parts = converted(entities);
  // Lines first (A, B, B in another colour), then the circle, then the faces.
  ASSERT_EQ(parts.GetSize(), 5);
  EXPECT_EQ(parts[0].GetLineCount(), 3);
  EXPECT_EQ(parts[1].GetLayer(), L"B");
  EXPECT_EQ(parts[2].GetColor(), ColorDxfToRef(2));
  EXPECT_EQ(parts[3].GetLineCount(), 36);
  EXPECT_EQ(parts[4].GetFaceCount(), 2);
  EXPECT_EQ(parts[4].GetLineCount(), 0);
}

TEST(DxfToParts, TheLastColourAndLayerBelongToOneConversion) {
  DxfEntities first;
  first.Set3dface(face(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), L"A", 1));
  // The result is dropped on purpose: the call is made for whatever state it might leave behind.
  converted(first);
  // A face of the same colour and layer after a circle of them starts a
  // part of its own: nothing is left over from the first conversion.
  DxfEntities second;
  // If the colour and layer of the first conversion were still remembered, the face below would
  // seem to continue a part of faces and could land in the circle's part.
  second.SetCircle(on_layer(circle(P3(), 1), L"A", 1));
  second.Set3dface(face(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), L"A", 1));
  const PartsA parts = converted(second);
  ASSERT_EQ(parts.GetSize(), 2);
  EXPECT_EQ(parts[0].GetFaceCount(), 0);
  EXPECT_EQ(parts[1].GetFaceCount(), 1);
}

TEST(DxfToParts, AnArcTakesTheStepsOfItsSpan) {
  struct Case {
    double start;
    double end;
    int lines;
  } const cases[] = {
      {0, 90, 9},    {0, 95, 10},  {350, 10, 2}, {0, 355, 36}, {0, 360, 36},
      {-10, 370, 2}, {0, 720, 36}, {30, 30, 1},  {0, 0.5, 1},
  };
  // A step is at most 10 degrees and the last one is cut to fit: 0 to 95 takes ten steps, the
  // tenth of 5 degrees. A span beyond a full turn loses whole turns, so -10 to 370 is 380 - 360 =
  // 20 degrees in two steps, while 0 to 720 stays a whole circle of 36. Equal angles give one
  // line.
  for (const Case& c : cases) {
    Parts part;
    ASSERT_EQ(arc(c.start, c.end).GetParts(&part, DxfInsert()), 1);
    const std::vector<Segment> lines = segments(part);
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.start << " " << c.end;
    EXPECT_TRUE(near(lines.front().first, on_circle(P3(), 1, c.start)));
    EXPECT_TRUE(near(lines.back().second, on_circle(P3(), 1, c.end))) << c.start << " " << c.end;
    // Equal angles give a line from a point to itself, so the check for length does not apply.
    if (c.start == c.end) continue;
    for (const Segment& s : lines) EXPECT_NE(s.first, s.second);  // no line without length
  }
}

TEST(DxfToParts, CirclesLinesAndArcsWithThickness) {
  Parts part;
  DxfCircle tall = circle(P3(1, 2, 3), 2);
  tall.thick = 4;
  tall.GetParts(&part, DxfInsert());
  // Bottom and top circles, 36 lines up, the one at angle 0 twice.
  EXPECT_EQ(part.GetLineCount(), 36 + 36 + 37);
  // The last line up stands at angle 0: x is 1 + 2 = 3, and the top is at the height 3 + 4 = 7.
  EXPECT_TRUE(near(segments(part).back().second, P3(3, 2, 7)));

  Parts box;
  DxfLine wall = line(P3(0, 0, 0), P3(1, 0, 0));
  wall.thick = 2;
  wall.GetParts(&box, DxfInsert());
  // Thickness raises the line along z into a closed rectangle: along the bottom, up, back along
  // the top and down.
  EXPECT_EQ(segments(box), (std::vector<Segment>{{P3(0, 0, 0), P3(1, 0, 0)},
                                                 {P3(1, 0, 0), P3(1, 0, 2)},
                                                 {P3(1, 0, 2), P3(0, 0, 2)},
                                                 {P3(0, 0, 2), P3(0, 0, 0)}}));

  Parts bent;
  DxfArc quarter = arc(0, 90);
  quarter.thick = 1;
  quarter.GetParts(&bent, DxfInsert());
  // An open arc of 9 steps has 10 points, so 10 lines go up between the two arcs of 9.
  EXPECT_EQ(bent.GetLineCount(), 9 + 9 + 10);
}

TEST(DxfToParts, PolylinesAndPolygonMeshes) {
  const P3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
  Parts open;
  polyline(0, 0, 0, {vertex(a), vertex(b), vertex(c)}).GetParts(&open, DxfInsert());
  // The first vertex is joined to itself, so a polyline has as many lines as vertices. Closing it,
  // as flag 1 does below, adds one line from the last vertex to the first.
  EXPECT_EQ(segments(open), (std::vector<Segment>{{a, a}, {a, b}, {b, c}}));
  Parts closed;
  polyline(1, 0, 0, {vertex(a), vertex(b), vertex(c)}).GetParts(&closed, DxfInsert());
  EXPECT_EQ(segments(closed), (std::vector<Segment>{{a, a}, {a, b}, {b, c}, {c, a}}));

  std::vector<DxfVertex> grid;
  // The vertices of a mesh are listed row by row, with n running fastest.
  for (int m = 0; m < 2; ++m) {
    for (int n = 0; n < 3; ++n) grid.push_back(vertex(P3(m, n, 0)));
  }
  Parts mesh;
  EXPECT_EQ(polyline(16, 2, 3, grid).GetParts(&mesh, DxfInsert()), 1);
  // Two rows of three and three columns of two, each from its first vertex
  // to itself first.
  EXPECT_EQ(mesh.GetLineCount(), 2 * 3 + 3 * 2);
  // The rows take segments 0 to 5, and segment 6 joins the first column's first vertex to itself.
  // Segment 7 is therefore the first real step between the rows.
  EXPECT_EQ(segments(mesh)[7], Segment(P3(0, 0, 0), P3(1, 0, 0)));
}

TEST(DxfToParts, PolyfaceFacesComeFromTheirCornerNumbers) {
  const std::vector<DxfVertex> points = {vertex(P3(0, 0, 0)), vertex(P3(1, 0, 0)),
                                         vertex(P3(1, 1, 0)), vertex(P3(0, 1, 0))};
  std::vector<DxfVertex> vertices = points;
  vertices.push_back(face_record(1, -2, 3, 0));  // invisible edge, three corners
  vertices.push_back(face_record(1, 2, 3, 4));
  // There are four points, so corner 9 does not exist. The whole record is left out, not just that
  // corner, and the mesh still converts.
  vertices.push_back(face_record(4, 9, 1, 0));  // names a point that is not there
  vertices.push_back(face_record(2, 4, 0, 0));  // two corners: a line
  Parts part;
  // The counts are four points and then four face records, eight vertices in all. Of the four
  // records two become faces and one a line.
  EXPECT_EQ(polyline(64, 4, 4, vertices).GetParts(&part, DxfInsert()), 1);
  EXPECT_EQ(corners(part),
            (std::vector<std::vector<P3>>{{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)},
                                          {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}}));
  EXPECT_EQ(segments(part), (std::vector<Segment>{{P3(1, 0, 0), P3(0, 1, 0)}}));
}

TEST(DxfToParts, MeshCountsThatDoNotFitTheirVerticesAreLeftOut) {
  // Six vertices are few enough for the counts below to miss, and their position does not matter,
  // since nothing may be added.
  const std::vector<DxfVertex> six(6, vertex(P3(1, 2, 3)));
  struct Case {
    int flag;
    int m;
    int n;
  } const cases[] = {
      {16, 3, 3}, {16, 0, 3}, {16, -2, -3}, {16, 65536, 65536}, {16, 2147483647, 2},
      {64, 7, 0}, {64, 5, 2}, {64, -1, 2},  {64, 2, -1},        {64, 2147483647, 1},
  };
  // Some counts ask for too much, like 3 x 3 = 9 or 5 + 2 = 7 vertices. Others look right only in
  // the arithmetic: -2 times -3 is 6, and 65536 times 65536 is 0 in 32 bits. Each count has to be
  // checked by itself, and the product or sum without overflow.
  for (const Case& c : cases) {
    DxfEntities entities;
    entities.SetPolyline(polyline(c.flag, c.m, c.n, six));
    Parts part;
    EXPECT_EQ(entities.polylines[0].GetParts(&part, DxfInsert()), 0) << c.m << " " << c.n;
    // A refused mesh must leave the part untouched, without the points of a half-finished
    // conversion.
    EXPECT_EQ(part.GetPositionCount(), 0);
    const PartsA parts = converted(entities);
    ASSERT_EQ(parts.GetSize(), 1);  // its part, empty
    EXPECT_EQ(parts[0].GetPositionCount(), 0);
  }
}

// ezdxf writes justified texts with their second alignment point; each
// lands where ezdxf's own drawing add-on puts it: the point of its box at
// mid-height on the side its justification holds.
TEST(DxfToParts, JustifiedTextsLandWhereEzdxfDrawsThem) {
  ScratchFolder scratch;
  platform::StartRequest request;
  request.program = platform::from_utf8(QUENTA_PYTHON3);
  request.arguments = {
      platform::from_utf8(std::string(quenta_test::test_data_folder) + "/ezdxf_text_places.py"),
      fixture("ezdxf_aligned_texts.dxf"), scratch.path("places.txt")};
  request.error_file = scratch.path("errors.txt");
  // Stops here if the script failed, because the places read below would be missing; its error
  // output goes into the message.
  ASSERT_EQ(platform::run_and_wait(request), 0) << file_bytes(scratch.path("errors.txt"));
  std::istringstream places(file_bytes(scratch.path("places.txt")));

  Dxf dxf;
  ASSERT_EQ(DxfIn().Read(fixture("ezdxf_aligned_texts.dxf"), &dxf), 1);
  ASSERT_EQ(dxf.entities.texts.size(), 8u);
  // The script's lines and the texts are paired by order alone, so both sides have to list the
  // texts as they stand in the file.
  for (const DxfText& text : dxf.entities.texts) {
    std::string side;
    double x = 0;
    double y = 0;
    ASSERT_TRUE(places >> side >> x >> y);
    const DxfText::Placement p = text.Place();
    EXPECT_EQ(side, p.side == -1 ? "left" : p.side == 0 ? "centre" : "right");
    const double a = p.rotate * std::numbers::pi / 180;
    // The side is -1, 0 or 1. Half the text's length in that direction, turned by its rotation,
    // leads from the centre of the box to the middle of its left or right side, or stays at the
    // centre.
    const double from_centre = p.side * p.length / 2;
    const P2 ours(p.centre.x + from_centre * std::cos(a), p.centre.y + from_centre * std::sin(a));
    // Within a hundredth of the text height, so the tolerance grows with the text.
    EXPECT_NEAR(ours.x, x, 0.01 * p.height) << platform::to_utf8(text.text);
    EXPECT_NEAR(ours.y, y, 0.01 * p.height) << platform::to_utf8(text.text);
    // The drawing model holds the box's centre.
    Parts part;
    text.GetParts(&part, DxfInsert());
    EXPECT_TRUE(near(part.GetPosition(part.GetTextH(0).GetPoint()), P3(p.centre.x, p.centre.y, 0)));
  }
}

TEST(DxfToParts, AlignedTextsFillTheirTwoPointsAndUnknownJustificationsHoldTheFirst) {
  struct Case {
    int hor, ver;
    P2 centre;
    double height, width, rotate;
  } const cases[] = {
      {3, 0, P2(10, -10), 20, 0, -90},   // aligned: twice as tall, turned down
      {5, 0, P2(5, -10), 10, 1.0, -90},  // fit: twice as wide a character
      {3, 1, P2(5, 5), 10, 0, 0},        // aligned needs the baseline
      {7, 0, P2(5, 5), 10, 0, 0},        // no such justification
  };
  // "AB" at height 10 is two cells of 5, so 10 long, and the points are 20 apart. Aligned doubles
  // the height to 20, fit keeps it and widens each character to 10, a factor of 1.0. Turned by -90
  // degrees the text's upward side is +x, so the centre lies half the height beside (0, -10): at x
  // 10 or 5. The last two cases ignore the second point and start at the first, unrotated.
  for (const Case& c : cases) {
    DxfText text;
    text.text = L"AB";
    text.height = 10;
    text.point1 = P3(0, 0, 0);
    text.point2 = P3(0, -20, 0);
    text.horPos = c.hor;
    text.verPos = c.ver;
    const DxfText::Placement p = text.Place();
    EXPECT_NEAR(p.centre.x, c.centre.x, 1e-9) << c.hor << " " << c.ver;
    EXPECT_NEAR(p.centre.y, c.centre.y, 1e-9) << c.hor << " " << c.ver;
    EXPECT_DOUBLE_EQ(p.height, c.height);
    EXPECT_DOUBLE_EQ(p.width, c.width);
    EXPECT_DOUBLE_EQ(p.rotate, c.rotate);
  }
}

TEST(DxfToParts, TextsAreCentredOnTheirBox) {
  struct Case {
    const wchar_t* text;
    double width;
    double rotate;
    P3 centre;
    double charWidth;
  } const cases[] = {
      {L"AB", 0, 0, P3(5, 5, 0), 0},      // half-height characters without a width factor
      {L"AB", 0, 90, P3(-5, 5, 0), 0},    // turned about the insertion point
      {L"日本", 0, 0, P3(10, 5, 0), 0},   // full-width characters are two cells
      {L"ABC", 0.8, 0, P3(12, 5, 0), 8},  // width factor times the height
  };
  // The centre is half the length and half the height from the insertion point. "ABC" with factor
  // 0.8 has characters 8 wide, 24 in all, so its centre is at x 12; "AB" turned by 90 degrees
  // moves from (5, 5) to (-5, 5).
  for (const Case& c : cases) {
    DxfText text;
    text.point1 = P3(0, 0, 7);  // z is not used
    text.height = 10;
    text.text = c.text;
    text.width = c.width;
    text.rotate = c.rotate;
    text.italic = 12;
    Parts part;
    text.GetParts(&part, DxfInsert());
    ASSERT_EQ(part.GetTextHCount(), 1);
    const TextH t = part.GetTextH(0);
    EXPECT_TRUE(near(part.GetPosition(t.GetPoint()), c.centre)) << c.text << " " << c.rotate;
    // Without a width factor the model's character width stays 0, although the centre was reckoned
    // with half-height characters.
    EXPECT_EQ(t.GetWidth(), c.charWidth);
    EXPECT_EQ(t.GetHeight(), 10.0);
    EXPECT_EQ(t.GetIncX(), c.rotate);
    EXPECT_EQ(t.GetIncY(), -12.0);
  }
}

TEST(DxfToParts, ExtentsComeFromTheDrawingWhenTheHeaderHasNone) {
  Dxf dxf;
  dxf.entities.SetLine(line(P3(1, 2, 3), P3(4, 5, 6)));
  dxf.entities.SetCircle(circle(P3(10, 0, 0), 1));
  Parts whole;
  dxf.GetParts(&whole);
  EXPECT_EQ(whole.GetLineCount(), 1 + 36);
  // The circle reaches x 11 and y -1 exactly, because its steps of 10 degrees include 0 and 270.
  // The smallest z is the circle's 0 and the largest the line's 6.
  EXPECT_EQ(dxf.GetExtmax(), P3(11, 5, 6));
  EXPECT_EQ(dxf.GetExtmin(), P3(1, -1, 0));
  EXPECT_EQ(dxf.header.extmax, P3(11, 5, 6));  // stored: later calls return it
  // With the entities gone, a second reckoning would find nothing; the answer has to come from the
  // header.
  dxf.entities.Clear();
  EXPECT_EQ(dxf.GetExtmax(), P3(11, 5, 6));

  // ezdxf's "no extents yet" is an empty box too.
  Dxf fresh;
  ASSERT_EQ(DxfIn().Read(fixture("ezdxf_r12.dxf"), &fresh), 1);
  // Makes sure the fixture still has the header this case is about, a minimum of 1e20.
  ASSERT_EQ(fresh.header.extmin, P3(1e20));
  testing::internal::CaptureStdout();
  const P3 max = fresh.GetExtmax();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(max.x, 123456.78);

  Dxf given;
  given.header.SetExtmin(P3(-1, -1, -1));
  given.header.SetExtmax(P3(1, 1, 1));
  given.entities.SetLine(line(P3(5, 5, 5), P3(6, 6, 6)));
  // Extents given in the header win, even where the drawing lies outside them.
  EXPECT_EQ(given.GetExtmax(), P3(1, 1, 1));
}

TEST(DxfToParts, ImportByFileName) {
  PartsA parts;
  testing::internal::CaptureStdout();
  // The path by file name gives the same ten parts as reading and converting in two steps.
  EXPECT_EQ(PartsA_ImportDXF(fixture("ezdxf_r2018.dxf"), &parts), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(parts.GetSize(), 10);

  ScratchFolder scratch;
  // Ends in the middle of a line entity, with neither ENDSEC nor EOF.
  const std::wstring cut = scratch.file("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n");
  // The content is a readable DXF file, so it is the extension alone that has it refused.
  const std::wstring other = scratch.file("line.dwg", file_bytes(fixture("ezdxf_r12.dxf")));
  for (const std::wstring& file : {cut, other, scratch.path("missing.dxf")}) {
    EXPECT_EQ(PartsA_ImportDXF(file, &parts), 0);
    // The parts of the successful import above must survive each failure, so a caller's array is
    // not emptied by a file that cannot be read.
    EXPECT_EQ(parts.GetSize(), 10);  // unchanged
  }
}

}  // namespace
