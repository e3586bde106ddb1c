#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/tessik/dialog_helpers.h"
#include "apps/tessik/save_names.h"
#include "apps/tessik/tessik_session.h"
#include "apps/tessik/tessik_view.h"
#include "foundation/cache_file.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"
#include "tests/platform/fake_host.h"
#include "tests/platform/stand_in_programs.h"
#include "tests/support/files_with_notices.h"
#include "tests/support/posted_calls.h"
#include "tests/support/test_data.h"
#include "tests/view/fake_window.h"
#include "view/view_painter.h"
#include "view/zoom.h"

#include <cairo.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

class TessikSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(std::getenv("TMPDIR")) / "tessik_session";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path data = quenta_test::source_root() / "tests/formats";
    fs::copy_file(data / "3ds_stl_off/data/assimp_cube_ascii.stl", folder / "cube.stl");
    // A flat drawing of two lines.
    std::ofstream(folder / "plan.dxf")
        << "0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n"
           "0\nLINE\n8\n0\n10\n100\n20\n50\n30\n0\n11\n0\n21\n80\n31\n0\n"
           "0\nENDSEC\n0\nEOF\n";
    std::ofstream(folder / "bad.xyz") << "nothing a reader takes";
  }
  void TearDown() override { fs::remove_all(folder); }

  // A save dialog that answers with the name, and counts the pings.
  TessikSession::Ask Answer(const fs::path& name) {
    TessikSession::Ask ask;
    ask.saveName = [this, name](const std::wstring& proposed, const std::wstring& filter,
                                const std::wstring&) {
      asked.push_back(proposed);
      filters.push_back(filter);
      return name.empty() ? std::wstring() : W(name);
    };
    ask.ping = [this] { ++pings; };
    return ask;
  }

  // How many pixels in the middle of a 300 x 200 picture are not white,
  // and the colour at its centre.
  std::pair<int, std::uint32_t> Look(TessikView& view) {
    painter.Invalidate();
    const platform::Bitmap& frame = painter.Paint(view, figures, 300, 200);
    cairo_surface_flush(frame.surface());
    const unsigned char* data = cairo_image_surface_get_data(frame.surface());
    const int stride = cairo_image_surface_get_stride(frame.surface());
    int marked = 0;
    for (int y = 40; y < 160; ++y)
      for (int x = 40; x < 260; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, data + y * stride + x * 4, 4);
        if ((word & 0xFFFFFF) != 0xFFFFFF) ++marked;
      }
    std::uint32_t centre = 0;
    std::memcpy(&centre, data + 100 * stride + 150 * 4, 4);
    return std::pair(marked, centre & 0xFFFFFF);
  }

  // A session that makes a solid's drawing model beside, as the dialog's
  // does: the calls it posts to the window's thread wait in `posted`.
  void Beside(TessikSession& session) {
    session.postToWindow = posted.Post();
    session.drawingArrived = [this] { ++arrivals; };
  }

  platform::FakeHost host;
  platform::ScopedHost scoped{host};
  view::ViewPainter painter;
  view::FigureOverlay figures;
  quenta_test::PostedCalls posted;
  int arrivals = 0;
  fs::path folder;
  std::vector<std::wstring> asked;
  std::vector<std::wstring> filters;
  int pings = 0;
};

TEST_F(TessikSessionTest, LoadsDropsInTurnAndReportsWhatNoReaderTakes) {
  TessikSession session;
  // A missing file is said and passed over; the last readable one stays.
  ASSERT_TRUE(
      session.ReadFiles({W(folder / "gone.stl"), W(folder / "plan.dxf"), W(folder / "cube.stl")}));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"ファイルを開くことができません......." + W(folder / "gone.stl"));
  host.boxes.clear();
  EXPECT_EQ(session.GetPathName(), W(folder / "cube.stl"));
  EXPECT_GT(session.Model().mesh.GetCount(), 0);
  EXPECT_TRUE(session.PreviewFile().empty());
  ASSERT_EQ(session.RecentFiles().Entries().size(), 2u);
  EXPECT_EQ(session.RecentFiles().GetSelectFile(32861), W(folder / "cube.stl"));
  EXPECT_EQ(session.OpenFolder(), W(folder) + L"/");

  // A flat drawing shows its preview picture.
  ASSERT_TRUE(session.ReadRecent(32862));
  EXPECT_EQ(session.GetPathName(), W(folder / "plan.dxf"));
  EXPECT_EQ(session.Model().mesh.GetCount(), 0);
  EXPECT_EQ(session.PreviewFile(), CacheFile::GetCF_Name(W(folder / "plan.dxf").c_str(), 0));
  EXPECT_TRUE(fs::is_regular_file(platform::to_utf8(session.PreviewFile())));

  EXPECT_FALSE(session.Read(W(folder / "bad.xyz")));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"この形式はサポートしていません\n" + W(folder / "bad.xyz"));
  EXPECT_TRUE(session.GetPathName().empty());
  EXPECT_TRUE(session.PreviewFile().empty());
}

