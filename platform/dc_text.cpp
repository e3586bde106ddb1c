// The drawing context's text: metrics, advances, lines drawn at a point and
// text boxes.
#include "platform/dc.h"

#include "platform/dc_geometry.h"
#include "platform/text_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

namespace {

using dc_geometry::Normalized;
using dc_geometry::RectOutline;
using dc_geometry::Round;

constexpr double kPi = std::numbers::pi;

// A position along a line held within 2^29 pixels, so that the steps
// between two of them stay inside an int whatever advances a file gives.
int Held(double v) {
  // With both positions held between -2^29 and 2^29, their difference is at most 2^30, which is
  // still below the int limit of 2^31 - 1.
  constexpr double reach = double(1 << 29);
  return Round(std::clamp(v, -reach, reach));
}

// One line of a text box: its text as shown (prefixes taken out unless told
// not to), its width and where it starts by the box's alignment.
struct PlacedLine {
  PrefixedText shown;
  // Width in logical units, measured on the shown text, so prefixes that were taken out do not
  // count.
  int width;
  int left;
};

// Cuts the line out of the text, strips its prefixes and only then measures it, so that alignment
// works on what is shown. The width comes from the font selected in dc, so the font must be
// settled before this is called.
PlacedLine PlaceTextLine(const DC& dc, std::wstring_view text, const TextLine& line,
                         const Rect& rect, std::uint32_t format) {
  const std::wstring_view piece = text.substr(line.begin, line.end - line.begin);
  PrefixedText shown{std::wstring(piece), -1};
  if ((format & DT_NOPREFIX) == 0) shown = StripPrefixes(piece);
  // An underline of -1 means that no character is marked. Hiding the mark does not bring the
  // prefix characters back into the text.
  if ((format & DT_HIDEPREFIX) != 0) shown.underline = -1;
  const int width = dc.GetTextExtent(shown.text).cx;
  int left = rect.left;
  if (format & DT_CENTER)
    left = rect.left + (rect.right - rect.left - width) / 2;
  else if (format & DT_RIGHT)
    left = rect.right - width;
  return {std::move(shown), width, left};
}

}  // namespace

// The selected font with its size scaled to device pixels. Measuring and drawing both start from
// it, and the measuring methods divide their results by the scale again to get back to logical
// units.
LOGFONTW DC::DeviceFont() const {
  LOGFONTW lf = state_.font.GetLogFont();
  // The sign of a font height chooses between character height (negative) and cell height
  // (positive), so the magnitude is scaled on its own and the sign is put back.
  lf.lfHeight =
      lf.lfHeight < 0 ? -LengthToDevice(-lf.lfHeight, true) : LengthToDevice(lf.lfHeight, true);
  lf.lfWidth = LengthToDevice(lf.lfWidth, false);
  return lf;
}

// Measures at device size and converts back. The scales can be negative when the mapping flips an
// axis, hence the absolute values: an extent has no direction.
Size DC::GetTextExtent(std::wstring_view text) const {
  const Size device = text::Extent(DeviceFont(), text);
  return {Round(device.cx / std::abs(ScaleX())), Round(device.cy / std::abs(ScaleY()))};
}

bool DC::GetTextMetrics(TEXTMETRICW* metrics) const {
  if (metrics == nullptr) return false;
  const LOGFONTW lf = DeviceFont();
  const text::CellMetrics m = text::Metrics(lf);
  const double sy = std::abs(ScaleY());
  const double sx = std::abs(ScaleX());
  *metrics = {};
  metrics->tmHeight = Round(m.height / sy);
  metrics->tmAscent = Round(m.ascent / sy);
  // Taken from the two rounded values so that ascent and descent add up to the height. At a scale
  // of 1.5, a height of 20 and an ascent of 16 become 13 and 11, leaving 2; rounding the device
  // descent of 4 by itself would give 3 and a sum of 14.
  metrics->tmDescent = metrics->tmHeight - metrics->tmAscent;
  metrics->tmInternalLeading = Round(m.internal_leading / sy);
  metrics->tmAveCharWidth = Round(m.ave_char_width / sx);
  metrics->tmMaxCharWidth = Round(m.max_char_width / sx);
  // A weight of 0 in a LOGFONT means "don't care", so it is reported as the normal weight.
  metrics->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  metrics->tmItalic = lf.lfItalic;
  metrics->tmUnderlined = lf.lfUnderline;
  metrics->tmStruckOut = lf.lfStrikeOut;
  metrics->tmCharSet = lf.lfCharSet;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x30FB;
  metrics->tmBreakChar = 0x20;
  metrics->tmDigitizedAspectX = caps_.dpi_x;
  metrics->tmDigitizedAspectY = caps_.dpi_y;
  return true;
}

