#include "apps/orvane/orvane_doc.h"

#include "apps/common/command_ids.h"
#include "apps/orvane/name_list.h"
#include "apps/orvane/orvane_view.h"
#include "platform/host.h"
#include "platform/raster_dc.h"
#include "tests/support/files_with_notices.h"
#include "tests/support/posted_calls.h"
#include "tests/support/test_data.h"
#include "tests/view/fake_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A headless host that keeps the message boxes.
class RecordingHost : public platform::HeadlessHost {
 public:
  int message_box(const std::wstring& text, const std::wstring&, std::uint32_t) override {
    boxes.push_back(text);
    return platform::id_ok;
  }
  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  std::vector<std::wstring> boxes;
};

// One open document with its model view on a fake window, as a child
// window holds them.
struct Opened {
  COrvaneDoc doc;
  quenta_test::FakeWindow window;
  COrvaneView view{&window, &doc};
};

class OrvaneDoc : public ::testing::Test {
 protected:
  OrvaneDoc() : scoped(host) {
    folder =
        fs::path(std::getenv("TMPDIR")) /
        ("orvane-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
  }
  ~OrvaneDoc() override { fs::remove_all(folder); }

  std::wstring Fixture(const std::string& relative, const std::string& name) {
    const fs::path target = folder / name;
    fs::copy_file(quenta_test::source_root() / relative, target,
                  fs::copy_options::overwrite_existing);
    return target.wstring();
  }
  // Two lines at z = 0 on layers "A" and "B".
  std::wstring FlatDrawing() {
    const fs::path path = folder / "flat.dxf";
    std::ofstream out(path);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (const char* layer : {"A", "B"})
      out << "0\nLINE\n8\n" << layer << "\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n";
    out << "0\nENDSEC\n0\nEOF\n";
    return path.wstring();
  }
  // Opens the file into a new document; null when the open failed. With
  // `posted`, a solid's drawing model is made beside, as the window has it.
  std::unique_ptr<Opened> Open(const std::wstring& path, bool posted = false) {
    auto opened = std::make_unique<Opened>();
    if (posted) {
      opened->doc.postToWindow = calls.Post();
      opened->doc.drawingArrived = [this] { ++arrivals; };
      Opened* o = opened.get();
      o->view.SetDrawingToCome([o] { return o->doc.DrawingToCome(); },
                               [o] { o->doc.FinishDrawing(); });
    }
    opened->doc.addRecentFile = [this](const std::wstring& p, const std::wstring&) {
      recent.push_back(p);
      return true;
    };
    if (!opened->doc.OnOpenDocument(path)) return nullptr;
    opened->view.OnInitialUpdate();
    return opened;
  }

  RecordingHost host;
  platform::ScopedHost scoped;
  fs::path folder;
  std::vector<std::wstring> recent;
  quenta_test::PostedCalls calls;
  int arrivals = 0;
};

constexpr char kCube[] = "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl";
constexpr char kPlan[] = "tests/formats/dxf/data/golden_2d.dxf";
constexpr char kQpl[] = "tests/formats/native/data/golden/small.qpl";

// Pixels of the highlight's purple in the view's picture.
int HighlightPixels(COrvaneView& view) {
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  view.OnDraw(dc);
  int count = 0;
  for (std::uint32_t p : dc.Bits()) {
    const unsigned a = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    count += g < 0x30 && a > 0x60 && b > 0x60;
  }
  return count;
}

TEST_F(OrvaneDoc, SeveralDocumentsOpenEachWithItsOwnPartList) {
  auto cube = Open(Fixture(kCube, "cube.stl"));
  auto plan = Open(FlatDrawing());
  auto qpl = Open(Fixture(kQpl, "small.qpl"));
  ASSERT_TRUE(cube && plan && qpl);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(recent.size(), 3u);

  // A mesh lists its parts; a drawing its layers; every list ends empty.
  for (Opened* o : {cube.get(), plan.get(), qpl.get()}) {
    const auto lines = NameListLines(o->doc);
    const int parts =
        o->doc.Mesh().GetCount() > 0 ? o->doc.Mesh().GetCount() : o->doc.Parts().GetCount();
    ASSERT_EQ(int(lines.size()), parts + 1);
    EXPECT_TRUE(lines.back().empty());
    EXPECT_EQ(lines.front().substr(0, 5), L"  1 \"");
    EXPECT_EQ(lines.front().back(), L'"');
  }
  // A mesh with faces is shaded at once; a flat drawing is seen from above
  // and not turned by the mouse.
  EXPECT_EQ(cube->view.DrawModeName(), L"Open_GL__");
  EXPECT_EQ(plan->view.GetEyeChange()->Get().GetKind(), 'n');
  EXPECT_EQ(plan->view.GetEyeChange()->Can_MouseEyeChange(), 0);
  // The drawing of a model of light parts stands on the dark background.
  EXPECT_TRUE(qpl->view.LightParts());
  EXPECT_EQ(qpl->view.GetBackColor(), std::uint32_t(kDarkBackground));
}

TEST_F(OrvaneDoc, ASolidsDrawingModelComesBesideTheFirstPictureOrWhenNeeded) {
  auto now = Open(Fixture(kCube, "now.stl"));
  auto later = Open(Fixture(kCube, "later.stl"), true);
  auto chosen = Open(Fixture(kCube, "chosen.stl"), true);
  ASSERT_TRUE(now && later && chosen);
  EXPECT_FALSE(now->doc.DrawingToCome());
  ASSERT_GT(now->doc.Parts().GetCount(), 0);
  // Shaded from the mesh at once, as the model opened whole is.
  for (Opened* o : {later.get(), chosen.get()}) {
    EXPECT_TRUE(o->doc.DrawingToCome());
    EXPECT_EQ(o->doc.Parts().GetCount(), 0);
    EXPECT_EQ(o->view.DrawModeName(), L"Open_GL__");
    EXPECT_EQ(o->view.GetBackColor(), now->view.GetBackColor());
    EXPECT_EQ(NameListLines(o->doc), NameListLines(now->doc));
  }

  later->doc.BeginDrawingLater()();
  ASSERT_TRUE(calls.Run());
  EXPECT_FALSE(later->doc.DrawingToCome());
  EXPECT_EQ(arrivals, 1);
  // Choosing a line of the part list has it made there and then.
  ASSERT_TRUE(SelectNameListLine(chosen->doc, 0));
  EXPECT_FALSE(chosen->doc.DrawingToCome());
  EXPECT_EQ(chosen->doc.GetSelPart(), 0);
  for (Opened* o : {later.get(), chosen.get()}) {
    EXPECT_EQ(o->doc.Parts().GetCount(), now->doc.Parts().GetCount());
    EXPECT_EQ(o->doc.Parts().GetFaceCount(), now->doc.Parts().GetFaceCount());
    EXPECT_EQ(o->doc.Parts().GetEdgeCount(), now->doc.Parts().GetEdgeCount());
  }
  // A line display before the drawing came has it made first.
  auto wire = Open(Fixture(kCube, "wire.stl"), true);
  ASSERT_TRUE(wire);
  wire->view.OnMessage(view::ViewMsg::Cmd(ID_DRAW_WIREFRAME));
  EXPECT_FALSE(wire->doc.DrawingToCome());
  EXPECT_EQ(wire->doc.Parts().GetEdgeCount(), now->doc.Parts().GetEdgeCount());
}

TEST_F(OrvaneDoc, FileNothingReadsFailsWithTheMessageAndThePath) {
  const fs::path junk = folder / "notes.xyz";
  std::ofstream(junk) << "nothing a reader takes\n";
  EXPECT_EQ(Open(junk.wstring()), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], L"この形式はサポートしていません\n" + junk.wstring());
  EXPECT_TRUE(recent.empty());
}

