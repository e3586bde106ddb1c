/*
 * Checks how SE_ExtractImage finds a stored picture for a file in the thumbnail cache and fits it
 * to the requested size. The fixture points XDG_CACHE_HOME at a scratch folder, so lookups see the
 * pictures a test has planted there. A test makes a small model file, stores PNG entries tied to
 * its URI and modification time, and then asks for the picture. An entry whose time differs from
 * the file's is refused, and a call with nothing to return gives an empty bitmap.
 */
#include "foundation/shell_thumbnail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "platform/thumbnail_cache.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/thumbnail_png.h"

namespace {

using platform::ThumbnailFlavour;
using namespace thumbnail_test;

class ShellThumbnail : public ::testing::Test {
 protected:
  ShellThumbnail() : cache_("XDG_CACHE_HOME", platform::to_utf8(scratch_.folder("cache"))) {}

  std::string native(const std::wstring& path) { return platform::to_utf8(path); }

  // Must stay ahead of cache_: members are built in declaration order, and the constructor asks
  // scratch_ for the folder it passes to cache_.
  ScratchFolder scratch_;
  ScopedEnv cache_;
};

TEST_F(ShellThumbnail, NothingWithoutAFileOrACurrentPicture) {
  const std::wstring model = scratch_.file("model.stl", "solid");
  EXPECT_FALSE(SE_ExtractImage(nullptr, 100, 100));
  EXPECT_FALSE(SE_ExtractImage(scratch_.path("missing.stl").c_str(), 100, 100));
  EXPECT_FALSE(SE_ExtractImage(model.c_str(), 100, 100));

  // A picture left from an earlier version of the file is not the file's.
  const auto source = platform::thumbnail_source(native(model));
  ASSERT_TRUE(source);
  PngSpec stale;
  // The URI is right and the time is off by one, so only the time comparison can refuse this
  // picture.
  stale.texts = {{"Thumb::URI", source->uri}, {"Thumb::MTime", std::to_string(source->mtime - 1)}};
  write_file(platform::thumbnail_file(source->uri, ThumbnailFlavour::normal), png_bytes(stale));
  EXPECT_FALSE(SE_ExtractImage(model.c_str(), 100, 100));
}

TEST_F(ShellThumbnail, TriesTheRequestThenTheSeriesOfSquares) {
  struct Entry {
    ThumbnailFlavour flavour;
    int width, height;
    bool current = true;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    int cx, cy;
    int width, height;  // 0 x 0: null
  };
  using F = ThumbnailFlavour;
  // Fitting keeps the proportions: 256 x 192 into 200 x 200 scales by 200/256, giving 200 x 150.
  // In the last row a request of 100 finds no normal picture, and the series then accepts the 256
  // one, larger than what was asked.
  const Case cases[] = {
      {"large, fitted to the request", {{F::large, 256, 192}}, 200, 200, 200, 150},
      {"only the larger side picks the size", {{F::x_large, 512, 512}}, 300, 100, 100, 100},
      {"1000 refused, 512 accepted", {{F::x_large, 512, 512}}, 1000, 1000, 512, 512},
      {"xx-large fitted", {{F::xx_large, 1024, 768}}, 1000, 1000, 1000, 750},
      {"never enlarged", {{F::xx_large, 1024, 1024}}, 3000, 2000, 1024, 1024},
      {"small picture kept small", {{F::normal, 100, 40}}, 128, 128, 100, 40},
      {"stale large, current normal",
       {{F::large, 256, 256, false}, {F::normal, 128, 128}},
       200,
       200,
       128,
       128},
      {"request without area goes down the series", {{F::normal, 128, 128}}, 0, 0, 128, 128},
      {"only stale pictures",
       {{F::large, 256, 256, false}, {F::normal, 128, 128, false}},
       200,
       200,
       0,
       0},
      // The series does not depend on the request: it starts at 512 again.
      {"smaller request refused, then the series", {{F::large, 256, 256}}, 100, 100, 256, 256},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and cache; sharing them would let a picture planted by an
    // earlier case answer a later one.
    ScratchFolder files;
    ScopedEnv cache("XDG_CACHE_HOME", platform::to_utf8(files.folder("cache")));
    const std::wstring model = files.file("model.stl", "solid");
    const auto source = platform::thumbnail_source(native(model));
    ASSERT_TRUE(source);
    for (const Entry& e : c.entries) {
      PngSpec spec;
      spec.width = e.width;
      spec.height = e.height;
      spec.texts = texts_for(*source);
      // Relies on texts_for listing the modification time second; the value 1 then makes the entry
      // stale.
      if (!e.current) spec.texts[1].second = "1";
      write_file(platform::thumbnail_file(source->uri, e.flavour), png_bytes(spec));
    }
    const platform::Bitmap bitmap = SE_ExtractImage(model.c_str(), c.cx, c.cy);
    EXPECT_EQ(bitmap.width(), c.width) << c.what;
    EXPECT_EQ(bitmap.height(), c.height) << c.what;
    EXPECT_EQ(bool(bitmap), c.width != 0) << c.what;
  }
}

TEST_F(ShellThumbnail, FindsNamesWithSpacesPercentAndJapanese) {
  const std::wstring folder = scratch_.folder("図面 100%");
  // The name holds a real space and a literal %20, which would be mixed up if the URI left the
  // percent sign unescaped.
  const std::wstring model = scratch_.file("図面 100%/部品 a%20.stl", "solid");
  put_entry(native(model), ThumbnailFlavour::normal, 64, 32);
  const platform::Bitmap bitmap = SE_ExtractImage(model.c_str(), 128, 128);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.width(), 64);
  // Backslashes separate as well.
  EXPECT_TRUE(SE_ExtractImage((folder + L"\\部品 a%20.stl").c_str(), 128, 128));
  EXPECT_FALSE(SE_ExtractImage(L"部品 a%20.stl", 128, 128));
}

TEST_F(ShellThumbnail, FolderPartIsLimitedTo259Characters) {
  // Folders of exactly 259 and 260 characters, each holding a file with a
  // current picture.
  const std::wstring base = scratch_.path();
  ASSERT_LT(base.size(), 200u);
  for (const std::size_t length : {std::size_t(259), std::size_t(260)}) {
    std::wstring folder = base + L"/" + std::wstring(length - base.size() - 1, L'd');
    // With a base of 30 characters and a length of 259, one component would need 228 letters.
    // Split in two, the sum is 30 + 1 + 100 + 1 + 127 = 259.
    if (folder.size() - base.size() > 200) {
      // Keep each component under the file system's name limit.
      folder = base + L"/" + std::wstring(100, L'a') + L"/" +
               std::wstring(length - base.size() - 102, L'b');
    }
    ASSERT_EQ(folder.size(), length);
    std::filesystem::create_directories(native(folder));
    const std::wstring model = folder + L"/m.stl";
    std::ofstream(native(model)) << "solid";
    put_entry(native(model), ThumbnailFlavour::normal, 32, 32);
    // The file name and its slash add 6 characters, so the accepted path is 265 long: only the
    // folder part counts.
    EXPECT_EQ(bool(SE_ExtractImage(model.c_str(), 32, 32)), length == 259) << length;
  }
}

}  // namespace
