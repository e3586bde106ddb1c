// Pictures of a drawing frame its texts whole: ezdxf's frame with a text
// above it and one below, each wider than the frame and each a part of one
// position (tests/formats/dxf/data/ezdxf_texts_r12.dxf).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "draw2d/parts_preview.h"
#include "draw2d/parts_render.h"
#include "draw2d/svg_out.h"
#include "formats/dxf/dxf_to_parts.h"
#include "model/parts_array.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "tests/draw2d/svg_peer_pictures.h"
#include "tests/support/test_data.h"

namespace {

namespace fs = std::filesystem;

PartsA FramedTexts() {
  const fs::path file = quenta_test::source_root() / "tests/formats/dxf/data/ezdxf_texts_r12.dxf";
  PartsA pa;
  testing::internal::CaptureStdout();
  EXPECT_EQ(PartsA_ImportDXF(platform::from_utf8(file.string()), &pa), 1);
  testing::internal::GetCapturedStdout();
  return pa;
}

// The box of the pixels that are not white, and whether any lies on the
// picture's edge.
struct Ink {
  platform::Rect box{1 << 30, 1 << 30, -1, -1};
  bool on_edge = false;
  int count = 0;
};
template <typename Pixel>
Ink InkOf(int width, int height, Pixel pixel) {
  Ink ink;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y) & 0xFFFFFF;
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) continue;
      ++ink.count;
      ink.box = {std::min(ink.box.left, x), std::min(ink.box.top, y),
                 std::max(ink.box.right, x + 1), std::max(ink.box.bottom, y + 1)};
      ink.on_edge = ink.on_edge || x == 0 || y == 0 || x == width - 1 || y == height - 1;
    }
  return ink;
}

TEST(DrawingFrames, PicturesEmfFramesAndSvgViewBoxesHoldTheTexts) {
  PartsA pa = FramedTexts();
  // The extent stays the positions': the frame and the texts' two points.
  const E6 extent = pa.GetExtent();
  EXPECT_NEAR(extent.W(), 40, 1e-9);
  const E6 picture = PartsA_PictureExtent(pa);
  EXPECT_LT(picture.min.x, extent.min.x);
  EXPECT_GT(picture.max.x, extent.max.x);
  EXPECT_GT(picture.max.y, 24);
  EXPECT_LT(picture.min.y, -4);

  // The picture: both texts inside, none cut at its edges.
  const PartsView view = PartsA_FitView(pa, Eye('n'), {400, 400});
  const q_DIB dib = PartsA_DrawDIB(pa, view);
  const Ink drawn =
      InkOf(dib.GetWidth(), dib.GetHeight(), [&](int x, int y) { return dib.GetPixel(x, y); });
  EXPECT_FALSE(drawn.on_edge);
  EXPECT_GT(drawn.count, 100);

  // The EMF's frame holds what it draws, played at its own size.
  const std::vector<std::uint8_t> emf = PartsA_EMFBytes(pa, Eye('n'), {400, 400});
  const auto header = platform::ReadEmfHeader(emf);
  ASSERT_TRUE(header);
  const platform::Rect& b = header->bounds;
  const double per_pixel = 100.0 * header->millimeters.cx / header->device.cx;
  EXPECT_GE(b.left, 0);
  EXPECT_GE(b.top, 0);
  EXPECT_LE(b.right, header->frame.right / per_pixel + 1);
  EXPECT_LE(b.bottom, header->frame.bottom / per_pixel + 1);
  platform::RasterDC played(view.size.cx, view.size.cy, 0x00FFFFFF);
  ASSERT_TRUE(platform::PlayEnhMetaFile(played, emf, {0, 0, view.size.cx, view.size.cy}));
  const platform::PixelGrid grid = played.GetPixels();
  EXPECT_FALSE(
      InkOf(grid.width, grid.height, [&](int x, int y) { return grid.Row(y)[x]; }).on_edge);

  // The preview model's background box holds them too.
  const E6 preview = PartsA_PreviewModel(pa).GetExtent();
  EXPECT_LE(preview.min.y, picture.min.y);
  EXPECT_GE(preview.max.y, picture.max.y);

  // rsvg-convert's picture of the SVG: the texts fill the view box across,
  // the frame sits between them.
  const fs::path svg = fs::temp_directory_path() / "framed.svg";
  ASSERT_EQ(PartsA_ToSVG(pa, platform::from_utf8(svg.string()).c_str(), nullptr), 1);
  const int width = 600;
  const int height = int(width * (picture.max.y - picture.min.y) / (picture.max.x - picture.min.x));
  const std::vector<std::uint32_t> peer = SvgPeerPicture(SvgPeer::kRsvg, svg, width, height);
  ASSERT_EQ(peer.size(), std::size_t(width) * height);
  const Ink seen =
      InkOf(width, height, [&](int x, int y) { return peer[std::size_t(y) * width + x]; });
  EXPECT_LT(seen.box.left, width / 20);
  EXPECT_GT(seen.box.right, width - width / 20);
  EXPECT_LT(seen.box.top, height / 10);
  EXPECT_GT(seen.box.bottom, height - height / 10);
  fs::remove(svg);
}

}  // namespace
