// Models of Debian's assimp-testmodels converted through Convert3D to every
// format that both we and assimp read and write, and our files read back by
// `assimp info`. A few models of each format we read stand for the whole
// set, which takes too long under the sanitizers: plain and textured,
// triangles, quadrilaterals and a concave polygon, several parts, zipped.
#include <gtest/gtest.h>

#include <string>

#include <set>

#include "convert/convert3d.h"
#include "convert/load_dispatch.h"
#include "formats/support/texture_export.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/peer_programs.h"

namespace {

const fs::path kModels = "/usr/share/assimp/models";

constexpr const char* kInputs[] = {
    "OBJ/box.obj",
    "OBJ/spider.obj",
    "OBJ/concave_polygon.obj",
    "3DS/test1.3ds",
    "3DS/cube_with_diffuse_texture.3DS",
    "AC/SphereWithLight.ac",
    "AMF/test_with_mat.amf",
    "3MF/box.3mf",
    "Collada/duck.dae",
    "Collada/ConcavePolygon.dae",
    "Collada/duck.zae",
    "PLY/cube_uv.ply",
    "STL/Spider_binary.stl",
    "STL/triangle_with_two_solids.stl",
    "OFF/Cube.off",
};

// Left out: AC3D, whose files of ours assimp refuses for their comment
// lines; AMF, whose textures it refuses; OFF, which the drawing model writes
// with its faces merged into convex polygons, and which assimp refuses
// where one is concave.
constexpr const char* kOutputs[] = {"obj", "stl", "ply", "dae", "3ds", "x3d", "3mf"};

// Polygons and lines, as assimp counts faces; some of its readers drop the
// polygons that name one position twice.
struct FaceCount {
  long all = 0;
  long repeating = 0;
};

FaceCount Faces(const GonsA& model) {
  FaceCount count;
  for (const Gons1& part : model) {
    count.all += part.GetCountPoly() + part.GetCountLine();
    for (const auto& poly : part.Polys()) {
      std::set<std::int32_t> positions;
      for (const auto& corner : poly) positions.insert(corner.x);
      if (positions.size() < poly.size()) ++count.repeating;
    }
  }
  return count;
}

class AssimpModels : public ConvertTest {};

TEST_F(AssimpModels, ConvertWithCountsAssimpAgrees) {
  ASSERT_TRUE(fs::exists(kModels)) << "assimp-testmodels is not installed (tools/dev deps)";
  for (const char* input : kInputs) {
    SCOPED_TRACE(input);
    Convert3D convert;
    ASSERT_NE(convert.Import((kModels / input).wstring().c_str(), 0), 0);
    const bool faces = PgonsA_IsExistFace(convert.PgonsA());
    for (const char* ext : kOutputs) {
      SCOPED_TRACE(ext);
      const std::wstring out = At(std::string("out.") + ext);
      ASSERT_EQ(convert.Export(out.c_str(), 1), 1);
      if (!faces) continue;
      const FaceCount ours = Faces(To_GonsA(out));
      const long theirs = AssimpCounts(platform::to_utf8(out))["Faces"];
      EXPECT_LE(theirs, ours.all);
      EXPECT_GE(theirs, ours.all - ours.repeating);
    }
  }
}

// Models of elements our readers pass over (X3D's Sphere, Text and
// Extrusion, a DXF block's polyface mesh) are nothing read, which the
// programs say, not empty parts that open to a blank window.
TEST_F(AssimpModels, ModelsOfElementsWePassOverAreNothingRead) {
  for (const char* input :
       {"X3D/HelloX3dTrademark.x3d", "X3D/ComputerKeyboard.x3d", "DXF/wuson.dxf"}) {
    SCOPED_TRACE(input);
    Convert3D convert;
    EXPECT_EQ(convert.Import((kModels / input).wstring().c_str(), 0), 0);
    EXPECT_EQ(convert.GetPgonsA().GetCount(), 0);
    EXPECT_EQ(convert.GetPartsA().GetCount(), 0);
  }
}

}  // namespace
