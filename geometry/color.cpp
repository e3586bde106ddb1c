/*
 * Converts colours between small palette codes, packed 32-bit values, DXF numbers,
 * hue-saturation-value triples and floating-point components. Packed values hold red in the lowest
 * byte, then green, then blue, with alpha or nothing on top. A fixed table gives each palette code
 * its name, default colour and DXF number, but the colour itself is read from the settings under
 * that name, so results that involve palette colours can change with the settings. DXF numbers
 * outside the palette are computed. The search for the nearest DXF number combines both sources,
 * and the free functions at the palette end simply wrap Color16.
 */
#include "geometry/color.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "settings/env.h"

namespace {

// The name doubles as the settings key, so renaming an entry would detach it from the values
// already stored under the old name.
struct PaletteEntry {
  const wchar_t* name;
  std::uint32_t colour;
  short dxf;
};

// Codes 0 to 15, then "_Other". The DXF numbers of the greys and white are
// those that ColorRefToDxf gives for their colours and ColorDxfToRef reads
// back, so that a drawing's white is not exported as light grey.
constexpr PaletteEntry kPalette[17] = {
    {L"_Black", 0x000000, 7},  {L"_Maroon", 0x00007F, 1},  {L"_Olive", 0x007F7F, 2},
    {L"_Green", 0x007F00, 3},  {L"_Teal", 0x7F7F00, 4},    {L"_Navy", 0x7F0000, 5},
    {L"_Purple", 0x7F007F, 6}, {L"_Silver", 0xBFBFBF, 9},  {L"_Gray", 0x7F7F7F, 8},
    {L"_Red", 0x0000FF, 10},   {L"_Yellow", 0x00FFFF, 50}, {L"_Lime", 0x00FF00, 90},
    {L"_Aqua", 0xFFFF00, 130}, {L"_Blue", 0xFF0000, 170},  {L"_Fuchsia", 0xFF00FF, 210},
    {L"_White", 0xFFFFFF, 7},  {L"_Other", 0xFF00FF, 6},
};

// Negative codes and codes above 15 land on the last entry, so the index is valid for any short.
const PaletteEntry& Entry(short code) { return kPalette[code >= 0 && code < 16 ? code : 16]; }

const wchar_t kSection[] = L"Color";

Env SuiteSettings() { return Env(Profile::GetReg_Common().c_str()); }

// The table's colour is only the default handed to the settings lookup.
std::uint32_t ReadColour(Profile& env, short code) {
  const PaletteEntry& e = Entry(code);
  return env.GetInt(kSection, e.name, static_cast<int>(e.colour));
}

// The colour code of a DXF palette number, -1 for the other numbers.
short DxfPaletteCode(int dxf) {
  switch (dxf) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
      return static_cast<short>(dxf);
    case 7:
      // Black and white both carry 7 in the table; the way back from 7 picks black.
      return 0;
    case 8:
      return 8;
    case 9:
      return 7;
    case 10:
      return 9;
    case 50:
      return 10;
    case 90:
      return 11;
    case 130:
      return 12;
    case 170:
      return 13;
    case 210:
      return 14;
    default:
      return -1;
  }
}

