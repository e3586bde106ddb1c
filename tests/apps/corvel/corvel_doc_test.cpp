#include "apps/corvel/corvel_doc.h"

#include "apps/common/command_ids.h"
#include "apps/corvel/corvel_tables.h"
#include "apps/corvel/corvel_view.h"
#include "convert/convert3d.h"
#include "convert/save_dispatch.h"
#include "foundation/cache_file.h"
#include "platform/host.h"
#include "settings/profile.h"
#include "tests/support/answering_host.h"
#include "tests/support/files_with_notices.h"
#include "tests/support/posted_calls.h"
#include "tests/support/test_data.h"
#include "tests/view/fake_window.h"
#include "view/eye_change.h"
#include "view/recent_file_mf.h"
#include "view/view_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using RecordingHost = quenta_test::AnsweringHost;

constexpr char kCubeStl[] = "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl";

class CorvelDoc : public ::testing::Test {
 protected:
  CorvelDoc() : scoped(host) {
    folder =
        fs::path(std::getenv("TMPDIR")) /
        ("corvel-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
    // Each test starts with an empty list, numbered as the program numbers it.
    Profile(L"").SetStr(L"RecentFileMF\\DAT", nullptr, nullptr);
    Profile(L"").SetStr(L"RecentFileMF\\EMF", nullptr, nullptr);
    recent.Read();
    recent.SetStartID(corvel::ID_RECENT_FIRST);
    previous = view::SetAppRecentFile(&recent);
  }
  ~CorvelDoc() override {
    view::SetAppRecentFile(previous);
    fs::remove_all(folder);
  }

  // A copy of a repository fixture in the test's folder.
  std::wstring Fixture(const std::string& relative, const std::string& name) {
    const fs::path target = folder / name;
    fs::copy_file(quenta_test::source_root() / relative, target,
                  fs::copy_options::overwrite_existing);
    return target.wstring();
  }
  std::wstring Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).wstring();
  }

  RecordingHost host;
  platform::ScopedHost scoped;
  fs::path folder;
  view::RecentFileMF recent{L"RecentFileMF", 30};
  view::RecentFileMF* previous = nullptr;
};

// Two triangles in the plane z = 0.
constexpr char kFlatStl[] =
    "solid flat\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n   vertex 10 10 0\n"
    "  endloop\n endfacet\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 10 10 0\n   vertex 0 10 0\n"
    "  endloop\n endfacet\n"
    "endsolid flat\n";

// Two lines in the plane z = 0.
constexpr char kLines2D[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
    "0\nLINE\n8\n0\n10\n10\n20\n0\n30\n0\n11\n0\n21\n10\n31\n0\n"
    "0\nENDSEC\n0\nEOF\n";

// Two lines with depth and nothing else.
constexpr char kLines3D[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n10\n"
    "0\nLINE\n8\n0\n10\n10\n20\n0\n30\n0\n11\n0\n21\n10\n31\n5\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(CorvelDoc, OpensSeveralFilesEachIntoItsOwnDocument) {
  const std::pair<const char*, const char*> files[] = {
      {kCubeStl, "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "cube.obj"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
      {"tests/formats/dxf/data/golden_2d.dxf", "plan.dxf"},
  };
  Write("lines.dxf", kLines2D);
  std::vector<std::unique_ptr<CCorvelDoc>> docs;
  for (const auto& [source, name] : files) {
    auto& doc = *docs.emplace_back(std::make_unique<CCorvelDoc>());
    EXPECT_TRUE(doc.OnOpenDocument(Fixture(source, name))) << name;
    EXPECT_GT(doc.Parts().GetCount(), 0) << name;
    EXPECT_EQ(doc.GetPathName(), (folder / name).wstring());
  }
  EXPECT_TRUE(host.boxes.empty());
  // Every open went to the recent files, the last one first.
  ASSERT_EQ(recent.Entries().size(), std::size(files));
  EXPECT_EQ(recent.Entries().front().data, (folder / "plan.dxf").wstring());
  EXPECT_EQ(recent.Entries().back().data, (folder / "cube.stl").wstring());
  // Each document keeps its own model.
  EXPECT_NE(docs[0]->Parts().GetExtent().H(), 0);
  CCorvelDoc lines;
  ASSERT_TRUE(lines.OnOpenDocument((folder / "lines.dxf").wstring()));
  EXPECT_EQ(lines.Parts().GetExtent().H(), 0);
}

TEST_F(CorvelDoc, AFileNothingReadsIsRefusedWithItsPath) {
  CCorvelDoc doc;
  const std::wstring path = Write("notes.xyz", "just words\n");
  EXPECT_FALSE(doc.OnOpenDocument(path));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], L"この形式はサポートしていません\n" + path);
  EXPECT_TRUE(doc.IsEmpty());
  // A file that is not there cannot be read.
  const std::wstring missing = (folder / "missing.stl").wstring();
  EXPECT_FALSE(doc.OnOpenDocument(missing));
  EXPECT_EQ(host.boxes.back(), L"ファイルを開くことができません......." + missing);
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_TRUE(recent.Entries().empty());
}

