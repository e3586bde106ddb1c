/*
 * Checks the pictures MetaFileSE makes from bitmap and icon program resources, by their file names
 * and by their pixels. A fixture registers a two-coloured bitmap and a green icon under fixed
 * numbers before each test and clears both afterwards, since the resource table outlives a test.
 * The tests ask for a picture's path, match the name against a pattern, then load the file's bytes
 * and play them on white to read single pixels. The bitmap test replaces its resource only after
 * the first pictures exist, because a path once made is handed out again.
 */
#include "draw2d/metafile.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "platform/emf_player.h"
#include "platform/program_resources.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using platform::RGB;

// kNone is never registered, so it serves as the number without a resource.
constexpr int kBitmap = 30101, kIcon = 30102, kNone = 30199;

std::vector<std::uint8_t> Bytes(const std::wstring& path) {
  std::ifstream in(platform::to_utf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A 40 x 30 bitmap: red on the left, blue on the right.
platform::Bitmap TwoColours() {
  platform::Bitmap bitmap = platform::Bitmap::create(40, 30);
  platform::RasterDC dc(bitmap);
  dc.FillSolidRect({0, 0, 20, 30}, RGB(255, 0, 0));
  dc.FillSolidRect({20, 0, 40, 30}, RGB(0, 0, 255));
  return bitmap;
}

// The picture played at (0, 0, w, h) on white; its pixel at (x, y) as
// 0xRRGGBB.
std::uint32_t Played(const std::wstring& emf, int w, int h, int x, int y) {
  platform::RasterDC dc(w, h, 0x00FFFFFF);
  EXPECT_TRUE(platform::PlayEnhMetaFile(dc, Bytes(emf), {0, 0, w, h}));
  // The mask drops the top byte, so only the three colour channels are compared; a pixel the
  // picture leaves alone reads 0xFFFFFF.
  return dc.GetPixels().Row(y)[x] & 0xFFFFFF;
}

class ResourcePictures : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetBitmapResource(kBitmap, TwoColours());
    // The icon is a function of the side asked for, so it fills its square at whatever size the
    // caller draws.
    platform::SetIconResource(kIcon, [](int side) {
      platform::Bitmap icon = platform::Bitmap::create(side, side);
      platform::RasterDC(icon).FillSolidRect({0, 0, side, side}, RGB(0, 160, 0));
      return icon;
    });
  }
  void TearDown() override {
    platform::SetBitmapResource(kBitmap, platform::Bitmap());
    platform::SetIconResource(kIcon, {});
  }
};

TEST_F(ResourcePictures, BitmapSizeIsTheResourcesOrNothing) {
  EXPECT_EQ(MetaFileSE::GetBitmapSize(kBitmap), (platform::Size{40, 30}));
  EXPECT_EQ(MetaFileSE::GetBitmapSize(kNone), (platform::Size{0, 0}));
}

TEST_F(ResourcePictures, BitmapPicturesAreCopiedByTheirRasterOperation) {
  const std::wstring title = GetFileTitle(GetModuleFileNameW());
  const std::wstring copy = MetaFileSE::MakeBitmapMF(kBitmap, platform::SRCCOPY);
  // IconMF/<program>_<its time>_BITMAP_<number>.<HHMMSS>.<operation>.emf
  const std::wregex named(L"/IconMF/" + title +
                          LR"(_\d{8}\.\d{6}_BITMAP_30101\.\d{6}\.Src__Copy_\.emf$)");
  EXPECT_TRUE(std::regex_search(copy, named)) << platform::to_utf8(copy);
  ASSERT_TRUE(FileIsExist(copy));
  // The halves meet at x = 20: pixel 10 lies in the red half, pixel 30 in the blue.
  EXPECT_EQ(Played(copy, 40, 30, 10, 15), 0xFF0000u);
  EXPECT_EQ(Played(copy, 40, 30, 30, 15), 0x0000FFu);

  const std::wstring inverted = MetaFileSE::MakeBitmapMF(kBitmap, platform::NOTSRCCOPY);
  EXPECT_NE(inverted.find(L".NotSrcCopy.emf"), std::wstring::npos);
  // Each channel is inverted: red 0xFF0000 turns to 0x00FFFF, blue 0x0000FF to 0xFFFF00.
  EXPECT_EQ(Played(inverted, 40, 30, 10, 15), 0x00FFFFu);
  EXPECT_EQ(Played(inverted, 40, 30, 30, 15), 0xFFFF00u);

  // Each suffix names its operation; others by their code.
  const std::pair<std::uint32_t, const wchar_t*> suffixes[] = {
      {platform::SRCINVERT, L".SrcInvert_.emf"},
      {platform::SRCAND, L".Src__And__.emf"},
      {platform::MERGEPAINT, L".MergePaint.emf"},
      {platform::MERGECOPY, L".MergeCopy_.emf"},
      {0x00AA0029, L".0000aa0029.emf"}};
  // Only the end of the name is checked here. 0x00AA0029 shows the fallback, its code in
  // lower-case hexadecimal filled up to ten digits.
  for (const auto& [rop, suffix] : suffixes) {
    const std::wstring name = MetaFileSE::MakeBitmapMF(kBitmap, rop);
    EXPECT_TRUE(name.ends_with(suffix)) << platform::to_utf8(name);
  }

  // Made once a run: a changed resource keeps the picture already made.
  platform::SetBitmapResource(kBitmap, platform::Bitmap::create(8, 8));
  EXPECT_EQ(MetaFileSE::MakeBitmapMF(kBitmap, platform::SRCCOPY), copy);
  EXPECT_EQ(Played(copy, 40, 30, 10, 15), 0xFF0000u);
}

TEST_F(ResourcePictures, IconPicturesDrawTheIconAt32Pixels) {
  const std::wstring icon = MetaFileSE::MakeIconMF(kIcon);
  EXPECT_TRUE(std::regex_search(icon, std::wregex(LR"(_ICON___30102\.\d{6}\.emf$)")))
      << platform::to_utf8(icon);
  ASSERT_TRUE(FileIsExist(icon));
  const auto header = platform::ReadEmfHeader(Bytes(icon));
  ASSERT_TRUE(header);
  // The bounds include their last pixel, so 0 to 31 counts as 32.
  EXPECT_EQ(header->bounds.right - header->bounds.left + 1, 32);
  EXPECT_EQ(Played(icon, 32, 32, 16, 16), 0x00A000u);
  EXPECT_EQ(MetaFileSE::MakeIconMF(kIcon), icon);

  // A number without an icon gives a picture that draws nothing.
  const std::wstring none = MetaFileSE::MakeIconMF(kNone);
  ASSERT_TRUE(FileIsExist(none));
  EXPECT_EQ(Played(none, 32, 32, 16, 16), 0xFFFFFFu);
}

}  // namespace
