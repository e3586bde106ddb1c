#include "draw2d/metafile_image.h"

#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Rect;

fs::path Temp(const char* name) { return fs::temp_directory_path() / name; }
std::wstring W(const fs::path& path) { return platform::from_utf8(path.string()); }

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An EMF of 200 x 100 pixels: a red square on the left, a blue disc on the
// right, nothing between them.
fs::path ShapesEmf() {
  const fs::path path = Temp("shapes.emf");
  platform::EmfRecordingDC dc;
  dc.SelectStockObject(platform::NULL_PEN);
  dc.SelectObject(platform::Brush(platform::RGB(255, 0, 0)));
  dc.Rectangle(0, 0, 81, 101);
  dc.SelectObject(platform::Brush(platform::RGB(0, 0, 255)));
  dc.Ellipse(100, 0, 201, 101);
  EXPECT_TRUE(dc.Save(W(path)));
  return path;
}

TEST(ImageDMF, NamesOfMetafiles) {
  ImageDMF image;
  EXPECT_EQ(image.FileIsMetaFile(L"plan.Emf"), 1);
  EXPECT_EQ(image.FileIsMetaFile(L"plan.WMF"), 1);
  EXPECT_EQ(image.FileIsEMetaFile(L"plan.wmf"), 0);
  EXPECT_EQ(image.FileIsMetaFile(L"plan"), 0);
  image.SetFileName(L"/pictures/stored.emf");
  EXPECT_EQ(image.FileIsMetaFile(L""), 1);
  EXPECT_EQ(ImageDMF::IsSupportExt(L"a.emf"), 1);
  EXPECT_EQ(ImageDMF::IsSupportExt(L"a.png"), 1);
  EXPECT_EQ(ImageDMF::IsSupportExt(L"a.xyz"), 0);
}

TEST(ImageDMF, MetafilesLoadAtTheirSizeAndBecomeBitmapsWithAlpha) {
  const fs::path emf = ShapesEmf();
  ImageDMF image;
  ASSERT_EQ(image.Load(W(emf)), 1);
  EXPECT_EQ(image.GetOriginalName(), W(emf));
  // The picture's size is the EMF's bounds.
  EXPECT_EQ(image.GetWidth(), 200u);
  EXPECT_EQ(image.GetHeight(), 100u);
  // Rows are bottom-up; the middle row shows red, white, blue.
  EXPECT_EQ(image.GetARGB(40, 50), 0xFFFF0000u);
  EXPECT_EQ(image.GetARGB(90, 50), 0xFFFFFFFFu);
  EXPECT_EQ(image.GetARGB(150, 50), 0xFF0000FFu);
  // As a bitmap: alpha exactly 255 where the metafile paints, 0 elsewhere.
  const Image bitmap = ImageDMF__MFPelkan(&image, L"out.png");
  ASSERT_EQ(bitmap.GetWidth(), 200u);
  int opaque = 0;
  for (int i = 0; i < 200 * 100; ++i) {
    const unsigned alpha = bitmap.GetA(i);
    ASSERT_TRUE(alpha == 0 || alpha == 255) << i;
    opaque += alpha == 255;
  }
  EXPECT_GT(opaque, 8000);
  EXPECT_EQ(bitmap.GetARGB(40, 50), 0xFFFF0000u);
  EXPECT_EQ(bitmap.GetA(90, 50), 0);
  EXPECT_EQ(bitmap.GetA(101, 2), 0);  // outside the disc
  // Saved as PNG it keeps that alpha.
  const fs::path png = Temp("shapes.png");
  ASSERT_EQ(image.Save(W(png)), 1);
  Image back;
  ASSERT_EQ(back.Load(W(png)), 1);
  EXPECT_EQ(back.GetA(90, 50), 0);
  EXPECT_EQ(back.GetARGB(40, 50), 0xFFFF0000u);
  // An empty picture of a metafile renders 500 x 500.
  ImageDMF empty;
  empty.SetFileName(W(emf));
  empty.SaveOriginalName();
  EXPECT_EQ(ImageDMF__MFPelkan(&empty, L"x.png").GetWidth(), 500u);
  fs::remove(png);
  fs::remove(emf);
}

TEST(ImageDMF, PicturesSaveAsMetafilesAndDrawThroughThem) {
  Image green;
  green.SetWidth(4);
  green.SetHeight(3);
  green.SetBitCount(24);
  green.SetImageSize();
  for (int i = 0; i < 12; ++i) green.SetARGB(i, 0xFF00FF00);
  const fs::path png = Temp("green.png");
  ASSERT_EQ(green.Save(W(png)), 1);
  ImageDMF image;
  ASSERT_EQ(image.Load(W(png)), 1);
  const fs::path emf = Temp("green.emf");
  ASSERT_EQ(image.Save(W(emf)), 1);
  const auto header = platform::ReadEmfHeader(Bytes(emf));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->bounds, (Rect{0, 0, 3, 2}));
  // Through a metafile of the cache, which goes with the image.
  std::wstring temporary;
  {
    ImageDMF copy(image);
    platform::RasterDC dc(40, 30, 0xFFFFFF);
    EXPECT_EQ(copy.Draw(&dc, {0, 0, 40, 30}, 1, 1), 1);
    EXPECT_EQ(dc.GetPixels().Row(15)[20] & 0xFFFFFF, 0x00FF00u);
    // By memory bitmap as well.
    platform::RasterDC mem(40, 30, 0xFFFFFF);
    EXPECT_EQ(copy.Draw(&mem, {0, 0, 40, 30}, 0, 0), 1);
    EXPECT_EQ(mem.GetPixels().Row(15)[20] & 0xFFFFFF, 0x00FF00u);
  }
  fs::remove(emf);
  fs::remove(png);
  ImageDMF none;
  platform::RasterDC dc(4, 4, 0xFFFFFF);
  EXPECT_EQ(none.DrawByMem(&dc, {0, 0, 4, 4}), 0);
  EXPECT_EQ(none.DrawByMF(&dc, {0, 0, 4, 4}), 0);
}

TEST(ToEMF, RecordsTheBitmap) {
  q_DIB dib;
  ASSERT_TRUE(dib.Create(4, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) dib.SetPixel(x, y, 0xFF000000 | std::uint32_t(x * 60) << 16);
  const fs::path out = Temp("dib/picture.emf");
  ASSERT_TRUE(ToEMF(dib, W(out).c_str()));
  const std::vector<std::uint8_t> bytes = Bytes(out);
  const auto header = platform::ReadEmfHeader(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->bounds, (Rect{0, 0, 3, 2}));
  platform::RasterDC dc(4, 3, 0xFFFFFF);
  ASSERT_TRUE(platform::PlayEnhMetaFile(dc, bytes, header->bounds));
  EXPECT_EQ(dc.GetPixels().Row(1)[3] & 0xFFFFFF, dib.GetPixel(3, 1) & 0xFFFFFF);
  // An empty bitmap gives an empty picture; a folder that cannot be made
  // gives false.
  ASSERT_TRUE(ToEMF(q_DIB(), W(out).c_str()));
  EXPECT_EQ(platform::ReadEmfHeader(Bytes(out))->bounds, (Rect{0, 0, -1, -1}));
  EXPECT_FALSE(ToEMF(dib, L"/proc/none/x.emf"));
  fs::remove_all(Temp("dib"));
}

}  // namespace
