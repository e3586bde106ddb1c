#include "apps/pelkan/pelkan_doc.h"

#include "apps/pelkan/pelkan_view.h"
#include "convert/convert3d.h"
#include "foundation/archive.h"
#include "model/parts_ops.h"
#include "platform/host.h"
#include "platform/raster_dc.h"
#include "tests/support/test_data.h"
#include "tests/view/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A headless host that keeps the message boxes and answers them as told.
class RecordingHost : public platform::HeadlessHost {
 public:
  int message_box(const std::wstring& text, const std::wstring&, std::uint32_t type) override {
    boxes.push_back(text);
    if ((type & platform::mb_button_mask) == platform::mb_yes_no) return answer;
    return platform::id_ok;
  }
  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  std::vector<std::wstring> boxes;
  int answer = platform::id_yes;
};

class PelkanDoc : public ::testing::Test {
 protected:
  PelkanDoc() : scoped(host) {
    folder =
        fs::path(std::getenv("TMPDIR")) /
        ("pelkan-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
    doc.firstView = [this] { return &view; };
    view.SetModels(doc.ViewParts(), doc.ViewMesh());
  }
  ~PelkanDoc() override { fs::remove_all(folder); }

  // A copy of a repository fixture in the test's folder.
  std::wstring Fixture(const std::string& relative, const std::string& name) {
    const fs::path target = folder / name;
    fs::copy_file(quenta_test::source_root() / relative, target,
                  fs::copy_options::overwrite_existing);
    return target.wstring();
  }
  bool Open(const std::wstring& path) {
    const bool ok = doc.OnOpenDocument(path);
    view.OnInitialUpdate();
    return ok;
  }

  RecordingHost host;
  platform::ScopedHost scoped;
  fs::path folder;
  CPelkanDoc doc;
  quenta_test::FakeWindow window;
  CPelkanView view{&window};
};

TEST_F(PelkanDoc, OpensEachSupportedFormat) {
  const std::pair<const char*, const char*> files[] = {
      {"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "cube.obj"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
      {"tests/formats/dxf/data/golden_2d.dxf", "plan.dxf"},
  };
  for (const auto& [source, name] : files) {
    EXPECT_TRUE(Open(Fixture(source, name))) << name;
    EXPECT_GT(doc.Parts().GetCount(), 0) << name;
    EXPECT_EQ(doc.GetPathName(), (folder / name).wstring());
  }
  EXPECT_TRUE(host.boxes.empty());
}
std::vector<char> Stored(PartsA model) {
  Archive ar = Archive::ForStoring(L"m.qpa");
  EXPECT_EQ(model.Serialize(ar), 1);
  return {ar.Bytes().begin(), ar.Bytes().end()};
}

// The drawing model is the converter's one, made convex again and given the
// view's ridges, as the open made it by those steps one after another.
TEST_F(PelkanDoc, OpenedDrawingIsTheConvertersMadeConvexAgainWithViewRidges) {
  // A wavy sheet of triangles, some pairs coplanar, and a flat square.
  std::ofstream obj(folder / "wavy.obj");
  for (int y = 0; y <= 12; ++y) {
    for (int x = 0; x <= 12; ++x) obj << "v " << x << ' ' << y << ' ' << (x / 3 + y % 4) << '\n';
  }
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int a = y * 13 + x + 1;
      obj << "f " << a << ' ' << a + 1 << ' ' << a + 14 << "\nf " << a << ' ' << a + 14 << ' '
          << a + 13 << '\n';
    }
  }
  obj << "o flat\nv 0 0 20\nv 5 0 20\nv 5 5 20\nv 0 5 20\nf 170 171 172\nf 170 172 173\n";
  obj.close();
  const std::pair<const char*, const char*> files[] = {
      {"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
  };
  std::vector<std::wstring> paths = {(folder / "wavy.obj").wstring()};
  for (const auto& [source, name] : files) paths.push_back(Fixture(source, name));
  for (const std::wstring& path : paths) {
    ASSERT_TRUE(Open(path));
    Convert3D loaded;
    loaded.SetPgonsA(doc.Mesh());
    PartsA before = loaded.GetPartsA();
    PartsA_Fnc_MakeConvex(&before);
    PartsA_Fnc_ChangeEdge(&before, 'w');
    PartsA_Fnc_ClearFacePaint(&before);
    EXPECT_GT(before.GetEdgeCount(), 0);
    EXPECT_EQ(Stored(doc.Parts()), Stored(before)) << fs::path(path).filename();
  }
}

// How many pixels of the view's picture are not the white background.
int Drawn(CPelkanView& view) {
  platform::RasterDC dc(400, 300, 0xFF00FF00);
  view.OnDraw(dc);
  int count = 0;
  for (std::uint32_t p : dc.Bits()) count += (p & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

TEST_F(PelkanDoc, ViewShowsTheModelInEachDisplay) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  EXPECT_EQ(view.DrawModeName(), kModeWire);  // a solid keeps the chain's display
  EXPECT_GT(Drawn(view), 100);
  view.OnMessage(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
  EXPECT_EQ(view.DrawModeName(), kModeShade);
  EXPECT_GT(Drawn(view), 10000);
  for (int mode : {ID_DRAW_HIDE, ID_DRAW_HIDE_DOT}) {
    view.OnMessage(view::ViewMsg::Cmd(mode));
    EXPECT_GT(Drawn(view), 100) << mode;
  }
  EXPECT_GT(view.VisibleLines().GetCount(), 0);
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PelkanDoc, EveryConvertCommandWritesItsFormat) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  // In table order; each output is checked by name and by a mark of its format.
  const struct {
    int id;
    const char* written;
    const char* mark;
  } cases[] = {
      {32031, "cube.3ds", "\x4d\x4d"},  // the main chunk
      {32032, "cube.obj", "f "},
      {32033, "cube.x3d", "<X3D"},
      {32034, "cube.dae", "<COLLADA"},
      {32035, "cube.wrl", "#VRML"},
      {32047, "cube.zip", "PK"},  // the package named as it is written
      {32048, "cube.zae", "PK"},
      {32049, "cube.stl.zip", "PK"},  // cube.zip exists: beside the document's name
      {32051, "cube.nxr", "<"},
      {32066, "cube.qpl", ""},
      {32067, "cube.qpx", ""},
      {32068, "cube.qmo", ""},
      {32069, "cube.qx3", ""},
      {32084, "cube.stl.stl", ""},
      {32085, "cube.dxf", "3DFACE"},  // a solid goes through the model's export
      {32087, "cube.svg", "<svg"},
      {32088, "cube.png", "\x89PNG"},
      {32089, "cube.emf", " EMF"},  // the header's signature
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(doc.IsCommandEnabled(c.id)) << c.written;
    EXPECT_TRUE(doc.OnConvertCommand(c.id)) << c.written;
    const std::string text = Read(folder / c.written);
    EXPECT_FALSE(text.empty()) << c.written;
    EXPECT_NE(text.find(c.mark), std::string::npos) << c.written << ": " << text.substr(0, 80);
  }
  EXPECT_TRUE(host.boxes.empty());
  // The SVG drawing of a solid lies in the plane it is seen in: no depth left.
  EXPECT_EQ(view.DrawModeName(), kModeHide);
  // The document itself is never changed.
  EXPECT_EQ(
      Read(folder / "cube.stl"),
      Read(quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl"));
}

TEST_F(PelkanDoc, OverwriteIsAskedFirst) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  std::ofstream(folder / "cube.stl.stl") << "keep";
  host.answer = platform::id_no;
  EXPECT_FALSE(doc.OnConvertCommand(32084));
  EXPECT_EQ(Read(folder / "cube.stl.stl"), "keep");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find(L"cube.stl.stl"), std::wstring::npos);
  host.answer = platform::id_yes;
  EXPECT_TRUE(doc.OnConvertCommand(32084));
  EXPECT_GT(Read(folder / "cube.stl.stl").size(), 84u);
}

TEST_F(PelkanDoc, FailuresAreShownAndLeaveNothing) {
  // No document: nothing written, nothing said.
  EXPECT_FALSE(doc.ConvertTo((folder / "none.stl").wstring()));
  EXPECT_TRUE(host.boxes.empty());

  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  const auto before = Listing(folder);
  for (const char* name : {"cube.dib", "cube.xyz"}) {
    EXPECT_FALSE(doc.ConvertTo((folder / name).wstring())) << name;
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), L"この形式では保存できません\n" + (folder / name).wstring());
  }
  EXPECT_EQ(Listing(folder), before);