TEST_F(OrvaneDoc, FilesThatAreNotWhatTheirNamesSayGetTheirMessage) {
  for (const quenta_test::FileWithNotice& file : quenta_test::WriteFilesWithNotices(folder)) {
    SCOPED_TRACE(file.path);
    host.boxes.clear();
    EXPECT_EQ(Open(file.path.wstring()) != nullptr, file.opens);
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{file.notice});
  }
}

TEST_F(OrvaneDoc, SelectedPartIsDrawnOverTheModelUntilTheEmptyLine) {
  auto plan = Open(Fixture(kQpl, "small.qpl"));
  ASSERT_TRUE(plan);
  plan->view.OnMessage(view::ViewMsg::Cmd(ID_DRAW_WIREFRAME));
  EXPECT_EQ(HighlightPixels(plan->view), 0);
  ASSERT_TRUE(SelectNameListLine(plan->doc, 0));
  EXPECT_GT(HighlightPixels(plan->view), 20);
  ASSERT_EQ(plan->view.GetPartsOver()->GetCount(), 1);
  const Parts1 over = (*plan->view.GetPartsOver())[0];
  EXPECT_EQ(over.GetColor(), kHighlightColor);
  EXPECT_EQ(over.GetStyle(), kHighlightStyle);
  EXPECT_DOUBLE_EQ(over.GetPWidth(), kHighlightWidth);
  // The empty last line clears the highlight.
  const int last = int(NameListLines(plan->doc).size()) - 1;
  ASSERT_TRUE(SelectNameListLine(plan->doc, last));
  EXPECT_EQ(plan->doc.GetSelPart(), -1);
  EXPECT_EQ(HighlightPixels(plan->view), 0);
}

