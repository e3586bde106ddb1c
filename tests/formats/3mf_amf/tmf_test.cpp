#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "convert/package_thumbnail.h"
#include "formats/3mf_amf/tmf_model_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/file_enum.h"
#include "foundation/path.h"
#include "image/image.h"
#include "model/mesh_convert.h"
#include "model/pgons.h"
#include "model/vector_mesh_ops.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "tests/formats/3mf_amf/mf_models.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/model/same_model.h"
#include "tests/support/peer_programs.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// The thumbnails the programs give their packages.
const PreviewThumbnails kThumbnails;

void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream(platform::to_utf8(path), std::ios::binary) << text;
}

// The files left below the work folders of reads and writes, but for the
// textures that read models keep naming.
int FilesLeftInWorkFolders() {
  const fs::path convert = platform::to_utf8(platform::suite_temp_folder()) + "/convert";
  int files = 0;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(convert, ec)) {
    files += entry.is_regular_file() &&
             entry.path().string().find("/convert/textures/") == std::string::npos;
  }
  return files;
}

std::wstring Picture(const std::wstring& file, std::uint32_t argb) {
  Image image;
  image.SetImageSize(4, 4);
  for (int i = 0; i < 16; ++i) image.SetARGB(i, argb);
  EXPECT_EQ(image.Save(file), 1);
  return file;
}

