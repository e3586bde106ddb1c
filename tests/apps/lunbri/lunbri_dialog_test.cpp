#include "apps/lunbri/lunbri_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/lunbri/lunbri_tables.h"
#include "apps/lunbri/thumb_name.h"
#include "foundation/progress.h"
#include "foundation/suite_folders.h"
#include "platform/dc_objects.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "platform/tick.h"
#include "tests/apps/lunbri/posted_calls.h"
#include "tests/foundation/title_host.h"
#include "tests/support/answering_host.h"
#include "tests/view/fake_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace platform;

constexpr COLORREF kRed = 0x0000FF;

fs::path P(const std::wstring& w) { return fs::path(to_utf8(w)); }
std::wstring W(const fs::path& p) { return from_utf8(p.string()); }

// A square picture of one red fill.
void WriteRedSquare(const std::wstring& file) {
  fs::create_directories(P(file).parent_path());
  EmfRecordingDC recorder;
  recorder.SelectObject(Brush(kRed));
  recorder.SelectStockObject(NULL_PEN);
  recorder.Rectangle(0, 0, 101, 101);
  ASSERT_TRUE(recorder.Save(file));
}

// The pixel as a colour value (pixels are 0xAARRGGBB).
COLORREF PixelAt(const RasterDC& dc, int x, int y) {
  const std::uint32_t p = dc.GetPixels().Row(y)[x];
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The dialog's logic in a 400 x 300 window, with a preview maker that
// writes a red square under the thumbnail name, except for files named
// "bad".
class LunbriDialogTest : public ::testing::Test {
 protected:
  LunbriDialogTest() {
    folder = P(GetTmpPath()) /
             ("lunbri_dialog_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~LunbriDialogTest() override { fs::remove_all(folder); }

  std::wstring Write(const std::string& name) {
    fs::create_directories((folder / name).parent_path());
    std::ofstream(folder / name) << "x";
    return W(folder / name);
  }
  bool Settle() {
    return posted.RunUntil([this] { return dialog.Session().NextPass().has_value(); });
  }
  // The client area as the window paints it.
  std::unique_ptr<RasterDC> Paint() {
    const Rect client = window.ClientRect();
    auto dc = std::make_unique<RasterDC>(client.right, client.bottom, 0xFF000000);
    dialog.OnDraw(*dc);
    return dc;
  }

  fs::path folder;
  quenta_test::FakeWindow window{400, 300};
  quenta_test::PostedCalls posted;
  std::chrono::steady_clock::time_point now{};
  std::vector<bool> orders;
  int abouts = 0;
  LunbriDialog dialog{
      window, posted.Post(),
      LunbriDialog::Frame{[this] { ++abouts; }, [this](bool top) { orders.push_back(top); }},
      [](const std::wstring& file) -> std::wstring {
        if (file.find(L"bad") != std::wstring::npos) return {};
        const std::wstring thumb = Thumb_GetName(file);
        WriteRedSquare(thumb);
        return thumb;
      },
      [this] { return now; }};
};

// Before any drop the dialog is empty; a drop sinks the window, shows each
// file's progress line until its preview covers it, and when the files are
// done raises the window and arms the watch timer.
TEST_F(LunbriDialogTest, ADropPaintsThePreviewAndArmsTheWatch) {
  const auto empty = Paint();
  EXPECT_EQ(PixelAt(*empty, 200, 150), GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(window.timers.empty());

  const std::wstring bad = Write("m/bad.obj");
  const std::wstring model = Write("m/model.obj");
  dialog.OnDropFiles({bad, model});
  EXPECT_EQ(orders, std::vector<bool>{false});
  EXPECT_EQ(window.cursorShape, view::CursorShape::Wait);
  EXPECT_TRUE(window.timers.empty());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(orders, (std::vector<bool>{false, true}));
  EXPECT_EQ(window.cursorShape, view::CursorShape::Arrow);
  EXPECT_EQ(window.timers.at(LunbriDialog::kWatchTimer), 5000);
  EXPECT_EQ(dialog.ProgressLine(), L"");
  EXPECT_GE(window.invalidations, 3);

  // The square fitted into the middle of the wide client area, on the
  // window colour.
  const auto shown = Paint();
  EXPECT_EQ(PixelAt(*shown, 200, 150), kRed);
  EXPECT_EQ(PixelAt(*shown, 20, 150), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelAt(*shown, 380, 150), GetSysColor(COLOR_WINDOW));
  // Resized to a tall area, the square fits its width.
  window.Resize(100, 300);
  const auto tall = Paint();
  EXPECT_EQ(PixelAt(*tall, 50, 100), kRed);
  EXPECT_EQ(PixelAt(*tall, 50, 40), GetSysColor(COLOR_WINDOW));
  window.Resize(400, 300);

  // A file without a preview leaves its progress line over the last one.
  dialog.OnDropFiles({Write("m/bad2.obj")});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(dialog.ProgressLine(), L"1 / 1  bad2.obj");
  const auto withLine = Paint();
  EXPECT_EQ(PixelAt(*withLine, 200, 150), kRed);
  bool text = false;
  for (int y = 0; y < 12 && !text; ++y)
    for (int x = 0; x < 60 && !text; ++x)
      text = PixelAt(*withLine, x, y) != GetSysColor(COLOR_WINDOW);
  EXPECT_TRUE(text);
}

// The timer runs the watch pass when it is due and is armed again for the
// next; a file added meanwhile is shown.
// A dropped model of which nothing was read says so, once; a file of a type
// the suite does not read passes quietly (a dropped folder holds many).
TEST_F(LunbriDialogTest, ADroppedModelOfWhichNothingWasReadSaysSo) {
  quenta_test::AnsweringHost host;
  platform::ScopedHost scoped(host);
  const std::wstring bad = Write("m/bad.obj");
  dialog.OnDropFiles({bad, Write("m/bad.txt"), Write("m/model.obj")});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"この形式はサポートしていません\n" + bad});
}

TEST_F(LunbriDialogTest, TheWatchTimerRunsThePassAndRearms) {
  dialog.OnDropFiles({Write("w/a.obj")});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(dialog.OnMessage(view::ViewMsg::Tick(1)), 0);

  const std::wstring added = Write("w/sub/b.obj");
  now += 5s;
  EXPECT_EQ(dialog.OnMessage(view::ViewMsg::Tick(LunbriDialog::kWatchTimer)), 1);
  EXPECT_TRUE(window.timers.empty());  // the pass is under way
  EXPECT_EQ(window.dropped, std::vector<int>{LunbriDialog::kWatchTimer});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(dialog.Session().LastThumb(), Thumb_GetName(added));
  EXPECT_EQ(window.timers.at(LunbriDialog::kWatchTimer), 5000);
  // The watch pass neither sinks nor raises the window.
  EXPECT_EQ(orders, (std::vector<bool>{false, true}));

  // A tick that comes early waits for the rest of the period.
  now += 4s;
  dialog.OnMessage(view::ViewMsg::Tick(LunbriDialog::kWatchTimer));
  EXPECT_EQ(window.timers.at(LunbriDialog::kWatchTimer), 1000);

  // Nothing new: the pass re-arms at once.
  now += 1s;
  dialog.OnMessage(view::ViewMsg::Tick(LunbriDialog::kWatchTimer));
  EXPECT_EQ(window.timers.at(LunbriDialog::kWatchTimer), 5000);
}

// The window's menu holds the About item; commands 16 to 31 open the box.
TEST_F(LunbriDialogTest, TheWindowMenuOpensTheAboutBox) {
  view::ViewMsg menu;
  menu.kind = view::MsgKind::ContextMenu;
  window.menuAnswers = {lunbri::IDM_ABOUTBOX};
  EXPECT_EQ(dialog.OnMessage(menu), 1);
  ASSERT_EQ(window.shownMenus.size(), 1u);
  ASSERT_EQ(window.shownMenus[0].size(), 1u);
  EXPECT_EQ(window.shownMenus[0][0].text, L"ﾊﾞｰｼﾞｮﾝ情報(&A)...");
  EXPECT_EQ(abouts, 1);
  dialog.OnMessage(menu);  // dismissed
  EXPECT_EQ(abouts, 1);

  EXPECT_FALSE(dialog.OnSysCommand(15));
  EXPECT_TRUE(dialog.OnSysCommand(31));
  EXPECT_FALSE(dialog.OnSysCommand(32));
  EXPECT_EQ(abouts, 2);
}

// While a drop's files are made, the title counts them; it comes back when
// they are done.
TEST_F(LunbriDialogTest, TheTitleCountsTheDroppedFiles) {
  TitleHost host;
  ScopedHost scoped(host);
  std::vector<std::wstring> files;
  for (int i = 0; i < 12; ++i) files.push_back(Write("t/f" + std::to_string(10 + i) + ".obj"));
  // Redraws are throttled to one in 100 ms across all reporters, and the
  // reporters that list the dropped folder start that period again before
  // the files' count begins, so on the real clock the whole drop may pass
  // undrawn. Every reading of this tick is 100 ms after the last.
  std::atomic<std::uint32_t> tick{1000};
  ScopedTickSource clock([&tick] { return tick += 100; });
  MessageBase::SetLastTick(0.0);
  dialog.OnDropFiles({W(folder / "t")});
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(host.showed(L"Test    found files ...  ( "));
  ASSERT_FALSE(host.titles.empty());
  EXPECT_EQ(host.titles.back(), L"Test");
}

TEST(LunbriAbout, DescriptionAndDottedVersion) {
  std::map<int, std::wstring> texts;
  Lunbri_SetAboutTexts([&](int item, const std::wstring& text) { texts[item] = text; });
  EXPECT_TRUE(texts[1000].starts_with(L"サムネイル作成  Version 1.")) << texts[1000];
  EXPECT_EQ(texts[1000].find_first_of(L", ", 17), std::wstring::npos);
  EXPECT_FALSE(texts[1001].empty());
}

}  // namespace
