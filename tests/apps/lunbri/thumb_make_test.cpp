/*
 * Runs the real preview maker on small files in a temporary folder, and draws finished metafiles
 * into a pixel buffer and a fake window. The maker is first called directly, with file times
 * telling a kept preview from one made again. It then runs as the maker of a ThumbSession, whose
 * posted calls the test must run itself until the session has its next pass set. The fixture gives
 * each case a folder named after it, so cases share no input files.
 */
#include "apps/lunbri/thumb_make.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/lunbri/thumb_name.h"
#include "apps/lunbri/thumb_session.h"
#include "foundation/cache_file.h"
#include "foundation/suite_folders.h"
#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "tests/view/fake_window.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Pixels are compared as whole 32-bit values, so the top byte counts too: it is zero here and in
// the 0u expected for black.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

fs::path P(const std::wstring& w) { return fs::path(to_utf8(w)); }
std::wstring W(const fs::path& p) { return from_utf8(p.string()); }

class ThumbMake : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = P(GetTmpPath()) /
             ("thumb_make_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted run left behind; a missing folder is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::wstring Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. An existing file is replaced.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return W(folder / name);
  }

  fs::path folder;
};

// Face indices count from 1, and each quad is wound to face outwards: 1 4 3 2 is the z = 0 side,
// seen from below.
const std::string kCube =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A model gets its preview rendered under the cache's name and copied to
// the thumbnail name; while it is current the model is not read again; a
// newer model is rendered again.
TEST_F(ThumbMake, ModelsAreRenderedOnceAndAgainWhenNewer) {
  const std::wstring model = Write("cube.obj", kCube);
  const std::wstring cacheName = CacheFile::GetCF_Name(model.c_str(), 0);
  const std::wstring preview = Thumb_Make(model);
  ASSERT_EQ(preview, cacheName);
  ASSERT_TRUE(LoadEnhMetaFile(preview).has_value());
  EXPECT_TRUE(Thumb_IsCurrent(model, *File_Stamp(model)));
  // Equal sizes stand in for comparing the copy's contents.
  EXPECT_EQ(fs::file_size(P(preview)), fs::file_size(P(Thumb_GetName(model))));

  // Unreadable now, but with its old time: the preview stays what it was.
  const auto time = fs::last_write_time(P(model));
  Write("cube.obj", "not a model");
  // Writing moved the time forward; without putting it back the model would count as newer and be
  // read.
  fs::last_write_time(P(model), time);
  const auto made = fs::last_write_time(P(cacheName));
  EXPECT_EQ(Thumb_Make(model), cacheName);
  EXPECT_EQ(fs::last_write_time(P(cacheName)), made);
  EXPECT_TRUE(Thumb_IsCurrent(model, *File_Stamp(model)));

  // Newer: made again from the new content.
  Write("cube.obj", kCube);
  // An explicit step of 30 s keeps the result independent of how finely the file system records
  // times.
  fs::last_write_time(P(model), time + std::chrono::seconds(30));
  EXPECT_EQ(Thumb_Make(model), cacheName);
  EXPECT_TRUE(Thumb_IsCurrent(model, *File_Stamp(model)));
}

// A drop with the real preview maker: the worker renders, the window's
// thread is told.
TEST_F(ThumbMake, ADroppedModelIsShownThroughTheWindowsThread) {
  const std::wstring model = Write("cube.obj", kCube);
  std::mutex lock;
  std::vector<std::function<void()>> posted;
  std::vector<std::wstring> shown;
  // Declared after the lock and both vectors, so it is destroyed before the things its callbacks
  // refer to. Its clock stands still; only the loop's deadline uses real time.
  ThumbSession session(
      Thumb_Make,
      [&](std::function<void()> call) {
        std::lock_guard guard(lock);
        posted.push_back(std::move(call));
      },
      [] { return std::chrono::steady_clock::time_point{}; },
      {{}, [&](const std::wstring& preview) { shown.push_back(preview); }, {}});
  session.Drop({model});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!session.NextPass() && std::chrono::steady_clock::now() < end) {
    std::vector<std::function<void()>> calls;
    {
      std::lock_guard guard(lock);
      // Taken under the lock but run outside it, so a call that posts another does not block on
      // the same mutex.
      calls.swap(posted);
    }
    for (auto& call : calls) call();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(session.NextPass());
  EXPECT_EQ(shown, std::vector<std::wstring>{CacheFile::GetCF_Name(model.c_str(), 0)});
  EXPECT_TRUE(Thumb_IsCurrent(model, *File_Stamp(model)));
  EXPECT_EQ(session.WatchPass(), 0u);
}

TEST_F(ThumbMake, MetafilesAreTheirOwnPreviewAndOtherFilesHaveNone) {
  EmfRecordingDC recorder;
  recorder.Rectangle(0, 0, 20, 10);
  ASSERT_TRUE(recorder.Save(W(folder / "drawing.emf")));
  EXPECT_EQ(Thumb_Make(W(folder / "drawing.emf")), W(folder / "drawing.emf"));
  EXPECT_EQ(Thumb_Make(Write("notes.xyz", "text")), L"");
}

// The picture keeps its aspect ratio, centred: a 2:1 picture in a square
// fills the middle band only.
TEST_F(ThumbMake, DrawFitKeepsTheAspectRatio) {
  EmfRecordingDC recorder;
  recorder.SelectObject(GetStockBrush(BLACK_BRUSH));
  recorder.SelectStockObject(NULL_PEN);
  // Without a pen the fill ends one unit short, giving 200 x 100. Fitted into 100 x 100 it is
  // halved to 100 x 50, covering about rows 25 to 74: row 50 is black, rows 10 and 90 stay white.
  recorder.Rectangle(0, 0, 201, 101);
  ASSERT_TRUE(recorder.Save(W(folder / "wide.emf")));
  RasterDC dc(100, 100, kWhite);
  ASSERT_TRUE(EMF_DrawFit(dc, W(folder / "wide.emf"), {0, 0, 100, 100}));
  const PixelGrid grid = dc.GetPixels();
  EXPECT_EQ(grid.Row(50)[50], 0u);
  EXPECT_EQ(grid.Row(10)[50], kWhite);
  EXPECT_EQ(grid.Row(90)[50], kWhite);
  EXPECT_FALSE(EMF_DrawFit(dc, Write("bad.emf", "no metafile"), {0, 0, 100, 100}));

  // A null window is refused with false, before the same calls succeed on a real one.
  EXPECT_FALSE(Wnd_DrawEMF(nullptr, W(folder / "wide.emf")));
  EXPECT_FALSE(Wnd_FillColor(nullptr, -1));
  quenta_test::FakeWindow window(100, 100);
  EXPECT_TRUE(Wnd_FillColor(&window, -1));
  EXPECT_TRUE(Wnd_DrawEMF(&window, W(folder / "wide.emf")));
}

}  // namespace
