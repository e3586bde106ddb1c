/*
 * Checks the reader of VRML 1.0 and 2.0 scenes, which yields either a GonsA or a d3D_PgonsA. Most
 * tests write a short scene, read it by path and compare names, colours, positions and faces;
 * others hand a ParseBracket tree straight to the walkers. The file's comment lines matter: a
 * known generator name decides whether coordinates are converted and whether sibling shapes are
 * joined. Tests that compare raw coordinates therefore pass such a name to Vrml2. Further cases
 * cover odd index lists, deep nesting, unreadable files and a round trip through GonsA_ToWRL.
 */
#include "formats/vrml_x3d_web/wrl_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "document/utf8_text.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "model/mesh_convert.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using WrlReader = WebFiles;
using V3 = Vector3<double>;

// A VRML 2.0 text with the header and, optionally, a comment naming a
// generator.
std::string Vrml2(const std::string& body, const std::string& comment = "") {
  // The comment becomes the second line, directly below the header, and is left out entirely when
  // no generator is given.
  return "#VRML V2.0 utf8\n" + (comment.empty() ? "" : "# " + comment + "\n") + body;
}

const std::string kTriangle =
    "DEF Wall Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } }\n"
    " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
    " coordIndex [ 0 1 2 -1 ] } }\n";

struct FixtureCase {
  const char* file;
  std::size_t parts;
  std::vector<std::int32_t> positions;  // per part
  std::vector<std::int32_t> faces;
};

TEST_F(WrlReader, FilesOfOtherPrograms) {
  // The castle scene refers to this picture, so it is copied beside the scene before the scene is
  // read.
  Fixture("wood.png");
  for (const FixtureCase& c : std::vector<FixtureCase>{
           {"castle_scene.wrl", 2, {4, 3}, {1, 1}},
           {"castle_cube.x3dv", 2, {8, 0}, {2, 0}},  // the second shares coordinates by USE
           {"ctmconv_cube.wrl", 1, {8}, {12}},
           {"admesh_cube.wrl", 1, {8}, {12}}}) {
    const GonsA model = WRL_ToGonsA(Fixture(c.file).c_str());
    ASSERT_EQ(model.size(), c.parts) << c.file;
    EXPECT_EQ(model.GetName(), Path(c.file));
    for (std::size_t i = 0; i < c.parts; ++i) {
      EXPECT_EQ(model[i].GetCountPosition(), c.positions[i]) << c.file << " part " << i;
      EXPECT_EQ(model[i].GetCountPoly(), c.faces[i]) << c.file << " part " << i;
    }
    // Path and not Fixture is used here: the copy made for the first reader is still in the test's
    // folder, and both readers must agree on the parts.
    const d3D_PgonsA array = WRL_ToPgonsA(Path(c.file).c_str());
    ASSERT_EQ(std::size_t(array.GetCount()), c.parts) << c.file;
    EXPECT_EQ(array.PartList()[0].GetCount(), c.faces[0]) << c.file;
  }
}

TEST_F(WrlReader, SceneOfAnExporterComesBackZUpInMillimetres) {
  Fixture("wood.png");
  const GonsA model = WRL_ToGonsA(Fixture("castle_scene.wrl").c_str());
  ASSERT_EQ(model.size(), 2u);
  const Gons1& wall = model[0];
  EXPECT_EQ(wall.GetName(), L"Wall");
  EXPECT_EQ(wall.GetTexture(), Path("wood.png"));
  // (1, 1, 0) in the file, the Transform not applied: (1000, 0, 1000).
  const V3 corner = wall.Positions()[2];
  // The file is in metres with y up, the model in millimetres with z up. The file's x of 1 becomes
  // 1000, and its y of 1 becomes z = 1000.
  EXPECT_NEAR(corner.x, 1000, 1e-9);
  EXPECT_NEAR(corner.y, 0, 1e-9);
  EXPECT_NEAR(corner.z, 1000, 1e-9);
  EXPECT_EQ(wall.Polys()[0][2].z, 2);  // texture index
  EXPECT_GT(wall.GetCountNormal(), 0);
  EXPECT_EQ(model[1].GetName(), L"Roof");
  EXPECT_EQ(model[1].GetColor(), 0x00007FFFu);  // 1, 0.5, 0: red 255, green 127
  const d3D_PgonsA array = WRL_ToPgonsA(Path("castle_scene.wrl").c_str());
  EXPECT_EQ(array.PartList()[0].GetTexture(), Path("wood.png"));
  EXPECT_GT(array.PartList()[0].GetNormalCount(), 0);
}

