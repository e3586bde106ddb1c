/*
 * Checks the pixel store shared by the picture classes: access by index, sizes and headers,
 * flipping and copying, then the byte helpers and the notice function. The stated width and height
 * and the stored pixels are separate: the sizes can be set first and the pixels follow with
 * UpdateBMI, while a write by index can grow the pixels alone.
 */
#include "image/image_root.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ImageRoot, ReadsAndWritesOfPixels) {
  ImageRoot image;
  EXPECT_EQ(image.GetCount(), 0u);
  EXPECT_EQ(image.GetARGB(0), 0u);
  // On an empty picture GetARGB(0) answers 0 but reading a single channel throws. A negative index
  // throws for reads and writes alike.
  EXPECT_THROW(image.GetA(0), std::invalid_argument);
  EXPECT_THROW(image.GetARGB(-1), std::invalid_argument);
  EXPECT_THROW(image.SetARGB(-1, 0), std::invalid_argument);

  image.SetARGB(3, 0x80112233u);
  EXPECT_EQ(image.GetABGR(3), 0x80332211u);
  image.SetABGR(2, image.GetABGR(3));
  EXPECT_EQ(image.GetARGB(2), 0x80112233u);
  // A write past the end grows the pixels, the new ones 0.
  image.SetARGB(10, 1);
  EXPECT_EQ(image.GetImageSize(), 11u);
  EXPECT_EQ(image.GetARGB(7), 0u);

  image.SetARGB(0, 0xFF102030u);
  image.SetR(0, 0x7F);
  EXPECT_EQ(image.GetARGB(0), 0xFF7F2030u);
  EXPECT_EQ(image.GetA(0), 0xFF);
  EXPECT_EQ(image.GetG(0), 0x20);
}

TEST(ImageRoot, SizesAndHeaders) {
  ImageRoot image;
  image.SetWidth(3);
  image.SetHeight(2);
  EXPECT_EQ(image.GetCount(), 6u);
  EXPECT_EQ(image.GetImageSize(), 0u);
  image.UpdateBMI();
  EXPECT_EQ(image.GetImageSize(), 6u);
  const BitmapInfoHeader& header = image.GetBitmapInfo().bmiHeader;
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 3);
  EXPECT_EQ(header.biHeight, 2);
  EXPECT_EQ(header.biBitCount, 32);
  // This counts pixels, 3 x 2, not bytes, which would be 24 at 32 bits.
  EXPECT_EQ(header.biSizeImage, 6u);
  // Row 1 starts at 1 x 3, and column 2 makes it 5.
  EXPECT_EQ(image.GetIndex(2, 1), 5u);

  image.SetFileName(L"a.bmp");
  image.Clear();
  EXPECT_EQ(image.GetFileName(), L"a.bmp");
  EXPECT_EQ(image.GetImageSize(), 0u);
  EXPECT_EQ(image.GetWidth(), 0u);
}

TEST(ImageRoot, ReverseTopAndBottom) {
  ImageRoot image;
  EXPECT_EQ(image.ReverseTB(), 0);
  image.SetImageSize(2, 3);
  for (int i = 0; i < 6; ++i) image.SetARGB(i, static_cast<std::uint32_t>(i));
  ASSERT_EQ(image.ReverseTB(), 1);
  // Whole rows trade places, so the pixels within a row keep their order and the middle row stays.
  const std::uint32_t flipped[] = {4, 5, 2, 3, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.GetARGB(i), flipped[i]);
}

TEST(ImageRoot, CopiesTakeThePictureNotTheDecoder) {
  ScratchFolder scratch;
  Image tiff;
  ASSERT_EQ(tiff.ReadWrite(0, Fixture("tif_multipage.tif")), 1);
  ASSERT_EQ(tiff.GetImageCount(), 2u);
  tiff.SetFileName(L"x.tif");
  const Image copy(tiff);
  EXPECT_EQ(copy.GetWidth(), tiff.GetWidth());
  EXPECT_EQ(copy.GetFileName(), L"x.tif");
  EXPECT_EQ(copy.GetInfoString(), tiff.GetInfoString());
  EXPECT_EQ(MaxDifference(PicturePixels(copy), PicturePixels(tiff)), 0);
  EXPECT_EQ(copy.GetImageCount(), 0u);
}

TEST(ImageRoot, PackBitsAndMemoryCopy) {
  std::vector<std::uint8_t> out;
  // 0xFE is -2 and repeats the next byte 1 + 2 = 3 times; 0x02 copies the next three bytes. The
  // final 0x05 announces six bytes, but only 9 is left.
  const std::uint8_t packed[] = {0xFE, 0xAA, 0x02, 0x01, 0x02, 0x03, 0x80, 0x05, 0x09};
  EXPECT_EQ(Import_PB(&out, packed), 1);
  // -128 is skipped; a literal run cut by the end stops there.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0xAA, 0xAA, 0xAA, 1, 2, 3, 9}));
  const std::uint8_t single[] = {0x05};
  Import_PB(&out, single);
  // The seven bytes of the first call are gone: the output is replaced, not added to.
  EXPECT_TRUE(out.empty());
  // 0xFF would repeat the next byte twice, but none follows, so it adds nothing.
  const std::uint8_t repeatLast[] = {0x00, 0x07, 0xFF};
  Import_PB(&out, repeatLast);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{7}));

  const std::uint8_t source[] = {1, 2, 3, 4};
  EXPECT_EQ(MemoryCopy(&out, source, 1, 2), 1);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{2, 3}));
  // Five bytes are asked for from offset 2, where two remain. The call reports 0 yet still hands
  // over those two.
  EXPECT_EQ(MemoryCopy(&out, source, 2, 5), 0);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 4}));
}

TEST(ImageRoot, NoticesAreShownOnceAndNeverWaitedFor) {
  NoticeHost host;
  platform::ScopedHost scoped(host);
  EXPECT_EQ(ErrorMessage(L"broken", 500), 1);
  EXPECT_TRUE(host.showed(L"broken"));
  EXPECT_EQ(host.beeps, (std::vector<std::uint32_t>{platform::beep_question}));
  EXPECT_EQ(host.slept, 0u);
}

}  // namespace
