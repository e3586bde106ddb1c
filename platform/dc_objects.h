// The values a drawing context works with: colours, pens, brushes and fonts
// as logical records, the stock objects, and the numbers of modes, flags,
// raster operations and device capabilities under the names the drawing code
// of the suite uses. Objects are plain values: selecting one into a context
// copies it, and the previous one comes back by value.
#pragma once

#include "platform/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Pen styles; the upper bits choose a geometric pen and its caps and joins.
inline constexpr std::uint32_t PS_SOLID = 0;
inline constexpr std::uint32_t PS_DASH = 1;
inline constexpr std::uint32_t PS_DOT = 2;
inline constexpr std::uint32_t PS_DASHDOT = 3;
inline constexpr std::uint32_t PS_DASHDOTDOT = 4;
inline constexpr std::uint32_t PS_NULL = 5;
inline constexpr std::uint32_t PS_INSIDEFRAME = 6;
inline constexpr std::uint32_t PS_STYLE_MASK = 0x0000000F;
inline constexpr std::uint32_t PS_ENDCAP_ROUND = 0x00000000;
inline constexpr std::uint32_t PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr std::uint32_t PS_ENDCAP_FLAT = 0x00000200;
inline constexpr std::uint32_t PS_ENDCAP_MASK = 0x00000F00;
inline constexpr std::uint32_t PS_JOIN_ROUND = 0x00000000;
inline constexpr std::uint32_t PS_JOIN_BEVEL = 0x00001000;
inline constexpr std::uint32_t PS_JOIN_MITER = 0x00002000;
inline constexpr std::uint32_t PS_JOIN_MASK = 0x0000F000;
inline constexpr std::uint32_t PS_COSMETIC = 0x00000000;
inline constexpr std::uint32_t PS_GEOMETRIC = 0x00010000;

// Brush styles and the six hatch patterns.
inline constexpr std::uint32_t BS_SOLID = 0;
inline constexpr std::uint32_t BS_NULL = 1;
inline constexpr std::uint32_t BS_HOLLOW = BS_NULL;
inline constexpr std::uint32_t BS_HATCHED = 2;
inline constexpr std::uint32_t BS_DIBPATTERN = 5;
inline constexpr int HS_HORIZONTAL = 0;  // -----
inline constexpr int HS_VERTICAL = 1;    // |||||
inline constexpr int HS_FDIAGONAL = 2;   // \\\\\ (top-left to bottom-right)
inline constexpr int HS_BDIAGONAL = 3;   // ///// (bottom-left to top-right)
inline constexpr int HS_CROSS = 4;       // +++++
inline constexpr int HS_DIAGCROSS = 5;   // xxxxx

// Background modes, fill modes, stretch modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// Binary raster operations of pens and brushes (source colour P, pixel D).
inline constexpr int R2_BLACK = 1;         // 0
inline constexpr int R2_NOTMERGEPEN = 2;   // ~(P | D)
inline constexpr int R2_MASKNOTPEN = 3;    // ~P & D
inline constexpr int R2_NOTCOPYPEN = 4;    // ~P
inline constexpr int R2_MASKPENNOT = 5;    // P & ~D
inline constexpr int R2_NOT = 6;           // ~D
inline constexpr int R2_XORPEN = 7;        // P ^ D
inline constexpr int R2_NOTMASKPEN = 8;    // ~(P & D)
inline constexpr int R2_MASKPEN = 9;       // P & D
inline constexpr int R2_NOTXORPEN = 10;    // ~(P ^ D)
inline constexpr int R2_NOP = 11;          // D
inline constexpr int R2_MERGENOTPEN = 12;  // ~P | D
inline constexpr int R2_COPYPEN = 13;      // P
inline constexpr int R2_MERGEPENNOT = 14;  // P | ~D
inline constexpr int R2_MERGEPEN = 15;     // P | D
inline constexpr int R2_WHITE = 16;        // 1

// Ternary raster operations of blits: bits 16 to 23 are the truth table over
// pattern, source and destination (bit P*4 + S*2 + D).
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr std::uint32_t SRCERASE = 0x00440328;
inline constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr std::uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr std::uint32_t MERGECOPY = 0x00C000CA;
inline constexpr std::uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t PATPAINT = 0x00FB0A09;
inline constexpr std::uint32_t PATINVERT = 0x005A0049;
inline constexpr std::uint32_t DSTINVERT = 0x00550009;
inline constexpr std::uint32_t BLACKNESS = 0x00000042;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;

// Text alignment: horizontal, vertical and current-position bits.
inline constexpr std::uint32_t TA_NOUPDATECP = 0;
inline constexpr std::uint32_t TA_UPDATECP = 1;
inline constexpr std::uint32_t TA_LEFT = 0;
inline constexpr std::uint32_t TA_RIGHT = 2;
inline constexpr std::uint32_t TA_CENTER = 6;
inline constexpr std::uint32_t TA_TOP = 0;
inline constexpr std::uint32_t TA_BOTTOM = 8;
inline constexpr std::uint32_t TA_BASELINE = 24;

