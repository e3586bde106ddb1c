// Models of Debian's assimp-testmodels converted through Convert3D to every
// format that both we and assimp read and write, and our files read back by
// `assimp info`. A few models of each format we read stand for the whole
// set, which takes too long under the sanitizers: plain and textured,
// triangles, quadrilaterals and a concave polygon, several parts, zipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "convert/convert3d.h"
#include "convert/load_dispatch.h"
#include "formats/support/texture_export.h"
#include "model/mesh_convert.h"
#include "model/vector_mesh_ops.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/peer_programs.h"
#include "tests/view/gl_preview.h"
#include "tests/view/preview_models.h"
#include "view/preview_image.h"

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

// The mesh formats of both writers, counted by our own readers.
constexpr const char* kOutputs[] = {"obj", "stl", "ply", "dae", "3ds", "x3d", "3mf", "amf", "ac"};
// Formats the drawing model writes, which assimp reads too.
constexpr const char* kDrawingOutputs[] = {"off", "dxf"};

// The triangles assimp makes of the faces of an OFF file that its reader
// takes: those of at most nine corners (it passes over larger polygons,
// which the format allows).
long OffFacesAssimpTakes(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  long vertices = -1, faces = -1, taken = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.starts_with("OFF")) continue;
    std::istringstream words(line);
    if (vertices < 0) {
      words >> vertices >> faces;
    } else if (vertices > 0) {
      --vertices;
    } else if (long corners = 0; faces-- > 0 && words >> corners && corners <= 9) {
      taken += std::max(corners - 2, 1L);
    }
  }
  return taken;
}

// Polygons and lines, as assimp counts faces: a polygon as the triangles
// it makes of it; some of its readers drop the polygons that name one
// position twice.
struct FaceCount {
  long all = 0;
  long repeating = 0;
};

FaceCount Faces(const GonsA& model) {
  FaceCount count;
  for (const Gons1& part : model) {
    count.all += part.GetCountLine();
    for (const auto& poly : part.Polys()) {
      const long triangles = std::max(long(poly.size()) - 2, 1L);
      count.all += triangles;
      std::set<std::int32_t> positions;
      for (const auto& corner : poly) positions.insert(corner.x);
      if (positions.size() < poly.size()) count.repeating += triangles;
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
    // Lines a writer may write beside the faces, which not every reader of
    // ours reads back (COLLADA's).
    long lines = 0;
    for (int i = 0; i < convert.PgonsA().GetCount(); ++i)
      lines += convert.PgonsA()[i].Lines().GetCount();
    // The vector-mesh writers, then the array-mesh ones.
    for (const int newType : {1, 0}) {
      for (const char* ext : kOutputs) {
        SCOPED_TRACE(std::string(ext) + (newType == 0 ? " from the array mesh" : ""));
        const std::wstring out = At(std::string("out.") + ext);
        ASSERT_EQ(convert.Export(out.c_str(), newType), 1);
        if (!faces) continue;
        GonsA back = To_GonsA(out);
        // assimp reads only the first volume of an AMF mesh (also of its
        // own test7.amf), our first part.
        if (std::string(ext) == "amf") back.resize(std::min<std::size_t>(back.size(), 1));
        const FaceCount ours = Faces(back);
        const long theirs = AssimpCounts(platform::to_utf8(out))["Faces"];
        EXPECT_LE(theirs, ours.all + lines);
        EXPECT_GE(theirs, ours.all - ours.repeating);
      }
    }
    for (const char* ext : kDrawingOutputs) {
      SCOPED_TRACE(ext);
      const std::wstring out = At(std::string("out.") + ext);
      ASSERT_EQ(convert.Export(out.c_str(), 1), 1);
      if (!faces) continue;
      const bool off = std::string(ext) == "off";
      const long taken = off ? OffFacesAssimpTakes(platform::to_utf8(out)) : 1;
      if (taken == 0) continue;  // it refuses a file of no face it takes
      const long theirs = AssimpCounts(platform::to_utf8(out))["Faces"];
      if (off)
        EXPECT_EQ(theirs, taken);
      else
        EXPECT_GT(theirs, 0);
    }
  }
}

// duck.zae names its texture by a URI, "./duck%20zaeCM.png": the duck is
// drawn with it, and an OBJ export names the copy beside the OBJ, never a
// file of the archive's work folder, which goes with the model.
TEST_F(AssimpModels, AUriTextureIsFoundAndCopiedBesideTheExport) {
  Convert3D convert;
  ASSERT_EQ(convert.Import((kModels / "Collada/duck.zae").wstring().c_str(), 0), 1);
  const d3D_PgonsA mesh = convert.GetPgonsA();
  ASSERT_GT(mesh.GetCount(), 0);
  const fs::path texture = platform::to_utf8(mesh[0].GetTexture());
  EXPECT_EQ(texture.filename(), "duck zaeCM.png");
  EXPECT_TRUE(fs::is_regular_file(texture));
  ASSERT_EQ(convert.Export(At("duck.obj").c_str(), 1), 1);
  std::ifstream mtl(folder / "duck.mtl");
  std::string line, map;
  while (std::getline(mtl, line))
    if (line.starts_with("map_Kd ")) map = line.substr(7, line.find_last_not_of("\r") - 6);
  EXPECT_EQ(map, "duck_zaeCM.png");
  EXPECT_TRUE(fs::is_regular_file(folder / map));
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

// Their previews, drawn by the preview renderer, stay within the bound of
// OpenGL's pictures of them: textured, in several parts, of quadrilaterals.
TEST_F(AssimpModels, PreviewsStayWithinTheBoundOfOpenGLs) {
  ASSERT_TRUE(fs::exists(kModels)) << "assimp-testmodels is not installed (tools/dev deps)";
  for (const char* input : {"OBJ/spider.obj", "Collada/duck.dae", "AC/SphereWithLight.ac",
                            "3DS/test1.3ds", "3DS/cube_with_diffuse_texture.3DS", "PLY/cube_uv.ply",
                            "STL/Spider_binary.stl", "3MF/box.3mf"}) {
    SCOPED_TRACE(input);
    const d3D_PgonsA mesh =
        To_PgonsA(GonsA_CalcNormal(To_GonsA((kModels / input).wstring()), false));
    ASSERT_GT(mesh.GetCount(), 0);
    const q_DIB gl = view_test::gl_preview(mesh, {0, 0, 500, 500}, view_test::preview_eye(mesh));
    EXPECT_TRUE(
        view_test::within_bound(PgonsA_ThumbnailPicture(mesh), gl, view_test::shows_texture(mesh)));
  }
}

}  // namespace
