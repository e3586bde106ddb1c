#include "convert/convert3d.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "convert/save_dispatch.h"
#include "convert/stl_solid.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/sample_gons.h"

namespace {

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Convert3DTest : public ConvertTest {};

TEST_F(Convert3DTest, ImportFillsTheMeshAndBuildsTheDrawingModelOnDemand) {
  Write("square.obj", SquareObj());
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  EXPECT_EQ(convert.PgonsA().GetCount(), 1);
  const PartsA parts = convert.GetPartsA();
  EXPECT_EQ(parts.GetCount(), 1);
  EXPECT_GT(parts.GetFaceCount(), 0);
  // The wire reading has it at once, and the same.
  Convert3D wire;
  ASSERT_EQ(wire.Import(At("square.obj").c_str(), 1), 1);
  EXPECT_EQ(wire.GetPartsA().GetFaceCount(), parts.GetFaceCount());
}

TEST_F(Convert3DTest, LinesOnlyGiveADrawingModelAndNothingReadGivesZero) {
  Write("lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n");
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("lines.obj").c_str(), 0), 1);
  EXPECT_GT(convert.GetPartsA().GetCount(), 0);

  Write("noise.bin", std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(convert.Import(At("noise.bin").c_str(), 0), 0);
  EXPECT_EQ(convert.PgonsA().GetCount(), 0);
  EXPECT_EQ(convert.Import(L"", 0), 0);
}

// A file of an unknown extension holding an ASCII PLY header is read by
// its content.
TEST_F(Convert3DTest, UnknownExtensionReadByContent) {
  ASSERT_TRUE(GonsA_To(TwoParts(L""), At("m.ply")));
  fs::rename(folder / "m.ply", folder / "m.dat");
  Convert3D convert;
  EXPECT_EQ(convert.Import(At("m.dat").c_str(), 0), 1);
  EXPECT_EQ(convert.PgonsA().GetCount(), 2);
}

// Both writers of a format that the vector mesh writes are reachable: the
// vector-mesh one with newType set, the array-mesh one without; a format of
// the drawing model goes to its writer; the web page returns what the page
// writer returned.
TEST_F(Convert3DTest, ExportPicksTheWriter) {
  Write("square.obj", SquareObj());
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  ASSERT_EQ(convert.Export(At("new.obj").c_str(), 1), 1);
  ASSERT_EQ(convert.Export(At("old.obj").c_str(), 0), 1);
  EXPECT_NE(Text(folder / "new.obj").find("OBJ Exporter \t1.40"), std::string::npos);
  EXPECT_NE(Text(folder / "old.obj").find("OBJ Exporter \t1.20"), std::string::npos);
  for (const char* name : {"m.stl", "m.dxf", "m.off", "m.3ds", "m.dae", "m.3mf"}) {
    EXPECT_EQ(convert.Export(At(name).c_str(), 1), 1) << name;
    EXPECT_TRUE(fs::file_size(folder / name) > 0) << name;
  }
  EXPECT_EQ(convert.Export(At("m.xyz").c_str(), 1), 0);

  Convert3D empty;
  EXPECT_EQ(empty.Export(At("empty.html").c_str(), 1), 0);
}

// An STL output of a mesh of triangles skips the texture coordinates and
// the vector-mesh copy; the bytes are those of the full route, also for a
// model whose texture coordinates are still to come.
TEST_F(Convert3DTest, StlBytesAsThroughTheVectorMesh) {
  Write("square.obj", SquareObj());
  Convert3D fresh;
  ASSERT_EQ(fresh.Import(At("square.obj").c_str(), 0), 1);
  ASSERT_EQ(fresh.Export(At("fresh.stl").c_str(), 1), 1);
  Convert3D read;
  ASSERT_EQ(read.Import(At("square.obj").c_str(), 0), 1);
  Convert3D set;
  set.SetPgonsA(To_PgonsA(TwoParts(L"")));
  for (Convert3D* convert : {&read, &set}) {
    const d3D_PgonsA mesh = convert->GetPgonsA();
    ASSERT_TRUE(
        STL_Write(To_STL_solid(GonsA_Triangulation(To_GonsA(mesh))), At("reference.stl").c_str()));
    ASSERT_EQ(convert->Export(At("out.stl").c_str(), 1), 1);
    EXPECT_EQ(Text(folder / "out.stl"), Text(folder / "reference.stl"));
    if (convert == &read) EXPECT_EQ(Text(folder / "fresh.stl"), Text(folder / "reference.stl"));
  }
}

}  // namespace
