/*
 * Writes small sample models as COLLADA through the three writers, GonsA_ToDAE, PgonsA_ToDAE and
 * PartsA_ToDAE, and checks the documents they produce. GonsA_ToDAE can hand back the tree itself,
 * which the tests search directly; what goes to a file is compared as bytes or loaded again with
 * Load_xml_2018_12. The helpers at the top turn a tree into plain lists and find elements by id,
 * so that the order and the links of the document can be pinned. Some tests also give the files to
 * xmllint, assimp or our own reader.
 */
#include "formats/collada_zip/dae_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "document/xml_writer.h"
#include "formats/collada_zip/dae_reader.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"
#include "tests/formats/support/fixed_clock.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/peer_programs.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = quenta_test::test_data_folder;

using Names = std::vector<std::wstring>;

// Comments are listed beside the elements, wrapped in their marks, because the writers put a
// comment where a part or a source is left out, and its place among the siblings is checked too.
Names ChildNames(const Xml_E& e) {
  Names names;
  for (const Xml_E& child : e.GetChildren())
    names.push_back(child.IsComment() ? L"<!--" + child.GetText() + L"-->" : child.GetName());
  return names;
}

// The first element of that name with that id.
const Xml_E& WithId(const Xml_E& root, const std::wstring& name, const std::wstring& id) {
  // The search goes depth first and tests the root itself before its children. The result refers
  // into the tree, so the caller has to keep the tree alive while using it. When nothing matches,
  // the shared empty element comes back, and reading it shows up as a failed expectation.
  if (root.GetName() == name && root.GetAttribute(L"id") == id) return root;
  for (const Xml_E& child : root.GetChildren()) {
    const Xml_E& found = WithId(child, name, id);
    if (!found.IsEmpty()) return found;
  }
  return Xml_E::Empty();
}

// The file without the header lines that depend on the build and the
// machine: the exporter's stamp, the program and the save path.
std::string Normalised(const std::wstring& file) {
  // Lines are cut at the line feed only, so a carriage return stays in the line and the line ends
  // are still compared. A last line without a line feed gains one, on both sides alike.
  std::istringstream in(file_bytes(file));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<!--\tDAE Exporter") != std::string::npos ||
        line.find("<!--\tEXE") != std::string::npos || line.find("<!--\tSave") != std::string::npos)
      continue;
    out += line + "\n";
  }
  return out;
}

