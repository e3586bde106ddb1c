/*
 * Writes small meshes as NXR, an XML format, and checks both the raw text and the tree that the
 * XML reader makes of it, then reads the meshes back. The two writers, GonsA_ToNXR and
 * PgonsA_ToNXR, have their own golden files, and NXR_ToGonsA is the way back. In the file, indices
 * count from 1 and coordinates are stored a quarter turn about x; the reader undoes both. All
 * files live in the folder of the shared WebFiles fixture.
 */
#include "formats/native/nxr_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "model/mesh_convert.h"
#include "tests/document/xmllint.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using NxrFormat = WebFiles;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// The first number of each corner is an index into the positions; the two -1 stand where the
// corner has no further index.
Gons1 Triangle(const std::wstring& name) {
  Gons1 part;
  part.SetName(name);
  part.SetPosition(std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  part.SetPoly(PolyList{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}});
  return part;
}

const Xml_E& Child(const Xml_E& e, const wchar_t* name) { return e.GetChildElement(name); }

TEST_F(NxrFormat, GoldenFilesOfBothMeshes) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToNXR(model, Path("small.nxr")));
  ExpectGolden("small.nxr", "small_vector.nxr");
  // This writer reports success as 1, whereas the other returns a bool.
  ASSERT_EQ(PgonsA_ToNXR(To_PgonsA(model), Path("array.nxr"), nullptr), 1);
  ExpectGolden("array.nxr", "small_array.nxr");
  EXPECT_TRUE(XmllintAccepts(Path("small.nxr")));
  EXPECT_TRUE(XmllintAccepts(Path("array.nxr")));
}

TEST_F(NxrFormat, OneTriangleWrittenAndReadBack) {
  GonsA model;
  model.push_back(Triangle(L"a"));
  ASSERT_TRUE(GonsA_ToNXR(model, Path("a.nxr")));
  const Xml_E root = Load_xml_2018_12(Path("a.nxr").c_str());
  ASSERT_EQ(root.GetName(), L"nxr");
  const Xml_E& geometry = Child(Child(root, L"geometries"), L"geometry");
  EXPECT_EQ(geometry.GetAttribute(L"name"), L"G_a");
  // The texts as they stand in the file (CR written as a reference).
  const std::string file = Read("a.nxr");
  // The corners 0, 1, 2 are written as 1, 2, 3. The carriage return has to stand as a reference,
  // because an XML parser turns a raw CR LF into a single LF.
  EXPECT_NE(file.find("<indices\t>&#13;\n\t1\t\t2\t\t3\t&#13;\n</indices>"), std::string::npos);
  // Stored a quarter turn about x: y becomes -z.
  EXPECT_NE(file.find("<coords\t>&#13;\n\t0\t0\t0\t1\t0\t0\t0\t0\t-1&#13;\n</coords>"),
            std::string::npos);
  const Xml_E& material = Child(Child(root, L"materials"), L"material");
  EXPECT_EQ(material.GetAttribute(L"name"), L"M_a");
  // The part has no colour set and gets the grey 0xC0C0C0: 192 / 255 = 0.7529412.
  EXPECT_EQ(Child(material, L"diffuse").GetText(), L"0.7529412 0.7529412 0.7529412");
  const Xml_E& shape = Child(Child(Child(Child(root, L"scene"), L"group"), L"model"), L"shape");
  // The scene holds no mesh of its own; it points to the geometry by path and name.
  EXPECT_EQ(Child(shape, L"geometry").GetAttribute(L"ref"), L"/geometry/G_a");

  const GonsA back = NXR_ToGonsA(Path("a.nxr"));
  ASSERT_EQ(back.size(), 1u);
  // The model takes the file's path as its name, and the part keeps the G_ prefix, so names don't
  // survive a round trip unchanged.
  EXPECT_EQ(back.GetName(), Path("a.nxr"));
  EXPECT_EQ(back[0].GetName(), L"G_a");
  ASSERT_EQ(back[0].GetCountPosition(), 3);
  ASSERT_EQ(back[0].GetCountPoly(), 1);
  for (int i = 0; i < 3; ++i) {
    const V3 want = model[0].Positions()[std::size_t(i)];
    const V3 got = back[0].Positions()[std::size_t(i)];
    // A tolerance is needed because the numbers went through decimal text and a turn there and
    // back.
    EXPECT_NEAR(got.x, want.x, 1e-6);
    EXPECT_NEAR(got.y, want.y, 1e-6);
    EXPECT_NEAR(got.z, want.z, 1e-6);
    EXPECT_EQ(back[0].Polys()[0][std::size_t(i)], VL3(i, i, i));
  }
  // The normals written were read back: one per corner.
  EXPECT_EQ(back[0].GetCountNormal(), 3);
  EXPECT_EQ(back[0].GetColor(), 0xC0C0C0u);
}