TEST_F(WrlReader, GeneratorSignatureKeepsTheCoordinates) {
  // The same triangle is read twice, and just the generator comment differs. Without it the point
  // (0, 1, 0) is converted to (0, 0, 1000); with it the point stays as written.
  const GonsA plain = WRL_ToGonsA(Write("a.wrl", Vrml2(kTriangle)).c_str());
  const GonsA own = WRL_ToGonsA(Write("b.wrl", Vrml2(kTriangle, "K.Orlent")).c_str());
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].Positions()[2], (V3{0, 1, 0}));
  EXPECT_NEAR(plain[0].Positions()[2].z, 1000, 1e-9);
  EXPECT_NEAR(plain[0].Positions()[2].y, 0, 1e-9);
}

TEST_F(WrlReader, NamedGeneratorsJoinSiblingShapes) {
  std::string group = "Group { children [\n";
  for (const char* colour : {"1 0 0", "0 1 0", "0 0 1"}) {
    group += "Shape { appearance Appearance { material Material { diffuseColor " +
             std::string(colour) +
             " } }\n geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
             "\n coordIndex [ 0 1 2 -1 ] } }\n";
  }
  // The named triangle stands outside the group, so it is no sibling of the three shapes and has
  // to remain a part of its own.
  group += "] }\n" + kTriangle;
  // "PHOTRON" only in a comment chooses the merging walker; the generator's
  // files are taken as they are.
  const std::wstring path = Write("m.wrl", Vrml2(group, "made by PHOTRON"));
  const GonsA model = WRL_ToGonsA(path.c_str());
  ASSERT_EQ(model.size(), 2u);  // the group's three shapes, then the top-level one
  // The joined part takes the colour of its first shape; the green and blue of the other two are
  // dropped.
  EXPECT_EQ(model[0].GetColor(), 0x000000FFu);
  EXPECT_EQ(model[0].GetCountPoly(), 3);
  // Joining appends the points without merging equal ones: 3 shapes with 3 points each give 9.
  // Position 4 is thus the second point of the second shape, (1, 0, 0).
  EXPECT_EQ(model[0].GetCountPosition(), 9);
  EXPECT_EQ(model[0].Positions()[4], (V3{1, 0, 0}));
  EXPECT_EQ(model[1].GetName(), L"Wall");
  const d3D_PgonsA array = WRL_ToPgonsA(path.c_str());
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[0].GetCount(), 3);
  EXPECT_EQ(array.PartList()[0].GetColor(), 0x000000FFu);
  // The plain walker would give four parts.
  EXPECT_EQ(WRL_ToGonsA(ParseBracket(FromUtf8(group), L"{[")).size(), 4u);

  // The same rule for VRML 1.0: two sibling Separators under one parent become one part with both
  // faces and the red of the first.
  const std::string v1 =
      "#VRML V1.0 ascii\n# StoneMeister\nSeparator {\n"
      " Separator { Material { diffuseColor 1 0 0 } Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
      " IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }\n"
      " Separator { Material { diffuseColor 0 1 0 } Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
      " IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }\n}\n";
  const GonsA one = WRL_ToGonsA(Write("v1.wrl", v1).c_str());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].GetCountPoly(), 2);
  EXPECT_EQ(one[0].GetColor(), 0x000000FFu);
  // The joining walkers can also be called directly on a tree. They join whatever the comments
  // say, as the group text here carries no header or generator name.
  EXPECT_EQ(P_WR1_ToGonsA(ParseBracket(FromUtf8(v1), L"{[")).size(), 1u);
  EXPECT_EQ(P_WRL_ToPgonsA(ParseBracket(FromUtf8(group), L"{[")).GetCount(), 2);
}

