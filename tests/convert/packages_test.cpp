#include "convert/packages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "convert/convert3d.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/support/texture_export.h"
#include "model/mesh_convert.h"
#include "tests/convert/convert_fixture.h"
#include "tests/foundation/trace_reader.h"
#include "tests/support/hostile_textures.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

namespace {

std::set<std::string> Members(const std::wstring& archive) {
  std::set<std::string> names;
  const ZipListing listing = Zip_List(archive);
  EXPECT_TRUE(listing.result.ok) << platform::to_utf8(listing.result.error);
  for (const ZipMember& member : listing.members) names.insert(platform::to_utf8(member.name));
  return names;
}

// The archive's files and what each unpacks to.
std::map<std::string, std::string> MemberBytes(const std::wstring& archive) {
  std::map<std::string, std::string> files;
  for (const ZipMember& member : Zip_List(archive).members) {
    if (member.folder) continue;
    std::string& bytes = files[platform::to_utf8(member.name)];
    EXPECT_TRUE(Zip_ReadMember(archive, member.name, {}, &bytes).ok);
  }
  return files;
}

class Packages : public ConvertTest {
 protected:
  // The two-part model, its board textured with a file of the user's.
  d3D_PgonsA UserModel() {
    fs::create_directories(folder / "user");
    fs::copy_file(fs::path(quenta_test::test_data_folder) / "wood.png", folder / "user/wood.png");
    return To_PgonsA(TwoParts(At("user/wood.png")));
  }
};

// The zip package holds the formats the drawing model's predicate accepts,
// never X3D or VRML; the user's texture goes in as a copy and stays where it
// was; the work folders go.
TEST_F(Packages, ZipHoldsTheModelInSeveralFormats) {
  const int before = WorkFilesLeft();
  const d3D_PgonsA model = UserModel();
  Write("file", "");
  EXPECT_EQ(PgonsA_ToZIP(model, At("file/Car.zip")), 0);
  fs::create_directories(folder / "out");
  ASSERT_EQ(PgonsA_ToZIP(model, At("out/Car.zip")), 1);
  const std::set<std::string> members = Members(At("out/Car.zip"));
  for (const char* name :
       {"Car.dae", "Car.3ds", "Car.stl", "Car.dxf", "Car.obj", "Car.mtl", "Car.qmo", "wood.jpg"})
    EXPECT_EQ(members.count(name), 1u) << name;
  for (const std::string& name : members) {
    EXPECT_EQ(name.find(".x3d"), std::string::npos) << name;
    EXPECT_EQ(name.find(".wrl"), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(folder / "user/wood.png"));
  EXPECT_EQ(WorkFilesLeft(), before);
}

TEST_F(Packages, NamesBeyondSevenBitsGiveMembersNamedByTheTime) {
  fs::create_directories(folder / "out");
  ASSERT_EQ(PgonsA_ToZIP(To_PgonsA(TwoParts(L"")), At("out/模型.zip")), 1);
  const std::regex timed(R"(\d{8}_\d{6}\.(dae|3ds|stl|dxf|obj|mtl|qmo))");
  for (const std::string& name : Members(At("out/模型.zip")))
    EXPECT_TRUE(std::regex_match(name, timed)) << name;
}

TEST_F(Packages, ZaeHoldsTheDocumentItsManifestAndTextures) {
  const d3D_PgonsA model = UserModel();
  ASSERT_EQ(PgonsA_ToZAE(model, At("Car.zae")), 1);
  EXPECT_EQ(Members(At("Car.zae")), (std::set<std::string>{"Car.dae", "manifest.xml", "wood.jpg"}));
  EXPECT_TRUE(fs::exists(folder / "user/wood.png"));
}

// The ncs package reports what zipping did, and scales by the size of the
// model: bounds exclusive.
TEST_F(Packages, NocsiReturnsItsRealResultAndScalesByPowersOfTen) {
  const d3D_PgonsA model = To_PgonsA(TwoParts(L""));
  Write("file", "");
  EXPECT_EQ(PgonsA_ToNocsi(model, At("file/m.zip")), 0);
  ASSERT_EQ(PgonsA_ToNocsi(model, At("m.zip")), 1);
  EXPECT_EQ(Members(At("m.zip")), (std::set<std::string>{"m.obj", "m.mtl"}));
  struct Case {
    double diagonal;
    double scale;
  };
  for (const Case& c : {Case{5, 1}, Case{10, 1}, Case{10.5, 0.1}, Case{1000, 0.01},
                        Case{2500, 0.001}, Case{2e6, 1e-6}, Case{1e12, 1e-6}})
    EXPECT_DOUBLE_EQ(Nocsi_Scale(c.diagonal), c.scale) << c.diagonal;
}

// A model may name any file of the user's as its texture. Every package
// takes only the pictures, as JPEG copies, and forms without the rest;
// nothing of the secret reaches a package or the suite's temporary tree.
TEST_F(Packages, TexturesThatAreNoPicturesStayOutOfEveryPackage) {
  ScratchFolder scratch;
  const HostileTextures hostile(scratch);
  fs::create_directories(folder / "out");
  struct Route {
    const char* out;
    std::function<int(const d3D_PgonsA&, const std::wstring&)> make;
  };
  const std::vector<Route> routes = {
      {"m.zae", [](const d3D_PgonsA& m, const std::wstring& out) { return PgonsA_ToZAE(m, out); }},
      {"m.zip", [](const d3D_PgonsA& m, const std::wstring& out) { return PgonsA_ToZIP(m, out); }},
      {"p.zip",
       [](const d3D_PgonsA& m, const std::wstring& out) {
         return PgonsA_ToZIP(m, PartsA(), out, {L"3ds", L"obj", L"x3d", L"stl", L"dxf", L"wrl"});
       }},
      {"n.zip",
       [](const d3D_PgonsA& m, const std::wstring& out) { return PgonsA_ToNocsi(m, out); }},
      // As the programs save a package: the textures copied for the output first.
      {"c.zip",
       [](const d3D_PgonsA& m, const std::wstring& out) {
         d3D_PgonsA copied = m;
         PgonsA_CopyTexture(&copied, out);
         return PgonsA_ToNocsi(copied, out);
       }},
  };
  for (const std::wstring& file : hostile.Models()) {
    const std::string name = platform::to_utf8(Path_GetName(file));
    const d3D_PgonsA model = To_PgonsA(HostileTextures::Read(file));
    std::vector<std::wstring> named;
    PgonsA_ExtractTexture(model, &named);
    ASSERT_EQ(named.size(), hostile.Names().size()) << name;  // the reader kept every name
    for (const Route& route : routes) {
      fs::create_directories(folder / "out" / name);
      const std::wstring out = At("out/" + name + "/" + route.out);
      ASSERT_EQ(route.make(model, out), 1) << name << " " << route.out;
      std::ifstream in(platform::to_utf8(out), std::ios::binary);
      EXPECT_FALSE(
          HostileTextures::HoldsSecret(std::string(std::istreambuf_iterator<char>(in), {})));
      std::set<std::string> pictures;
      for (const auto& [member, bytes] : MemberBytes(out)) {
        EXPECT_FALSE(HostileTextures::HoldsSecret(bytes))
            << name << " " << route.out << " " << member;
        if (member.ends_with(".jpg")) pictures.insert(member);
      }
      EXPECT_EQ(pictures, (std::set<std::string>{"bark.jpg", "leaf.jpg"}))
          << name << " " << route.out;
    }
  }
  EXPECT_EQ(HostileTextures::FilesWithSecret(HostileTextures::SuiteTree()),
            std::vector<std::string>{});
  EXPECT_NE(last_trace_line_with(L"Texture left out, no picture: " + scratch.path("secret/passwd")),
            L"");
}

// The conversion's own exports follow the same rule: the packages they
// make, the files beside them and the texture copy tree hold nothing of a
// file that is no picture.
TEST_F(Packages, ExportsOfTheConversionShipNoSecret) {
  ScratchFolder scratch;
  const HostileTextures hostile(scratch);
  for (const std::wstring& file : hostile.Models()) {
    for (const char* ext : {"3mf", "zae", "amf", "obj"}) {
      fs::remove_all(folder / "ex");
      fs::create_directories(folder / "ex");
      Convert3D convert;
      ASSERT_NE(convert.Import(file.c_str(), 0), 0);
      const std::wstring out = At(std::string("ex/m.") + ext);
      convert.Export(out.c_str(), 1);
      for (const auto& entry : fs::directory_iterator(folder / "ex")) {
        const std::wstring written = platform::from_utf8(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_FALSE(HostileTextures::HoldsSecret(bytes)) << entry.path();
        if (bytes.rfind("PK", 0) != 0) continue;
        for (const auto& [member, inflated] : MemberBytes(written))
          EXPECT_FALSE(HostileTextures::HoldsSecret(inflated)) << entry.path() << " " << member;
      }
    }
  }
  EXPECT_EQ(HostileTextures::FilesWithSecret(HostileTextures::SuiteTree()),
            std::vector<std::string>{});
}

}  // namespace
