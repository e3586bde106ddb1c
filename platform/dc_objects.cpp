#include "platform/dc_objects.h"

#include <algorithm>
#include <utility>

namespace platform {

void LOGFONTW::SetFaceName(std::wstring_view face) {
  std::fill(std::begin(lfFaceName), std::end(lfFaceName), L'\0');
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lfFaceName);
}

std::wstring LOGFONTW::FaceName() const {
  const wchar_t* end = std::find(std::begin(lfFaceName), std::end(lfFaceName), L'\0');
  return std::wstring(std::begin(lfFaceName), end);
}

Pen GetStockPen(int index) {
  Pen pen;
  switch (index) {
    case WHITE_PEN:
      pen.log_ = {PS_SOLID, {0, 0}, 0xFFFFFF};
      break;
    case NULL_PEN:
      pen.log_ = {PS_NULL, {0, 0}, 0};
      break;
    default:
      index = BLACK_PEN;
      pen.log_ = {PS_SOLID, {0, 0}, 0};
      break;
  }
  pen.stock_ = index;
  return pen;
}

Brush GetStockBrush(int index) {
  static constexpr COLORREF colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  Brush brush;
  if (index == NULL_BRUSH) {
    brush.log_ = {BS_NULL, 0, 0};
  } else {
    if (index < WHITE_BRUSH || index > BLACK_BRUSH) index = WHITE_BRUSH;
    brush.log_ = {BS_SOLID, colors[index], 0};
  }
  brush.stock_ = index;
  return brush;
}

Brush Brush::Pattern(BrushPattern pattern) {
  if (pattern.width <= 0 || pattern.height <= 0 ||
      pattern.pixels.size() != std::size_t(pattern.width) * std::size_t(pattern.height))
    return Brush(RGB(0, 0, 0));
  Brush brush(LOGBRUSH{BS_DIBPATTERN, 0, 0});
  brush.pattern_ = std::make_shared<const BrushPattern>(std::move(pattern));
  return brush;
}

bool Brush::operator==(const Brush& other) const {
  if (log_ != other.log_ || stock_ != other.stock_) return false;
  if (pattern_ == other.pattern_) return true;
  return pattern_ != nullptr && other.pattern_ != nullptr && *pattern_ == *other.pattern_;
}

Font GetStockFont(int index) {
  Font font;
  LOGFONTW& lf = font.log_;
  switch (index) {
    case DEFAULT_GUI_FONT:
      // The user interface's font: 9 points at 96 DPI.
      lf.lfHeight = -12;
      lf.lfCharSet = SHIFTJIS_CHARSET;
      lf.SetFaceName(L"MS UI Gothic");
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 16;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = SHIFTJIS_CHARSET;
      lf.lfPitchAndFamily = 1;  // fixed pitch
      lf.SetFaceName(L"ＭＳ ゴシック");
      break;
    default:
      index = index == ANSI_VAR_FONT || index == DEVICE_DEFAULT_FONT ? index : SYSTEM_FONT;
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      lf.lfCharSet = SHIFTJIS_CHARSET;
      lf.SetFaceName(L"System");
      break;
  }
  font.stock_ = index;
  return font;
}

COLORREF GetSysColor(int index) {
  // The colours of the reference desktop's standard scheme.
  static constexpr COLORREF table[] = {
      0xC8C8C8,  // scroll bar
      0x000000,  // desktop
      0xD1B499,  // active caption
      0xDBCDBF,  // inactive caption
      0xF0F0F0,  // menu
      0xFFFFFF,  // window
      0x646464,  // window frame
      0x000000,  // menu text
      0x000000,  // window text
      0x000000,  // caption text
      0xB4B4B4,  // active border
      0xFCF7F4,  // inactive border
      0xABABAB,  // application workspace
      0xD77800,  // highlight
      0xFFFFFF,  // highlight text
      0xF0F0F0,  // button face
      0xA0A0A0,  // button shadow
      0x6D6D6D,  // grey text
      0x000000,  // button text
      0x000000,  // inactive caption text
      0xFFFFFF,  // button highlight
      0x696969,  // 3D dark shadow
      0xE3E3E3,  // 3D light
      0x000000,  // tooltip text
      0xE1FFFF,  // tooltip background
      0xB5B5B5,  // (unused index 25)
      0xCC6600,  // hot-tracked item
      0xEAD1B9,  // gradient of the active caption
      0xF2E4D7,  // gradient of the inactive caption
      0xFF9933,  // menu highlight
      0xF0F0F0,  // menu bar
  };
  if (index < 0 || index >= int(std::size(table))) return 0;
  return table[index];
}

std::vector<int> PenStyleRuns(std::uint32_t style) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// The truth table (bit P * 4 + S * 2 + D) differs between S = 0 and S = 1,
// or between P = 0 and P = 1.
bool RopUsesSource(std::uint32_t rop) {
  const std::uint32_t table = (rop >> 16) & 0xFF;
  return ((table >> 2) & 0x33) != (table & 0x33);
}

bool RopUsesPattern(std::uint32_t rop) {
  const std::uint32_t table = (rop >> 16) & 0xFF;
  return (table >> 4) != (table & 0x0F);
}

const std::uint8_t* HatchPattern(int hatch) {
  static constexpr std::uint8_t patterns[6][8] = {
      {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
      {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
  };
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) hatch = HS_HORIZONTAL;
  return patterns[hatch];
}

}  // namespace platform