TEST_F(WrlReader, FacesFromIndexLists) {
  struct Case {
    std::string indexes;
    std::string texIndexes;
    std::vector<std::size_t> corners;   // per face
    std::vector<std::int32_t> texture;  // of the first face
  };
  // A last face without -1 is kept, and a second -1 in a row gives a face without corners. With no
  // texCoordIndex the coordinate indexes serve as texture indexes; a list that is too short leaves
  // -1 for the remaining corners. In the last case 9 and -2 are skipped without ending the face,
  // but still use up their places in the texture list. The corners 0, 1 and 2 thus take entries 0,
  // 7 and 1, and 7, beyond the four texture points, becomes -1.
  for (const Case& c : std::vector<Case>{
           {"0 1 2 -1 2 3 0", "", {3, 3}, {0, 1, 2}},
           {"0 1 2 -1 -1", "", {3, 0}, {0, 1, 2}},
           {"0 1 2 -1 0 2 3 -1", "texCoordIndex [ 3 ]", {3, 3}, {3, -1, -1}},
           {"0 9 1 -2 2 -1", "texCoordIndex [ 0 0 7 0 1 ]", {3}, {0, -1, 1}},
       }) {
    const std::string shape =
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 "
        "] }\n texCoord TextureCoordinate { point [ 0 0 1 0 1 1 0 1 ] }\n coordIndex [ " +
        c.indexes + " ] " + c.texIndexes + " } }";
    const GonsA model = WRL_ToGonsA(Write("f.wrl", Vrml2(shape, "K.Orlent")).c_str());
    ASSERT_EQ(model.size(), 1u) << c.indexes;
    const auto& faces = model[0].Polys();
    ASSERT_EQ(faces.size(), c.corners.size()) << c.indexes;
    for (std::size_t f = 0; f < faces.size(); ++f) EXPECT_EQ(faces[f].size(), c.corners[f]);
    for (std::size_t k = 0; k < c.texture.size(); ++k) {
      EXPECT_EQ(faces[0][k].z, c.texture[k]) << c.indexes << " corner " << k;
    }
  }
}

// The positions and faces of all parts together.
std::pair<std::int64_t, std::int64_t> Totals(const GonsA& model) {
  std::pair<std::int64_t, std::int64_t> sum;
  for (const Gons1& part : model) {
    sum.first += part.GetCountPosition();
    sum.second += part.GetCountPoly();
  }
  return sum;
}

TEST_F(WrlReader, NestedShapesReadTheirGeometryOnce) {
  // 200 shapes, each inside the one before, around one geometry of 2,000
  // points in 1,000 faces: the geometry belongs to the innermost shape.
  const auto [points, faces] = GeometryLists(",");
  std::string body;
  // The opening and closing loops must run equally often, so that the brackets balance around the
  // one geometry.
  for (int k = 0; k < 200; ++k) body += "Shape { children [\n";
  body += "Shape { geometry IndexedFaceSet { coord Coordinate { point [ " + points +
          " ] } coordIndex [ " + faces + " ] } }\n";
  for (int k = 0; k < 200; ++k) body += "] }\n";
  // Run with and without a generator name, so that both ways of treating the coordinates are
  // covered. If the enclosing shapes also took the geometry, the totals would be many times 2,000
  // and 1,000.
  for (const char* generator : {"", "K.Orlent"}) {
    const GonsA model = WRL_ToGonsA(Write("nested.wrl", Vrml2(body, generator)).c_str());
    EXPECT_EQ(Totals(model), std::make_pair(std::int64_t{2000}, std::int64_t{1000})) << generator;
  }
}

