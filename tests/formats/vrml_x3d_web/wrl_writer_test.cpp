/*
 * Checks the text that GonsA_ToWRL writes for a vector mesh and PgonsA_ToWRL for an array mesh.
 * The tests write a small model into the fixture's folder, then compare the file with a golden one
 * or search it for exact fragments, tabs and CR LF included, so a change of spacing fails here
 * too. To_PgonsA lets one model go through both writers.
 */
#include "formats/vrml_x3d_web/wrl_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/mesh_convert.h"
#include "model/pgons.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using WrlWriter = WebFiles;

TEST_F(WrlWriter, GoldenFilesOfBothMeshes) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToWRL(model, Path("small.wrl").c_str()));
  ExpectGolden("small.wrl", "small_vector.wrl");
  ASSERT_TRUE(PgonsA_ToWRL(To_PgonsA(model), Path("small.x3dv").c_str()));
  ExpectGolden("small.x3dv", "small_array.x3dv");
}

// The extension is matched without regard to case, and one that is neither .x3dv nor .wrl, here
// .qg3, gets the VRML line.
TEST_F(WrlWriter, FirstLineFollowsTheExtension) {
  const GonsA empty;
  for (const auto& [name, first] :
       std::vector<std::pair<std::string, std::string>>{{"a.X3DV", "#X3D V3.0 utf8\r\n"},
                                                        {"a.wrl", "#VRML V2.0 utf8\r\n"},
                                                        {"a.qg3", "#VRML V2.0 utf8\r\n"}}) {
    ASSERT_TRUE(GonsA_ToWRL(empty, Path(name).c_str()));
    EXPECT_EQ(Read(name).substr(0, first.size()), first) << name;
  }
  // A model without parts gives the head alone: the first line and nine
  // comment lines (the contact line is left out while it is empty).
  const std::string text = Read("a.wrl");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
  EXPECT_EQ(text.substr(text.size() - 4), "#\t\r\n");
}

TEST_F(WrlWriter, PointsTurnToYUpMetresAndFacesCloseWithMinusOne) {
  Gons1 part;
  part.SetName(L"two words");
  part.SetColor(0x00804020);  // red 32, green 64, blue 128
  part.SetPosition(std::vector<Vector3<double>>{{10, 20, 30}, {0, 0, 0}, {1, 0, 0}});
  // A corner holds the numbers of its position, normal and texture coordinate, with -1 for none.
  // The second face has no corners and still gets a line of its own, the bare -1.
  part.SetPoly(PolyList{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}, {}});
  Gons1 bare;  // no positions: counted in the head, not written
  GonsA model;
  model.push_back(part);
  model.push_back(bare);
  ASSERT_TRUE(GonsA_ToWRL(model, Path("p.wrl").c_str()));
  const std::string text = Read("p.wrl");
  // A point (x, y, z) in millimetres goes out as (x, z, -y) / 1000, so (10, 20, 30) becomes 0.01,
  // 0.03, -0.02.
  EXPECT_NE(text.find("\t\t\t\t0.01\t0.03\t-0.02,\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n0\t1\t2\t-1\t,\t\r\n-1\t,\t\r\n"), std::string::npos);
  // Red sits in the low byte of the colour, and each channel is divided by 255: 32 / 255 =
  // 0.1254902.
  EXPECT_NE(text.find("diffuseColor\t0.1254902 0.2509804 0.5019608\t\t}"), std::string::npos);
  EXPECT_NE(text.find("size= 2\t"), std::string::npos);
  EXPECT_EQ(text.find("Gons_002"), std::string::npos);
  // The blank of the name became an underscore; no texture lists without
  // texture coordinates.
  EXPECT_NE(text.find("DEF\ttwo_words\tShape\t{"), std::string::npos);
  EXPECT_EQ(text.find("texCoord"), std::string::npos);
}

TEST_F(WrlWriter, TextureReferencesAndNamesCannotBreakTheFile) {
  Gons1 part;
  part.SetName(L"a#b{c}");
  part.SetTexture(dir_.wstring() + L"/q\"x.png");
  part.SetPosition(std::vector<Vector3<double>>{{0, 0, 0}});
  Gons1 other = part;
  other.SetTexture(L"/elsewhere/t.png");
  GonsA model;
  model.push_back(part);
  model.push_back(other);
  ASSERT_TRUE(GonsA_ToWRL(model, Path("t.wrl").c_str()));
  // The array mesh keeps names as they are but for blanks.
  ASSERT_TRUE(PgonsA_ToWRL(To_PgonsA(model), Path("a.wrl").c_str()));
  EXPECT_NE(Read("a.wrl").find("DEF\ta_b_c_\tShape"), std::string::npos) << Read("a.wrl");
  const std::string text = Read("t.wrl");
  // A picture in the folder of the written file is named without its path, and the quote gets a
  // backslash so that it does not end the url string. A picture elsewhere keeps its full path.
  EXPECT_NE(text.find("url\t\"q\\\"x.png\""), std::string::npos);
  EXPECT_NE(text.find("url\t\"/elsewhere/t.png\""), std::string::npos);
  // Here the replacement is the last hex digit of the character's code: # (0x23) gives 3, { (0x7B)
  // gives b and } (0x7D) gives d.
  EXPECT_NE(text.find("DEF\ta3bbcd\tShape"), std::string::npos) << text;
}

TEST_F(WrlWriter, ArrayMeshGetsTextureCoordinatesAndKeepsEmptyParts) {
  d3D_PgonsA model;
  d3D_Pgons1 part;
  P3A corners;
  for (const P3& p : {P3(0, 0, 0), P3(1000, 0, 0), P3(0, 1000, 0)}) corners.Add(p);
  part.Add(corners);
  model.Add(part);
  model.Add(d3D_Pgons1());
  ASSERT_TRUE(PgonsA_ToWRL(model, Path("a.wrl").c_str()));
  const std::string text = Read("a.wrl");
  EXPECT_NE(text.find("DEF\tPgons1_001\tShape"), std::string::npos);
  EXPECT_NE(text.find("DEF\tPgons1_002\tShape"), std::string::npos);
  // Both parts write both texture lists; the first with coordinates.
  std::size_t lists = 0;
  // The step past each match keeps find from returning the same place for ever.
  for (std::size_t at = 0; (at = text.find("texCoordIndex\t[", at)) != std::string::npos; ++at)
    ++lists;
  EXPECT_EQ(lists, 2u);
  EXPECT_NE(text.find("\r\n0\t1\t2\t-1\t,\t\r\n\t\t\t]\r\n\t\ttexCoordIndex"), std::string::npos);
}

TEST_F(WrlWriter, UnwritableFileIsReportedAndLeavesNothing) {
  const std::wstring path = Path("missing/folder/x.wrl");
  EXPECT_FALSE(GonsA_ToWRL(SmallModel(L"/t"), path.c_str()));
  EXPECT_FALSE(PgonsA_ToWRL(To_PgonsA(SmallModel(L"/t")), path.c_str()));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
