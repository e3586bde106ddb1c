/*
 * Checks the plain records that hold a COLLADA document in memory: their text dumps, their tests
 * for emptiness, their defaults and how they copy. Dumps of one record join its fields with tabs,
 * and dumps of a list end each record with CR LF.
 */
#include "formats/support/dae_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DaeRecords, DumpTexts) {
  dae_ID id;
  id.set_ID(L"g1");
  EXPECT_EQ(id.To_tstring(), L"g1");

  dae_material material;
  material.set_ID(L"M_Box");
  material.set_URL(L"E_Box");
  EXPECT_EQ(material.To_tstring(), L"M_Box\tE_Box");

  dae_image image;
  image.set_ID(L"I_Box");
  image.SetTexture(L"tex/wood.png");
  EXPECT_EQ(image.To_tstring(), L"I_Box\ttex/wood.png");

  dae_effect effect;
  effect.set_ID(L"E_Box");
  effect.SetImageID(L"I_Box");
  // The colour was not set, so the default shows, as eight hex digits with leading zeros kept.
  EXPECT_EQ(effect.To_tstring(), L"E_Box\tff4080c0\tI_Box");
  effect.SetColor(0xFF);
  EXPECT_EQ(effect.To_tstring(), L"E_Box\t000000ff\tI_Box");

  dae_node node;
  node.set_ID(L"n");
  node.set_URL(L"Box");
  node.SetMaterial(L"M_Box");
  EXPECT_EQ(node.To_tstring(), L"n\tBox\tM_Box");

  dae_geometry geometry;
  geometry.set_ID(L"Box");
  EXPECT_EQ(geometry.To_tstring(), L"Box");

  dae_asset asset;
  // The asset dumps its unit alone, with six decimals.
  EXPECT_EQ(asset.To_tstring(), L"1.000000");
  asset.SetUnit(0.0254);
  EXPECT_EQ(asset.To_tstring(), L"0.025400");
}

TEST(DaeRecords, ListDumpsEndEveryRecord) {
  dae_image a;
  a.set_ID(L"a");
  dae_image b;
  b.set_ID(L"b");
  b.SetTexture(L"t.png");
  // A missing field keeps its tab, so the columns stay in place: record a has no texture and ends
  // in a tab before the CR LF.
  EXPECT_EQ(To_tstring(std::vector<dae_image>{a, b}), L"a\t\r\nb\tt.png\r\n");
  EXPECT_EQ(To_tstring(std::vector<dae_node>{}), L"");
  dae_material m;
  m.set_URL(L"E");
  EXPECT_EQ(To_tstring(std::vector<dae_material>{m}), L"\tE\r\n");
  EXPECT_EQ(To_tstring(std::vector<dae_effect>{dae_effect()}), L"\tff4080c0\t\r\n");
  EXPECT_EQ(To_tstring(std::vector<dae_geometry>{dae_geometry()}), L"\r\n");
}

TEST(DaeRecords, Emptiness) {
  dae_URL url;
  EXPECT_TRUE(url.is_empty());
  url.set_URL(L"#x");
  EXPECT_FALSE(url.is_empty());
  EXPECT_TRUE(dae_ID().is_empty());

  dae_node node;
  EXPECT_TRUE(node.is_empty());
  // A symbol alone is enough to make a node count as filled, though its id and URL are still
  // empty.
  node.SetSymbol(L"M_S_Box");
  EXPECT_FALSE(node.is_empty());
  // Through the base the node's own rule answers.
  const dae_URL& base = node;
  EXPECT_FALSE(base.is_empty());
}

TEST(DaeRecords, DefaultsAndCopies) {
  const dae_node node;
  const Matrix4<double> identity;
  for (int r = 0; r < 4; ++r) EXPECT_EQ(node.get_matrix().rows[r], identity.rows[r]);
  EXPECT_EQ(dae_effect().GetColor(), 0xFF4080C0u);
  EXPECT_EQ(dae_asset().GetUpAxis(), 1);

  dae_V3A source = std::vector<Vector3<double>>{{1, 2, 3}};
  source.set_ID(L"Box_P");
  // Assigning a plain list replaces the points but must keep the id set before.
  source = std::vector<Vector3<double>>{{4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(source.get_ID(), L"Box_P");
  EXPECT_EQ(source.points.size(), 2u);
  dae_V2A uv;
  uv = std::vector<Vector2<double>>{{0.5, 1}};
  EXPECT_EQ(uv.points.front(), Vector2<double>(0.5, 1));

  GonsA mesh;
  mesh.push_back(Gons1());
  dae_geometry geometry;
  geometry.SetGonsA(mesh);
  dae_collada doc;
  doc.geometries.push_back(geometry);
  dae_collada copy = doc;
  // Empties the mesh in the copy only; the original still has its one entry.
  copy.geometries.front().SetGonsA(GonsA());
  EXPECT_EQ(doc.geometries.front().GetGonsA().size(), 1u);
  EXPECT_EQ(doc.asset.GetUnit(), 1.0);
}

}  // namespace
