#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/3mf_amf/tmf_model_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/path.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"
#include "tests/formats/3mf_amf/mf_models.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream(platform::to_utf8(path), std::ios::binary) << text;
}

std::string ModelPart(const std::string& unit, const std::string& triangles) {
  return "<?xml version=\"1.0\"?>\n<model unit=\"" + unit +
         "\"><resources><color id=\"1\" value=\"#FF000080\"/><color id=\"2\" value=\"#00FF00\"/>"
         "<object id=\"3\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
         "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/>"
         "<vertex x=\"0\" y=\"0\" z=\"1\"/><vertex x=\"5\" y=\"5\" z=\"5\"/></vertices>"
         "<triangles>" +
         triangles + "</triangles></mesh></object></resources></model>";
}

TEST(TmfReader, ReadsAssimpsPackageWithItsBaseMaterials) {
  const GonsA model = tMF_ToGonsA(DataFile("assimp_cube.3mf").c_str());
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(PolyCount(model), 12);
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FFu);  // red, opaque
  EXPECT_EQ(model[1].GetColor(), 0xFF00FF00u);
  EXPECT_EQ(model[0].GetCountPosition(), 12);  // only the vertices its triangles use
  EXPECT_EQ(model.GetName(), DataFile("assimp_cube.3mf"));
}

TEST(TmfReader, ReadsTheMaterialsExtension) {
  const GonsA model = tMF_ToGonsA(DataFile("materials.3mf").c_str());
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FFu);
  EXPECT_EQ(model[1].GetColor(), 0x8000FF00u);
  EXPECT_EQ(model[1].GetCountPosition(), 3);
  // The textured triangle: the group's coordinates, the texture unpacked.
  EXPECT_EQ(Path_GetName(model[2].GetTexture()), L"wood.png");
  EXPECT_TRUE(fs::exists(platform::to_utf8(model[2].GetTexture())));
  ASSERT_EQ(model[2].TexUVs().size(), 3u);
  EXPECT_EQ(model[2].TexUVs()[1].x, 1.0);
  // Centimetres.
  EXPECT_EQ(model[0].Positions()[2].x, 10.0);
}

// Runs of one property make parts; a number outside a list drops its
// triangle; units scale.
TEST(TmfReader, PartsIndexesAndUnits) {
  ScratchFolder scratch;
  const std::wstring bare = scratch.path("bare.model");
  WriteText(bare, ModelPart("micron",
                            "<triangle v1=\"0\" v2=\"1\" v3=\"2\" pid=\"1\" p1=\"1\"/>"
                            "<triangle v1=\"0\" v2=\"1\" v3=\"3\" pid=\"1\" p1=\"1\"/>"
                            "<triangle v1=\"0\" v2=\"2\" v3=\"3\" pid=\"1\" p1=\"2\"/>"
                            "<triangle v1=\"0\" v2=\"99\" v3=\"3\" pid=\"1\" p1=\"2\"/>"
                            "<triangle v1=\"0\" v3=\"3\" pid=\"1\" p1=\"2\"/>"
                            "<triangle v1=\"1\" v2=\"2\" v3=\"3\" pid=\"1\" p1=\"1\"/>"));
  const GonsA model = tMF_ToGonsA(bare.c_str());
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetCountPosition(), 4);
  EXPECT_EQ(model[0].GetColor(), 0x800000FFu);
  EXPECT_EQ(model[1].GetCountPoly(), 1);
  EXPECT_EQ(model[1].GetColor(), 0xFF00FF00u);
  EXPECT_EQ(model[2].GetCountPoly(), 1);
  EXPECT_EQ(model[2].GetCountPosition(), 3);
  EXPECT_DOUBLE_EQ(model[0].Positions()[1].x, 0.001);

  const struct {
    const char* unit;
    double factor;
  } units[] = {{"millimeter", 1}, {"centimeter", 10}, {"meter", 1000},
               {"inch", 25.4},    {"foot", 304.8},    {"parsec", 1}};
  for (const auto& u : units) {
    WriteText(bare, ModelPart(u.unit, "<triangle v1=\"4\" v2=\"1\" v3=\"2\" colorid=\"2\"/>"));
    const GonsA scaled = tMF_ToGonsA(bare.c_str());
    ASSERT_EQ(scaled.size(), 1u) << u.unit;
    EXPECT_DOUBLE_EQ(scaled[0].Positions()[0].x, 5 * u.factor) << u.unit;
  }
  WriteText(bare, "<notamodel/>");
  EXPECT_TRUE(tMF_ToGonsA(bare.c_str()).empty());
}

