/*
 * These tests check which file names the save and load predicates accept, and how GonsA_To behaves
 * when it writes a mesh to the path it is given. The predicates are asked in pairs, one for the
 * mesh route and one for Convert3D, since the wider route takes extensions the mesh route refuses.
 * The saving tests work in the folder of the ConvertTest fixture, compare STL files byte for byte,
 * and check that a refused save leaves nothing behind.
 */
#include "convert/save_dispatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "convert/convert3d.h"
#include "convert/stl_solid.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"
#include "tests/convert/convert_fixture.h"
#include "tests/foundation/waiting_host.h"
#include "tests/support/sample_gons.h"

namespace {

// A file that cannot be opened gives an empty string, so two missing files would compare equal;
// callers assert that the writes succeeded first.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SavePredicates, ExtensionsInAnyCase) {
  struct Case {
    const wchar_t* path;
    bool meshSave;
    bool convertSave;
  };
  // The rows with false and true (dxf, off, svg, qpx) are saved through Convert3D alone; the last
  // three, one without an extension, by neither route.
  const Case cases[] = {
      {L"a.obj", true, true},   {L"a.qmo", true, true},  {L"a.wrl", true, true},
      {L"a.x3dv", true, true},  {L"a.qg3", true, true},  {L"a.x3d", true, true},
      {L"a.ac", true, true},    {L"a.ply", true, true},  {L"a.nxr", true, true},
      {L"a.amf", true, true},   {L"a.3mf", true, true},  {L"a.mqo", true, true},
      {L"a.3ds", true, true},   {L"a.dae", true, true},  {L"a.zae", true, true},
      {L"a.stl", true, true},   {L"a.qx3", true, true},  {L"a.qpl", true, true},
      {L"a.htm", true, true},   {L"a.HTML", true, true}, {L"a.dxf", false, true},
      {L"a.off", false, true},  {L"a.svg", false, true}, {L"a.qpx", false, true},
      {L"a.zip", false, false}, {L"a", false, false},    {L"a.model", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GonsA_IsSupportSave(c.path), c.meshSave) << platform::to_utf8(c.path);
    EXPECT_EQ(Convert3D::IsSupportSave(c.path), c.convertSave) << platform::to_utf8(c.path);
  }
}

// TEST_F takes its suite name from the fixture class, so an empty subclass gives these tests their
// own name.
class LoadPredicates : public ConvertTest {};

TEST_F(LoadPredicates, ExtensionsAndTheHeadsOfPlyAndMetasequoia) {
  Write("ascii.ply", "ply\nformat ascii 1.0\n");
  Write("binary.ply", "ply\nformat binary_little_endian 1.0\n");
  Write("plain.mqo", "Metasequoia Document\nObject \"a\" {\n vertex 3 {\n");
  // This head has a plain vertex line as well, yet the file is refused: the BVertex block decides.
  Write("bvertex.mqo", "Metasequoia Document\nObject \"a\" {\n BVertex 3 {\n vertex 3\n");
  Write("novertex.mqo", "Metasequoia Document\n");
  struct Case {
    std::string name;
    bool meshLoad;
    bool convertOpen;
  };
  // Only the ply and mqo rows depend on files written above; the others name files that do not
  // exist, so their extension alone must settle the answer.
  const Case cases[] = {
      {"ascii.ply", true, true},     {"binary.ply", false, false},   {"plain.mqo", true, true},
      {"bvertex.mqo", false, false}, {"novertex.mqo", false, false}, {"missing.ply", false, false},
      {"a.OBJ", true, true},         {"a.qg3", true, true},          {"a.zae", true, true},
      {"a.qpl", true, true},         {"a.model", false, false},      {"a.dxf", false, true},
      {"a.off", false, true},        {"a.svg", false, true},         {"a.qpx", false, true},
      {"a.zip", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GonsA_IsSupportLoad(At(c.name)), c.meshLoad) << c.name;
    EXPECT_EQ(Convert3D_IsSupportOpen(At(c.name)), c.convertOpen) << c.name;
  }
}

class SaveDispatch : public ConvertTest {};

// An STL save computes neither normals nor a copy of a mesh of triangles;
// the file is the same byte for byte as through the full route, for
// triangles and for a quadrilateral that needs triangulating.
TEST_F(SaveDispatch, StlBytesAsThroughNormalsAndTriangulation) {
  GonsA triangles;
  triangles.push_back(WoodBoard(L""));
  GonsA mixed = TwoParts(L"");
  for (const GonsA* model : {&triangles, &mixed}) {
    const std::wstring reference = At("reference.stl");
    ASSERT_TRUE(STL_Write(To_STL_solid(GonsA_Triangulation(GonsA_CalcNormal(*model, false))),
                          reference.c_str()));
    ASSERT_TRUE(GonsA_To(*model, At("const.stl")));
    // The temporary copy offers the save a model it may consume, while *model itself stays whole.
    ASSERT_TRUE(GonsA_To(GonsA(*model), At("moved.stl")));
    EXPECT_EQ(Bytes(folder / "const.stl"), Bytes(folder / "reference.stl"));
    EXPECT_EQ(Bytes(folder / "moved.stl"), Bytes(folder / "reference.stl"));
  }
}

// A save to where no file can ever open (a folder, or a folder that does
// not exist) fails at once: the writers wait only for a file that another
// program holds.
TEST_F(SaveDispatch, ASaveThatCanNeverOpenFailsAtOnce) {
  // The host is set up before the first save and outlives the loop, so a wait in any of the 22
  // saves shows in its sleeps.
  WaitingHost host;
  for (const std::string ext :
       {"obj", "ply", "ac", "mqo", "stl", "3ds", "qx3", "dae", "x3d", "wrl", "amf"}) {
    // A directory with the target's own name makes opening it for writing fail, even though its
    // parent exists.
    fs::create_directory(folder / ("taken." + ext));
    EXPECT_FALSE(GonsA_To(TwoParts(L""), At("missing/a." + ext))) << ext;
    EXPECT_FALSE(GonsA_To(TwoParts(L""), At("taken." + ext))) << ext;
    EXPECT_TRUE(fs::is_empty(folder / ("taken." + ext))) << ext;
  }
  EXPECT_TRUE(host.sleeps.empty()) << host.sleeps.size();
  // A failing save must not create the folder it lacked either.
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// The dxf row matters because Convert3D does save that extension: GonsA_To must still refuse it,
// not hand it on.
TEST_F(SaveDispatch, UnknownExtensionTouchesNothing) {
  EXPECT_FALSE(GonsA_To(TwoParts(L""), At("a.xyz")));
  EXPECT_FALSE(GonsA_To(TwoParts(L""), At("a.dxf")));
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
