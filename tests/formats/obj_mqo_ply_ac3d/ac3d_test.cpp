#include <gtest/gtest.h>

#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"
#include "model/mesh_convert.h"
#include "tests/formats/obj_mqo_ply_ac3d/model_files.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

class Ac3d : public ModelFiles {};

TEST_F(Ac3d, ReadsAnOpenSceneGraphExport) {
  Fixture("wood.png");
  const std::wstring path = Fixture("osg_cube.ac");
  const GonsA model = AC3_ToGonsA(path);
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].GetName(), L"sides:cube");
  EXPECT_EQ(model[0].GetColor(), 0x0000FFu);
  EXPECT_EQ(model[0].GetTexture(), L"");
  EXPECT_EQ(model[0].GetCountPosition(), 8);
  EXPECT_EQ(model[0].GetCountPoly(), 8);
  EXPECT_EQ(model[0].TexUVs().size(), 24u);
  EXPECT_EQ(model[1].GetName(), L"top_bottom:cube");
  EXPECT_EQ(model[1].GetTexture(), Path("wood.png"));
  EXPECT_EQ(model[1].GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(model[1].GetCountPoly(), 4);
  // File vertex (1, -1, 0) is the model point (1, 0, -1).
  EXPECT_EQ(model[0].Positions()[2], V3(1, 0, -1));

  const d3D_PgonsA array = AC3_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[1].GetTexture(), Path("wood.png"));
  EXPECT_EQ(array.PartList()[0].GetCount(), 8);
}

TEST_F(Ac3d, LinesOfTheFormat) {
  const AC3D_File file = AC3_Read(
      "AC3Db\n"
      "MATERIAL \"grey\" rgb 0.752941 0.501961 1  amb 0 0 0\n"
      "MATERIAL \"short\" rgb 1 0 0\n"
      "OBJECT world\nkids 2\n"
      "MATERIAL \"late\" rgb 0 0 0 amb 0 0 0\n"
      "OBJECT group\nloc 10 0 0\nkids 1\n"
      "OBJECT poly\nname \"'a b'\"\nloc 1 2 3\nrot 0 1 0 1 0 0 0 0 1\nnumvert 3\n0 0 0\n1 0 0\n"
      "0 1 0\nnumsurf 1\nSURF 0x10\nmat 0\nrefs 3\n0 0 0\n1 1 0\n7 1 1\nkids 0\n"
      "OBJECT poly\nnumvert 1\n5 5 5\n"
      "OBJECT poly\nname \"unclosed\nnumvert 2\n0 0 0\n1 1 1\nnumsurf 2\nSURF 0\nrefs 2\n0 0 0\n1 "
      "0 0\n");
  ASSERT_EQ(file.colors.size(), 2u);
  EXPECT_EQ(file.colors[0], 0xFF80BFu);  // 192/255 written as 0.752941 reads as 191
  EXPECT_EQ(file.colors[1], 0xFFFFFFu);  // fewer than five tokens from "rgb" on
  // Objects without "kids" lines end at the next "OBJECT" line.
  ASSERT_EQ(file.objects.size(), 3u);
  EXPECT_EQ(file.objects[0].name, L"a b");
  EXPECT_EQ(file.objects[0].vertices[1], V3(2, 2, 3));  // its own "loc" only
  ASSERT_EQ(file.objects[0].surfaces.size(), 1u);
  EXPECT_EQ(file.objects[0].surfaces[0].refs, (std::vector<std::int32_t>{0, 1, 7}));
  EXPECT_EQ(file.objects[1].name, L"");
  EXPECT_TRUE(file.objects[1].surfaces.empty());
  EXPECT_EQ(file.objects[2].name, L"\"unclosed");
  EXPECT_EQ(file.objects[2].surfaces.size(), 0u);  // the list ran out of lines
}

TEST_F(Ac3d, CornersOutsideTheVerticesAreLeftOut) {
  const std::wstring path = Write("bad.ac",
                                  "AC3Db\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 2\n"
                                  "SURF 0x30\nmat 0\nrefs 3\n0 0 0\n1 0 0\n9 0 0\n"
                                  "SURF 0x30\nrefs 1\n-1 0 0\nkids 0\n");
  const GonsA model = AC3_ToGonsA(path);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].Polys(), (PolyList{{{0, 0, 0}, {1, 1, 1}}}));
  EXPECT_EQ(model[0].GetColor(), 0xFFFFFFu);
  EXPECT_EQ(AC3_ToPgonsA(path).PartList()[0].GetCount(), 1);
  EXPECT_TRUE(AC3_ToGonsA(Path("missing.ac")).empty());
}