// Channels are not masked, so each must already lie from 0 to 255 or it would spill into its
// neighbour.
std::uint32_t Rgb(int r, int g, int b) {
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

// The DXF numbers that are not palette numbers: the fixed greys, and the 24
// hue groups of ten shades each.
std::uint32_t DxfComputed(int dxf) {
  static constexpr std::uint8_t kHues[24][3] = {
      {255, 0, 0},   {255, 64, 0},  {255, 128, 0}, {255, 192, 0}, {255, 255, 0}, {192, 255, 0},
      {128, 255, 0}, {64, 255, 0},  {0, 255, 0},   {0, 255, 64},  {0, 255, 128}, {0, 255, 192},
      {0, 255, 255}, {0, 192, 255}, {0, 128, 255}, {0, 64, 255},  {0, 0, 255},   {64, 0, 255},
      {128, 0, 255}, {192, 0, 255}, {255, 0, 255}, {255, 0, 192}, {255, 0, 128}, {255, 0, 64},
  };
  switch (dxf) {
    case 250:
      return 0x202020;
    case 251:
      return 0x404040;
    case 252:
      return 0x808080;
    case 253:
      return 0xA0A0A0;
    case 254:
      return 0xE0E0E0;
    case 255:
      return 0xFFFFFF;
    default:
      break;
  }
  // A negative number would scale the white base beyond 255: it stays white.
  if (dxf < 0) return 0xFFFFFF;
  // Tens select the hue and units the shade, each step taking off a tenth. For 23 the group is 2
  // and the shade 3: the base (255, 64, 0) times 7/10 truncates to (178, 44, 0). Numbers below 10
  // or from 256 up have no hue group and scale white instead.
  const int group = dxf / 10;
  const int shade = dxf % 10;
  static constexpr std::uint8_t kWhite[3] = {255, 255, 255};
  const std::uint8_t* base = group >= 1 && group <= 24 ? kHues[group - 1] : kWhite;
  const auto scaled = [shade](int channel) { return channel * (10 - shade) / 10; };
  return Rgb(scaled(base[0]), scaled(base[1]), scaled(base[2]));
}

int Red(std::uint32_t ref) { return int(ref & 0xFF); }
int Green(std::uint32_t ref) { return int((ref >> 8) & 0xFF); }
int Blue(std::uint32_t ref) { return int((ref >> 16) & 0xFF); }

// A component from 0 to 1 as a channel; outside that range, and NaN, the
// nearer end.
std::uint32_t Channel(double component) {
  // Scaling by 256 gives each channel value an equally wide band: 0.5 becomes 128, and 1.0 reaches
  // 256 and is capped to 255.
  const double scaled = component * 256;
  // Written as a negation so that NaN, for which each comparison is false, also ends here.
  if (!(scaled > 0)) return 0;
  if (scaled >= 255) return 255;
  return std::uint32_t(scaled);
}

}  // namespace

// ---------------------------------------------------------------------------
// Color4M

Color4M::Color4M() : col1(0xFFFFFFFF), col2(0xFFFFFFFF), col3(0xFFFFFFFF), col4(0xFFFFFFFF) {}

Color4M::Color4M(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4)
    : col1(c1), col2(c2), col3(c3), col4(c4) {}

int Color4M::operator==(const Color4M& other) const {
  return GetColor1() == other.GetColor1() && GetColor2() == other.GetColor2() &&
                 GetColor3() == other.GetColor3() && GetColor4() == other.GetColor4()
             ? 1
             : 0;
}

int Color4M::operator!=(const Color4M& other) const { return operator==(other) == 0 ? 1 : 0; }

// Gives the same state as the default constructor.
int Color4M::Clear() { return SetColor(0xFFFFFFFF); }

int Color4M::SetColor(const Color4M& c4m) {
  col1 = c4m.GetColor1();
  col2 = c4m.GetColor2();
  col3 = c4m.GetColor3();
  col4 = c4m.GetColor4();
  return 1;
}

int Color4M::SetColor(std::uint32_t col) {
  col1 = col2 = col3 = col4 = col;
  return 1;
}

// ---------------------------------------------------------------------------
// Color16

std::wstring Color16::ToString() const { return Entry(GetBaseColor()).name; }

// The settings are opened on each call, so a changed colour shows at once, at the cost of a
// lookup.
std::uint32_t Color16::ToRef() const {
  Env env = SuiteSettings();
  return ReadColour(env, GetBaseColor());
}

short Color16::ToDxf() const { return Entry(GetBaseColor()).dxf; }