// A file that is not what its name says, is cut short, or holds nothing
// the readers take: one message each, and only what was read opens.
TEST_F(CorvelDoc, FilesThatAreNotWhatTheirNamesSayGetTheirMessage) {
  for (const quenta_test::FileWithNotice& file : quenta_test::WriteFilesWithNotices(folder)) {
    SCOPED_TRACE(file.path);
    host.boxes.clear();
    CCorvelDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(file.path.wstring()), file.opens);
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{file.notice});
    EXPECT_EQ(doc.IsEmpty(), !file.opens);
  }
}

// A file typed relative to the current folder is kept by its one absolute
// name: in the document, the recent files and the preview cache alike.
TEST_F(CorvelDoc, ARelativeNameIsKeptAbsolute) {
  const std::wstring cube = Fixture(kCubeStl, "cube.stl");
  const fs::path before = fs::current_path();
  fs::create_directories(folder / "sub");
  fs::current_path(folder / "sub");
  CCorvelDoc doc;
  const bool opened = doc.OnOpenDocument(L"./../sub/../cube.stl");
  fs::current_path(before);
  ASSERT_TRUE(opened);
  EXPECT_EQ(doc.GetPathName(), cube);
  ASSERT_EQ(recent.Entries().size(), 1u);
  EXPECT_EQ(recent.Entries()[0].data, cube);
  EXPECT_EQ(recent.Entries()[0].emf, CacheFile::GetCF_Name(cube.c_str(), 0));
}

