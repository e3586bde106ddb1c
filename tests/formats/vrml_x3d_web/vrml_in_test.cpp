/*
 * Checks the VRML 1.0 reader on small files laid in the fixture's folder. A test calls Read, takes
 * the parts from GetVrmlData and compares counts and colours. Read and IsSupport answer 0 for a
 * refused file and non-zero otherwise, so a successful Read is asserted before the parts are
 * looked at. The texts are written as bytes, which lets each case choose its own line endings.
 */
#include "formats/vrml_x3d_web/vrml_in.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using VrmlInTest = WebFiles;

const std::string kHead = "#VRML V1.0 ascii\r\n";

TEST_F(VrmlInTest, NewReaderIsEmpty) {
  const VrmlIn reader;
  EXPECT_EQ(reader.GetFileName(), L"");
  EXPECT_TRUE(reader.GetVrmlData().IsEmpty());
}

TEST_F(VrmlInTest, AdmeshFileGivesOnePartOfTwelveFaces) {
  VrmlIn reader;
  ASSERT_NE(reader.Read(Fixture("admesh_cube.wrl").c_str()), 0);
  EXPECT_EQ(reader.GetFileName(), Path("admesh_cube.wrl"));
  const PartsA drawing = reader.GetVrmlData();
  ASSERT_EQ(drawing.GetCount(), 1);
  EXPECT_EQ(drawing.GetFaceCount(), 12);
  EXPECT_EQ(drawing[0].GetColor(), 0x00C0C0C0u);
}

TEST_F(VrmlInTest, ColoursFacesAndLines) {
  // In the face set the second row, 0, 1, has no closing -1 and adds no face. The third row is
  // closed, and although its index 9 lies beyond the four points it still counts as a face.
  const std::string text = kHead +
                           "Separator {\r\n"
                           "Material {\r\n"
                           "diffuseColor 1 0 0\r\n"
                           "}\r\n"
                           "Coordinate3 {\r\n"
                           "point [\r\n"
                           "0 0 0,\r\n"
                           "1 0 0,\r\n"
                           "1 1 0,\r\n"
                           "0 1 0,\r\n"
                           "]\r\n"
                           "}\r\n"
                           "IndexedFaceSet {\r\n"
                           "coordIndex [\r\n"
                           "0, 1, 2, 3, -1,\r\n"
                           "0, 1,\r\n"
                           "0, 1, 9, -1,\r\n"
                           "]\r\n"
                           "}\r\n"
                           "Material {\r\n"
                           "diffuseColor [\r\n"
                           "0 1 0,\r\n"
                           "]\r\n"
                           "}\r\n"
                           "IndexedLineSet {\r\n"
                           "coordIndex [\r\n"
                           "0, 1, 2, -1,\r\n"
                           "]\r\n"
                           "}\r\n"
                           "}\r\n";
  VrmlIn reader;
  ASSERT_NE(reader.Read(Write("c.wrl", text).c_str()), 0);
  const PartsA drawing = reader.GetVrmlData();
  ASSERT_EQ(drawing.GetCount(), 2);
  // Colours are held as 0x00BBGGRR, so diffuseColor 1 0 0 becomes 0x000000FF.
  EXPECT_EQ(drawing[0].GetColor(), 0x000000FFu);
  EXPECT_EQ(drawing[0].GetFaceCount(), 2);  // the quad and the face through the origin
  // The bracketed colour list leaves the colour as it was.
  EXPECT_EQ(drawing[1].GetColor(), 0x000000FFu);
  // A row of n indexes makes n - 1 segments: 0, 1, 2 gives 0-1 and 1-2.
  EXPECT_EQ(drawing[1].GetLineCount(), 2);
}

TEST_F(VrmlInTest, RefusedFiles) {
  VrmlIn reader;
  EXPECT_EQ(reader.Read(Path("missing.wrl").c_str()), 0);
  EXPECT_EQ(reader.Read(Write("short.wrl", "#VRML V1.0").c_str()), 0);
  EXPECT_EQ(reader.Read(Write("v2.wrl", "#VRML V2.0 utf8\r\nShape {}\r\n").c_str()), 0);
  // Needs the v2.wrl that the check above has just written.
  EXPECT_EQ(reader.IsSupport(Path("v2.wrl").c_str()), 0);
  EXPECT_NE(reader.IsSupport(Write("v1.wrl", kHead).c_str()), 0);
}

TEST_F(VrmlInTest, OneLineWithCarriageReturns) {
  // No line feed occurs in this text, so a reader splitting at line feeds alone would take the
  // whole file for one line starting with #.
  const std::string text =
      "#VRML V1.0 ascii\rCoordinate3 {\rpoint [\r0 0 0,\r1 0 0,\r0 1 0,\r]\r}\r"
      "IndexedFaceSet {\rcoordIndex [\r0, 1, 2, -1,\r]\r}\r";
  VrmlIn reader;
  ASSERT_NE(reader.Read(Write("cr.wrl", text).c_str()), 0);
  EXPECT_EQ(reader.GetVrmlData().GetFaceCount(), 1);
}

}  // namespace
