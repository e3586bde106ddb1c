#include "convert/archive_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "convert/archive_convert.h"
#include "convert/convert3d.h"
#include "convert/save_dispatch.h"
#include "foundation/file_ops.h"
#include "platform/process.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_bomb.h"

namespace {

// The x of the first position: which of the members was read.
double FirstX(const GonsA& model) {
  return model.empty() || model[0].Positions().empty() ? -1 : model[0].Positions()[0].x;
}
double FirstX(const d3D_PgonsA& model) {
  return model.GetCount() == 0 || model.PartList()[0].Positions().GetCount() == 0
             ? -1
             : model.PartList()[0].Positions()[0].x;
}

fs::path Data(const char* name) { return fs::path(quenta_test::test_data_folder) / name; }

class ArchiveLoad : public ConvertTest {
 protected:
  // A COLLADA model whose first position lies at x.
  void WriteDae(const std::string& name, int x) {
    GonsA model;
    Gons1 part = WoodBoard(L"");
    part.SetPosition({{double(x), 0, 0}, {x + 100.0, 0, 0}, {double(x), 100, 0}});
    model.push_back(part);
    fs::create_directories((folder / name).parent_path());
    ASSERT_TRUE(GonsA_To(model, At(name)));
  }
};

// The zip loaders' own orders: "qmo" first for the vector mesh, "dae"
// first through Convert3D, which also looks into subfolders.
TEST_F(ArchiveLoad, MembersByTheirOrderOfTypes) {
  Write("both/model.obj", TriangleObj(1));
  WriteDae("both/model.dae", 2);
  Zip("both", "both.zip");
  EXPECT_DOUBLE_EQ(FirstX(ZIP_ToGonsA(At("both.zip"))), 2);
  EXPECT_DOUBLE_EQ(FirstX(Zxx_ToPgonsA(At("both.zip"))), 2);

  Write("qmo/model.qmo", TriangleObj(3));
  WriteDae("qmo/model.dae", 4);
  Zip("qmo", "qmo.zip");
  EXPECT_DOUBLE_EQ(FirstX(ZIP_ToGonsA(At("qmo.zip"))), 3);
  EXPECT_DOUBLE_EQ(FirstX(Zxx_ToPgonsA(At("qmo.zip"))), 4);

  Write("deep/sub/model.obj", TriangleObj(5));
  Zip("deep", "deep.zip");
  EXPECT_TRUE(ZIP_ToGonsA(At("deep.zip")).empty());
  EXPECT_DOUBLE_EQ(FirstX(Zxx_ToPgonsA(At("deep.zip"))), 5);

  // An unpacked package is read where it lies.
  WriteDae("unpacked/model.dae", 6);
  EXPECT_DOUBLE_EQ(FirstX(ZAE_ToGonsA(At("unpacked"))), 6);
  EXPECT_TRUE(ZAE_ToGonsA(At("missing.zae")).empty());
}

// Archives in the archive are never opened (so a zip holding itself under
// another name cannot recurse), a member that climbs out refuses the whole
// archive, and every unpacked folder is gone once the load returns.
TEST_F(ArchiveLoad, NestedSelfContainingAndEscapingArchivesLeaveNothing) {
  const int before = WorkFilesLeft();
  Write("inner/model.obj", TriangleObj(1));
  Zip("inner", "inner.zip");
  for (const char* name : {"outer/inner.zip", "outer/inner.zae", "outer/inner.mbl"}) {
    fs::create_directories(folder / "outer");
    fs::copy_file(folder / "inner.zip", folder / name, fs::copy_options::overwrite_existing);
  }
  Zip("outer", "outer.zip");
  fs::copy_file(folder / "outer.zip", folder / "outer/self.mbl");
  Zip("outer", "self.zip");
  for (const char* name : {"outer.zip", "self.zip"}) {
    EXPECT_TRUE(ZIP_ToGonsA(At(name)).empty()) << name;
    EXPECT_EQ(Zxx_ToPgonsA(At(name)).GetCount(), 0) << name;
    Convert3D convert;
    EXPECT_EQ(convert.Import(At(name).c_str(), 0), 0) << name;
  }
  EXPECT_FALSE(To_GonsA(At("inner.zip")).empty());

  fs::copy_file(Data("escape.zip"), folder / "escape.zip");
  EXPECT_TRUE(To_GonsA(At("escape.zip")).empty());
  EXPECT_EQ(Zxx_ToPgonsA(At("escape.zip")).GetCount(), 0);
  EXPECT_EQ(WorkFilesLeft(), before);
}

TEST_F(ArchiveLoad, ArchivesOfOneLoadShareOneByteBudget) {
  Write("model/model.obj", TriangleObj(1));
  Zip("model", "model.zip");
  LoadScope small;
  small.bytesLeft = 10;
  EXPECT_TRUE(ZIP_ToGonsA(At("model.zip"), small).empty());
  LoadScope enough;
  EXPECT_FALSE(ZIP_ToGonsA(At("model.zip"), enough).empty());
  EXPECT_LT(enough.bytesLeft, LoadScope::kByteBudget);
  ASSERT_EQ(enough.folders.size(), 1u);
}

// A 2 MB archive of a 2 GiB STL member: refused on its listing, before
// anything is inflated or unpacked (it was inflated into memory whole,
// then unpacked to disk), by every route, with the reason given.
TEST_F(ArchiveLoad, AZipBombIsRefusedBeforeAnythingIsInflated) {
  const int before = WorkFilesLeft();
  ASSERT_TRUE(quenta_test::WriteZipBomb((folder / "bomb.zip").string(), "model.stl", 2048));
  ASSERT_LT(fs::file_size(folder / "bomb.zip"), std::uintmax_t(4) << 20);
  LoadScope scope;
  EXPECT_TRUE(ZIP_ToGonsA(At("bomb.zip"), scope).empty());
  EXPECT_TRUE(scope.refusal.starts_with(L"archive unpacks too large: to 2147483648 bytes"))
      << scope.refusal;
  EXPECT_EQ(scope.bytesLeft, LoadScope::kByteBudget);
  EXPECT_TRUE(scope.folders.empty());
  EXPECT_EQ(Zxx_ToPgonsA(At("bomb.zip"), scope).GetCount(), 0);
  Convert3D convert;
  EXPECT_EQ(convert.Import(At("bomb.zip").c_str(), 0), 0);
  EXPECT_EQ(convert.Refusal(), scope.refusal);
  EXPECT_TRUE(convert.Folders().empty());
  EXPECT_EQ(WorkFilesLeft(), before);
}

// The routes of one load to one archive (the vector mesh, the array mesh
// through Convert3D, its wire reading) unpack it once between them: each
// unpacked it anew.
TEST_F(ArchiveLoad, OneLoadUnpacksAnArchiveOnce) {
  const int before = WorkFilesLeft();
  // Its member is found, and nothing reads it.
  Write("broken/model.mbl", "no model\n");
  Zip("broken", "broken.zip");
  {
    LoadScope scope;
    EXPECT_TRUE(To_GonsA(At("broken.zip"), scope).empty());
    EXPECT_EQ(Zxx_ToPgonsA(At("broken.zip"), scope).GetCount(), 0);
    Convert3D convert;
    EXPECT_EQ(convert.Import(At("broken.zip").c_str(), 1, scope), 0);
    // The one folder the load unpacked is the same in every route.
    ASSERT_FALSE(scope.folders.empty());
    for (const auto& unpacked : scope.folders) EXPECT_EQ(unpacked, scope.folders.front());
    EXPECT_TRUE(convert.Folders().empty());
    EXPECT_TRUE(scope.refusal.empty());
  }
  EXPECT_EQ(WorkFilesLeft(), before);
}

// An archive's one STL file at its root is read in memory: the same model
// as from the file itself, within the load's byte budget, and no folder.
// Anything else the search would read first is unpacked as before.
TEST_F(ArchiveLoad, AnArchivedStlIsReadWithoutUnpacking) {
  const std::string solid =
      "solid t\nfacet normal 0 0 1\nouter loop\nvertex 7 0 0\nvertex 8 0 0\nvertex 7 1 0\n"
      "endloop\nendfacet\nendsolid t\n";
  Write("stl/model.stl", solid);
  Zip("stl", "stl.zip");
  LoadScope scope;
  const GonsA zipped = ZIP_ToGonsA(At("stl.zip"), scope);
  EXPECT_TRUE(scope.folders.empty());
  EXPECT_EQ(scope.bytesLeft, LoadScope::kByteBudget - solid.size());
  const GonsA plain = To_GonsA(At("stl/model.stl"));
  ASSERT_EQ(zipped.size(), plain.size());
  EXPECT_EQ(zipped[0].Positions(), plain[0].Positions());
  EXPECT_EQ(zipped.GetName(), At("stl.zip"));
  LoadScope small;
  small.bytesLeft = solid.size() - 1;
  EXPECT_TRUE(ZIP_ToGonsA(At("stl.zip"), small).empty());

  // Two STL files, or a type the search tries first: unpacked.
  Write("stl/other.stl", solid);
  Write("both/model.stl", solid);
  Write("both/model.obj", TriangleObj(1));
  Zip("stl", "two.zip");
  Zip("both", "both.zip");
  for (const char* name : {"two.zip", "both.zip"}) {
    LoadScope unpacked;
    EXPECT_FALSE(ZIP_ToGonsA(At(name), unpacked).empty()) << name;
    EXPECT_EQ(unpacked.folders.size(), 1u) << name;
  }
}

// A binary STL file of two long runs of colour, its corners shared in a grid.
std::string LargeStl() {
  const auto f32 = [](std::string& out, float f) {
    out.append(reinterpret_cast<const char*>(&f), sizeof f);
  };
  constexpr std::uint32_t kFacets = 100000;
  std::string bytes(80, '\0');
  bytes.append(reinterpret_cast<const char*>(&kFacets), 4);
  for (std::uint32_t t = 0; t < kFacets; ++t) {
    const float x = float(t / 2 % 300), y = float(t / 600), z = t % 3 == 0 ? -0.0f : 0.0f;
    for (const float v : {0.0f, 0.0f, t % 2 == 0 ? 1.0f : -1.0f, x, y, z, x + 1, y, z, x, y + 1, z})
      f32(bytes, v);
    const std::uint16_t color = t < 60000 ? 0x801F : 0xFC00;
    bytes.append(reinterpret_cast<const char*>(&color), 2);
  }
  return bytes;
}

// A large member is inflated on a thread of its own while its records are
// merged: the same model as from the file itself, whoever packed it (the
// suite in blocks or Debian's zip in one stream). A member damaged inside
// its packed bytes gives no model and leaves nothing behind.
TEST_F(ArchiveLoad, AnArchivedStlGivesTheModelOfItsFile) {
  const int before = WorkFilesLeft();
  Write("large/model.stl", LargeStl());
  const GonsA plain = To_GonsA(At("large/model.stl"));
  ASSERT_EQ(plain.size(), 2u);
  Zip("large", "ours.zip");
  std::vector<std::string> archives{"ours.zip"};
  if (const std::wstring zip = platform::find_program(L"zip"); !zip.empty()) {
    platform::StartRequest request;
    request.program = zip;
    request.arguments = {L"-q", L"-j", At("debian.zip"), At("large/model.stl")};
    ASSERT_EQ(platform::run_and_wait(request), 0);
    archives.push_back("debian.zip");
  }
  for (const std::string& name : archives) {
    LoadScope scope;
    const GonsA zipped = ZIP_ToGonsA(At(name), scope);
    EXPECT_TRUE(scope.folders.empty()) << name;
    ASSERT_EQ(zipped.size(), plain.size()) << name;
    for (std::size_t part = 0; part < plain.size(); ++part) {
      EXPECT_EQ(zipped[part].GetColor(), plain[part].GetColor()) << name;
      EXPECT_EQ(zipped[part].Polys(), plain[part].Polys()) << name;
      for (const auto& [got, want] :
           {std::pair(&zipped[part].Positions(), &plain[part].Positions()),
            std::pair(&zipped[part].Normals(), &plain[part].Normals())}) {
        ASSERT_EQ(got->size(), want->size()) << name;
        EXPECT_EQ(std::memcmp(got->data(), want->data(), got->size() * sizeof(*got)[0]), 0) << name;
      }
    }

    std::string bytes;
    {
      std::ifstream in(folder / name, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes[bytes.size() / 2] = char(~bytes[bytes.size() / 2]);
    Write("damaged.zip", bytes);
    LoadScope damaged;
    EXPECT_TRUE(ZIP_ToGonsA(At("damaged.zip"), damaged).empty()) << name;
    EXPECT_TRUE(damaged.folders.empty()) << name;
  }
  EXPECT_EQ(WorkFilesLeft(), before);
}

// A model read from an archive keeps its textures where they were unpacked
// until the Convert3D that read it lets go of it.
TEST_F(ArchiveLoad, TexturesOfAnArchiveLiveAsLongAsTheModel) {
  const int before = WorkFilesLeft();
  fs::create_directories(folder / "textured");
  for (const char* name : {"three.obj", "three.mtl", "wood.png"})
    fs::copy_file(Data(name), folder / "textured" / name);
  Zip("textured", "textured.zip");
  std::wstring texture;
  {
    Convert3D convert;
    ASSERT_NE(convert.Import(At("textured.zip").c_str(), 0), 0);
    for (const d3D_Pgons1& part : convert.PgonsA().PartList())
      if (!part.GetTexture().empty()) texture = part.GetTexture();
    ASSERT_FALSE(texture.empty());
    EXPECT_TRUE(File_IsExist(texture));
    ASSERT_EQ(convert.Folders().size(), 1u);
    EXPECT_TRUE(convert.Folders()[0]->Holds(texture));
    Convert3D copy = convert;
    convert.Clear();
    EXPECT_TRUE(File_IsExist(texture));
  }
  EXPECT_FALSE(File_IsExist(texture));
  EXPECT_EQ(WorkFilesLeft(), before);
}

TEST_F(ArchiveLoad, ManifestNamesTheDocument) {
  ASSERT_TRUE(ZAE_manifest(At("model.dae")));
  std::ifstream in(folder / "manifest.xml", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<dae_root>model.dae</dae_root>\r\n");
}

}  // namespace