std::uint32_t FirstPixel(const std::wstring& file) {
  Image image;
  return image.Load(file) != 0 ? image.GetARGB(0) : 0;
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

// A triangle's texture coordinates from its corners' cv numbers into the
// mesh's texture vertices, or from p1-p3 into the texture group where p2
// is given (an empty p1 leaving the first corner's cv, then a number into
// the group too); corners without either have none.
TEST(TmfReader, TextureCoordinatesOfCornersAndProperties) {
  ScratchFolder scratch;
  const std::wstring bare = scratch.path("uv.model");
  const std::string head =
      "<?xml version=\"1.0\"?>\n<model><resources>"
      "<m:texture2d id=\"7\" path=\"/3D/Texture/none.png\"/>"
      "<m:texture2dgroup id=\"8\" texid=\"7\"><m:tex2coord u=\"0.5\" v=\"0.25\"/>"
      "<m:tex2coord u=\"0.75\" v=\"1\"/><m:tex2coord u=\"0\" v=\"0.125\"/></m:texture2dgroup>"
      "<object id=\"3\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/>"
      "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices>"
      "<texturevertices><texturevertex u=\"0.1\" v=\"0.2\"/><texturevertex u=\"0.3\" v=\"0.4\"/>"
      "<texturevertex u=\"0.6\" v=\"0.7\"/></texturevertices><triangles>";
  const struct {
    const char* triangle;
    std::vector<Vector2<double>> uvs;
  } cases[] = {
      {"v1=\"0\" v2=\"1\" v3=\"2\" cv1=\"2\" cv2=\"0\" cv3=\"1\"",
       {{0.6, 0.7}, {0.1, 0.2}, {0.3, 0.4}}},
      {"v1=\"0\" v2=\"1\" v3=\"2\" cv2=\"1\"", {{0.3, 0.4}}},
      {"v1=\"0\" v2=\"1\" v3=\"2\" pid=\"8\" p1=\"2\" p2=\"0\" p3=\"1\"",
       {{0, 0.125}, {0.5, 0.25}, {0.75, 1}}},
      {"v1=\"0\" v2=\"1\" v3=\"2\" cv1=\"1\" pid=\"8\" p1=\"\" p2=\"2\"", {{0.75, 1}, {0, 0.125}}},
      {"v1=\"0\" v2=\"1\" v3=\"2\" cv3=\"0\" pid=\"8\" p1=\"1\"", {{0.1, 0.2}}},
  };
  for (const auto& c : cases) {
    WriteText(bare, head + "<triangle " + c.triangle +
                        "/></triangles></mesh></object></resources></model>");
    const GonsA model = tMF_ToGonsA(bare.c_str());
    ASSERT_EQ(model.size(), 1u) << c.triangle;
    EXPECT_EQ(model[0].TexUVs(), c.uvs) << c.triangle;
  }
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

// Read without normals for a caller that makes them when needed: the
// parts have none, and those GonsA_CalcNormal then makes are the normals
// of the model read with them, in any unit (a scaled model gets them
// before it is scaled, as it did).
TEST(TmfReader, NormalsLeftOutAreThoseMadeLater) {
  ScratchFolder scratch;
  const std::wstring inches = scratch.path("inches.model");
  WriteText(inches, ModelPart("inch",
                              "<triangle v1=\"0\" v2=\"1\" v3=\"2\" colorid=\"1\"/>"
                              "<triangle v1=\"0\" v2=\"1\" v3=\"3\" colorid=\"1\"/>"
                              "<triangle v1=\"4\" v2=\"2\" v3=\"3\" colorid=\"2\"/>"));
  const struct {
    std::wstring file;
    bool scaled;
  } cases[] = {
      {DataFile("assimp_cube.3mf"), false}, {DataFile("materials.3mf"), true}, {inches, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::to_utf8(c.file));
    const GonsA without = tMF_ToGonsA(c.file.c_str(), false);
    const GonsA with = tMF_ToGonsA(c.file.c_str());
    ASSERT_FALSE(with.empty());
    if (!c.scaled) {
      for (const Gons1& part : without) EXPECT_TRUE(part.Normals().empty());
    }
    const GonsA made = GonsA_CalcNormal(without, false);
    ASSERT_EQ(made.size(), with.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
      EXPECT_EQ(made[i].Positions(), with[i].Positions()) << i;
      EXPECT_EQ(made[i].Normals(), with[i].Normals()) << i;
      EXPECT_EQ(made[i].TexUVs(), with[i].TexUVs()) << i;
      EXPECT_EQ(made[i].Polys(), with[i].Polys()) << i;
      EXPECT_EQ(made[i].GetColor(), with[i].GetColor()) << i;
    }
  }
}

// Plain lists are read straight from the text, others by the XML reader:
// both give the same model, a list inside a comment counts for nothing, and
// an empty list leaves the points of an earlier one, however long its blanks.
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
  other.insert(other.find("<triangles>"), "<vertices>" + std::string(64, ' ') + "</vertices>");
  WriteText(file, other);
  const GonsA read = tMF_ToGonsA(file.c_str());
  for (const GonsA* model : {&plain, &read}) {
    ASSERT_EQ(model->size(), 1u);
    EXPECT_EQ((*model)[0].GetCountPoly(), 2);
    EXPECT_EQ((*model)[0].GetCountPosition(), 4);
    EXPECT_EQ((*model)[0].Positions()[3].x, 5.0);
  }
}

// A package's model part is read in pieces as it is inflated: the same
// model as from its whole text, both for texts the pieces' reading follows
// (lists across pieces, comments, a byte-order mark, characters cut by a
// piece's end inside a list or out, a short list) and for those it leaves
// to the whole text (a list the XML reader takes, a document type, text
// that is not UTF-8, a NUL).
TEST(TmfReader, APackagedPartReadsAsItsWholeText) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path("tmp")));
  const std::string plain = ModelPart("millimeter",
                                      "<triangle v1=\"0\" v2=\"1\" v3=\"2\" pid=\"1\" p1=\"1\"/>"
                                      "<triangle v1=\"4\" v2=\"1\" v3=\"2\" colorid=\"2\"/>");
  // Lists long enough to span pieces, a multibyte attribute in every item.
  std::string large =
      "<?xml version=\"1.0\"?>\n<model><!-- \xE6\x97\xA5 --><resources>"
      "<object id=\"3\"><mesh><vertices>\n";
  constexpr int kVertices = 30000;
  for (int i = 0; i < kVertices; ++i) {
    large += "  <vertex x=\"" + std::to_string(i) + ".25\" y=\"" + std::to_string(i % 97) +
             "\" z=\"-" + std::to_string(i % 13) + "e-3\" n=\"\xE6\x97\xA5\xE6\x9C\xAC\"/>\n";
  }
  large += "</vertices><?note ?><![CDATA[ <triangles> ]]><triangles>";
  for (int i = 0; i + 2 < kVertices; i += 3) {
    large += "<triangle v1=\"" + std::to_string(i) + "\" v2=\"" + std::to_string(i + 1) +
             "\" v3=\"" + std::to_string(i + 2) + "\" n=\"\xE2\x82\xAC\"/>\r\n";
  }
  large += "</triangles></mesh></object></resources></model>";
  std::string entity = plain;
  entity.replace(entity.find("x=\"5\""), 7, "x=\"&#53;\"");
  std::string shortList = plain;
  shortList.replace(shortList.find("<triangles>"), 11, "<vertices></vertices><triangles>");
  std::string cp932 = plain;
  cp932.insert(cp932.find("<resources>"), "<metadata name=\"a\">\x93\xFA</metadata>");
  std::string nul = large;
  nul[nul.size() / 2] = '\0';
  std::vector<std::string> texts = {plain, large, "\xEF\xBB\xBF" + large, entity, shortList};
  // A long text outside the lists across a piece's end: shifted by one and
  // by two bytes, one of the three cuts a character there.
  std::string days;
  for (int i = 0; i < 100000; ++i) days += "\xE6\x97\xA5";
  for (const std::string shift : {"", "a", "ab"}) {
    texts.push_back(plain);
    texts.back().insert(texts.back().find("<resources>"),
                        "<metadata name=\"a\">" + shift + days + "</metadata>");
  }
  texts.insert(texts.end(),
               {"<!DOCTYPE model>" + plain, cp932, nul, large.substr(0, large.size() / 2)});
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string folder = "package" + std::to_string(i);
    scratch.folder(folder + "/3D");
    const std::wstring bare = scratch.path(folder + "/3D/3dmodel.model");
    WriteText(bare, texts[i]);
    const std::wstring package = scratch.path(folder + ".3mf");
    ASSERT_TRUE(Zip_Create(scratch.path(folder), package));
    GonsA whole = tMF_ToGonsA(bare.c_str());
    GonsA pieces = tMF_ToGonsA(package.c_str());
    EXPECT_EQ(whole.empty(), i + 2 >= texts.size());  // the last two are cut short
    whole.SetName(L"");
    pieces.SetName(L"");
    ExpectSameModel(whole, pieces);
  }
  EXPECT_EQ(PolyCount(tMF_ToGonsA(scratch.path("package1.3mf").c_str())), kVertices / 3);
}

