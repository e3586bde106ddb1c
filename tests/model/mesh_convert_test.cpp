#include "model/mesh_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "geometry/array_convert.h"
#include "geometry/eye.h"
#include "geometry/point_array.h"
#include "model/normal_26.h"
#include "model/pgons.h"
#include "model/vector_search.h"
#include "tests/model/mesh_fixtures.h"
#include "tests/model/same_model.h"

namespace {

using V3 = Vector3<double>;
using V2 = Vector2<double>;
using VL3 = Vector3<std::int32_t>;

GonsA SampleModel() {
  GonsA m;
  m.SetName(L"sample");
  Gons1 a;
  a.SetName(L"a");
  a.SetTexture(L"a.png");
  a.SetColor(0x102030);
  a.SetPosition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}});
  a.SetNormal({{0, 0, 1}, {0, 0, -1}});
  a.SetTexUV({{0, 0}, {1, 0}, {1, 1}});
  a.SetPoly({{{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, -1, 7}}, {{9, 4, -1}}});
  a.SetLine({{0, 4}, {1, 2}});
  m.push_back(a);
  Gons1 empty;
  m.push_back(empty);
  return m;
}

TEST(MeshConvertTest, VectorToArrayAndBackGivesTheSameModel) {
  const GonsA m = SampleModel();
  const d3D_PgonsA arrays = To_PgonsA(m);
  EXPECT_EQ(arrays.GetName(), L"sample");
  ASSERT_EQ(arrays.GetCount(), 2);
  const d3D_Pgons1 part = arrays.Get(0);
  EXPECT_EQ(part.GetPositionCount(), 5);
  EXPECT_EQ(part.GetLineCount(), 2);
  EXPECT_EQ(part.GetPoly(1)[0], Pi3(9, 4, -1));  // numbers kept, not checked
  ExpectSameModel(To_GonsA(arrays), m);
}

TEST(MeshConvertTest, ArrayToVectorAndBackGivesTheSameModel) {
  const d3D_PgonsA arrays = To_PgonsA(SampleModel());
  const d3D_PgonsA back = To_PgonsA(To_GonsA(arrays));
  ASSERT_EQ(back.GetCount(), arrays.GetCount());
  for (int i = 0; i < arrays.GetCount(); ++i) {
    const d3D_Pgons1 x = arrays.Get(i);
    const d3D_Pgons1 y = back.Get(i);
    EXPECT_EQ(x.To_tstring(), y.To_tstring());
    ASSERT_EQ(x.GetCount(), y.GetCount());
    for (int k = 0; k < x.GetCount(); ++k) {
      const Pi3A a = x.GetPoly(k);
      const Pi3A b = y.GetPoly(k);
      ASSERT_EQ(a.GetSize(), b.GetSize());
      for (int c = 0; c < a.GetSize(); ++c) EXPECT_EQ(a[c], b[c]);
    }
    ASSERT_EQ(x.GetLineCount(), y.GetLineCount());
    for (int k = 0; k < x.GetLineCount(); ++k) EXPECT_EQ(x.Lines()[k], y.Lines()[k]);
    ASSERT_EQ(x.GetPositionCount(), y.GetPositionCount());
    for (int k = 0; k < x.GetPositionCount(); ++k) EXPECT_EQ(x.Positions()[k], y.Positions()[k]);
  }
}

