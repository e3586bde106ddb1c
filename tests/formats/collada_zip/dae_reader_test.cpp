#include "formats/collada_zip/dae_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "formats/collada_zip/dae_writer.h"
#include "foundation/number_text.h"
#include "model/mesh_convert.h"
#include "model/vector_mesh_ops.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = quenta_test::test_data_folder;

std::wstring DataFile(const char* name) { return platform::from_utf8((kData / name).string()); }

// A document from its text, as the file reader would give it.
GonsA Read(const std::wstring& text) { return to_GonsA(get_dae(Parse_xml(text))); }

std::wstring Doc(const std::wstring& geometries, const std::wstring& nodes,
                 const std::wstring& more = L"") {
  return L"<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"><asset><up_axis>Z_UP</up_axis>"
         L"<unit meter=\"0.001\"/></asset>" +
         more + L"<library_geometries>" + geometries +
         L"</library_geometries><library_visual_scenes><visual_scene id=\"s\">" + nodes +
         L"</visual_scene></library_visual_scenes></COLLADA>";
}

// A mesh of four positions (a unit square at z = 0, then (0, 0, 5)) and one
// normal, with the given primitives.
std::wstring Square(const std::wstring& id, const std::wstring& primitives) {
  return L"<geometry id=\"" + id +
         L"\"><mesh>"
         L"<source id=\"" +
         id +
         L"-p\"><float_array>0 0 0 1 0 0 1 1 0 0 0 5</float_array>"
         L"<technique_common><accessor stride=\"3\"/></technique_common></source>"
         L"<source id=\"" +
         id +
         L"-n\"><float_array>0 0 1</float_array>"
         L"<technique_common><accessor stride=\"3\"/></technique_common></source>"
         L"<vertices id=\"" +
         id + L"-v\"><input semantic=\"POSITION\" source=\"#" + id + L"-p\"/></vertices>" +
         primitives + L"</mesh></geometry>";
}

std::wstring Inputs(const std::wstring& id) {
  return L"<input semantic=\"VERTEX\" source=\"#" + id +
         L"-v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" + id + L"-n\" offset=\"1\"/>";
}

std::wstring Instance(const std::wstring& url, const std::wstring& bindings) {
  return L"<instance_geometry url=\"#" + url + L"\"><bind_material><technique_common>" + bindings +
         L"</technique_common></bind_material></instance_geometry>";
}

std::size_t CornerCount(const Gons& part) {
  std::size_t n = 0;
  for (const auto& poly : part.Polys()) n += poly.size();
  return n;
}

