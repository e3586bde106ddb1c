#include "model/vector_mesh_ops.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <numbers>
#include <vector>

#include "tests/model/mesh_fixtures.h"

namespace {

using namespace mesh_fixtures;

TEST(VectorMeshOps, VolumeRotateScale) {
  GonsA model;
  model.SetName(L"m");
  model.push_back(MakePart({{5, 1, 0}, {10, 2, 3}}, {}));
  model.push_back(Cube());
  EXPECT_EQ(GonsA_GetVolume(model), V3(10, 2, 3));
  EXPECT_EQ(GonsA_GetVolume(GonsA()), V3());

  const GonsA same = GonsA_Rotate(model, {0, 0, 0});
  EXPECT_EQ(same[0].Positions(), model[0].Positions());
  EXPECT_EQ(GonsA_Scale(model, {1, 1, 1})[1].Positions(), model[1].Positions());

  // A quarter turn about x: (x, y, z) -> (x, -z, y), exactly.
  const GonsA turned = GonsA_Rotate(model, {std::numbers::pi / 2, 0, 0});
  EXPECT_EQ(turned[0].Positions()[1], V3(10, -3, 2));
  EXPECT_EQ(turned.GetName(), L"m");
  const GonsA scaled = GonsA_Scale(model, {2, 1, 1});
  EXPECT_EQ(scaled[0].Positions()[1], V3(20, 2, 3));
  EXPECT_EQ(model[0].Positions()[1], V3(10, 2, 3));  // the argument is unchanged
}

TEST(VectorMeshOps, PerPartPasses) {
  GonsA model;
  model.push_back(Cube());
  Gons1 withNormals = Cube();
  withNormals.SetNormal({{0, 0, 1}});
  model.push_back(withNormals);

  const GonsA lacking = GonsA_CalcNormal(model, false);
  EXPECT_EQ(lacking[0].GetCountNormal(), 24);
  EXPECT_EQ(lacking[1].Normals(), withNormals.Normals());
  EXPECT_EQ(lacking[1].Polys(), withNormals.Polys());
  EXPECT_EQ(GonsA_CalcNormal(model, true)[1].GetCountNormal(), 24);
  EXPECT_EQ(GonsA_ReCalcNormal(model, 0)[1].GetCountNormal(), 6);

  Gons1 loose = MakePart({{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {0, 1, 0}}, {{C(0), C(2), C(3)}});
  GonsA unpacked;
  unpacked.push_back(loose);
  const GonsA packed = GonsA_Pack(unpacked);
  EXPECT_EQ(packed[0].GetCountPosition(), 3);
  EXPECT_EQ(unpacked[0].GetCountPosition(), 4);
}

TEST(VectorMeshOps, PackSameOnOneAndFourThreads) {
  const GonsA model = WavyModel(6);
  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  const GonsA one = GonsA_Pack(model);
  omp_set_num_threads(4);
  const GonsA four = GonsA_Pack(model);
  omp_set_num_threads(before);
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(one[i].Positions(), four[i].Positions());
    EXPECT_EQ(one[i].Polys(), four[i].Polys());
  }
}

}  // namespace