TEST(MeshConvertTest, PolylinesSplitIntoLinesAndHiddenModelsConvert) {
  GonsA m;
  m.SetName(L"m");
  m.SetVisible(false);
  Gons1 p;
  p.SetPosition({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  p.SetLine({{0, 1, 2, 3}, {2}, {}});
  m.push_back(p);
  const d3D_PgonsA a = To_PgonsA(m);
  ASSERT_EQ(a.GetCount(), 1);
  const d3D_Pgons1 part = a.Get(0);
  ASSERT_EQ(part.GetLineCount(), 3);
  EXPECT_EQ(part.Lines()[2], Pi2(2, 3));
  const GonsA back = To_GonsA(a);
  EXPECT_TRUE(back.IsVisible());
  EXPECT_EQ(back[0].Lines(), (std::vector<std::vector<std::int32_t>>{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(MeshConvertTest, ToGonsComputesTextureCoordinatesOnlyWhenTheFirstCornerLacksThem) {
  d3D_Polygons without;
  without.Add(std::vector<std::uint32_t>{0, 1, 2});
  without.SetPosition([] {
    P3A p;
    p.Add(P3(0, 0, 0));
    p.Add(P3(1, 0, 0));
    p.Add(P3(1, 1, 0));
    return p;
  }());
  const Gons g = To_Gons(without);
  EXPECT_EQ(g.TexUVs().size(), 3u);
  EXPECT_GE(g.Polys()[0][0].z, 0);
  EXPECT_EQ(without.GetTexUV_Count(), 0);  // the argument is left as it was

  d3D_Polygons with;
  with.Add([] {
    Pi3A c;
    c.Add(Pi3(0, -1, 0));
    c.Add(Pi3(0, -1, -1));
    return c;
  }());
  const Gons h = To_Gons(with);
  EXPECT_TRUE(h.TexUVs().empty());
  EXPECT_EQ(h.Polys()[0][1], VL3(0, -1, -1));

  std::vector<Pi3A> out(3);
  EXPECT_EQ(To_Pi3A_A({{{1, 2, 3}}}, &out), 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][0], Pi3(1, 2, 3));
  EXPECT_EQ(To_Pi3A_A({}, nullptr), 0);
}

// The vector mesh's texture coordinates are those of the array mesh: the
// same values in the same order, found within the same reach of the search.
TEST(MeshConvertTest, TextureCoordinatesAsTheArrayMeshGivesThem) {
  using mesh_fixtures::C;
  GonsA model;
  model.SetName(L"uv");
  // Long enough that a corner met again from the middle of the list is past
  // the search's reach and gets a number of its own.
  Gons1 grid = mesh_fixtures::WavyGrid(60, 40, 0.3);
  PolyList polys = grid.Polys();
  polys.push_back(polys[polys.size() / 2]);
  polys.push_back(polys.front());
  grid.SetPoly(std::move(polys));
  model.push_back(grid);
  Gons1 odd = mesh_fixtures::Cube();
  PolyList oddPolys = odd.Polys();
  oddPolys.push_back({C(0), C(99), C(2)});  // a position outside the list
  oddPolys.push_back({C(1), C(2)});
  odd.SetPoly(std::move(oddPolys));
  model.push_back(odd);
  Gons1 textured = mesh_fixtures::Cube();
  textured.SetTexUV({{0.5, 0.5}});
  model.push_back(textured);
  Gons1 points;
  points.SetPosition({{1, 2, 3}});
  model.push_back(points);
  // Every face of a tetrahedron in both windings: each position is seen
  // along six directions, more values than the list has room for at first.
  Gons1 facets;
  facets.SetPosition({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  PolyList windings;
  for (const auto& [a, b, c] :
       {std::array{0, 2, 1}, std::array{0, 1, 3}, std::array{0, 3, 2}, std::array{1, 2, 3}}) {
    windings.push_back({C(a), C(b), C(c)});
    windings.push_back({C(a), C(c), C(b)});
  }
  facets.SetPoly(std::move(windings));
  model.push_back(facets);

  const d3D_PgonsA expected = PgonsA_CalcTexUV(To_PgonsA(model), 0);
  const GonsA made = GonsA_CalcTexUV(GonsA(model));
  EXPECT_EQ(made[2].TexUVs().size(), 1u);
  EXPECT_TRUE(made[3].TexUVs().empty());
  EXPECT_GT(made[4].TexUVs().size(), 2 * made[4].Positions().size());
  ExpectSameModel(To_GonsA(To_PgonsA(made)), To_GonsA(expected));
}

// Every corner's texture coordinate as the plain steps give it: the face's
// points projected along its normal snapped the general way, in units of
// the default texture side, then numbered by the scan over the first and
// last entries, one corner after another.
struct PlainTexUV {
  std::vector<V2> list;
  std::vector<std::int32_t> numbers;  // by corner
};

PlainTexUV PlainTexUVOf(const Gons1& part) {
  PlainTexUV out;
  const P2 inv(1.0 / 100.0, 1.0 / 100.0);
  for (const PolyCorners& poly : part.Polys()) {
    std::vector<P3> points;
    for (const VL3& c : poly) {
      const bool inside = c.x >= 0 && std::size_t(c.x) < part.Positions().size();
      points.push_back(inside ? ToP3(part.Positions()[std::size_t(c.x)]) : P3());
    }
    const P3 normal = P3_GetFaceNormal(points.data(), int(points.size())).Uni();
    const Prj prj(P3_GetNormal_26(normal), EyeType('P'), P3());
    for (const P3& p : points) {
      const P2 uv = prj.P3to2(p).Zoom(inv);
      out.numbers.push_back(V2_Search_Add(&out.list, V2(uv.x, uv.y), d3D_Polygons::kSearchReach));
    }
  }
  return out;
}

// A flat square grid of n x n quads at height z, facing up, its positions
// numbered from first.
void AddFlatGrid(int n, double z, std::vector<V3>* pos) {
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) pos->push_back({double(i) * 7.0, double(j) * 7.0, z});
  }
}

PolyCorners FlatQuad(int n, std::int32_t first, int i, int j) {
  using mesh_fixtures::C;
  const std::int32_t a = first + j * (n + 1) + i;
  return {C(a), C(a + 1), C(a + n + 2), C(a + n + 1)};
}

// The coordinates and their numbers must be those of the plain steps bit
// for bit, while positions come back within the search's reach and past
// it, while positions of two layers give equal values (a value found again
// through another position than the one that added it), and with faces
// along no snapped direction, a position outside the list, a NaN and an
// infinite position and a face of no area among them.
TEST(MeshConvertTest, TextureCoordinatesAsThePlainStepsGiveThem) {
  using mesh_fixtures::C;
  // Rows long enough that the positions between two rows are met again
  // after more values than the search reaches.
  Gons1 part = mesh_fixtures::WavyGrid(600, 3, 0.4);
  std::vector<V3> pos = part.Positions();
  PolyList polys = part.Polys();
  constexpr int kFlat = 20;
  const auto lower = std::int32_t(pos.size());
  AddFlatGrid(kFlat, 0.0, &pos);
  const auto upper = std::int32_t(pos.size());
  AddFlatGrid(kFlat, 3.0, &pos);
  // The layers in turn, then both again after the wavy rows' values.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < kFlat; ++j) {
      for (int i = 0; i < kFlat; ++i) {
        polys.push_back(FlatQuad(kFlat, lower, i, j));
        polys.push_back(FlatQuad(kFlat, upper, i, j));
      }
    }
    if (pass == 0) {
      const PolyList rows = part.Polys();
      polys.insert(polys.end(), rows.begin(), rows.end());
    }
  }
  pos.push_back({std::numeric_limits<double>::quiet_NaN(), 1, 2});
  const auto nan = std::int32_t(pos.size() - 1);
  pos.push_back({std::numeric_limits<double>::infinity(), 1, 2});
  const auto inf = std::int32_t(pos.size() - 1);
  polys.push_back({C(nan), C(1), C(2)});
  polys.push_back({C(0), C(inf), C(2)});
  polys.push_back({C(0), C(1), C(1 << 30)});
  polys.push_back({C(3), C(3), C(3)});
  polys.push_back({C(nan), C(1), C(2)});
  polys.push_back({C(3), C(3), C(3)});
  part.SetPosition(pos);
  part.SetPoly(polys);
  GonsA model;
  model.push_back(part);

  const PlainTexUV plain = PlainTexUVOf(part);
  const GonsA made = GonsA_CalcTexUV(std::move(model));
  const auto bits = [](const std::vector<V2>& list) {
    std::vector<std::uint64_t> out;
    for (const V2& v : list) {
      out.push_back(std::bit_cast<std::uint64_t>(v.x));
      out.push_back(std::bit_cast<std::uint64_t>(v.y));
    }
    return out;
  };
  ASSERT_EQ(bits(made[0].TexUVs()), bits(plain.list));
  std::vector<std::int32_t> numbers;
  for (const PolyCorners& poly : made[0].Polys()) {
    for (const VL3& c : poly) numbers.push_back(c.z);
  }
  EXPECT_EQ(numbers, plain.numbers);
}

// Made in place, the coordinates are those made on a model taken over,
// while another thread reads the positions and the corners' position and
// normal numbers throughout: the polygon lists stay where they are and
// those numbers as they were.
TEST(MeshConvertTest, TextureCoordinatesInPlaceLeaveWhatOthersReadAsItIs) {
  GonsA model = mesh_fixtures::WavyModel(3);
  model.push_back(mesh_fixtures::WavyGrid(300, 40, 0.2));
  const GonsA expected = GonsA_CalcTexUV(GonsA(model));
  const auto readSum = [&model] {
    double sum = 0.0;
    for (const Gons1& part : model) {
      for (const PolyCorners& poly : part.Polys()) {
        for (const VL3& c : poly) sum += part.Positions()[std::size_t(c.x)].z + c.y;
      }
    }
    return sum;
  };
  std::vector<const PolyCorners*> lists;
  for (const Gons1& part : model) lists.push_back(part.Polys().data());
  const double before = readSum();
  std::atomic<bool> done{false};
  std::atomic<int> changed{0};
  std::thread reader([&] {
    while (!done.load()) {
      if (readSum() != before) changed.fetch_add(1);
    }
  });
  GonsA_CalcTexUV(&model);
  done.store(true);
  reader.join();
  EXPECT_EQ(changed.load(), 0);
  for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(model[i].Polys().data(), lists[i]);
  ExpectSameModel(model, expected);
}

}  // namespace
