#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/3mf_amf/amf_reader.h"
#include "formats/3mf_amf/amf_textures.h"
#include "formats/3mf_amf/amf_writer.h"
#include "formats/3mf_amf/tmf_model_writer.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "image/q_dib.h"
#include "model/mesh_convert.h"
#include "platform/text_codec.h"
#include "tests/formats/3mf_amf/mf_models.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/hostile_textures.h"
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

// Plain runs of vertices and triangles are read straight from the text;
// the same document with a comment in each element (which the XML reader
// alone reads) gives the same model, runs broken up or not.
TEST(AmfReader, PlainListsReadAsTheXmlReaderReadsThem) {
  const auto document = [](const std::function<std::string(int)>& pad) {
    int n = 0;
    const auto vertex = [&](const char* x, const char* y, const char* z, bool normal) {
      std::string v = "<vertex\t>" + pad(n++) + "\t<coordinates\t>\t\t<x\t>" + x + "</x>\t<y>" + y +
                      "</y><z>" + z + "</z>\t</coordinates>";
      if (normal) v += "<normal><nx>0</nx><ny>-0.6</ny><nz>0.8</nz></normal>";
      return v + "\t</vertex>\n";
    };
    const auto triangle = [&](const char* a, const char* b, const char* c) {
      return "<triangle>\t<v1\t>" + std::string(a) + "</v1>\t<v2>" + b + "</v2><v3>" + c + "</v3>" +
             pad(n++) + "</triangle>\n";
    };
    return "<?xml version=\"1.0\"?><amf unit=\"inch\"><object id=\"1\"><mesh><vertices>" +
           vertex("0", "0", "0", true) + vertex("1", "0", "0", true) + vertex("1", "1", "0", true) +
           vertex("0", "1", "1.5", true) +
           "</vertices><volume><metadata type=\"name\">front</metadata>" + triangle("0", "1", "2") +
           triangle("0", "2", "3") +
           "<color><r>1</r><g>0</g><b>0</b></color></volume></mesh></object>"
           "<object id=\"2\"><mesh><volume>" +
           triangle("0", "1", "2") + triangle("2", "1", "9") + triangle("3", "2", "1") +
           "</volume><vertices>" + vertex("5", "5", "5", false) + vertex("6", "5", "5", true) +
           vertex("6", "6", "5e-1", false) + vertex("-2", "6", "5", false) +
           "</vertices></mesh></object></amf>";
  };
  ScratchFolder scratch;
  const auto read = [&](const std::string& text) {
    const std::wstring file = scratch.path("m.amf");
    WriteText(file, text);
    return AMF_ToGonsA(file.c_str());
  };
  const GonsA plain = read(document([](int) { return std::string(); }));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].GetName(), L"front");
  EXPECT_EQ(plain[0].GetCountNormal(), 4);
  EXPECT_EQ(plain[1].GetCountPoly(), 2);
  for (const auto& pad : std::vector<std::function<std::string(int)>>{
           [](int) { return std::string("<!-- -->"); },
           [](int n) { return n % 3 == 1 ? std::string("<!-- -->") : std::string(); }}) {
    const GonsA xml = read(document(pad));
    ASSERT_EQ(xml.size(), plain.size());
    for (std::size_t i = 0; i < xml.size(); ++i) {
      EXPECT_EQ(plain[i].GetName(), xml[i].GetName());
      EXPECT_EQ(plain[i].GetColor(), xml[i].GetColor());
      EXPECT_EQ(plain[i].Positions(), xml[i].Positions());
      EXPECT_EQ(plain[i].Normals(), xml[i].Normals());
      EXPECT_EQ(plain[i].Polys(), xml[i].Polys());
    }
  }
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
  // As the AMF standard has a texture: one grey channel, not tiled.
  EXPECT_EQ(listing.GetElements()[0].GetAttribute(L"depth"), L"1");
  EXPECT_EQ(listing.GetElements()[0].GetAttribute(L"type"), L"grayscale");
  EXPECT_EQ(listing.GetElements()[0].GetAttribute(L"tiled"), L"false");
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
  // With its textures too; assimp reads only the first volume of a mesh
  // (its own test7.amf of two volumes gives it half the triangles), so the
  // textured part goes first.
  GonsA woodFirst = TwoParts(DataFile("wood.png"));
  std::swap(woodFirst[0], woodFirst[1]);
  const std::wstring textured = scratch.path("textured.amf");
  ASSERT_TRUE(GonsA_ToAMF(woodFirst, textured.c_str()));
  EXPECT_EQ(AssimpCounts(platform::to_utf8(textured)).at("Faces"), 1);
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