// The drawing model of a solid gets convex faces and edges on open; one
// without depth, without faces or with edges already is kept as read.
TEST_F(CorvelDoc, DrawingModelIsMergedOnlyForASolidWithoutEdges) {
  CCorvelDoc cube;
  ASSERT_TRUE(cube.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  EXPECT_EQ(cube.Parts().GetFaceCount(), 6);  // twelve triangles, six squares
  EXPECT_GT(cube.Parts().GetEdgeCount(), 0);

  CCorvelDoc lines;
  ASSERT_TRUE(lines.OnOpenDocument(Write("lines.dxf", kLines3D)));
  EXPECT_NE(lines.Parts().GetExtent().H(), 0);
  EXPECT_EQ(lines.Parts().GetFaceCount(), 0);
  EXPECT_EQ(lines.Parts().GetEdgeCount(), 0);

  // The cube's drawing saved with its edges comes back as it was.
  const std::wstring qpx = (folder / "cube.qpx").wstring();
  ASSERT_TRUE(cube.SaveAs(qpx));
  CCorvelDoc again;
  ASSERT_TRUE(again.OnOpenDocument(qpx));
  EXPECT_EQ(again.Parts().GetFaceCount(), cube.Parts().GetFaceCount());
  EXPECT_EQ(again.Parts().GetEdgeCount(), cube.Parts().GetEdgeCount());
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CorvelDoc, SaveAsWritesEveryFormatTheDispatchSaves) {
  CCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  const char* extensions[] = {"obj", "wrl", "x3dv", "x3d", "ac",  "ply", "nxr", "amf",
                              "3mf", "mqo", "3ds",  "dae", "zae", "stl", "qx3", "qmo",
                              "qpl", "dxf", "svg",  "qpx", "off", "qg3", "html"};
  for (const char* ext : extensions) {
    const std::wstring out = (folder / (std::string("out.") + ext)).wstring();
    if (!Convert3D::IsSupportSave(out.c_str())) continue;
    SCOPED_TRACE(ext);
    ASSERT_TRUE(doc.SaveAs(out));
    EXPECT_EQ(doc.GetPathName(), out);
    EXPECT_EQ(recent.Entries().front().data, out);
    EXPECT_EQ(doc.IsSaveEnabled(), ext == std::string("qmo") || ext == std::string("qx3"));
    // Read back by our own readers where the suite opens the format.
    if (!Convert3D_IsSupportOpen(out)) continue;
    CCorvelDoc back;
    ASSERT_TRUE(back.OnOpenDocument(out));
    const bool drawing = ext == std::string("svg") || ext == std::string("dxf") ||
                         ext == std::string("qpx") || ext == std::string("qpl");
    if (drawing)
      EXPECT_GT(back.Parts().GetCount(), 0);
    else
      EXPECT_EQ(back.Mesh().GetExtent().W(), doc.Mesh().GetExtent().W());
  }
  EXPECT_TRUE(host.boxes.empty());
  // Saving never changes the opened file.
  EXPECT_EQ(Read(folder / "cube.stl"), Read(quenta_test::source_root() / kCubeStl));
}

// Several parts on one texture: each part names it, and each gets it back
// from the saved 3MF package, not only the first that names it.
TEST_F(CorvelDoc, EveryPartOfA3mfSaveKeepsItsTexture) {
  Fixture("tests/convert/data/wood.png", "wood.png");
  Write("boards.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd wood.png\n");
  std::string obj = "mtllib boards.mtl\nvt 0 0\nvt 1 0\nvt 1 1\n";
  for (int board = 0; board < 3; ++board) {
    const std::string x = std::to_string(2 * board);
    obj += "v " + x + " 0 0\nv " + x + ".5 0 0\nv " + x + ".5 1 " + x + "\n";
    obj += "o Board" + x + "\nusemtl Wood\n";
    const std::string n = std::to_string(3 * board + 1);
    obj += "f " + n + "/1 " + std::to_string(3 * board + 2) + "/2 " +
           std::to_string(3 * board + 3) + "/3\n";
  }
  CCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Write("boards.obj", obj)));
  ASSERT_EQ(doc.Mesh().GetCount(), 3);
  const std::wstring saved = (folder / "boards.3mf").wstring();
  ASSERT_TRUE(doc.SaveAs(saved));
  CCorvelDoc back;
  ASSERT_TRUE(back.OnOpenDocument(saved));
  ASSERT_EQ(back.Mesh().GetCount(), 3);
  for (int i = 0; i < back.Mesh().GetCount(); ++i) {
    const std::wstring texture = back.Mesh()[i].GetTexture();
    EXPECT_EQ(fs::path(texture).filename(), "wood.png") << i;
    EXPECT_TRUE(fs::is_regular_file(texture)) << i;
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CorvelDoc, SaveIsEnabledOnlyForTheSuitesOwnForms) {
  CCorvelDoc doc;
  EXPECT_FALSE(doc.IsSaveEnabled());  // a new document has no file
  ASSERT_TRUE(doc.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  EXPECT_FALSE(doc.IsSaveEnabled());
  ASSERT_TRUE(doc.SaveAs((folder / "copy.stl").wstring()));
  EXPECT_FALSE(doc.IsSaveEnabled());
  ASSERT_TRUE(doc.SaveAs((folder / "Cube.QMO").wstring()));
  EXPECT_TRUE(doc.IsSaveEnabled());

  // Save writes the qmo file again.
  CCorvelDoc qmo;
  ASSERT_TRUE(qmo.OnOpenDocument((folder / "Cube.QMO").wstring()));
  EXPECT_TRUE(qmo.IsSaveEnabled());
  fs::remove(folder / "Cube.QMO");
  ASSERT_TRUE(qmo.OnSaveDocument(qmo.GetPathName()));
  EXPECT_GT(fs::file_size(folder / "Cube.QMO"), 0u);
}

TEST_F(CorvelDoc, SaveAsAsksBeforeReplacingAndKeepsTheOldFileOnFailure) {
  CCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  const fs::path target = folder / "kept.obj";
  std::ofstream(target) << "keep";
  host.answer = platform::id_no;
  EXPECT_FALSE(doc.SaveAs(target.wstring()));
  EXPECT_EQ(Read(target), "keep");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], target.wstring() + L"\nは既にあります。上書きしますか?");
  EXPECT_EQ(doc.GetPathName(), (folder / "cube.stl").wstring());

  host.answer = platform::id_yes;
  EXPECT_TRUE(doc.SaveAs(target.wstring()));
  EXPECT_NE(Read(target).find("f "), std::string::npos);

  // A name without an extension gets the document type's.
  EXPECT_TRUE(doc.SaveAs((folder / "plain").wstring()));
  EXPECT_TRUE(fs::exists(folder / "plain.qmo"));
  EXPECT_EQ(doc.GetPathName(), (folder / "plain.qmo").wstring());

  // A type nothing writes: the notice with the path; the old file and the
  // document stay as they were.
  std::ofstream(folder / "kept.xyz") << "keep";
  host.boxes.clear();
  EXPECT_FALSE(doc.SaveAs((folder / "kept.xyz").wstring()));
  ASSERT_EQ(host.boxes.size(), 2u);  // the question, then the notice
  EXPECT_EQ(host.boxes[1], L"この形式では保存できません\n" + (folder / "kept.xyz").wstring());
  EXPECT_EQ(Read(folder / "kept.xyz"), "keep");
  EXPECT_EQ(doc.GetPathName(), (folder / "plain.qmo").wstring());

  // A place that takes no file (a folder stands in the file's place, or in
  // its folder's): said so, and nothing is left there.
  fs::create_directory(folder / "busy.stl");
  std::ofstream(folder / "blocker") << "a file";
  const auto listing = [this] {
    std::set<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
    return names;
  };
  const auto before = listing();
  host.count_sleeps = true;
  for (const fs::path& place : {folder / "busy.stl", folder / "blocker" / "x.obj"}) {
    host.boxes.clear();
    EXPECT_FALSE(doc.OnSaveDocument(place.wstring()));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], L"ファイルに保存できません\n" + place.wstring());
  }
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(host.slept_ms, 0u);  // said at once, without the writer's tries
}

