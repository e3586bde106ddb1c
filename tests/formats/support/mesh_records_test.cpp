/*
 * Checks the values that new mesh records start with, and that a copied STL_solid shares neither
 * its name nor its facets with its source.
 */
#include "formats/support/mesh_records.h"

#include <gtest/gtest.h>

namespace {

TEST(MeshRecords, NewRecordsAreEmpty) {
  const STL_face face;
  EXPECT_EQ(face.GetVertex1(), Vector3<double>());
  EXPECT_EQ(face.GetVertex2(), Vector3<double>());
  EXPECT_EQ(face.GetVertex3(), Vector3<double>());
  EXPECT_EQ(face.GetNormal(), Vector3<double>());
  EXPECT_EQ(face.GetColor(), 0);
  // Material and texture numbers start at -1 while colour and flags start at 0, so a new record
  // differs from one that refers to number 0.
  EXPECT_EQ(AC3D_Surf().material, -1);
  EXPECT_TRUE(AC3D_Surf().refs.empty() && AC3D_Surf().uvs.empty());
  EXPECT_EQ(MQO_Face().material, -1);
  EXPECT_TRUE(MQO_Face().vertices.empty() && MQO_Face().uvs.empty());
  EXPECT_EQ(PLY_Face().texnumber, -1);
  EXPECT_EQ(PLY_Face().flags, 0);
  EXPECT_TRUE(PLY_Face().vertices.empty() && PLY_Face().texcoord.empty());
  EXPECT_TRUE(AC3D_Object().name.empty() && AC3D_Object().surfaces.empty());
}

TEST(MeshRecords, SolidCopiesAreDeep) {
  STL_face face;
  EXPECT_TRUE(face.SetVertex1({1, 2, 3}));
  EXPECT_TRUE(face.SetVertex2({4, 5, 6}));
  EXPECT_TRUE(face.SetVertex3({7, 8, 9}));
  EXPECT_TRUE(face.SetNormal({0, 0, 1}));
  EXPECT_TRUE(face.SetColor(0x7FFF));
  STL_solid solid;
  EXPECT_TRUE(solid.SetName(L"part"));
  solid.facets.push_back(face);

  // The copy gets a new name, a changed facet and one facet more; if the two shared any of these,
  // the checks on the source below would fail.
  STL_solid copy = solid;
  copy.SetName(L"other");
  copy.facets[0].SetVertex1({0, 0, 0});
  copy.facets.push_back(face);
  EXPECT_EQ(solid.GetName(), L"part");
  ASSERT_EQ(solid.facets.size(), 1u);
  EXPECT_EQ(solid.facets[0].GetVertex1(), Vector3<double>(1, 2, 3));
  EXPECT_EQ(solid.facets[0].GetVertex3(), Vector3<double>(7, 8, 9));
  EXPECT_EQ(solid.facets[0].GetNormal(), Vector3<double>(0, 0, 1));
  EXPECT_EQ(solid.facets[0].GetColor(), 0x7FFF);
}

}  // namespace