// An AMF document of one triangle per volume, each volume mapped with the
// texture ids of its key, and the texture elements given.
std::string MappedVolumes(const std::vector<std::string>& ids, const std::string& textures) {
  std::string volumes;
  for (const std::string& id : ids) {
    volumes += "<volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3><texmap rtexid=\"" + id +
               "\" gtexid=\"" + id + "\" btexid=\"" + id +
               "\"><utex1>0</utex1><utex2>1</utex2><utex3>0</utex3><vtex1>0</vtex1>"
               "<vtex2>0</vtex2><vtex3>1</vtex3></texmap></triangle></volume>";
  }
  return "<amf><object id=\"1\"><mesh><vertices>"
         "<vertex><coordinates><x>2</x><y>0</y><z>0</z></coordinates></vertex>"
         "<vertex><coordinates><x>0</x><y>2</y><z>0</z></coordinates></vertex>"
         "<vertex><coordinates><x>0</x><y>0</y><z>2</z></coordinates></vertex></vertices>" +
         volumes + "</mesh></object>" + textures + "</amf>";
}

TEST(AmfReader, AnImageOnlyForEachTextureTheFileDefines) {
  // Six keys naming no texture get no image (each used to be a full-size
  // picture of the first texture); two keys of the one texture share its
  // image; a texture claiming more pixels than its bytes gets none.
  ScratchFolder scratch;
  const std::wstring file = scratch.path("t.amf");
  const std::string textures =
      "<texture id=\"1\" width=\"2\" height=\"2\">/wAA/w==</texture>"
      "<texture id=\"2\" width=\"4000\" height=\"4000\">AAAA</texture>";
  WriteText(file, MappedVolumes({"1", "1 ", "9", "10", "11", "12", "13", "14", "2"}, textures));
  const GonsA model = AMF_ToGonsA(file.c_str());
  ASSERT_EQ(model.size(), 9u);
  ASSERT_FALSE(model[0].GetTexture().empty());
  EXPECT_EQ(DIB_Load(model[0].GetTexture().c_str()).GetWidth(), 2);
  EXPECT_EQ(model[1].GetTexture(), model[0].GetTexture());
  for (std::size_t k = 2; k < model.size(); ++k) EXPECT_TRUE(model[k].GetTexture().empty()) << k;
  std::size_t images = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(platform::to_utf8(model[0].GetTexture())).parent_path()))
    images += entry.path().extension() == ".bmp";
  EXPECT_EQ(images, 1u);
}

TEST(AmfWriter, PartsSharingATextureEmbedItOnce) {
  ScratchFolder scratch;
  GonsA model;
  for (int k = 0; k < 40; ++k) model.push_back(WoodBoard(DataFile("wood.png")));
  const std::wstring out = scratch.path("shared.amf");
  ASSERT_TRUE(GonsA_ToAMF(model, out.c_str()));
  const std::string text = file_bytes(out);
  std::size_t textures = 0;
  for (std::size_t at = text.find("<texture"); at != std::string::npos;
       at = text.find("<texture", at + 1))
    ++textures;
  EXPECT_EQ(textures, 3u);  // red, green, blue of the one opaque image
  const GonsA back = AMF_ToGonsA(out.c_str());
  ASSERT_EQ(back.size(), 40u);
  EXPECT_FALSE(back[39].GetTexture().empty());
}

