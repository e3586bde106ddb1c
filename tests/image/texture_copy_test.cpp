#include "image/texture_copy.h"
#include "document/csv_document.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "image/image.h"
#include "platform/process.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace quenta_test {
// The second program, built beside the tests.
extern const char* const texture_copy_child;
}  // namespace quenta_test

namespace {

namespace fs = std::filesystem;

// A small picture of one colour written to `file` in the format of its
// extension.
std::wstring Picture(const std::wstring& file, std::uint32_t argb, unsigned side = 4) {
  Image image;
  image.SetImageSize(side, side);
  for (unsigned i = 0; i < side * side; ++i) image.SetARGB(int(i), argb);
  EXPECT_EQ(image.Save(file), 1) << platform::to_utf8(file);
  return file;
}

std::uint32_t FirstPixel(const std::wstring& file) {
  Image image;
  return image.Load(file) != 0 ? image.GetARGB(0) : 0;
}

std::vector<std::string> Lines(const std::wstring& file) {
  std::vector<std::string> lines;
  std::string text = file_bytes(file);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Each test starts without a texture store.
class TextureStore : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(platform::to_utf8(Root()));
    TextureCopy::SetThumbnailMaker(nullptr);
  }
  void TearDown() override { TextureCopy::SetThumbnailMaker(nullptr); }

  static std::wstring Root() { return Get_Quenta_tmp_name(L"Tex_Path"); }
  static std::wstring Dib(const std::string& rest) {
    return Root() + L"/DIB/" + platform::from_utf8(rest);
  }
  static std::wstring TableFile() { return Root() + L"/Tex_Path.csv"; }
  // Where the copies of a texture lie (the naming is tested on its own).
  static std::wstring PngOf(const std::wstring& src) { return TextureCopy().GetCopyNamePNG(src); }
  static std::wstring TgaOf(const std::wstring& src) { return TextureCopy().GetCopyNameTGA(src); }
  static std::wstring OthOf(const std::wstring& src) { return TextureCopy().GetCopyNameOTH(src); }
  static std::vector<std::string> LogLines() { return Lines(Dib("OTH/CopyDIB.txt")); }
  static std::size_t Backups() {
    const fs::path log = platform::to_utf8(Root() + L"/Log");
    if (!fs::exists(log)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(log), {}));
  }

  ScratchFolder scratch;
};

TEST_F(TextureStore, ABmpTextureGetsItsCopiesRowAndLogLines) {
  std::vector<std::wstring> previews;
  TextureCopy::SetThumbnailMaker(
      [&](const std::wstring& file, const Image&) { previews.push_back(file); });
  const std::wstring wood = Picture(scratch.path("wood.bmp"), 0xFF336699u);
  TextureCopy copy;
  ASSERT_TRUE(copy.Copy(wood));

  EXPECT_EQ(file_bytes(OthOf(wood)), file_bytes(wood));
  EXPECT_EQ(FirstPixel(PngOf(wood)), 0xFF336699u);
  EXPECT_EQ(FirstPixel(TgaOf(wood)), 0xFF336699u);
  EXPECT_EQ(MagickPixels(PngOf(wood)).bytes, MagickPixels(wood).bytes);

  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 3u);
  const std::string source = platform::to_utf8(wood);
  EXPECT_EQ(log[0].substr(19), " Copy        " + source);
  EXPECT_EQ(log[1].substr(19), " Convert PNG " + source);
  EXPECT_EQ(log[2].substr(19), " Convert TGA " + source);
  EXPECT_EQ(log[0][4], '/');

  const std::vector<std::string> table = Lines(TableFile());
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], "Name,Path,PNG,TGA");
  EXPECT_EQ(table[1], "wood," + source + "," + platform::to_utf8(PngOf(wood)) + "," +
                          platform::to_utf8(TgaOf(wood)));
  // Before the first row and after it, one per minute of the table's time.
  const std::size_t backups = Backups();
  EXPECT_GE(backups, 1u);
  EXPECT_EQ(previews.size(), 4u);
  EXPECT_EQ(previews[0], wood);

  // Nothing changed: nothing copied, converted, logged or backed up.
  EXPECT_FALSE(copy.Copy(wood));
  EXPECT_EQ(LogLines().size(), 3u);
  EXPECT_EQ(Lines(TableFile()), table);
  EXPECT_EQ(Backups(), backups);
  EXPECT_FALSE(copy.Copy(scratch.path("missing.bmp")));
  EXPECT_FALSE(copy.Copy(L""));
}