// Plain lists are read straight from the text, others by the XML reader:
// both give the same model, and a list inside a comment counts for nothing.
TEST(TmfReader, PlainAndOtherListsReadAlike) {
  ScratchFolder scratch;
  const std::wstring file = scratch.path("lists.model");
  const std::string triangles =
      "<triangle v1=\"0\" v2=\"1\" v3=\"2\" colorid=\"2\"/>"
      "<triangle v1=\"4\" v2=\"1\" v3=\"2\" colorid=\"2\"/>";
  WriteText(file, ModelPart("millimeter", triangles));
  const GonsA plain = tMF_ToGonsA(file.c_str());
  std::string other = ModelPart("millimeter", "<!-- a note -->" + triangles);
  other.replace(other.find("x=\"5\""), 7, "x=\"&#53;\"");
  other.insert(other.find("<resources>"),
               "<!-- <vertices><vertex x=\"9\" y=\"9\" z=\"9\"/></vertices> -->");
  WriteText(file, other);
  const GonsA read = tMF_ToGonsA(file.c_str());
  for (const GonsA* model : {&plain, &read}) {
    ASSERT_EQ(model->size(), 1u);
    EXPECT_EQ((*model)[0].GetCountPoly(), 2);
    EXPECT_EQ((*model)[0].GetCountPosition(), 4);
    EXPECT_EQ((*model)[0].Positions()[3].x, 5.0);
  }
}

TEST(TmfWriter, OpaqueColoursEndInFF) {
  EXPECT_EQ(tMF_ColorText(0x000000FF), L"#ff0000ff");
  EXPECT_EQ(tMF_ColorText(0x0000FF00), L"#00ff00ff");
  EXPECT_EQ(tMF_ColorText(0xFF332211), L"#112233ff");
}

TEST(TmfPackage, ReadBackByUsUnzipAndAssimp) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("two.3mf");
  ASSERT_TRUE(GonsA_To3MF(TwoParts(DataFile("wood.png")), out.c_str()));

  const PeerRun test = RunPeer(L"unzip", {L"-t", out});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("[Content_Types].xml"), std::string::npos);
  EXPECT_NE(test.output.find("_rels/.rels"), std::string::npos);
  EXPECT_NE(test.output.find(".model.rels"), std::string::npos);
  EXPECT_NE(test.output.find("wood.png"), std::string::npos);
  const PeerRun rels = RunPeer(L"unzip", {L"-p", out, L"_rels/.rels"});
  EXPECT_NE(rels.output.find("/3dmanufacturing/2013/01/3dmodel"), std::string::npos);

  const GonsA back = tMF_ToGonsA(out.c_str());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetCountPoly(), 2);  // the quadrilateral, triangulated
  EXPECT_EQ(back[0].GetColor(), 0xFF0000FFu);
  EXPECT_EQ(Path_GetName(back[1].GetTexture()), L"wood.png");
  EXPECT_TRUE(fs::exists(platform::to_utf8(back[1].GetTexture())));
  EXPECT_EQ(back[1].TexUVs().size(), 3u);

  const auto counts = AssimpCounts(platform::to_utf8(out));
  EXPECT_EQ(counts.at("Meshes"), 2);
  EXPECT_EQ(counts.at("Faces"), 3);
}

// The array-mesh writer gives a part without texture coordinates its own.
TEST(TmfPackage, ArrayMeshPartsGetTextureCoordinates) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("array.3mf");
  ASSERT_TRUE(PgonsA_To3MF(To_PgonsA(TwoParts(L"")), out.c_str()));
  const GonsA back = tMF_ToGonsA(out.c_str());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetCountPoly(), 2);
  EXPECT_FALSE(back[0].TexUVs().empty());
  EXPECT_EQ(back[0].GetColor(), 0xFF0000FFu);
}

// The output is replaced only by a whole package: a zip that cannot be
// put in place fails and leaves no model part there.
TEST(TmfPackage, AFailedZipLeavesNoBareModelPart) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("taken.3mf");
  fs::create_directory(platform::to_utf8(out));
  EXPECT_FALSE(GonsA_To3MF(TwoParts(L""), out.c_str()));
  EXPECT_TRUE(fs::is_directory(platform::to_utf8(out)));
  EXPECT_TRUE(fs::is_empty(platform::to_utf8(out)));
}

}  // namespace