TEST_F(TessikSessionTest, FilesThatAreNotWhatTheirNamesSayGetTheirMessage) {
  for (const quenta_test::FileWithNotice& file : quenta_test::WriteFilesWithNotices(folder)) {
    SCOPED_TRACE(file.path);
    host.boxes.clear();
    TessikSession session;
    EXPECT_EQ(session.Read(W(file.path)), file.opens);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, file.notice);
    EXPECT_EQ(session.Model().mesh.GetCount() > 0, file.opens);
  }
}

TEST_F(TessikSessionTest, SaveAsksForANameAndShowsTheOutputsPreview) {
  TessikSession session;
  // Nothing loaded: no dialog, no ping.
  EXPECT_FALSE(session.OnSave(Answer(folder / "none.3mf")));
  EXPECT_TRUE(asked.empty());

  ASSERT_TRUE(session.Read(W(folder / "cube.stl")));
  session.SetSaveType(kSave3mf);
  EXPECT_FALSE(session.OnSave(Answer({})));  // cancelled
  EXPECT_EQ(pings, 0);
  ASSERT_TRUE(session.OnSave(Answer(folder / "cube.3mf")));
  EXPECT_EQ(pings, 1);
  EXPECT_EQ(asked.back(), W(folder / "cube_stl"));
  EXPECT_EQ(filters.back(), Tessik_SaveFilter(kSave3mf));
  EXPECT_TRUE(fs::is_regular_file(folder / "cube.3mf"));
  EXPECT_EQ(session.PreviewFile(), CacheFile::GetCF_Name(W(folder / "cube.3mf").c_str(), 0));
  EXPECT_TRUE(fs::is_regular_file(platform::to_utf8(session.PreviewFile())));
  // The preview the converter made of the work name became the output's:
  // the cache holds nothing of the work folder.
  for (const auto& entry :
       fs::recursive_directory_iterator(platform::to_utf8(CacheFile::GetFolder(L"Cache.tmp"))))
    EXPECT_EQ(entry.path().string().find("~tessik"), std::string::npos) << entry.path();

  // The converter's own preview of a direct output is the one shown.
  ASSERT_TRUE(session.OnSave(Answer(folder / "cube.obj")));
  EXPECT_EQ(session.PreviewFile(), CacheFile::GetCF_Name(W(folder / "cube.obj").c_str(), 0));

  // The web page and the package name their own defaults.
  EXPECT_FALSE(session.OnSaveThreeJs(Answer(folder / "page.html")));  // no preview of a page
  EXPECT_EQ(asked.back(), W(folder / "cube.html"));
  EXPECT_TRUE(fs::is_regular_file(folder / "page.html"));
  EXPECT_TRUE(session.OnNocsiSolid(Answer(folder / "shared")));
  EXPECT_EQ(asked.back(), W(folder / "cube.zip"));
  EXPECT_TRUE(fs::is_regular_file(folder / "shared.zip"));
  EXPECT_EQ(pings, 4);
}