TEST_F(OrvaneDoc, SaveNeverEnabledUploadBySizeOnly) {
  auto cube = Open(Fixture(kCube, "cube.stl"));
  ASSERT_TRUE(cube);
  EXPECT_FALSE(cube->doc.IsCommandEnabled(cmd::ID_FILE_SAVE));
  EXPECT_FALSE(cube->doc.IsCommandEnabled(cmd::ID_FILE_SAVE_AS));
  EXPECT_TRUE(cube->doc.CanUpload());  // a small file, and no request was made
  EXPECT_TRUE(cube->doc.IsCommandEnabled(ID_UPLOAD_OPEN));
  EXPECT_TRUE(cube->doc.IsCommandEnabled(cmd::ID_FILE_PRINT));

  constexpr std::uint64_t MiB = 1024 * 1024;
  const struct {
    std::uint64_t size, limit;
    bool uploadable;
  } cases[] = {
      {MiB * 3 / 2, MiB, true},             // below 2 MiB whatever the limit
      {30 * MiB, 20 * MiB, false},          //
      {10 * MiB, 20 * MiB, true},           //
      {(4ull << 30) + 1, 20 * MiB, false},  // not wrapped to a small 32-bit size
      {(4ull << 30) + 1, 8ull << 30, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsUploadableSize(c.size, c.limit), c.uploadable) << c.size << " " << c.limit;
}

TEST_F(OrvaneDoc, PaneTextsGiveExtentCountAndNames) {
  auto cube = Open(Fixture(kCube, "cube.stl"));
  ASSERT_TRUE(cube);
  const std::wstring list = NameListPaneText(cube->doc);
  EXPECT_EQ(list.substr(0, 3), L"(  ");
  EXPECT_NE(list.find(L"  )     " + std::to_wstring(cube->doc.Parts().GetCount()) + L"    "),
            std::wstring::npos);
  view::CommandUi ui(ID_CHILD_PANE);
  cube->view.OnUpdateUI(ui);
  ASSERT_TRUE(ui.Text());
  EXPECT_EQ(ui.Text()->substr(0, list.size()), list);
  EXPECT_GT(ui.Text()->size(), list.size());  // the names follow
}

TEST_F(OrvaneDoc, OneDarkPartKeepsTheDefaultBackground) {
  auto plan = Open(Fixture(kPlan, "plan.dxf"));
  ASSERT_TRUE(plan);
  EXPECT_FALSE(plan->view.LightParts());
  EXPECT_NE(plan->view.GetBackColor(), std::uint32_t(kDarkBackground));
}

}  // namespace
