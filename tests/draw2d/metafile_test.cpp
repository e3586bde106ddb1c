/*
 * Tests recording, playing and looking up metafiles through real files, mostly in the temporary
 * folder. A MetaFile takes its kind, EMF or WMF, from the file name; a recording runs from Create
 * through drawing on the context from GetMetaDC to Close, after which the file is read back by
 * header or played into a raster. Other tests cover the headerless copies of placeable files, the
 * caption pictures MetaFileSE keeps for reuse together with their time checks, and EnhMetaF, which
 * names its own file.
 */
#include "draw2d/metafile.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "platform/wmf_player.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Rect;

constexpr std::uint32_t kWhite = 0x00FFFFFF;

fs::path Temp(const char* name) { return fs::temp_directory_path() / name; }
std::wstring W(const fs::path& path) { return platform::from_utf8(path.string()); }

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sets access and modification time to the same whole second. A failed ASSERT leaves only this
// helper, not the calling test.
void SetMTime(const fs::path& path, std::time_t seconds) {
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

TEST(MetaFile, FileNamesChooseTheKind) {
  MetaFile mf;
  EXPECT_EQ(mf.IsEmf(), 1);
  EXPECT_EQ(mf.GetFileName(), GetTempPathW() + L"Error.Emf");
  EXPECT_EQ(mf.SetFileName(L"/data/picture.WMF"), 1);
  EXPECT_EQ(mf.IsWmf(), 1);
  EXPECT_EQ(mf.GetFileName(), L"/data/picture.WMF");
  // An unknown extension is kept and the current kind's is added: .wmf here because the previous
  // name made the object a WMF, .emf for the fresh object below. An empty name is refused and
  // changes nothing.
  EXPECT_EQ(mf.SetFileName(L"/data/notes.txt"), 1);
  EXPECT_EQ(mf.GetFileName(), L"/data/notes.txt.wmf");
  EXPECT_EQ(mf.SetFileName(L""), 0);
  EXPECT_EQ(mf.GetFileName(), L"/data/notes.txt.wmf");
  MetaFile emf(L"/data/notes.txt");
  EXPECT_EQ(emf.GetFileName(), L"/data/notes.txt.emf");
  EXPECT_EQ(emf.IsEmf(), 1);
}

// Records a black box of 100 x 50 pixels at (20, 30) into `name`, over
// the box's own rectangle.
void RecordBox(MetaFile& mf, const fs::path& name) {
  ASSERT_EQ(mf.Create(nullptr, Rect{20, 30, 120, 80}, W(name).c_str()), 1);
  platform::DC* dc = mf.GetMetaDC();
  ASSERT_NE(dc, nullptr);
  // With a null pen the fill ends two pixels short of the given corner, so 121 and 81 fill pixels
  // 20 to 119 and 30 to 79, exactly 100 x 50.
  dc->SelectStockObject(platform::NULL_PEN);
  dc->SelectStockObject(platform::BLACK_BRUSH);
  dc->Rectangle(20, 30, 121, 81);
  ASSERT_EQ(mf.Close(), 1);
  EXPECT_EQ(mf.GetMetaDC(), nullptr);
  EXPECT_EQ(mf.Close(), 0);
}

TEST(MetaFile, RecordsAndDrawsFittedWithAMargin) {
  for (const char* name : {"box.emf", "box.wmf"}) {
    SCOPED_TRACE(name);
    const fs::path file = Temp(name);
    MetaFile mf;
    RecordBox(mf, file);
    const std::vector<std::uint8_t> bytes = Bytes(file);
    if (mf.IsEmf()) {
      const auto header = platform::ReadEmfHeader(bytes);
      ASSERT_TRUE(header);
      // The picture's size is the box of what was drawn.
      EXPECT_EQ(header->bounds, (Rect{20, 30, 119, 79}));
      EXPECT_NE(header->description.find(L"box"), std::wstring::npos);
    } else {
      // A WMF tells its size by its placeable header: the rectangle.
      const auto info = platform::ReadWmfInfo(bytes);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->size, (platform::Size{100, 50}));
    }
    // Into a wider rectangle: centred, (400 + 100) / 100 + 1 = 6 pixels in.
    platform::RasterDC dc(400, 100, kWhite);
    MetaFile player;
    player.SetFileName(W(file).c_str());
    EXPECT_EQ(player.Draw(&dc, {0, 0, 400, 100}), 1);
    const platform::PixelGrid grid = dc.GetPixels();
    // Six pixels off both sides leave a height of 88, and the 2:1 box is then 176 wide, from about
    // x = 112 to 288. The centre is black; x = 60 lies left of the box, rows 3 and 97 in the
    // margin.
    EXPECT_EQ(grid.Row(50)[200] & 0xFFFFFF, 0u);
    EXPECT_EQ(grid.Row(50)[60], kWhite);
    EXPECT_EQ(grid.Row(3)[200], kWhite);
    EXPECT_EQ(grid.Row(97)[200], kWhite);
    fs::remove(file);
  }
  // No context, no file: nothing to draw.
  MetaFile missing(L"/nonexistent/none.emf");
  platform::RasterDC dc(10, 10, kWhite);
  EXPECT_EQ(missing.Draw(&dc, {0, 0, 10, 10}), 0);
  EXPECT_EQ(missing.Draw(nullptr, {0, 0, 10, 10}), 0);
}

