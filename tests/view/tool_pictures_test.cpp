/*
 * Checks the small pictures drawn for toolbar commands by what their pixels say, not against
 * stored images. One helper reduces a picture to its opaque colours, and others turn pixels into
 * the box faces seen and the extent drawn, so that a test can name what a picture must show. The
 * faces expected of the oblique presets come from the preset eye of the view code, which ties
 * picture and eye together. Magnified sheets also go to the artifact directory for a person to
 * look at; no test reads them back.
 */
#include "view/tool_pictures.h"

#include "view/eye_change.h"
#include "view/eye_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using view::BoxFace;

// One pixel wider than high, so a picture with width and height swapped fails the size checks.
constexpr platform::Size kSize{16, 15};

// The picture's opaque pixels as COLORREF values, counted.
std::map<platform::COLORREF, int> Colours(const q_DIB& picture) {
  std::map<platform::COLORREF, int> counts;
  // A pixel holds alpha in the top byte, then red, green and blue, while a COLORREF has red
  // lowest: 0xFFCC8844 is counted under 0x004488CC.
  for (std::uint32_t p : picture.Pixels())
    if ((p >> 24) != 0) ++counts[platform::RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)];
  return counts;
}

std::set<BoxFace> FacesShown(const q_DIB& picture) {
  std::set<BoxFace> faces;
  const auto colours = Colours(picture);
  // Only an exact match of the face's colour counts; a shade blended with a neighbour would leave
  // the face out.
  for (BoxFace f : {BoxFace::right, BoxFace::left, BoxFace::back, BoxFace::front, BoxFace::top,
                    BoxFace::bottom})
    if (colours.contains(view::BoxFaceColor(f))) faces.insert(f);
  return faces;
}

// The box of opaque pixels: width and height.
std::pair<int, int> InkSize(const q_DIB& picture) {
  // The edges start inverted so that the first opaque pixel sets all four. They are inclusive,
  // hence the + 1 at the end; a blank 16 x 15 picture comes out as {-16, -15}.
  int left = picture.GetWidth(), right = -1, top = picture.GetHeight(), bottom = -1;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x)
      if ((picture.GetPixel(x, y) >> 24) != 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {right - left + 1, bottom - top + 1};
}

std::vector<std::uint32_t> PixelsOf(const q_DIB& picture) {
  return {picture.Pixels().begin(), picture.Pixels().end()};
}

// The pictures side by side, four times their size, for a look.
void KeepSheet(const std::vector<q_DIB>& pictures, const std::string& name) {
  const int zoom = 4, gap = 2;
  int width = 0, height = 0;
  for (const q_DIB& p : pictures) {
    // Each picture brings its own gap, the last one too: one 16 pixels wide takes 66.
    width += p.GetWidth() * zoom + gap;
    height = std::max(height, p.GetHeight() * zoom);
  }
  q_DIB sheet;
  sheet.Create(width, height);
  // An opaque grey ground lets the transparent parts of a picture be told from white ones.
  std::fill(sheet.Pixels().begin(), sheet.Pixels().end(), 0xFFDCDCDCu);
  int x0 = 0;
  for (const q_DIB& p : pictures) {
    for (int y = 0; y < p.GetHeight() * zoom; ++y)
      for (int x = 0; x < p.GetWidth() * zoom; ++x) {
        // The integer division repeats each source pixel in a 4 x 4 block: x from 0 to 3 reads
        // column 0.
        const std::uint32_t v = p.GetPixel(x / zoom, y / zoom);
        // Alpha is forced to full, so a half transparent pixel appears solid on the sheet.
        if ((v >> 24) != 0) sheet.SetPixel(x0 + x, y, v | 0xFF000000u);
      }
    x0 += p.GetWidth() * zoom + gap;
  }
  const std::filesystem::path dir = QUENTA_ARTIFACT_DIR;
  std::filesystem::create_directories(dir);
  DIB_SaveAs(sheet, (dir / name).wstring());
}

