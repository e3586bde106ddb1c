/*
 * Measures text, draws it and yields glyph outlines for a LOGFONTW, in whole pixels as a
 * character-cell font would give them. FindFace maps the face name, lets fontconfig pick a file
 * and keeps the opened face per thread; Metrics turns that face's font units into a pixel cell.
 * Layouts and glyph strings are built at natural width from the same LOGFONTW and CellMetrics, and
 * x_scale stretches them afterwards, so measuring and drawing must apply it alike. The Pango
 * contexts are shared by the calls of a thread, so a drawing that changes a context's matrix has
 * to reset it. GlyphOutline bypasses Pango and converts FreeType contours into TrueType-style
 * polygon records.
 */
#include "platform/text_engine.h"

#include "platform/text_codec.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace platform {

namespace {

// A face found by fontconfig, open in FreeType, with the numbers of its
// cell in font units.
struct Face {
  // Stays empty when fontconfig gives no family; DescriptionOf then names a fallback itself.
  std::string family;  // the name fontconfig knows it by, for Pango
  // Null when no file could be opened. OutlinesShow and GlyphOutline then return false, while
  // Metrics still works from the numbers below.
  FT_Face ft = nullptr;
  // These defaults serve a face that did not open: 800 + 200 equals the 1000 units of the em, so
  // cell height and em size come out the same.
  double units_per_em = 1000;
  double win_ascent = 800;
  double win_descent = 200;
  double avg_char_width = 500;
  double max_advance = 1000;
};

struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() { FT_Init_FreeType(&library); }
  ~FreeTypeLibrary() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// Closes the FreeType face before freeing its holder, so it must run while the thread's FT_Library
// is still alive.
struct FaceDeleter {
  void operator()(Face* face) const {
    if (face->ft != nullptr) FT_Done_Face(face->ft);
    delete face;
  }
};

// FreeType and Pango objects are used by one thread at a time: each thread
// keeps its own.
struct ThreadFonts {
  // Declared ahead of `faces`, and so destroyed after it: FT_Done_Face needs the library to exist
  // still.
  FreeTypeLibrary freetype;
  // Keyed by mapped family, bold and italic, not by size: fonts of different heights share one
  // FT_Face, and whoever needs a FreeType size must set it first. Map nodes do not move, so
  // references from FindFace outlive later insertions.
  std::map<std::tuple<std::wstring, bool, bool>, std::unique_ptr<Face, FaceDeleter>> faces;
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  // For "@" faces: full-width glyphs lie turned a quarter counter-clockwise
  // on the line, so that a line turned downwards shows them upright.
  PangoContext* vertical = nullptr;

  ThreadFonts() {
    font_map = pango_cairo_font_map_new();
    cairo_font_options_t* options = cairo_font_options_create();
    // The classic look: glyphs without antialiasing at whole-pixel advances.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    // Hinted metrics round advances to whole device pixels, which keeps measured widths in step
    // with what is drawn.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_DEFAULT);
    for (PangoContext** c : {&context, &vertical}) {
      *c = pango_font_map_create_context(font_map);
      pango_cairo_context_set_font_options(*c, options);
      pango_context_set_round_glyph_positions(*c, TRUE);
    }
    cairo_font_options_destroy(options);
    // East gravity is what turns the full-width glyphs; apart from it the two contexts are set up
    // alike.
    pango_context_set_base_gravity(vertical, PANGO_GRAVITY_EAST);
  }
  // Users go before what they use: faces before the library, contexts before the font map they
  // were created from.
  ~ThreadFonts() {
    faces.clear();
    for (PangoContext* c : {context, vertical})
      if (c != nullptr) g_object_unref(c);
    if (font_map != nullptr) g_object_unref(font_map);
  }

