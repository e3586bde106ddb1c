#include "formats/vrml_x3d_web/x3d_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "formats/vrml_x3d_web/number_lists.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/number_text.h"
#include "model/mesh_convert.h"
#include "tests/formats/vrml_x3d_web/web_files.h"
#include "tests/model/same_model.h"

namespace {

using X3dReader = WebFiles;
using V3 = Vector3<double>;

std::string X3d(const std::string& scene) {
  return "<?xml version=\"1.0\"?>\n<X3D profile=\"Immersive\"><Scene>" + scene + "</Scene></X3D>\n";
}

// Each piece of a list between commas and white space reads as ttod reads
// it alone (a piece that is no number as 0), and an integer as its leading
// decimal digits.
TEST(NumberLists, ReadPieceByPiece) {
  const std::vector<std::string> pieces = {"1.5abc", "1e",      "1e+", "-.5", ".e1",
                                           "0x1p3",  "+-3",     "+7",  "inf", "abc",
                                           "-0",     "2.5e-3x", "12",  "-4x", "+"};
  std::string text = " ";
  for (std::size_t i = 0; i < pieces.size(); ++i) text += pieces[i] + (i % 3 ? ", " : "\r\n\t");
  const std::vector<double> doubles = List_Doubles(text);
  const std::vector<std::int32_t> integers = List_Integers(text);
  ASSERT_EQ(doubles.size(), pieces.size());
  ASSERT_EQ(integers.size(), pieces.size());
  const std::vector<std::int32_t> leading = {1, 1, 1, 0, 0, 0, 0, 7, 0, 0, 0, 2, 12, -4, 0};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    const double alone = ttod(piece.data(), piece.data() + piece.size(), nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(doubles[i]), std::bit_cast<std::uint64_t>(alone))
        << piece;
    EXPECT_EQ(integers[i], leading[i]) << piece;
  }
}

// The faces made at once are those made through the flat list.
TEST(NumberLists, PolysAtOnceAsThroughFlatFaces) {
  struct Case {
    std::vector<std::int32_t> coords;
    std::vector<std::int32_t> tex;
    IndexLimits limits;
  };
  const Case cases[] = {
      {{0, 1, 2, -1, 2, 3, 0, -1}, {}, {4, 0, 0}},
      {{0, 1, 2, 3, 4, -1, 4, 3, 2}, {}, {5, 2, 5}},              // a quad and more, no last -1
      {{-1, -1, 0, 9, 1, 2, -1, 7}, {1, 0, 3, 1, 5}, {3, 1, 4}},  // empty faces, outside numbers
      {{0, 1, 2, -1}, {0, 1, 2, -1}, {3, 0, 0}},
      {{}, {}, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Index_Polys(c.coords, c.tex, c.limits),
              Faces_Nested(Index_Faces(c.coords, c.tex, c.limits)));
  }
}

TEST_F(X3dReader, AssimpExportComesBackZUpInMillimetres) {
  Fixture("wood.png");
  const GonsA model = X3D_ToGonsA(Fixture("assimp_cube.x3d").c_str());
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model.GetName(), Path("assimp_cube.x3d"));
  EXPECT_EQ(model[0].GetName(), L"defaultobject_IDX_0");
  EXPECT_EQ(model[0].GetCountPosition(), 8);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetTexture(), Path("wood.png"));
  // No texCoordIndex: the coordinate indexes stand for it.
  EXPECT_EQ(model[0].Polys()[1][2].z, 6);
  EXPECT_EQ(model[1].GetCountPosition(), 16);
  EXPECT_EQ(model[1].GetCountPoly(), 4);
  EXPECT_EQ(model[1].GetColor(), 0x000000FFu);
  // (0, 1, 1) in the file: (0, -1000, 1000).
  const V3 p = model[0].Positions()[7];
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, -1000, 1e-9);
  EXPECT_NEAR(p.z, 1000, 1e-9);
}

