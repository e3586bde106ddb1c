/*
 * Checks the 16-colour palette with its settings, the mappings to and from DXF numbers, material
 * colours, hue arithmetic and the building of colours from components. Colours are 32-bit values
 * with red in the lowest byte, then green, then blue. Palette lookups read the suite-wide settings
 * at each call, so tests that depend on them use a fixture that empties the colour section before
 * and after. The remaining tests work on plain values and need no fixture.
 */
#include "geometry/color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "settings/env.h"

namespace {

// Every test starts from a suite-wide store without colour settings.
class ColorSettings : public ::testing::Test {
 protected:
  // Clearing beforehand as well covers settings that an interrupted run left behind; clearing
  // afterwards gives later tests the defaults.
  void SetUp() override { ClearColours(); }
  void TearDown() override { ClearColours(); }

  static void ClearColours() {
    // A null key addresses the whole section, so this removes the colours, materials and textures
    // together.
    Env(Profile::GetReg_Common().c_str()).SetStr(L"Color", nullptr, nullptr);
  }
  static void SetColour(const wchar_t* key, std::uint32_t value) {
    // The cast keeps the bits, so 0xFFFFFFFF is stored as -1 and reads back as the same colour. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_NE(Env(Profile::GetReg_Common().c_str()).SetInt(L"Color", key, static_cast<int>(value)),
              0)
        << key;
  }
  static std::uint32_t Stored(const wchar_t* key) {
    // The fallback 0x12345678 is a value no test stores, so getting it back means that the key
    // does not exist.
    return Env(Profile::GetReg_Common().c_str()).GetInt(L"Color", key, 0x12345678);
  }
};

struct PaletteCase {
  short code;
  const wchar_t* name;
  std::uint32_t colour;
  short dxf;
};

// Codes outside 0 to 15 share the name "_Other"; the rows just past the range and at both ends of
// short pin that down. Red sits in the low byte, so maroon is 0x00007F and navy 0x7F0000.
const PaletteCase kPalette[] = {
    {0, L"_Black", 0x000000, 7},      {1, L"_Maroon", 0x00007F, 1},
    {2, L"_Olive", 0x007F7F, 2},      {3, L"_Green", 0x007F00, 3},
    {4, L"_Teal", 0x7F7F00, 4},       {5, L"_Navy", 0x7F0000, 5},
    {6, L"_Purple", 0x7F007F, 6},     {7, L"_Silver", 0xBFBFBF, 9},
    {8, L"_Gray", 0x7F7F7F, 8},       {9, L"_Red", 0x0000FF, 10},
    {10, L"_Yellow", 0x00FFFF, 50},   {11, L"_Lime", 0x00FF00, 90},
    {12, L"_Aqua", 0xFFFF00, 130},    {13, L"_Blue", 0xFF0000, 170},
    {14, L"_Fuchsia", 0xFF00FF, 210}, {15, L"_White", 0xFFFFFF, 7},
    {16, L"_Other", 0xFF00FF, 6},     {-1, L"_Other", 0xFF00FF, 6},
    {32767, L"_Other", 0xFF00FF, 6},  {-32768, L"_Other", 0xFF00FF, 6},
};

TEST_F(ColorSettings, PaletteNamesDefaultsAndDxfNumbers) {
  for (const PaletteCase& c : kPalette) {
    const Color16 colour(c.code);
    EXPECT_EQ(colour.GetBaseColor(), c.code);
    EXPECT_EQ(colour.ToString(), c.name) << c.code;
    EXPECT_EQ(colour.ToRef(), c.colour) << c.code;
    EXPECT_EQ(colour.ToDxf(), c.dxf) << c.code;
    EXPECT_EQ(ColorToString(c.code), c.name) << c.code;
    EXPECT_EQ(ColorToRef(c.code, 1), c.colour) << c.code;
    EXPECT_EQ(ColorToDxf(c.code), c.dxf) << c.code;
    // Without material settings the first of the four colours is the code's own colour, and the
    // other three are fixed greys.
    EXPECT_TRUE(ColorToC4M(c.code) == Color4M(c.colour, 0x808080, 0x404040, 0xC0C0C0)) << c.code;
    EXPECT_EQ(Color16(c.code).ToTexture(), L"") << c.code;
  }
}

