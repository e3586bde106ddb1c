/*
 * Decodes JPEG fixtures with Image and holds the pixels against ImageMagick's, within a small
 * tolerance because two inverse DCTs rarely agree to the bit. The other tests fix what surrounds
 * the pixels: the information string, reading the header alone, the refusal of unsupported frames,
 * and damaged files built in a scratch folder. Where a notice is expected, a NoticeHost is
 * installed through ScopedHost before the read, so that the test can look at titles, beeps and
 * pauses afterwards.
 */
#include "image/codecs/jpeg.h"
#include "image/image.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

namespace {

// ImageMagick's decoding without smoothed chroma: the reader replicates
// chroma samples, as T.81 allows.
Rgba MagickJpeg(const std::wstring& file) {
  return MagickPixels(file, {L"-define", L"jpeg:fancy-upsampling=off"});
}

// The integer inverse DCT and the truncating colour conversion stay within
// this of libjpeg's rounded arithmetic.
constexpr int kIdctTolerance = 4;

class JpegFixtures : public testing::TestWithParam<const char*> {};

TEST_P(JpegFixtures, DecodeWithinTheToleranceOfAnIntegerIdct) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture(GetParam())), 1);
  EXPECT_EQ(image.IsSupported(), 1);
  // MaxDifference answers 256 when the sizes differ, so a wrong width or height fails here too.
  // Alpha is compared as well, so the reader has to deliver opaque pixels.
  EXPECT_LE(MaxDifference(PicturePixels(image), MagickJpeg(Fixture(GetParam()))), kIdctTolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegFixtures,
                         testing::Values("jpeg420_rst.jpg", "jpeg420.jpg", "jpeg422.jpg",
                                         "jpeg444_opt.jpg", "jpeg_grey.jpg", "jpeg17x9.jpg"));

TEST(Jpeg, RestartIntervalsDecodeAsTheSameFileWithout) {
  Image restarted;
  Image plain;
  ASSERT_EQ(restarted.ReadWrite(0, Fixture("jpeg420_rst.jpg")), 1);
  ASSERT_EQ(plain.ReadWrite(0, Fixture("jpeg420.jpg")), 1);
  // Both files pass through the same decoder, so no tolerance is due: a predictor not reset at a
  // restart marker would show at once.
  EXPECT_EQ(MaxDifference(PicturePixels(restarted), PicturePixels(plain)), 0);
}

TEST(Jpeg, PaddingOfTheLastMcuIsDroppedAndTheWalkIsLogged) {
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("jpeg17x9.jpg")), 1);
  // Neither side is a multiple of 8, so the coded blocks cover at least 24 x 16 pixels, of which
  // 17 x 9 may remain.
  EXPECT_EQ(image.GetWidth(), 17u);
  EXPECT_EQ(image.GetHeight(), 9u);
  EXPECT_EQ(image.GetImageSize(), 17u * 9u);
  EXPECT_EQ(image.GetBitCount(), 24u);
  EXPECT_EQ(image.GetA(0), 255);
  const std::wstring size = std::to_wstring(FixtureBytes("jpeg17x9.jpg").size());
  EXPECT_EQ(image.GetInfoString(), L" JFIF 1.01　　17 Ｘ 9 　 " + size + L" Byte　　24");

  Image grey;
  ASSERT_EQ(grey.ReadWrite(0, Fixture("jpeg_grey.jpg")), 1);
  EXPECT_EQ(grey.GetBitCount(), 8u);
  EXPECT_EQ(grey.GetR(100), grey.GetB(100));
}

TEST(Jpeg, InformationReadDoesNotDecode) {
  ImageJPG codec;
  ASSERT_EQ(codec.ReadInfo(Fixture("jpeg420.jpg")), 1);
  EXPECT_EQ(codec.GetWidth(), 64u);
  EXPECT_EQ(codec.GetBitCount(), 24u);
  // The size and depth are known, yet no pixel has been stored.
  EXPECT_EQ(codec.GetImageSize(), 0u);
}

