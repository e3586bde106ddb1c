#include "apps/pelkan/pelkan_doc.h"

#include "apps/pelkan/pelkan_view.h"
#include "platform/host.h"
#include "platform/raster_dc.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The source tree, four folders above this program's fixtures.
fs::path Repository() {
  return fs::path(quenta_test::test_data_folder)
      .parent_path()
      .parent_path()
      .parent_path()
      .parent_path();
}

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
    view.SetModels(&doc.Parts(), &doc.Mesh());
  }
  ~PelkanDoc() override { fs::remove_all(folder); }

  // A copy of a repository fixture in the test's folder.
  std::wstring Fixture(const std::string& relative, const std::string& name) {
    const fs::path target = folder / name;
    fs::copy_file(Repository() / relative, target, fs::copy_options::overwrite_existing);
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
  CPelkanView view{nullptr};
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
// How many pixels of the view's picture are not the white background.
int Drawn(CPelkanView& view) {
  platform::RasterDC dc(200, 150, 0xFF00FF00);
  view.OnDraw(dc);
  int count = 0;
  for (std::uint32_t p : dc.Bits()) count += (p & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

TEST_F(PelkanDoc, ViewShowsTheModelInEachDisplay) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  EXPECT_EQ(view.DrawModeName(), kModeShade);  // a solid keeps the shaded display
  EXPECT_GT(Drawn(view), 1000);
  for (int mode : {ID_DRAW_WIREFRAME, ID_DRAW_HIDE, ID_DRAW_HIDE_DOT}) {
    view.OnMessage(view::ViewMsg::Cmd(mode));
    EXPECT_GT(Drawn(view), 100) << mode;
  }
  EXPECT_GT(view.VisibleLines().GetCount(), 0);
}

}  // namespace
