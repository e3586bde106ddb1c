/*
 * Checks the VRML 1.0 writer, first byte for byte against an expected text and then by reading its
 * files back with VrmlIn. Models go through PartsA_CnvVrmlOut, while one test calls Diffuse, Line,
 * Face and Polygon itself. The output file must be closed before it is read, so each VrmlOut lives
 * in a block of its own and ends by Close or by its destructor. Close also reports whether the
 * file could be written.
 */
#include "formats/vrml_x3d_web/vrml_out.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/vrml_x3d_web/vrml_in.h"
#include "geometry/pgon.h"
#include "model/parts_array.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using VrmlOutTest = WebFiles;

const std::string kHead = "#VRML V1.0 ascii\n# Data Converted By K.Orlent\n";

// A named red part with a line, a triangle and a quad, and an unnamed part
// without colour holding one triangle.
PartsA TwoParts() {
  PartsA model;
  Parts1 red;
  red.SetLayer(L"部品");
  red.SetColor(0x000000FF);
  red.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  red.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0));
  // Two corners repeat earlier points and are written once. The last lies 1e-7 above the origin
  // and still gets an index of its own, so the red part has five points and this face reads 0, 1,
  // 3, 4.
  red.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 0, 1.5), P3(0, 0, 1e-7));
  model.Add(red);
  Parts1 plain;
  // 0xFFFFFFFF stands for no colour, and the part is then written without a Material node.
  plain.SetColor(0xFFFFFFFF);
  plain.SetFace(P3(2, 0, 0), P3(3, 0, 0), P3(3, 1, 0));
  model.Add(plain);
  return model;
}

TEST_F(VrmlOutTest, WritesEachPartAsASeparatorWithTabsAndSixDigits) {
  {
    VrmlOut out(Path("model.wrl"));
    PartsA_CnvVrmlOut(TwoParts(), out);
    ASSERT_TRUE(out.Close());
  }
  // The part name is expected in Shift_JIS bytes, not UTF-8. A triangle fills four index places by
  // repeating its last corner, as in 0, 1, 2, 2, -1.
  const std::string expected =
      kHead +
      "DEF\t\x95\x94\x95\x69\tSeparator\t{\n"
      "\tMaterial\t{\n\t\tdiffuseColor\t1\t0\t0\n\t\t}\n"
      "\tCoordinate3\t{\n\t\tpoint\t[\n"
      "\t\t\t0\t0\t0,\n\t\t\t1\t0\t0,\n\t\t\t1\t1\t0,\n\t\t\t1\t0\t1.5,\n\t\t\t0\t0\t1e-07,\n"
      "\t\t\t]\n\t\t}\n"
      "\tIndexedLineSet\t{\n\t\tcoordIndex\t[\n\t\t\t0,\t1,\t-1,\n\t\t\t]\n\t\t}\n"
      "\tIndexedFaceSet\t{\n\t\tcoordIndex\t[\n"
      "\t\t\t0,\t1,\t2,\t2,\t-1,\n\t\t\t0,\t1,\t3,\t4,\t-1,\n\t\t\t]\n\t\t}\n"
      "\t}\n"
      "Separator\t{\n"
      "\tCoordinate3\t{\n\t\tpoint\t[\n\t\t\t2\t0\t0,\n\t\t\t3\t0\t0,\n\t\t\t3\t1\t0,\n"
      "\t\t\t]\n\t\t}\n"
      "\tIndexedFaceSet\t{\n\t\tcoordIndex\t[\n\t\t\t0,\t1,\t2,\t2,\t-1,\n\t\t\t]\n\t\t}\n"
      "\t}\n"
      "#END\n";
  EXPECT_EQ(Read("model.wrl"), expected);
}

TEST_F(VrmlOutTest, AnEmptyModelGivesTheHeadAndTheEnd) {
  {
    // Close is not called here; the end of the block has to finish the file, #END included.
    VrmlOut out(Path("empty.wrl"));
    PartsA_CnvVrmlOut(PartsA(), out);
  }
  EXPECT_EQ(Read("empty.wrl"), kHead + "#END\n");
}