TEST(TmfWriter, OpaqueColoursEndInFF) {
  EXPECT_EQ(tMF_ColorText(0x000000FF), L"#ff0000ff");
  EXPECT_EQ(tMF_ColorText(0x0000FF00), L"#00ff00ff");
  EXPECT_EQ(tMF_ColorText(0xFF332211), L"#112233ff");
}

TEST(TmfPackage, ReadBackByUsUnzipAndAssimp) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("two.3mf");
  ASSERT_TRUE(GonsA_To3MF(TwoParts(DataFile("wood.png")), out.c_str(), &kThumbnails));

  const PeerRun test = RunPeer(L"unzip", {L"-t", out});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("[Content_Types].xml"), std::string::npos);
  EXPECT_NE(test.output.find("_rels/.rels"), std::string::npos);
  EXPECT_NE(test.output.find(".model.rels"), std::string::npos);
  EXPECT_NE(test.output.find("wood.png"), std::string::npos);
  EXPECT_NE(test.output.find("Thumb.emf"), std::string::npos);
  EXPECT_NE(test.output.find("Thumb.png"), std::string::npos);
  const PeerRun rels = RunPeer(L"unzip", {L"-p", out, L"_rels/.rels"});
  EXPECT_NE(rels.output.find("/3dmanufacturing/2013/01/3dmodel"), std::string::npos);
  // The picture is the thumbnail, the metafile only rides along.
  EXPECT_NE(rels.output.find("Target=\"Thumb.png\""), std::string::npos) << rels.output;
  EXPECT_NE(rels.output.find("/metadata/thumbnail"), std::string::npos);
  EXPECT_EQ(rels.output.find("Thumb.emf"), std::string::npos);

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

// Without a thumbnail maker the package is whole but has no thumbnail.
TEST(TmfPackage, WithoutAThumbnailMakerNamesNoThumbnail) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("bare.3mf");
  ASSERT_TRUE(GonsA_To3MF(TwoParts(L""), out.c_str()));
  const PeerRun test = RunPeer(L"unzip", {L"-t", out});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_EQ(test.output.find("Thumb."), std::string::npos) << test.output;
  const PeerRun rels = RunPeer(L"unzip", {L"-p", out, L"_rels/.rels"});
  EXPECT_EQ(rels.output.find("/metadata/thumbnail"), std::string::npos) << rels.output;
  EXPECT_EQ(tMF_ToGonsA(out.c_str()).size(), 2u);
}

