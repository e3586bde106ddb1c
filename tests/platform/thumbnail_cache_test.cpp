/*
 * Checks how thumbnails are looked up in the cache that desktop programs share. A path becomes a
 * canonical file URI and a modification time, the MD5 of the URI names a PNG in a folder for each
 * size, and the PNG is accepted only if the texts inside it repeat that URI and time. The fixture
 * moves the cache into a scratch folder, so the tests never read the user's own. A typical test
 * makes a source file, writes an entry under the name the library computes, and then loads it.
 */
#include "platform/thumbnail_cache.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/md5.h"
#include "tests/platform/file_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/thumbnail_png.h"

namespace {

using platform::ThumbnailFlavour;
using namespace thumbnail_test;

class ThumbnailCache : public ::testing::Test {
 protected:
  // The member order matters: cache_ is built from scratch_ and env_ from cache_. On destruction
  // env_ goes first, while the folder it names still exists.
  ThumbnailCache() : cache_(scratch_.path() / "cache"), env_("XDG_CACHE_HOME", cache_.string()) {
    std::filesystem::create_directories(scratch_.path() / "pictures");
  }

  // A file of the scratch folder with a fixed modification time.
  std::string make_file(const std::string& name) {
    const std::string path = (scratch_.path() / "pictures" / name).string();
    std::ofstream(path) << "model";
    // Access and modification time are both set to 1700000000 s with no microseconds, so the tests
    // can name a time one second older as a constant.
    const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
    ::utimes(path.c_str(), times);
    return path;
  }

  // A missing source is reported as a failure and replaced by an empty one, so the calling test
  // goes on without reading an empty optional.
  platform::ThumbnailSource source_of(const std::string& path) {
    auto source = platform::thumbnail_source(path);
    EXPECT_TRUE(source.has_value());
    return source.value_or(platform::ThumbnailSource{});
  }

  test_support::ScratchFolder scratch_;
  std::filesystem::path cache_;
  ScopedEnv env_;
};

TEST(ThumbnailUri, EscapesAsTheDesktopsThumbnailWritersDo) {
  // The spelling must match other programs' exactly: the file name is a hash of the URI, so one
  // character escaped differently would miss their entry.
  EXPECT_EQ(platform::file_uri("/home/jens/photos/me.png"), "file:///home/jens/photos/me.png");
  EXPECT_EQ(platform::file_uri("/AZaz09-._~/x"), "file:///AZaz09-._~/x");
  EXPECT_EQ(platform::file_uri("/a b/100%.png"), "file:///a%20b/100%25.png");
  // Non-ASCII text is escaped byte by byte from its UTF-8 form with capital hex digits, so 日
  // becomes %E6%97%A5.
  EXPECT_EQ(platform::file_uri("/\xE6\x97\xA5\xE6\x9C\xAC/\xE5\x9B\xB3.obj"),
            "file:///%E6%97%A5%E6%9C%AC/%E5%9B%B3.obj");
  // Of the punctuation here, &()+,=:@!$'* stay as they are, while the semicolon is escaped.
  EXPECT_EQ(platform::file_uri("/q?#&(1)+,;=:@!$'*\"\\<>[]^`{|}"),
            "file:///q%3F%23&(1)+,%3B=:@!$'*%22%5C%3C%3E%5B%5D%5E%60%7B%7C%7D");
}

TEST(ThumbnailFolder, FollowsXdgCacheHomeElseHome) {
  {
    ScopedEnv cache("XDG_CACHE_HOME", "/srv/cache");
    EXPECT_EQ(platform::thumbnail_cache_folder(), "/srv/cache/thumbnails");
    // The digest is written out here, so this line checks the hash too. The two below call md5_hex
    // and check only the folder names.
    EXPECT_EQ(platform::thumbnail_file("file:///home/jens/photos/me.png", ThumbnailFlavour::normal),
              "/srv/cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(platform::thumbnail_file("file:///x", ThumbnailFlavour::x_large),
              "/srv/cache/thumbnails/x-large/" + platform::md5_hex("file:///x") + ".png");
    EXPECT_EQ(platform::thumbnail_file("file:///x", ThumbnailFlavour::xx_large),
              "/srv/cache/thumbnails/xx-large/" + platform::md5_hex("file:///x") + ".png");
  }
  ScopedEnv home("HOME", "/home/jens");
  // An empty or relative value counts as not set, and the folder falls back to .cache under HOME.
  for (const char* unusable : {"", "relative/cache"}) {
    ScopedEnv cache("XDG_CACHE_HOME", unusable);
    EXPECT_EQ(platform::thumbnail_cache_folder(), "/home/jens/.cache/thumbnails") << unusable;
  }
}

TEST_F(ThumbnailCache, SourceIsTheCanonicalUriAndWholeSecondMTime) {
  const std::string file = make_file("a b.stl");
  const std::filesystem::path link = scratch_.path() / "link.stl";
  std::filesystem::create_symlink(file, link);
  // This path reaches the file through ".." and a link. Both must be resolved, or one file would
  // have several URIs and so several cache entries.
  const std::string roundabout = (scratch_.path() / "pictures" / ".." / "link.stl").string();

  const auto source = platform::thumbnail_source(roundabout);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->uri, platform::file_uri(std::filesystem::canonical(file).string()));
  EXPECT_NE(source->uri.find("/a%20b.stl"), std::string::npos);
  EXPECT_EQ(source->mtime, 1700000000);