  // Looks at the raw face name, because MapFaceName drops the "@"; a face and its "@" form
  // therefore share one cached Face and differ just in the context.
  PangoContext* For(const LOGFONTW& font) {
    return IsVerticalFace(font.FaceName()) ? vertical : context;
  }
};

// Built on a thread's first call and destroyed when that thread ends, so references and contexts
// taken from it must not be handed to another thread.
ThreadFonts& Fonts() {
  thread_local ThreadFonts fonts;
  return fonts;
}

// Decides the cache key and the weight fontconfig is asked for. A weight of 500 searches for a
// regular face, yet DescriptionOf still passes 500 on to Pango.
bool IsBold(const LOGFONTW& font) { return font.lfWeight >= 600; }

// Returns the cached face or searches once and caches the outcome. The reference holds for the
// life of the thread, and there is a Face to return even when nothing could be opened.
const Face& FindFace(const LOGFONTW& font) {
  ThreadFonts& fonts = Fonts();
  const std::wstring family = MapFaceName(font.FaceName());
  auto key = std::make_tuple(family, IsBold(font), font.lfItalic != 0);
  auto it = fonts.faces.find(key);
  if (it != fonts.faces.end()) return *it->second;
  std::unique_ptr<Face, FaceDeleter> face(new Face);
  FcPattern* pattern = FcPatternCreate();
  const std::string name = to_utf8(family.empty() ? L"IPAPGothic" : family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, IsBold(font) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to come before FcFontMatch: the first applies the configured aliases,
  // the second fills in properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The match is the nearest font, not necessarily the family asked for, which is why the found
  // family name is kept for Pango.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    FcChar8* found_family = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch)
      face->family = reinterpret_cast<const char*>(found_family);
    // `file` points into `match`, so the face is opened before the pattern is destroyed; the
    // family name has been copied for the same reason.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FT_New_Face(fonts.freetype.library, reinterpret_cast<const char*>(file), index,
                    &face->ft) != 0) {
      face->ft = nullptr;
    }
    FcPatternDestroy(match);
  }
  if (face->ft != nullptr) {
    FT_Face ft = face->ft;
    // A face without scalable outlines can report 0 units, and Metrics divides by this number.
    face->units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face->max_advance = ft->max_advance_width;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // Metrics divides by the sum of the two heights, so a table that has both at zero is passed
    // over.
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
      face->win_ascent = os2->usWinAscent;
      face->win_descent = os2->usWinDescent;
      face->avg_char_width = os2->xAvgCharWidth;
    } else {
      face->win_ascent = ft->ascender;
      // FreeType gives the descender as a negative height below the baseline; the cell wants a
      // distance, so -200 becomes 200.
      face->win_descent = -ft->descender;
      face->avg_char_width = ft->max_advance_width / 2.0;
    }
  }
  // A face that failed to open is stored as well, so later calls do not repeat the search.
  return *fonts.faces.emplace(key, std::move(face)).first->second;
}

// The largest size a face is laid out at, in pixels an em: FreeType takes
// no size of 65536 or more, and cairo then keeps what it opened for the
// face for ever.
constexpr double kMaxLaidOutEm = 32767;

// The description Pango lays the font out by: the face fontconfig found,
// its weight, slant and size. The caller frees it.
PangoFontDescription* DescriptionOf(const LOGFONTW& font, const text::CellMetrics& m) {
  const Face& face = FindFace(font);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face.family.empty() ? "IPAPGothic" : face.family.c_str());
  pango_font_description_set_weight(
      desc, PangoWeight(std::clamp(font.lfWeight == 0 ? 400 : font.lfWeight, 100, 1000)));
  pango_font_description_set_style(desc, font.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is in device units rather than points, so the resolution does not enter into
  // it. The cap also keeps the product inside an int: 32767 * 1024 = 33553408.
  pango_font_description_set_absolute_size(desc, std::min(m.em, kMaxLaidOutEm) * PANGO_SCALE);
  return desc;
}

// Builds a layout at natural width, without x_scale, which callers apply themselves. `underline`
// is the index of one character to underline; a negative index or one past the text underlines
// none. The caller unrefs the layout.
PangoLayout* MakeLayout(PangoContext* context, const LOGFONTW& font, const text::CellMetrics& m,
                        std::wstring_view text, int underline) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = DescriptionOf(font, m);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  const std::string utf8 = to_utf8(text);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  PangoAttrList* attrs = pango_attr_list_new();
  if (font.lfUnderline)
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  if (underline >= 0 && std::size_t(underline) < text.size()) {
    PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    // Pango attributes count UTF-8 bytes, not characters. With one three-byte character before an
    // "A" and underline = 1, the range is [3, 4).
    attr->start_index = guint(to_utf8(text.substr(0, underline)).size());
    attr->end_index = guint(attr->start_index + to_utf8(text.substr(underline, 1)).size());
    pango_attr_list_insert(attrs, attr);
  }
  pango_layout_set_attributes(layout, attrs);
  // The list owns the attributes inserted into it and the layout holds its own reference to the
  // list, so this drops just the local one.
  pango_attr_list_unref(attrs);
  return layout;
}

// Where each character of `text` starts in its UTF-8 form, and the end.
std::vector<std::size_t> CharStarts(std::wstring_view text) {
  // The lengths have to agree with what to_utf8 writes, since Pango's byte indices are looked up
  // here. A one-byte character followed by a three-byte one gives {0, 1, 4}.
  std::vector<std::size_t> starts;
  starts.reserve(text.size() + 1);
  std::size_t at = 0;
  for (const wchar_t c : text) {
    starts.push_back(at);
    const auto u = std::uint32_t(c);
    at += u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
  }
  starts.push_back(at);
  return starts;
}