// The first colour falls back to the palette colour from ToRef, so a change of that colour carries
// over until SetColor4M stores a "_1" value; the other three fall back to fixed greys. The keys
// are the entry's name plus a suffix, such as "_Red_1".
Color4M Color16::ToColor4M() const {
  const std::wstring name = ToString();
  const std::uint32_t colour = ToRef();
  Env env = SuiteSettings();
  const auto read = [&](const wchar_t* suffix, std::uint32_t def) {
    return env.GetInt(kSection, (name + suffix).c_str(), static_cast<int>(def));
  };
  const std::uint32_t c1 = read(L"_1", colour);
  const std::uint32_t c2 = read(L"_2", 0x808080);
  const std::uint32_t c3 = read(L"_3", 0x404040);
  const std::uint32_t c4 = read(L"_4", 0xC0C0C0);
  return Color4M(c1, c2, c3, c4);
}

std::wstring Color16::ToTexture() const {
  Env env = SuiteSettings();
  return env.GetStr(kSection, (ToString() + L"_Tex").c_str(), L"");
}

// Writes the four suffixed keys but not the plain name, so ToRef keeps returning its own colour
// afterwards.
int Color16::SetColor4M(const Color4M& c4m) {
  const std::wstring name = ToString();
  Env env = SuiteSettings();
  env.SetInt(kSection, (name + L"_1").c_str(), static_cast<int>(c4m.GetColor1()));
  env.SetInt(kSection, (name + L"_2").c_str(), static_cast<int>(c4m.GetColor2()));
  env.SetInt(kSection, (name + L"_3").c_str(), static_cast<int>(c4m.GetColor3()));
  env.SetInt(kSection, (name + L"_4").c_str(), static_cast<int>(c4m.GetColor4()));
  return 1;
}

int Color16::SetTexture(const std::wstring& tex) {
  Env env = SuiteSettings();
  return env.SetStr(kSection, (ToString() + L"_Tex").c_str(), tex.c_str());
}

// The second parameter is ignored.
std::uint32_t ColorToRef(short color, int /*env*/) { return Color16(color).ToRef(); }
short ColorToDxf(short color) { return Color16(color).ToDxf(); }
std::wstring ColorToString(short color) { return Color16(color).ToString(); }
Color4M ColorToC4M(short color) { return Color16(color).ToColor4M(); }
int SetColorC4M(short color, const Color4M& c4m) { return Color16(color).SetColor4M(c4m); }
int SetColorTexture(short color, const std::wstring& texName) {
  return Color16(color).SetTexture(texName);
}

// ---------------------------------------------------------------------------
// ColorHSV

ColorHSV::ColorHSV(std::uint32_t ref) { RefTo(ref); }

// H is in whole degrees from 0 to 359, S and V run from 0 to 255. For red 255, green 128, blue 0
// the spread d is 255, so S is 255, and h is 128/255 times 60, which truncates to 30.
int ColorHSV::RefTo(std::uint32_t ref) {
  A = std::uint8_t(ref >> 24);
  const int r = Red(ref);
  const int g = Green(ref);
  const int b = Blue(ref);
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  // Black has no saturation or hue, and leaving here avoids dividing by a zero maximum.
  if (max == 0) {
    H = S = V = 0;
    return 1;
  }
  const int d = max - min;
  V = std::uint16_t(max);
  S = std::uint16_t(double(d) / max * 255);
  // Greys have no hue; the division by d below would fail.
  if (d == 0) {
    H = 0;
    return 1;
  }
  double h;
  if (r == max) {
    h = double(g - b) / d;
  } else if (g == max) {
    h = 2 + double(b - r) / d;
  } else {
    h = 4 + double(r - g) / d;
  }
  h *= 60;
  // Red with more blue than green gives a negative angle: magenta comes out as -60 and turns into
  // 300.
  if (h < 0) h += 360;
  if (h >= 360) h = 0;
  H = std::uint16_t(h);
  return 1;
}