// Follows the usual two-step use: a call without a buffer returns the bytes needed, and a second
// call with a buffer that large gets the data. The metrics are filled in before the buffer is
// looked at, so they are set even when the buffer turns out too small. They are passed on as the
// text engine gives them, for the device-sized font.
std::uint32_t DC::GetGlyphOutline(std::uint32_t character, std::uint32_t format,
                                  GLYPHMETRICS* metrics, std::uint32_t buffer_size,
                                  void* buffer) const {
  if (format != GGO_NATIVE && format != GGO_METRICS) return GDI_ERROR;
  GLYPHMETRICS gm;
  std::vector<std::uint8_t> native;
  if (!text::GlyphOutline(DeviceFont(), char32_t(character), &gm, &native)) return GDI_ERROR;
  if (metrics != nullptr) *metrics = gm;
  if (format == GGO_METRICS) return 0;
  if (buffer == nullptr || buffer_size == 0) return std::uint32_t(native.size());
  if (buffer_size < native.size()) return GDI_ERROR;
  std::copy(native.begin(), native.end(), static_cast<std::uint8_t*>(buffer));
  return std::uint32_t(native.size());
}

std::vector<std::uint16_t> DC::GetGlyphIndices(std::wstring_view text) const {
  return text::GlyphIndices(DeviceFont(), text);
}

std::vector<int> DC::GetTextAdvances(std::wstring_view text) const {
  return LogicalAdvances(text::Advances(DeviceFont(), text));
}

std::vector<int> DC::GetGlyphAdvances(std::wstring_view glyphs) const {
  return LogicalAdvances(text::GlyphAdvances(DeviceFont(), glyphs));
}

// Turns device advances into logical ones by rounding the running position and taking differences,
// not by rounding each advance. At a scale of 1.5, three advances of 10 end at 6.67, 13.33 and 20,
// rounded to 7, 13 and 20, which gives 7, 6 and 7. Rounded one by one they would be 7 each and add
// up to 21.
std::vector<int> DC::LogicalAdvances(std::vector<int> advances) const {
  // Logical advances that add up to the logical width, whatever the scale.
  const double sx = std::abs(ScaleX());
  long long device = 0;
  int logical = 0;
  for (int& a : advances) {
    device += a;
    const int next = Held(double(device) / sx);
    a = next - logical;
    logical = next;
  }
  return advances;
}

bool DC::TextOut(int x, int y, std::wstring_view text) {
  // Noted here and not in ShowLine, so that a call is written down under the name the caller used.
  if (noting_) Note(DcCall{"TextOut", {x, y}, {}, {}, std::wstring(text), nullptr, {}});
  return ShowLine(x, y, 0, nullptr, text, {});
}

bool DC::ExtTextOut(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                    std::span<const int> dx) {
  if (noting_) {
    DcCall call{"ExtTextOut", {x, y, int(options)}, {}, {}, std::wstring(text), nullptr, {}};
    // The rectangle is noted as two corner points; an empty points list therefore tells that none
    // was given.
    if (rect != nullptr) call.points = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    call.counts.assign(dx.begin(), dx.end());
    Note(call);
  }
  return ShowLine(x, y, options, rect, text, dx);
}