// A window of 120 x 60 pixels whose client area is a bitmap.
class BitmapWindow : public MetaFileWindow {
 public:
  Rect ClientRect() const override { return {0, 0, 120, 60}; }
  // Each call returns a new context on the same bitmap, so the drawing outlasts the context and
  // can be read from the window afterwards.
  std::unique_ptr<platform::DC> ClientDC() override {
    return std::make_unique<platform::RasterDC>(bitmap);
  }
  platform::Bitmap bitmap = platform::Bitmap::create(120, 60);
};

TEST(MetaFile, PlaysIntoAWindowsClientArea) {
  const fs::path file = Temp("window.emf");
  MetaFile mf;
  RecordBox(mf, file);
  BitmapWindow window;
  EXPECT_EQ(mf.Play(&window, W(file).c_str()), 1);
  const platform::PixelGrid grid = platform::BitmapPixels(window.bitmap);
  EXPECT_EQ(grid.Row(30)[60] & 0xFFFFFF, 0u);
  EXPECT_EQ(mf.Play(nullptr, nullptr), 0);
  fs::remove(file);
  // With the file deleted, a null name finds nothing to play.
  EXPECT_EQ(mf.Play(&window, nullptr), 0);
}

TEST(MetaFile, AFileThatCannotBeWrittenIsNoRecording) {
  MetaFile mf;
  // No ordinary file can be created under /proc, even with root's rights, so opening this one
  // fails whoever runs the test.
  EXPECT_EQ(mf.Create(nullptr, Rect{}, L"/proc/no-such-dir/x.emf"), 0);
  EXPECT_EQ(mf.GetMetaDC(), nullptr);
}

TEST(MetaFile, PlaceableFilesGetHeaderlessCopiesOfTheirOwn) {
  // Two placeable files of the same name in different folders.
  std::vector<std::wstring> copies;
  for (const char* folder : {"apm_a", "apm_b"}) {
    fs::create_directories(Temp(folder));
    const fs::path file = Temp(folder) / "logo.wmf";
    {
      // The inner block closes the stream, so the bytes are written out before GetAPMFile reads
      // them. The body after the 22 header bytes is the folder's name, which tells later whose
      // copy it is.
      std::ofstream out(file, std::ios::binary);
      const unsigned char header[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1, 0, 2, 0,    101,
                                        0,    52,   0,    0x60, 0, 0, 0, 0, 0, 0x12, 0x34};
      out.write(reinterpret_cast<const char*>(header), 22);
      out << folder;
    }
    MetaFile mf;
    const std::wstring copy = mf.GetAPMFile(W(file).c_str());
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(mf.GetPlaceableHeader().right, 101);
    EXPECT_EQ(mf.GetPlaceableHeader().unitsPerInch, 0x60);
    // The same object keeps its copy.
    EXPECT_EQ(mf.GetAPMFile(nullptr), copy);
    const std::vector<std::uint8_t> rest = Bytes(platform::to_utf8(copy));
    EXPECT_EQ(std::string(rest.begin(), rest.end()), folder);
    copies.push_back(copy);
    fs::remove_all(Temp(folder));
  }
  // Equal file names must not share a copy, or the second source would play the first one's
  // picture.
  EXPECT_NE(copies[0], copies[1]);
  // A file without the key, or shorter than the header, has none.
  const fs::path plain = Temp("plain.wmf");
  std::ofstream(plain) << "short";
  MetaFile mf;
  EXPECT_TRUE(mf.GetAPMFile(W(plain).c_str()).empty());
  fs::remove(plain);
}