  // A file nothing reads: the message, then an empty document without a path.
  std::ofstream(folder / "notes.xyz") << "just words\n";
  EXPECT_FALSE(Open((folder / "notes.xyz").wstring()));
  EXPECT_EQ(host.boxes.back(),
            L"この形式はサポートしていません\n" + (folder / "notes.xyz").wstring());
  EXPECT_EQ(doc.Parts().GetCount(), 0);
  EXPECT_EQ(doc.Mesh().GetCount(), 0);
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_FALSE(doc.IsCommandEnabled(32085));
  EXPECT_FALSE(doc.ConvertTo((folder / "after.dxf").wstring()));
}

TEST_F(PelkanDoc, FlatDrawingFacesTheViewerAndKeepsTo2DOutputs) {
  // Two lines in the x-y plane.
  std::ofstream(folder / "plan.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n"
         "0\nLINE\n8\n0\n10\n100\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(Open((folder / "plan.dxf").wstring()));
  EXPECT_TRUE(doc.IsFlat());
  EXPECT_EQ(view.DrawModeName(), kModeWire);
  EXPECT_EQ(view.GetEye().eye.z, 10000);  // seen from above
  EXPECT_FALSE(doc.IsCommandEnabled(32031));
  EXPECT_TRUE(doc.IsCommandEnabled(32085));
  EXPECT_EQ(doc.ExportFilter(),
            L"EMF|*.emf|BMP|*.bmp|BMP|*.png|qpl|*.qpl|qpx|*.qpx|すべてのファイル (*.*)|*.*||");
  EXPECT_TRUE(doc.OnConvertCommand(32088));
  EXPECT_EQ(Read(folder / "plan.png").substr(1, 3), "PNG");
  EXPECT_TRUE(doc.OnConvertCommand(32087));
  EXPECT_NE(Read(folder / "plan.svg").find("<svg"), std::string::npos);
  // A flat model never reaches the packages.
  EXPECT_FALSE(doc.ConvertTo((folder / "plan.zip").wstring()));
  EXPECT_FALSE(fs::exists(folder / "plan.zip"));
  EXPECT_EQ(host.boxes.back(), L"この形式では保存できません\n" + (folder / "plan.zip").wstring());
}

}  // namespace