// The common path of TextOut and ExtTextOut. It works out where each character starts in device
// pixels, places the cell by the alignment, moves the current position if asked, paints the
// backgrounds and hands the text to DeviceText in as few runs as the spacing allows.
bool DC::ShowLine(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                  std::span<const int> dx) {
  const bool pdy = (options & ETO_PDY) != 0;
  // With ETO_PDY the advances come in pairs, across after along, so three characters need six
  // values. Too few are refused before anything is drawn or moved.
  if (!dx.empty() && dx.size() < text.size() * (pdy ? 2 : 1)) return false;
  const bool update_cp = (state_.text_align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the current position is the anchor, and the x and y passed in are ignored.
  const Point anchor = LPtoDP(update_cp ? state_.position : Point{x, y});
  const LOGFONTW lf = DeviceFont();
  const text::CellMetrics m = text::Metrics(lf);
  // Where each character starts along the line (and across it, with
  // ETO_PDY) in device pixels, and the line's width.
  const bool glyphs = (options & ETO_GLYPH_INDEX) != 0;
  std::vector<int> natural = glyphs ? text::GlyphAdvances(lf, text) : text::Advances(lf, text);
  // One more entry than there are characters: the last one is the end of the line, and so its
  // width.
  std::vector<Point> starts(text.size() + 1);
  // Stays true while the caller's advances land on the same pixels as the font's own, in which
  // case the line can be drawn as plain text without advances.
  bool as_laid_out = true;
  bool along = true;  // every advance runs along the line
  if (!dx.empty()) {
    // Advances run along the text whatever way the mapping turns the axes.
    const double sx = std::abs(ScaleX());
    const double sy = std::abs(ScaleY());
    long long lx = 0;
    long long ly = 0;
    long long at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      lx += dx[pdy ? 2 * i : i];
      // A positive offset across the line points up, while device y grows downwards, so it is
      // subtracted.
      if (pdy) ly -= dx[2 * i + 1];
      // Sums are scaled and rounded from the start of the line, so that rounding errors do not
      // pile up from character to character.
      starts[i + 1] = {Held(double(lx) * sx), Held(double(ly) * sy)};
      at += natural[i];
      as_laid_out = as_laid_out && starts[i + 1] == Point{Held(double(at)), 0};
      along = along && starts[i + 1].y == 0;
    }
  } else {
    long long at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      at += natural[i];
      starts[i + 1] = {Held(double(at)), 0};
    }
  }
  const int width = starts.back().x;
  // Escapement is in tenths of a degree: 900 is 90 degrees.
  const double angle = lf.lfEscapement / 10.0;
  // The cell's top-left corner relative to the anchor, before turning.
  double ax = 0;
  double ay = 0;
  // Alignment flags share bits, so they are compared under a mask and not tested one by one:
  // TA_CENTER covers both horizontal bits, and TA_RIGHT is one of them. TA_BASELINE likewise
  // covers the bits of TA_BOTTOM in the switch after this one.
  switch (state_.text_align & TA_CENTER) {
    case TA_RIGHT:
      ax = -width;
      break;
    case TA_CENTER:
      ax = -width / 2;
      break;
    default:
      break;
  }
  switch (state_.text_align & TA_BASELINE) {
    case TA_BASELINE:
      ay = -m.ascent;
      break;
    case TA_BOTTOM:
      ay = -m.height;
      break;
    default:
      break;
  }
  const double rad = angle * kPi / 180;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  // Turns the corner's offset counterclockwise about the anchor, with y growing downwards. At 90
  // degrees c is 0 and s is 1, so right-aligned text 50 wide (ax = -50) starts 50 pixels below the
  // anchor and runs up to it.
  const Point origin{Round(anchor.x + ax * c + ay * s), Round(anchor.y - ax * s + ay * c)};
  // Maps a point of the unturned line, measured from the cell's top-left corner, to the device by
  // the same rotation.
  auto turned = [&](double px, double py) {
    return Point{Round(origin.x + px * c + py * s), Round(origin.y - px * s + py * c)};
  };
  if (update_cp) {
    // The position moves along the baseline by the text's width.
    const double advance = (state_.text_align & TA_CENTER) == TA_RIGHT ? -width : width;
    // Centred text leaves the position where it was. Right-aligned text moves it back by the
    // width. Dividing by the signed scales turns the device step into logical units in the
    // direction of each axis.
    if ((state_.text_align & TA_CENTER) != TA_CENTER) {
      state_.position.x += Round(advance * c / ScaleX());
      state_.position.y += Round(-advance * s / ScaleY());
    }
  }
  // While a path is open nothing is painted, but the position above has already moved.
  if (path_.open) return true;
  const bool boxed = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  Rect box;
  if (boxed) {
    const Point a = LPtoDP({rect->left, rect->top});
    const Point b = LPtoDP({rect->right, rect->bottom});
    box = Normalized({a.x, a.y, b.x, b.y});
  }
  // Backgrounds must cover what lies below them whatever mix mode is selected, so the fill runs
  // with R2_COPYPEN and the caller's mode is put back right after.
  const int rop2 = std::exchange(state_.rop2, R2_COPYPEN);
  if (boxed && (options & ETO_OPAQUE) != 0 && !box.empty())
    DeviceFill({RectOutline(box.left, box.top, box.right, box.bottom)}, ALTERNATE,
               Brush(state_.bk_color));
  state_.rop2 = rop2;
  // Comes after the opaque rectangle because an empty string with ETO_OPAQUE still fills it.
  if (text.empty()) return true;
  // Kept to undo the narrowing below. There is no return between here and the line that restores
  // it; a new one would leave the clip narrowed.
  const Region clip = state_.clip;
  if (boxed && (options & ETO_CLIPPED) != 0)
    state_.clip = state_.clip.Intersect(Region::FromRect(box));
  if (state_.bk_mode == OPAQUE) {
    // The cells are first painted in the background colour.
    std::vector<Point> cells = {turned(0, 0), turned(width, 0), turned(width, m.height),
                                turned(0, m.height)};
    state_.rop2 = R2_COPYPEN;
    DeviceFill({cells}, ALTERNATE, Brush(state_.bk_color));
    state_.rop2 = rop2;
  }
  const bool shaped = (options & (ETO_GLYPH_INDEX | ETO_IGNORELANGUAGE)) == 0;
  // Glyph indices go out as one run with explicit advances, even when these are the font's own.
  if (glyphs && along) {
    TextRun run{std::wstring(text), lf, origin, angle, -1};
    run.glyphs = true;
    run.advances.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) run.advances[i] = starts[i + 1].x - starts[i].x;
    DeviceText(run);
  } else if (as_laid_out && !glyphs) {
    DeviceText(TextRun{std::wstring(text), lf, origin, angle, -1});
  } else if (shaped && along) {
    // Custom spacing along the line keeps the text in one run, so the engine sees neighbouring
    // characters together.
    TextRun run{std::wstring(text), lf, origin, angle, -1};
    run.advances.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) run.advances[i] = starts[i + 1].x - starts[i].x;
    DeviceText(run);
  } else {
    // Characters shifted across the line, or text with ETO_IGNORELANGUAGE and its own spacing, are
    // drawn one at a time, each at its own turned start.
    for (std::size_t i = 0; i < text.size(); ++i) {
      TextRun run{std::wstring(1, text[i]), lf, turned(starts[i].x, starts[i].y), angle, -1};
      if (glyphs) {
        run.glyphs = true;
        run.advances = {natural[i]};
      }
      DeviceText(run);
    }
  }
  state_.clip = clip;
  return true;
}

