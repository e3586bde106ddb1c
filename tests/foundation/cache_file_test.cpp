/*
 * Checks where the cache file of a source is placed, how long paths are shortened into its name,
 * and when a cache is kept, deleted or stamped. The extension picks the folder, raster images get
 * a further folder for the width, and the path itself becomes the file name. These naming tests
 * work in the suite's shared temp folder, so some of them remove what they wrote. The CacheTimes
 * tests use a scratch folder and a fixed source time, since a cache is judged by how far its
 * modification time is from that of its source.
 */
#include "foundation/cache_file.h"

#include "foundation/time_text.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ends with a slash, so the expected names are appended as they are.
std::wstring cache_root() { return platform::suite_temp_folder() + L"/Cache.tmp/CachMF/"; }

TEST(CacheFile, NamesTheCacheFileByKindExtensionAndWidth) {
  struct Case {
    std::wstring src;
    unsigned width;
    std::wstring name;  // below Cache.tmp/CachMF
  };
  // Widths 0 and 10 fall back to 256, while 11 is used as given, padded to five digits. The
  // extension folder is in upper case but the file name keeps its case, with slashes and blanks
  // turned into underscores. Metafiles have no width folder and gain no second .emf.
  const std::vector<Case> cases = {
      {L"/w/pic.png", 0, L"DIB/PNG/00256/_w_pic.png.emf"},
      {L"/w/pic.png", 256, L"DIB/PNG/00256/_w_pic.png.emf"},
      {L"/w/pic.png", 10, L"DIB/PNG/00256/_w_pic.png.emf"},
      {L"/w/pic.png", 11, L"DIB/PNG/00011/_w_pic.png.emf"},
      {L"/w/Photo 1.JPG", 1024, L"DIB/JPG/01024/_w_Photo_1.JPG.emf"},
      {L"/w/a.EMF", 0, L"_MF/EMF/_w_a.EMF"},
      {L"/w/b.wmf", 300, L"_MF/WMF/_w_b.wmf"},
      {L"/w/model.obj", 0, L"Other/OBJ/_w_model.obj.emf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CacheFile::GetCF_Name(c.src.c_str(), c.width), cache_root() + c.name)
        << platform::to_utf8(c.src);
  }
  // Asking for a name also creates its folder, so a caller can write the cache file straight away.
  EXPECT_TRUE(fs::is_directory(platform::to_utf8(cache_root() + L"DIB/PNG/00011")));
}

TEST(CacheFile, FindsARasterCacheOfTheOlderLayout) {
  const std::wstring src = L"/w/older.bmp";
  const std::wstring newer = cache_root() + L"DIB/BMP/00256/_w_older.bmp.emf";
  const std::wstring older = cache_root() + L"DIB/00256/_w_older.bmp.emf";
  EXPECT_EQ(CacheFile::GetCF_Name(src.c_str(), 0), newer);
  // The older layout has no extension folder. std::ofstream makes no folders, so DIB/00256 must
  // already be there for this write to succeed.
  std::ofstream(platform::to_utf8(older)) << "old";
  EXPECT_EQ(CacheFile::GetCF_Name(src.c_str(), 0), older);
  std::ofstream(platform::to_utf8(newer)) << "new";
  // With both files present the newer layout wins; the older one is a fallback.
  EXPECT_EQ(CacheFile::GetCF_Name(src.c_str(), 0), newer);
  // The shared folder outlives the test. A file left in the older place would make the first check
  // fail on the next run.
  fs::remove(platform::to_utf8(older));
  fs::remove(platform::to_utf8(newer));
}

TEST(CacheFile, KeyIsTheWholePathUpToOneHundredCharactersAndBytes) {
  const std::wstring upper = L"/up/" + std::wstring(40, L'u');
  const std::wstring start = upper + L"/folder/";
  // start has 52 characters, so 44 letters and the 4 of ".png" make exactly 100, the longest path
  // kept whole.
  const std::wstring at100 = start + std::wstring(100 - start.size() - 4, L'n') + L".png";
  ASSERT_EQ(at100.size(), 100u);
  EXPECT_EQ(CacheFile::CutPathName(at100.c_str()), at100);

  // One more: the last three components, the upper folder cut to 30 bytes.
  const std::wstring at101 = start + std::wstring(101 - start.size() - 4, L'n') + L".png";
  const std::wstring name = at101.substr(start.size());
  EXPECT_EQ(CacheFile::CutPathName(at101.c_str()), std::wstring(30, L'u') + L"\\folder\\" + name);

  // 53 characters, but 101 bytes in code page 932.
  const std::wstring wide = L"/u/d/" + std::wstring(48, L'図');
  // The shortened form drops the leading slash and joins with backslashes: 4 + 96 = 100 bytes,
  // which just fits.
  EXPECT_EQ(CacheFile::CutPathName(wide.c_str()), L"u\\d\\" + std::wstring(48, L'図'));

  // A cut that would split a two-byte character pads with a blank instead.
  const std::wstring split = L"/a" + std::wstring(20, L'図') + L"/f/" + std::wstring(60, L'n');
  // The upper folder takes 1 + 40 bytes and is cut to 30. One letter and 14 characters fill 29; a
  // fifteenth would reach 31, so a blank fills the last byte.
  EXPECT_EQ(CacheFile::CutPathName(split.c_str()),
            L"a" + std::wstring(14, L'図') + L" \\f\\" + std::wstring(60, L'n'));

  const std::wstring longName = L"/a/bb/" + std::wstring(120, L'n');
  // When even the three-part form exceeds 100 bytes, the file name alone is the key, and it is not
  // cut although it has 120 characters.
  EXPECT_EQ(CacheFile::CutPathName(longName.c_str()), std::wstring(120, L'n'));
  const std::wstring nearly = L"/a/" + std::wstring(10, L'b') + L"/" + std::wstring(95, L'n');
  // The name would fit, but the three parts need 1 + 1 + 10 + 1 + 95 = 108 bytes, so the folders
  // are dropped.
  EXPECT_EQ(CacheFile::CutPathName(nearly.c_str()), std::wstring(95, L'n'));
}

TEST(CacheFile, TellsRasterImagesAndMetafilesByExtension) {
  for (const wchar_t* raster : {L"/x/a.bmp", L"/x/a.TGA", L"/x/a.ajp", L"/x/a.prw", L"/x/a.jpg",
                                L"/x/a.pcx", L"/x/a.ppm", L"/x/a.pgm", L"/x/a.pbm", L"/x/a.png",
                                L"/x/a.Tif", L"/x/a.epx", L"/x/a.epp", L"/x/a.itx"}) {
    EXPECT_EQ(CacheFile::FileIsDIB(raster), 1) << platform::to_utf8(raster);
    EXPECT_EQ(CacheFile::FileIs_MF(raster), 0);
  }
  // Extensions must match in full: .jpeg and .tiff are not raster images here although .jpg and
  // .tif are. Case does not matter.
  for (const wchar_t* other : {L"/x/a.jpeg", L"/x/a.tiff", L"/x/a", L"/x/a.emf"}) {
    EXPECT_EQ(CacheFile::FileIsDIB(other), 0) << platform::to_utf8(other);
  }
  EXPECT_EQ(CacheFile::FileIs_MF(L"/x/a.EMF"), 1);
  EXPECT_EQ(CacheFile::FileIs_MF(L"/x/a.wmf"), 1);
  EXPECT_EQ(CacheFile::FileIs_MF(L"/x/a.emz"), 0);
}

TEST(CacheFile, FolderIsMadePrivateOrNotGivenAtAll) {
  const std::wstring folder = CacheFile::GetFolder(L"Cache.tmp", L"T1", L"", L"T2");
  // The empty part is skipped and leaves no double slash.
  EXPECT_EQ(folder, platform::suite_temp_folder() + L"/Cache.tmp/T1/T2/");
  EXPECT_TRUE(fs::is_directory(platform::to_utf8(folder)));
  std::ofstream(platform::to_utf8(folder + L"blocker")) << "x";
  // blocker is a regular file, so no folder can be made below it; the caller gets an empty string,
  // not a path that cannot be used.
  EXPECT_EQ(CacheFile::GetFolder(L"Cache.tmp", L"T1", L"T2", L"blocker", L"x"), L"");
  fs::remove_all(platform::to_utf8(platform::suite_temp_folder() + L"/Cache.tmp/T1"));
}

// googletest builds a new fixture for each test, so changed permissions and times do not carry
// over. Only the source gets kSourceTime; the cache keeps the time of its writing until a test
// sets it.
class CacheTimes : public ::testing::Test {
 protected:
  static constexpr std::int64_t kSourceTime = 1'800'000'000;
  void SetUp() override {
    src = scratch.file("src.obj", "source");
    cache = scratch.file("cache.emf", "cached");
    ASSERT_TRUE(F_Time(src).SetMTime(kSourceTime));
  }
  ScratchFolder scratch;
  std::wstring src;
  std::wstring cache;
};

TEST_F(CacheTimes, DelOldCacheKeepsACacheWithinFiveSecondsOfItsSource) {
  for (const std::int64_t offset : {-6, -5, 0, 5, 6}) {
    // Written anew in each round, because the round before may have deleted it.
    scratch.file("cache.emf", "cached");
    ASSERT_TRUE(F_Time(cache).SetMTime(kSourceTime + offset));
    CacheFile cf;
    // The result tells that the source exists, not that the cache was kept: it is 1 for the
    // deleted caches at -6 and 6 as well.
    EXPECT_EQ(cf.DelOldCache(cache, src), 1) << offset;
    EXPECT_EQ(cf.IsExist(cache), offset == -6 || offset == 6 ? 0 : 1) << offset;
  }
}

TEST_F(CacheTimes, DelOldCacheWithoutSourceDeletesOnlyAWritableCache) {
  CacheFile cf;
  fs::permissions(scratch.native("cache.emf"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(cf.DelOldCache(cache, scratch.path("none.obj")), 0);
  // On Linux, deleting a file depends on the permissions of its folder. The cache survives only if
  // its own write permission is checked first.
  EXPECT_EQ(cf.IsExist(cache), 1);
  // A read-only cache is not deleted for being stale either.
  EXPECT_EQ(cf.DelOldCache(cache, src), 1);
  EXPECT_EQ(cf.IsExist(cache), 1);
  fs::permissions(scratch.native("cache.emf"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(cf.DelOldCache(cache, scratch.path("none.obj")), 0);
  EXPECT_EQ(cf.IsExist(cache), 0);
}

TEST_F(CacheTimes, MakeCopyGivesAWritableCopyTheSourceTime) {
  // The source is made read-only to show that the copy does not inherit this; a read-only copy
  // could not be deleted by DelOldCache later.
  fs::permissions(scratch.native("src.obj"), fs::perms::owner_write, fs::perm_options::remove);
  CacheFile cf;
  // The folder "copy" does not exist yet, so MakeCopy has to create it.
  const std::wstring copy = scratch.path("copy/src.emf");
  EXPECT_EQ(cf.MakeCopy(copy, src), 1);
  EXPECT_EQ(file_bytes(copy), "source");
  EXPECT_EQ(F_Stat(copy).GetMTime(), kSourceTime);
  EXPECT_NE(fs::status(platform::to_utf8(copy)).permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(cf.MakeCopy(L"", src), 0);
  EXPECT_EQ(cf.MakeCopy(copy, scratch.path("none.obj")), 0);
}

TEST_F(CacheTimes, UpdateTimeStampsAnExistingCacheWithItsSourceTime) {
  CacheFile cf;
  EXPECT_EQ(cf.UpdateTime(cache, src), 1);
  EXPECT_EQ(F_Stat(cache).GetMTime(), kSourceTime);
  // Either file missing gives 0.
  EXPECT_EQ(cf.UpdateTime(scratch.path("none.emf"), src), 0);
  EXPECT_EQ(cf.UpdateTime(cache, scratch.path("none.obj")), 0);
}

TEST_F(CacheTimes, SourceStatusIsReadOncePerName) {
  CacheFile cf;
  EXPECT_EQ(cf.SetSrcFile(L""), 0);
  EXPECT_EQ(cf.SetSrcFile(src), 1);
  fs::remove(scratch.native("src.obj"));
  EXPECT_EQ(cf.SetSrcFile(src), 1);  // still the status read before
  // A new object has no stored status, so it looks at the disk and finds the source gone. To
  // notice a changed source, use a new CacheFile.
  EXPECT_EQ(CacheFile().SetSrcFile(src), 0);
}

}  // namespace