TEST_F(X3dReader, ShapesNormalsLinesAndUrls) {
  const std::string scene =
      "<Transform translation='5 0 0'><Shape DEF='Wall'>"
      "<Appearance><ImageTexture url='\"a.png\" \"b.png\"'/></Appearance>"
      "<IndexedFaceSet coordIndex='0 1 2 -1 2 3 0 -1 0 1 3 -1 1 2 3 -1 0 7 -1'>"
      "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/><Normal vector='0 0 1 0 0 1 0 0 1'/>"
      "</IndexedFaceSet><IndexedLineSet coordIndex='0 1 -1 9 2 3'/></Shape></Transform>"
      "<Shape><Material diffuseColor='0 0 1'/></Shape>";
  const GonsA model = X3D_ToGonsA(Write("s.x3d", X3d(scene)).c_str());
  ASSERT_EQ(model.size(), 2u);
  const Gons1& wall = model[0];
  EXPECT_EQ(wall.GetName(), L"Wall");
  EXPECT_EQ(wall.GetTexture(), Path("a.png"));
  ASSERT_EQ(wall.GetCountPoly(), 5);
  // Three normals for five faces: one per face while they last.
  EXPECT_EQ(wall.Polys()[2][0].y, 2);
  EXPECT_EQ(wall.Polys()[3][0].y, -1);
  EXPECT_EQ(wall.Polys()[4].size(), 1u);  // position 7 is outside the list
  ASSERT_EQ(wall.Lines().size(), 2u);
  EXPECT_EQ(wall.Lines()[1], (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(model[1].GetCountPosition(), 0);  // no Coordinate: an empty part
}

// An url is a URI: its %XX escapes name the file when the text as stored
// names none; the stored text stays as read until the name is resolved.
TEST_F(X3dReader, AnUrlNamesItsFileByItsEscapes) {
  Write("wood grain.png", "png");
  const std::string scene =
      "<Shape><Appearance><ImageTexture url='\"wood%20grain.png\"'/></Appearance>"
      "<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0 1 0 0 1 1 0'/>"
      "</IndexedFaceSet></Shape>";
  const GonsA model = X3D_ToGonsA(Write("u.x3d", X3d(scene)).c_str());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetTexture(), Path("wood grain.png"));
}

TEST_F(X3dReader, ListsReadFromTheTextGiveWhatTheTreeGives) {
  // The long lists are read from the text before the tree is made; the
  // tree alone must give the same parts, also past a document type, in
  // either quote, and where a value holds a reference (read by the tree).
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!-- made <by> hand -->\n"
      "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" \"x3d-3.3.dtd\">\n"
      "<X3D profile='Interchange'><Scene><Shape DEF='A'>"
      "<IndexedFaceSet\tcoordIndex=\"0 1 2 -1 2 3 0 -1\" texCoordIndex='3 2 1 -1 0 1 2 -1'>"
      "<Coordinate point='0 0 0, 1 0 0, 1 1 0, 0 1 0'/>"
      "<TextureCoordinate point=\"0 0 1 0 1 1 0 1\"/>"
      "<Normal vector='0 0 1&#32;0 0 1'/></IndexedFaceSet>"
      "<IndexedLineSet coordIndex=\"0 1 -1 2 3\"/></Shape>"
      "<Shape><IndexedFaceSet coordIndex='0 1 2'><Coordinate point=\"5 5 5 6 6 6 7 7 7\"/>"
      "</IndexedFaceSet></Shape></Scene></X3D>\n";
  const std::wstring path = Write("lists.x3d", text);
  const GonsA read = X3D_ToGonsA(path.c_str());
  GonsA tree = X3D_ToGonsA(Load_xml_2018_12(path.c_str()));
  tree.SetName(path.c_str());
  ExpectSameModel(read, tree);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].GetCountPosition(), 4);
  EXPECT_EQ(read[0].GetCountNormal(), 2);
  EXPECT_EQ(read[0].TexUVs().size(), 4u);
  EXPECT_EQ(read[0].Polys()[0][0].z, 3);
  EXPECT_EQ(read[0].Lines().size(), 2u);
  EXPECT_EQ(read[1].GetCountPosition(), 3);

  // A tag's lists in another order than the reader looks for them.
  const std::wstring order =
      Write("order.x3d",
            "<X3D><Scene><Shape><IndexedFaceSet "
            "texCoordIndex='0 1 2 -1 0 1 2 -1 0 1 2 -1 0 1 2 -1 0 1 2 -1 0 1 2' "
            "coordIndex='2 1 0 -1 2 1 0 -1 2 1 0 -1 2 1 0 -1 2 1 0 -1 2 1 0'>"
            "<Coordinate point='8 8 8 9 9 9 7 7 7 6 6 6 5 5 5 4 4 4 3 3 3'/>"
            "<TextureCoordinate point='0 0 1 0 1 1 0 0 1 0 1 1 0 0 1 0 1 1'/>"
            "</IndexedFaceSet></Shape></Scene></X3D>\n");
  const GonsA ordered = X3D_ToGonsA(order.c_str());
  GonsA orderedTree = X3D_ToGonsA(Load_xml_2018_12(order.c_str()));
  orderedTree.SetName(order.c_str());
  ExpectSameModel(ordered, orderedTree);
  ASSERT_EQ(ordered.size(), 1u);
  ASSERT_EQ(ordered[0].Polys().size(), 6u);
  EXPECT_EQ(ordered[0].Polys()[0][0].x, 2);
}

