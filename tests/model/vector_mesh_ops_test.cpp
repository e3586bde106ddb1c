/*
 * Runs whole-model mesh passes (size, turning, scaling, normals, packing, triangulation) on small
 * models and compares the results with known values or with the same pass done part by part.
 * Passes come in a copying form, which must leave its argument alone, and a form that takes the
 * model over. The OpenMP thread count outlives a test, so the tests that change it read the old
 * value first and restore it at the end.
 */
#include "model/vector_mesh_ops.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "model/mesh_triangulation.h"
#include "tests/model/mesh_fixtures.h"
#include "tests/model/same_model.h"

namespace {

using namespace mesh_fixtures;

TEST(VectorMeshOps, VolumeRotateScale) {
  GonsA model;
  model.SetName(L"m");
  model.push_back(MakePart({{5, 1, 0}, {10, 2, 3}}, {}));
  model.push_back(Cube());
  // The result is one number per axis, not a cubic volume: 10, 2 and 3 are the first part's
  // largest x, y and z, although that part alone spans only 5, 1 and 3.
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

  // With false, only parts without normals are computed, so the single normal given to the second
  // cube survives with its polygons. With true it is replaced, giving 24, which is 6 faces of 4
  // corners; at angle 0 there is one normal per face, 6.
  const GonsA lacking = GonsA_CalcNormal(model, false);
  EXPECT_EQ(lacking[0].GetCountNormal(), 24);
  EXPECT_EQ(lacking[1].Normals(), withNormals.Normals());
  EXPECT_EQ(lacking[1].Polys(), withNormals.Polys());
  EXPECT_EQ(GonsA_CalcNormal(model, true)[1].GetCountNormal(), 24);
  EXPECT_EQ(GonsA_ReCalcNormal(model, 0)[1].GetCountNormal(), 6);

  // The triangle uses positions 0, 2 and 3. Nothing refers to (9, 9, 9), so packing keeps 3 of the
  // 4 positions.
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
  // Positions and polygon indexes are compared in order, so the same points numbered differently
  // under four threads would fail.
  for (std::size_t i = 0; i < model.size(); ++i) {
    EXPECT_EQ(one[i].Positions(), four[i].Positions());
    EXPECT_EQ(one[i].Polys(), four[i].Polys());
  }
}

// Parts of every kind: unpacked corners with normals, texture coordinates
// and polylines, a grid, a part with polylines only and an empty part.
GonsA MixedModel() {
  GonsA model = WavyModel(3);
  // Positions 0 and 3 are equal, and so are 2 and 4, so the passes meet repeats. The middle index
  // of each corner stays within 0 to 2 because there are only three normals.
  Gons1 loose = MakePart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                         {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{3, 0, 3}, {4, 1, 4}, {5, 2, 5}}});
  loose.SetNormal({{0, 0, 1}, {0, 0, 1}, {0, 1, 0}});
  loose.SetTexUV({{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}});
  // The polyline runs through position 3, a repeat of 0, so a pass that renumbers positions has to
  // renumber the lines too.
  loose.SetLine({{0, 3, 5}});
  loose.SetName(L"loose");
  loose.SetColor(0x123456);
  model.push_back(loose);
  Gons1 lines = MakePart({{0, 0, 0}, {2, 2, 2}}, {});
  lines.SetLine({{0, 1}});
  model.push_back(lines);
  model.push_back(Gons1());
  model.SetVisible(false);
  return model;
}

// A pass given a model it may take over works on it in place: the result
// is the one the copying form gives, part for part, on one and on four
// threads, and the copying form leaves its argument as it was.
TEST(VectorMeshOps, TakenModelGivesWhatTheCopyGives) {
  using Copying = std::function<GonsA(const GonsA&)>;
  using Taking = std::function<GonsA(GonsA &&)>;
  struct Case {
    const char* name;
    Copying copying;
    Taking taking;
    std::function<void(Gons1*)> onePart;  // the same pass on one part
  };
  const Case cases[] = {
      {"pack", [](const GonsA& m) { return GonsA_Pack(m); },
       [](GonsA&& m) { return GonsA_Pack(std::move(m)); }, [](Gons1* p) { Gons_Pack(p); }},
      {"triangulation", [](const GonsA& m) { return GonsA_Triangulation(m); },
       [](GonsA&& m) { return GonsA_Triangulation(std::move(m)); },
       [](Gons1* p) { *p = Gons_Triangulation(*p); }},
      {"normals 30", [](const GonsA& m) { return GonsA_ReCalcNormal(m, 30); },
       [](GonsA&& m) { return GonsA_ReCalcNormal(std::move(m), 30); },
       [](Gons1* p) { Gons_CalcNormal(p, 30); }},
      {"flat normals", [](const GonsA& m) { return GonsA_ReCalcNormal(m, 0); },
       [](GonsA&& m) { return GonsA_ReCalcNormal(std::move(m), 0); },
       [](Gons1* p) { Gons_CalcNormal(p, 0); }},
      {"missing normals", [](const GonsA& m) { return GonsA_CalcNormal(m, false); },
       [](GonsA&& m) { return GonsA_CalcNormal(std::move(m), false); },
       [](Gons1* p) {
         // Mirrors the false flag: parts that already have normals are skipped, the others get the
         // 30 degree pass.
         if (p->GetCountNormal() == 0) Gons_CalcNormal(p, 30);
       }},
      {"all normals", [](const GonsA& m) { return GonsA_CalcNormal(m, true); },
       [](GonsA&& m) { return GonsA_CalcNormal(std::move(m), true); },
       [](Gons1* p) { Gons_CalcNormal(p, 30); }},
  };
  const GonsA model = MixedModel();
  const int before = omp_get_max_threads();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GonsA expected = model;
    // The reference comes from the single-part function in a plain loop, so it does not depend on
    // how the whole-model pass shares out its parts.
    for (Gons1& part : expected) c.onePart(&part);
    for (int threads : {1, 4}) {
      omp_set_num_threads(threads);
      ExpectSameModel(c.copying(model), expected);
      // The pass takes over a temporary copy, which keeps the model intact for the next thread
      // count and case.
      ExpectSameModel(c.taking(GonsA(model)), expected);
    }
    // Compared with a freshly built model, so a pass that wrote through to its const argument is
    // caught here.
    ExpectSameModel(model, MixedModel());
  }
  omp_set_num_threads(before);
}

}  // namespace
