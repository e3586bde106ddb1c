/*
 * Checks the DXF model by itself, with no file read: how numbers are taken from text, what new
 * entities hold, and how extents, coordinates and look-ups come out. Group values reach an entity
 * as wide text through its setters, and the containers then append a copy of the finished entity.
 * A block's extent is worked out by SetExtents from the entities added before the call. Several
 * expected values look odd at first, such as a circle whose extent is a single point; they pin
 * down behaviour that callers may depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "formats/dxf/dxf_document.h"
#include "formats/dxf/dxf_entities.h"
#include "formats/dxf/dxf_number.h"
#include "geometry/color.h"

namespace {

// Leading blanks and tabs are skipped, then the longest start that forms a number counts, and 0
// stands for none. The integer stops at a point or an exponent, so "1.5e2" gives 1 but 150.0; an
// exponent without digits is left off, and a sign must touch its digits. Integers out of range go
// to the nearest limit.
TEST(DxfNumber, ReadsTheNumberAtTheStartOfAValue) {
  struct Case {
    const char* text;
    int integer;
    double real;
  } const cases[] = {
      {"7", 7, 7.0},
      {" \t7", 7, 7.0},
      {"abc", 0, 0.0},
      {"", 0, 0.0},
      {"1.5e2", 1, 150.0},
      {"-0.25x", 0, -0.25},
      {"+3", 3, 3.0},
      {"1e", 1, 1.0},
      {".5", 0, 0.5},
      {"5.", 5, 5.0},
      {"- 1", 0, 0.0},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DxfToInt(std::string_view(c.text)), c.integer) << c.text;
    EXPECT_EQ(DxfToReal(std::string_view(c.text)), c.real) << c.text;
    // Widens character by character, which is right only because the cases are plain ASCII.
    const std::wstring wide(c.text, c.text + std::char_traits<char>::length(c.text));
    EXPECT_EQ(DxfToInt(std::wstring_view(wide)), c.integer) << c.text;
    EXPECT_EQ(DxfToReal(std::wstring_view(wide)), c.real) << c.text;
  }
  EXPECT_EQ(DxfToReal(std::string_view("1e999")), std::numeric_limits<double>::infinity());
  EXPECT_EQ(DxfToReal(std::string_view("-1e999")), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(DxfToReal(std::string_view("1e-999")), 0.0);
  // The value is 1e-324, less than half the smallest double above zero, so it rounds to 0 although
  // 1e-320 by itself could still be held.
  EXPECT_EQ(DxfToReal(std::string_view("0.0001e-320")), 0.0);
  EXPECT_EQ(DxfToReal(std::wstring_view(L"12\u65E5")), 12.0);
}

TEST(DxfEntityModel, NewEntitiesHoldTheDefaultsOfTheFormat) {
  const DxfLine line;
  EXPECT_EQ(line.layer, L"0");
  EXPECT_EQ(line.color, 256);
  EXPECT_EQ(line.normal, P3(0, 0, 1));
  EXPECT_EQ(line.thick, 0.0);
  const DxfInsert insert;
  EXPECT_EQ(P3(insert.scaleX, insert.scaleY, insert.scaleZ), P3(1, 1, 1));
  EXPECT_EQ(insert.rotate, 0.0);
  EXPECT_EQ(DxfText().width, 0.0);
  // A layer starts with colour 0, unlike an entity, which starts with 256.
  EXPECT_EQ(DxfLayer().color, 0);
  EXPECT_EQ(DxfVport().view, P3());
  EXPECT_EQ(DxfVport().target, P3());
}

TEST(DxfEntityModel, SettersConvertGroupValues) {
  DxfText text;
  // Text that is no number gives 0; it does not leave the default of 256 in place.
  text.SetColor(L"abc");
  EXPECT_EQ(text.color, 0);
  text.SetColor(L" 7");
  EXPECT_EQ(text.color, 7);
  text.SetThick(L"1.5e2");
  EXPECT_EQ(text.thick, 150.0);
  text.SetText(L"  a,b\"c ");
  EXPECT_EQ(text.text, L"  a,b\"c ");
  text.SetPoint2Y(L"-3.25");
  EXPECT_EQ(text.point2, P3(0, -3.25, 0));
  DxfPolyline polyline;
  // SetVertex has two forms: text sets vertexFlag, while a DxfVertex is appended to vertices.
  polyline.SetVertex(L"1");
  polyline.SetMorV(L"4");
  EXPECT_EQ(polyline.vertexFlag, 1);
  EXPECT_EQ(polyline.morV, 4);
  DxfVport vport;
  vport.SetTargetZ(L"2");
  EXPECT_EQ(vport.GetTarget(), P3(0, 0, 2));
}

TEST(DxfEntityModel, GetColorTurnsTheLowSixteenBitsIntoAnRgbColour) {
  DxfCircle circle;
  EXPECT_EQ(circle.GetColor(), ColorDxfToRef(256));  // not the layer's colour
  circle.color = 1;
  EXPECT_EQ(circle.GetColor(), ColorDxfToRef(1));
  // Only the low sixteen bits count, read as a signed number: 0x10003 becomes 3, and 0xFFFF
  // further down becomes -1.
  circle.color = 0x10000 + 3;
  EXPECT_EQ(circle.GetColor(), ColorDxfToRef(3));
  circle.color = 0xFFFF;
  EXPECT_EQ(circle.GetColor(), ColorDxfToRef(-1));
}

TEST(DxfEntityModel, ContainersKeepIndependentCopies) {
  DxfEntities entities;
  DxfLine line;
  line.SetLayer(L"A");
  entities.SetLine(line);
  entities.SetLine(line);
  line.SetLayer(L"B");
  ASSERT_EQ(entities.lines.size(), 2u);
  EXPECT_EQ(entities.lines[0].layer, L"A");
  EXPECT_EQ(entities.lines[1].layer, L"A");

  DxfPolyline polyline;
  for (double x : {1.0, 2.0, 3.0}) {
    DxfVertex vertex;
    vertex.point = P3(x, 0, 0);
    polyline.SetVertex(vertex);
  }
  entities.SetPolyline(polyline);
  auto copy = std::make_unique<DxfEntities>(entities);
  entities.Clear();
  EXPECT_TRUE(entities.lines.empty());
  EXPECT_TRUE(entities.polylines.empty());
  ASSERT_EQ(copy->polylines.size(), 1u);
  ASSERT_EQ(copy->polylines[0].vertices.size(), 3u);
  EXPECT_EQ(copy->polylines[0].vertices[2].GetPoint1(), P3(3, 0, 0));
  entities.SetLine(line);
  EXPECT_EQ(entities.lines.at(0).layer, L"B");
}

// Blanks inside the text go as well, not just those at its ends, so separate words run together. A
// tab and the wide blank U+3000 stay.
TEST(DxfEntityModel, TrimSpaceRemovesOnlyBlanks) {
  EXPECT_EQ(DxfTrimSpace(L" A B "), L"AB");
  EXPECT_EQ(DxfTrimSpace(L"   "), L"");
  EXPECT_EQ(DxfTrimSpace(L"A\tB\u3000C"), L"A\tB\u3000C");
}

TEST(DxfEntityModel, ExtentsOfEntities) {
  P3 low;
  P3 high;
  Dxf3dface face;
  face.point1 = P3(1, 5, 0);
  face.point2 = P3(-1, 2, 3);
  face.point3 = P3(0, 9, -4);
  face.point4 = P3(2, 0, 1);
  // Each axis is measured by itself, so the low point (-1, 0, -4) takes its values from three
  // different corners.
  face.GetExtents(low, high);
  EXPECT_EQ(low, P3(-1, 0, -4));
  EXPECT_EQ(high, P3(2, 9, 3));
  DxfSolid solid;  // the corners of a solid beyond the second do not count
  solid.point1 = P3(1, 1, 1);
  solid.point3 = P3(9, 9, 9);
  // low and high still hold the extent of the face and are overwritten, not widened. The second
  // corner was never set and counts as the origin, hence the low point (0, 0, 0).
  solid.GetExtents(low, high);
  EXPECT_EQ(low, P3(0, 0, 0));
  EXPECT_EQ(high, P3(1, 1, 1));
  DxfCircle circle;
  circle.point = P3(4, 5, 6);
  circle.r = 10;
  // Only the centre counts; the radius of 10 is left out.
  circle.GetExtents(low, high);
  EXPECT_EQ(low, P3(4, 5, 6));
  EXPECT_EQ(high, P3(4, 5, 6));
}

// Turning by sines and cosines leaves tiny remainders, as the cosine of 90 degrees does not come
// out as exactly 0, so results are compared within a tolerance.
void ExpectNear(const P3& a, const P3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(DxfEntityModel, WorldCoordinatesByTheArbitraryAxisRule) {
  DxfCircle circle;
  EXPECT_EQ(circle.GetWCS(P3(1, 2, 3)), P3(1, 2, 3));
  circle.normal = P3(0, 0, -1);  // Ax becomes (-1, 0, 0): mirrored in x
  ExpectNear(circle.GetWCS(P3(1, 2, 3)), P3(-1, 2, -3));
  circle.normal = P3(1, 0, 0);  // Ax = (0, 1, 0), Ay = (0, 0, 1)
  // The result is x * Ax + y * Ay + z * normal: 1 * (0, 1, 0) + 2 * (0, 0, 1) + 3 * (1, 0, 0) =
  // (3, 1, 2).
  ExpectNear(circle.GetWCS(P3(1, 2, 3)), P3(3, 1, 2));
}

TEST(DxfEntityModel, InsertPointTurnsScalesThenMoves) {
  DxfInsert insert;
  EXPECT_EQ(insert.InsertPoint(P3(1, 2, 3)), P3(1, 2, 3));
  insert.rotate = 90;
  insert.scaleX = 2;
  insert.scaleY = 3;
  insert.scaleZ = 4;
  insert.point = P3(100, 200, 0);
  // Turning by 90 degrees takes (1, 0, 1) to (0, 1, 1), scaling to (0, 3, 4) and moving to (100,
  // 203, 4). Scaling before turning would give y = 202.
  ExpectNear(insert.InsertPoint(P3(1, 0, 1)), P3(100, 203, 4));
}

TEST(DxfDocument, BlocksAreFoundByExactNameOrIndex) {
  DxfBlocks blocks;
  for (const wchar_t* name : {L"box", L"BOX", L"BOX"}) {
    DxfBlock block;
    block.SetName(name);
    // The flag records the position, 0, 1 or 2, so that the look-up below can show which of the
    // two "BOX" blocks it found.
    block.SetFlag(std::to_wstring(blocks.GetCount()));
    blocks.SetBlock(block);
  }
  EXPECT_EQ(blocks.GetCount(), 3);
  ASSERT_NE(blocks.GetBlock(L"BOX"), nullptr);
  EXPECT_EQ(blocks.GetBlock(L"BOX")->flag, 1);
  EXPECT_EQ(blocks.GetBlock(L"Box"), nullptr);
  EXPECT_EQ(blocks.GetBlock(3), nullptr);
  EXPECT_EQ(blocks.GetBlock(-1), nullptr);
  EXPECT_EQ(blocks.GetBlock(0)->GetName(), L"box");
}

TEST(DxfDocument, BlockExtentStartsFromItsFirstEntity) {
  DxfBlock block;
  block.SetExtents();  // nothing to measure: the empty extent stays
  // An empty extent has its minimum above its maximum. It must not serve as a start for measuring:
  // the 0.1 would remain as the lowest x of the line below, where 1 is right.
  EXPECT_EQ(block.GetExtMin(), P3(0.1, 0.1, 0.1));
  EXPECT_EQ(block.GetExtMax(), P3(-0.1, -0.1, -0.1));
  DxfLine line;
  line.point1 = P3(1, 1, 0);
  line.point2 = P3(2, 2, 0);
  block.SetLine(line);
  block.SetExtents();
  EXPECT_EQ(block.GetExtMin(), P3(1, 1, 0));
  EXPECT_EQ(block.GetExtMax(), P3(2, 2, 0));
  Dxf3dface face;
  // The other three corners stay at the origin and count too, which brings the lowest x down from
  // 1 to 0.
  face.point3 = P3(5, -1, 7);
  block.Set3dface(face);
  DxfCircle circle;  // circles do not take part
  circle.point = P3(50, 50, 50);
  block.SetCircle(circle);
  block.SetExtents();
  EXPECT_EQ(block.GetExtMin(), P3(0, -1, 0));
  EXPECT_EQ(block.GetExtMax(), P3(5, 2, 7));
}

TEST(DxfDocument, TablesKeepEntriesByKindAndFindTheActiveViewPort) {
  Dxf dxf;
  // With no view port at all the view is straight down the z axis, not the (0, 0, 0) of a new
  // DxfVport.
  EXPECT_EQ(dxf.GetView(), P3(0, 0, 1));
  EXPECT_EQ(dxf.GetTarget(), P3());

  DxfTable ltypes;
  ltypes.SetName(L"LTYPE");
  DxfLayer layer;
  layer.SetName(L"Walls");
  ltypes.SetLayer(layer);  // an entry goes to its own list whatever the table
  DxfTable vports;
  DxfVport other;
  other.SetName(L"*Other");
  other.view = P3(5, 5, 5);
  vports.SetVport(other);
  DxfVport active = other;
  active.SetName(L"*ACTIVE");
  active.view = P3(1, 1, 1);
  active.target = P3(2, 3, 4);
  vports.SetVport(active);
  DxfTables tables;
  tables.SetTable(ltypes);
  tables.SetTable(vports);
  dxf.SetTables(tables);
  // Clearing the source shows that dxf holds a copy of its own.
  tables.Clear();

  ASSERT_NE(dxf.tables.GetTable(0), nullptr);
  EXPECT_EQ(dxf.tables.GetTable(0)->layers.at(0).GetName(), L"Walls");
  EXPECT_EQ(dxf.tables.GetTable(2), nullptr);
  EXPECT_EQ(dxf.tables.GetTable(1)->GetVpCount(), 2);
  // The active view port is the second in its table, so it is found by its name and not by its
  // place.
  EXPECT_EQ(dxf.GetEye(), P3(1, 1, 1));
  EXPECT_EQ(dxf.GetCenter(), P3(2, 3, 4));

  DxfTable first;  // the first table with view ports answers, "*ACTIVE" or not
  first.SetVport(other);
  dxf.tables.tables.insert(dxf.tables.tables.begin(), first);
  // The new first table has no "*ACTIVE" entry, so the default view is returned: neither the (5,
  // 5, 5) of its only entry nor the (1, 1, 1) of the later table.
  EXPECT_EQ(dxf.GetView(), P3(0, 0, 1));
}

}  // namespace