TEST_F(TextureStore, PngAndTgaTexturesAreCopiedAndConvertedOnce) {
  const std::wstring png = Picture(scratch.path("WOOD.PNG"), 0xFF102030u);
  const std::wstring tga = Picture(scratch.path("stone.tga"), 0xFF405060u);
  TextureCopy copy;
  ASSERT_TRUE(copy.Copy(png));
  ASSERT_TRUE(copy.Copy(tga));
  EXPECT_EQ(file_bytes(PngOf(png)), file_bytes(png));
  EXPECT_EQ(FirstPixel(TgaOf(png)), 0xFF102030u);
  EXPECT_EQ(file_bytes(TgaOf(tga)), file_bytes(tga));
  EXPECT_EQ(FirstPixel(PngOf(tga)), 0xFF405060u);
  const std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 4u);  // the newest block first
  EXPECT_EQ(log[0].substr(19, 13), " Copy    TGA ");
  EXPECT_EQ(log[1].substr(19, 13), " Convert PNG ");
  EXPECT_EQ(log[2].substr(19, 13), " Copy    PNG ");
  EXPECT_EQ(log[3].substr(19, 13), " Convert TGA ");
  EXPECT_EQ(Lines(TableFile())[1].substr(0, 5), "WOOD,");
}

// Copies keep the texture's file name, in a folder of their own per full
// path: one file spelled two ways shares it, two files of one name do not.
TEST_F(TextureStore, CopiesAreNamedPerFullPath) {
  const std::wstring a = scratch.folder("a") + L"/wood.bmp";
  const std::wstring b = scratch.folder("b") + L"/wood.bmp";
  const fs::path png = platform::to_utf8(PngOf(a));
  EXPECT_EQ(png.filename(), "wood.bmp.png");
  EXPECT_EQ(png.parent_path().parent_path(), platform::to_utf8(Dib("PNG")));
  EXPECT_EQ(fs::path(platform::to_utf8(TgaOf(a))).filename(), "wood.bmp.tga");
  EXPECT_EQ(fs::path(platform::to_utf8(OthOf(a))).filename(), "wood.bmp");
  EXPECT_NE(PngOf(a), PngOf(b));
  EXPECT_EQ(PngOf(a), PngOf(scratch.path("b") + L"/../a//./wood.bmp"));
  const fs::path here = fs::current_path();
  fs::current_path(platform::to_utf8(scratch.path("a")));
  EXPECT_EQ(PngOf(L"wood.bmp"), PngOf(a));
  fs::current_path(here);
}

TEST_F(TextureStore, TexturesOfOneTitleNeverShareACopyOrARow) {
  const std::wstring bmp = Picture(scratch.folder("a") + L"/wood.bmp", 0xFFFF0000u);
  const std::wstring jpg = Picture(scratch.folder("b") + L"/wood.jpg", 0xFF0000FFu);
  const std::wstring png = Picture(scratch.folder("c") + L"/wood.bmp", 0xFF00FF00u);
  TextureCopy copy;
  for (const std::wstring& file : {bmp, jpg, png}) ASSERT_TRUE(copy.Copy(file));
  EXPECT_EQ(FirstPixel(PngOf(bmp)), 0xFFFF0000u);
  EXPECT_NE(FirstPixel(PngOf(jpg)), 0xFFFF0000u);
  EXPECT_EQ(FirstPixel(PngOf(png)), 0xFF00FF00u);
  // One row per texture, each with its own copies.
  TextureToPath table;
  ASSERT_TRUE(table.Read());
  ASSERT_EQ(table.GetCount(), 3u);
  for (const std::wstring& file : {bmp, jpg, png}) {
    const TextureTo_1* row = table.GetTT1Path(file);
    ASSERT_NE(row, nullptr) << platform::to_utf8(file);
    EXPECT_EQ(row->GetName(), L"wood");
    EXPECT_EQ(row->GetPathPNG(), PngOf(file));
  }
}

// A model naming a texture that is gone gets that texture's own copy, and
// never the picture of another file of the same name.
TEST_F(TextureStore, AMissingTextureNeverGetsAnotherFilesPicture) {
  const std::wstring red = Picture(scratch.folder("x") + L"/photo.png", 0xFFFF0000u);
  const std::wstring blue = Picture(scratch.folder("y") + L"/photo.png", 0xFF0000FFu);
  TextureCopy copy;
  ASSERT_TRUE(copy.Copy(red));
  fs::remove(platform::to_utf8(red));
  EXPECT_EQ(FirstPixel(copy.GetDrawPath(red)), 0xFFFF0000u);
  // Another folder's photo.png that is gone and was never copied.
  const std::wstring never = scratch.folder("z") + L"/photo.png";
  EXPECT_EQ(copy.GetDrawPath(never), never);
  EXPECT_EQ(copy.GetPathTTP(never), never);
  // A later copy of another photo.png leaves the first one's copy alone.
  ASSERT_TRUE(copy.Copy(blue));
  fs::remove(platform::to_utf8(blue));
  EXPECT_EQ(FirstPixel(copy.GetDrawPath(red)), 0xFFFF0000u);
  EXPECT_EQ(FirstPixel(copy.GetDrawPath(blue)), 0xFF0000FFu);
  EXPECT_EQ(copy.GetDrawPath(never), never);
}