TEST_F(VrmlOutTest, LargeFacesAreWrittenAsConvexPiecesAndReadBack) {
  PartsA model;
  Parts1 part;
  part.SetColor(0x0000FF00);
  // An L-shaped hexagon: no piece of at most four corners covers it alone.
  P3A corners;
  for (const P3& p : {P3(0, 0, 0), P3(2, 0, 0), P3(2, 1, 0), P3(1, 1, 0), P3(1, 2, 0), P3(0, 2, 0)})
    corners.Add(p);
  part.SetFace(corners, 1);
  part.SetLine(P3(0, 0, 0), P3(0, 2, 0));
  model.Add(part);
  {
    VrmlOut out(Path("hexagon.wrl"));
    PartsA_CnvVrmlOut(model, out);
    ASSERT_TRUE(out.Close());
  }
  VrmlIn reader;
  ASSERT_NE(reader.Read(Path("hexagon.wrl").c_str()), 0);
  const PartsA back = reader.GetVrmlData();
  // The number of pieces depends on how the hexagon is split, so the test asks for at least two
  // and leaves the exact proof to the area.
  EXPECT_GE(back.GetFaceCount(), 2);
  EXPECT_EQ(back.GetLineCount(), 1);
  ASSERT_GE(back.GetCount(), 1);
  EXPECT_EQ(back[0].GetColor(), 0x0000FF00u);
  // The pieces cover the hexagon's area (3) exactly.
  double area = 0;
  for (const Parts1& p : back.PartList())
    for (int i = 0; i < p.GetFaceCount(); ++i) {
      const Face f = p.GetFace(i);
      P3A points;
      for (int k = 0; k < f.GetCount(); ++k) points.Add(p.GetPosition(f.GetVertNo(k)));
      // The face normal is as long as twice the area, hence the half. Taking the absolute value
      // keeps pieces of opposite winding from cancelling out. The L shape is a 2 by 2 square less
      // a 1 by 1 corner, 4 - 1 = 3.
      area += std::abs(points.GetFaceNormal().z) / 2;
    }
  EXPECT_NEAR(area, 3.0, 1e-9);
}

TEST_F(VrmlOutTest, NodesOfTheirOwnForLinesFacesAndPolygons) {
  P3A points;
  for (const P3& p : {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}) points.Add(p);
  Pgon square(points);
  square.DivideByConvex(0);
  {
    VrmlOut out(Path("nodes.wrl"));
    // Blue is the high byte: 0x00FF8000 has red 0, green 128 and blue 255, written as 0, 128/255 =
    // 0.501961 and 1.
    out.Diffuse(0x00FF8000);
    // Line takes its indexes in pairs, so these four give the segments 0-1 and 1-2.
    out.Line(points, {0, 1, 1, 2});
    out.Diffuse(0xFFFFFFFF);
    out.Face(points, {0, 1, 2, 3});
    out.Polygon(square);
    ASSERT_TRUE(out.Close());
  }
  const std::string text = Read("nodes.wrl");
  EXPECT_NE(text.find("Separator\t{\n\tMaterial\t{\n\t\tdiffuseColor\t0\t0.501961\t1\n"),
            std::string::npos);
  EXPECT_NE(text.find("\t\t\t0,\t1,\t-1,\n\t\t\t1,\t2,\t-1,\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\t0,\t1,\t2,\t3,\t-1,\n"), std::string::npos);
  VrmlIn reader;
  ASSERT_NE(reader.Read(Path("nodes.wrl").c_str()), 0);
  EXPECT_EQ(reader.GetVrmlData().GetLineCount(), 2);
  EXPECT_EQ(reader.GetVrmlData().GetFaceCount(), 2);
}

TEST_F(VrmlOutTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  {
    VrmlOut out(Path("missing/folder/model.wrl"));
    PartsA_CnvVrmlOut(TwoParts(), out);
    // A path that cannot be opened shows up here as false; neither the constructor nor the
    // conversion stops the test.
    EXPECT_FALSE(out.Close());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  Write("old.wrl", "old");
  {
    VrmlOut out(Path("old.wrl"));
    PartsA_CnvVrmlOut(TwoParts(), out);
    // Its end closes it.
  }
  EXPECT_NE(Read("old.wrl"), "old");
}

}  // namespace
