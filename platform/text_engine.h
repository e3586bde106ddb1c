// Text for the drawing contexts: logical fonts resolved to faces through
// fontconfig (the suite's Japanese face names map to the IPA fonts), cell
// metrics as the classic drawing layer reports them (from the face's
// Windows ascent and descent), lines laid out by Pango at whole-pixel
// advances, and glyph outlines from FreeType. Sizes are device pixels.
#pragma once

#include "platform/dc_objects.h"
#include "platform/rect.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

// The fontconfig family a face name of the suite stands for: the Japanese
// system faces become the IPA fonts, the GUI font IPAPGothic; a leading '@'
// (vertical writing) is dropped. Other names are passed on as they are.
std::wstring MapFaceName(std::wstring_view face);
// Whether the face name asks for vertical writing ("@" and a face).
bool IsVerticalFace(std::wstring_view face);

namespace text {

struct CellMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  double em = 0;       // the font's size, pixels per em
  double x_scale = 1;  // horizontal stretch asked by lfWidth
};

CellMetrics Metrics(const LOGFONTW& font);
// The fontconfig family of the face the font is drawn in (empty when none
// is found).
std::string FaceFamily(const LOGFONTW& font);
// The width (whole pixels) and cell height of one line; with `advances`,
// their sum is the width.
Size Extent(const LOGFONTW& font, std::wstring_view text);
Size Extent(const LOGFONTW& font, std::wstring_view text, std::span<const int> advances);
// The advance of each character of one line as the layout places it (whole
// pixels, in the text's order): a cluster's width goes to its first
// character, the others of the cluster (a ligature's, a mark's) get 0.
// They add up to Extent's width.
std::vector<int> Advances(const LOGFONTW& font, std::wstring_view text);
// Draws one line on `cr` with its cell's top-left at the current user-space
// origin, in the source colour; `underline` marks one character. The line
// is shaped and ordered as the layout does (right-to-left runs, joined and
// combined letters, faces that have the characters the font's face lacks);
// with `advances` (one a character, in the text's order, device pixels)
// each cluster takes the sum of its characters' advances, placed from left
// to right in the order the line shows them, its glyphs at the start of
// that room in their own direction.
void Show(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, int underline,
          std::span<const int> advances = {});
// Text given as the numbers of the glyphs of the face the layout draws the
// font in (each character of `glyphs` one number, as ExtTextOut takes them
// with ETO_GLYPH_INDEX): the number of each character's glyph (0 for one
// the face lacks), each glyph's own advance (whole pixels), and the glyphs
// drawn as Show draws a line, each placed by `advances` (its own when they
// are not one a glyph). A number beyond the face's glyphs shows nothing.
std::vector<std::uint16_t> GlyphIndices(const LOGFONTW& font, std::wstring_view text);
std::vector<int> GlyphAdvances(const LOGFONTW& font, std::wstring_view glyphs);
void ShowGlyphs(cairo_t* cr, const LOGFONTW& font, std::wstring_view glyphs,
                std::span<const int> advances = {});
// Whether the face's own glyph outlines show the text as its layout does:
// the face has every character, and none is of a script whose letters join,
// reorder or run right to left, nor a combining mark.
bool OutlinesShow(const LOGFONTW& font, std::wstring_view text);
// The native outline of one character (the format of TTPOLYGONHEADER
// records) and its metrics; false when the font has no such glyph.
bool GlyphOutline(const LOGFONTW& font, char32_t character, GLYPHMETRICS* metrics,
                  std::vector<std::uint8_t>* buffer);

}  // namespace text
}  // namespace platform