TEST_F(Ac3d, LineSurfacesArePolylines) {
  // One object: a triangle polygon, a closed line and an open line over the
  // same four vertices, then a line whose only corner names no vertex.
  const std::wstring path = Write("lines.ac",
                                  "AC3Db\nOBJECT poly\nnumvert 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                                  "numsurf 4\nSURF 0x30\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n"
                                  "SURF 0x21\nrefs 3\n0 0 0\n1 0 0\n3 0 0\n"
                                  "SURF 0x22\nrefs 2\n2 0 0\n3 0 0\n"
                                  "SURF 0x2\nrefs 2\n9 0 0\n1 0 0\nkids 0\n");
  const GonsA model = AC3_ToGonsA(path);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetCountPoly(), 1);
  EXPECT_EQ(model[0].Lines(), (std::vector<std::vector<std::int32_t>>{{0, 1, 3, 0}, {2, 3}}));

  const d3D_PgonsA array = AC3_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 1);
  const d3D_Pgons1& part = array.PartList()[0];
  EXPECT_EQ(part.GetCount(), 1);
  std::vector<std::pair<std::int32_t, std::int32_t>> segments;
  for (std::int32_t k = 0; k < part.Lines().GetSize(); ++k)
    segments.emplace_back(part.Lines()[k].x, part.Lines()[k].y);
  EXPECT_EQ(segments,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1}, {1, 3}, {3, 0}, {2, 3}}));
}

TEST_F(Ac3d, ShortSurfaceListsAreReadOnce) {
  // Every "numsurf" claims more surfaces than follow: each list ends at the
  // next key instead of running to the end of the file and back.
  std::string text = "AC3Db\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\n";
  for (int k = 0; k < 40000; ++k) text += "numsurf 5\n";
  text += "numsurf 2\nSURF 0x30\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n";
  const AC3D_File file = AC3_Read(text);
  ASSERT_EQ(file.objects.size(), 1u);
  EXPECT_EQ(file.objects[0].surfaces.size(), 0u);  // the last list ran out of lines
  // A list stops at a key of its object, which is then read.
  const AC3D_File keyed = AC3_Read(
      "OBJECT poly\nnumsurf 3\nSURF 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nname \"late\"\n"
      "numvert 3\n0 0 0\n1 0 0\n0 1 0\nkids 0\n");
  ASSERT_EQ(keyed.objects.size(), 1u);
  EXPECT_EQ(keyed.objects[0].surfaces.size(), 1u);
  EXPECT_EQ(keyed.objects[0].name, L"late");
  EXPECT_EQ(keyed.objects[0].vertices.size(), 3u);
}

TEST_F(Ac3d, WritersMatchTheirGoldenFilesAndReadBack) {
  Write("wood.png", "png");
  GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToAC3(model, Path("small.ac")));
  ExpectGolden("small.ac", "golden_vector.ac");
  model[1].SetName(L"pa\"int");
  ASSERT_TRUE(PgonsA_ToAC3(To_PgonsA(model), Path("array.ac")));
  ExpectGolden("array.ac", "golden_array.ac");

  const GonsA back = AC3_ToGonsA(Path("small.ac"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"wood");
  EXPECT_EQ(back[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(back[0].Positions(), model[0].Positions());
  EXPECT_EQ(back[0].TexUVs(), model[0].TexUVs());
  EXPECT_EQ(back[1].GetName(), L"paint");
  EXPECT_EQ(back[1].GetColor(), 0x000080FFu);
  EXPECT_EQ(back[1].Positions(), model[1].Positions());
  EXPECT_EQ(AC3_ToPgonsA(Path("array.ac")).PartList()[1].GetName(), L"pa_int");
}

// Both writers' files as they are, with their comment header: the objects
// that "kids" counts follow it directly, as the format has them (assimp
// took a line between for a broken object and refused the file).
TEST_F(Ac3d, PeersReadOurFiles) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToAC3(model, Path("small.ac")));
  ASSERT_TRUE(PgonsA_ToAC3(To_PgonsA(model), Path("array.ac")));
  for (const char* name : {"small.ac", "array.ac"}) {
    SCOPED_TRACE(name);
    std::map<std::string, long> counts = AssimpCounts(Path(name));
    EXPECT_EQ(counts["Meshes"], 2);
    EXPECT_EQ(counts["Faces"], 3);
    EXPECT_EQ(counts["Vertices"], 7);
  }

  platform::StartRequest run;
  run.program = platform::find_program(L"osgconv");
  ASSERT_FALSE(run.program.empty()) << "openscenegraph is installed by tools/dev";
  run.arguments = {Path("small.ac"), Path("osg.obj")};
  run.output_file = Path("osg.txt");
  run.error_file = Path("osg.err");
  const auto status = platform::run_and_wait(run);
  ASSERT_TRUE(status && *status == 0) << Read("osg.err");
  const std::string obj = Read("osg.obj");
  std::size_t faces = 0;
  std::size_t vertices = 0;
  for (std::size_t at = 0; at < obj.size(); at = obj.find('\n', at) + 1) {
    faces += obj.compare(at, 2, "f ") == 0;
    vertices += obj.compare(at, 2, "v ") == 0;
    if (obj.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(faces, 3u);
  EXPECT_EQ(vertices, 7u);
}

}  // namespace