TEST_F(NxrFormat, PartsNamesAndMaterials) {
  GonsA model;
  Gons1 quad = Triangle(L"a");
  quad.SetPosition(std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  quad.SetPoly(PolyList{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}}});
  // Red is the low byte, so this reads "1 0 0" in the file.
  quad.SetColor(0xFF);
  model.push_back(quad);
  model.push_back(Gons1());  // no positions: nothing written
  Gons1 textured = Triangle(L"a");
  textured.SetTexture(Path("tex/wood.png"));
  textured.SetColor(0x00FF00);
  model.push_back(textured);
  ASSERT_TRUE(GonsA_ToNXR(model, Path("m.nxr")));
  const Xml_E root = Load_xml_2018_12(Path("m.nxr").c_str());
  const Xml_E& geometries = Child(root, L"geometries");
  const Xml_E& materials = Child(root, L"materials");
  // Three parts went in, but the one without positions leaves neither a geometry nor a material
  // nor a group.
  ASSERT_EQ(geometries.GetChildCount(), 2);
  ASSERT_EQ(materials.GetChildCount(), 2);
  EXPECT_EQ(Child(root, L"scene").GetChildCount(), 2);
  // The shared name is made unique.
  EXPECT_NE(geometries.GetChild(0).GetAttribute(L"name"),
            geometries.GetChild(1).GetAttribute(L"name"));
  // A quad is two triangles of six corners.
  EXPECT_NE(Read("m.nxr").find("<indices\t>&#13;\n\t1\t\t2\t\t3\t&#13;\n\t4\t\t5\t\t6\t&#13;\n<"),
            std::string::npos);
  EXPECT_EQ(Child(materials.GetChild(0), L"diffuse").GetText(), L"1 0 0");
  const Xml_E& wood = materials.GetChild(1);
  // A textured part is written in a fixed light grey, not in its own green.
  EXPECT_EQ(Child(wood, L"diffuse").GetText(), L"0.8 0.8 0.8");
  // The path is given relative to the folder of the NXR file.
  EXPECT_EQ(Child(wood, L"texture").GetAttribute(L"url"), L"tex/wood.png");
  EXPECT_EQ(NXR_ToGonsA(Path("m.nxr")).size(), 2u);
}

TEST_F(NxrFormat, ReaderTakesWhatTheDocumentHolds) {
  // No normals: computed. Indices past the lists stay and read as zeros;
  // a trailing group of fewer than three is dropped; references are no
  // parts; extreme numbers do not overflow.
  const std::wstring path =
      Write("hand.nxr",
            "<?xml version=\"1.0\"?>\n<nxr version=\"1.0\" type=\"scene\"><geometries>"
            "<geometry name=\"G_x\"><coords>0 0 0 1 0 0 0 0 -1</coords>"
            "<indices>1 2 3 1 2 9 -2147483648 2 3 1 2</indices></geometry></geometries>"
            "<scene><group><model><shape><geometry ref=\"/geometry/G_x\"/></shape></model></group>"
            "</scene></nxr>");
  const GonsA mesh = NXR_ToGonsA(path);
  ASSERT_EQ(mesh.size(), 1u);
  // Eleven indices make three triangles, and the last two numbers are dropped. The geometry
  // element inside the shape only refers to G_x and adds no second part.
  EXPECT_EQ(mesh[0].GetCountPoly(), 3);
  EXPECT_EQ(mesh[0].Polys()[0][0], VL3(0, 0, -1));
  // Index 9 becomes 8 although there are only three positions, so users of the mesh must check
  // indices against the list.
  EXPECT_EQ(mesh[0].Polys()[1][2].x, 8);
  // Taking 1 from the smallest 32-bit number would overflow, so it stays as it is.
  EXPECT_EQ(mesh[0].Polys()[2][0].x, std::numeric_limits<std::int32_t>::min());
  EXPECT_GT(mesh[0].GetCountNormal(), 0);
  // The stored (0, 0, -1) turns back to (0, 1, 0).
  EXPECT_NEAR(mesh[0].Positions()[2].y, 1.0, 1e-12);
  // Another root, no XML, no file: no parts.
  EXPECT_TRUE(NXR_ToGonsA(Write("x.nxr", "<?xml version=\"1.0\"?><X3D/>")).empty());
  EXPECT_TRUE(NXR_ToGonsA(Write("t.nxr", "nxr")).empty());
  EXPECT_TRUE(NXR_ToGonsA(Path("missing.nxr")).empty());
  // An element that is no geometry gives a part without positions.
  EXPECT_TRUE(NXR_geometry_ToGons1(Xml_E(L"material"), L"").Positions().empty());
}

TEST_F(NxrFormat, FailedWriteReportsFailure) {
  GonsA model;
  model.push_back(Triangle(L"a"));
  // The folder doesn't exist; the bool writer reports false and the other one 0.
  EXPECT_FALSE(GonsA_ToNXR(model, Path("no/such/dir/a.nxr")));
  EXPECT_EQ(PgonsA_ToNXR(To_PgonsA(model), Path("no/such/dir/a.nxr"), nullptr), 0);
}

}  // namespace