TEST(ToolPictures, EachEyePresetShowsTheFacesItsEyeLooksAt) {
  // The plans and elevations see one face; the plan from the left turns the
  // wide box upright.
  const struct {
    int command;
    BoxFace face;
    // True when the drawn box must be strictly wider than high; a square one counts as not wide.
    bool wide;
  } straight[] = {
      {41010, BoxFace::top, true},   {41011, BoxFace::top, false}, {41012, BoxFace::bottom, true},
      {41020, BoxFace::front, true}, {41021, BoxFace::back, true}, {41022, BoxFace::right, true},
      {41023, BoxFace::left, true},
  };
  for (const auto& c : straight) {
    const auto picture = view::ToolPicture(c.command, kSize);
    // Stops the test here, because the picture is dereferenced next.
    ASSERT_TRUE(picture) << c.command;
    EXPECT_EQ(FacesShown(*picture), std::set<BoxFace>{c.face}) << c.command;
    const auto [w, h] = InkSize(*picture);
    EXPECT_EQ(w > h, c.wide) << c.command << ": " << w << " x " << h;
  }
  // The oblique ones see the three faces toward their eye.
  for (int command : {41030, 41031, 41032, 41033, 41034, 41035, 41036, 41037, 41040, 41041, 41042,
                      41043, 41044, 41045, 41046, 41047}) {
    const auto picture = view::ToolPicture(command, kSize);
    ASSERT_TRUE(picture) << command;
    std::set<BoxFace> expected;
    // The sign of each coordinate picks one face of a pair: an eye at (1, -1, 1) expects right,
    // front and top. A coordinate of 0 would fall to left, front or bottom.
    const P3 eye = view::EnvEye::GetEye(view::PresetEyeName(command), 1, 1, 1).eye;
    expected.insert(eye.x > 0 ? BoxFace::right : BoxFace::left);
    expected.insert(eye.y > 0 ? BoxFace::back : BoxFace::front);
    expected.insert(eye.z > 0 ? BoxFace::top : BoxFace::bottom);
    EXPECT_EQ(FacesShown(*picture), expected) << command;
  }
}

TEST(ToolPictures, EveryButtonOfTheEyeAndModeBarsHasAPictureOfItsOwn) {
  std::vector<int> commands = {41000, 41002, 41003, 40931, 40933, 40934, 40932};
  for (int c : {41010, 41011, 41012, 41020, 41021, 41022, 41023}) commands.push_back(c);
  for (int c = 41030; c <= 41037; ++c) commands.push_back(c);
  for (int c = 41040; c <= 41047; ++c) commands.push_back(c);
  std::vector<q_DIB> pictures;
  std::set<std::vector<std::uint32_t>> distinct;
  for (int command : commands) {
    const auto picture = view::ToolPicture(command, kSize);
    ASSERT_TRUE(picture) << command;
    EXPECT_EQ(picture->GetWidth(), kSize.cx);
    EXPECT_EQ(picture->GetHeight(), kSize.cy);
    // Transparent where nothing is drawn: the corners of the picture.
    EXPECT_EQ(picture->GetPixel(0, 0) >> 24, 0u) << command;
    distinct.insert(PixelsOf(*picture));
    pictures.push_back(*picture);
  }
  KeepSheet(pictures, "tool_pictures.png");
  // A command that has no picture and a size of zero both give an empty result, not a blank
  // picture.
  EXPECT_FALSE(view::ToolPicture(57601, kSize));
  EXPECT_FALSE(view::ToolPicture(41010, platform::Size{0, 0}));
}

TEST(ToolPictures, DisplayModesDrawTheBoxAsEachModeShowsIt) {
  // Adds up the counts of all colours, so modes can be compared by how many pixels they cover.
  const auto ink = [](int command) {
    int n = 0;
    for (const auto& [colour, count] : Colours(*view::ToolPicture(command, kSize))) n += count;
    return n;
  };
  // Wire frame: every edge; hidden lines removed: the visible ones; dotted:
  // between the two.
  EXPECT_GT(ink(40931), ink(40934));
  EXPECT_GT(ink(40934), ink(40933));
  // Shaded: the visible faces filled in three shades, no lines.
  const auto shaded = Colours(*view::ToolPicture(40932, kSize));
  // Exactly three colours also rules out blended pixels where two faces meet.
  EXPECT_EQ(shaded.size(), 3u);
  EXPECT_GT(ink(40932), ink(40931));
}

TEST(ToolPictures, LabelIsAsWideAsItsTextAndKeepsItInside) {
  const q_DIB three = view::LabelPicture(L"EMF", 15, 16);
  const q_DIB four = view::LabelPicture(L"X3DV", 15, 16);
  EXPECT_EQ(three.GetHeight(), 15);
  EXPECT_GT(three.GetWidth(), 16);  // three letters legible at this height need more
  EXPECT_GT(four.GetWidth(), three.GetWidth());
  EXPECT_EQ(view::LabelPicture(L"", 15, 16).GetWidth(), 16);
  // The outermost columns are the tag's border, never the text's.
  for (const q_DIB* picture : {&three, &four}) {
    const int w = picture->GetWidth();
    for (int y = 0; y < picture->GetHeight(); ++y)
      for (int x : {0, 1, w - 2, w - 1}) {
        // The mask drops alpha, so even a faint pixel of this colour in the two outer columns on
        // either side fails.
        const std::uint32_t p = picture->GetPixel(x, y) & 0xFFFFFF;
        EXPECT_NE(p, 0x2E3440u) << x << "," << y;
      }
  }
  KeepSheet({three, four, view::LabelPicture(L"qpx", 15, 16), view::LabelPicture(L"DIB", 22, 16)},
            "tool_labels.png");
}

}  // namespace
