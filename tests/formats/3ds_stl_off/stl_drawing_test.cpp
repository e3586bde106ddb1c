#include <gtest/gtest.h>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "tests/formats/3ds_stl_off/test_files.h"

TEST(StlIn, FixturesAndLooseAscii) {
  for (const char* name : {"assimp_cube_ascii.stl", "assimp_cube_binary.stl",
                           "admesh_cube_ascii.stl", "admesh_cube_binary.stl"}) {
    StlIn in;
    ASSERT_EQ(in.Read(Wide(DataPath(name)).c_str()), 1) << name;
    EXPECT_EQ(in.GetFaceCount(), 12u) << name;
    EXPECT_EQ(in.GetStlSolid().GetFace(0).GetVertCount(), 3) << name;
  }
  StlIn in;
  // Prefixes in any case, four vertices kept, tabs not separating numbers,
  // a loop closed by endfacet alone.
  ASSERT_EQ(
      in.ReadASCII(std::string_view("Solid one\nFacet Normal 0 0 1\nouter loop\n"
                                    " vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\n"
                                    "endloop\nfacet normal 0 0 1\nvertex 1\t2\t3\n"
                                    "ENDFACET\n")),
      1);
  ASSERT_EQ(in.GetFaceCount(), 2u);
  EXPECT_EQ(in.GetName(), L"one");
  EXPECT_EQ(in.GetStlSolid().GetFace(0).GetVertCount(), 4);
  EXPECT_EQ(in.GetStlSolid().GetFace(1).GetVertex(0).x, 1.0);
  EXPECT_EQ(in.GetStlSolid().GetFace(1).GetVertex(0).y, 0.0);
  EXPECT_EQ(in.GetStlSolid().GetFace(0).GetColor(), To_STL_Color(0x40C040));
  EXPECT_EQ(in.GetStlSolid().GetFace(7).GetVertCount(), 0);
  EXPECT_EQ(StlIn().Read(Wide(DataPath("missing.stl")).c_str()), 0);
}

TEST(StlOut, AsciiTextBinaryBytesAndFailure) {
  TempDir dir;
  {
    StlOut out(Wide(dir / "a.stl").c_str(), 0);
    P3A points;
    points.Add(P3(0, 0, 0));
    points.Add(P3(1234567, 0, 0));
    points.Add(P3(0, 0.5, 3.25));
    EXPECT_EQ(out.Face(points, {0, 1, 2}, 0xFFFFFFFF), 1);
    EXPECT_EQ(out.Face(points, {0, 1, 2, 2}, 0), 1);  // not a triangle: nothing
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadBytes(dir / "a.stl"),
            "solid  \r\n facet normal 0 -0.988372 0.152057\r\n  outer loop\r\n"
            "   vertex 0 0 0\r\n   vertex 1.23457e+06 0 0\r\n   vertex 0 0.5 3.25\r\n"
            "  endloop\r\n endfacet\r\nendsolid \r\n");
  {
    StlOut out(Wide(dir / "b.stl").c_str(), 1);
    P3A points;
    points.Add(P3(0, 0, 0));
    points.Add(P3(1, 0, 0));
    points.Add(P3(0, 1, 0));
    out.Face(points, {0, 1, 2}, 0);
  }
  const std::string bytes = ReadBytes(dir / "b.stl");
  ASSERT_EQ(bytes.size(), 134u);
  EXPECT_EQ(bytes.substr(80, 4), U32(1));
  EXPECT_EQ(bytes.substr(132), U16(0x8000));
  EXPECT_EQ(AssimpCounts(dir / "b.stl").at("Faces"), 1);
  StlOut none(L"/dev/full", 1);
  EXPECT_FALSE(none.Close());
}
