/*
 * Tests the STL route to and from the drawing model. StlIn reads ASCII or binary facets into a
 * solid, from which GetPartsA builds one part per run of equal colour. In the other direction
 * StlOut takes faces one at a time, and PartsA_ToSTL writes a whole model. The binary tests rest
 * on a fixed layout: an 80-byte header, a 4-byte count and 50 bytes per facet, whose last two
 * bytes are the colour word.
 */
#include <gtest/gtest.h>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/support/answering_host.h"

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
  // Reading "1\t2\t3" stops at the first tab, so x is 1 and the coordinates after it stay 0.
  EXPECT_EQ(in.GetStlSolid().GetFace(1).GetVertex(0).y, 0.0);
  // ASCII facets state no colour and are given this default.
  EXPECT_EQ(in.GetStlSolid().GetFace(0).GetColor(), To_STL_Color(0x40C040));
  // A face number past the end gives an empty face with no vertices.
  EXPECT_EQ(in.GetStlSolid().GetFace(7).GetVertCount(), 0);
  EXPECT_EQ(StlIn().Read(Wide(DataPath("missing.stl")).c_str()), 0);
}

// A picture named .stl is refused in the logged message box, not read as
// facets of noise.
TEST(StlIn, AFileThatIsNotStlIsRefusedWithItsPath) {
  // The host has to be in place before the read, because it records the message box instead of
  // showing one.
  quenta_test::AnsweringHost host;
  platform::ScopedHost scoped(host);
  TempDir dir;
  fs::copy_file(quenta_test::source_root() / "tests/image/data/jpeg420.jpg", dir / "photo.stl");
  const std::wstring path = Wide(dir / "photo.stl");
  StlIn in;
  EXPECT_EQ(in.Read(path.c_str()), 0);
  EXPECT_EQ(in.GetFaceCount(), 0u);
  // Comparing the whole list also proves that exactly one box appeared.
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"STL ファイルでない可能性があります... " + path});
}

TEST(StlIn, DrawingModelFollowsColourRuns) {
  StlIn ascii;
  ASSERT_EQ(ascii.Read(Wide(DataPath("assimp_cube_ascii.stl")).c_str()), 1);
  const PartsA cube = ascii.GetPartsA();
  ASSERT_EQ(cube.GetCount(), 1);
  EXPECT_EQ(cube[0].GetLayer(), L"STL_001");
  EXPECT_EQ(cube[0].GetColor(), 0x40C040u);
  EXPECT_EQ(cube[0].GetFaceCount(), 12);
  // Twelve facets have 36 corners, which are merged into the cube's 8.
  EXPECT_EQ(cube[0].GetPositionCount(), 8);

  // Colours A, B, A: three parts; words without bit 15 all read as black.
  std::string records;
  // Bit 15 marks the word as a colour and five bits hold each channel. In 0x801F the low five bits
  // are 31, and 31 * 8 = 0xF8 goes to the high byte, giving 0xF80000. In 0xFC00 the same value
  // sits in bits 10 to 14 and gives 0x0000F8.
  for (std::uint16_t c : {std::uint16_t(0x801F), std::uint16_t(0xFC00), std::uint16_t(0x801F)}) {
    records += F32(0) + F32(0) + F32(1);
    for (int k = 0; k < 3; ++k) records += F32(float(k)) + F32(float(k == 1)) + F32(0);
    records += U16(c);
  }
  StlIn binary;
  ASSERT_EQ(binary.ReadBinary(std::string(80, '\0') + U32(3) + records), 1);
  const PartsA runs = binary.GetPartsA();
  // The third run has the colour of the first but is not joined to it, because equal colours are
  // merged only between neighbours.
  ASSERT_EQ(runs.GetCount(), 3);
  EXPECT_EQ(runs[1].GetLayer(), L"STL_002");
  EXPECT_EQ(runs[0].GetColor(), 0xF80000u);
  EXPECT_EQ(runs[1].GetColor(), 0x0000F8u);
}