TEST_F(TessikSessionTest, FileDialogsQuestionTitleAndFolder) {
  host.chosen_files = std::vector<std::wstring>{W(folder / "typed")};
  EXPECT_EQ(FD_GetSaveName(nullptr, W(folder / "cube_stl"), L"STL|*.stl||", L"t"),
            W(folder / "typed"));
  ASSERT_EQ(host.file_requests.size(), 1u);
  const platform::FileChooserRequest& save = host.file_requests[0];
  EXPECT_FALSE(save.open);
  EXPECT_EQ(save.file_name, L"cube_stl");
  EXPECT_EQ(save.folder, W(folder));
  EXPECT_TRUE(save.default_extension.empty());  // the name stays as typed
  EXPECT_FALSE(save.confirm_overwrite);         // the commands ask themselves

  host.chosen_files.reset();
  EXPECT_EQ(FD_GetOpenFile(nullptr, W(folder / "cube.stl"), L"", L"Open"), L"");
  EXPECT_EQ(host.file_requests[1].folder, W(folder));
  EXPECT_EQ(host.file_requests[1].filter, L"All Files (*.*)|*.*||");
  FD_GetOpenFile(nullptr, W(folder / "missing/x.stl"), L"", L"Open");
  EXPECT_TRUE(host.file_requests[2].folder.empty());

  host.answer = platform::id_no;
  EXPECT_FALSE(Tessik_AskReplace(W(folder / "cube.stl")));
  host.answer = platform::id_yes;
  EXPECT_TRUE(Tessik_AskReplace(W(folder / "cube.stl")));
  EXPECT_NE(host.boxes.back().text.find(W(folder / "cube.stl")), std::wstring::npos);

  const std::wstring title = SDI_Add_VerBuildStr();
  EXPECT_EQ(title.front(), L' ');
  EXPECT_TRUE(title.ends_with(L"  " + Get_user_name())) << platform::to_utf8(title);
}

// The data-folder button hands the loaded file's folder to the file
// manager as one argument, whatever its name holds.
TEST_F(TessikSessionTest, DataFolderOpensInTheFileManager) {
  const fs::path odd = folder / "a \"b\" $(c)";
  fs::create_directories(odd);
  fs::copy_file(folder / "cube.stl", odd / "cube.stl");
  StandInPrograms programs;
  programs.add("xdg-open");
  EXPECT_FALSE(Tessik_OpenDataFolder(L""));
  ASSERT_TRUE(Tessik_OpenDataFolder(W(odd / "cube.stl")));
  const auto arguments = programs.wait_for("xdg-open");
  ASSERT_TRUE(arguments.has_value());
  EXPECT_EQ(*arguments, std::vector<std::string>{odd.string()});
  EXPECT_TRUE(host.boxes.empty());
}

// A cube of the side as an ASCII STL file.
void WriteCube(const fs::path& path, double side) {
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::ofstream out(path);
  out << "solid cube\n";
  for (const auto& f : faces) {
    out << " facet normal 0 0 0\n  outer loop\n";
    for (const int v : f)
      out << "   vertex " << c[v][0] * side << " " << c[v][1] * side << " " << c[v][2] * side
          << "\n";
    out << "  endloop\n endfacet\n";
  }
  out << "endsolid cube\n";
}

// The picture area in its three states: the drop prompt, a flat drawing's
// preview and the shaded model.
TEST_F(TessikSessionTest, PictureShowsPromptPreviewOrModel) {
  TessikSession session;
  quenta_test::FakeWindow window(300, 200);
  TessikView view(&window, session);
  view.OnInitialUpdate();
  const auto look = [&] { return Look(view); };

  const auto [prompt, promptCentre] = look();
  EXPECT_GT(prompt, 0);  // the prompt's text
  EXPECT_EQ(promptCentre, 0xFFFFFFu);

  ASSERT_TRUE(session.Read(W(folder / "plan.dxf")));
  view.ModelChanged();
  EXPECT_GT(look().first, 50);  // the drawing's lines

  ASSERT_TRUE(session.Read(W(folder / "cube.stl")));
  view.ModelChanged();
  const auto [model, centre] = look();
  EXPECT_GT(model, 12000);  // the cube fills most of the middle, its margin kept
  const int red = int(centre >> 16 & 0xFF);
  const int blue = int(centre & 0xFF);
  EXPECT_GT(red, blue + 30) << std::hex << centre;  // the shaded part colour

  // Turned with the left button: a line picture while it is held, the
  // shaded one again once it is up.
  using view::MsgKind;
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::LButtonDown, {150, 100}, view::kButtonLeft));
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::MouseMove, {190, 110}, view::kButtonLeft));
  EXPECT_LT(look().first, model / 4);
  const int before = window.invalidations;
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::LButtonUp, {190, 110}));
  EXPECT_GT(window.invalidations, before);
  EXPECT_GT(look().first, 12000);
}

