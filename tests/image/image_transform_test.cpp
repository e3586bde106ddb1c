#include "image/image_transform.h"
#include "image/image_root.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A picture whose every pixel holds its own index.
ImageRoot Numbered(unsigned width, unsigned height) {
  ImageRoot image;
  image.SetImageSize(width, height);
  for (unsigned i = 0; i < width * height; ++i) image.SetARGB(int(i), i);
  return image;
}

// A white picture with a black box from (x0, y0) to (x1, y1), exclusive.
ImageRoot Boxed(unsigned width, unsigned height, int x0, int y0, int x1, int y1) {
  ImageRoot image;
  image.SetImageSize(width, height);
  for (unsigned i = 0; i < width * height; ++i) image.SetARGB(int(i), 0xFFFFFFFFu);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) image.SetARGB(x, y, 0xFF000000u);
  }
  return image;
}

TEST(ImageTransform, ResizeKeepsTheAspectAndStretchDoesNot) {
  ImageRoot wide = Numbered(400, 200);
  ASSERT_EQ(wide.Resize(100, 100), 1);
  EXPECT_EQ(wide.GetWidth(), 100u);
  EXPECT_EQ(wide.GetHeight(), 50u);
  // Nearest neighbour, always the lower source pixel: (1, 1) takes (4, 4).
  EXPECT_EQ(wide.GetARGB(1, 1), 4u * 400 + 4);

  ImageRoot stretched = Numbered(400, 200);
  ASSERT_EQ(stretched.Stretch(100, 100), 1);
  EXPECT_EQ(stretched.GetWidth(), 100u);
  EXPECT_EQ(stretched.GetHeight(), 100u);
  EXPECT_EQ(stretched.GetARGB(3, 5), 10u * 400 + 12);

  ImageRoot same = Numbered(3, 2);
  EXPECT_EQ(same.Resize(3, 2), 1);
  EXPECT_EQ(same.GetARGB(5), 5u);
  EXPECT_EQ(same.Stretch(platform::Rect{10, 10, 16, 13}), 1);
  EXPECT_EQ(same.GetWidth(), 6u);
  EXPECT_EQ(same.GetARGB(1, 0), 0u);  // doubled: columns 0, 0, 1, 1, 2, 2

  ImageRoot empty;
  EXPECT_EQ(empty.Resize(10), 0);
  EXPECT_EQ(Numbered(2, 2).Stretch(0, 5), 0);
  // No size beyond the largest picture is ever allocated.
  ImageRoot big = Numbered(2, 2);
  EXPECT_EQ(big.Stretch(100000, 100000), 0);
  EXPECT_EQ(big.GetWidth(), 2u);
}

TEST(ImageTransform, TrimClipsToThePicture) {
  ImageRoot own = Numbered(10, 8);
  EXPECT_EQ(own.Trim(platform::Rect{5, 5, 15, 13}), 1);  // its own size counts as whole
  EXPECT_EQ(own.GetWidth(), 10u);
  EXPECT_EQ(own.GetARGB(9, 7), 79u);

  ImageRoot part = Numbered(10, 8);
  ASSERT_EQ(part.Trim(platform::Rect{7, 9, 12, 6}), 1);  // reversed, partly outside
  EXPECT_EQ(part.GetWidth(), 3u);
  EXPECT_EQ(part.GetHeight(), 2u);
  EXPECT_EQ(part.GetARGB(0, 0), 6u * 10 + 7);
  EXPECT_EQ(part.GetARGB(2, 1), 7u * 10 + 9);

  ImageRoot square = Numbered(10, 8);
  ASSERT_EQ(square.Trim(4u), 1);
  EXPECT_EQ(square.GetWidth(), 4u);
  EXPECT_EQ(square.GetARGB(3, 3), 33u);

  ImageRoot outside = Numbered(10, 8);
  ASSERT_EQ(outside.Trim(platform::Rect{20, 20, 30, 30}), 1);
  EXPECT_EQ(outside.GetWidth() * outside.GetHeight(), 0u);
  EXPECT_EQ(Numbered(10, 8).Trim(platform::Rect{2, 2, 2, 5}), 0);
}

