/*
 * Checks the functions that build COLLADA elements: sources of points, images, effects, the asset
 * block and the URIs that link them. The early tests look into each element by child and attribute
 * position, so they fix the order as well as the values. The last test puts the builders' results
 * into one document and compares its written form with a golden file, under a fixed clock because
 * the asset block holds the time.
 */
#include "formats/support/dae_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formats/support/fixed_clock.h"
#include "tests/formats/support/xml_files.h"

namespace {

using Names = std::vector<std::wstring>;

Names ChildNames(const Xml_E& e) {
  Names names;
  for (const Xml_E& child : e.GetChildren()) names.push_back(child.GetName());
  return names;
}

// Expects the parameter name as the first attribute and the type as the second. The ASSERT on the
// count leaves only this helper, not the calling test, and keeps the loop from asking for children
// that are not there.
void ExpectParams(const Xml_E& accessor, const Names& params) {
  ASSERT_EQ(accessor.GetChildCount(), int(params.size()));
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Xml_E& param = accessor.GetChild(int(i));
    EXPECT_EQ(param.GetName(), L"param");
    EXPECT_EQ(param.GetAttribute(0).GetValue(), params[i]);
    EXPECT_EQ(param.GetAttribute(1).GetName(), L"type");
    EXPECT_EQ(param.GetAttribute(1).GetValue(), L"float");
  }
}

TEST(DaeBuilders, SourcesOfPointsAndPairs) {
  const Xml_E points =
      dae_out::source(L"Box_P", std::vector<Vector3<double>>{{1, 2, 3}, {0.5, 0, -4}});
  EXPECT_EQ(points.GetAttribute(L"id"), L"Box_P");
  ASSERT_EQ(ChildNames(points), (Names{L"float_array", L"technique_common"}));
  const Xml_E& array = points.GetChild(0);
  EXPECT_EQ(array.GetAttribute(0).GetName(), L"id");
  EXPECT_EQ(array.GetAttribute(0).GetValue(), L"Box_P_A");
  EXPECT_EQ(array.GetAttribute(1).GetName(), L"count");
  // The array counts single numbers, 2 points of 3, while the accessor below counts points and
  // gives the 3 as its stride.
  EXPECT_EQ(array.GetAttribute(1).GetValue(), L"6");
  // A tab follows each number and one more tab ends each point, the last one included.
  EXPECT_EQ(array.GetText(), L"1\t2\t3\t\t0.5\t0\t-4\t\t");
  const Xml_E& accessor = points.GetChild(1).GetChild(0);
  EXPECT_EQ(accessor.GetName(), L"accessor");
  EXPECT_EQ(accessor.GetAttribute(L"count"), L"2");
  // The reference is "#" and the array's id, which is the source's id with "_A" added. The two
  // must agree for the accessor to find its numbers.
  EXPECT_EQ(accessor.GetAttribute(L"source"), L"#Box_P_A");
  EXPECT_EQ(accessor.GetAttribute(L"stride"), L"3");
  ExpectParams(accessor, {L"X", L"Y", L"Z"});

  const Xml_E pairs = dae_out::source(L"Box_T", std::vector<Vector2<double>>{{0.25, 1}});
  EXPECT_EQ(pairs.GetChild(0).GetAttribute(L"count"), L"2");
  EXPECT_EQ(pairs.GetChild(0).GetText(), L"0.25\t1\t\t");
  const Xml_E& st = pairs.GetChild(1).GetChild(0);
  EXPECT_EQ(st.GetAttribute(L"stride"), L"2");
  EXPECT_EQ(st.GetAttribute(L"source"), L"#Box_T_A");
  ExpectParams(st, {L"S", L"T"});
}

TEST(DaeBuilders, EmptySourcesAndImagesCarryAComment) {
  const Xml_E empty = dae_out::source(L"N", std::vector<Vector2<double>>{});
  // An empty source keeps its array and accessor, both with count 0, and gains the comment as a
  // third child.
  ASSERT_EQ(empty.GetChildCount(), 3);
  EXPECT_EQ(empty.GetChild(0).GetAttribute(L"count"), L"0");
  EXPECT_EQ(empty.GetChild(0).GetText(), L"");
  EXPECT_EQ(empty.GetChild(1).GetChild(0).GetAttribute(L"count"), L"0");
  EXPECT_TRUE(empty.GetChild(2).IsComment());
  EXPECT_EQ(empty.GetChild(2).GetText(), L"\tsource - count == 0\t");

  // The cast gives both entries one type, which the loop needs to deduce its list. A null path has
  // to act just like an empty one.
  for (const wchar_t* path : {L"", static_cast<const wchar_t*>(nullptr)}) {
    const Xml_E image = dae_out::image(L"I_Box", path);
    EXPECT_EQ(image.GetAttribute(L"id"), L"I_Box");
    ASSERT_EQ(image.GetChildCount(), 2);
    EXPECT_EQ(image.GetChild(0).GetName(), L"init_from");
    EXPECT_EQ(image.GetChild(0).GetText(), L"");
    EXPECT_EQ(image.GetChild(1).GetText(), L"\ttexPath ... empty\t");
  }
  const Xml_E image = dae_out::image(L"I_Box", L"wood.jpg");
  ASSERT_EQ(image.GetChildCount(), 1);
  EXPECT_EQ(image.GetChild(0).GetText(), L"wood.jpg");
}

