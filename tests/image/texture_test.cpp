#include "image/texture.h"
#include "image/image_transform.h"
#include "settings/env.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The first numbers of the original platform's rand after the seed 1.
constexpr int kCrtFirst[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

// Runs `make` on a fresh thread, whose generator starts at the seed 1 as a
// new thread of the original did.
Texture MadeOnNewThread(std::int32_t type, unsigned size = 4) {
  Texture texture;
  texture.SetMakeSize(size);
  std::thread([&] { texture.MakeImage(type); }).join();
  return texture;
}

TEST(Texture, TheGeneratorIsTheOriginalPlatformsRand) {
  CrtRand rand;
  for (const int expected : kCrtFirst) EXPECT_EQ(rand.Next(), expected);
  CrtRand seeded(12345);
  EXPECT_EQ(seeded.Next(), 7584);
}

TEST(Texture, SpecklesAndNoiseMatchGoldenPixels) {
  // Four colours: (r * 4 / 32767) % 4 of 41, 18467, 6334, 26500, ... picks
  // 0, 2, 0, 3, 2, 1, 1, 3, 3, 2.
  const Texture four = MadeOnNewThread(2);
  const std::uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  const int picks[] = {0, 2, 0, 3, 2, 1, 1, 3, 3, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(four.GetABGR(i), colours[picks[i]]) << i;
  EXPECT_EQ(four.GetWidth(), 4u);

  // Ten colours: 41 -> 0, 18467 -> 5 (the mixture of colours 1 and 3).
  const Texture ten = MadeOnNewThread(1);
  EXPECT_EQ(ten.GetABGR(0), 0x0000FFu);
  EXPECT_EQ(ten.GetABGR(1), MakeHalftone(0x0000FF, 0xFF0000, 0.5));
  // 6334 -> 1 (colour 2), 26500 -> 8 (the mixture of colours 2 and 4).
  EXPECT_EQ(ten.GetABGR(2), 0x00FF00u);
  EXPECT_EQ(ten.GetABGR(3), MakeHalftone(0x00FF00, 0x808080, 0.5));

  // Grey noise takes the first of every four numbers: 41, 19169, 26962.
  const Texture grey = MadeOnNewThread(3);
  EXPECT_EQ(grey.GetARGB(0), 0x000000u);
  EXPECT_EQ(grey.GetARGB(1), 149u * 0x010101u);
  EXPECT_EQ(grey.GetARGB(2), 209u * 0x010101u);
  // Any other type is grey noise too.
  EXPECT_EQ(MadeOnNewThread(7).GetARGB(1), grey.GetARGB(1));
}

TEST(Texture, TheGradientTileIsMirroredIntoFourQuarters) {
  Texture tile;
  tile.SetColor1(0x112233);
  tile.SetColor2(0x445566);
  tile.SetColor3(0x778899);
  tile.SetColor4(0xAABBCC);
  ASSERT_EQ(tile.MakeImage(0), 1);
  ASSERT_EQ(tile.GetWidth(), 128u);
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(tile.GetARGB(0, i), tile.GetARGB(127, i));
    EXPECT_EQ(tile.GetARGB(i, 0), tile.GetARGB(i, 127));
  }
  EXPECT_EQ(tile.GetABGR(0), 0x445566u);
  // One pixel a side has no quarter to mirror: it stays 0.
  Texture dot;
  dot.SetMakeSize(1);
  EXPECT_EQ(dot.MakeImage(0), 1);
  EXPECT_EQ(dot.GetARGB(0), 0u);
  Texture huge;
  huge.SetMakeSize(100000);
  EXPECT_EQ(huge.MakeImage(2), 1);
  EXPECT_EQ(huge.GetARGB(), nullptr);
}

TEST(Texture, ScalePow2MakesSquarePowersOfTwoWithinTheLimit) {
  struct Case {
    unsigned width, height, side;
  };
  for (const Case c : {Case{256, 256, 256}, Case{512, 512, 256}, Case{256, 128, 256},
                       Case{200, 200, 256}, Case{4, 4, 4}, Case{300, 200, 256}}) {
    Texture texture;
    texture.SetImageSize(c.width, c.height);
    ASSERT_EQ(texture.ScalePow2(), 1);
    EXPECT_EQ(texture.GetWidth(), c.side) << c.width << "x" << c.height;
    EXPECT_EQ(texture.GetHeight(), c.side) << c.width << "x" << c.height;
    EXPECT_EQ(texture.GetOrgWidth(), c.width);
    EXPECT_EQ(texture.GetOrgHeight(), c.height);
    EXPECT_EQ(texture.GetOrgSize(), c.width * c.height);
  }
  // The original size is recorded once; the OpenGL copy swaps red and blue.
  Texture texture;
  texture.SetImageSize(300, 200);
  texture.SetARGB(0, 0x80112233u);
  texture.ScalePow2();
  texture.ScalePow2();
  EXPECT_EQ(texture.GetOrgWidth(), 300u);
  ASSERT_NE(texture.GetABGR(), nullptr);
  EXPECT_EQ(texture.GetABGR()[0], 0x80332211u);

  // A larger limit lets the rounding on the logarithm show: 363 gives 512.
  Env suite(Profile::GetReg_Common().c_str());
  ASSERT_EQ(suite.SetInt(L"OpenGL", L"TextureSizeMax", 2048), 1);
  for (const Case c : {Case{363, 100, 512}, Case{300, 300, 256}, Case{2000, 10, 1024}}) {
    Texture large;
    large.SetImageSize(c.width, c.height);
    large.ScalePow2();
    EXPECT_EQ(large.GetWidth(), c.side) << c.width;
  }
  // A limit of 0 or below takes the default 256 instead of stretching the
  // picture to nothing.
  for (const int limit : {0, -4}) {
    ASSERT_EQ(suite.SetInt(L"OpenGL", L"TextureSizeMax", limit), 1);
    Texture unlimited;
    unlimited.SetImageSize(300, 300);
    unlimited.ScalePow2();
    EXPECT_EQ(unlimited.GetWidth(), 256u) << limit;
  }
  suite.SetInt(L"OpenGL", L"TextureSizeMax", 256);

  Texture empty;
  EXPECT_EQ(empty.ScalePow2(), 1);
  EXPECT_EQ(empty.GetARGB(), nullptr);
  EXPECT_EQ(empty.GetABGR(), nullptr);
}

TEST(Texture, CopiesAndClearKeepOrResetEverything) {
  Texture texture;
  texture.SetColor(nullptr);
  const Color4M colours(1, 2, 3, 4);
  texture.SetColor(&colours);
  texture.SetMakeWidth(8);
  texture.SetMakeHeight(2);
  texture.MakeImage(2);
  texture.ScalePow2();
  const Texture copy(texture);
  EXPECT_EQ(copy.GetColor(), colours);
  EXPECT_EQ(copy.GetWidth(), texture.GetWidth());
  ASSERT_NE(copy.GetABGR(), nullptr);
  Texture assigned;
  assigned = texture;
  EXPECT_EQ(assigned.GetColor4(), 4u);
  texture.Clear();
  EXPECT_EQ(texture.GetColor1(), 0x0000FFu);
  EXPECT_EQ(texture.GetWidth(), 0u);
  EXPECT_EQ(texture.GetABGR(), nullptr);
}

TEST(TextureCache, EachCodeIsMadeOnceAndReplacedInPlace) {
  ScratchFolder scratch;
  TextureAry cache;
  const Color4M none;
  const std::wstring file = Fixture("png24.png");
  const Texture loaded = cache.GetTexture(file, 0, none);
  EXPECT_EQ(loaded.GetWidth(), 8u);  // 7 x 5 stretched to 8 x 8
  EXPECT_EQ(cache.GetTexture(file, 0, none).GetOrgWidth(), 7u);
  EXPECT_EQ(cache.Search(file).GetWidth(), 8u);
  EXPECT_EQ(cache.Search(L"PNG24.PNG").GetWidth(), 0u);

  // A file that cannot be loaded is remembered, not read again per call.
  const std::wstring late = scratch.path("late.png");
  EXPECT_EQ(cache.GetTexture(late, 0, none).GetARGB(), nullptr);
  std::filesystem::copy_file(platform::to_utf8(file), platform::to_utf8(late));
  EXPECT_EQ(cache.GetTexture(late, 0, none).GetARGB(), nullptr);

  // Colours: made on first use, made again in place when they change.
  const Color4M red(0xFF, 0xFF, 0xFF, 0xFF);
  const Color4M blue(0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000);
  EXPECT_EQ(cache.GetTexture(L"c4", 1, red).GetABGR(5), 0xFFu);
  EXPECT_EQ(cache.GetTexture(L"c4", 1, blue).GetABGR(5), 0xFF0000u);
  EXPECT_EQ(cache.GetTexture(L"c4", 1, red).GetWidth(), 128u);
  EXPECT_EQ(cache.Search(L"c4").GetColor(), red);
  for (int i = 0; i < 51; ++i) cache.GetTexture(L"c4", 1, i % 2 ? red : blue);
  EXPECT_EQ(cache.Search(L"c4").GetColor(), blue);

  cache.Add(L"c4", Texture());
  EXPECT_EQ(cache.Search(L"c4").GetWidth(), 0u);
  cache.Clear();
  EXPECT_EQ(cache.Search(file).GetWidth(), 0u);
  EXPECT_EQ(TextureAry::Get(), TextureAry::Get());
}

}  // namespace