// Rebuilds the channels from the 60-degree sector of H and the position f within it. Because of
// truncation the round trip is not exact: H 30 with S and V at 255 gives green 127, where RefTo
// may have started from 128.
std::uint32_t ColorHSV::ToRef() const {
  const std::uint32_t alpha = std::uint32_t(A) << 24;
  const double s = std::min(S / 255.0, 1.0);
  const double v = std::min(V / 255.0, 1.0);
  if (s == 0) {
    const int grey = std::min<int>(V, 255);
    return Rgb(grey, grey, grey) | alpha;
  }
  const int i = H / 60;
  // A hue of 360 or more would index past the six rows below; it yields black with the alpha kept.
  if (i >= 6) return alpha;
  const double f = H / 60.0 - i;
  // Within a sector u is the highest channel and p the lowest, while q falls and t rises with f.
  // Each row of the table places them as red, green, blue for one sector.
  const double p = (1 - s) * v * 255;
  const double q = (1 - f * s) * v * 255;
  const double t = (1 - (1 - f) * s) * v * 255;
  const double u = v * 255;
  const double channels[6][3] = {{u, t, p}, {q, u, p}, {p, u, t}, {p, q, u}, {t, p, u}, {u, p, q}};
  const auto channel = [](double c) { return std::min(int(c), 255); };
  return Rgb(channel(channels[i][0]), channel(channels[i][1]), channel(channels[i][2])) | alpha;
}

ColorHSV ColorHSV::ChangeHueA(std::uint16_t hue) {
  // A grey would not show its new hue, since ToRef ignores H when S is 0, so saturation gets a
  // floor. Very dark colours are lifted to V 20 with full saturation for the same reason.
  if (S < 20) S = 20;
  if (V < 20) {
    V = 20;
    S = 255;
  }
  H = std::uint16_t(hue % 360);
  return *this;
}

// The added 360 keeps moderate negative turns positive before the unsigned cast: H 10 turned by
// -30 gives 340. The sum must not fall below zero, so rHue must be at least -(H + 360).
ColorHSV ColorHSV::ChangeHueR(short rHue) { return ChangeHueA(std::uint16_t(rHue + GetH() + 360)); }