TEST_F(CorvelDoc, SaveAsOffersTheDocumentTypeAndACancelWritesNothing) {
  CCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  EXPECT_FALSE(doc.OnFileSaveAs());
  ASSERT_EQ(host.requests.size(), 1u);
  const platform::FileChooserRequest& asked = host.requests[0];
  EXPECT_FALSE(asked.open);
  EXPECT_EQ(asked.filter, L"qmo (*.qmo)|*.qmo||");
  EXPECT_EQ(asked.default_extension, L"qmo");
  EXPECT_EQ(fs::path(asked.folder), folder);
  EXPECT_EQ(asked.file_name, L"cube");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(doc.GetPathName(), (folder / "cube.stl").wstring());

  host.chosen = {(folder / "out.ply").wstring()};
  EXPECT_TRUE(doc.OnFileSaveAs());
  EXPECT_TRUE(fs::exists(folder / "out.ply"));
  EXPECT_EQ(doc.GetPathName(), (folder / "out.ply").wstring());
}

class CorvelView : public CorvelDoc {
 protected:
  quenta_test::FakeWindow window;
};

TEST_F(CorvelView, ASolidOpensShadedFromTheStandardLeftEye) {
  CCorvelDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Fixture(kCubeStl, "cube.stl")));
  CCorvelView view(&window, &doc);
  view.OnInitialUpdate();
  EXPECT_TRUE(view.IsOpenGL());
  EXPECT_EQ(view.GetEyeChange()->Get().GetKind(), 'L');
  EXPECT_TRUE(view.GetEyeChange()->Can_MouseEyeChange());
}