// ExtTextOut options: fill the rectangle with the background colour, keep
// the text inside it, the text holds glyph numbers, the advances come in
// x and y pairs.
inline constexpr std::uint32_t ETO_OPAQUE = 0x0002;
inline constexpr std::uint32_t ETO_CLIPPED = 0x0004;
inline constexpr std::uint32_t ETO_GLYPH_INDEX = 0x0010;
inline constexpr std::uint32_t ETO_IGNORELANGUAGE = 0x1000;
inline constexpr std::uint32_t ETO_PDY = 0x2000;

// Text box layout flags.
inline constexpr std::uint32_t DT_TOP = 0x00000000;
inline constexpr std::uint32_t DT_LEFT = 0x00000000;
inline constexpr std::uint32_t DT_CENTER = 0x00000001;
inline constexpr std::uint32_t DT_RIGHT = 0x00000002;
inline constexpr std::uint32_t DT_VCENTER = 0x00000004;
inline constexpr std::uint32_t DT_BOTTOM = 0x00000008;
inline constexpr std::uint32_t DT_WORDBREAK = 0x00000010;
inline constexpr std::uint32_t DT_SINGLELINE = 0x00000020;
inline constexpr std::uint32_t DT_EXPANDTABS = 0x00000040;
inline constexpr std::uint32_t DT_NOCLIP = 0x00000100;
inline constexpr std::uint32_t DT_CALCRECT = 0x00000400;
inline constexpr std::uint32_t DT_NOPREFIX = 0x00000800;
inline constexpr std::uint32_t DT_HIDEPREFIX = 0x00100000;
inline constexpr std::uint32_t DT_PREFIXONLY = 0x00200000;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Clipping: how a new area combines with the old, and what is left.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// Device capability indexes and the technology values.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SHADEBLENDCAPS = 45;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_RASCAMERA = 3;
inline constexpr int DT_CHARSTREAM = 4;
inline constexpr int DT_METAFILE = 5;
inline constexpr int DT_DISPFILE = 6;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int SB_CONST_ALPHA = 0x00000001;
inline constexpr int SB_PIXEL_ALPHA = 0x00000002;

// What kind of context a drawing context is.
inline constexpr int OBJ_DC = 3;
inline constexpr int OBJ_METADC = 4;
inline constexpr int OBJ_MEMDC = 10;
inline constexpr int OBJ_ENHMETADC = 12;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Font weights and character sets.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;

// System colour indexes (GetSysColor).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// Glyph outline queries.
inline constexpr std::uint32_t GGO_METRICS = 0;
inline constexpr std::uint32_t GGO_NATIVE = 2;
inline constexpr std::uint32_t GDI_ERROR = 0xFFFFFFFF;
inline constexpr std::uint32_t TT_POLYGON_TYPE = 24;
inline constexpr std::uint16_t TT_PRIM_LINE = 1;
inline constexpr std::uint16_t TT_PRIM_QSPLINE = 2;
inline constexpr std::uint16_t TT_PRIM_CSPLINE = 3;

// Alpha blending.
inline constexpr std::uint8_t AC_SRC_OVER = 0;
inline constexpr std::uint8_t AC_SRC_ALPHA = 1;
struct BLENDFUNCTION {
  std::uint8_t BlendOp = AC_SRC_OVER;
  std::uint8_t BlendFlags = 0;
  std::uint8_t SourceConstantAlpha = 255;
  std::uint8_t AlphaFormat = 0;
};

struct LOGPEN {
  std::uint32_t lopnStyle = PS_SOLID;
  Point lopnWidth;  // only x counts; 0 is the one-pixel cosmetic pen
  COLORREF lopnColor = 0;
  bool operator==(const LOGPEN&) const = default;
};

struct LOGBRUSH {
  std::uint32_t lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  std::uintptr_t lbHatch = 0;  // HS_* for a hatched brush
  bool operator==(const LOGBRUSH&) const = default;
};

inline constexpr int LF_FACESIZE = 32;
struct LOGFONTW {
  std::int32_t lfHeight = 0;       // < 0: character (em) height; > 0: cell height
  std::int32_t lfWidth = 0;        // average character width; 0 keeps the face's aspect
  std::int32_t lfEscapement = 0;   // baseline angle, tenths of a degree counter-clockwise
  std::int32_t lfOrientation = 0;  // character angle, tenths of a degree
  std::int32_t lfWeight = FW_NORMAL;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = DEFAULT_CHARSET;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  wchar_t lfFaceName[LF_FACESIZE] = {};
  bool operator==(const LOGFONTW&) const = default;

  // Sets the face name, cut to 31 characters.
  void SetFaceName(std::wstring_view face);
  std::wstring FaceName() const;
};

