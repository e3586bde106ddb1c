/*
 * Checks region arithmetic first on its own and then through an in-memory device context that
 * clips, fills and frames with regions. The region tests ask for single points, rectangles and
 * boxes. The device tests usually paint over the whole device, so that the picture, one string per
 * pixel row, shows which pixels the clip let through. Right and bottom edges are exclusive
 * throughout, so {0, 0, 4, 4} covers pixels 0 to 3. Clip calls build on the clip already set, so
 * their order matters.
 */
#include "platform/dc.h"
#include "platform/raster_dc.h"
#include "tests/platform/raster_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;

// The rows of a region's pixels over (0, 0) .. (w, h).
std::vector<std::string> Pixels(const Region& region, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += region.Contains(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(Region, CombinesByEveryMode) {
  const Region a = Region::FromRect({0, 0, 4, 4});
  const Region b = Region::FromRect({2, 2, 6, 6});
  struct Case {
    int mode;
    // Gives the expected answer for one point from its membership in a and in b. The scan meets
    // all four combinations: (0,0) lies in a alone, (5,5) in b alone, (3,3) in both and (6,6) in
    // neither.
    bool (*inside)(bool, bool);
  };
  const Case cases[] = {
      {RGN_AND, [](bool p, bool q) { return p && q; }},
      {RGN_OR, [](bool p, bool q) { return p || q; }},
      {RGN_XOR, [](bool p, bool q) { return p != q; }},
      {RGN_DIFF, [](bool p, bool q) { return p && !q; }},
      {RGN_COPY, [](bool, bool q) { return q; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::optional<Region> r = a.Combine(b, c.mode);
    ASSERT_TRUE(r);
    for (int y = -1; y < 8; ++y)
      for (int x = -1; x < 8; ++x)
        EXPECT_EQ(r->Contains(x, y), c.inside(a.Contains(x, y), b.Contains(x, y))) << x << "," << y;
    // Bands: no two rectangles of a row touch, rows of the same spans join.
    const std::vector<Rect>& rects = r->Rects();
    for (std::size_t i = 1; i < rects.size(); ++i) {
      const Rect& p = rects[i - 1];
      const Rect& q = rects[i];
      // The comparison is strict because equality would mean a shared edge. XOR leaves 0..2 and
      // 4..6 in the rows where the squares overlap, and 4 > 2 holds.
      EXPECT_TRUE(q.top > p.top || (q.top == p.top && q.left > p.right)) << i;
    }
  }
  // A mode outside the five gives an empty optional, not an empty region.
  EXPECT_FALSE(a.Combine(b, 9));
  // Two halves make one rectangle again, equal to the whole.
  const std::optional<Region> whole =
      Region::FromRect({0, 0, 2, 4}).Combine(Region::FromRect({2, 0, 4, 4}), RGN_OR);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Kind(), SIMPLEREGION);
  EXPECT_EQ(*whole, a);
  EXPECT_EQ(a.Combine(a, RGN_XOR)->Kind(), NULLREGION);
  // The unlimited area is the whole plane.
  EXPECT_TRUE(Region().Combine(a, RGN_OR)->IsUnlimited());
  EXPECT_EQ(*Region().Combine(a, RGN_AND), a);
  EXPECT_FALSE(Region().Combine(a, RGN_DIFF)->Contains(1, 1));
  // A point far outside a must survive, since subtracting from the unlimited area leaves the rest
  // of the plane.
  EXPECT_TRUE(Region().Combine(a, RGN_DIFF)->Contains(-100000, 5));
}

TEST(Region, FromRectsIsTheUnionInAnyOrder) {
  // The rectangles overlap and are not sorted. The last has no width, so it adds no pixels and
  // must not stretch the box down to 9.
  const std::vector<Rect> rects = {{4, 0, 6, 3}, {0, 0, 3, 2}, {1, 1, 5, 4}, {2, 2, 2, 9}};
  const std::optional<Region> r = Region::FromRects(rects);
  ASSERT_TRUE(r);
  EXPECT_EQ(Pixels(*r, 7, 5),
            (std::vector<std::string>{"###.##.", "######.", ".#####.", ".####..", "......."}));
  EXPECT_EQ(r->Box(), (Rect{0, 0, 6, 4}));
  EXPECT_EQ(r->Offset(10, -1).Box(), (Rect{10, -1, 16, 3}));
}

TEST(Region, RefusesWhatWouldGrowBeyondItsBound) {
  // A thousand and more rows across as many columns: a million rectangles
  // and more where they meet.
  std::vector<Rect> rows;
  std::vector<Rect> columns;
  for (int i = 0; i < 1100; ++i) {
    // The one-pixel gaps keep neighbouring rows from joining, so each input holds 1100 rectangles
    // while the crossing would need 1100 * 1100 = 1,210,000.
    rows.push_back({0, 2 * i, 2200, 2 * i + 1});
    columns.push_back({2 * i, 0, 2 * i + 1, 2200});
  }
  const std::optional<Region> a = Region::FromRects(rows);
  const std::optional<Region> b = Region::FromRects(columns);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Rects().size(), 1100u);
  EXPECT_FALSE(a->Combine(*b, RGN_AND));
  // Intersect returns a plain region, so a refusal looks the same as two areas that do not meet.
  // Combine keeps the two apart.
  EXPECT_EQ(a->Intersect(*b).Kind(), NULLREGION);
}

TEST(RasterDC, ClippingCombinesByEveryMode) {
  const Region band = Region::FromRect({2, 1, 6, 3});
  struct Case {
    int mode;
    std::vector<std::string> picture;
  };
  // The clip starts as the left half of the device.
  const Case cases[] = {
      {RGN_AND, {"........", "..##....", "..##....", "........"}},
      {RGN_OR, {"####....", "######..", "######..", "####...."}},
      {RGN_XOR, {"####....", "##..##..", "##..##..", "####...."}},
      {RGN_DIFF, {"####....", "##......", "##......", "####...."}},
      {RGN_COPY, {"........", "..####..", "..####..", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each mode needs a fresh context, because the clip left by one case would feed into the next.
    RasterDC dc(8, 4, kWhite);
    dc.IntersectClipRect(0, 0, 4, 4);
    EXPECT_NE(dc.ExtSelectClipRgn(&band, c.mode), RGN_ERROR);
    dc.FillRect({0, 0, 8, 4}, Brush(0));
    EXPECT_EQ(Picture(dc), c.picture);
  }
  // Without clipping, XOR and DIFF work on the whole device.
  RasterDC dc(8, 4, kWhite);
  EXPECT_EQ(dc.ExtSelectClipRgn(&band, RGN_XOR), COMPLEXREGION);
  dc.FillRect({0, 0, 8, 4}, Brush(0));
  EXPECT_EQ(Picture(dc),
            (std::vector<std::string>{"########", "##....##", "##....##", "########"}));
  // A null region is accepted only with RGN_COPY, where it removes the clipping.
  EXPECT_EQ(dc.ExtSelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
  EXPECT_EQ(dc.ExtSelectClipRgn(nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(dc.GetClipRegion().IsUnlimited());
}

TEST(RasterDC, ExcludedRectanglesOffsetClippingAndClipPathsByMode) {
  RasterDC dc(8, 4, kWhite);
  // The mapping mode comes first because the default mode ignores changes to the extents.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 1);
  // Logical units are two pixels wide: the hole is at 2 .. 3, then all
  // moves right by a unit.
  EXPECT_EQ(dc.ExcludeClipRect(1, 1, 2, 3), COMPLEXREGION);
  // The offset is logical too, so the hole moves from pixels 2..3 to 4..5. The clip's own left
  // edge moves from 0 to 2, which leaves the first two columns white.
  EXPECT_EQ(dc.OffsetClipRgn(1, 0), COMPLEXREGION);
  dc.FillRect({0, 0, 4, 4}, Brush(0));
  EXPECT_EQ(Picture(dc),
            (std::vector<std::string>{"..######", "..##..##", "..##..##", "..######"}));

  RasterDC paths(8, 4, kWhite);
  paths.IntersectClipRect(0, 0, 4, 4);
  paths.BeginPath();
  // Inside the path bracket the rectangle is recorded, not drawn: an outline would have blackened
  // (2,1), which stays white. The path covers columns 2 to 6, so XOR with the left half drops 2
  // and 3 and adds 4 to 6.
  paths.Rectangle(2, 1, 7, 4);
  paths.EndPath();
  EXPECT_TRUE(paths.SelectClipPath(RGN_XOR));
  paths.FillRect({0, 0, 8, 4}, Brush(0));
  EXPECT_EQ(Picture(paths),
            (std::vector<std::string>{"####....", "##..###.", "##..###.", "##..###."}));
}

TEST(RasterDC, RegionsFilledInvertedAndFramed) {
  const Region l = *Region::FromRects(std::vector<Rect>{{1, 1, 7, 3}, {1, 3, 3, 6}});
  RasterDC fill(8, 7, kWhite);
  EXPECT_TRUE(fill.FillRgn(l, Brush(0)));
  EXPECT_EQ(Picture(fill), (std::vector<std::string>{"........", ".######.", ".######.", ".##.....",
                                                     ".##.....", ".##.....", "........"}));
  // Both limbs are three pixels thick, so a one-pixel frame leaves white inside. At the inner
  // corner (3,3) stays white: its four direct neighbours are in the region, and the diagonal one
  // outside does not count.
  const Region thick = *Region::FromRects(std::vector<Rect>{{1, 1, 7, 4}, {1, 4, 4, 7}});
  RasterDC framed(8, 8, kWhite);
  EXPECT_TRUE(framed.FrameRgn(thick, Brush(0), 1, 1));
  EXPECT_EQ(Picture(framed),
            (std::vector<std::string>{"........", ".######.", ".#....#.", ".#..###.", ".#.#....",
                                      ".#.#....", ".###....", "........"}));
  RasterDC painted(8, 7, kWhite);
  painted.SelectObject(Brush(RGB(0, 0, 255)));
  EXPECT_TRUE(painted.PaintRgn(l));
  EXPECT_EQ(painted.GetPixel(1, 1), RGB(0, 0, 255));
  // Inverting flips each colour channel: white paper at (0,0) turns black, and the blue painted at
  // (1,1) turns yellow.
  EXPECT_TRUE(painted.InvertRgn(Region::FromRect({0, 0, 2, 2})));
  EXPECT_EQ(painted.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(painted.GetPixel(1, 1), RGB(255, 255, 0));
}

}  // namespace
}  // namespace platform