TEST(MetaFileSE, PicturesAreRecordedOnceAndKeepTheirKind) {
  const std::wstring first = MetaFileSE::MakeFTitleMF(L"/models/部品 A.qpx");
  ASSERT_TRUE(FileIsExist(first));
  EXPECT_EQ(GetFileExt(first), L"emf");
  const fs::path path = platform::to_utf8(first);
  // A time far in the past is planted as a marker: recording again would replace it with the
  // present.
  SetMTime(path, 1000000000);
  EXPECT_EQ(MetaFileSE::MakeFTitleMF(L"/models/部品 A.qpx"), first);
  // The same file, not recorded again.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  // The text is drawn: the picture has a size.
  const auto header = platform::ReadEmfHeader(Bytes(path));
  ASSERT_TRUE(header);
  EXPECT_GT(header->bounds.right - header->bounds.left, 50);
  // A source named .wmf records a WMF under that name; .emf gets no second
  // extension.
  const std::wstring wmf = MetaFileSE::MakeFTitleMF(L"/pictures/plan.wmf");
  EXPECT_EQ(GetFileExt(wmf), L"wmf");
  EXPECT_TRUE(platform::ReadWmfInfo(Bytes(platform::to_utf8(wmf))));
  const std::wstring emf = MetaFileSE::MakeFTitleMF(L"/pictures/plan.emf");
  // Eight characters are enough: a doubled extension would end in .emf.emf instead.
  EXPECT_EQ(emf.substr(emf.size() - 8), L"plan.emf");
  const std::wstring caption = MetaFileSE::MakeTitleMF(L"見出し", platform::RGB(255, 0, 0), 1);
  // RGB keeps red in the lowest byte, so (255, 0, 0) is 0x0000FF and appears as ff in the name.
  EXPECT_NE(caption.find(L"CAPTION_ff."), std::wstring::npos);
  EXPECT_TRUE(FileIsExist(caption));
}

TEST(MetaFileSE, CheckTimeRemovesStalePictures) {
  const fs::path source = Temp("source.qpx");
  const fs::path picture = Temp("source.emf");
  std::ofstream(source) << "x";
  SetMTime(source, 1000000000);
  struct Case {
    std::time_t picture_time;
    bool read_only;
    bool kept;
  };
  // A picture may differ from its source by up to 5 seconds either way; at 6 it is removed. The
  // last case is 600 seconds off yet stays because it is read-only. The call returns 1 whether or
  // not the picture was removed.
  const Case cases[] = {{1000000005, false, true},
                        {1000000000 - 5, false, true},
                        {1000000000 - 6, false, false},
                        {1000000000 + 6, false, false},
                        {1000000000 - 600, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture_time);
    std::ofstream(picture) << "p";
    SetMTime(picture, c.picture_time);
    if (c.read_only) fs::permissions(picture, fs::perms::owner_read);
    EXPECT_EQ(MetaFileSE::Check_TimeMF(W(picture).c_str(), W(source).c_str()), 1);
    EXPECT_EQ(fs::exists(picture), c.kept);
    if (fs::exists(picture)) fs::permissions(picture, fs::perms::owner_all);
    fs::remove(picture);
  }
  EXPECT_EQ(MetaFileSE::Check_TimeMF(W(source).c_str(), W(source).c_str()), 0);
  // UpdateTimeMF gives the picture its source's time.
  std::ofstream(picture) << "p";
  // The picture was just written, so its own time is far from the source's; without this update
  // the check below would remove it.
  EXPECT_EQ(MetaFileSE::UpdateTimeMF(W(picture).c_str(), W(source).c_str()), 1);
  EXPECT_EQ(MetaFileSE::Check_TimeMF(W(picture).c_str(), W(source).c_str()), 1);
  EXPECT_TRUE(fs::exists(picture));
  EXPECT_EQ(MetaFileSE::UpdateTimeMF(L"/nonexistent.emf", W(source).c_str()), 0);
  fs::remove(picture);
  fs::remove(source);
}

TEST(EnhMetaF, NamesItsFilesAfterTheTimeAndPlaysThem) {
  EnhMetaF emf;
  platform::DC* dc = emf.GetMetaDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(
      std::regex_search(platform::to_utf8(emf.GetNameEMF()), std::regex(R"(/\d{6}_1\.emf$)")));
  dc->SelectStockObject(platform::BLACK_BRUSH);
  dc->Rectangle(0, 0, 40, 20);
  EXPECT_EQ(emf.Close(), 1);
  // Fitted without a margin: the bounds (0, 0, 39, 19) map onto the target
  // (0, 0, 78, 38), so the rectangle's far corner (40, 20) lands on (80, 40).
  platform::RasterDC target(90, 50, kWhite);
  EXPECT_EQ(emf.Draw(&target, {0, 0, 78, 38}), 1);
  EXPECT_EQ(target.GetPixels().Row(0)[0] & 0xFFFFFF, 0u);
  // The far corner lands on (80, 40), so (79, 39) lies just inside the rectangle and (81, 41)
  // beyond it.
  EXPECT_EQ(target.GetPixels().Row(39)[79] & 0xFFFFFF, 0u);
  EXPECT_EQ(target.GetPixels().Row(41)[81], kWhite);
  fs::remove(platform::to_utf8(emf.GetNameEMF()));
  // The picture is taken from the file and not from memory, so drawing returns 0 once the file is
  // gone.
  EXPECT_EQ(emf.Draw(&target, {0, 0, 10, 10}), 0);
}

}  // namespace