TEST_F(CorvelView, ASolidsDrawingModelComesBesideAndASaveWaitsForIt) {
  quenta_test::PostedCalls posted;
  int arrivals = 0;
  const auto beside = [&](CCorvelDoc& doc) {
    doc.postToWindow = posted.Post();
    doc.drawingArrived = [&arrivals] { ++arrivals; };
  };
  CCorvelDoc shown;
  beside(shown);
  ASSERT_TRUE(shown.OnOpenDocument(Fixture(kCubeStl, "shown.stl")));
  CCorvelView view(&window, &shown);
  view.SetDrawingToCome([&shown] { return shown.DrawingToCome(); },
                        [&shown] { shown.FinishDrawing(); });
  view.OnInitialUpdate();
  EXPECT_TRUE(shown.DrawingToCome());
  EXPECT_EQ(shown.Parts().GetCount(), 0);
  EXPECT_TRUE(view.IsOpenGL());  // shaded from the mesh, framed by it
  EXPECT_EQ(view.GetEyeChange()->Get().GetKind(), 'L');
  shown.BeginDrawingLater()();
  ASSERT_TRUE(posted.Run());
  EXPECT_FALSE(shown.DrawingToCome());
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(shown.Parts().GetFaceCount(), 6);
  EXPECT_GT(shown.Parts().GetEdgeCount(), 0);

  // Saved as a drawing before the drawing model came, and never begun.
  CCorvelDoc saved;
  beside(saved);
  ASSERT_TRUE(saved.OnOpenDocument(Fixture(kCubeStl, "saved.stl")));
  ASSERT_TRUE(saved.DrawingToCome());
  const std::wstring qpx = (folder / "saved.qpx").wstring();
  ASSERT_TRUE(saved.SaveAs(qpx));
  CCorvelDoc again;
  ASSERT_TRUE(again.OnOpenDocument(qpx));
  EXPECT_EQ(again.Parts().GetFaceCount(), 6);
  EXPECT_EQ(again.Parts().GetEdgeCount(), shown.Parts().GetEdgeCount());
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CorvelView, AFlatDrawingOpensInThePlanViewAndDoesNotTurn) {
  for (const auto& [source, name] :
       {std::pair{kLines2D, "plan.dxf"}, std::pair{kFlatStl, "flat.stl"}}) {
    SCOPED_TRACE(name);
    CCorvelDoc doc;
    const std::wstring path = Write(name, source);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CCorvelView view(&window, &doc);
    view.OnInitialUpdate();
    EXPECT_FALSE(view.IsOpenGL());
    EXPECT_EQ(view.GetEyeChange()->Get().GetKind(), 'n');
    EXPECT_FALSE(view.GetEyeChange()->Can_MouseEyeChange());
  }
  // A drawing with depth keeps the chain's eye and its mouse.
  CCorvelDoc lines;
  ASSERT_TRUE(lines.OnOpenDocument(Write("lines.dxf", kLines3D)));
  CCorvelView view(&window, &lines);
  view.OnInitialUpdate();
  EXPECT_FALSE(view.IsOpenGL());
  EXPECT_NE(view.GetEyeChange()->Get().GetKind(), 'n');
  EXPECT_TRUE(view.GetEyeChange()->Can_MouseEyeChange());
}

TEST(CorvelTables, MenusToolbarAndTypesAreConsistent) {
  // Every button of the toolbar has its prompt and tool tip: the program's
  // own, or for the display modes the view's.
  for (int id : corvel::Toolbar().buttons) {
    if (id == 0) continue;
    const bool viewCommand = id >= 40931 && id <= 40934;
    EXPECT_EQ(ui::FindString(corvel::Strings(), id).empty(), viewCommand) << id;
    if (viewCommand) EXPECT_FALSE(view::ViewCommandString(id).empty()) << id;
  }
  view::Menu menu = corvel::DocumentMenu();
  for (int id : {cmd::ID_FILE_SAVE, cmd::ID_FILE_SAVE_AS, cmd::ID_WINDOW_CASCADE})
    EXPECT_NE(view::FindMenuItem(menu, id), nullptr) << id;
  view::Menu main = corvel::MainMenu();
  EXPECT_EQ(view::FindMenuItem(main, cmd::ID_FILE_SAVE), nullptr);
  ASSERT_NE(view::FindMenuItem(main, cmd::ID_FILE_MRU_FILE1), nullptr);
  EXPECT_TRUE(view::FindMenuItem(main, cmd::ID_FILE_MRU_FILE1)->grayed);
  const view::Menu& recentMenu = corvel::RecentFileMenu().front().submenu;
  ASSERT_EQ(recentMenu.size(), 30u);
  EXPECT_EQ(recentMenu[12].text, L"最近使ったファイル(&2)");
  EXPECT_TRUE(recentMenu[25].newColumn);
  EXPECT_FALSE(recentMenu[26].newColumn);
  // The viewer's list without its own qpl and qnp.
  ASSERT_EQ(corvel::FileTypes().size(), 20u);
  EXPECT_EQ(std::wstring(corvel::FileTypes().back().ext), L"mqo");
  EXPECT_EQ(std::wstring(corvel::FileTypes()[17].desc), L"AC3D");
}

}  // namespace