// The character that the byte at `index` belongs to.
std::size_t CharAt(const std::vector<std::size_t>& starts, int index) {
  // Finds the first start beyond the byte and steps back one. With starts {0, 1, 4}, byte 2 gives
  // character 1, and byte 4, the end, gives 2, the text's length. The first entry is 0 and
  // negative indices are raised to 0, so the step back cannot pass the beginning.
  const auto it = std::upper_bound(starts.begin(), starts.end(), std::size_t(std::max(index, 0)));
  return std::size_t(it - starts.begin()) - 1;
}

// Calls visit(glyphs, first, end, first_char, end_char, rtl) for each cluster
// of the layout's first line, in the order the line shows them: the glyphs
// [first, end) of the run's string (left to right) show the characters
// [first_char, end_char).
template <typename Visit>
void ForClusters(PangoLayout* layout, const std::vector<std::size_t>& starts, Visit visit) {
  // The line belongs to the layout and is not freed here. It is fetched in its writable form
  // because Show changes glyph widths and offsets through `visit`.
  PangoLayoutLine* line = pango_layout_get_line(layout, 0);
  if (line == nullptr) return;
  const char* utf8 = pango_layout_get_text(layout);
  for (GSList* l = line->runs; l != nullptr; l = l->next) {
    auto* run = static_cast<PangoGlyphItem*>(l->data);
    // Odd bidirectional levels run right to left.
    const bool rtl = run->item->analysis.level % 2 == 1;
    PangoGlyphItemIter it;
    for (gboolean more = pango_glyph_item_iter_init_start(&it, run, utf8); more;
         more = pango_glyph_item_iter_next_cluster(&it)) {
      // Right to left, the iterator's glyphs run from start down past end.
      const int first = it.start_glyph < it.end_glyph ? it.start_glyph : it.end_glyph + 1;
      // An iterator going from start_glyph 4 down to end_glyph 1 covers glyphs 4, 3 and 2, which
      // becomes first = 2 and end = 5.
      const int end = it.start_glyph < it.end_glyph ? it.end_glyph : it.start_glyph + 1;
      visit(run->glyphs, first, end, CharAt(starts, it.start_index), CharAt(starts, it.end_index),
            rtl);
    }
  }
}