// Only pictures are packed, two textures of one file name stay two, a
// folder named as a texture is no texture, and the work folder goes.
TEST(TmfPackage, PacksOnlyPicturesEachUnderANameOfItsOwn) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path("tmp")));
  scratch.folder("a");
  scratch.folder("b");
  scratch.folder("folder.png");
  const std::wstring red = Picture(scratch.path("a/wood.png"), 0xFFFF0000u);
  const std::wstring blue = Picture(scratch.path("b/wood.png"), 0xFF0000FFu);
  const std::wstring secret = scratch.file("id_rsa", "-----BEGIN PRIVATE KEY-----");
  GonsA model;
  for (const std::wstring& texture : {red, blue, secret, scratch.path("folder.png")})
    model.push_back(TwoParts(texture)[1]);

  struct Writer {
    const char* name;
    bool (*write)(const GonsA&, const wchar_t*);
  };
  const Writer writers[] = {
      {"vector",
       [](const GonsA& m, const wchar_t* out) { return GonsA_To3MF(m, out, &kThumbnails); }},
      {"array", [](const GonsA& m, const wchar_t* out) {
         return PgonsA_To3MF(To_PgonsA(m), out, &kThumbnails);
       }}};
  for (const Writer& writer : writers) {
    const std::wstring out = scratch.path(std::string(writer.name) + ".3mf");
    ASSERT_TRUE(writer.write(model, out.c_str())) << writer.name;
    EXPECT_EQ(FilesLeftInWorkFolders(), 0) << writer.name;
    const ZipListing listing = Zip_List(out);
    ASSERT_TRUE(listing.result) << writer.name;
    std::vector<std::wstring> pictures;
    for (const ZipMember& member : listing.members) {
      EXPECT_EQ(member.name.find(L"id_rsa"), std::wstring::npos) << writer.name;
      if (member.name.ends_with(L".png")) pictures.push_back(member.name);
    }
    // The textures, and the package's own thumbnail.
    EXPECT_EQ(pictures, (std::vector<std::wstring>{L"Thumb.png", L"wood.png", L"wood_1.png"}))
        << writer.name;

    const GonsA back = tMF_ToGonsA(out.c_str());
    ASSERT_EQ(back.size(), 4u) << writer.name;
    EXPECT_EQ(FirstPixel(back[0].GetTexture()), 0xFFFF0000u)
        << writer.name << platform::to_utf8(back[0].GetTexture());
    EXPECT_EQ(FirstPixel(back[1].GetTexture()), 0xFF0000FFu) << writer.name;
    EXPECT_EQ(FilesLeftInWorkFolders(), 0) << writer.name;  // only its textures stay
  }
  EXPECT_EQ(FirstPixel(red), 0xFFFF0000u);
}

// A package whose model part unpacks to a thousand times its packed size is
// refused before it reaches the disk, and a read leaves no unpacked files.
TEST(TmfReader, AZipBombIsRefusedAndNothingStaysUnpacked) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path("tmp")));
  scratch.folder("bomb/3D");
  std::ofstream(platform::to_utf8(scratch.path("bomb/3D/3dmodel.model")), std::ios::binary)
      << std::string(std::size_t{8} << 20, ' ');
  const std::wstring bomb = scratch.path("bomb.3mf");
  ASSERT_TRUE(Zip_Create(scratch.path("bomb"), bomb, {}, 9));
  ASSERT_LT(fs::file_size(platform::to_utf8(bomb)), 20000u);
  EXPECT_TRUE(tMF_ToGonsA(bomb.c_str()).empty());
  EXPECT_EQ(FilesLeftInWorkFolders(), 0);

  EXPECT_EQ(tMF_ToGonsA(DataFile("assimp_cube.3mf").c_str()).size(), 2u);
  EXPECT_EQ(FilesLeftInWorkFolders(), 0);
}

// A package's model part is read from the archive without being unpacked:
// it is the one a walk of the unpacked folder meets first, shallower
// folders first, then by name.
TEST(TmfReader, TheModelPartIsTheOneTheUnpackedFolderShowsFirst) {
  ScratchFolder work;
  ScopedEnv tmp("TMP", platform::to_utf8(work.path("tmp")));
  const std::vector<std::vector<std::string>> cases = {
      {"3D/b.model", "3D/a.model"},
      {"A/b.model", "3D/z.model", "3D/sub/a.model"},
      {"3D/a.model", "top.MODEL"},
      {"b/x.model", "a/y/z.model", "a/w.model"},
  };
  for (const std::vector<std::string>& names : cases) {
    ScratchFolder scratch;
    std::string triangles;
    for (const std::string& name : names) {
      // Each part has a triangle more than the one before.
      triangles += "<triangle v1=\"0\" v2=\"1\" v3=\"2\"/>";
      scratch.folder("package/" + fs::path(name).parent_path().string());
      WriteText(scratch.path("package/" + name), ModelPart("millimeter", triangles));
    }
    const std::wstring package = scratch.path("p.3mf");
    ASSERT_TRUE(Zip_Create(scratch.path("package"), package));
    const std::vector<std::wstring> walked =
        ExtractFiles(EnumFilesTree1(scratch.path("package").c_str()), L"*.model");
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(PolyCount(tMF_ToGonsA(package.c_str())),
              PolyCount(tMF_ToGonsA(walked.front().c_str())))
        << names.front();
  }
  EXPECT_EQ(FilesLeftInWorkFolders(), 0);
}

// The array-mesh writer gives a part without texture coordinates its own.
TEST(TmfPackage, ArrayMeshPartsGetTextureCoordinates) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("array.3mf");
  ASSERT_TRUE(PgonsA_To3MF(To_PgonsA(TwoParts(L"")), out.c_str(), &kThumbnails));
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
  EXPECT_FALSE(GonsA_To3MF(TwoParts(L""), out.c_str(), &kThumbnails));
  EXPECT_TRUE(fs::is_directory(platform::to_utf8(out)));
  EXPECT_TRUE(fs::is_empty(platform::to_utf8(out)));
}

}  // namespace