TEST(DaeReader, AssimpsExportOfSeveralMaterials) {
  const GonsA model = DAE_ToGonsA(DataFile("assimp_three.dae").c_str());
  EXPECT_EQ(model.GetName(), DataFile("assimp_three.dae"));
  EXPECT_TRUE(model.IsVisible());
  ASSERT_EQ(model.size(), 3u);
  struct Expected {
    const wchar_t* name;
    std::uint32_t color;
    std::int32_t polygons;
    std::int32_t positions;
  };
  const Expected expected[] = {{L"Box_1", 0xFF0000FF, 6, 24},
                               {L"Pyramid_1", 0xFFFF0000, 5, 16},
                               {L"Board_1", 0xFFC0C0C0, 1, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(model[i].GetName(), expected[i].name);
    EXPECT_EQ(model[i].GetColor(), expected[i].color) << i;
    EXPECT_EQ(model[i].GetCountPoly(), expected[i].polygons) << i;
    EXPECT_EQ(model[i].GetCountPosition(), expected[i].positions) << i;
  }
  EXPECT_EQ(model[0].GetTexture(), L"");
  EXPECT_EQ(model[2].GetTexture(), DataFile("wood.png"));
  EXPECT_EQ(model[2].TexUVs().size(), 4u);
  // Metres with Y up become millimetres with Z up: the 10 x 10 x 10 box
  // stands on z = 0 and reaches y = -10000.
  const Extent3<double> box = GonsA_GetExtent(model);
  EXPECT_EQ(box.min, Vector3<double>(0, -10000, 0));
  EXPECT_EQ(box.max, Vector3<double>(50000, 0, 10000));
}

TEST(DaeReader, PolylistTrianglesAndPolygonsWithTwoBindings) {
  const GonsA model = DAE_ToGonsA(DataFile("mixed_primitives.dae").c_str());
  ASSERT_EQ(model.size(), 3u);
  // The polylist, bound to the textured material.
  EXPECT_EQ(model[0].GetName(), L"shapes");
  EXPECT_EQ(model[0].GetTexture(), DataFile("stone.png"));
  EXPECT_EQ(model[0].GetCountPoly(), 1);
  EXPECT_EQ(model[0].TexUVs().size(), 4u);
  EXPECT_EQ(model[0].GetCountNormal(), 1);
  // The triangles: each corner three numbers wide for the colour input, only
  // the normal that is used.
  EXPECT_EQ(model[1].GetColor(), 0xFF00FF00);
  EXPECT_EQ(model[1].GetCountPoly(), 2);
  EXPECT_EQ(model[1].GetCountPosition(), 4);
  EXPECT_EQ(model[1].GetCountNormal(), 1);
  EXPECT_EQ(model[1].Normals()[0], Vector3<double>(0, 0, 1));
  // The polygons, one per "p".
  EXPECT_EQ(model[2].GetColor(), 0xFF00FF00);
  EXPECT_EQ(model[2].GetCountPoly(), 2);
  EXPECT_EQ(CornerCount(model[2]), 8u);
  // Centimetres with Z up, below a node moved by 100 cm.
  const Extent3<double> e = GonsA_GetExtent(model);
  EXPECT_EQ(e.min, Vector3<double>(1000, 0, 0));
  EXPECT_EQ(e.max, Vector3<double>(1100, 100, 100));
}

TEST(DaeReader, OnlyCOLLADADocumentsAreRead) {
  EXPECT_TRUE(Read(L"<collada><library_geometries/></collada>").empty());
  const GonsA missing = DAE_ToGonsA(L"/no/such/file.dae");
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(missing.GetName(), L"/no/such/file.dae");
  EXPECT_TRUE(missing.IsVisible());
}

// The file reader takes plain number lists straight from the text; what it
// reads is what the tree of the same text gives, whatever the lists hold.
TEST(DaeReader, TheFileReadsAsItsTree) {
  const std::wstring node = L"<node>" + Instance(L"g", L"") + L"</node>";
  const std::wstring triangles =
      L"<triangles count=\"2\">" + Inputs(L"g") + L"<p>0 0 1 0 2 0 0 0 2 0 3 0</p></triangles>";
  const struct {
    const char* name;
    std::wstring text;
  } cases[] = {
      {"plain lists", Doc(Square(L"g", triangles), node)},
      {"a comment and an entity in the lists",
       Doc(Square(L"g", L"<triangles count=\"2\">" + Inputs(L"g") +
                            L"<p>0 0 1 0 2 0 <!-- <p>9</p> --> 0 0 2&#32;0 3 0</p></triangles>"),
           node)},
      {"lists in comments and sections",
       L"<!-- <p>5 5 5 5 5 5</p> -->" +
           Doc(Square(L"g", L"<![CDATA[<p>7 7 7 7 7 7</p>]]>" + triangles), node)},
      {"a number list of the mark's look",
       Doc(Square(L"g", L"<triangles count=\"1\">" + Inputs(L"g") +
                            L"<p>quenta-list 0 1 0 2 0</p></triangles>"),
           node)},
      {"a document type", L"<!DOCTYPE COLLADA>" + Doc(Square(L"g", triangles), node)},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GonsA fromTree = Read(c.text);
    const GonsA fromFile = DAE_ToGonsA(scratch.file("m.dae", platform::to_utf8(c.text)).c_str());
    ASSERT_FALSE(fromTree.empty());
    ASSERT_EQ(fromFile.size(), fromTree.size());
    for (std::size_t i = 0; i < fromTree.size(); ++i) {
      EXPECT_EQ(fromFile[i].Positions(), fromTree[i].Positions());
      EXPECT_EQ(fromFile[i].Normals(), fromTree[i].Normals());
      EXPECT_EQ(fromFile[i].Polys(), fromTree[i].Polys());
    }
  }
}

// Every binding of an instance counts; a primitive bound to nothing keeps its
// own name and light grey, and so does an instance without bindings.
TEST(DaeReader, EveryBindingIsKept) {
  const std::wstring materials =
      L"<library_effects><effect id=\"fa\"><profile_COMMON><technique><phong><diffuse>"
      L"<color>1 0 0 1</color></diffuse></phong></technique></profile_COMMON></effect>"
      L"<effect id=\"fb\"><profile_COMMON><technique><phong><diffuse><color>0 0 1</color>"
      L"</diffuse></phong></technique></profile_COMMON></effect></library_effects>"
      L"<library_materials><material id=\"ma\"><instance_effect url=\"#fa\"/></material>"
      L"<material id=\"mb\"><instance_effect url=\"#fb\"/></material></library_materials>";
  const std::wstring geometry =
      Square(L"g", L"<polylist material=\"A\">" + Inputs(L"g") +
                       L"<vcount>3</vcount><p>0 0 1 0 2 0</p></polylist><polylist material=\"B\">" +
                       Inputs(L"g") +
                       L"<vcount>3</vcount><p>0 0 2 0 3 0</p></polylist>"
                       L"<polylist material=\"C\">" +
                       Inputs(L"g") + L"<vcount>3</vcount><p>1 0 2 0 3 0</p></polylist>");
  const GonsA model = Read(Doc(geometry,
                               L"<node id=\"n\">" +
                                   Instance(L"g",
                                            L"<instance_material symbol=\"A\" target=\"#ma\"/>"
                                            L"<instance_material symbol=\"B\" target=\"#mb\"/>") +
                                   L"<instance_geometry url=\"#g\"/></node>",
                               materials));
  ASSERT_EQ(model.size(), 6u);
  EXPECT_EQ(model[0].GetName(), L"g");
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FF);
  EXPECT_EQ(model[1].GetName(), L"g");
  EXPECT_EQ(model[1].GetColor(), 0xFFFF0000);  // alpha 1 when a colour has three values
  EXPECT_EQ(model[2].GetName(), L"C");
  EXPECT_EQ(model[2].GetColor(), 0xC0C0C0u);
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(model[i].GetColor(), 0xC0C0C0u) << i;
  EXPECT_EQ(to_Material(get_dae(Parse_xml(Doc(L"", L"", materials)))).size(), 2u);
}

