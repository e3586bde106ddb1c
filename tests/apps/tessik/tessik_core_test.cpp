/*
 * Checks the saving side of Tessik: the names and filters it proposes, its layout helpers, and the
 * files that a save leaves on disk. The save tests share a fixture that makes a user folder with a
 * texture and a two-part model in memory; they save it under many names, then read outputs back,
 * list archive members or load the page in a browser. The last two tests work as a pair: one
 * starts the other in a process of its own and looks at the user's folder after that process has
 * ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "apps/tessik/library_profile.h"
#include "apps/tessik/save_commands.h"
#include "apps/tessik/save_names.h"
#include "apps/tessik/view_helpers.h"
#include "convert/archive_convert.h"
#include "convert/load_dispatch.h"
#include "draw2d/parts_preview.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/suite_folders.h"
#include "model/mesh_convert.h"
#include "model/parts_mesh_convert.h"
#include "platform/text_codec.h"
#include "settings/profile.h"
#include "tests/formats/vrml_x3d_web/headless_browser.h"
#include "tests/formats/vrml_x3d_web/local_web_server.h"
#include "tests/support/fresh_process.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"
#include "tests/view/fake_window.h"
#include "view/preview_image.h"

namespace {

namespace fs = std::filesystem;

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The texture of the convert tests' fixtures.
fs::path wood_png() {
  // Three steps up from the data folder, then down again: /t/a/b/c would give
  // /t/convert/data/wood.png.
  return fs::path(quenta_test::test_data_folder).parent_path().parent_path().parent_path() /
         "convert/data/wood.png";
}

// A set, so the order of members in the archive does not matter. A failed listing is reported, but
// the test goes on with whatever members it gave.
std::set<std::string> members(const fs::path& archive) {
  std::set<std::string> names;
  const ZipListing listing = Zip_List(W(archive));
  EXPECT_TRUE(listing.result.ok) << platform::to_utf8(listing.result.error);
  for (const ZipMember& member : listing.members) names.insert(platform::to_utf8(member.name));
  return names;
}

TEST(TessikNames, DefaultNamesFiltersAndTheStoredSaveType) {
  EXPECT_EQ(ChangeChar_(L"a.b.c"), L"a_b_c");
  EXPECT_EQ(ChangeChar_(L"plain"), L"plain");
  // The save name keeps the folder and turns the dot before the extension into an underscore too.
  // The title name drops the extension first: a.b.obj becomes a.b, then a_b, then a_b.html.
  EXPECT_EQ(Tessik_DefaultSaveName(L"/d/model.obj"), L"/d/model_obj");
  EXPECT_EQ(Tessik_DefaultTitleName(L"/d/a.b.obj", L".html"), L"/d/a_b.html");
  const std::wstring rest =
      L"3DS|*.3ds|OBJ|*.obj|DAE|*.dae|X3D|*.x3d|QPX|*.qpx|qmo|*.qmo|qx3|*.qx3|qg3|*.qg3|"
      L"すべてのファイル (*.*)|*.*||";
  // The chosen type goes in front of the fixed list; with -1, nothing chosen, qg3 takes that
  // place.
  EXPECT_EQ(Tessik_SaveFilter(kSave3mf), L"3MF|*.3mf|" + rest);
  EXPECT_EQ(Tessik_SaveFilter(-1), L"qg3|*.qg3|" + rest);

  Profile settings(L"");
  EXPECT_EQ(Tessik_LoadSaveType(settings), -1);
  Tessik_StoreSaveType(settings, kSaveAmf);
  EXPECT_EQ(Tessik_LoadSaveType(settings), kSaveAmf);
  EXPECT_EQ(settings.GetStr(L"CTessikDlg\\2013_05", L"SaveTypeS", L""), L"amf");
}

TEST(TessikView, EyeCommandRepaintsAndChildrenFollowAnchoredEdges) {
  quenta_test::FakeWindow window;
  EyeChg eye;
  eye.Init(&window, Eye());
  const int before = window.invalidations;
  EXPECT_EQ(eye.CommandChg(), 1);
  EXPECT_EQ(window.invalidations, before + 1);

  // 10 * 96 / 25.4 is 37.8 and 0.5 * 96 / 25.4 is 1.9: the fraction is cut off, not rounded.
  EXPECT_EQ(Fit_MarginPixels(0.5, 96), 1);
  EXPECT_EQ(Fit_MarginPixels(10, 96), 37);
  // Anchored edges follow the parent less the margin: left 0 + 2 = 2, right 800 - 3 = 797, bottom
  // 600 - 4 = 596. The top is not anchored and keeps its 40.
  const platform::Rect placed =
      Fit_Rect({0, 0, 800, 600}, {5, 40, 100, 100},
               W_anchor_left | W_anchor_right | W_anchor_bottom, {2, 2, 3, 4});
  EXPECT_EQ(placed, (platform::Rect{2, 40, 797, 596}));
}

// A fresh folder per test, with the user's own files under user/ and a model whose path lies
// there. ExpectSaved covers a save that must succeed without notices.
class TessikSave : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() /
        ("tessik_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of a broken run go first: copy_file fails on a target that exists.
    fs::remove_all(folder);
    fs::create_directories(folder / "user");
    fs::copy_file(wood_png(), folder / "user/wood.png");
    model.path = At("user/two.obj");
    model.mesh = To_PgonsA(TwoParts(At("user/wood.png")));
    std::ofstream(folder / "user/two.obj") << "the user's file";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::wstring At(const std::string& name) const { return W(folder / name); }

  // Saves and expects a written file with its preview.
  void ExpectSaved(const std::string& name, int saveType = kSaveZae) {
    const TessikOutcome outcome = Tessik_Save(model, At(name), saveType, {});
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_EQ(outcome.result, TessikOutcome::written) << name;
    EXPECT_TRUE(outcome.notices.empty()) << name;
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }

  fs::path folder;
  TessikModel model;
};

// Every output of the Save button, read back by our own readers: both
// parts (the quadrilateral and the triangle) come back.
TEST_F(TessikSave, EverySaveTypeReadsBack) {
  // A save does not make the folder it writes to, so it has to be there first.
  fs::create_directories(folder / "out");
  for (const char* name :
       {"out/m.zae", "out/m.stl", "out/m.amf", "out/m.3mf", "out/m.3ds", "out/m.obj", "out/m.dae",
        "out/m.x3d", "out/m.qmo", "out/m.qx3", "out/m.ply", "out/m.wrl"}) {
    ExpectSaved(name);
    if (std::string(name).ends_with(".zae")) {
      EXPECT_EQ(Zxx_ToPgonsA(At(name)).GetCount(), 2) << name;
      continue;
    }
    const GonsA back = To_GonsA(At(name));
    int polygons = 0;
    for (const Gons1& part : back) polygons += part.GetCountPoly();
    // The parts are a quadrilateral and a triangle: 2 polygons where a format keeps them, 3 where
    // the quadrilateral is split into triangles, so the check is a lower bound.
    EXPECT_GE(polygons, 2) << name;
  }
  ExpectSaved("out/m.qpx");
  PartsA_C3D drawing;
  ASSERT_EQ(drawing.ImportTxt(At("out/m.qpx").c_str()), 1);
  EXPECT_GE(drawing.GetFaceCount(), 2);
  // No hidden work folder stays beside the outputs.
  for (const auto& entry : fs::directory_iterator(folder / "out"))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// For a .zip name the save type decides: kSaveZip packs one DAE with its texture, while kSaveStl
// packs the whole range of formats. The PNG texture goes in as wood.jpg, and the user's own
// wood.png stays where it was.
TEST_F(TessikSave, ZipHoldsEveryFormatUnlessTheZipTypeIsChosen) {
  ExpectSaved("all.zip", kSaveStl);
  const std::set<std::string> all = members(folder / "all.zip");
  for (const char* name : {"all.dae", "all.3ds", "all.obj", "all.mtl", "all.x3d", "all.stl",
                           "all.dxf", "all.wrl", "wood.jpg"})
    EXPECT_EQ(all.count(name), 1u) << name;
  EXPECT_GE(Zxx_ToPgonsA(At("all.zip")).GetCount(), 1);

  ExpectSaved("dae.zip", kSaveZip);
  EXPECT_EQ(members(folder / "dae.zip"), (std::set<std::string>{"dae.dae", "wood.jpg"}));
  EXPECT_TRUE(fs::exists(folder / "user/wood.png"));
}

TEST_F(TessikSave, AsksBeforeReplacingAndRefusesWhatNoWriterTakes) {
  std::ofstream(folder / "old.stl") << "old";
  std::vector<std::wstring> asked;
  const auto no = [&](const std::wstring& path) {
    asked.push_back(path);
    return false;
  };
  EXPECT_EQ(Tessik_Save(model, At("old.stl"), kSaveStl, no).result, TessikOutcome::cancelled);
  EXPECT_EQ(asked, std::vector<std::wstring>{At("old.stl")});
  EXPECT_EQ(file_text(folder / "old.stl"), "old");
  const auto yes = [](const std::wstring&) { return true; };
  EXPECT_EQ(Tessik_Save(model, At("old.stl"), kSaveStl, yes).result, TessikOutcome::written);
  EXPECT_NE(file_text(folder / "old.stl"), "old");

  // The default name has no extension: no writer takes it.
  const TessikOutcome plain = Tessik_Save(model, At("two_obj"), kSaveZae, {});
  EXPECT_EQ(plain.result, TessikOutcome::failed);
  EXPECT_EQ(plain.notices,
            std::vector<std::wstring>{L"この形式はサポートしていません\n" + At("two_obj")});
  // A place that takes no file (a folder that is not there, a file in the
  // folder's place): said so for each output, nothing written anywhere.
  std::ofstream(folder / "blocker") << "a file";
  // The folder none does not exist and blocker is a plain file, so nothing can be created below
  // either. Packages and single models are both tried because each must end in the same single
  // notice.
  for (const char* name : {"none/m.zip", "blocker/m.stl", "blocker/m.zae", "blocker/m.obj"}) {
    const TessikOutcome missing = Tessik_Save(model, At(name), kSaveZae, {});
    EXPECT_EQ(missing.result, TessikOutcome::failed) << name;
    EXPECT_EQ(missing.notices, std::vector<std::wstring>{L"ファイルに保存できません\n" + At(name)});
  }
  EXPECT_EQ(Tessik_SaveNocsi(model, At("blocker/n"), {}).notices,
            std::vector<std::wstring>{L"ファイルに保存できません\n" + At("blocker/n.zip")});
  EXPECT_FALSE(fs::exists(folder / "none"));
  // Nothing loaded: nothing happens.
  TessikModel empty;
  EXPECT_EQ(Tessik_Save(empty, At("m.stl"), kSaveStl, {}).result, TessikOutcome::nothing);
}

TEST_F(TessikSave, SharingServicePackageGetsItsExtension) {
  const TessikOutcome outcome = Tessik_SaveNocsi(model, At("shared"), {});
  ASSERT_EQ(outcome.result, TessikOutcome::written);
  const std::set<std::string> names = members(folder / "shared.zip");
  EXPECT_EQ(names.count("shared.obj"), 1u);
  EXPECT_EQ(names.count("shared.mtl"), 1u);
}

// A save draws its output's preview once and nothing for the members of a
// package: the zip of every format and the sharing service's package drew
// the mesh for their members too, then again for the output.
TEST_F(TessikSave, EachSaveDrawsItsOutputsPreviewOnce) {
  // -1 is no save type here: it picks Tessik_SaveNocsi in the loop below.
  const std::pair<const char*, int> saves[] = {{"one.zae", kSaveZae}, {"one.stl", kSaveZae},
                                               {"one.obj", kSaveZae}, {"all.zip", kSaveStl},
                                               {"dae.zip", kSaveZip}, {"share.zip", -1}};
  for (const auto& [name, saveType] : saves) {
    // The counters run on from one save to the next, so each save is measured against the values
    // just before it.
    const std::uint64_t meshes = Mesh_PictureRenderings();
    const std::uint64_t drawings = PartsA_PreviewRecordings();
    const TessikOutcome outcome = saveType == -1 ? Tessik_SaveNocsi(model, At(name), {})
                                                 : Tessik_Save(model, At(name), saveType, {});
    ASSERT_EQ(outcome.result, TessikOutcome::written) << name;
    EXPECT_TRUE(fs::is_regular_file(platform::to_utf8(outcome.preview))) << name;
    EXPECT_EQ(Mesh_PictureRenderings() - meshes, 1u) << name;
    EXPECT_EQ(PartsA_PreviewRecordings(), drawings) << name;
  }
}

// The web page with its model beside it, read back and shown in Chromium.
TEST_F(TessikSave, WebPageReadsBackAndShowsInChromium) {
  fs::create_directories(folder / "www/site");
  // The page refers to two.qmo by a relative name, so both lie in www/site. The server's root is
  // www, and the browser then finds the model beside /site/two.html.
  ASSERT_EQ(Tessik_SaveWebPage(model, At("www/site/two.html"), {}).result, TessikOutcome::written);
  EXPECT_GE(To_GonsA(At("www/site/two.qmo")).size(), 2u);
  EXPECT_NE(file_text(folder / "www/site/two.html").find("\"two.qmo\""), std::string::npos);

  LocalWebServer server(folder / "www");
  ASSERT_NE(server.Port(), 0);
  const BrowserResult result = LoadInChromium(server.Url("/site/two.html"), folder);
  EXPECT_EQ(BodyData(result.dom, "m3-status"), "loaded") << result.dom << result.log;
  EXPECT_FALSE(HasScriptError(result.log)) << result.log;
}

// Run in a process of its own: its end runs the deferred deletions, which
// must leave every file in the user's folder alone.
TEST(TessikPackages, DISABLED_PackagesInTheUsersFolder) {
  // The DISABLED_ prefix keeps this out of an ordinary run; the test below starts it by its full
  // name once the user's folder is ready.
  QUENTA_FRESH_PROCESS_ONLY();
  Tessik_InstallLibraryProfile();
  // Has to be the same path as in the test below, which creates the folder and puts wood.png
  // there.
  const fs::path user = fs::path(platform::to_utf8(GetTmpPath())) / "tessik_user";
  TessikModel model;
  model.path = W(user / "two.obj");
  model.mesh = To_PgonsA(TwoParts(W(user / "wood.png")));
  for (const char* name : {"two.zae", "two.zip", "two.stl", "two.wrl"})
    ASSERT_EQ(Tessik_Save(model, W(user / name), kSaveZae, {}).result, TessikOutcome::written)
        << name;
  ASSERT_EQ(Tessik_SaveNocsi(model, W(user / "ncs"), {}).result, TessikOutcome::written);
  ASSERT_EQ(Tessik_SaveWebPage(model, W(user / "two.html"), {}).result, TessikOutcome::written);
  PartsA_C3D drawing;
  drawing = PgonsA_ToPartsA(model.mesh);
  ASSERT_EQ(drawing.Export(W(user / "drawing.wrl").c_str()), 1);
}

TEST(TessikPackages, NeverRegisterAUsersFileForDeletion) {
  const fs::path user = fs::path(platform::to_utf8(GetTmpPath())) / "tessik_user";
  fs::remove_all(user);
  fs::create_directories(user);
  fs::copy_file(wood_png(), user / "wood.png");
  std::ofstream(user / "two.obj") << "the user's file";
  // The other process has to be over before the files are looked up, since its deferred deletions
  // run at its end.
  ASSERT_TRUE(
      quenta_test::run_in_fresh_process("TessikPackages.DISABLED_PackagesInTheUsersFolder"));
  for (const char* name : {"two.obj", "wood.png", "two.zae", "two.zip", "two.stl", "two.wrl",
                           "ncs.zip", "two.html", "two.qmo"})
    EXPECT_TRUE(fs::is_regular_file(user / name)) << name;
  // Saved models go through the mesh writers; the drawing model itself
  // writes VRML 1.0 in the packager.
  EXPECT_EQ(file_text(user / "two.wrl").rfind("#VRML V2.0 utf8", 0), 0u);
  // Searching backwards from position 0 can match at the start alone, so this asks whether the
  // text begins with the header.
  EXPECT_EQ(file_text(user / "drawing.wrl").rfind("#VRML V1.0 ascii\n", 0), 0u);
  fs::remove_all(user);
}

}  // namespace