TEST_F(TextureStore, TheTableKeepsUnknownColumnsAndQuotesAsCsvDoes) {
  fs::create_directories(platform::to_utf8(Root()));
  std::ofstream(platform::to_utf8(TableFile()), std::ios::binary)
      << "TGA,PNG,Path,Name,Note\r\n"
      << "/t/old.tga,/p/old.png,/s/old.bmp,old,\"kept, with comma\"\r\n";
  const std::wstring odd = Picture(scratch.folder("a b,c") + L"/odd.png", 0xFF000000u);
  ASSERT_TRUE(TextureCopy().Copy(odd));
  const std::vector<std::string> table = Lines(TableFile());
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "Name,Path,PNG,TGA,Note");
  EXPECT_EQ(table[1], "odd,\"" + platform::to_utf8(odd) + "\"," + platform::to_utf8(PngOf(odd)) +
                          "," + platform::to_utf8(TgaOf(odd)));
  EXPECT_EQ(table[2], "old,/s/old.bmp,/p/old.png,/t/old.tga,\"kept, with comma\"");

  TextureToPath read;
  ASSERT_TRUE(read.Read());
  ASSERT_NE(read.GetTT1(L"odd"), nullptr);
  EXPECT_EQ(read.GetTT1(L"odd")->GetPath(), odd);
  EXPECT_EQ(read.GetTT1(L"Odd"), nullptr);
}

TEST_F(TextureStore, ANewTableHoldsTheHeaderOnly) {
  TextureCopy copy;
  TextureToPath* table = copy.GetTTP();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCount(), 0u);
  EXPECT_EQ(file_bytes(TableFile()), "Name,Path,PNG,TGA\r\n");
  // One backup per minute of the table's time: a copy of it.
  EXPECT_TRUE(copy.BackupTTP());
  EXPECT_FALSE(copy.BackupTTP());
  ASSERT_EQ(Backups(), 1u);
  const fs::path backup = fs::directory_iterator(platform::to_utf8(Root() + L"/Log"))->path();
  EXPECT_TRUE(backup.filename().string().starts_with("Tex_Path_")) << backup;
  EXPECT_EQ(file_bytes(platform::from_utf8(backup.string())), file_bytes(TableFile()));
}