TEST_F(WrlReader, NamesColoursAndTextureReferences) {
  const std::string body =
      "Transform { translation 10 0 0 children [\n" + kTriangle +
      "Shape { appearance Appearance { texture ImageTexture { url \"t x.png\" repeatS FALSE } }\n"
      " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0 ] } } }\n"
      "Shape { appearance Appearance { texture ImageTexture { url [ \"list.png\" ] } }\n"
      " geometry IndexedFaceSet { coord USE Elsewhere } }\n"
      "USE Wall ] }";
  const GonsA model = WRL_ToGonsA(Write("n.wrl", Vrml2(body, "K.Orlent")).c_str());
  // Three shapes give three parts; the closing USE Wall adds no copy.
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[0].GetName(), L"Wall");
  EXPECT_EQ(model[0].GetColor(), 0x00007FFFu);
  EXPECT_EQ(model[0].Positions()[1], (V3{1, 0, 0}));  // the translation is not applied
  EXPECT_EQ(model[1].GetName(), L"");
  // The quoted url keeps its blank and is resolved against the folder of the scene, although no
  // such picture exists there.
  EXPECT_EQ(model[1].GetTexture(), Path("t x.png"));
  // A shape without a Material gets the light grey 0x00C0C0C0.
  EXPECT_EQ(model[1].GetColor(), 0x00C0C0C0u);
  EXPECT_EQ(model[2].GetCountPosition(), 0);  // coordinates only by USE
  EXPECT_EQ(model[2].GetTexture(), L"");      // the url list is a nested group
}

// An url is a URI, also with a file: scheme.
TEST_F(WrlReader, AnUrlNamesItsFileByItsEscapes) {
  // The content is no real picture; the test needs a file of this name and compares nothing but
  // the path.
  Write("wood grain.png", "png");
  const std::string body =
      "Shape { appearance Appearance { texture ImageTexture { url \"file:wood%20grain.png\" } }\n"
      " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] }"
      " coordIndex [ 0 1 2 -1 ] } }\n";
  const GonsA model = WRL_ToGonsA(Write("u.wrl", Vrml2(body, "K.Orlent")).c_str());
  ASSERT_EQ(model.size(), 1u);
  // The file: scheme is dropped and %20 turned into a blank before the name is joined to the
  // scene's folder.
  EXPECT_EQ(model[0].GetTexture(), Path("wood grain.png"));
}

TEST_F(WrlReader, Vrml1Separators) {
  const std::string text =
      "#VRML V1.0 ascii\n"
      "Separator {\n"
      "  DEF A Separator { Material { diffuseColor 0 0 1 }\n"
      "    Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
      "    IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }\n"
      "  Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] }\n"
      "    Texture2 { filename \"w.png\" }\n"
      "    IndexedFaceSet { coordIndex [ 0, 1, 3, 2, -1 ] } }\n"
      "}\n";
  const GonsA model = WRL_ToGonsA(Write("v1.wrl", text).c_str());
  // The outer Separator holds just other Separators and gives no part itself.
  ASSERT_EQ(model.size(), 2u);
  // In a VRML 1.0 file the DEF name A is not carried over to the part, unlike the DEF names of
  // VRML 2.0 shapes.
  EXPECT_EQ(model[0].GetName(), L"");
  // Blue sits in the high byte of the colour, so 0 0 1 reads as 0x00FF0000.
  EXPECT_EQ(model[0].GetColor(), 0x00FF0000u);
  EXPECT_EQ(model[1].Polys()[0].size(), 4u);
  EXPECT_EQ(model[1].GetTexture(), Path("w.png"));
  // A VRML 1.0 file that mentions utf8 is read with the VRML 2.0 walkers
  // and gives no parts.
  EXPECT_TRUE(WRL_ToGonsA(Write("u.wrl", text + "# utf8\n").c_str()).empty());
}

