#include "convert/stl_solid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/3ds_stl_off/stl_mesh.h"

namespace {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

Gons1 Part(std::uint32_t color, PolyList polys) {
  Gons1 part;
  part.SetColor(color);
  part.SetPosition(std::vector<V3>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 0, 0}});
  part.SetPoly(std::move(polys));
  return part;
}

TEST(ToStlSolid, OneFacetPerPolygonOfThreeCornersOrMore) {
  GonsA model;
  // A quad gives one facet from its first three corners; a two-corner
  // polygon none; three points on a line a facet with a zero normal.
  model.push_back(Part(0x00FF0000, {{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}},
                                    {{0, -1, -1}, {1, -1, -1}},
                                    {{0, -1, -1}, {1, -1, -1}, {4, -1, -1}}}));
  // Blue 31 on an odd part: the added 1 carries into green.
  model.push_back(Part(0x00F80000, {{{2, -1, -1}, {1, -1, -1}, {0, -1, -1}}}));
  const STL_solid stl = To_STL_solid(model);
  EXPECT_EQ(stl.GetName(), L"");
  ASSERT_EQ(stl.facets.size(), 3u);
  EXPECT_EQ(stl.facets[0].GetVertex3(), V3(2, 2, 0));
  EXPECT_EQ(stl.facets[0].GetNormal(), V3(0, 0, 1));
  EXPECT_EQ(stl.facets[0].GetColor(), 0x801F);
  EXPECT_EQ(stl.facets[1].GetNormal(), V3(0, 0, 0));
  EXPECT_EQ(stl.facets[2].GetNormal(), V3(0, 0, -1));
  EXPECT_EQ(stl.facets[2].GetColor(), 0x8020);
}

TEST(ToStlSolid, EmptyModelGivesAnEmptySolid) { EXPECT_TRUE(To_STL_solid(GonsA()).facets.empty()); }

}  // namespace