// An index outside its source drops its face; each part holds only the
// positions and normals its faces use; vcount groups below three corners are
// passed over; the tuple is as wide as the largest offset.
TEST(DaeReader, FacesNamingNothingAreDroppedAndPartsPacked) {
  const std::wstring primitives =
      L"<polylist material=\"A\">" + Inputs(L"g") +
      L"<vcount>3 2 3 3</vcount><p>0 0 1 0 2 0  0 0 1 0  1 0 2 0 9 0  1 0 2 0 3 7</p></polylist>"
      L"<triangles material=\"A\" count=\"5\"><input semantic=\"VERTEX\" source=\"#g-v\" "
      L"offset=\"0\"/><input semantic=\"COLOR\" source=\"#none\" offset=\"2\"/>"
      L"<p>3 9 9 2 9 9 1 9 9 0 9</p></triangles>";
  const GonsA model =
      Read(Doc(Square(L"g", primitives), L"<node>" + Instance(L"g", L"") + L"</node>"));
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].GetCountPoly(), 1);
  EXPECT_EQ(model[0].GetCountPosition(), 3);
  EXPECT_EQ(model[0].Polys()[0], (Corners{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}));
  EXPECT_EQ(model[1].GetCountPoly(), 1);  // one whole triangle of width 3
  EXPECT_EQ(model[1].Positions(), (std::vector<Vector3<double>>{{0, 0, 5}, {1, 1, 0}, {1, 0, 0}}));
  EXPECT_EQ(model[1].GetCountNormal(), 0);
}

// A part numbers the positions it uses in order of first use, whether the
// file takes them in the source's order or not, and the next part of the
// mesh numbers its own afresh.
TEST(DaeReader, PartsNumberPositionsInOrderOfFirstUse) {
  using V3 = Vector3<double>;
  const V3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 5}};
  const struct {
    const wchar_t* first;
    std::vector<V3> positions;
    Corners second;
  } cases[] = {
      {L"0 0 1 0 2 0 2 0 1 0 3 0", {p[0], p[1], p[2], p[3]}, {{2, 0, -1}, {1, 0, -1}, {3, 0, -1}}},
      {L"0 0 1 0 3 0 3 0 1 0 2 0", {p[0], p[1], p[3], p[2]}, {{2, 0, -1}, {1, 0, -1}, {3, 0, -1}}},
      {L"2 0 0 0 1 0 1 0 3 0 2 0", {p[2], p[0], p[1], p[3]}, {{2, 0, -1}, {3, 0, -1}, {0, 0, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << platform::to_utf8(c.first));
    const std::wstring primitives = L"<triangles count=\"2\">" + Inputs(L"g") + L"<p>" + c.first +
                                    L"</p></triangles><triangles count=\"1\">" + Inputs(L"g") +
                                    L"<p>3 0 1 0 2 0</p></triangles>";
    const GonsA model =
        Read(Doc(Square(L"g", primitives), L"<node>" + Instance(L"g", L"") + L"</node>"));
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0].Positions(), c.positions);
    EXPECT_EQ(model[0].Polys()[0], (Corners{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}));
    EXPECT_EQ(model[0].Polys()[1], c.second);
    EXPECT_EQ(model[1].Positions(), (std::vector<V3>{p[3], p[1], p[2]}));
  }
}

