/*
 * Checks that a bitmap owns a single cairo surface, hands it over when moved and counts as empty
 * when it has none, and that scaling fits a picture into a box without distorting or enlarging it.
 * Sizes and single pixels are read back to confirm the results.
 */
#include "platform/bitmap.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/thumbnail_png.h"

namespace {

using thumbnail_test::pixel_at;

TEST(Bitmap, OwnsOneSurfaceAndMovesIt) {
  platform::Bitmap none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.width(), 0);
  EXPECT_EQ(none.surface(), nullptr);
  EXPECT_FALSE(platform::Bitmap::create(0, 5));
  EXPECT_FALSE(platform::Bitmap::create(5, -1));
  // For a bad size cairo returns a surface in an error state, not a null pointer, so the bitmap
  // has to check the status to count as empty.
  EXPECT_FALSE(platform::Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, -1)));

  platform::Bitmap bitmap = platform::Bitmap::create(30, 20);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.width(), 30);
  EXPECT_EQ(bitmap.height(), 20);
  EXPECT_EQ(cairo_image_surface_get_format(bitmap.surface()), CAIRO_FORMAT_ARGB32);
  // The last pixel is zero, which is fully transparent, so a new bitmap starts out clear.
  EXPECT_EQ(pixel_at(bitmap, 29, 19), 0u);

  // Kept to show that both kinds of move pass on this very surface and make no copy.
  cairo_surface_t* surface = bitmap.surface();
  platform::Bitmap moved = std::move(bitmap);
  EXPECT_FALSE(bitmap);
  EXPECT_EQ(moved.surface(), surface);
  platform::Bitmap other = platform::Bitmap::create(1, 1);
  other = std::move(moved);
  EXPECT_EQ(other.surface(), surface);
}

TEST(Bitmap, ScaledToFitKeepsTheAspectAndNeverEnlarges) {
  platform::Bitmap source = platform::Bitmap::create(256, 192);
  cairo_t* cr = cairo_create(source.surface());
  cairo_set_source_rgba(cr, 0.0, 1.0, 0.0, 1.0);
  cairo_paint(cr);
  cairo_destroy(cr);

  struct Case {
    int box_width, box_height, width, height;
  };
  // The source is 4 to 3. In a 200 by 200 box the width decides and gives 150 rows; in 300 by 100
  // the height decides, and 256 times 100 / 192 gives 133 columns. The smallest box still yields
  // one pixel each way.
  const Case cases[] = {
      {200, 200, 200, 150}, {128, 128, 128, 96},    {300, 100, 133, 100},
      {256, 192, 256, 192}, {1000, 1000, 256, 192}, {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const platform::Bitmap scaled = platform::scaled_to_fit(source, c.box_width, c.box_height);
    ASSERT_TRUE(scaled) << c.box_width << "x" << c.box_height;
    EXPECT_EQ(scaled.width(), c.width) << c.box_width << "x" << c.box_height;
    EXPECT_EQ(scaled.height(), c.height) << c.box_width << "x" << c.box_height;
    // The edges keep the picture's colour instead of fading out.
    EXPECT_EQ(pixel_at(scaled, 0, 0), 0xff00ff00u);
    EXPECT_EQ(pixel_at(scaled, c.width - 1, c.height - 1), 0xff00ff00u);
  }
  EXPECT_FALSE(platform::scaled_to_fit(source, 0, 100));
  EXPECT_FALSE(platform::scaled_to_fit(platform::Bitmap(), 100, 100));
}

}  // namespace