// Moves V by the step; when that would leave 0 to 255, V stops at the end and S moves by twice the
// whole step. V 250 and S 100 raised by 10 give V 255 and S 80; V 5 and S 100 lowered by 10 give V
// 0 and S 120.
ColorHSV ColorHSV::ChangeValueR(short rValue) {
  const int d = std::min(std::abs(int(rValue)), 255);
  if (rValue >= 1) {
    if (V + d <= 255) {
      V = std::uint16_t(V + d);
    } else {
      S = std::uint16_t(std::max(0, S - 2 * d));
      V = 255;
    }
  } else if (V - d >= 0) {
    V = std::uint16_t(V - d);
  } else {
    S = std::uint16_t(std::min(255, S + 2 * d));
    V = 0;
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Conversions

short ColorRefTo(std::uint32_t colorRef) {
  const ColorHSV hsv(colorRef);
  const int s = hsv.GetS();
  const int v = hsv.GetV();
  // With little saturation the hue means nothing, so brightness alone picks white, silver, gray or
  // black. The table's silver, at 191, and gray, at 127, fall in their own bands.
  if (s < 30) {
    if (v > 192) return 15;
    if (v > 128) return 7;
    if (v > 64) return 8;
    return 0;
  }
  // Bands centred on the primary and secondary hues, red first.
  static constexpr short kBright[7] = {9, 10, 11, 12, 13, 14, 9};
  static constexpr short kDark[7] = {1, 2, 3, 4, 5, 6, 1};
  // Adding 30 centres each band on its hue: 20 gives band 0, 30 gives band 1. Hues from 330 up
  // give 6, which is why the tables repeat red at the end.
  const int k = (hsv.GetH() + 30) / 60;
  if (v >= 150) return kBright[k];
  if (v <= 30) return 0;
  return kDark[k];
}

std::uint32_t ColorDxfToRef(short color) {
  const short code = DxfPaletteCode(color);
  return code >= 0 ? ColorToRef(code) : DxfComputed(color);
}

short ColorRefToDxf(std::uint32_t colorRef) {
  const int r = Red(colorRef);
  const int g = Green(colorRef);
  const int b = Blue(colorRef);
  const auto high = [](int c) { return c > 250; };
  const auto low = [](int c) { return c < 5; };
  // Channels that are all nearly full or nearly empty map straight to the numbers 1 to 7, without
  // the settings or the search; white and black share 7.
  if (high(r) || low(r)) {
    if (high(g) && high(b)) return high(r) ? 7 : 4;
    if (high(g) && low(b)) return high(r) ? 2 : 3;
    if (low(g) && high(b)) return high(r) ? 6 : 5;
    if (low(g) && low(b)) return high(r) ? 1 : 7;
  }
  const auto within = [&](int lo, int hi) {
    return r > lo && r < hi && g > lo && g < hi && b > lo && b < hi;
  };
  // The narrow bands around 127 and 192 catch the table's gray and silver before the search, which
  // for greys never looks at 8 or 9.
  if (within(125, 130)) return 8;
  if (within(190, 195)) return 9;

  // One settings object for the whole search: the palette numbers read the
  // settings as ColorDxfToRef would.
  std::optional<Env> env;
  // Pure greys are compared only with the fixed greys from 250 up, so they cannot end on a tinted
  // number.
  const int start = r == g && g == b ? 250 : 1;
  int best = start;
  int bestDistance = 1000;
  for (int n = start; n <= 255; ++n) {
    const short code = DxfPaletteCode(n);
    // Opened at the first palette number, which a search among greys never meets.
    if (code >= 0 && !env) env.emplace(SuiteSettings());
    const std::uint32_t candidate = code >= 0 ? ReadColour(*env, code) : DxfComputed(n);
    const int dr = r - Red(candidate);
    const int dg = g - Green(candidate);
    const int db = b - Blue(candidate);
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lower number on a tie: 0x303030 is equally far from 250 and
    // 251 and gives 250.
    if (distance < bestDistance) {
      best = n;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  // 255 is computed as white, and white is written as 7 throughout: 0xF8F8F8 finds 255 and returns
  // 7.
  return short(best == 255 ? 7 : best);
}

// The top byte stays 0; (1, 0.5, 0) gives 0x0080FF.
std::uint32_t To_Color(const Vector3<double>& col) {
  return Channel(col.x) | (Channel(col.y) << 8) | (Channel(col.z) << 16);
}

std::uint32_t To_Color(const Vector4<double>& col) {
  return To_Color(Vector3<double>(col.x, col.y, col.z)) | (Channel(col.w) << 24);
}

std::uint32_t To_Color(unsigned char index) {
  // Bits 1, 2 and 4 select red, green and blue, but count only when bit 8 is set: 9 gives
  // 0x8080FF, while 0 to 7 give 0x808080.
  const int i = index % 16;
  const bool bright = (i & 8) != 0;
  const auto channel = [&](int bit) { return bright && (i & bit) != 0 ? 255 : 128; };
  return Rgb(channel(1), channel(2), channel(4));
}

// Scales by 255, not by 256 as Channel does, so 0.5 gives 127 here and 128 in To_Color; swapping
// one for the other would shift colours by a step.
std::uint32_t Color3d::GetColorRef() const {
  auto channel = [](double c) {
    const double v = c * 255.0;
    // Truncation toward zero; below 0 (or not a number) gives 0.
    if (!(v > 0.0)) return 0;
    return v >= 255.0 ? 255 : int(v);
  };
  return Rgb(channel(r), channel(g), channel(b));
}