// Each run of a number list between white space reads as ttod reads it
// alone (a run that is no number as 0), and an index as its leading
// decimal digits, from the file's text and from the tree alike.
TEST(DaeReader, NumberListsReadRunByRun) {
  const std::vector<std::string> runs = {"1.5abc", "1e", "1e+", "-.5", ".e1", "0x1p3",
                                         "+-3",    "+7", "inf", "abc", "-0",  "2.5e-3x"};
  std::string values;
  for (const std::string& run : runs) values += run + (values.size() % 2 ? "\n\t " : " ");
  const std::string text = platform::to_utf8(Doc(
      L"<geometry id=\"g\"><mesh><source id=\"g-p\"><float_array>" + platform::from_utf8(values) +
          L"</float_array><technique_common><accessor stride=\"3\"/></technique_common>"
          L"</source><vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-p\"/>"
          L"</vertices><triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#g-v\" "
          L"offset=\"0\"/><p>0 1x 2 0\n+2 3</p></triangles></mesh></geometry>",
      L"<node>" + Instance(L"g", L"") + L"</node>"));
  ScratchFolder scratch;
  const GonsA fromFile = DAE_ToGonsA(scratch.file("n.dae", text).c_str());
  const GonsA fromTree = Read(platform::from_utf8(text));
  for (const GonsA* model : {&fromFile, &fromTree}) {
    ASSERT_EQ(model->size(), 1u);
    const Gons1& part = (*model)[0];
    EXPECT_EQ(part.Polys(), (std::vector<Corners>{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}},
                                                  {{0, -1, -1}, {2, -1, -1}, {3, -1, -1}}}));
    ASSERT_EQ(part.Positions().size(), 4u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Vector3<double>& p = part.Positions()[i / 3];
      const double read = i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z;
      const double alone = ttod(runs[i].data(), runs[i].data() + runs[i].size(), nullptr);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(alone)) << runs[i];
    }
  }
}

// A node's transforms (matrix, translate, rotate, scale, in order) place its
// instances and those of its nodes; instance_node brings in a library node,
// and a node that instances itself stops at the depth bound.
TEST(DaeReader, NodesPlaceTheirInstances) {
  const std::wstring geometry =
      Square(L"g", L"<triangles count=\"1\">" + Inputs(L"g") + L"<p>0 0 1 0 2 0</p></triangles>");
  const std::wstring library =
      L"<library_nodes><node id=\"lib\"><scale>2 2 2</scale>" + Instance(L"g", L"") +
      L"</node><node id=\"loop\"><instance_node url=\"#loop\"/></node></library_nodes>";
  const GonsA model = Read(Doc(geometry,
                               L"<node id=\"outer\"><translate>10 0 0</translate>"
                               L"<node id=\"inner\"><rotate>0 0 1 90</rotate>" +
                                   Instance(L"g", L"") +
                                   L"<instance_node url=\"#lib\"/></node></node>"
                                   L"<node><matrix>1 0 0 0 0 1 0 7 0 0 1 0 0 0 0 1</matrix>" +
                                   Instance(L"g", L"") + L"<instance_node url=\"#loop\"/></node>",
                               library));
  ASSERT_EQ(model.size(), 3u);
  const auto near = [](const Vector3<double>& a, const Vector3<double>& b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.z - b.z) < 1e-9;
  };
  // Turned a quarter about z, then moved by 10.
  EXPECT_TRUE(near(model[0].Positions()[1], {10, 1, 0}));
  EXPECT_TRUE(near(model[0].Normals()[0], {0, 0, 1}));
  // Scaled by 2 in the library node, then turned and moved.
  EXPECT_TRUE(near(model[1].Positions()[1], {10, 2, 0}));
  // The matrix's translation is its fourth column.
  EXPECT_TRUE(near(model[2].Positions()[1], {1, 7, 0}));
}