TEST_F(WrlReader, FewFacesOnManyPositionsArePackedInTheVectorMeshOnly) {
  const std::string shape =
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 5 5 5, "
      "6 6 6, 7 7 7, 8 8 8 ] }\n coordIndex [ 0 1 2 -1 ] } }";
  const std::wstring path = Write("p.wrl", Vrml2(shape, "K.Orlent"));
  // The face uses points 0, 1 and 2, so the four unused ones are dropped here, while the other
  // mesh keeps all seven. Indexes into the file's point list therefore need not fit the packed
  // positions.
  EXPECT_EQ(WRL_ToGonsA(path.c_str())[0].GetCountPosition(), 3);
  EXPECT_EQ(WRL_ToPgonsA(path.c_str()).PartList()[0].GetPositionCount(), 7);
}

TEST_F(WrlReader, BadFilesGiveNamedModelsWithoutParts) {
  const std::wstring missing = Path("missing.wrl");
  const GonsA none = WRL_ToGonsA(missing.c_str());
  EXPECT_TRUE(none.empty());
  // The path is stored as the model's name even when nothing could be read, so a caller can tell
  // which file an empty model belongs to.
  EXPECT_EQ(none.GetName(), missing);
  EXPECT_TRUE(none.IsVisible());
  // 5,000 open brackets nest deeper than the reader follows. The result is an empty model from
  // both readers, although a valid triangle lies inside.
  const std::string deep = Vrml2(std::string(5000, '[') + kTriangle);
  EXPECT_TRUE(WRL_ToGonsA(Write("deep.wrl", deep).c_str()).empty());
  EXPECT_TRUE(WRL_ToPgonsA(Path("deep.wrl").c_str()).PartList().empty());
  // Brackets that never close still give the shape inside them.
  EXPECT_EQ(WRL_ToGonsA(Write("open.wrl", Vrml2("Group { children [ " + kTriangle)).c_str()).size(),
            1u);
}

TEST_F(WrlReader, OurOwnFilesReadBack) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToWRL(model, Path("own.wrl").c_str()));
  const GonsA back = WRL_ToGonsA(Path("own.wrl").c_str());
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Asserted and not just expected, because the loop below indexes both position lists with the
    // same k.
    ASSERT_EQ(back[i].GetCountPosition(), model[i].GetCountPosition());
    for (std::size_t k = 0; k < model[i].Positions().size(); ++k) {
      const V3 a = model[i].Positions()[k];
      const V3 b = back[i].Positions()[k];
      EXPECT_NEAR(a.x, b.x, 1e-6);
      EXPECT_NEAR(a.y, b.y, 1e-6);
      EXPECT_NEAR(a.z, b.z, 1e-6);
    }
    EXPECT_EQ(back[i].Polys().size(), model[i].Polys().size());
    EXPECT_EQ(back[i].GetName(), model[i].GetName());
  }
  EXPECT_EQ(back[0].GetTexture(), model[0].GetTexture());
  // Green 128 has to survive being written as a fraction between 0 and 1 and turned back into a
  // byte.
  EXPECT_EQ(back[1].GetColor(), 0x000080FFu);
}

TEST_F(WrlReader, WalkersOverABracketTree) {
  // ParseBracket gets the bare shape text without a header line; the walkers work on the bracket
  // tree and need neither a file nor a version.
  const Nst_E tree = ParseBracket(FromUtf8(kTriangle), L"{[");
  const GonsA model = WRL_ToGonsA(tree);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetName(), L"Wall");
  EXPECT_EQ(WRL_ToPgonsA(tree).GetCount(), 1);
  // The tree has two top-level entries: child 0 is the Separator with coordinates, child 1 the
  // Group with an empty Material.
  const Nst_E sep =
      ParseBracket(L"Separator { Coordinate3 { point [ 0 0 0 ] } }\nGroup { Material { } }", L"{[");
  EXPECT_TRUE(WR1_ToGonsA_IsShape(sep.GetChild(0)));
  EXPECT_FALSE(WR1_ToGonsA_IsMaterial(sep.GetChild(0)));
  EXPECT_TRUE(WR1_ToPgonsA_IsMaterial(sep.GetChild(1)));
  // The Separator becomes a part even without faces, while the Group, which holds no coordinates,
  // adds none.
  EXPECT_EQ(WR1_ToGonsA(sep).size(), 1u);
}

}  // namespace
