/*
 * Packs sample models into .zae files with GonsA_ToZAE and checks the entries, the manifest and
 * the packed texture. The way back runs through zip_extract, the manifest and DAE_ToGonsA, so the
 * package is tested as a whole and not just its parts. Further tests cover names outside ASCII, a
 * target that cannot be written and a package from another program.
 */
#include "formats/collada_zip/zae_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "formats/collada_zip/dae_reader.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/collada_zip/zip_func.h"
#include "foundation/path.h"
#include "image/image.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/peer_programs.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

std::wstring DataFile(const char* name) {
  return platform::from_utf8((fs::path(quenta_test::test_data_folder) / name).string());
}

// The listing's own result is not looked at: an archive that is refused gives an empty list, which
// then fails the comparison in the test.
std::vector<std::wstring> Entries(const std::wstring& archive) {
  std::vector<std::wstring> names;
  for (const ZipMember& m : Zip_List(archive).members) names.push_back(m.name);
  return names;
}

// A package read as the conversion dispatch reads it: unpacked, the
// document its manifest names read.
GonsA ReadZae(const std::wstring& package) {
  const std::wstring folder = zip_extract(package.c_str());
  const Xml_E manifest = Load_xml_2018_12((folder + L"/manifest.xml").c_str());
  // A manifest with another root, or none that could be read, gives an empty model, so the
  // caller's check of the part count fails instead of a wrong path being read.
  if (manifest.GetName() != L"dae_root") return GonsA();
  return DAE_ToGonsA((folder + L"/" + manifest.GetText()).c_str());
}

TEST(ZaePackage, HoldsTheDocumentItsTexturesAndTheManifest) {
  ScratchFolder scratch;
  ASSERT_TRUE(GonsA_ToZAE(TwoParts(DataFile("wood.png")), scratch.path("Car.zae").c_str()));
  // The document takes its name from the package, Car.zae holding Car.dae. The entries come sorted
  // by name, so manifest.xml stands before plain.dae in the next test but after Car.dae here.
  EXPECT_EQ(Entries(scratch.path("Car.zae")),
            (std::vector<std::wstring>{L"Car.dae", L"manifest.xml", L"wood.png"}));
  const std::wstring folder = zip_extract(scratch.path("Car.zae").c_str());
  EXPECT_EQ(file_bytes(folder + L"/manifest.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<dae_root>Car.dae</dae_root>\r\n");
  // The texture's pixels, encoded again: what else its file carried stays.
  Image packed, source;
  ASSERT_EQ(packed.Load(folder + L"/wood.png"), 1);
  ASSERT_EQ(source.Load(DataFile("wood.png")), 1);
  // The sizes must agree before the loop, which uses the source's count to index both pictures.
  ASSERT_EQ(packed.GetCount(), source.GetCount());
  for (int i = 0; i < int(source.GetCount()); ++i) ASSERT_EQ(packed.GetARGB(i), source.GetARGB(i));
  // tEXt is the type of a PNG text chunk. Its absence shows that the picture was written anew from
  // its pixels and not copied byte for byte.
  EXPECT_EQ(file_bytes(folder + L"/wood.png").find("tEXt"), std::string::npos);

  // Read back: triangulated, with its texture beside the document.
  const GonsA back = ReadZae(scratch.path("Car.zae"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"Box");
  EXPECT_EQ(back[0].GetCountPoly(), 2);
  EXPECT_EQ(Path_GetName(back[1].GetTexture()), L"wood.png");
  // The reader has to return a path that leads to the unpacked picture, not just the bare name
  // from the document.
  EXPECT_TRUE(fs::exists(platform::to_utf8(back[1].GetTexture())));
  EXPECT_EQ(back[1].TexUVs().size(), 3u);

  // assimp reads it too.
  const PeerRun info = RunPeer(L"assimp", {L"info", scratch.path("Car.zae"), L"-r"});
  EXPECT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("Meshes:             2\n"), std::string::npos) << info.output;
  // Read raw, the file has three faces for two parts: the box's quadrilateral was already split in
  // two when it was packed, and the board adds one. GonsA_ToDAE by itself keeps the quadrilateral
  // whole.
  EXPECT_NE(info.output.find("Faces:              3\n"), std::string::npos) << info.output;
}

TEST(ZaePackage, WithoutTexturesTwoEntriesAndNamesInSevenBits) {
  ScratchFolder scratch;
  GonsA plain;
  plain.push_back(RedBox());
  ASSERT_TRUE(GonsA_ToZAE(plain, scratch.path("plain.zae").c_str()));
  EXPECT_EQ(Entries(scratch.path("plain.zae")),
            (std::vector<std::wstring>{L"manifest.xml", L"plain.dae"}));

  // A real picture is needed here, since packing decodes the texture and writes it again.
  fs::copy_file(platform::to_utf8(DataFile("wood.png")), scratch.native("木目.png"));
  ASSERT_TRUE(GonsA_ToZAE(TwoParts(scratch.path("木目.png")), scratch.path("wood.zae").c_str()));
  for (const std::wstring& name : Entries(scratch.path("wood.zae"))) {
    for (const wchar_t c : name) EXPECT_LT(c, 0x80) << platform::to_utf8(name);
  }
  // A dropped texture would also pass the loop above, so the count makes sure that it was renamed
  // and kept.
  EXPECT_EQ(Entries(scratch.path("wood.zae")).size(), 3u);
}

TEST(ZaePackage, AFailedStepIsReported) {
  ScratchFolder scratch;
  // A plain file stands where the package's folder would have to be, so the package cannot be
  // written. The call must return false and leave that file as it was.
  scratch.file("blocked", "a file, not a folder\n");
  EXPECT_FALSE(GonsA_ToZAE(TwoParts(L""), scratch.path("blocked/x.zae").c_str()));
  EXPECT_EQ(file_bytes(scratch.path("blocked")), "a file, not a folder\n");
}

// A package made by another tool: Debian's zip of assimp's document.
TEST(ZaePackage, APackageOfAnotherToolIsRead) {
  const GonsA model = ReadZae(DataFile("zip_three.zae"));
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FFu);
  EXPECT_EQ(Path_GetName(model[2].GetTexture()), L"wood.png");
  EXPECT_TRUE(fs::exists(platform::to_utf8(model[2].GetTexture())));
}

}  // namespace