  EXPECT_FALSE(platform::thumbnail_source((scratch_.path() / "missing.stl").string()));
}

TEST_F(ThumbnailCache, DecodesSoundEntriesToPremultipliedArgb) {
  const std::string file = make_file("part.stl");
  const auto source = source_of(file);
  struct Case {
    const char* what;
    PngSpec spec;
    std::uint32_t pixel;
  };
  // Width and height differ, so mixing them up would show. The texts match the source, which
  // leaves the pixel format as the only thing under test.
  const auto spec = [&](int color_type, int bit_depth, std::array<std::uint8_t, 4> rgba) {
    PngSpec s;
    s.width = 20;
    s.height = 10;
    s.rgba = rgba;
    s.color_type = color_type;
    s.bit_depth = bit_depth;
    s.texts = texts_for(source);
    return s;
  };
  // Colours are multiplied by alpha: with alpha 128, 200 * 128 / 255 is about 100 (0x64), 100
  // gives 50 (0x32) and 50 gives 25 (0x19), hence 0x80643219. Formats without an alpha channel
  // come out opaque, so the 0 given as their alpha has no effect.
  Case cases[] = {
      {"opaque RGBA", spec(PNG_COLOR_TYPE_RGBA, 8, {200, 100, 50, 255}), 0xffc86432},
      {"half-transparent RGBA", spec(PNG_COLOR_TYPE_RGBA, 8, {200, 100, 50, 128}), 0x80643219},
      {"RGB", spec(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 0}), 0xff010203},
      {"16-bit RGB", spec(PNG_COLOR_TYPE_RGB, 16, {10, 20, 30, 0}), 0xff0a141e},
      {"grey", spec(PNG_COLOR_TYPE_GRAY, 8, {90, 0, 0, 0}), 0xff5a5a5a},
      {"grey with alpha", spec(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 0, 0, 128}), 0x80646464},
      {"interlaced", spec(PNG_COLOR_TYPE_RGBA, 8, {200, 100, 50, 255}), 0xffc86432},
      {"texts after the pixels", spec(PNG_COLOR_TYPE_RGBA, 8, {200, 100, 50, 255}), 0xffc86432},
  };
  // The indexes refer to the last two rows, so a row inserted above them must move these numbers
  // too.
  cases[6].spec.interlaced = true;
  cases[7].spec.texts_after_pixels = true;
  for (const Case& c : cases) {
    write_file(platform::thumbnail_file(source.uri, ThumbnailFlavour::large), png_bytes(c.spec));
    const platform::Bitmap bitmap = platform::load_thumbnail(source, ThumbnailFlavour::large);
    ASSERT_TRUE(bitmap) << c.what;
    EXPECT_EQ(bitmap.width(), 20) << c.what;
    EXPECT_EQ(bitmap.height(), 10) << c.what;
    // The first and the last pixel are compared, so a picture decoded only in part would be
    // noticed.
    EXPECT_EQ(pixel_at(bitmap, 0, 0), c.pixel) << c.what;
    EXPECT_EQ(pixel_at(bitmap, 19, 9), c.pixel) << c.what;
  }
  // Each size has its own folder.
  EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal));
}

