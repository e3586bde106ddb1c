// One picture per hatch family, drawn on the raster context and compared
// with its golden image pixel for pixel. A changed picture is written to
// the folder named by QUENTA_GOLDEN_PROPOSALS (when set) for review.
#include "draw2d/pbh.h"

#include "platform/image_codec.h"
#include "platform/raster_dc.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Width and height in pixels of the cell that one hatch code gets.
constexpr int kCell = 64;

struct Family {
  const char* name;
  std::vector<int> codes;
  double interval;  // drawing units; the ratio is 1
};

// The number of codes sets the picture's width, so "device" with six codes is 384 x 64 pixels. The
// name becomes part of the golden file's name, and adding, removing or reordering codes changes
// the picture it is compared with.
const Family kFamilies[] = {
    {"device", {0, 1, 2, 3, 4, 5}, 0},        {"free", {16, 17, 18, 19}, 6},
    {"grouped", {21, 22, 23, 44, 49, 53}, 4}, {"marks", {81, 84, 85, 87, 88, 89}, 8},
    {"lattice", {150, 160, 170}, 6},          {"fills", {11, 12, 30}, 6},
};

// Each code hatches a square with a square hole, turned by 30 degrees of
// incline, in a cell of its own.
platform::CodecPicture Draw(const Family& family) {
  const int width = kCell * int(family.codes.size());
  platform::RasterDC dc(width, kCell, 0xFFFFFFFF);
  for (std::size_t i = 0; i < family.codes.size(); ++i) {
    const int x = kCell * int(i);
    MetricPBH style;
    style.SetPWidth(0);
    style.SetBStyle(2);
    style.SetBColor(0x8000C0);
    style.SetBHatch(family.codes[i]);
    style.SetIncline(30);
    style.SetInterval(family.interval);
    platform::LOGPEN lp;
    platform::LOGBRUSH lb;
    // Fills in both the pen and the brush, which are selected before hatching starts. The polygon
    // is then drawn between StartHatch and FlushHatch.
    PBH::GetHatchPenBrush(&dc, style, &lp, &lb);
    dc.SelectObject(platform::Pen(lp));
    dc.SelectObject(platform::Brush(lb));
    PBH::StartHatch(&dc);
    const platform::Point points[] = {{x + 4, 4},   {x + 60, 4},  {x + 60, 60}, {x + 4, 60},
                                      {x + 24, 24}, {x + 40, 24}, {x + 40, 40}, {x + 24, 40}};
    // The first four points are the outer square, the next four the hole. Both run the same way
    // round, so an even-odd fill leaves the hole open where a winding fill would cover it. In the
    // second cell x is 64 and the outer square spans 68 to 124.
    const int counts[] = {4, 4};
    dc.PolyPolygon(points, counts, 2);
    PBH::FlushHatch(&dc, {x + 4, 4, x + 60, 60}, 1, 0);
    PBH::SetDefaultPenBrush();
  }
  platform::CodecPicture picture{width, kCell, 24, {}};
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < width; ++x) {
      const platform::COLORREF c = dc.GetPixel(x, y);
      // Pixels go in as blue, green, red and a fixed alpha of 255, since the colour read back has
      // no alpha.
      picture.bgra.insert(picture.bgra.end(), {std::uint8_t(platform::GetBValue(c)),
                                               std::uint8_t(platform::GetGValue(c)),
                                               std::uint8_t(platform::GetRValue(c)), 255});
    }
  }
  return picture;
}

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HatchPicture, EachFamilyDrawsItsGoldenPicture) {
  for (const Family& family : kFamilies) {
    // Resetting before each family keeps its picture from depending on the families drawn earlier.
    PBH::ResetCounters();
    const platform::CodecPicture drawn = Draw(family);
    const std::string file = std::string("hatch_") + family.name + ".png";
    platform::CodecPicture golden;
    const std::vector<std::uint8_t> bytes =
        ReadFile(std::filesystem::path(quenta_test::test_data_folder) / file);
    const bool read = platform::decode_picture(bytes, 4096, golden).ok;
    // The sizes are compared along with the bytes, because 64 x 128 and 128 x 64 pixels fill
    // buffers of equal length. The check below does not end the test, so the remaining families
    // are still drawn.
    const bool same = read && golden.width == drawn.width && golden.height == drawn.height &&
                      golden.bgra == drawn.bgra;
    EXPECT_TRUE(same) << file << " differs from the drawing";
    if (!same) {
      // The proposal takes the golden's file name, so it can be copied over it. The folder must
      // exist already, as opening the stream does not create it.
      if (const char* folder = std::getenv("QUENTA_GOLDEN_PROPOSALS")) {
        std::vector<std::uint8_t> png;
        platform::encode_picture(drawn, platform::CodecFormat::png, false, png);
        std::ofstream(std::filesystem::path(folder) / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
      }
    }
  }
}

}  // namespace