int DC::DrawText(std::wstring_view text, Rect* rect, std::uint32_t format) {
  if (rect == nullptr) return 0;
  // When the notes want text boxes as lines, DrawTextLines notes the single calls in place of this
  // one. A DT_CALCRECT call draws no lines, so it is noted whole.
  const bool as_lines = noting_ && NotesTextBoxLines() && (format & DT_CALCRECT) == 0;
  if (noting_ && !as_lines) {
    Note(DcCall{"DrawText",
                {rect->left, rect->top, rect->right, rect->bottom, int(format)},
                {},
                {},
                std::wstring(text),
                nullptr,
                {}});
  }
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  TEXTMETRICW tm;
  GetTextMetrics(&tm);
  const int line_height = tm.tmHeight;
  // Line breaking and the widest line both use this, so a prefix character never takes up room
  // unless DT_NOPREFIX shows it.
  auto measure = [&](std::wstring_view piece) {
    if (!prefixes) return GetTextExtent(piece).cx;
    return GetTextExtent(StripPrefixes(piece).text).cx;
  };
  std::vector<TextLine> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back({0, text.size()});
  } else {
    lines = BreakTextLines(text, rect->right - rect->left, (format & DT_WORDBREAK) != 0, measure);
  }
  int widest = 0;
  for (const TextLine& line : lines)
    widest = std::max(widest, measure(text.substr(line.begin, line.end - line.begin)));
  const int height = line_height * int(lines.size());
  // Only measures: the rectangle's right and bottom are changed, its left and top stay, and
  // nothing is drawn. Without lines the right edge is left alone.
  if (format & DT_CALCRECT) {
    if (!lines.empty()) rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  // Vertical placement applies to a single line only. In a box 100 high a line of 20 starts 40
  // below the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - line_height;
  }
  if (as_lines) {
    DrawTextLines(text, *rect, format, lines, top, line_height);
    return height;
  }
  // The box's own clipping and alignment are not calls of the caller's.
  const bool noting = std::exchange(noting_, false);
  const bool clip = (format & DT_NOCLIP) == 0;
  int saved = 0;
  if (clip) {
    saved = SaveDC();
    IntersectClipRect(*rect);
  }
  const std::uint32_t align = SetTextAlign(TA_LEFT | TA_TOP);
  const LOGFONTW lf = DeviceFont();
  for (const TextLine& line : lines) {
    const auto [shown, width, left] = PlaceTextLine(*this, text, line, *rect, format);
    const Point origin = LPtoDP({left, top});
    if (!shown.text.empty() && !path_.open) {
      if (state_.bk_mode == OPAQUE) {
        const Point end = LPtoDP({left + width, top + line_height});
        const int rop2 = std::exchange(state_.rop2, R2_COPYPEN);
        DeviceFill({RectOutline(origin.x, origin.y, end.x, end.y)}, ALTERNATE,
                   Brush(state_.bk_color));
        state_.rop2 = rop2;
      }
      // The angle is 0 because text boxes are drawn level; the underline index tells DeviceText
      // which character to mark.
      DeviceText(TextRun{shown.text, lf, origin, 0, shown.underline});
    }
    top += line_height;
  }
  state_.text_align = align;
  if (clip) RestoreDC(saved);
  noting_ = noting;
  return height;
}