TEST(StlOut, AsciiTextBinaryBytesAndFailure) {
  TempDir dir;
  {
    StlOut out(Wide(dir / "a.stl").c_str(), 0);
    P3A points;
    points.Add(P3(0, 0, 0));
    points.Add(P3(1234567, 0, 0));
    points.Add(P3(0, 0.5, 3.25));
    // The normal is computed from the corners: the edges' cross product points along (0, -3.25,
    // 0.5), and dividing by its length 3.28824 gives -0.988372 and 0.152057. The colour leaves no
    // trace in ASCII.
    EXPECT_EQ(out.Face(points, {0, 1, 2}, 0xFFFFFFFF), 1);
    // Returns 1 although nothing is written, so callers cannot use the result to tell whether a
    // facet was added.
    EXPECT_EQ(out.Face(points, {0, 1, 2, 2}, 0), 1);  // not a triangle: nothing
    EXPECT_TRUE(out.Close());
  }
  EXPECT_EQ(ReadBytes(dir / "a.stl"),
            "solid  \r\n facet normal 0 -0.988372 0.152057\r\n  outer loop\r\n"
            "   vertex 0 0 0\r\n   vertex 1.23457e+06 0 0\r\n   vertex 0 0.5 3.25\r\n"
            "  endloop\r\n endfacet\r\nendsolid \r\n");
  {
    // Close is not called here. The file is read after this scope ends, so the destructor alone
    // must complete it, count included.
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
  // Black is written as 0x8000 rather than 0, keeping bit 15 set. The word starts at 84 + 48 =
  // 132, after the normal and three corners.
  EXPECT_EQ(bytes.substr(132), U16(0x8000));
  EXPECT_EQ(AssimpCounts(dir / "b.stl", AssimpInfo::Processed).at("Faces"), 1);
  StlOut none(L"/dev/full", 1);
  // Even without a face the header has to be written, so the full device makes Close fail.
  EXPECT_FALSE(none.Close());
}

TEST(PartsAToStl, FacesInTrianglesAndPartColours) {
  TempDir dir;
  PartsA model;
  Parts1 quad;
  quad.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0));
  quad.SetColor(0x0000FF);
  Parts1 tri;
  tri.SetFace(P3(0, 0, 1), P3(1, 0, 1), P3(0, 1, 1));
  tri.SetColor(0x000000);
  model.Add(quad);
  model.Add(tri);
  ASSERT_EQ(PartsA_ToSTL(model, Wide(dir / "m.stl").c_str()), 1);
  // The quad is split into two triangles and the other part adds one, so three records follow the
  // 84 bytes.
  EXPECT_EQ(ReadBytes(dir / "m.stl").size(), 84u + 3 * 50);
  EXPECT_EQ(AssimpCounts(dir / "m.stl", AssimpInfo::Processed).at("Faces"), 3);
  StlIn in;
  ASSERT_EQ(in.Read(Wide(dir / "m.stl").c_str()), 1);
  const PartsA back = in.GetPartsA();
  ASSERT_EQ(back.GetCount(), 2);
  // Five bits per channel lose the low three: 255 / 8 is 31, and 31 * 8 is 248, or 0xF8.
  EXPECT_EQ(back[0].GetColor(), 0x0000F8u);
  EXPECT_EQ(back[1].GetColor(), 0u);  // black, carried as 0x8000
  EXPECT_EQ(in.GetStlSolid().GetFace(2).GetColor(), 0x8000);
  // An empty model: the header and a count of 0.
  ASSERT_EQ(PartsA_ToSTL(PartsA(), Wide(dir / "e.stl").c_str()), 1);
  EXPECT_EQ(ReadBytes(dir / "e.stl"), std::string(80, '\0') + U32(0));
  EXPECT_EQ(PartsA_ToSTL(model, L"/dev/full"), 0);
}
