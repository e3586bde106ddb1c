#include <gtest/gtest.h>

#include <cstring>

#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "tests/formats/obj_mqo_ply_ac3d/model_files.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = std::vector<std::vector<VL3>>;

class Ply : public ModelFiles {
 protected:
  // What meshlabserver reports of reading the file ("(N vn M fn)").
  void ExpectMeshLabCounts(const std::string& name, const std::string& counts) const;
};

TEST_F(Ply, ReadsAssimpExportsAsciiAndBinaryAlike) {
  for (const char* name : {"assimp_cube.ply", "assimp_cube_binary.ply"}) {
    const PLY_Records r = PLY_Read(Fixture(name));
    EXPECT_EQ(r.vertices.size(), 24u) << name;
    EXPECT_EQ(r.faces.size(), 6u) << name;
    EXPECT_EQ(r.textures, std::vector<std::wstring>{L"wood.png"}) << name;
    const GonsA model = PLY_ToGonsA(Path(name));
    // No texture numbers: one part, equal positions merged.
    ASSERT_EQ(model.size(), 1u) << name;
    EXPECT_EQ(model[0].GetCountPosition(), 8) << name;
    EXPECT_EQ(model[0].GetCountPoly(), 6) << name;
    EXPECT_EQ(model[0].GetTexture(), L"");
    EXPECT_EQ(PLY_ToPgonsA(Path(name)).PartList()[0].GetPositionCount(), 24) << name;
  }
}

TEST_F(Ply, ReadsMeshLabVertexColours) {
  const GonsA model = PLY_ToGonsA(Fixture("meshlab_colours.ply"));
  // Both faces start at the red vertex: one part of that colour.
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FFu);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetCountNormal(), 6);
}

TEST_F(Ply, ElementsInHeaderOrderWithDeclaredTypes) {
  const std::wstring path = Write("order.ply",
                                  "ply\nformat ascii 1.0\n"
                                  "element face 3\nproperty list uchar int vertex_indices\n"
                                  "property int texnumber\n"
                                  "element camera 1\nproperty float view\n"
                                  "element vertex 4\nproperty float x\nproperty float y\n"
                                  "property float z\nproperty float red\nproperty uchar green\n"
                                  "end_header\n"
                                  "3 0 1 2 -1\n3 0 2 3 5\n4 0 1 99 -7 -1\n"
                                  "12.5\n"
                                  "0 0 0 0.5 300\n1 0 0 1 0\n1 1 0 1 0\n0 1 0 1 0\n");
  const PLY_Records r = PLY_Read(path);
  ASSERT_EQ(r.vertices.size(), 4u);
  ASSERT_EQ(r.faces.size(), 3u);
  EXPECT_EQ(r.vertices[0].col, 0xFFFF2C80u);  // red 0.5 of 1, green 300 & 255
  EXPECT_EQ(r.faces[1].texnumber, 5);
  const GonsA model = PLY_ToGonsA(path);
  // Faces A, B, A by texture number give three parts; corners 99 and -7
  // name no vertex.
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[2].Polys(), (Polys{{{0, 0, -1}, {1, 1, -1}}}));
}

