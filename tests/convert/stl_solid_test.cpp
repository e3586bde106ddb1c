#include "convert/stl_solid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"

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

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A binary file written from the mesh, whose facets are laid out by number
// a block at a time on all threads, holds the bytes of the same file written
// facet by facet from the list of To_STL_solid.
template <typename Model>
void ExpectWrittenAsListed(const Model& mesh) {
  const auto folder = std::filesystem::temp_directory_path();
  const std::wstring listed = platform::from_utf8((folder / "listed.stl").string());
  const std::wstring fromMesh = platform::from_utf8((folder / "mesh.stl").string());
  ASSERT_TRUE(STL_Write(To_STL_solid(mesh), listed.c_str()));
  ASSERT_TRUE(STL_Write(Mesh_STL_Facets<Model>(mesh), fromMesh.c_str()));
  EXPECT_EQ(FileBytes(folder / "mesh.stl"), FileBytes(folder / "listed.stl"));
  std::filesystem::remove(folder / "listed.stl");
  std::filesystem::remove(folder / "mesh.stl");
}

TEST(MeshStlFacets, BinaryFileAsFromTheFacetList) {
  // Parts of every size around a block, one empty, corners outside the
  // position list; then the same with a polygon that makes no facet (the
  // whole mesh then goes facet by facet).
  for (const bool shortPolygon : {false, true}) {
    GonsA model;
    for (const std::size_t count : {0, 30000, 5, 21000}) {
      PolyList polys;
      for (std::size_t f = 0; f < count; ++f) {
        const auto k = std::int32_t(f % 5);
        polys.push_back({{k, -1, -1}, {(k + 1) % 5, -1, -1}, {(k + 2) % 6, -1, -1}});
      }
      if (shortPolygon && count == 5) polys[4] = {{0, -1, -1}, {1, -1, -1}};
      model.push_back(Part(0x00F80000 + std::uint32_t(count), std::move(polys)));
    }
    ExpectWrittenAsListed(model);
    ExpectWrittenAsListed(To_PgonsA(model));
  }
}

}  // namespace