TEST(Jpeg, OtherFramesAndFourComponentsAreRefused) {
  NoticeHost host;
  platform::ScopedHost scoped(host);
  Image progressive;
  EXPECT_EQ(progressive.ReadWrite(0, Fixture("jpeg_progressive.jpg")), 0);
  EXPECT_NE(progressive.GetInfoString().find(L" Stop SOF2 (0xFFC2)"), std::wstring::npos);
  EXPECT_TRUE(host.showed(L"この形式は未サポートです Stop SOF2 (0xFFC2)"));
  Image cmyk;
  EXPECT_EQ(cmyk.ReadWrite(0, Fixture("jpeg_cmyk.jpg")), 0);
  EXPECT_EQ(cmyk.IsSupported(), 0);
  EXPECT_EQ(host.slept, 0u);
}

TEST(Jpeg, CutScanKeepsTheRowsDecodedWithOneNotice) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  const std::string whole = FixtureBytes("jpeg420.jpg");
  // The tables take half of this small file: three quarters end in the second MCU row.
  const std::wstring file = scratch.file("cut.jpg", whole.substr(0, whole.size() * 3 / 4));
  Image image;
  ASSERT_EQ(image.ReadWrite(0, file), 1);
  // The read reports success while the picture counts as unsupported: callers must look at both
  // answers.
  EXPECT_EQ(image.IsSupported(), 0);  // no end of image
  const Rgba ours = PicturePixels(image);
  const Rgba peer = MagickJpeg(Fixture("jpeg420.jpg"));
  // The first MCU row came through whole; the last row is black.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(ours.at(x, y)[c] - peer.at(x, y)[c]), kIdctTolerance);
  // GetARGB counts rows from the bottom, unlike Rgba::at, so y = 0 is the last row of the picture.
  // It is opaque black, not 0.
  EXPECT_EQ(image.GetARGB(10, 0), 0xFF000000u);
  EXPECT_EQ(host.beeps.size(), 1u);
  EXPECT_EQ(host.slept, 0u);
}

TEST(Jpeg, HuffmanSizeBeyondElevenIsRefused) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  std::string bytes = FixtureBytes("jpeg_grey.jpg");
  // The first DC table: FF C4, length, class and id 00, 16 counts, values.
  const std::size_t dht = bytes.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  // Class and id 00 make sure this is a DC table; an AC table's values are not plain sizes and
  // would not test the limit.
  ASSERT_EQ(bytes[dht + 4], '\0');
  // The values start at dht + 21: two marker bytes, two of length, one of class and id, 16 counts.
  // 12 is the first size past the limit.
  bytes[dht + 5 + 16] = 12;
  Image image;
  EXPECT_EQ(image.ReadWrite(0, scratch.file("big.jpg", bytes)), 0);
  EXPECT_TRUE(host.showed(L"DHT size > 11"));
}

// Names are padded to five characters, and a numbered name takes its number from the low four
// bits: 0xCA gives 10, 0xFD gives 13.
TEST(Jpeg, MarkerNames) {
  EXPECT_EQ(GetMarkString(0x00), L"Skip ");
  EXPECT_EQ(GetMarkString(0xC2), L"SOF2 ");
  EXPECT_EQ(GetMarkString(0xCA), L"SOF10");
  EXPECT_EQ(GetMarkString(0xD3), L"RST3 ");
  EXPECT_EQ(GetMarkString(0xDA), L"SOS  ");
  EXPECT_EQ(GetMarkString(0xE1), L"APP1 ");
  EXPECT_EQ(GetMarkString(0xEF), L"APP15");
  EXPECT_EQ(GetMarkString(0xFD), L"JPG13");
  EXPECT_EQ(GetMarkString(0xFE), L"COM  ");
  EXPECT_EQ(GetMarkString(0xFF), L"Mark1");
  EXPECT_EQ(GetMarkString(0x10), L"?????");
}

}  // namespace