// Draws the box through TextOut and ExtTextOut, so that each piece is noted as a call of its own.
// The clip, alignment and font are changed for the whole box and put back at the end.
void DC::DrawTextLines(std::wstring_view text, const Rect& rect, std::uint32_t format,
                       const std::vector<TextLine>& lines, int top, int line_height) {
  const bool clip = (format & DT_NOCLIP) == 0;
  int saved = 0;
  if (clip) {
    saved = SaveDC();
    IntersectClipRect(rect);
  }
  // This also clears TA_UPDATECP; with it set, ShowLine would take the current position in place
  // of left and top.
  const std::uint32_t align = SetTextAlign(TA_LEFT | TA_TOP);
  // Text boxes are drawn level, whatever the font's escapement.
  const Font font = state_.font;
  LOGFONTW level = font.GetLogFont();
  const bool turned = level.lfEscapement != 0 || level.lfOrientation != 0;
  if (turned) {
    level.lfEscapement = level.lfOrientation = 0;
    SelectObject(Font(level));
  }
  for (const TextLine& line : lines) {
    const auto [shown, width, left] = PlaceTextLine(*this, text, line, rect, format);
    const int marked = shown.underline;
    // Without a marked character inside the text, the line goes out in one call.
    if (marked < 0 || std::size_t(marked) >= shown.text.size()) {
      if (!shown.text.empty()) TextOut(left, top, shown.text);
    } else {
      // The marked character goes in an underlined font of its own; each
      // piece keeps the advances it has in the whole line.
      const std::vector<int> advances = GetTextAdvances(shown.text);
      const std::wstring_view all = shown.text;
      const std::span<const int> dx = advances;
      int x = left;
      // For "Exit" with the x marked, E is drawn at left, x at left plus the first advance, and
      // "it" after the first two.
      for (int i = 0; i < marked; ++i) x += advances[i];
      if (marked > 0) ExtTextOut(left, top, 0, nullptr, all.substr(0, marked), dx.first(marked));
      LOGFONTW underlined = state_.font.GetLogFont();
      underlined.lfUnderline = 1;
      // The font selected before is kept and selected again before the rest of the line is drawn,
      // or the underline would run on.
      const Font plain = SelectObject(Font(underlined));
      ExtTextOut(x, top, 0, nullptr, all.substr(marked, 1), dx.subspan(marked, 1));
      SelectObject(plain);
      if (std::size_t(marked) + 1 < all.size())
        ExtTextOut(x + advances[marked], top, 0, nullptr, all.substr(marked + 1),
                   dx.subspan(marked + 1));
    }
    top += line_height;
  }
  if (turned) SelectObject(font);
  SetTextAlign(align);
  if (clip) RestoreDC(saved);
}

}  // namespace platform