// Every number of every "p" text, as written.
std::vector<long> PNumbers(const Xml_E& e) {
  // The numbers come in document order, an element's own text before its children. Reading a text
  // stops at the first thing that is not a number, so a malformed index list shows as a wrong
  // count.
  std::vector<long> out;
  if (e.GetName() == L"p") {
    std::istringstream in(platform::to_utf8(e.GetText()));
    for (long n; in >> n;) out.push_back(n);
  }
  for (const Xml_E& child : e.GetChildren()) {
    const std::vector<long> more = PNumbers(child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Each test gets a new fixture and so its own scratch folder, which is why several tests can use
// the same file names.
class DaeWriter : public testing::Test {
 protected:
  // The time is pinned for as long as the fixture lives. Normalised does not drop time lines, so a
  // document that carries the current time could not match its golden file without this.
  FixedClock clock_{2025, 2, 18, 10, 50, 10};
  ScratchFolder scratch;
};

// The exact document of a tiny model, header lines given: pins the tree and
// every text of the vector-mesh writer.
TEST_F(DaeWriter, VectorMeshDocumentAsGolden) {
  const Xml_E tree = GonsA_ToDAE(TwoParts(L"wood.png"), Names{L"header one", L"header two"});
  ASSERT_TRUE(Xml_Out::ExportI(tree, scratch.path("two.dae").c_str()));
  // The header lines were given by the test, so nothing here depends on the machine and the raw
  // bytes can be compared without Normalised.
  EXPECT_EQ(file_bytes(scratch.path("two.dae")),
            file_bytes(platform::from_utf8((kData / "golden_vector_mesh.dae").string())));
}

TEST_F(DaeWriter, ArrayMeshDocumentAsGolden) {
  const d3D_PgonsA model = To_PgonsA(TwoParts(L"wood.png"));
  // This writer reports success as 1 rather than as a bool, hence the comparison with 1 here and
  // in the other tests.
  ASSERT_EQ(PgonsA_ToDAE(model, scratch.path("two.dae").c_str(), L"search words"), 1);
  EXPECT_EQ(Normalised(scratch.path("two.dae")),
            Normalised(platform::from_utf8((kData / "golden_array_mesh.dae").string())));
}

// The same model gives the same bytes from every build: the writers' stamps
// are their own fixed ones.
TEST_F(DaeWriter, HeadersCarryTheWritersFixedStamps) {
  ASSERT_TRUE(GonsA_ToDAE(TwoParts(L"wood.png"), scratch.path("v.dae")));
  EXPECT_NE(
      file_bytes(scratch.path("v.dae")).find("DAE Exporter \t1.20\t2021/07/07 16:43:04\tga_dae"),
      std::string::npos);
  ASSERT_EQ(PgonsA_ToDAE(To_PgonsA(TwoParts(L"wood.png")), scratch.path("a.dae").c_str(), nullptr),
            1);
  EXPECT_NE(
      file_bytes(scratch.path("a.dae")).find("DAE Exporter \t1.11\t2015/07/16 18:17:13\tP_A_DAE"),
      std::string::npos);
}

TEST_F(DaeWriter, APartWithoutTextureAsTheRedBox) {
  GonsA model;
  model.push_back(RedBox());
  const Xml_E tree = GonsA_ToDAE(model, Names{});
  // With no texture in the model there is no library_images element at all, rather than an empty
  // one.
  EXPECT_EQ(ChildNames(tree),
            (Names{L"asset", L"library_geometries", L"library_effects", L"library_materials",
                   L"library_cameras", L"library_visual_scenes", L"scene"}));
  const Xml_E& geometry = WithId(tree, L"geometry", L"Box");
  EXPECT_EQ(ChildNames(geometry), (Names{L"<!--\ttexPath ... empty\t-->", L"mesh"}));
  // Two sources, positions and normals, with none for texture coordinates. The polylist therefore
  // has two inputs and two indices for each corner.
  EXPECT_EQ(ChildNames(geometry.GetChild(1)),
            (Names{L"source", L"source", L"vertices", L"polylist"}));
  const Xml_E& polylist = geometry.GetChildElement(L"polylist");
  EXPECT_EQ(polylist.GetAttribute(L"count"), L"1");
  EXPECT_EQ(polylist.GetAttribute(L"material"), L"M_S_Box");
  EXPECT_EQ(polylist.GetChildElement(L"vcount").GetText(), L"4 ");
  // Each corner is a position index and a normal index, closed by a tab. The four corners run
  // through positions 0 to 3 and share normal 0, so "2 0" is the third position with the only
  // normal used.
  EXPECT_EQ(polylist.GetChildElement(L"p").GetText(), L"\r\n0 0\t1 0\t2 0\t3 0\t\r\n");
  EXPECT_EQ(ChildNames(polylist), (Names{L"input", L"input", L"vcount", L"p"}));
  EXPECT_EQ(WithId(tree, L"effect", L"E_Box").GetChildElement(L"color").GetText(), L"1 0 0 0");
  const Xml_E& instance = tree.GetChildElement(L"instance_geometry");
  // The names hang together by prefix: the geometry has the part's name, its effect E_, its
  // material M_ and the symbol used by the polylist M_S_. A change to one of them has to be made
  // wherever it is referred to.
  EXPECT_EQ(instance.GetAttribute(L"url"), L"#Box");
  EXPECT_EQ(instance.GetChildElement(L"instance_material").GetAttribute(L"target"), L"#M_Box");
  // Turned to Y up and in metres: (250, 120, 0) mm is (0.25, 0, -0.12) m.
  EXPECT_EQ(WithId(tree, L"float_array", L"Box_P_A").GetText(),
            L"0\t0\t0\t\t0.25\t0\t0\t\t0.25\t0\t-0.12\t\t0\t0.08\t-0.12\t\t");
  EXPECT_EQ(tree.GetChildElement(L"up_axis").GetText(), L"Y_UP");
}

TEST_F(DaeWriter, TextureReferencesRelativeToTheOutput) {
  scratch.folder("img");
  // The content is not a real picture. The reference is built from the path, so the file only has
  // to be there.
  const std::wstring texture = scratch.file("img/wood.jpg", "jpeg");
  ASSERT_TRUE(GonsA_ToDAE(TwoParts(texture), scratch.path("box.dae")));
  EXPECT_EQ(
      Load_xml_2018_12(scratch.path("box.dae").c_str()).GetChildElement(L"init_from").GetText(),
      L"img/wood.jpg");
  scratch.folder("other");
  ASSERT_TRUE(GonsA_ToDAE(TwoParts(texture), scratch.path("other/box.dae")));
  // From other/ the picture is not below the document's folder. The full path is then written, not
  // one that climbs with "../".
  EXPECT_EQ(Load_xml_2018_12(scratch.path("other/box.dae").c_str())
                .GetChildElement(L"init_from")
                .GetText(),
            texture);
  // A textured part without texture coordinates samples the texture without
  // a texture-coordinate source.
  GonsA bare = TwoParts(L"wood.png");
  // Only the coordinate list is emptied; the polygon still carries its old texture indices. The
  // writer has to go by the empty list, or the polylist would point into a source that is not
  // written.
  bare[1].SetTexUV(std::vector<Vector2<double>>{});
  const Xml_E tree = GonsA_ToDAE(bare, Names{});
  EXPECT_EQ(
      ChildNames(WithId(tree, L"geometry", L"Wood").GetChild(0)),
      (Names{L"source", L"source", L"<!--\tsource - count == 0\t-->", L"vertices", L"polylist"}));
  EXPECT_FALSE(WithId(tree, L"effect", L"E_Wood").GetChildElement(L"texture").IsEmpty());
}

// No index written is negative or outside its source: a face without a
// valid position is left out, a corner without a texture coordinate takes a
// spare one, and corners without normals get the part's normals computed.
TEST_F(DaeWriter, EveryIndexNamesAnElementOfItsSource) {
  Gons1 part = WoodBoard(L"wood.png");
  // A corner is position, normal and texture coordinate, in that order, and -1 stands for none.
  // With four positions, 3 is the last valid index and 7 lies outside.
  part.SetPosition({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}});
  part.SetPoly({Corners{{0, 0, 0}, {1, 0, -1}, {2, -1, 2}},  // no uv, no normal
                Corners{{1, 0, 1}, {3, 0, 9}, {2, 0, 2}},    // uv outside
                Corners{{0, 0, 0}, {7, 0, 1}, {2, 0, 2}},    // position outside: left out
                Corners{{0, 0, 0}, {1, 0, 1}}});             // two corners: left out
  GonsA model;
  model.push_back(part);
  // The empty array model stands for a run of the vector writer, the filled one for the array
  // writer. Both go through the same checks on the same part.
  for (const d3D_PgonsA& array : {d3D_PgonsA(), To_PgonsA(model)}) {
    const bool vector = array.GetCount() == 0;
    const std::wstring file = scratch.path(vector ? "v.dae" : "a.dae");
    ASSERT_TRUE(vector ? GonsA_ToDAE(model, file)
                       : PgonsA_ToDAE(array, file.c_str(), nullptr) == 1);
    const Xml_E tree = Load_xml_2018_12(file.c_str());
    const Xml_E& polylist = tree.GetChildElement(L"polylist");
    // Of the four polygons the first two stay. Bad normal or texture indices are repaired, while a
    // bad position or fewer than three corners costs the whole polygon.
    EXPECT_EQ(polylist.GetAttribute(L"count"), L"2");
    EXPECT_EQ(ChildNames(polylist), (Names{L"input", L"input", L"input", L"vcount", L"p"}));
    const long positions = 4;
    // The count of a float_array is in single numbers, so it is divided by three for normals and
    // by two for texture coordinates to get the number of elements an index may name.
    const long normals =
        std::stol(WithId(tree, L"float_array", L"Wood_N_A").GetAttribute(L"count")) / 3;
    const long uvs =
        std::stol(WithId(tree, L"float_array", L"Wood_T_A").GetAttribute(L"count")) / 2;
    EXPECT_EQ(uvs, 4);  // the three and the spare
    const std::vector<long> numbers = PNumbers(polylist);
    // Two polygons of three corners with three indices each make 2 * 3 * 3 = 18. The loop below
    // steps by three and reads i + 2, so this must hold before it starts.
    ASSERT_EQ(numbers.size(), 18u);
    for (std::size_t i = 0; i < numbers.size(); i += 3) {
      EXPECT_GE(numbers[i], 0);
      EXPECT_LT(numbers[i], positions);
      EXPECT_GE(numbers[i + 1], 0);
      EXPECT_LT(numbers[i + 1], normals);
      EXPECT_GE(numbers[i + 2], 0);
      EXPECT_LT(numbers[i + 2], uvs);
    }
  }
}

TEST_F(DaeWriter, PartsWithoutPolygonsLeaveAComment) {
  GonsA model = TwoParts(L"");
  Gons1 empty;
  empty.SetName(L"Empty");
  // The part has a position but no polygon, which shows that the polygon count decides whether a
  // geometry is written.
  empty.SetPosition({{5000, 5000, 5000}});
  // It goes between the two real parts, so the check also covers that the comment takes the part's
  // place in the order.
  model.insert(model.begin() + 1, empty);
  const Xml_E tree = GonsA_ToDAE(model, Names{});
  EXPECT_EQ(ChildNames(tree.GetChildElement(L"library_geometries")),
            (Names{L"geometry", L"<!--\tEmpty\tGons1  GetCountPoly = 0\t-->", L"geometry"}));
  // The skipped part leaves no effect, material or instance behind either; one of these without
  // its geometry would be a broken reference.
  EXPECT_EQ(tree.GetChildElement(L"library_effects").GetChildCount(), 2);
  EXPECT_EQ(tree.GetChildElement(L"library_materials").GetChildCount(), 2);
  EXPECT_EQ(tree.GetChildElement(L"node").GetChildCount(), 2);
  EXPECT_TRUE(tree.GetChildElement(L"library_images").IsEmpty());

  const Xml_E nothing = GonsA_ToDAE(GonsA(), Names{});
  // An empty model gives the same top-level elements as a filled one, and still has both cameras
  // and a scene.
  EXPECT_EQ(tree.GetChildCount(), nothing.GetChildCount());
  EXPECT_EQ(nothing.GetChildElement(L"library_cameras").GetChildCount(), 2);
  EXPECT_EQ(nothing.GetChildElement(L"visual_scene").GetChildCount(), 3);
}

// Cameras: a model whose extent has a diagonal of 2 m has its far plane at
// 20 m and its eyes 6 m from the middle, both with the same view angle.
TEST_F(DaeWriter, CamerasLookAtTheWholeModel) {
  GonsA model;
  Gons1 part = RedBox();
  // The four points below span this side on every axis, so the diagonal is side * sqrt(3) = 2000
  // mm, or 2 m in the document. Far plane and eye distance then come out as 10 and 3 times the
  // diagonal.
  const double side = 2000.0 / std::sqrt(3.0);
  part.SetPosition({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, side}});
  model.push_back(part);
  const Xml_E vector = GonsA_ToDAE(model, Names{});
  // The two writers format the same number differently: six fixed decimals here, the shortest form
  // in the array writer's "20" below. The texts are compared, so the difference is part of what is
  // pinned.
  EXPECT_EQ(vector.GetChildElement(L"zfar").GetText(), L"20.000000");
  EXPECT_EQ(vector.GetChildElement(L"znear").GetText(), L"0.0001");
  ASSERT_EQ(PgonsA_ToDAE(To_PgonsA(model), scratch.path("a.dae").c_str(), nullptr), 1);
  const Xml_E array = Load_xml_2018_12(scratch.path("a.dae").c_str());
  EXPECT_EQ(array.GetChildElement(L"zfar").GetText(), L"20");
  const Xml_E& cameras = array.GetChildElement(L"library_cameras");
  EXPECT_EQ(cameras.GetChild(0).GetChildElement(L"xfov").GetText(),
            cameras.GetChild(1).GetChildElement(L"xfov").GetText());
  // lookat: eye, target, up; the eye 6 from the target.
  std::wistringstream lookat(array.GetChildElement(L"lookat").GetText());
  double v[9];
  for (double& x : v) lookat >> x;
  EXPECT_NEAR(std::hypot(v[0] - v[3], v[1] - v[4], v[2] - v[5]), 6.0, 1e-9);
  // The seventh to ninth numbers are the up direction, and index 7 is its Y. It has to be 1
  // because the document is Y up.
  EXPECT_EQ(v[7], 1.0);
}

TEST_F(DaeWriter, ArrayMeshTexts) {
  d3D_PgonsA model = To_PgonsA(TwoParts(L"wood.png"));
  d3D_Pgons1 lines = model.Get(0);
  lines.SetLine(Pi2A());
  lines.AddLine(P3(0, 0, 0), P3(250, 0, 0));
  // It becomes the third part, and the number in a made-up name is the part's place counted from
  // one. That is where Box_003 comes from, although it is only the second Box.
  model.Add(lines);  // a second "Box", with a line
  ASSERT_EQ(PgonsA_ToDAE(model, scratch.path("a.dae").c_str(), nullptr), 1);
  const Xml_E tree = Load_xml_2018_12(scratch.path("a.dae").c_str());
  EXPECT_EQ(ChildNames(tree.GetChildElement(L"asset")).front(), L"created");
  EXPECT_TRUE(tree.GetChildElement(L"unit").IsEmpty());
  // The coordinates are those the vector writer gives for the same box, but the spacing differs:
  // blanks inside a point, one tab between points and none at the end.
  EXPECT_EQ(WithId(tree, L"float_array", L"Box_P_A").GetText(),
            L"0 0 0 \t0.25 0 0 \t0.25 0 -0.12 \t0 0.08 -0.12");
  EXPECT_EQ(WithId(tree, L"geometry", L"Box").GetChildElement(L"p").GetText(),
            L"\r\n0  0     \t1  0     \t2  0     \t3  0     \t\r");
  EXPECT_EQ(WithId(tree, L"effect", L"E_Box").GetChildElement(L"color").GetText(),
            L"1.000000 0.000000 0.000000 0.000000");
  // Unique names; the first Box has no lines, the second has one.
  const Xml_E& second = WithId(tree, L"geometry", L"Box_003");
  ASSERT_FALSE(second.IsEmpty());
  EXPECT_EQ(second.GetChildElement(L"lines").GetAttribute(L"count"), L"1");
  const Xml_E& first = WithId(tree, L"geometry", L"Box");
  EXPECT_EQ(ChildNames(first.GetChild(1)).back(), L"<!--\t\tlines == 0\t\t-->");

  // A textured part without texture coordinates gets them computed.
  d3D_PgonsA bare;
  d3D_Pgons1 wood = model.Get(1);
  wood.SetTexUV(P2A());
  Pi3A corners;
  for (const Pi3& c : {Pi3(0, 0, -1), Pi3(1, 0, -1), Pi3(2, 0, -1)}) corners.Add(c);
  // The texture indices must go together with the coordinates, so the corners are replaced by ones
  // with -1 in that place.
  wood.SetPoly({corners});
  bare.Add(wood);
  ASSERT_EQ(PgonsA_ToDAE(bare, scratch.path("b.dae").c_str(), nullptr), 1);
  const Xml_E computed = Load_xml_2018_12(scratch.path("b.dae").c_str());
  EXPECT_FALSE(WithId(computed, L"source", L"Wood_T").IsEmpty());
  // Three inputs, vcount and p. The vector writer leaves a comment for the missing source in this
  // case and writes only two.
  EXPECT_EQ(computed.GetChildElement(L"polylist").GetChildCount(), 5);
}

// Our files pass xmllint and are read by assimp with our counts: one mesh
// per part, one face per polygon, one vertex per corner.
TEST_F(DaeWriter, PeersReadOurFiles) {
  GonsA model = TwoParts(scratch.file("wood.png", "png"));
  model.push_back(RedBox());
  ASSERT_TRUE(GonsA_ToDAE(model, scratch.path("vector.dae")));
  ASSERT_EQ(PgonsA_ToDAE(To_PgonsA(model), scratch.path("array.dae").c_str(), nullptr), 1);
  for (const char* name : {"vector.dae", "array.dae"}) {
    SCOPED_TRACE(name);
    const PeerRun lint = RunPeer(L"xmllint", {L"--noout", scratch.path(name)});
    EXPECT_EQ(lint.status, 0) << lint.output;
    // With -r assimp does no processing after the import, so a quadrilateral stays one face and
    // corners are not merged. The counts are then those in our file: the two boxes have 4 corners
    // each and the board 3, which makes 11.
    const PeerRun info = RunPeer(L"assimp", {L"info", scratch.path(name), L"-r"});
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Meshes:             3\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Faces:              3\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Vertices:           11\n"), std::string::npos) << info.output;
  }
}

// The drawing model: every layer a geometry, named uniquely, with the image
// of its place and its pen colour.
TEST_F(DaeWriter, DrawingModelLayers) {
  PartsA model;
  // An empty name, a name used twice, and further down a layer without a face (Roof, index 3).
  const wchar_t* layers[] = {L"", L"Wall", L"Wall", L"Roof", L"Floor"};
  for (int i = 0; i < 5; ++i) {
    Parts1 part;
    part.SetLayer(layers[i]);
    part.SetColor(0x0000FF);
    if (i != 3) part.SetFace(P3(0, 0, 0), P3(1000, 0, 0), P3(1000, 1000, 500), P3(0, 1000, 500));
    model.Add(part);
  }
  ASSERT_EQ(PartsA_ToDAE(model, scratch.path("parts.dae").c_str(), 0, nullptr), 1);
  const Xml_E tree = Load_xml_2018_12(scratch.path("parts.dae").c_str());
  const Xml_E& geometries = tree.GetChildElement(L"library_geometries");
  Names ids;
  for (const Xml_E& g : geometries.GetChildren()) ids.push_back(g.GetAttribute(L"id"));
  // The empty name becomes Parts1_ and its place; the second Wall is third in the model and
  // becomes Wall_003. The first holder of a name keeps it.
  EXPECT_EQ(ids, (Names{L"Parts1_001", L"Wall", L"Wall_003", L"Roof", L"Floor"}));
  Names images;
  for (const Xml_E& i : tree.GetChildElement(L"library_images").GetChildren())
    images.push_back(i.GetChildElement(L"init_from").GetText());
  // The picture goes by the layer's place and the four names repeat: the fifth layer, index 4,
  // gets the first name again. The list is written although tex is 0 and no effect samples it.
  EXPECT_EQ(images, (Names{L"Texture.bmp", L"Texture1.bmp", L"Texture2.bmp", L"Texture3.bmp",
                           L"Texture.bmp"}));
  EXPECT_EQ(WithId(tree, L"effect", L"E_Wall").GetChildElement(L"color").GetText(),
            L"1.000000 0.000000 0.000000 0.000000");
  EXPECT_TRUE(WithId(tree, L"effect", L"E_Wall").GetChildElement(L"newparam").IsEmpty());
  // The layer without faces: empty sources and an empty polylist.
  const Xml_E& roof = WithId(tree, L"geometry", L"Roof");
  EXPECT_EQ(roof.GetChildElement(L"polylist").GetAttribute(L"count"), L"0");
  EXPECT_EQ(WithId(roof, L"float_array", L"Roof_P_A").GetAttribute(L"count"), L"0");
  // The older header: no read line, no second column.
  std::vector<std::wstring> header;
  // Skips the two characters before the label and keeps the 13 of the label itself, so the values
  // that change from run to run are left out.
  for (const Xml_E& c : tree.GetChildElement(L"asset").GetChildren())
    if (c.IsComment()) header.push_back(c.GetText().substr(2, 13));
  EXPECT_EQ(header, (Names{L"DAE Exporter ", L"Time         ", L"Size         ", L"Save         ",
                           L"EXE          "}));
  EXPECT_EQ(RunPeer(L"xmllint", {L"--noout", scratch.path("parts.dae")}).status, 0);
  const PeerRun info = RunPeer(L"assimp", {L"info", scratch.path("parts.dae"), L"-r"});
  EXPECT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("Faces:              4\n"), std::string::npos) << info.output;
  // Read back: the four layers with faces, one quadrilateral each.
  const GonsA back = DAE_ToGonsA(scratch.path("parts.dae").c_str());
  // Five layers were written, but Roof has no polygon and does not come back as a part, so
  // Wall_003 is followed directly by Floor.
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].GetName(), L"Wall");
  EXPECT_EQ(back[1].GetCountPoly(), 1);
  EXPECT_EQ(back[1].GetColor(), 0x000000FFu);

  // With tex every effect samples its layer's image.
  ASSERT_EQ(PartsA_ToDAE(model, scratch.path("textured.dae").c_str(), 1, nullptr), 1);
  const Xml_E textured = Load_xml_2018_12(scratch.path("textured.dae").c_str());
  EXPECT_FALSE(WithId(textured, L"effect", L"E_Wall").GetChildElement(L"newparam").IsEmpty());
  EXPECT_FALSE(WithId(textured, L"source", L"Wall_T").IsEmpty());
}

TEST(UniqueLayers, EveryLayerGetsADistinctName) {
  struct Case {
    Names before;
    Names after;
  };
  // Second case: the third layer repeats "A", but A_003 is already taken by the first, so the
  // suffix is added once more and gives A_003_003. A name that was free from the start is not
  // changed to make room.
  const Case cases[] = {
      {{L"", L"Wall", L"Wall"}, {L"Parts1_001", L"Wall", L"Wall_003"}},
      {{L"A_003", L"A", L"A"}, {L"A_003", L"A", L"A_003_003"}},
      {{L"", L""}, {L"Parts1_001", L"Parts1_002"}},
  };
  for (const Case& c : cases) {
    PartsA model;
    for (const std::wstring& name : c.before) {
      Parts1 part;
      part.SetLayer(name);
      model.Add(part);
    }
    // The model is renamed in place. The layers keep their order, so the names before and after
    // can be compared one by one.
    EXPECT_EQ(PartsA_Fnc_SetUniqueLayer(&model), 1);
    Names after;
    for (const Parts1& part : model.PartList()) after.push_back(part.GetLayer());
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
