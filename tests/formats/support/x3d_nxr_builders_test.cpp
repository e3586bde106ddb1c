/*
 * Checks the XML elements built for NXR and X3D output. NXR has two builder families: nxr_out
 * takes the vector mesh Gons1 and NxrOut the array mesh d3D_Pgons1, and most results of one are
 * compared with the other. The tests go from the four geometry texts (positions, normals, texture
 * coordinates, indices) to the elements holding them, and end with a whole scene compared with a
 * golden file. Apart from texture coordinates, which only the array mesh computes when it has
 * none, both families are expected to agree.
 */
#include "formats/support/x3d_nxr_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/support/nxr_geometry.h"
#include "geometry/array_convert.h"
#include "model/mesh_convert.h"
#include "tests/formats/support/xml_files.h"

namespace {

using Texts = std::vector<std::wstring>;
using Corner = Vector3<std::int32_t>;

// The whole numbers print alike in single and double precision; the 0.1 of the last point is there
// to show which form is used. Triangle() takes only the first three points.
const std::vector<Vector3<double>> kPositions{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0.1, 0, 0}};

TEST(NxrGeometry, OneTriangle) {
  // A corner holds the indexes of its position, normal and texture coordinate, in that order. They
  // count from 0, and -1 means there is none.
  const Texts texts = nxr_out::Geometry(kPositions, {{0, 0, 1}}, {{0.5, 0.25}},
                                        {{Corner(0, 0, 0), Corner(1, 0, -1), Corner(2, 0, 0)}});
  // Has to stop the test on a wrong size, since the lines below index the list.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], L"\r\n\t0\t0\t0\t1\t1\t1\t2\t2\t2\r\n");
  // The one normal is written three times, once for each corner that refers to it.
  EXPECT_EQ(texts[1], L"\r\n\t0\t0\t1\t0\t0\t1\t0\t0\t1\r\n");
  // The corner without a texture coordinate (index -1) writes zeros.
  EXPECT_EQ(texts[2], L"\r\n\t0.5\t0.25\t0\t0\t0.5\t0.25\r\n");
  // Written indices count from 1, and each has a tab on both sides, which makes two tabs between
  // neighbours.
  EXPECT_EQ(texts[3], L"\r\n\t1\t\t2\t\t3\t\r\n");
}

TEST(NxrGeometry, TrianglesAreUnweldedAndNumberedInOrder) {
  const NxrFaces faces{
      {Corner(0, -1, -1), Corner(1, -1, -1), Corner(2, -1, -1)},
      {Corner(3, -1, -1), Corner(1, -1, -1)},  // too few corners
      {Corner(2, -1, -1), Corner(1, -1, -1), Corner(3, -1, -1), Corner(0, -1, -1)}};
  const Texts texts = nxr_out::Geometry(kPositions, {}, {}, faces);
  // The quadrilateral gives its first three corners; the shared points are
  // written again, and 0.1 in the single-precision form.
  EXPECT_EQ(texts[0], L"\r\n\t0\t0\t0\t1\t1\t1\t2\t2\t2\r\n\t2\t2\t2\t1\t1\t1\t0.1\t0\t0\r\n");
  // The polygon with two corners is left out and uses up no numbers, so the second written
  // triangle goes on with 4, 5 and 6.
  EXPECT_EQ(texts[3], L"\r\n\t1\t\t2\t\t3\t\r\n\t4\t\t5\t\t6\t\r\n");
  // Without faces each of the four texts is still one line end, not empty.
  for (const std::wstring& text : nxr_out::Geometry({}, {}, {}, {})) EXPECT_EQ(text, L"\r\n");
}