// With the dialog's worker, a solid shows shaded at once and its drawing
// model comes after the first picture: turning shows the shaded mesh until
// then, lines after; a save before then has it made first and writes what
// a session without the worker writes; another load drops it.
TEST_F(TessikSessionTest, ASolidsDrawingModelComesBesideTheFirstPictureOrBeforeASave) {
  TessikSession now;
  ASSERT_TRUE(now.Read(W(folder / "cube.stl")));
  ASSERT_FALSE(now.DrawingToCome());
  ASSERT_GT(now.Model().drawing.GetEdgeCount(), 0);

  TessikSession later;
  Beside(later);
  quenta_test::FakeWindow window(300, 200);
  TessikView view(&window, later);
  view.OnInitialUpdate();
  ASSERT_TRUE(later.Read(W(folder / "cube.stl")));
  view.ModelChanged();
  EXPECT_TRUE(later.DrawingToCome());
  EXPECT_EQ(later.Model().drawing.GetCount(), 0);
  EXPECT_EQ(later.Model().mesh.GetCount(), now.Model().mesh.GetCount());
  const int shaded = Look(view).first;
  EXPECT_GT(shaded, 12000);
  using view::MsgKind;
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::LButtonDown, {150, 100}, view::kButtonLeft));
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::MouseMove, {190, 110}, view::kButtonLeft));
  EXPECT_GT(Look(view).first, 12000);  // turned shaded: no lines yet
  EXPECT_TRUE(later.DrawingToCome());
  later.BeginDrawingLater()();
  ASSERT_TRUE(posted.Run());
  EXPECT_FALSE(later.DrawingToCome());
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(later.Model().drawing.GetFaceCount(), now.Model().drawing.GetFaceCount());
  EXPECT_EQ(later.Model().drawing.GetEdgeCount(), now.Model().drawing.GetEdgeCount());
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::MouseMove, {200, 120}, view::kButtonLeft));
  EXPECT_LT(Look(view).first, shaded / 4);  // the drawing model's lines
  view.OnMessage(view::ViewMsg::Mouse(MsgKind::LButtonUp, {200, 120}));

  TessikSession saved;
  Beside(saved);
  ASSERT_TRUE(saved.Read(W(folder / "cube.stl")));
  ASSERT_TRUE(saved.DrawingToCome());
  saved.SetSaveType(kSaveStl);
  ASSERT_TRUE(saved.OnSave(Answer(folder / "saved.stl")));
  EXPECT_FALSE(saved.DrawingToCome());
  ASSERT_TRUE(now.OnSave(Answer(folder / "now.stl")));
  const auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(folder / "saved.stl"), bytes(folder / "now.stl"));

  // Begun, then another file: the work under way is dropped, its posted
  // call finds nothing to take.
  ASSERT_TRUE(saved.Read(W(folder / "cube.stl")));
  saved.BeginDrawingLater()();
  ASSERT_TRUE(saved.Read(W(folder / "plan.dxf")));
  EXPECT_FALSE(saved.DrawingToCome());
  ASSERT_TRUE(posted.Run());
  EXPECT_EQ(arrivals, 2);  // the first, and the one the save took
  EXPECT_EQ(saved.Model().mesh.GetCount(), 0);
  EXPECT_FALSE(saved.PreviewFile().empty());
  EXPECT_TRUE(host.boxes.empty());
}

// Each model opened is fitted into the picture, whatever the zoom of the
// one before.
TEST_F(TessikSessionTest, EachModelIsFittedAnew) {
  WriteCube(folder / "small.stl", 1);
  WriteCube(folder / "large.stl", 500);
  TessikSession session;
  quenta_test::FakeWindow window(300, 200);
  TessikView view(&window, session);
  view.OnInitialUpdate();
  view::ViewPainter painter;
  view::FigureOverlay figures;
  const auto scale = [&] {
    painter.Invalidate();
    painter.Paint(view, figures, 300, 200);
    return view.GetScale()->S();
  };
  ASSERT_TRUE(session.Read(W(folder / "small.stl")));
  view.ModelChanged();
  const double small = scale();
  // Zoomed in on the middle.
  view.OnMessage(view::ViewMsg::Cmd(view::ID_ZOOM_IN1));
  view.OnMessage(view::ViewMsg::Mouse(view::MsgKind::LButtonDown, {150, 100}));
  view.OnMessage(view::ViewMsg::Mouse(view::MsgKind::LButtonUp, {150, 100}));
  ASSERT_GT(scale(), small * 1.2);

  ASSERT_TRUE(session.Read(W(folder / "large.stl")));
  view.ModelChanged();
  EXPECT_NEAR(scale() * 500, small, small * 1e-6);
  ASSERT_TRUE(session.Read(W(folder / "small.stl")));
  view.ModelChanged();
  EXPECT_NEAR(scale(), small, small * 1e-6);
}

}  // namespace