// The palette's DXF numbers are those that the two mappings give and read
// back: white, silver and grey included. White and black share 7 (the
// drawing's foreground colour), and the bright colours are numbered 10, 50,
// ... while a pure bright colour maps to 1 to 6.
TEST_F(ColorSettings, PaletteDxfNumbersAgreeWithTheMappings) {
  for (short code = 0; code < 16; ++code) {
    const short dxf = ColorToDxf(code);
    const std::uint32_t colour = ColorToRef(code);
    // White is left out because its number 7 reads back as black.
    if (code != 15) {
      EXPECT_EQ(ColorDxfToRef(dxf), colour) << code;
    }
    // Codes 9 to 14 do not come back: red has number 10, but its colour 0x0000FF maps to 1.
    if (code <= 8 || code == 15) {
      EXPECT_EQ(ColorRefToDxf(colour), dxf) << code;
    }
  }
  EXPECT_EQ(ColorRefToDxf(0xFFFFFF), ColorToDxf(15));
  EXPECT_NE(ColorToDxf(15), 9);  // 9 is light grey
  EXPECT_EQ(ColorDxfToRef(ColorToDxf(7)), 0xBFBFBFu);
  EXPECT_EQ(ColorDxfToRef(ColorToDxf(8)), 0x7F7F7Fu);
}

TEST_F(ColorSettings, SettingsOverrideTheColourOfACode) {
  // One setting reaches three lookups: the colour of the code, the first material colour and the
  // colour of DXF number 10.
  SetColour(L"_Red", 0x000080);
  EXPECT_EQ(ColorToRef(9), 0x000080u);
  EXPECT_EQ(ColorToC4M(9).GetColor1(), 0x000080u);
  EXPECT_EQ(ColorDxfToRef(10), 0x000080u);
  EXPECT_EQ(ColorRefToDxf(0x000080), 10);  // exact match on the overridden palette number
  EXPECT_EQ(ColorToDxf(9), 10);            // the DXF number does not follow
  EXPECT_EQ(ColorToRef(10), 0x00FFFFu);    // other codes keep their defaults

  // All 32 bits are taken as they stand.
  SetColour(L"_Blue", 0xFFFFFFFF);
  EXPECT_EQ(ColorToRef(13), 0xFFFFFFFFu);
  EXPECT_EQ(ColorDxfToRef(170), 0xFFFFFFFFu);

  // Every code without a base colour shares the keys of "_Other".
  SetColour(L"_Other", 0x123456);
  for (const short code : {short(16), short(-1), short(1000)})
    EXPECT_EQ(ColorToRef(code), 0x123456u) << code;

  // A change takes effect at the next call.
  SetColour(L"_Red", 0x0000C0);
  EXPECT_EQ(ColorToRef(9), 0x0000C0u);
  ClearColours();
  EXPECT_EQ(ColorToRef(9), 0x0000FFu);
}

TEST_F(ColorSettings, MaterialColoursAreStoredPerCode) {
  const Color4M c4m(0x010203, 0x040506, 0x070809, 0x0A0B0C);
  // The four colours go to keys made from the code's name and a suffix from _1 to _4.
  EXPECT_EQ(SetColorC4M(9, c4m), 1);
  EXPECT_EQ(Stored(L"_Red_1"), 0x010203u);
  EXPECT_EQ(Stored(L"_Red_2"), 0x040506u);
  EXPECT_EQ(Stored(L"_Red_3"), 0x070809u);
  EXPECT_EQ(Stored(L"_Red_4"), 0x0A0B0Cu);
  EXPECT_TRUE(ColorToC4M(9) == c4m);
  EXPECT_EQ(Stored(L"_Red"), 0x12345678u);  // the colour itself is not written
  EXPECT_TRUE(ColorToC4M(10) == Color4M(0x00FFFF, 0x808080, 0x404040, 0xC0C0C0));

  // Only the keys that are set replace the defaults; "not set" is stored too.
  SetColour(L"_Lime_3", 0xFFFFFFFF);
  EXPECT_TRUE(ColorToC4M(11) == Color4M(0x00FF00, 0x808080, 0xFFFFFFFF, 0xC0C0C0));

  // Written through -5 and read through 16: codes without a colour of their own share one set of
  // material keys.
  EXPECT_EQ(Color16(-5).SetColor4M(Color4M(1, 2, 3, 4)), 1);
  EXPECT_EQ(Stored(L"_Other_1"), 1u);
  EXPECT_EQ(Stored(L"_Other_4"), 4u);
  EXPECT_TRUE(ColorToC4M(16) == Color4M(1, 2, 3, 4));
}

