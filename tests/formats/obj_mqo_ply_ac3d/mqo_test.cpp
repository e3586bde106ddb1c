#include <gtest/gtest.h>

#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"
#include "model/mesh_convert.h"
#include "tests/formats/obj_mqo_ply_ac3d/model_files.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;

class Mqo : public ModelFiles {};

TEST_F(Mqo, ReadsTheLayoutOfItsFormat) {
  Write("wood.png", "png");
  const std::wstring path = Fixture("layout.mqo");
  const GonsA model = MQO_ToGonsA(path);
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model.GetName(), path);
  // The "vertexattr" chunk does not replace the points, and the word
  // "Material" in a comment line does not make a material count.
  EXPECT_EQ(model[0].GetName(), L"box_wood");
  EXPECT_EQ(model[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(model[0].GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(model[0].Positions(), (std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
  EXPECT_EQ(model[0].Polys(), (Polys{{{2, 0, 2}, {1, 1, 1}, {0, 2, 0}}}));
  EXPECT_EQ(model[0].TexUVs(), (std::vector<V2>{{0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(model[1].GetName(), L"box_paint");
  EXPECT_EQ(model[1].GetColor(), 0xFF0080FFu);
  EXPECT_EQ(model[1].GetTexture(), L"");
  // Material 7 is not in the list; point 9 is not in the object.
  EXPECT_EQ(model[2].GetName(), L"Undefined");
  EXPECT_EQ(model[2].GetColor(), 0xFFFFu);
  EXPECT_EQ(model[2].Polys(), (Polys{{{1, -1, -1}, {0, -1, -1}}}));
  EXPECT_EQ(model[2].GetCountNormal(), 0);

  const d3D_PgonsA array = MQO_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.PartList()[2].GetColor(), 0xFFu);
  EXPECT_EQ(array.PartList()[0].GetNormalCount(), 1);
}

TEST_F(Mqo, MaterialAndFaceLines) {
  const std::vector<Material> materials = MQO_Material_To(
      "Material 2 {\n\"a b\" col(1 0 0 0) tex(\"t (1).png\")\n\n\"c\" col(1 1 1) COL(0 0 0 0)\n}");
  ASSERT_EQ(materials.size(), 1u);  // the empty line used up the second
  EXPECT_EQ(materials[0].GetName(), L"a b");
  EXPECT_EQ(materials[0].GetColor(), 0x000000FFu);
  EXPECT_EQ(materials[0].GetTexture(), L"t (1).png");
  const MQO_Face face = MQO_Face_1_To("V(3 2 1 0) M(2) UV(0 0.5 1 1 0 0)");
  EXPECT_EQ(face.vertices, (std::vector<std::int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(face.material, 2);
  EXPECT_EQ(face.uvs.size(), 3u);
  EXPECT_EQ(MQO_Face_1_To("V(1 2 3)").material, -1);
}

TEST_F(Mqo, EmptyAndUnreadableFiles) {
  EXPECT_TRUE(
      MQO_ToGonsA(Write("head.mqo", "Metasequoia Document\nFormat Text Ver 1.0\n")).empty());
  const GonsA none = MQO_ToGonsA(Path("missing.mqo"));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.GetName(), Path("missing.mqo"));
  // An unclosed chunk runs to the end of the text.
  EXPECT_EQ(MQO_ToPgonsA(Write("open.mqo",
                               "Object \"o\" {\nvertex 3 {\n0 0 0 1 0 0 0 1 0\n}\nface 1 {\n"
                               "3 V(0 1 2)\n"))
                .GetCount(),
            1);
}

TEST_F(Mqo, WritersMatchTheirGoldenFilesAndReadBack) {
  Write("wood.png", "png");
  GonsA model = SmallModel(dir_.wstring());
  model[1].SetName(L"pa\"int");
  ASSERT_TRUE(GonsA_ToMQO(model, Path("small.mqo")));
  ExpectGolden("small.mqo", "golden_vector.mqo");
  ASSERT_TRUE(PgonsA_ToMQO(To_PgonsA(model), Path("array.mqo")));
  ExpectGolden("array.mqo", "golden_array.mqo");

  const GonsA back = MQO_ToGonsA(Path("small.mqo"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"wood");
  EXPECT_EQ(back[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(back[0].Positions(), model[0].Positions());
  // Corner order and texture coordinates come back as written (the file
  // reverses the corners and flips v; the reader undoes both).
  ASSERT_EQ(back[0].Polys().size(), 1u);
  for (std::size_t k = 0; k < 4; ++k) {
    const VL3 c = back[0].Polys()[0][k];
    EXPECT_EQ(c.x, model[0].Polys()[0][k].x);
    EXPECT_EQ(back[0].TexUVs()[std::size_t(c.z)], model[0].TexUVs()[k]);
  }
  // The vector mesh's unique names are 7-bit text without quotes; the array
  // mesh keeps the name, its quote replaced.
  EXPECT_EQ(back[1].GetName(), L"pa2int");
  EXPECT_EQ(back[1].GetColor(), 0xFF0080FFu);
  EXPECT_EQ(back[1].Positions(), model[1].Positions());
  EXPECT_EQ(back[1].Polys()[0][0].x, 0);
  const d3D_PgonsA array = MQO_ToPgonsA(Path("array.mqo"));
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[1].GetName(), L"pa_int");
}

}  // namespace