TEST(DaeBuilders, Uris) {
  // An element without an id still gives the bare "#".
  EXPECT_EQ(dae_out::GetURI(Xml_E(L"source")), L"#");
  EXPECT_EQ(dae_out::GetURI(dae_out::float_array(L"Box_N_A", -1, L"")), L"#Box_N_A");
  EXPECT_EQ(dae_out::float_array(L"a", -1, L"").GetAttribute(L"count"), L"-1");
  EXPECT_EQ(DaeOut::MakeURI(L"Box", L"", L""), L"#Box");
  EXPECT_EQ(DaeOut::MakeURI(L"Box", L"_P", L"_A"), L"#Box_P_A");
  // Null suffixes count as empty ones.
  EXPECT_EQ(DaeOut::MakeURI(L"Box", nullptr, nullptr), L"#Box");
}

TEST(DaeBuilders, Effects) {
  const Xml_E plain = dae_out::effect(L"E_Box", false, L"I_Box", L"UVSET0", 0x0000FF);
  EXPECT_EQ(plain.GetAttribute(L"id"), L"E_Box");
  const Xml_E& profile = plain.GetChild(0);
  // With the texture flag off, the image and coordinate names that were passed leave no newparam
  // behind.
  ASSERT_EQ(ChildNames(profile), Names{L"technique"});
  EXPECT_EQ(profile.GetChild(0).GetAttribute(L"sid"), L"t0");
  // Red sits in the low byte of the colour, so 0x0000FF is full red.
  EXPECT_EQ(profile.GetChildElement(L"color").GetText(), L"1 0 0 0");
  // Each byte is divided by 255, from the low one up: C0 is 192 / 255 = 0.7529, then 80 and 40.
  // The top byte FF is not used, and the fourth number stays 0.
  EXPECT_EQ(dae_out::phong(0xFF4080C0).GetChildElement(L"color").GetText(),
            L"0.752941176470588 0.501960784313725 0.250980392156863 0");

  const Xml_E textured = dae_out::effect(L"E_Box", true, L"I_Box", L"UVSET0", 0x0000FF);
  const Xml_E& sampled = textured.GetChild(0);
  ASSERT_EQ(ChildNames(sampled), (Names{L"newparam", L"newparam", L"technique"}));
  EXPECT_EQ(sampled.GetChild(0).GetAttribute(L"sid"), L"surface");
  EXPECT_EQ(sampled.GetChild(0).GetChildElement(L"surface").GetAttribute(L"type"), L"2D");
  // The texture is reached through a chain of names: the texture names the sampler, the sampler's
  // source names the surface, and the surface names the image id.
  EXPECT_EQ(sampled.GetChild(0).GetChildElement(L"init_from").GetText(), L"I_Box");
  EXPECT_EQ(sampled.GetChild(1).GetChildElement(L"source").GetText(), L"surface");
  const Xml_E& texture = sampled.GetChild(2).GetChildElement(L"texture");
  EXPECT_EQ(texture.GetAttribute(L"texture"), L"sampler");
  EXPECT_EQ(texture.GetAttribute(L"texcoord"), L"UVSET0");
  // A search without a match gives an empty element, which here proves that the texture took the
  // place of the colour.
  EXPECT_TRUE(sampled.GetChildElement(L"color").IsEmpty());
}

// A document of every builder, as the writer puts it into a file.
TEST(DaeBuilders, DocumentFile) {
  const FixedClock clock(2025, 3, 1, 12, 34, 56);
  Xml_E collada(L"COLLADA");
  collada.AddAttribute(L"version", L"1.4.1");
  const Xml_E asset = dae_out::asset();
  EXPECT_EQ(ChildNames(asset), (Names{L"created", L"modified", L"unit", L"up_axis"}));
  EXPECT_EQ(asset.GetChild(0).GetText(), L"2025-03-01T12:34:56Z");
  collada.AddChild(asset);

  Xml_E images(L"library_images");
  // The ampersand has to be escaped in the file, since a bare one is not valid XML text.
  images.AddChild(dae_out::image(L"I_Box", L"tex/wood & oak.png"));
  images.AddChild(dae_out::image(L"I_Ball", L""));
  collada.AddChild(std::move(images));
  Xml_E effects(L"library_effects");
  effects.AddChild(dae_out::effect(L"E_Box", true, L"I_Box", L"UVSET0", 0));
  // By the same byte order this colour has no red, 80 as green and FF as blue.
  effects.AddChild(dae_out::effect(L"E_Ball", false, L"", L"", 0x00FF8000));
  collada.AddChild(std::move(effects));
  Xml_E mesh(L"mesh");
  mesh.AddChild(dae_out::source(L"Box_P", std::vector<Vector3<double>>{{0, 0, 0}, {1e-3, 1, 2}}));
  mesh.AddChild(dae_out::source(L"Box_T", std::vector<Vector2<double>>{}));
  Xml_E geometries(L"library_geometries");
  geometries.AddChild(std::move(mesh));
  collada.AddChild(std::move(geometries));

  EXPECT_EQ(WrittenXml(collada), GoldenXml("collada_builders.dae"));
}

}  // namespace