// Each corner takes its normal and texture coordinate by its own indexes,
// in both families.
TEST(NxrGeometry, CornersUseTheirOwnIndexes) {
  const std::vector<Vector3<double>> normals{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<Vector2<double>> uvs{{0, 0}, {1, 0}, {0, 1}};
  // The three index columns differ on purpose. Texture indexes 1, 2, 0 must give (1,0), (0,1),
  // (0,0), and normal index 2 gives (0,0,1) at every corner; using the position index for either
  // would give other rows.
  const NxrFaces faces{{Corner(0, 2, 1), Corner(1, 2, 2), Corner(2, 2, 0)}};
  for (const Texts& texts : {nxr_out::Geometry(kPositions, normals, uvs, faces),
                             NxrOut::Geometry(kPositions, normals, uvs, faces)}) {
    EXPECT_EQ(texts[1], L"\r\n\t0\t0\t1\t0\t0\t1\t0\t0\t1\r\n");
    EXPECT_EQ(texts[2], L"\r\n\t1\t0\t0\t1\t0\t0\r\n");
  }
}

// One triangle with a shared normal and no texture coordinates. The tests of missing coordinates
// depend on the -1 in each corner.
Gons1 Triangle() {
  Gons1 part;
  part.SetPosition(std::vector<Vector3<double>>(kPositions.begin(), kPositions.begin() + 3));
  part.SetNormal(std::vector<Vector3<double>>{{0, 0, 1}});
  part.SetPoly(NxrFaces{{Corner(0, 0, -1), Corner(1, 0, -1), Corner(2, 0, -1)}});
  return part;
}

TEST(NxrBuilders, GeometryOfBothMeshes) {
  const Xml_E vector = nxr_out::geometry(L"g1", Triangle());
  // Read by position, not by name, so the order of the attributes is fixed as well.
  EXPECT_EQ(vector.GetAttribute(0).GetName(), L"name");
  EXPECT_EQ(vector.GetAttribute(0).GetValue(), L"g1");
  EXPECT_EQ(vector.GetAttribute(1).GetValue(), L"polymesh");
  ASSERT_EQ(vector.GetChildCount(), 4);
  const wchar_t* names[] = {L"coords", L"normals", L"texcoords", L"indices"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vector.GetChild(i).GetName(), names[i]);
  // Three corners without coordinates still write three pairs of zeros, so the rows match the
  // positions in length.
  EXPECT_EQ(vector.GetChild(2).GetText(), L"\r\n\t0\t0\t0\t0\t0\t0\r\n");

  // The array mesh computes texture coordinates for a set without them,
  // leaving the given set as it is.
  const d3D_Pgons1 pgons = To_Pgons1(Triangle());
  // Makes sure that the converted mesh still lacks texture coordinates; otherwise the difference
  // checked below would not come from computed ones.
  ASSERT_LT(pgons.Polys().front()[0].z, 0);
  const Xml_E array = NxrOut::geometry(L"g1", pgons);
  EXPECT_NE(array.GetChild(2).GetText(), vector.GetChild(2).GetText());
  EXPECT_EQ(array.GetChild(0).GetText(), vector.GetChild(0).GetText());
  EXPECT_EQ(pgons.GetTexUV_Count(), 0);

  // With its own coordinates, even if later polygons lack them.
  d3D_Pgons1 textured = pgons;
  // Having one coordinate of its own keeps the mesh from getting computed ones. Corner 0 of the
  // first polygon uses it, while the other corners keep index -1 and write zeros.
  textured.SetTexUV(ToP2A({{0.5, 0.5}}));
  std::vector<Pi3A> polys = textured.Polys();
  polys.front().SetAt(0, Pi3(0, 0, 0));
  polys.push_back(polys.front());
  // The second polygon is a copy of the first with this corner set back to -1, so its whole row is
  // zeros.
  polys.back().SetAt(0, Pi3(0, 0, -1));
  textured.SetPoly(polys);
  EXPECT_EQ(NxrOut::geometry(L"g1", textured).GetChild(2).GetText(),
            L"\r\n\t0.5\t0.5\t0\t0\t0\t0\r\n\t0\t0\t0\t0\t0\t0\r\n");

  for (const Xml_E& empty :
       {NxrOut::geometry(L"e", d3D_Pgons1()), nxr_out::geometry(L"e", Gons1())}) {
    // An empty mesh keeps all four child elements, each holding just a line end.
    ASSERT_EQ(empty.GetChildCount(), 4);
    for (const Xml_E& child : empty.GetChildren()) EXPECT_EQ(child.GetText(), L"\r\n");
  }
}

TEST(NxrBuilders, GroupsAndModels) {
  const Xml_E group = nxr_out::group(L"grp", L"mdl", L"geo", L"mat");
  EXPECT_EQ(group.GetAttribute(L"name"), L"grp");
  const Xml_E& model = group.GetChild(0);
  EXPECT_EQ(model.GetName(), L"model");
  EXPECT_EQ(model.GetAttribute(L"name"), L"mdl");
  const Xml_E& shape = model.GetChild(0);
  EXPECT_EQ(shape.GetName(), L"shape");
  // References are paths made of a fixed prefix and the bare name: "geo" becomes "/geometry/geo".
  EXPECT_EQ(shape.GetChild(0).GetAttribute(L"ref"), L"/geometry/geo");
  EXPECT_EQ(shape.GetChild(1).GetName(), L"material");
  EXPECT_EQ(shape.GetChild(1).GetAttribute(L"ref"), L"/material/mat");
  // Comparing the whole text carries the checks above over to the other family.
  EXPECT_EQ(NxrOut::group(L"grp", L"mdl", L"geo", L"mat").ToText(), group.ToText());
  // An empty name is not left out: the reference is then the prefix alone.
  EXPECT_EQ(NxrOut::model(L"", L"", L"").GetChild(0).GetChild(1).GetAttribute(L"ref"),
            L"/material/");
}

TEST(NxrBuilders, RootAndMaterials) {
  const Xml_E root = nxr_out::nxr();
  EXPECT_EQ(root.ToText(), NxrOut::nxr().ToText());
  EXPECT_EQ(root.GetName(), L"nxr");
  EXPECT_EQ(root.GetAttribute(0).GetName(), L"version");
  EXPECT_EQ(root.GetAttribute(L"version"), L"1.0");
  EXPECT_EQ(root.GetAttribute(L"type"), L"scene");
  EXPECT_EQ(root.GetChildCount(), 0);

  const Xml_E plain = nxr_out::material(L"M_a", false, L"", {1.0f, 0.5f, 0.25f});
  // The three attributes are the name, the type and the operation; the textured material below has
  // no operation and so only two.
  EXPECT_EQ(plain.GetAttributeCount(), 3);
  EXPECT_EQ(plain.GetAttribute(L"type"), L"clearcoat");
  EXPECT_EQ(plain.GetAttribute(L"operation"), L"Decal");
  ASSERT_EQ(plain.GetChildCount(), 4);
  const wchar_t* const names[] = {L"specular", L"specularRollOff", L"eccentricity", L"diffuse"};
  const wchar_t* const texts[] = {L"1 1 1", L"1", L"0.1", L"1 0.5 0.25"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plain.GetChild(i).GetName(), names[i]);
    EXPECT_EQ(plain.GetChild(i).GetText(), texts[i]);
  }

  // A texture replaces the colour; texture and projection are siblings of
  // the diffuse element.
  const Xml_E textured = nxr_out::material(L"", true, L"wood.png", {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(textured.GetAttribute(L"name"), L"");
  EXPECT_EQ(textured.GetAttribute(L"type"), L"lambert");
  EXPECT_EQ(textured.GetAttributeCount(), 2);
  ASSERT_EQ(textured.GetChildCount(), 3);
  // The diffuse colour is a fixed grey here, not the red that was passed in.
  EXPECT_EQ(textured.GetChild(0).GetText(), L"0.8 0.8 0.8");
  EXPECT_EQ(textured.GetChild(1).GetName(), L"texture");
  EXPECT_EQ(textured.GetChild(1).GetAttribute(L"type"), L"diffuse");
  EXPECT_EQ(textured.GetChild(1).GetAttribute(L"url"), L"wood.png");
  EXPECT_EQ(textured.GetChild(2).GetName(), L"projection0");
  EXPECT_EQ(textured.GetChild(2).GetAttribute(L"type"), L"uv");
  EXPECT_EQ(NxrOut::material(L"", true, L"wood.png", {1.0f, 0.0f, 0.0f}).ToText(),
            textured.ToText());
}

TEST(X3dBuilders, AppearanceAndCoordinates) {
  const Xml_E appearance = X3dOut::Appearance({1.0f, 0.5f, 0.1f});
  EXPECT_EQ(appearance.GetName(), L"Appearance");
  EXPECT_EQ(appearance.GetChild(0).GetName(), L"Material");
  EXPECT_EQ(appearance.GetChild(0).GetAttribute(L"diffuseColor"), L"1 0.5 0.1");

  // The point list is opened and closed by a line end, with one more between points. No points
  // leave just the outer two, and two points make three line ends.
  EXPECT_EQ(X3dOut::Coordinate({}).GetAttribute(L"point"), L"\r\n\r\n");
  EXPECT_EQ(X3dOut::Coordinate({{1, 2.5, -0.125}, {0, 0, 1.0 / 3}}).GetAttribute(L"point"),
            L"\r\n1\t2.5\t-0.125\r\n0\t0\t0.333333333333333\r\n");
}

// A scene of the builders as the writer puts it into a file.
TEST(X3dNxrBuilders, SceneFile) {
  Xml_E nxr(L"nxr");
  Xml_E geometries(L"geometries");
  geometries.AddChild(nxr_out::geometry(L"g1", Triangle()));
  // An element has to be complete before it is moved into its parent, because the local variable
  // no longer holds the tree afterwards.
  nxr.AddChild(std::move(geometries));
  Xml_E scene(L"scene");
  // The group names its geometry and material in text only, so the tree needs no material called
  // m1.
  scene.AddChild(NxrOut::group(L"grp", L"mdl", L"g1", L"m1"));
  nxr.AddChild(std::move(scene));
  Xml_E shape(L"Shape");
  shape.AddChild(X3dOut::Appearance({0.75f, 0.5f, 0.25f}));
  shape.AddChild(X3dOut::Coordinate({{0, 0, 0}, {1, 0.5, -2}}));
  nxr.AddChild(std::move(shape));
  // WrittenXml itself reports a failed write or a file that xmllint refuses; this line compares
  // the bytes.
  EXPECT_EQ(WrittenXml(nxr), GoldenXml("nxr_x3d_builders.xml"));
}

}  // namespace