TEST(ImageTransform, TrimBackKeepsOneBorderLineBelowAndLeftAndAMargin) {
  ImageRoot box = Boxed(100, 100, 40, 40, 60, 60);
  ASSERT_EQ(box.TrimBack(), 1);
  EXPECT_EQ(box.GetWidth(), 41u);
  EXPECT_EQ(box.GetHeight(), 41u);
  // (29, 29) of the old picture is the new origin: the box starts at 11.
  EXPECT_EQ(box.GetARGB(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(box.GetARGB(11, 11), 0xFF000000u);

  // Content from row 5: no room for the margin below, the border row 4 stays.
  ImageRoot low = Boxed(100, 100, 40, 5, 60, 60);
  ASSERT_EQ(low.TrimBack(), 1);
  EXPECT_EQ(low.GetHeight(), 70u - 4u);
  EXPECT_EQ(low.GetARGB(11, 0), 0xFFFFFFFFu);
  EXPECT_EQ(low.GetARGB(11, 1), 0xFF000000u);

  ImageRoot corners = Boxed(10, 10, 0, 0, 1, 1);
  ASSERT_EQ(corners.TrimBack(), 1);
  EXPECT_EQ(corners.GetWidth(), 10u);
  EXPECT_EQ(ImageRoot().TrimBack(), 0);
}

TEST(ImageTransform, SortTileShiftsCyclically) {
  ImageRoot half = Numbered(10, 10);
  ASSERT_EQ(half.SortTile({0, 0}), 1);
  EXPECT_EQ(half.GetARGB(5, 5), 0u);
  EXPECT_EQ(half.GetARGB(0, 0), 55u);

  ImageRoot given = Numbered(10, 10);
  ASSERT_EQ(given.SortTile({3, 1000}), 1);  // y beyond the picture: half the height
  EXPECT_EQ(given.GetARGB(3, 5), 0u);
  EXPECT_EQ(given.GetARGB(2, 4), 99u);

  ImageRoot empty;
  EXPECT_EQ(empty.SortTile({1, 1}), 0);
  ImageRoot flat;
  flat.SetWidth(4);
  EXPECT_EQ(flat.SortTile({1, 1}), 1);
}

TEST(ImageTransform, HalftoneMixesBytewiseAndTruncates) {
  EXPECT_EQ(MakeHalftone(0xFF00FF00u, 0x00FF00FFu, 0.5), 0x7F7F7F7Fu);
  EXPECT_EQ(MakeHalftone(0x11223344u, 0x55667788u, 1.0), 0x11223344u);
  EXPECT_EQ(MakeHalftone(0x11223344u, 0x55667788u, 0.0), 0x55667788u);
  EXPECT_EQ(MakeHalftone(1, 2, 1.5), 1u);
  EXPECT_EQ(MakeHalftone(1, 2, -0.5), 2u);
}

TEST(ImageTransform, GradationRunsFromTheBottomCornersUp) {
  ImageRoot image;
  image.SetImageSize(4, 4);
  ASSERT_EQ(MakeGradation4(0x0000FFu, 0x00FF00u, 0xFF0000u, 0x808080u, &image), 1);
  // Row 0 (the bottom) holds c2 on the left and c4 on the right, in ABGR.
  EXPECT_EQ(image.GetABGR(int(image.GetIndex(0, 0))), 0x00FF00u);
  EXPECT_EQ(image.GetABGR(int(image.GetIndex(3, 0))), 0x808080u);
  EXPECT_EQ(image.GetABGR(int(image.GetIndex(0, 2))), MakeHalftone(0x0000FFu, 0x00FF00u, 0.5));
  // Inside a row: the left end weighted (W - k) / W.
  EXPECT_EQ(image.GetABGR(int(image.GetIndex(1, 0))), MakeHalftone(0x00FF00u, 0x808080u, 0.75));
  ImageRoot none;
  EXPECT_EQ(MakeGradation4(1, 2, 3, 4, &none), 1);
  EXPECT_EQ(none.GetImageSize(), 0u);
}

TEST(ImageTransform, DrawingSettings) {
  EXPECT_EQ(ImageRoot::GetStretchMode(), 3);
  EXPECT_EQ(ImageRoot::GetRasterOp(), 0xCC0020u);
  EXPECT_EQ(ImageRoot::SetStretchMode(4), 1);
  EXPECT_EQ(ImageRoot::SetRasterOp(0x8800C6u), 1);
  EXPECT_EQ(ImageRoot::GetStretchMode(), 4);
  EXPECT_EQ(ImageRoot::GetRasterOp(), 0x8800C6u);
  ImageRoot::SetStretchMode(3);
  ImageRoot::SetRasterOp(0xCC0020u);
}

}  // namespace