TEST_F(ColorSettings, TexturesAreStoredPerCode) {
  EXPECT_NE(SetColorTexture(12, L"水面 water.png"), 0);
  EXPECT_EQ(Color16(12).ToTexture(), L"水面 water.png");
  // The key is the code's name with "_Tex" added. The fallback "-" would show if nothing had been
  // stored there.
  EXPECT_EQ(Env(Profile::GetReg_Common().c_str()).GetStr(L"Color", L"_Aqua_Tex", L"-"),
            L"水面 water.png");
  EXPECT_EQ(Color16(13).ToTexture(), L"");

  EXPECT_NE(Color16(99).SetTexture(L"other.bmp"), 0);
  EXPECT_EQ(Color16(-99).ToTexture(), L"other.bmp");
}

// A derived code decides through GetBaseColor, and the names of its keys
// follow.
TEST_F(ColorSettings, OperationsAskTheCodeThroughGetBaseColor) {
  // Built as code 0 but answering 11, so an operation that used the constructor's code would show
  // black's name and number.
  struct AlwaysLime : Color16 {
    AlwaysLime() : Color16(0) {}
    short GetBaseColor() const override { return 11; }
  };
  AlwaysLime lime;
  EXPECT_EQ(lime.ToString(), L"_Lime");
  EXPECT_EQ(lime.ToRef(), 0x00FF00u);
  EXPECT_EQ(lime.ToDxf(), 90);
  EXPECT_EQ(lime.SetTexture(L"grass.png"), 1);
  // Reading through a plain code 11 shows that the derived object wrote under lime's key.
  EXPECT_EQ(Color16(11).ToTexture(), L"grass.png");
}