TEST_F(TextureStore, ATableThatCannotBeReadIsNeverOverwritten) {
  // A folder where the table should be cannot be read as one.
  fs::create_directories(platform::to_utf8(TableFile()));
  const std::wstring wood = Picture(scratch.path("wood.png"), 0xFF000000u);
  TextureCopy().Copy(wood);
  EXPECT_TRUE(fs::is_directory(platform::to_utf8(TableFile())));
  TextureToPath table;
  EXPECT_FALSE(table.Read());
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(TextureStore, TwoProgramsAddingAtOnceLoseNoRow) {
  std::vector<std::wstring> first, second;
  for (int i = 0; i < 8; ++i) {
    first.push_back(Picture(scratch.path("a" + std::to_string(i) + ".png"), 0xFF000000u + i));
    second.push_back(Picture(scratch.path("b" + std::to_string(i) + ".png"), 0xFF000100u + i));
  }
  const auto run = [](const std::vector<std::wstring>& files, bool* ok) {
    platform::StartRequest request;
    request.program = platform::from_utf8(quenta_test::texture_copy_child);
    request.arguments = files;
    const auto status = platform::run_and_wait(request);
    *ok = status && *status == 0;
  };
  bool firstOk = false, secondOk = false;
  std::thread a(run, first, &firstOk);
  std::thread b(run, second, &secondOk);
  a.join();
  b.join();
  EXPECT_TRUE(firstOk);
  EXPECT_TRUE(secondOk);
  TextureToPath table;
  ASSERT_TRUE(table.Read());
  EXPECT_EQ(table.GetCount(), 16u);
  for (const auto& list : {first, second}) {
    for (const std::wstring& file : list) {
      EXPECT_NE(table.GetTT1Path(file), nullptr) << platform::to_utf8(file);
    }
  }
}

TEST_F(TextureStore, DrawPathsFallBackOnTheCopies) {
  TextureCopy copy;
  EXPECT_EQ(copy.GetDrawPath(L""), L"");
  const std::wstring wood = Picture(scratch.path("wood.bmp"), 0xFF123456u);
  EXPECT_EQ(copy.GetDrawPath(wood), wood);
  ASSERT_TRUE(copy.Copy(wood));
  // The texture is gone: the table names its PNG copy.
  fs::remove(platform::to_utf8(wood));
  EXPECT_EQ(copy.GetDrawPath(wood), PngOf(wood));
  // A bare title is looked up by the title.
  EXPECT_EQ(copy.GetPathTTP(L"wood"), PngOf(wood));
  // A texture that lost its row but whose PNG copy exists.
  ASSERT_TRUE(TextureToPath().Update([](TextureToPath& t) { return t.ErsData1(0); }));
  EXPECT_EQ(copy.GetDrawPath(wood), PngOf(wood));
  EXPECT_EQ(copy.GetDrawPath(L"/gone/nothing.bmp"), L"/gone/nothing.bmp");
  // A file the readers do not take is drawn from its PNG copy when it has one.
  const std::wstring psd = scratch.file("layers.psd", "not read here");
  EXPECT_EQ(copy.GetDrawPath(psd), psd);
}

TEST_F(TextureStore, DrawNamesAreCopiedOncePerName) {
  const std::wstring wood = Picture(scratch.path("wood.tga"), 0xFF654321u);
  EXPECT_EQ(TextureCopy::GetDrawName(wood), wood);
  const std::size_t logged = LogLines().size();
  fs::remove(platform::to_utf8(wood));
  EXPECT_EQ(TextureCopy::GetDrawName(wood), wood);  // answered from memory
  EXPECT_EQ(LogLines().size(), logged);
  // Another spelling is another name, answered afresh from the copies.
  const std::wstring other = scratch.path("WOOD.tga");
  EXPECT_EQ(TextureCopy::GetDrawName(other), other);
}

TEST_F(TextureStore, CheckTtpTidiesTheTable) {
  const std::wstring kept = Picture(scratch.path("kept.png"), 0xFF000000u);
  const std::wstring gone = Picture(scratch.path("gone.png"), 0xFF000000u);
  const std::wstring solo = Picture(scratch.path("solo.png"), 0xFF000000u);
  TextureCopy copy;
  for (const std::wstring& file : {kept, gone, solo}) ASSERT_TRUE(copy.Copy(file));
  // gone loses its source and its copies; kept loses its TGA copy.
  fs::remove(platform::to_utf8(gone));
  fs::remove(platform::to_utf8(PngOf(gone)));
  fs::remove(platform::to_utf8(TgaOf(gone)));
  fs::remove(platform::to_utf8(TgaOf(kept)));
  // Two rows of one texture (its path spelled two ways): the first stays.
  ASSERT_TRUE(TextureToPath().Update([&](TextureToPath& t) {
    auto twin = std::make_unique<TextureTo_1>();
    twin->SetName(L"solo");
    twin->SetPath(scratch.path() + L"/./solo.png");
    twin->SetPathPNG(PngOf(solo));
    twin->SetPathTGA(TgaOf(solo));
    return t.InsData1(0, std::move(twin));
  }));
  EXPECT_TRUE(copy.CheckTTP());
  TextureToPath table;
  ASSERT_TRUE(table.Read());
  ASSERT_EQ(table.GetCount(), 2u);
  EXPECT_EQ(table.GetTT1(L"kept")->GetPath(), kept);
  EXPECT_EQ(table.GetTT1(L"solo")->GetPath(), scratch.path() + L"/./solo.png");
  EXPECT_EQ(table.GetTT1(L"gone"), nullptr);
  EXPECT_TRUE(fs::exists(platform::to_utf8(TgaOf(kept))));
}

TEST_F(TextureStore, CheckCopyForgetsCopiesThatAreGone) {
  TextureToPath table;
  auto row = std::make_unique<TextureTo_1>();
  row->SetName(L"x");
  row->SetPathPNG(scratch.file("x.png", "p"));
  row->SetPathTGA(scratch.path("x.tga"));
  ASSERT_TRUE(table.Reg(std::move(row)));
  EXPECT_FALSE(table.Reg(nullptr));
  EXPECT_TRUE(table.CheckCopy());
  EXPECT_EQ(table.GetTT1(L"x")->GetPathPNG(), scratch.path("x.png"));
  EXPECT_EQ(table.GetTT1(L"x")->GetPathTGA(), L"");
}

}  // namespace
