#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/3mf_amf/amf_reader.h"
#include "formats/3mf_amf/amf_textures.h"
#include "formats/3mf_amf/amf_writer.h"
#include "image/q_dib.h"
#include "platform/text_codec.h"
#include "tests/formats/3mf_amf/mf_models.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream(platform::to_utf8(path), std::ios::binary) << text;
}

// The file without the lines that change from build to build and run to
// run, and with the object id (drawn from the process's counter) left out.
std::string Normalised(const std::wstring& file) {
  std::istringstream in(file_bytes(file));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<!--\tAMF Exporter") != std::string::npos ||
        line.find("<!--\tEXE") != std::string::npos ||
        line.find("<!--\tTime") != std::string::npos ||
        line.find("<!--\tSave") != std::string::npos)
      continue;
    if (line.find("<object\tid=") != std::string::npos) line = "<object>";
    out += line + "\n";
  }
  return out;
}

void ExpectFixtureModel(const GonsA& model) {
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].GetName(), L"Red");
  EXPECT_EQ(model[0].GetColor(), 0x0000FFu);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetCountPosition(), 4);  // only what its triangles use
  EXPECT_EQ(model[1].GetName(), L"Painted");
  EXPECT_EQ(model[1].GetCountPoly(), 3);
  EXPECT_EQ(model[1].TexUVs().size(), 6u);
  EXPECT_EQ(model[1].Polys()[2][0].z, -1);  // the triangle without a map
  // The image put together again from its channels: top row red, green.
  const q_DIB image = DIB_Load(model[1].GetTexture().c_str());
  ASSERT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetPixel(0, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.GetPixel(1, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(image.GetPixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.GetPixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(AmfReader, ReadsVolumesColoursAndTexturesPlainAndZipped) {
  ExpectFixtureModel(AMF_ToGonsA(DataFile("volumes_texture.amf").c_str()));
  ExpectFixtureModel(AMF_ToGonsA(DataFile("volumes_texture_zipped.amf").c_str()));
}

TEST(AmfReader, UnitsBadIndexesAndTextureBounds) {
  ScratchFolder scratch;
  const std::wstring file = scratch.path("t.amf");
  const auto document = [](const std::string& unit, const std::string& triangles,
                           const std::string& textures) {
    return "<amf unit=\"" + unit + "\"><object id=\"1\"><mesh><volume>" + triangles +
           "</volume><vertices><vertex><coordinates><x>2</x><y>0</y><z>0</z></coordinates>"
           "</vertex><vertex><coordinates><x>0</x><y>2</y><z>0</z></coordinates></vertex>"
           "<vertex><coordinates><x>0</x><y>0</y><z>2</z></coordinates></vertex></vertices>"
           "</mesh></object>" +
           textures + "</amf>";
  };
  const std::string triangle = "<triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle>";
  const struct {
    const char* unit;
    double factor;
  } units[] = {{"millimeter", 1}, {"meter", 1000},   {"inch", 25.4},
               {"feet", 304.8},   {"micron", 0.001}, {"furlong", 1}};
  for (const auto& u : units) {
    WriteText(file, document(u.unit, triangle, ""));
    const GonsA model = AMF_ToGonsA(file.c_str());
    ASSERT_EQ(model.size(), 1u) << u.unit;
    EXPECT_DOUBLE_EQ(model[0].Positions()[0].x, 2 * u.factor) << u.unit;
  }
  // Numbers outside the vertex list drop their triangles.
  WriteText(file, document("millimeter",
                           triangle + "<triangle><v1>0</v1><v2>7</v2><v3>2</v3></triangle>"
                                      "<triangle><v1>-1</v1><v2>1</v2><v3>2</v3></triangle>"
                                      "<triangle><v1>0</v1><v3>2</v3></triangle>",
                           ""));
  GonsA model = AMF_ToGonsA(file.c_str());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetCountPoly(), 1);
  // A texture claiming a huge size gives no image and allocates nothing.
  const std::string mapped =
      "<triangle><v1>0</v1><v2>1</v2><v3>2</v3><texmap rtexid=\"1\" gtexid=\"1\" btexid=\"1\">"
      "<utex1>0</utex1><utex2>1</utex2><utex3>0</utex3><vtex1>0</vtex1><vtex2>0</vtex2>"
      "<vtex3>1</vtex3></texmap></triangle>";
  WriteText(file, document("millimeter", mapped,
                           "<texture id=\"1\" width=\"20000\" height=\"20000\">AAAA</texture>"));
  model = AMF_ToGonsA(file.c_str());
  ASSERT_EQ(model.size(), 1u);
  EXPECT_TRUE(model[0].GetTexture().empty());
  EXPECT_EQ(model[0].TexUVs().size(), 3u);
}

TEST(AmfTextures, ChannelsOfATwoByTwoImage) {
  ScratchFolder scratch;
  q_DIB image;
  image.Create(2, 2);
  for (std::uint32_t& p : image.Pixels()) p = 0xFF102030;
  ASSERT_TRUE(DIB_Save(image, scratch.path("t.bmp").c_str()));
  const AMF_Textures listing = ToAMF_texture(scratch.path("t.bmp"));
  ASSERT_EQ(listing.GetElements().size(), 3u);  // opaque: no alpha channel
  EXPECT_TRUE(listing.GetA_ID().empty());
  EXPECT_EQ(listing.GetElements()[0].GetAttribute(L"width"), L"2");
  EXPECT_EQ(listing.GetElements()[0].GetText(), L"EBAQEA==");
  EXPECT_EQ(std::stoi(listing.GetG_ID()), std::stoi(listing.GetR_ID()) + 1);
}

TEST(AmfWriter, GoldenFileAndReadBackByUsAndAssimp) {
  ScratchFolder scratch;
  GonsA box;
  box.SetName(L"box.obj");
  box.push_back(RedBox());
  const std::wstring out = scratch.path("box.amf");
  ASSERT_TRUE(GonsA_ToAMF(box, out.c_str()));
  EXPECT_EQ(Normalised(out), Normalised(DataFile("golden.amf")));
  const auto counts = AssimpCounts(platform::to_utf8(out));
  EXPECT_EQ(counts.at("Faces"), 2);
  EXPECT_EQ(counts.at("Meshes"), 1);

  const std::wstring two = scratch.path("two.amf");
  ASSERT_TRUE(GonsA_ToAMF(TwoParts(DataFile("wood.png")), two.c_str()));
  const GonsA back = AMF_ToGonsA(two.c_str());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"Box");
  EXPECT_EQ(back[0].GetColor(), 0x0000FFu);
  EXPECT_EQ(back[0].GetCountPoly(), 2);
  EXPECT_EQ(back[0].Positions()[1].x, 250.0);
  EXPECT_EQ(back[1].GetCountPoly(), 1);
  EXPECT_EQ(back[1].TexUVs().size(), 3u);
  const q_DIB image = DIB_Load(back[1].GetTexture().c_str());
  EXPECT_EQ(image.GetWidth(), 8);
  EXPECT_EQ(image.GetPixel(3, 3) & 0xFFFFFF, 0xA0522Du);  // sienna
}

}  // namespace