// Whether letters of the script join, reorder or run right to left.
bool IsComplexScript(GUnicodeScript script) {
  // OutlinesShow turns such text away, because its glyphs cannot be chosen one character at a
  // time.
  switch (script) {
    case G_UNICODE_SCRIPT_ARABIC:
    case G_UNICODE_SCRIPT_HEBREW:
    case G_UNICODE_SCRIPT_SYRIAC:
    case G_UNICODE_SCRIPT_THAANA:
    case G_UNICODE_SCRIPT_NKO:
    case G_UNICODE_SCRIPT_SAMARITAN:
    case G_UNICODE_SCRIPT_MANDAIC:
    case G_UNICODE_SCRIPT_DEVANAGARI:
    case G_UNICODE_SCRIPT_BENGALI:
    case G_UNICODE_SCRIPT_GURMUKHI:
    case G_UNICODE_SCRIPT_GUJARATI:
    case G_UNICODE_SCRIPT_ORIYA:
    case G_UNICODE_SCRIPT_TAMIL:
    case G_UNICODE_SCRIPT_TELUGU:
    case G_UNICODE_SCRIPT_KANNADA:
    case G_UNICODE_SCRIPT_MALAYALAM:
    case G_UNICODE_SCRIPT_SINHALA:
    case G_UNICODE_SCRIPT_THAI:
    case G_UNICODE_SCRIPT_LAO:
    case G_UNICODE_SCRIPT_TIBETAN:
    case G_UNICODE_SCRIPT_MYANMAR:
    case G_UNICODE_SCRIPT_KHMER:
    case G_UNICODE_SCRIPT_MONGOLIAN:
    case G_UNICODE_SCRIPT_BALINESE:
    case G_UNICODE_SCRIPT_JAVANESE:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Drops one leading "@" and looks the rest up by exact, case-sensitive comparison. "@MS Gothic"
// gives "IPAGothic", while "ms gothic" is not in the table and is returned as it stands for
// fontconfig to resolve.
std::wstring MapFaceName(std::wstring_view face) {
  if (!face.empty() && face.front() == L'@') face.remove_prefix(1);
  static const std::pair<std::wstring_view, std::wstring_view> names[] = {
      {L"ＭＳ ゴシック", L"IPAGothic"},
      {L"ＭＳ Ｐゴシック", L"IPAPGothic"},
      {L"ＭＳ 明朝", L"IPAMincho"},
      {L"ＭＳ Ｐ明朝", L"IPAPMincho"},
      {L"MS Gothic", L"IPAGothic"},
      {L"MS PGothic", L"IPAPGothic"},
      {L"MS Mincho", L"IPAMincho"},
      {L"MS PMincho", L"IPAPMincho"},
      {L"MS UI Gothic", L"IPAPGothic"},
      {L"メイリオ", L"IPAPGothic"},
      {L"Meiryo", L"IPAPGothic"},
      {L"Meiryo UI", L"IPAPGothic"},
      {L"Yu Gothic UI", L"IPAPGothic"},
      {L"System", L"IPAPGothic"},
      {L"", L"IPAPGothic"},
  };
  for (const auto& [from, to] : names)
    if (face == from) return std::wstring(to);
  return std::wstring(face);
}

bool IsVerticalFace(std::wstring_view face) { return !face.empty() && face.front() == L'@'; }

namespace text {

// A negative lfHeight sets the em, a positive one the whole cell. For a face of 1000 units with
// 900 above and 300 below the baseline, -20 gives em 20 and height 24, and +24 leads to the same
// em: 24 * 1000 / 1200 = 20. Both have ascent 18, descent 6 and internal leading 4.
CellMetrics Metrics(const LOGFONTW& font) {
  const Face& face = FindFace(font);
  const double cell_units = face.win_ascent + face.win_descent;
  CellMetrics m;
  if (font.lfHeight < 0) {
    m.em = -font.lfHeight;
    m.height = int(std::lround(m.em * cell_units / face.units_per_em));
  } else {
    // A positive height is the cell's; 0 asks for the default size.
    m.height = font.lfHeight > 0 ? font.lfHeight : 16;
    m.em = m.height * face.units_per_em / cell_units;
  }
  m.height = std::max(m.height, 1);
  const double per_unit = m.em / face.units_per_em;
  // Descent is the remainder, not rounded by itself, so the two always add up to the height. Parts
  // of 10.5 and 3.5 pixels would round to 11 and 4 in a cell of 14; here they become 11 and 3.
  m.ascent = std::min(m.height, int(std::lround(face.win_ascent * per_unit)));
  m.descent = m.height - m.ascent;
  m.internal_leading = std::max(0, m.height - int(std::lround(m.em)));
  // At least 1, because it is the divisor of x_scale.
  const int natural_width = std::max(1, int(std::lround(face.avg_char_width * per_unit)));
  // A requested width stretches the face: 12 over a natural average of 8 gives x_scale 1.5. Zero
  // or a negative width leaves x_scale at its initial value.
  if (font.lfWidth > 0) {
    m.x_scale = double(font.lfWidth) / natural_width;
    m.ave_char_width = font.lfWidth;
  } else {
    m.ave_char_width = natural_width;
  }
  m.max_char_width = int(std::lround(face.max_advance * per_unit * m.x_scale));
  return m;
}

std::string FaceFamily(const LOGFONTW& font) { return FindFace(font).family; }

// The width comes from the layout, the height from the cell, so a taller fallback font in the text
// does not change the line height.
Size Extent(const LOGFONTW& font, std::wstring_view text) {
  const CellMetrics m = Metrics(font);
  if (text.empty()) return {0, m.height};
  PangoLayout* layout = MakeLayout(Fonts().For(font), font, m, text, -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return {int(std::lround(logical.width * m.x_scale)), m.height};
}

Size Extent(const LOGFONTW& font, std::wstring_view text, std::span<const int> advances) {
  if (advances.empty()) return Extent(font, text);
  long long width = 0;
  for (const int a : advances) width += a;
  // The sum is taken in 64 bits and held to half the int range, which leaves callers room to add
  // an offset to it.
  return {int(std::clamp<long long>(width, INT_MIN / 2, INT_MAX / 2)), Metrics(font).height};
}

// Returns one advance for each wide character, adding up to the width that Extent reports for the
// same text. Later characters of a cluster get 0, save that the last of the text takes the
// rounding remainder.
std::vector<int> Advances(const LOGFONTW& font, std::wstring_view text) {
  std::vector<int> advances(text.size(), 0);
  if (text.empty()) return advances;
  const CellMetrics m = Metrics(font);
  PangoLayout* layout = MakeLayout(Fonts().For(font), font, m, text, -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  // Computed just as in Extent; changing one of them alone would make the sum of the advances
  // differ from the extent.
  const int width = int(std::lround(logical.width * m.x_scale));
  // Each cluster's width in Pango units goes to its first character.
  std::vector<double> units(text.size(), 0);
  const std::vector<std::size_t> starts = CharStarts(text);
  ForClusters(layout, starts,
              [&](PangoGlyphString* glyphs, int first, int end, std::size_t c, std::size_t, bool) {
                for (int g = first; g < end; ++g) units[c] += glyphs->glyphs[g].geometry.width;
              });
  g_object_unref(layout);
  // Rounded as they add up, the last taking what is left of the width.
  double sum = 0;
  int placed = 0;
  // Rounding the running sum keeps errors from piling up. Three glyphs of 8 pixels at x_scale 1.3
  // reach 10.4, 20.8 and 31.2: the loop gives 10 and 11, and the last character takes 31 - 21 =
  // 10.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    sum += units[i] * m.x_scale / PANGO_SCALE;
    advances[i] = int(std::lround(sum)) - placed;
    placed += advances[i];
  }
  advances.back() = width - placed;
  return advances;
}

// Draws with the top left of the cell at the current origin. `advances` counts when it has one
// entry for each character; with another length the text keeps its natural spacing.
void Show(cairo_t* cr, const LOGFONTW& font, std::wstring_view text, int underline,
          std::span<const int> advances) {
  const CellMetrics m = Metrics(font);
  PangoContext* context = Fonts().For(font);
  cairo_save(cr);
  // The stretch is held to the same largest size of a face.
  const double x_scale = std::min(m.x_scale, kMaxLaidOutEm / std::clamp(m.em, 1.0, kMaxLaidOutEm));
  cairo_scale(cr, x_scale, 1);
  // Has to follow cairo_scale, so that Pango sees the stretched matrix when it picks and hints the
  // fonts.
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = MakeLayout(context, font, m, text, underline);
  if (advances.size() == text.size() && !text.empty()) {
    // Each cluster's glyphs are given the room of its characters: the
    // spare room after them, which is on their left when they run right
    // to left.
    const std::vector<std::size_t> starts = CharStarts(text);
    ForClusters(layout, starts,
                [&](PangoGlyphString* glyphs, int first, int end, std::size_t c0, std::size_t c1,
                    bool rtl) {
                  if (first >= end) return;
                  // A cluster of several characters, such as a ligature, gets the sum of their
                  // advances.
                  double room = 0;
                  for (std::size_t c = c0; c < c1 && c < advances.size(); ++c) room += advances[c];
                  // In 64 bits and kept within 2^30 units: a face of a huge size
                  // has glyphs as wide.
                  std::int64_t natural = 0;
                  for (int g = first; g < end; ++g) natural += glyphs->glyphs[g].geometry.width;
                  // Advances are final pixels, but the canvas is already stretched, so the scale
                  // is divided out. Room 15 at x_scale 1.5 is 10 * 1024 = 10240 units; glyphs of
                  // 8192 units then get a delta of 2048.
                  const double wanted = std::clamp(room / x_scale * PANGO_SCALE, -1e9, 1e9);
                  const std::int64_t delta = std::llround(wanted) - natural;
                  auto add = [delta](PangoGlyphUnit& v) {
                    v = PangoGlyphUnit(std::clamp<std::int64_t>(v + delta, -(1 << 30), 1 << 30));
                  };
                  add(glyphs->glyphs[end - 1].geometry.width);
                  // The delta widened the rightmost glyph, which puts the spare room on the right.
                  // Shifting all glyphs of the cluster by the same delta moves that room to their
                  // left.
                  if (rtl)
                    for (int g = first; g < end; ++g) add(glyphs->glyphs[g].geometry.x_offset);
                });
    // A single line is drawn from its baseline, so the origin goes straight to the cell's ascent.
    cairo_move_to(cr, 0, m.ascent);
    if (PangoLayoutLine* line = pango_layout_get_line(layout, 0))
      pango_cairo_show_layout_line(cr, line);
  } else {
    // A whole layout is drawn from its top edge, so its own baseline is subtracted. With ascent 14
    // and a layout baseline of 16 drawing starts at -2, and the text still sits on 14.
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    cairo_move_to(cr, 0, m.ascent - baseline);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  // The context is shared by the thread: a matrix left here would affect how Extent and Advances
  // measure later.
  pango_context_set_matrix(context, nullptr);
  cairo_restore(cr);
}

namespace {

// The face the layout draws the font's first choice in, as a font of the
// context; the caller unrefs it.
PangoFont* LoadFont(PangoContext* context, const LOGFONTW& font, const CellMetrics& m) {
  // The result may be null, which the callers check before using or releasing it.
  PangoFontDescription* desc = DescriptionOf(font, m);
  PangoFont* loaded = pango_font_map_load_font(Fonts().font_map, context, desc);
  pango_font_description_free(desc);
  return loaded;
}

// Gives 0 for a null font, so a caller that compares glyph numbers with the count never reaches
// the font itself.
unsigned GlyphCount(PangoFont* font) {
  hb_font_t* hb = font != nullptr ? pango_font_get_hb_font(font) : nullptr;
  return hb != nullptr ? hb_face_get_glyph_count(hb_font_get_face(hb)) : 0;
}

}  // namespace

// Looks up one glyph for each character without shaping, so ligatures and contextual forms do not
// appear. Entries stay 0 for a character the face lacks, for a glyph number above 0xFFFF and when
// no font loads.
std::vector<std::uint16_t> GlyphIndices(const LOGFONTW& font, std::wstring_view text) {
  std::vector<std::uint16_t> indices(text.size(), 0);
  PangoFont* loaded = LoadFont(Fonts().context, font, Metrics(font));
  hb_font_t* hb = loaded != nullptr ? pango_font_get_hb_font(loaded) : nullptr;
  if (hb != nullptr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      hb_codepoint_t glyph = 0;
      if (hb_font_get_nominal_glyph(hb, hb_codepoint_t(text[i]), &glyph) && glyph <= 0xFFFF)
        indices[i] = std::uint16_t(glyph);
    }
  }
  if (loaded != nullptr) g_object_unref(loaded);
  return indices;
}

// Here the wide characters are glyph numbers, not text. Numbers at or beyond the face's glyph
// count keep an advance of 0.
std::vector<int> GlyphAdvances(const LOGFONTW& font, std::wstring_view glyphs) {
  std::vector<int> advances(glyphs.size(), 0);
  const CellMetrics m = Metrics(font);
  PangoFont* loaded = LoadFont(Fonts().context, font, m);
  const unsigned count = GlyphCount(loaded);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (std::uint32_t(glyphs[i]) >= count) continue;
    PangoRectangle logical;
    pango_font_get_glyph_extents(loaded, PangoGlyph(glyphs[i]), nullptr, &logical);
    // A stretched face of a huge size is that wide: held far inside an int so
    // that the advances of a line add up without overflow.
    advances[i] =
        int(std::lround(std::clamp(double(logical.width) / PANGO_SCALE * m.x_scale, -1e7, 1e7)));
  }
  if (loaded != nullptr) g_object_unref(loaded);
  return advances;
}

void ShowGlyphs(cairo_t* cr, const LOGFONTW& font, std::wstring_view glyphs,
                std::span<const int> advances) {
  if (glyphs.empty()) return;
  const CellMetrics m = Metrics(font);
  // `own` is declared at function level because `advances` may be pointed at it below and is read
  // until the glyphs are placed.
  const std::vector<int> own =
      advances.size() == glyphs.size() ? std::vector<int>() : GlyphAdvances(font, glyphs);
  if (advances.size() != glyphs.size()) advances = own;
  PangoContext* context = Fonts().context;
  cairo_save(cr);
  // Keeps em times stretch within the largest size: an em of 10000 with x_scale 5 is held to
  // 3.2767, as 10000 * 3.2767 = 32767.
  const double x_scale = std::min(m.x_scale, kMaxLaidOutEm / std::clamp(m.em, 1.0, kMaxLaidOutEm));
  cairo_scale(cr, x_scale, 1);
  pango_cairo_update_context(cr, context);
  PangoFont* loaded = LoadFont(context, font, m);
  const unsigned count = GlyphCount(loaded);
  if (loaded != nullptr && count > 0) {
    PangoGlyphString* string = pango_glyph_string_new();
    pango_glyph_string_set_size(string, int(glyphs.size()));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      PangoGlyphInfo& g = string->glyphs[i];
      // A number the face has no glyph for takes its room and shows nothing.
      g.glyph = std::uint32_t(glyphs[i]) < count ? PangoGlyph(glyphs[i]) : PANGO_GLYPH_EMPTY;
      // As in Show, the stretch is divided out: an advance of 12 at x_scale 1.5 is stored as 8 *
      // 1024 = 8192 units.
      g.geometry.width = PangoGlyphUnit(
          std::clamp(std::llround(advances[i] / x_scale * PANGO_SCALE), -(1LL << 30), 1LL << 30));
      g.geometry.x_offset = 0;
      g.geometry.y_offset = 0;
      g.attr.is_cluster_start = 1;
    }
    cairo_move_to(cr, 0, m.ascent);
    pango_cairo_show_glyph_string(cr, loaded, string);
    pango_glyph_string_free(string);
  }
  if (loaded != nullptr) g_object_unref(loaded);
  pango_context_set_matrix(context, nullptr);
  cairo_restore(cr);
}

// Tells whether the text can be shown by one outline for each character, taken from this face
// alone. A single character that needs shaping, mark placement or another font makes it false;
// empty text passes if the face is open.
bool OutlinesShow(const LOGFONTW& font, std::wstring_view text) {
  const Face& face = FindFace(font);
  if (face.ft == nullptr) return false;
  for (const wchar_t c : text) {
    const auto u = gunichar(c);
    // Control characters are skipped, so a tab or line break does not rule the text out.
    if (u < 0x20) continue;
    if (IsComplexScript(g_unichar_get_script(u))) return false;
    // Combining marks have to be placed against their base letter, which separate outlines cannot
    // do.
    const GUnicodeType type = g_unichar_type(u);
    if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_SPACING_MARK ||
        type == G_UNICODE_ENCLOSING_MARK)
      return false;
    if (FT_Get_Char_Index(face.ft, FT_ULong(u)) == 0) return false;
  }
  return true;
}

namespace {

// 26.6 to 16.16.
FIXED_POINT Fixed(const FT_Vector& v) {
  // One unit goes from 1/64 to 1/65536, hence the factor 1024: 1.5 pixels are 96 in 26.6 and 98304
  // in 16.16.
  return {std::int32_t(v.x * 1024), std::int32_t(v.y * 1024)};
}

FT_Vector Mid(const FT_Vector& a, const FT_Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Appends contours to a byte buffer it does not own, each a header followed by records of a type,
// a point count and the points. Call StartContour, then the points, then EndContour, which fills
// in the size. Two lines and two quadratic arcs give three records: one line record of two points
// and two spline records of a control and an end each.
class NativeWriter {
 public:
  explicit NativeWriter(std::vector<std::uint8_t>* out) : out_(out) {}

  void StartContour(const FT_Vector& start) {
    // Kept as an offset, not a pointer, because the vector may move its storage as it grows.
    header_at_ = out_->size();
    TTPOLYGONHEADER header;
    header.pfxStart = Fixed(start);
    Put(&header, sizeof header);
    // 0 matches neither record type, so the first point of the contour opens a new record.
    type_ = 0;
  }
  // A new record begins when the type changes, and after the on-curve end
  // of a quadratic one.
  void Line(const FT_Vector& to) { Add(TT_PRIM_LINE, to); }
  void QuadraticControl(const FT_Vector& control) { Add(TT_PRIM_QSPLINE, control); }
  void QuadraticEnd(const FT_Vector& to) {
    Add(TT_PRIM_QSPLINE, to);
    type_ = 0;
  }
  void EndContour() {
    // The size covers the header and all records after it, so a reader can step from one contour
    // to the next.
    const auto cb = std::uint32_t(out_->size() - header_at_);
    std::memcpy(out_->data() + header_at_, &cb, sizeof cb);
  }

 private:
  void Add(std::uint16_t type, const FT_Vector& p) {
    if (type_ != type) {
      record_at_ = out_->size();
      const std::uint16_t head[2] = {type, 0};
      Put(head, sizeof head);
      type_ = type;
    }
    const FIXED_POINT f = Fixed(p);
    Put(&f, sizeof f);
    // The count sits two bytes into the record, after the type. It is copied out and back because
    // nothing guarantees alignment inside the byte buffer.
    std::uint16_t count = 0;
    std::memcpy(&count, out_->data() + record_at_ + 2, 2);
    ++count;
    std::memcpy(out_->data() + record_at_ + 2, &count, 2);
  }
  void Put(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out_->insert(out_->end(), bytes, bytes + n);
  }

  std::vector<std::uint8_t>* out_;
  std::size_t header_at_ = 0;
  std::size_t record_at_ = 0;
  std::uint16_t type_ = 0;
};

// One contour of a FreeType outline as native records. Cubic arcs (of a
// CFF face) become two quadratic arcs each.
void WriteContour(const FT_Outline& outline, int first, int last, NativeWriter& writer) {
  const int n = last - first + 1;
  // Indices wrap around the contour, so a walk can begin at any point and run past `last`.
  auto point = [&](int i) { return outline.points[first + i % n]; };
  auto tag = [&](int i) { return int(FT_CURVE_TAG(outline.tags[first + i % n])); };
  // The points after the start, ending with the start again: the start is
  // an on-curve point, or the middle of two conic controls.
  std::vector<std::pair<FT_Vector, int>> seq;
  int start = 0;
  while (start < n && tag(start) != FT_CURVE_TAG_ON) ++start;
  FT_Vector start_point;
  if (start < n) {
    start_point = point(start);
    for (int i = 1; i < n; ++i) seq.push_back({point(start + i), tag(start + i)});
  } else {
    // With no on-curve point the walk covers 1 to n, where n wraps to point 0. For four points the
    // order is 1, 2, 3, 0 and then the computed start.
    start_point = Mid(point(0), point(1));
    for (int i = 1; i <= n; ++i) seq.push_back({point(i), tag(i)});
  }
  // The closing on-curve point ends a trailing run of controls and, after a plain on-curve point,
  // yields the line back to the start.
  seq.push_back({start_point, FT_CURVE_TAG_ON});
  writer.StartContour(start_point);
  FT_Vector current = start_point;
  for (std::size_t i = 0; i < seq.size();) {
    const int t = seq[i].second;
    if (t == FT_CURVE_TAG_ON) {
      writer.Line(seq[i].first);
      current = seq[i++].first;
    } else if (t == FT_CURVE_TAG_CONIC) {
      // A run of conic controls and the on-curve point that ends it.
      while (i < seq.size() && seq[i].second == FT_CURVE_TAG_CONIC)
        writer.QuadraticControl(seq[i++].first);
      // The controls of a run share one record; the on-curve points between neighbouring controls
      // are implied at their midpoints and are not written.
      const FT_Vector to = i < seq.size() ? seq[i++].first : start_point;
      writer.QuadraticEnd(to);
      current = to;
    } else {
      const FT_Vector c1 = seq[i].first;
      const FT_Vector c2 = i + 1 < seq.size() ? seq[i + 1].first : start_point;
      const FT_Vector to = i + 2 < seq.size() ? seq[i + 2].first : start_point;
      const FT_Vector p0 = current;
      // Split at the middle and take each half's best quadratic control.
      const FT_Vector m01 = Mid(p0, c1), m12 = Mid(c1, c2), m23 = Mid(c2, to);
      const FT_Vector m012 = Mid(m01, m12), m123 = Mid(m12, m23);
      const FT_Vector mid = Mid(m012, m123);
      const FT_Vector q1{(3 * (m01.x + m012.x) - p0.x - mid.x) / 4,
                         (3 * (m01.y + m012.y) - p0.y - mid.y) / 4};
      const FT_Vector q2{(3 * (m123.x + m23.x) - mid.x - to.x) / 4,
                         (3 * (m123.y + m23.y) - mid.y - to.y) / 4};
      writer.QuadraticControl(q1);
      writer.QuadraticEnd(mid);
      writer.QuadraticControl(q2);
      writer.QuadraticEnd(to);
      current = to;
      // Two controls and the end point are used up, so the next segment starts from `to`.
      i += 3;
    }
  }
  writer.EndContour();
}

}  // namespace

// Fills the metrics and, if wanted, the outline records of one character; either pointer may be
// null. On false neither has been touched. The glyph comes from the character map without shaping,
// in the found face alone.
bool GlyphOutline(const LOGFONTW& font, char32_t character, GLYPHMETRICS* metrics,
                  std::vector<std::uint8_t>* buffer) {
  const Face& face = FindFace(font);
  if (face.ft == nullptr) return false;
  const CellMetrics m = Metrics(font);
  FT_Face ft = face.ft;
  // Set on each call because fonts of other sizes share this FT_Face. At 72 dpi a point is a
  // pixel, so em 20 with x_scale 1.5 asks for 1920 by 1280 in 26.6 units; the stretch is thus
  // already in the outline.
  if (FT_Set_Char_Size(ft, FT_F26Dot6(std::lround(m.em * m.x_scale * 64)),
                       FT_F26Dot6(std::lround(m.em * 64)), 72, 72) != 0) {
    return false;
  }
  // A character the face lacks gets the face's missing-glyph outline.
  const FT_UInt index = FT_Get_Char_Index(ft, FT_ULong(character));
  if (FT_Load_Glyph(ft, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  // The slot belongs to the face and the next FT_Load_Glyph overwrites it, so the outline must be
  // used up before then.
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  const FT_Outline& outline = slot->outline;
  FT_BBox box;
  // This box encloses the control points too, so it can be larger than the ink of a curved glyph.
  FT_Outline_Get_CBox(&outline, &box);
  GLYPHMETRICS gm;
  // Left and bottom round down, right and top round up, so the pixel box encloses the outline: an
  // xMin of -10 gives -1, and a yMax of 65 gives 2.
  const long x0 = box.xMin >> 6;
  const long y1 = (box.yMax + 63) >> 6;
  // A glyph without contours, such as a space, still reports a box of one by one.
  gm.gmBlackBoxX = std::uint32_t(std::max(1L, ((box.xMax + 63) >> 6) - x0));
  gm.gmBlackBoxY = std::uint32_t(std::max(1L, y1 - (box.yMin >> 6)));
  gm.gmptGlyphOrigin = {int(x0), int(y1)};
  gm.gmCellIncX = std::int16_t(std::lround(slot->advance.x / 64.0));
  gm.gmCellIncY = 0;
  if (metrics != nullptr) *metrics = gm;
  if (buffer != nullptr) {
    buffer->clear();
    NativeWriter writer(buffer);
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
      const int last = outline.contours[c];
      // A contour of a single point encloses nothing and is skipped, but `first` still moves past
      // it. Each entry of `contours` is the index of a contour's last point.
      if (last - first >= 1) WriteContour(outline, first, last, writer);
      first = last + 1;
    }
  }
  return true;
}

}  // namespace text
}  // namespace platform
