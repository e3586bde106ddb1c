#include "convert/load_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/save_dispatch.h"
#include "model/vector_mesh_ops.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/sample_gons.h"

namespace {

long Polygons(const GonsA& model) {
  long count = 0;
  for (const Gons1& part : model) count += part.GetCountPoly();
  return count;
}

TEST(ContentClass, MarkersDecideInTheirOrder) {
  struct Case {
    const wchar_t* text;
    const wchar_t* withStl;
    const wchar_t* without;
  };
  const Case cases[] = {
      {L"Metasequoia Document\nObject \"a\" {\n vertex 3 {", L"mqo", L"mqo"},
      {L"Metasequoia Document\n", L"non", L"non"},
      {L"ply\nformat ascii 1.0\n", L"ply", L"ply"},
      {L"ply\nformat binary_little_endian 1.0\n", L"non", L"non"},
      // A comment naming "ply" and "ascii" wins over the material library.
      {L"# ascii export, no ply\nmtllib a.mtl\n", L"ply", L"ply"},
      {L"mtllib a.mtl\nv 0 0 0\n", L"obj", L"obj"},
      {L"#VRML V2.0 utf8\n", L"wrl", L"wrl"},
      {L"#X3D V3.0 utf8\n", L"wrl", L"wrl"},
      {L"#Inventor V2.1 ascii\n", L"wrl", L"wrl"},
      {L" #VRML V2.0 utf8\n", L"non", L"non"},
      {L"AC3Db\nMATERIAL", L"ac3", L"ac3"},
      {L"solid cube\nfacet normal 0 0 1\n", L"stl", L"non"},
      {L"v 0 0 0\n", L"non", L"non"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check_InText_Of(c.text, true), c.withStl) << platform::to_utf8(c.text);
    EXPECT_EQ(Check_InText_Of(c.text, false), c.without) << platform::to_utf8(c.text);
  }
}

class LoadDispatch : public ConvertTest {};

// Every extension the save dispatch writes is read back by the load
// dispatch (PLY and Metasequoia by their content, qg3 as the VRML it is).
TEST_F(LoadDispatch, EverySavedFormatLoadsBack) {
  const GonsA model = TwoParts(L"");
  for (const char* ext : {"obj", "qmo", "wrl", "x3dv", "qg3", "x3d", "ac", "ply", "nxr", "amf",
                          "3mf", "mqo", "3ds", "dae", "zae", "stl", "qx3", "qpl"}) {
    const std::wstring path = At(std::string("m.") + ext);
    ASSERT_TRUE(GonsA_To(model, path)) << ext;
    const GonsA back = To_GonsA(path);
    EXPECT_FALSE(back.empty()) << ext;
    EXPECT_GE(Polygons(back), 2) << ext;
  }
}

// A load that makes normals when it needs them gets a 3DS model without
// them; made then, they are the reader's own to the bit.
TEST_F(LoadDispatch, NormalsLeftToTheLoadAreTheReadersOwn) {
  const std::wstring path = At("m.3ds");
  ASSERT_TRUE(GonsA_To(TwoParts(L""), path));
  const GonsA plain = To_GonsA(path);
  LoadScope scope;
  scope.normalsWhenNeeded = true;
  GonsA later = To_GonsA(path, scope);
  ASSERT_EQ(later.size(), plain.size());
  for (const Gons1& part : later) EXPECT_TRUE(part.Normals().empty());
  later = GonsA_CalcNormal(std::move(later), false);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const Gons1& a = plain[i];
    const Gons1& b = later[i];
    ASSERT_FALSE(a.Normals().empty());
    ASSERT_EQ(a.Normals().size(), b.Normals().size());
    EXPECT_EQ(std::memcmp(a.Normals().data(), b.Normals().data(),
                          a.Normals().size() * sizeof(a.Normals()[0])),
              0);
    EXPECT_EQ(a.Polys(), b.Polys());
    EXPECT_EQ(a.Positions(), b.Positions());
  }
}

// A file whose extension says nothing, or the wrong thing, is read by what
// it holds.
TEST_F(LoadDispatch, WrongExtensionLoadsByContent) {
  const GonsA model = TwoParts(L"");
  ASSERT_TRUE(GonsA_To(model, At("m.a.stl")));
  ASSERT_TRUE(GonsA_To(model, At("m.ply")));
  ASSERT_TRUE(GonsA_To(model, At("m.dae")));
  ASSERT_TRUE(GonsA_To(model, At("m.x3d")));
  ASSERT_TRUE(GonsA_To(model, At("m.wrl")));
  ASSERT_TRUE(GonsA_To(model, At("m.zae")));
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"m.a.stl", "stl.txt"},  // ASCII STL by "solid"
      {"m.ply", "ply.dat"},    // ASCII PLY by its header
      {"m.dae", "dae.xml"},    // COLLADA by its root element
      {"m.x3d", "x3d.xml"},    // X3D by its root element
      {"m.wrl", "wrl.obj"},    // VRML that the OBJ reader makes nothing of
      {"m.zae", "zae.bin"},    // a zip of an unknown extension
  };
  for (const Case& c : cases) {
    fs::copy_file(folder / c.from, folder / c.to);
    EXPECT_GE(Polygons(To_GonsA(At(c.to))), 2) << c.to;
  }
  Write("m.mqo", "Metasequoia Document\nObject \"a\" {\n");
  EXPECT_TRUE(To_GonsA(At("m.mqo")).empty());
  Write("scene.xml", "<?xml version=\"1.0\"?>\n<scene><mesh/></scene>\n");
  EXPECT_TRUE(To_GonsA(At("scene.xml")).empty());
  EXPECT_TRUE(To_GonsA(At("missing.obj")).empty());
}

}  // namespace