TEST_F(ThumbnailCache, RefusesEntriesOfOtherFilesAndOlderVersions) {
  const std::string file = make_file("part.stl");
  const auto source = source_of(file);
  const std::string mtime = std::to_string(source.mtime);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> texts;
    bool after_pixels = false;
  };
  // Both texts must be there and match exactly, with the time as whole seconds. A matching first
  // URI does not outweigh a different second one, and texts stored after the pixels count as well,
  // so the file has to be read to its end.
  const Case cases[] = {
      {"no texts", {}},
      {"URI only", {{"Thumb::URI", source.uri}}},
      {"MTime only", {{"Thumb::MTime", mtime}}},
      {"other URI", {{"Thumb::URI", source.uri + "x"}, {"Thumb::MTime", mtime}}},
      {"older MTime", {{"Thumb::URI", source.uri}, {"Thumb::MTime", "1699999999"}}},
      {"MTime with a fraction", {{"Thumb::URI", source.uri}, {"Thumb::MTime", mtime + ".5"}}},
      {"empty MTime", {{"Thumb::URI", source.uri}, {"Thumb::MTime", ""}}},
      {"stale after the pixels", {{"Thumb::URI", source.uri}, {"Thumb::MTime", "1"}}, true},
      {"second URI differs",
       {{"Thumb::URI", source.uri}, {"Thumb::MTime", mtime}, {"Thumb::URI", "file:///x"}}},
  };
  for (const Case& c : cases) {
    PngSpec spec;
    spec.texts = c.texts;
    spec.texts_after_pixels = c.after_pixels;
    write_file(platform::thumbnail_file(source.uri, ThumbnailFlavour::normal), png_bytes(spec));
    EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal)) << c.what;
  }
}

TEST_F(ThumbnailCache, DamagedOrHostileFilesGiveNothing) {
  const std::string file = make_file("part.stl");
  const auto source = source_of(file);
  const std::string entry = platform::thumbnail_file(source.uri, ThumbnailFlavour::normal);
  PngSpec spec;
  spec.width = 64;
  spec.height = 64;
  spec.texts = texts_for(source);
  const std::string sound = png_bytes(spec);

  std::string bad_pixel_crc = sound;
  // The chunk's data starts four bytes after the start of "IDAT", so this changes the fifth data
  // byte. The stored checksum stays as it was and no longer fits.
  bad_pixel_crc[sound.find("IDAT") + 8] ^= 0x55;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cuts follow the PNG layout: 8 bytes are the signature, 20 end just after the width in the
  // header, and the last 12 are the whole IEND chunk. The false sizes guard the memory arithmetic:
  // 100000 x 100000 at four bytes a pixel would be 40 GB, far more than 32 bits can count.
  const Case cases[] = {
      {"empty", ""},
      {"not a PNG", "model\n"},
      {"signature only", sound.substr(0, 8)},
      {"cut in the header", sound.substr(0, 20)},
      {"cut in the pixels", sound.substr(0, sound.find("IDAT") + 20)},
      {"cut before the end", sound.substr(0, sound.size() - 12)},
      {"damaged pixel data", bad_pixel_crc},
      {"claims 100000 x 100000", with_claimed_size(sound, 100000, 100000)},
      {"claims 4097 x 64", with_claimed_size(sound, 4097, 64)},
      {"claims 0 x 64", with_claimed_size(sound, 0, 64)},
      {"claims 2^31 x 2^31", with_claimed_size(sound, 0x7fffffff, 0x7fffffff)},
  };
  for (const Case& c : cases) {
    write_file(entry, c.bytes);
    EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal)) << c.what;
  }

  // Over the file-size bound, however sound: a text chunk of 9 MiB.
  PngSpec padded = spec;
  // Pixels and matching texts are those of the sound entry, so only the size can be the reason for
  // refusal.
  padded.texts.emplace_back("Comment", std::string(9 << 20, 'x'));
  write_file(entry, png_bytes(padded));
  EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal)) << "9 MiB file";

  // Something other than a regular file under the entry's name; a FIFO with
  // no writer must not block.
  std::filesystem::remove(entry);
  // mkfifo fails if the name is taken, so the entry is removed first. The assertion makes sure a
  // FIFO really stands there.
  ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
  EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal)) << "FIFO";
  std::filesystem::remove(entry);
  std::filesystem::create_directory(entry);
  EXPECT_FALSE(platform::load_thumbnail(source, ThumbnailFlavour::normal)) << "folder";

  // The sound file itself is taken, so the refusals above are the damage's.
  std::filesystem::remove(entry);
  write_file(entry, sound);
  EXPECT_TRUE(platform::load_thumbnail(source, ThumbnailFlavour::normal));
}

TEST_F(ThumbnailCache, EntriesOfTheFailFolderAreNotThumbnails) {
  const std::string file = make_file("part.stl");
  const auto source = source_of(file);
  PngSpec spec;
  spec.texts = texts_for(source);
  // The entry has the right file name and matching texts, so only its folder sets it apart from a
  // valid one. None of the sizes asked for below may find it.
  write_file((cache_ / "thumbnails" / "fail" / "gnome-thumbnail-factory" /
              (platform::md5_hex(source.uri) + ".png"))
                 .string(),
             png_bytes(spec));
  for (auto flavour : {ThumbnailFlavour::normal, ThumbnailFlavour::large, ThumbnailFlavour::x_large,
                       ThumbnailFlavour::xx_large}) {
    EXPECT_FALSE(platform::load_thumbnail(source, flavour));
  }
}

}  // namespace