TEST_F(Ply, BinaryBigEndianAndTruncatedBodies) {
  std::string bytes =
      "ply\nformat binary_big_endian 1.0\nelement vertex 3\nproperty double x\n"
      "property double y\nproperty double z\nelement face 1\n"
      "property list uchar uint vertex_indices\nend_header\n";
  const auto put = [&bytes](const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t k = n; k-- > 0;) bytes.push_back(c[k]);
  };
  for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 2.0, 0.0}) put(&v, 8);
  bytes.push_back(3);
  for (std::uint32_t v : {0u, 1u, 2u}) put(&v, 4);
  PLY_Records r = PLY_Read(Write("big.ply", bytes));
  ASSERT_EQ(r.vertices.size(), 3u);
  EXPECT_EQ(r.vertices[2].pnt, V3(0, 2, 0));
  ASSERT_EQ(r.faces.size(), 1u);
  EXPECT_EQ(r.faces[0].vertices, (std::vector<std::int32_t>{0, 1, 2}));
  // Cut inside the face list: the face is not read, nothing beyond the bytes.
  r = PLY_Read(Write("cut.ply", bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(r.vertices.size(), 3u);
  EXPECT_TRUE(r.faces.empty());
  // A count far beyond the file reads what is there.
  std::string huge = bytes;
  huge.replace(huge.find("vertex 3"), 8, "vertex 4000000000");
  r = PLY_Read(Write("huge.ply", huge));
  EXPECT_EQ(r.vertices.size(), 3u);
  EXPECT_TRUE(r.faces.empty());
}

// Found by fuzzing: elements of no properties and huge counts in a binary
// body used to be counted through, one empty record at a time.
TEST_F(Ply, ElementsWithoutPropertiesTakeNoTime) {
  const PLY_Records r = PLY_Read(Fixture("fuzz_elements_without_properties.ply"));
  EXPECT_TRUE(r.vertices.empty());
  EXPECT_TRUE(r.faces.empty());
}

TEST_F(Ply, WritersMatchTheirGoldenFilesAndReadBack) {
  Write("wood.png", "png");
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToPLY(model, Path("small.ply")));
  ExpectGolden("small.ply", "golden_vector.ply");
  ASSERT_TRUE(PgonsA_ToPLY(To_PgonsA(model), Path("array.ply")));
  ExpectGolden("array.ply", "golden_array.ply");

  const GonsA back = PLY_ToGonsA(Path("small.ply"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"wood.png");
  EXPECT_EQ(back[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(back[0].Positions(), model[0].Positions());
  EXPECT_EQ(back[1].GetName(), L"");
  EXPECT_EQ(back[1].GetColor(), 0xFF0080FFu);
  EXPECT_EQ(back[1].Positions(), model[1].Positions());
  const d3D_PgonsA array = PLY_ToPgonsA(Path("array.ply"));
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[0].GetCount(), 2);  // the quad in triangles
}

// MeshLab takes a "texcoord" list of triangles only: a polygon of more
// corners makes it refuse the file, so it is given triangles here.
TEST_F(Ply, AssimpAndMeshLabReadOurFiles) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToPLY(model, Path("small.ply")));
  const std::map<std::string, long> counts = AssimpCounts(Path("small.ply"), dir_);
  EXPECT_EQ(counts.at("Faces"), 3);  // the quad as two triangles
  EXPECT_EQ(counts.at("Vertices"), 7);
  ASSERT_TRUE(GonsA_ToPLY(GonsA_Triangulation(model), Path("small.ply")));
  ExpectMeshLabCounts("small.ply", "(9 vn 3 fn)");
  ASSERT_TRUE(PgonsA_ToPLY(To_PgonsA(model), Path("array.ply")));
  ExpectMeshLabCounts("array.ply", "(9 vn 3 fn)");
}

void Ply::ExpectMeshLabCounts(const std::string& name, const std::string& counts) const {
  platform::StartRequest run;
  run.program = platform::find_program(L"xvfb-run");
  ASSERT_FALSE(run.program.empty()) << "xvfb is installed by tools/dev";
  ASSERT_FALSE(platform::find_program(L"meshlabserver").empty())
      << "meshlab is installed by tools/dev";
  run.arguments = {
      L"-a", L"meshlabserver", L"-i", Path(name), L"-o", Path("meshlab.ply"), L"-m", L"vc", L"sa"};
  run.output_file = Path("meshlab.txt");
  run.error_file = Path("meshlab.err");
  const auto status = platform::run_and_wait(run);
  ASSERT_TRUE(status && *status == 0) << Read("meshlab.err");
  EXPECT_NE(Read("meshlab.txt").find(counts), std::string::npos) << Read("meshlab.txt");
}

}  // namespace
