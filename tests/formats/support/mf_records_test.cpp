/*
 * Checks the material records of 3MF and AMF models. A colour is found either by its own id or in
 * two steps, from a material's id to the colour id it holds and on to the colour; when a step
 * finds nothing, both ways give a default colour instead of failing. The other tests check
 * starting values, stored values and the independence of copies.
 */
#include "formats/support/mf_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

tMF_Color Color(const wchar_t* id, std::uint32_t col) {
  tMF_Color c;
  c.SetID(id);
  c.SetColor(col);
  return c;
}

// All materials get the same name, so a lookup that went by name could not tell them apart.
tMF_Material Material3mf(const wchar_t* id, const wchar_t* colorId) {
  tMF_Material m;
  m.SetID(id);
  m.SetColorID(colorId);
  m.SetName(L"name");
  return m;
}

// The result of a failed lookup: 0xFFFFFF with an empty id. The empty id tells it from a listed
// colour that has the same value.
void ExpectDefault(const tMF_Color& c) {
  EXPECT_EQ(c.GetID(), L"");
  EXPECT_EQ(c.GetColor(), 0xFFFFFFu);
  EXPECT_EQ(c.GetTexture(), L"");
}

TEST(MfRecords, ColourLookups) {
  tMF_Materials resources;
  ExpectDefault(resources.GetColor(L"1"));
  ExpectDefault(resources.GetColor_M(L"1"));

  // Both lists repeat an id. GetColor_M(L"m1") takes the first m1, which names colour 2, and so
  // gives 0x00FF00; the second m1 would lead to colour 1.
  resources.SetColor({Color(L"1", 0x0000FF), Color(L"2", 0x00FF00), Color(L"1", 0xFF0000)});
  resources.SetMaterial(
      {Material3mf(L"m1", L"2"), Material3mf(L"m2", L"9"), Material3mf(L"m1", L"1")});
  EXPECT_EQ(resources.GetColor(L"1").GetColor(), 0x0000FFu);  // the first of that id
  EXPECT_EQ(resources.GetColor(L"2").GetColor(), 0x00FF00u);
  ExpectDefault(resources.GetColor(L"1 "));  // ids compare whole and with case
  EXPECT_EQ(resources.GetColor_M(L"m1").GetColor(), 0x00FF00u);
  ExpectDefault(resources.GetColor_M(L"m2"));  // its colour id names no colour
  ExpectDefault(resources.GetColor_M(L"M1"));
}

TEST(MfRecords, TexturesOfA3mfModel) {
  tMF_Texture texture;
  texture.SetID(L"5");
  texture.SetTexture(L"wood.png");
  tMF_Texture2d group;
  // The group refers to its texture by id, "5"; the file name wood.png stays in the texture
  // record, and GetTexture returns the id as it was set.
  group.SetID(L"6");
  group.SetUV({{0, 0}, {1, 0.5}});
  group.SetTexture(L"5");
  tMF_Materials resources;
  resources.SetTexture({texture});
  resources.SetTexture2d(group);
  ASSERT_EQ(resources.GetTexture().size(), 1u);
  EXPECT_EQ(resources.GetTexture().front().GetTexture(), L"wood.png");
  EXPECT_EQ(resources.GetTexture2d().GetUV().back(), Vector2<double>(1, 0.5));
  EXPECT_EQ(resources.GetTexture2d().GetTexture(), L"5");
  EXPECT_TRUE(tMF_Materials().GetTexture2d().GetUV().empty());
}

TEST(MfRecords, AmfTexturesAndMappings) {
  const AMF_Texture fresh;
  EXPECT_EQ(fresh.GetDepth(), 1u);
  EXPECT_EQ(fresh.GetWidth(), 0u);
  EXPECT_EQ(fresh.GetHeight(), 0u);
  EXPECT_TRUE(fresh.GetTexture().empty());

  // The name is made even when no id is set: each channel keeps its letter and a closing space, so
  // a missing alpha reads "a= ".
  AMF_Texmap map;
  EXPECT_FALSE(map.IsValid());
  EXPECT_EQ(map.MakeNameID(), L"R= G= B= a= ");
  map.SetR_ID(L"1");
  map.SetG_ID(L"2");
  map.SetB_ID(L"3");
  map.SetUV3({0.5, 0.25});
  EXPECT_EQ(map.MakeNameID(), L"R=1 G=2 B=3 a= ");
  EXPECT_EQ(map.GetUV1(), Vector2<double>());
  EXPECT_EQ(map.GetUV3(), Vector2<double>(0.5, 0.25));

  AMF_Textures listing;
  listing.SetTexture(L"/in/wood.bmp");
  listing.SetA_ID(L"7");
  Xml_E red(L"texture");
  red.AddAttribute(L"id", L"4");
  listing.SetElements({red});
  // Emptying the copy must leave the source as it was. A null texture name is accepted and reads
  // back as empty text.
  AMF_Textures copy = listing;
  copy.SetElements({});
  copy.SetTexture(nullptr);
  EXPECT_EQ(listing.GetElements().size(), 1u);
  EXPECT_EQ(listing.GetTexture(), L"/in/wood.bmp");
  EXPECT_EQ(listing.GetA_ID(), L"7");
  EXPECT_EQ(copy.GetTexture(), L"");

  AMF_Vertices vertices;
  vertices.SetCoord({{1, 2, 3}});
  EXPECT_EQ(vertices.GetCoord().size(), 1u);
  EXPECT_TRUE(vertices.GetNormal().empty());
}

}  // namespace