// Library nodes that each instance the next ten times would make 10^30
// instances: reading stops at its bounds, soon.
TEST(DaeReader, NodesInstancingEachOtherAreBounded) {
  std::wstring library = L"<library_nodes><node id=\"n30\">" + Instance(L"g", L"") + L"</node>";
  for (int level = 29; level >= 0; --level) {
    library += L"<node id=\"n" + std::to_wstring(level) + L"\">";
    for (int k = 0; k < 10; ++k)
      library += L"<instance_node url=\"#n" + std::to_wstring(level + 1) + L"\"/>";
    library += L"</node>";
  }
  library += L"</library_nodes>";
  const std::wstring geometry =
      Square(L"g", L"<triangles count=\"1\">" + Inputs(L"g") + L"<p>0 0 1 0 2 0</p></triangles>");
  const dae_collada records =
      get_dae(Parse_xml(Doc(geometry, L"<node><instance_node url=\"#n0\"/></node>", library)));
  EXPECT_LE(records.visual_scene_nodes.size(), 100000u);
  EXPECT_GT(records.visual_scene_nodes.size(), 0u);
  EXPECT_LE(to_GonsA(records).size(), 100000u);
}

// A geometry placed far more often than the model's size allows: each
// placement is weighed before anything is copied, so the placements beyond
// the budget cost nothing.
TEST(DaeReader, PlacementsBeyondTheBudgetAreNotCopied) {
  constexpr int kTriangles = 20000;  // 60,000 corners
  constexpr int kPlacements = 8000;
  std::wstring p;
  for (int k = 0; k < kTriangles; ++k) p += L"0 0 1 0 2 0 ";
  const std::wstring geometry =
      Square(L"g", L"<triangles count=\"" + std::to_wstring(kTriangles) + L"\">" + Inputs(L"g") +
                       L"<p>" + p + L"</p></triangles>");
  std::wstring nodes;
  for (int k = 0; k < kPlacements; ++k) nodes += L"<node>" + Instance(L"g", L"") + L"</node>";
  const GonsA model = Read(Doc(geometry, nodes));
  // 64 times the corners read, and 2^22 more, are built: 133 placements.
  EXPECT_EQ(model.size(), (64u * 3 * kTriangles + (1u << 22)) / (3 * kTriangles));
}

TEST(DaeReader, ReadsQuietly) {
  testing::internal::CaptureStderr();
  const GonsA model = DAE_ToGonsA(DataFile("assimp_three.dae").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(model.empty());
}

TEST(DaeReader, UnitsAndUpAxes) {
  const std::wstring geometry =
      Square(L"g", L"<triangles count=\"1\">" + Inputs(L"g") + L"<p>0 0 1 0 3 0</p></triangles>");
  const std::wstring nodes = L"<node>" + Instance(L"g", L"") + L"</node>";
  const std::wstring body = L"<library_geometries>" + geometry +
                            L"</library_geometries><library_visual_scenes><visual_scene>" + nodes +
                            L"</visual_scene></library_visual_scenes></COLLADA>";
  // Without an asset: metres and Y up.
  const GonsA plain = Read(L"<COLLADA>" + body);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].Positions()[2], Vector3<double>(0, -5000, 0));
  EXPECT_EQ(plain[0].Normals()[0], Vector3<double>(0, -1, 0));
  const GonsA inches =
      Read(L"<COLLADA><asset><unit meter=\"0.0254\"/><up_axis>Z_UP</up_axis></asset>" + body);
  EXPECT_NEAR(inches[0].Positions()[2].z, 127.0, 1e-9);
}

// What our writers write comes back: parts, names, colours of untextured
// parts, textures, polygons and positions (to the 15 decimals of a metre the file holds).
TEST(DaeReader, OurFilesRoundTrip) {
  ScratchFolder scratch;
  const std::wstring texture = scratch.file("wood.png", "png");
  const GonsA model = TwoParts(texture);
  ASSERT_TRUE(GonsA_ToDAE(model, scratch.path("v.dae")));
  ASSERT_EQ(PgonsA_ToDAE(To_PgonsA(model), scratch.path("a.dae").c_str(), nullptr), 1);
  for (const char* name : {"v.dae", "a.dae"}) {
    SCOPED_TRACE(name);
    const GonsA back = DAE_ToGonsA(scratch.path(name).c_str());
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(back[i].GetName(), model[i].GetName());
      // A textured part's effect samples its texture and holds no colour.
      EXPECT_EQ(back[i].GetColor(), i == 0 ? model[i].GetColor() : 0xFFC0C0C0);
      EXPECT_EQ(back[i].GetTexture(), model[i].GetTexture());
      EXPECT_EQ(back[i].GetCountPoly(), 1);
      ASSERT_EQ(back[i].GetCountPosition(), model[i].GetCountPosition());
      for (std::int32_t k = 0; k < back[i].GetCountPosition(); ++k) {
        const Vector3<double> d = back[i].Positions()[k] - model[i].Positions()[k];
        EXPECT_LT(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1e-9);
      }
    }
    EXPECT_EQ(back[1].TexUVs(), model[1].TexUVs());
  }
}

}  // namespace