TEST(Color4MTest, ValueSemantics) {
  const Color4M unset;
  EXPECT_TRUE(unset == Color4M());
  EXPECT_TRUE(unset == Color4M(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ(unset.GetColor1(), 0xFFFFFFFFu);
  EXPECT_EQ(unset.GetColor4(), 0xFFFFFFFFu);

  const Color4M a(1, 2, 3, 4);
  // Each entry differs from `a` in just one colour, so a comparison that skipped one of the four
  // would be caught.
  const Color4M differing[] = {{9, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 9, 4}, {1, 2, 3, 9}};
  for (const Color4M& d : differing) {
    EXPECT_EQ(a == d, 0);
    EXPECT_EQ(a != d, 1);
  }
  EXPECT_EQ(a == Color4M(a), 1);
  EXPECT_EQ(a != Color4M(a), 0);

  Color4M b;
  EXPECT_EQ(b.SetColor(a), 1);
  EXPECT_TRUE(b == a);
  // A single colour fills all four places.
  EXPECT_EQ(b.SetColor(0x00ABCDEF), 1);
  EXPECT_TRUE(b == Color4M(0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF, 0x00ABCDEF));
  EXPECT_EQ(b.Clear(), 1);
  EXPECT_TRUE(b == unset);
}

TEST(Color4MTest, ComparesThroughTheGettersOfBoth) {
  struct FirstIsZero : Color4M {
    using Color4M::Color4M;
    std::uint32_t GetColor1() const override { return 0; }
  };
  const FirstIsZero f(7, 2, 3, 4);
  // Both orders are tested, since the overridden getter must count on the left side and on the
  // right.
  EXPECT_TRUE(f == Color4M(0, 2, 3, 4));
  EXPECT_TRUE(Color4M(0, 2, 3, 4) == f);
  Color4M copy;
  copy.SetColor(f);
  // The copy takes what the getter returned, 0, and not the 7 that was passed to the constructor.
  EXPECT_EQ(copy.GetColor1(), 0u);
}

// `back` is the colour rebuilt from the four parts. It differs from `ref` where truncation lost
// something.
struct HsvCase {
  std::uint32_t ref;
  int a, h, s, v;
  std::uint32_t back;
};

TEST(ColorHSVTest, ConversionsBothWays) {
  // Hue is in degrees; saturation and value run to 255. For 0x8000FF the hue is 60 * -128 / 255 =
  // -30.1, which wraps to 329.9 and is cut to 329. On the way back blue is 255 * 31 / 60 = 131, or
  // 0x83, instead of 0x80.
  const HsvCase cases[] = {
      {0x000000, 0, 0, 0, 0, 0x000000},
      {0xFFFFFF, 0, 0, 0, 255, 0xFFFFFF},
      {0x808080, 0, 0, 0, 128, 0x808080},
      {0x0000FF, 0, 0, 255, 255, 0x0000FF},
      {0x00FFFF, 0, 60, 255, 255, 0x00FFFF},
      {0x00FF00, 0, 120, 255, 255, 0x00FF00},
      {0xFFFF00, 0, 180, 255, 255, 0xFFFF00},
      {0xFF0000, 0, 240, 255, 255, 0xFF0000},
      {0xFF00FF, 0, 300, 255, 255, 0xFF00FF},
      {0x00007F, 0, 0, 255, 127, 0x00007F},
      {0x0080FF, 0, 30, 255, 255, 0x007FFF},   // H and S are truncated
      {0x8000FF, 0, 329, 255, 255, 0x8300FF},  // blue above green: a negative hue wraps
      {0x40C080, 0, 90, 170, 192, 0x40C080},
      {0x7F000000, 0x7F, 0, 0, 0, 0x7F000000},  // the top byte rides along, black too
      {0xAB00FF00, 0xAB, 120, 255, 255, 0xAB00FF00},
      {0xFF404040, 0xFF, 0, 0, 64, 0xFF404040},
  };
  for (const HsvCase& c : cases) {
    const ColorHSV hsv(c.ref);
    EXPECT_EQ(hsv.GetA(), c.a) << std::hex << c.ref;
    EXPECT_EQ(hsv.GetH(), c.h) << std::hex << c.ref;
    EXPECT_EQ(hsv.GetS(), c.s) << std::hex << c.ref;
    EXPECT_EQ(hsv.GetV(), c.v) << std::hex << c.ref;
    EXPECT_EQ(hsv.ToRef(), c.back) << std::hex << c.ref;
  }

  ColorHSV hsv(0x0000FF);
  // RefTo replaces the contents of an existing object, so the earlier hue must not linger.
  EXPECT_EQ(hsv.RefTo(0x00FF00), 1);
  EXPECT_EQ(hsv.GetH(), 120);
}

TEST(ColorHSVTest, HueAndValueChanges) {
  // Black takes a hue as a dark, fully saturated colour.
  ColorHSV black(0x000000);
  // The change is made in the object itself, and the return value is a copy of the new state.
  const ColorHSV copy = black.ChangeHueA(240);
  EXPECT_EQ(black.GetH(), 240);
  EXPECT_EQ(black.GetS(), 255);
  EXPECT_EQ(black.GetV(), 20);
  EXPECT_EQ(copy.ToRef(), black.ToRef());
  // Hue 240 is pure blue, so the value 20 lands in the blue byte as 0x14.
  EXPECT_EQ(black.ToRef(), 0x140000u);

  // A grey gains a little saturation; the hue wraps at 360.
  ColorHSV grey(0x808080);
  grey.ChangeHueA(370);
  EXPECT_EQ(grey.GetH(), 10);
  EXPECT_EQ(grey.GetS(), 20);
  EXPECT_EQ(grey.GetV(), 128);

  struct Relative {
    std::uint32_t ref;
    short rHue;
    int h;
  };
  // The change is added to the hue and the sum is brought back into 0 to 359: 300 + 90 = 390 gives
  // 30, and 0 - 30 gives 330. Whole turns, even two at once, change nothing.
  const Relative relative[] = {
      {0x0000FF, -30, 330}, {0x00FF00, 30, 150},  {0xFF00FF, 90, 30},
      {0x0000FF, -360, 0},  {0x00FF00, 720, 120},
  };
  for (const Relative& c : relative) {
    ColorHSV hsv(c.ref);
    EXPECT_EQ(hsv.ChangeHueR(c.rHue).GetH(), c.h) << std::hex << c.ref << std::dec << " " << c.rHue;
    EXPECT_EQ(hsv.GetA(), ColorHSV(c.ref).GetA());
  }

  // Saturation and value before, the change `r`, then both after it.
  struct Brightness {
    int s, v;
    short r;
    int s2, v2;
  };
  // Reaching the end exactly keeps the saturation: 200 + 55 = 255 leaves it at 100. One step
  // further holds the value at 255 and lowers the saturation, here to 0. Below zero it works the
  // other way, so 10 - 20 holds the value at 0 and raises the saturation from 204 to 244.
  const Brightness brightness[] = {
      {100, 200, 0, 100, 200}, {100, 200, 55, 100, 255},  {100, 200, 56, 0, 255},
      {100, 200, 300, 0, 255}, {100, 200, -200, 100, 0},  {100, 200, -201, 255, 0},
      {100, 51, -30, 100, 21}, {100, 51, -32768, 255, 0}, {10, 250, 20, 0, 255},
      {204, 10, -20, 244, 0},
  };
  for (const Brightness& c : brightness) {
    // A red with exactly this saturation and value.
    const int min = c.v - (c.s * c.v + 254) / 255;
    // Green and blue are equal, which makes the hue 0. `min` rounds the spread up because the
    // saturation is truncated: for 100 and 200 the spread is 20254 / 255 = 79, so `min` is 121,
    // and 79 * 255 / 200 gives 100 again.
    ColorHSV hsv((std::uint32_t(min) << 16) | (std::uint32_t(min) << 8) | std::uint32_t(c.v));
    ASSERT_EQ(hsv.GetS(), c.s) << c.s << " " << c.v;
    ASSERT_EQ(hsv.GetV(), c.v);
    const ColorHSV changed = hsv.ChangeValueR(c.r);
    EXPECT_EQ(hsv.GetS(), c.s2) << c.s << " " << c.v << " " << c.r;
    EXPECT_EQ(hsv.GetV(), c.v2) << c.s << " " << c.v << " " << c.r;
    EXPECT_EQ(hsv.GetH(), 0);
    EXPECT_EQ(changed.GetS(), hsv.GetS());
    EXPECT_EQ(changed.GetV(), hsv.GetV());
  }
}

TEST(ColorRefToTest, ClassifiesIntoThePalette) {
  // Several rows sit on either side of a threshold. Pure red is black up to 0x1E, maroon up to
  // 0x95 and red from 0x96. Greys turn from black to grey after 0x40 and from silver to white
  // after 0xC0. Otherwise the hue decides, so orange 0x0080FF goes to yellow. The top byte has no
  // influence.
  const std::pair<std::uint32_t, short> cases[] = {
      {0x0000FF, 9},  {0x00007F, 1},  {0x00001E, 0},   {0x00001F, 1},  {0x808080, 8},
      {0xC0C0C0, 7},  {0xC1C1C1, 15}, {0xC0C0C0, 7},   {0x404040, 0},  {0x414141, 8},
      {0xFFFFFF, 15}, {0x000000, 0},  {0x0080FF, 10},  {0x00FFFF, 10}, {0x00FF00, 11},
      {0xFFFF00, 12}, {0xFF0000, 13}, {0xFF00FF, 14},  {0x007F7F, 2},  {0x007F00, 3},
      {0x7F7F00, 4},  {0x7F0000, 5},  {0x7F007F, 6},   {0x8000FF, 14}, {0x00FF80, 10},
      {0x000096, 9},  {0x000095, 1},  {0xFF0000FF, 9}, {0xE6E6FF, 15},  // S 24: a pale red counts
                                                                        // as grey
  };
  for (const auto& [ref, code] : cases) EXPECT_EQ(ColorRefTo(ref), code) << std::hex << ref;
}

TEST_F(ColorSettings, DxfNumbersToColours) {
  // From 10 to 249 the tens pick the hue in steps of 15 degrees and the last digit the shade. 140
  // is hue 195 at full strength, and 199 is hue 270 at a tenth. 250 to 255 are fixed greys, while
  // 0 and negative numbers give white. 259 is white at shade 9: 25, or 0x19.
  const std::pair<short, std::uint32_t> cases[] = {
      {1, 0x00007F},     {6, 0x7F007F},   {7, 0x000000},      {8, 0x7F7F7F},   {9, 0xBFBFBF},
      {10, 0x0000FF},    {50, 0x00FFFF},  {90, 0x00FF00},     {130, 0xFFFF00}, {170, 0xFF0000},
      {210, 0xFF00FF},   {250, 0x202020}, {251, 0x404040},    {252, 0x808080}, {253, 0xA0A0A0},
      {254, 0xE0E0E0},   {255, 0xFFFFFF}, {0, 0xFFFFFF},      {11, 0x0000E5},  {15, 0x00007F},
      {19, 0x000019},    {20, 0x0040FF},  {30, 0x0080FF},     {95, 0x007F00},  {140, 0xFFC000},
      {199, 0x19000C},   {240, 0x4000FF}, {249, 0x060019},    {256, 0x666666}, {259, 0x191919},
      {32767, 0x4C4C4C},  // group outside the wheel: white, shade 7
      {-1, 0xFFFFFF},    {-15, 0xFFFFFF}, {-32768, 0xFFFFFF},
  };
  for (const auto& [dxf, ref] : cases) EXPECT_EQ(ColorDxfToRef(dxf), ref) << dxf;
}

TEST_F(ColorSettings, ColoursToDxfNumbers) {
  // Full and half red both give 1, as 0x0000FE and 0x00007F show. 0x606060 is too far from its
  // grey neighbours for the distance limit: 3 * 32 * 32 = 3072 from 0x404040 and 3 * 31 * 31 =
  // 2883 from 0x7F7F7F.
  const std::pair<std::uint32_t, short> cases[] = {
      {0x000000, 7},
      {0xFFFFFF, 7},
      {0x7F7F7F, 8},
      {0xC0C0C0, 9},
      {0x00FFFF, 2},
      {0x0000FE, 1},
      {0x00FF00, 3},
      {0xFFFF00, 4},
      {0xFF0000, 5},
      {0xFF00FF, 6},
      {0x040404, 7},
      {0xFBFBFB, 7},
      {0x0080FF, 30},
      {0x606060, 250},
      {0x202020, 250},
      {0x404040, 251},
      {0xE0E0E0, 254},
      {0xE8E8E8, 254},
      {0xF0F0F0, 7},
      {0xF8F8F8, 7},  // nearest is 255, which becomes 7
      {0x00007F, 1},
      {0x007F00, 3},
      {0x000019, 19},
      {0x0040FF, 20},
      {0x7F0080, 6},
      {0x4080C0, 1},    // no number within the squared distance 1000: the start number
      {0xFF0000FF, 1},  // the top byte is ignored
  };
  for (const auto& [ref, dxf] : cases) EXPECT_EQ(ColorRefToDxf(ref), dxf) << std::hex << ref;
}

// Every DXF number's colour maps back to a number of the same colour, the
// first one that has it, except where a pure colour is numbered 1 to 6 or 7
// (the bright palette numbers and white, and 0, which is white too), and
// where the grey 0x808080 falls in the band of the palette grey 8.
TEST_F(ColorSettings, DxfPaletteRoundTrip) {
  const std::vector<std::pair<short, short>> exceptions = {
      {0, 7}, {10, 1}, {50, 2}, {90, 3}, {130, 4}, {170, 5}, {210, 6}, {252, 8}, {255, 7}};
  std::vector<std::uint32_t> colours;
  // The whole table is computed first, because the search for the first number with a given colour
  // needs random access to it.
  for (short n = 0; n < 256; ++n) colours.push_back(ColorDxfToRef(n));
  for (short n = 0; n < 256; ++n) {
    const short back = ColorRefToDxf(colours[std::size_t(n)]);
    bool excepted = false;
    for (const auto& [number, dxf] : exceptions) {
      if (number == n) {
        EXPECT_EQ(back, dxf) << n;
        excepted = true;
      }
    }
    if (excepted) continue;
    // Starts at 1, since 0 is among the exceptions. The search ends at `n` at the latest, where
    // the colour matches itself. Number 15 has the colour of number 1, 0x00007F, so 1 is expected
    // for it.
    short first = 1;
    while (colours[std::size_t(first)] != colours[std::size_t(n)]) ++first;
    EXPECT_EQ(back, first) << n;
  }
}

TEST(ToColorTest, FromComponents) {
  // A component is multiplied by 256, truncated and held at 255: 0.75 gives 192, or 0xC0, and
  // 0.0040 gives 1 while 0.0039 gives 0. Not-a-number counts as 0. The limits have to apply before
  // the conversion to an integer, as 1e300 would not fit in one.
  const std::pair<Vector3<double>, std::uint32_t> rgb[] = {
      {{1, 0.5, 0}, 0x0080FF},
      {{0, 0, 0}, 0x000000},
      {{1, 1, 1}, 0xFFFFFF},
      {{0.25, 0.75, 0.999}, 0xFFC040},
      {{0.0039, 0.0040, 0.5}, 0x800100},
      {{-0.5, 2, 1000}, 0xFFFF00},  // outside 0 to 1: the nearer end
      {{std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}, 0x00FF00},
  };
  for (const auto& [col, ref] : rgb)
    EXPECT_EQ(To_Color(col), ref) << col.x << " " << col.y << " " << col.z;

  // The fourth component goes into the top byte under the same scaling and limits: 0.5 becomes
  // 0x80 and -1 becomes 0.
  const std::pair<Vector4<double>, std::uint32_t> rgba[] = {
      {{1, 0.5, 0, 0}, 0x000080FF},
      {{1, 0.5, 0, 1}, 0xFF0080FF},
      {{0, 0, 0, 0.5}, 0x80000000},
      {{0, 0, 1, -1}, 0x00FF0000},
  };
  for (const auto& [col, ref] : rgba) EXPECT_EQ(To_Color(col), ref) << col.w;
}

TEST(ToColorTest, Color3dTruncatesAndHoldsAt255) {
  // Color3d multiplies by 255 instead of 256, so 0.5 is 127.5, cut to 0x7F, where To_Color gives
  // 0x80.
  EXPECT_EQ(Color3d(1.0, 0.5, 0.0).GetColorRef(), 0x00007FFFu);
  EXPECT_EQ(Color3d(2.0, 0.0, 1.0).GetColorRef(), 0x00FF00FFu);
  EXPECT_EQ(Color3d(-1.0, 0.999, 0.004).GetColorRef(), 0x0001FE00u);
  EXPECT_EQ(Color3d().GetColorRef(), 0u);
}

TEST(ToColorTest, FromAFourBitIndex) {
  // With bit 3 set, bits 0, 1 and 2 raise red, green and blue from 0x80 to 0xFF: 11 is 8 + 2 + 1,
  // so red and green are full, 0x80FFFF. Without bit 3 the result is plain grey, whatever the
  // lower bits are.
  const std::uint32_t expected[16] = {
      0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
      0x808080, 0x8080FF, 0x80FF80, 0x80FFFF, 0xFF8080, 0xFF80FF, 0xFFFF80, 0xFFFFFF,
  };
  // Running through the whole byte shows that the upper four bits are ignored.
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(To_Color(static_cast<unsigned char>(i)), expected[i % 16]) << i;
}

}  // namespace