// Metrics of the selected font, in logical units.
struct TEXTMETRICW {
  std::int32_t tmHeight = 0;  // ascent + descent: the cell height
  std::int32_t tmAscent = 0;
  std::int32_t tmDescent = 0;
  std::int32_t tmInternalLeading = 0;
  std::int32_t tmExternalLeading = 0;
  std::int32_t tmAveCharWidth = 0;
  std::int32_t tmMaxCharWidth = 0;
  std::int32_t tmWeight = 0;
  std::int32_t tmOverhang = 0;
  std::int32_t tmDigitizedAspectX = 96;
  std::int32_t tmDigitizedAspectY = 96;
  wchar_t tmFirstChar = 0;
  wchar_t tmLastChar = 0;
  wchar_t tmDefaultChar = 0;
  wchar_t tmBreakChar = 0;
  std::uint8_t tmItalic = 0;
  std::uint8_t tmUnderlined = 0;
  std::uint8_t tmStruckOut = 0;
  std::uint8_t tmPitchAndFamily = 0;
  std::uint8_t tmCharSet = 0;
};

// A 16.16 fixed-point coordinate pair of a glyph outline.
struct FIXED_POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct GLYPHMETRICS {
  std::uint32_t gmBlackBoxX = 0;
  std::uint32_t gmBlackBoxY = 0;
  Point gmptGlyphOrigin;  // upper left of the black box, y up from the baseline
  std::int16_t gmCellIncX = 0;
  std::int16_t gmCellIncY = 0;
};

// The native outline buffer of GetGlyphOutline is a run of contours, each a
// TTPOLYGONHEADER (cb counts the header and its curves) followed by curves:
// wType, cpfx and cpfx points. Quadratic curves are TrueType's B-splines
// (implied on-curve points halfway between two control points).
struct TTPOLYGONHEADER {
  std::uint32_t cb = 0;
  std::uint32_t dwType = TT_POLYGON_TYPE;
  FIXED_POINT pfxStart;
};
struct TTPOLYCURVE {
  std::uint16_t wType = TT_PRIM_LINE;
  std::uint16_t cpfx = 0;
  FIXED_POINT apfx[1];
};

// A pen: a logical pen, or a stock pen (then its number is kept, so that a
// recorder can name it).
class Pen {
 public:
  Pen() = default;
  explicit Pen(const LOGPEN& log) : log_(log) {}
  Pen(std::uint32_t style, int width, COLORREF color) : log_{style, {width, 0}, color} {}
  const LOGPEN& GetLogPen() const { return log_; }
  // The stock object number, -1 for a made pen.
  int StockId() const { return stock_; }
  bool operator==(const Pen&) const = default;

 private:
  friend Pen GetStockPen(int index);
  LOGPEN log_;
  int stock_ = -1;
};

// The pixels of a pattern brush: 0x00RRGGBB, the top row first. The pattern
// is tiled from the device origin, one of its pixels to a device pixel,
// whatever the mapping.
struct BrushPattern {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const BrushPattern&) const = default;
};

class Brush {
 public:
  Brush() = default;
  explicit Brush(const LOGBRUSH& log) : log_(log) {}
  // A solid brush.
  explicit Brush(COLORREF color) : log_{BS_SOLID, color, 0} {}
  // A hatched brush of one of the six HS_ patterns.
  static Brush Hatch(int hatch, COLORREF color) {
    return Brush(LOGBRUSH{BS_HATCHED, color, std::uintptr_t(hatch)});
  }
  // A brush of BS_DIBPATTERN that fills with the pattern; a pattern whose
  // pixels do not fill its size gives the black solid brush.
  static Brush Pattern(BrushPattern pattern);
  const LOGBRUSH& GetLogBrush() const { return log_; }
  // The pattern of a BS_DIBPATTERN brush, null for the others.
  const BrushPattern* GetPattern() const { return pattern_.get(); }
  int StockId() const { return stock_; }
  // Patterns compare by their pixels.
  bool operator==(const Brush& other) const;

 private:
  friend Brush GetStockBrush(int index);
  LOGBRUSH log_;
  int stock_ = -1;
  std::shared_ptr<const BrushPattern> pattern_;
};

class Font {
 public:
  Font() = default;
  explicit Font(const LOGFONTW& log) : log_(log) {}
  const LOGFONTW& GetLogFont() const { return log_; }
  int StockId() const { return stock_; }
  bool operator==(const Font&) const = default;

 private:
  friend Font GetStockFont(int index);
  LOGFONTW log_;
  int stock_ = -1;
};

// Stock objects; an index of another kind gives the context's default
// (black pen, white brush, system font).
Pen GetStockPen(int index);
Brush GetStockBrush(int index);
Font GetStockFont(int index);

// The fixed table of system colours of the reference desktop; 0 for an
// unknown index.
COLORREF GetSysColor(int index);

// The on and off runs, in device pixels, of a one-pixel pen of a dashed or
// dotted style; empty for the others.
std::vector<int> PenStyleRuns(std::uint32_t style);

// Whether a ternary raster operation reads the source, and the pattern.
bool RopUsesSource(std::uint32_t rop);
bool RopUsesPattern(std::uint32_t rop);

// The 8 rows of hatch pattern `hatch` (HS_HORIZONTAL to HS_DIAGCROSS), the
// high bit of each row the leftmost pixel; a set bit is drawn in the brush
// colour. Row 0 is device row 0 modulo 8: the pattern is anchored at the
// device origin and never scaled.
const std::uint8_t* HatchPattern(int hatch);

}  // namespace platform