// A texture that is no picture is never handed to the image converter:
// the AMF export converts only the copies the shipping rule made.
TEST(AmfWriter, TexturesThatAreNoPicturesMeetNoConverter) {
  ScratchFolder scratch;
  const HostileTextures hostile(scratch);
  const std::wstring calls = scratch.path("calls.txt");
  scratch.folder("bin");
  scratch.file("bin/convert",
               "#!/bin/sh\nif [ \"$1\" = -version ]; then echo 'Version: ImageMagick 6.9.11-60 "
               "Q16 x86_64 (stand-in)'; exit 0; fi\nprintf '%s\\n' \"$@\" >> '" +
                   platform::to_utf8(calls) + "'\nexit 1\n");
  std::filesystem::permissions(scratch.native("bin/convert"), std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", platform::to_utf8(scratch.path("bin")).c_str(), 1);
  GonsA model;
  for (const char* texture :
       {"secret/passwd", "model/dir/notes.png", "model/dir/wood.png", "elsewhere/leaf.png"})
    model.push_back(WoodBoard(scratch.path(texture)));
  const std::wstring out = scratch.path("m.amf");
  const bool written = GonsA_ToAMF(model, out.c_str());
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(written);
  EXPECT_EQ(file_bytes(calls), "");
  EXPECT_FALSE(HostileTextures::HoldsSecret(file_bytes(out)));
}

TEST(MfWriters, HeadersCarryTheWritersFixedStamps) {
  // The same model gives the same bytes from every build.
  ScratchFolder scratch;
  const GonsA model = TwoParts(DataFile("wood.png"));
  const d3D_PgonsA array = To_PgonsA(model);
  const struct {
    const char* name;
    std::function<bool(const wchar_t*)> write;
    const char* stamp;
  } cases[] = {
      {"v.amf", [&](const wchar_t* out) { return GonsA_ToAMF(model, out); },
       "AMF Exporter \t1.10\t2021/07/07 16:40:11\tga_amf"},
      {"a.amf", [&](const wchar_t* out) { return PgonsA_ToAMF(array, out); },
       "AMF Exporter \t1.01\t2023/04/17 17:51:12\tPgA_AMF"},
      {"v.model", [&](const wchar_t* out) { return GonsA_To_model(model, out); },
       "3MF Exporter \t1.10\t2021/07/07 16:42:18\tga_3mf"},
      {"a.model", [&](const wchar_t* out) { return PgonsA_To_model(array, out); },
       "3MF Exporter \t1.01\t2023/04/17 17:52:40\tPgA_3MF"},
  };
  for (const auto& c : cases) {
    const std::wstring out = scratch.path(c.name);
    ASSERT_TRUE(c.write(out.c_str())) << c.name;
    EXPECT_NE(file_bytes(out).find(c.stamp), std::string::npos) << c.name;
  }
}

TEST(MfReaders, ReadQuietly) {
  // Nothing goes to the standard error stream, even on a process's first
  // read (where the suite's folders are first named): run in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AMF_ToGonsA(DataFile("volumes_texture_zipped.amf").c_str());
        tMF_ToGonsA(DataFile("assimp_cube.3mf").c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::IsEmpty());
}

TEST(MfReaders, EmptyAndTinyFilesReadAsNothing) {
  // Seen by fuzzing: an empty file and the bytes 00 FF (whose text converts
  // to nothing) used to run the 3MF reader into undefined behaviour.
  ScratchFolder scratch;
  for (const std::string& bytes :
       {std::string(), std::string("\x00\xFF", 2), std::string("\xFF\xFE")}) {
    const std::wstring file = scratch.path("tiny.3mf");
    WriteText(file, bytes);
    EXPECT_TRUE(tMF_ToGonsA(file.c_str()).empty());
    EXPECT_TRUE(AMF_ToGonsA(file.c_str()).empty());
  }
}

}  // namespace