TEST_F(X3dReader, WrongRootsAndBadFiles) {
  EXPECT_TRUE(
      X3D_ToGonsA(Write("l.x3d", "<?xml version=\"1.0\"?><x3d><Scene/></x3d>").c_str()).empty());
  const GonsA none = X3D_ToGonsA(Path("missing.x3d").c_str());
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.GetName(), L"");
  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<Group>";
  EXPECT_TRUE(X3D_ToGonsA(Write("d.x3d", X3d(deep)).c_str()).empty());
}

TEST_F(X3dReader, NestedShapesReadTheirGeometryOnce) {
  const auto [points, faces] = GeometryLists(" ");
  std::string scene;
  for (int k = 0; k < 200; ++k) scene += "<Shape>";
  scene += "<Shape><IndexedFaceSet coordIndex=\"" + faces + "\"><Coordinate point=\"" + points +
           "\"/></IndexedFaceSet></Shape>";
  for (int k = 0; k < 200; ++k) scene += "</Shape>";
  const GonsA model = X3D_ToGonsA(Write("nested.x3d", X3d(scene)).c_str());
  std::int64_t positions = 0;
  std::int64_t polys = 0;
  for (const Gons1& part : model) {
    positions += part.GetCountPosition();
    polys += part.GetCountPoly();
  }
  EXPECT_EQ(positions, 2000);
  EXPECT_EQ(polys, 1000);
}

TEST_F(X3dReader, OurOwnFilesReadBack) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToX3D(model, Path("own.x3d").c_str()));
  // The lines of the untextured part come back as a part of their own,
  // written in front of it.
  const GonsA back = X3D_ToGonsA(Path("own.x3d").c_str());
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].GetName(), L"paint_lines");
  EXPECT_EQ(back[1].Lines().size(), 1u);
  EXPECT_EQ(back[1].GetCountPoly(), 0);
  for (const auto& [ours, theirs] : {std::pair{0, 0}, std::pair{1, 2}}) {
    ASSERT_EQ(back[theirs].GetCountPosition(), model[ours].GetCountPosition());
    const V3 a = model[ours].Positions()[2];
    const V3 b = back[theirs].Positions()[2];
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
    EXPECT_EQ(back[theirs].GetName(), model[ours].GetName());
  }
  EXPECT_EQ(back[0].GetTexture(), model[0].GetTexture());
  EXPECT_EQ(back[0].Polys()[0][3].z, 3);
  EXPECT_EQ(back[2].GetColor(), 0x000080FFu);
}

}  // namespace
