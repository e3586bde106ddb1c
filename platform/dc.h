// The drawing context: what the suite's 2D drawing code draws on. It keeps
// the selected pen, brush and font, the modes, the mapping from logical to
// device units, the current position, the path being built and the clipping
// area, and it turns every shape into device-pixel figures that its back end
// draws: RasterDC (pixels of a bitmap), VectorDC (PDF and PostScript pages)
// or RecordingDC (a list of the calls, for tests and for metafile recording).
//
// The look is that of the classic Windows drawing layer, since pictures are
// compared pixel by pixel: no antialiasing, a rectangle from l to r covers
// the pixels l .. r - 1, a line leaves out its end pixel, arcs run
// counter-clockwise on screen, hatches are 8x8 tiles anchored at the device
// origin, and raster operations are bitwise on the pixel values.
#pragma once

#include "platform/bitmap.h"
#include "platform/dc_objects.h"
#include "platform/rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DC;

// The largest bitmap a metafile record may unpack, so that a small record
// (a 1-bit bitmap grows 32 times) cannot ask for a huge buffer: 32M pixels.
inline constexpr std::uint64_t kMaxPlayedDibPixels = std::uint64_t(1) << 25;

// Device-independent pixels as StretchDIBits takes them: 32 bits (0xAARRGGBB)
// or 24 bits (blue, green, red; rows padded to 4 bytes) per pixel, rows
// bottom-up for a positive height, top-down for a negative one.
struct DibView {
  const void* bits = nullptr;
  int width = 0;
  int height = 0;
  int bit_count = 32;
};

// Whether the pixels are ones StretchDIBits and the recorders take: bits,
// a width and height, 24 or 32 bits per pixel.
bool DibUsable(const DibView& dib);

// 32-bit pixels in memory: the top row first, `stride` values from one row
// to the next (negative for a bottom-up buffer).
struct PixelGrid {
  std::uint32_t* top = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;

  std::uint32_t* Row(int y) const { return top + stride * y; }
};
// The pixels of a bitmap's image surface (premultiplied ARGB); null for a
// null bitmap. The caller marks the surface dirty after writing.
PixelGrid BitmapPixels(const Bitmap& bitmap);

// What a context tells GetDeviceCaps and the drawing code about its device.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int width = 0;   // HORZRES, device pixels
  int height = 0;  // VERTRES
  int dpi_x = 96;  // LOGPIXELSX
  int dpi_y = 96;
  int bits_pixel = 32;
  int num_colors = -1;  // NUMCOLORS: -1 for more than 256
  int physical_offset_x = 0;
  int physical_offset_y = 0;
  int object_type = OBJ_DC;  // OBJ_MEMDC, OBJ_ENHMETADC, ...
  // Whether the context has an attribute context (a device to ask about
  // metrics); a metafile context of a printer without one has none.
  bool attribute_context = true;
  // Whether the device takes paths; a Windows metafile has none to record.
  bool paths = true;
};

// An area of pixels: no clipping at all, or a set of rectangles (possibly
// none, which clips everything away). The rectangles are kept in bands, as
// the classic drawing layer keeps its regions: rows of rectangles that share
// a top and a bottom, sorted by top and then by left, neither overlapping
// nor touching within a row, neighbouring rows with the same spans joined.
// So two regions that cover the same pixels are equal.
class Region {
 public:
  // No clipping.
  Region() = default;
  static Region FromRect(const Rect& rect);
  // The union of the rectangles, in any order; nothing when it would take
  // more than kMaxRegionRects rectangles or too much work to find.
  static std::optional<Region> FromRects(std::span<const Rect> rects);
  // The pixels whose centres lie inside the polygons by the fill mode.
  static Region FromPolygons(const std::vector<std::vector<Point>>& polygons, int fill_mode);

  bool IsUnlimited() const { return unlimited_; }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  // The smallest rectangle holding the area (the limits of int when unlimited).
  Rect Box() const;
  const std::vector<Rect>& Rects() const { return rects_; }
  bool Contains(int x, int y) const;
  // This area combined with `other`: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF
  // (this without other) or RGN_COPY (other). An unlimited area stands for
  // the whole plane: AND and OR keep it exact, XOR and DIFF take it as
  // Box(). Nothing for another mode, or when the result would take more than
  // kMaxRegionRects rectangles or too much work to find.
  std::optional<Region> Combine(const Region& other, int mode) const;
  // Combine by RGN_AND; an empty area when that fails.
  Region Intersect(const Region& other) const;
  // Moved by (dx, dy), coordinates held within the limits of Box().
  Region Offset(int dx, int dy) const;
  // The rectangles cover the pixels of the y-th row from left to right.
  std::vector<std::pair<int, int>> RowSpans(int y) const;
  bool operator==(const Region&) const = default;

 private:
  bool unlimited_ = true;
  std::vector<Rect> rects_;
};

// The most rectangles a region made by combining others may hold, so that a
// file's clipping records cannot grow one without bound.
inline constexpr std::size_t kMaxRegionRects = std::size_t(1) << 20;

// One call made on a context, as a recorder lists it: the member's name and
// its arguments in logical units, as given. Objects and modes selected show
// their values in `args`; blits name their source.
struct DcCall {
  std::string name;
  std::vector<int> args;
  std::vector<Point> points;
  std::vector<int> counts;  // PolyPolygon's figure sizes
  std::wstring text;
  const DC* source = nullptr;  // the source context of a blit
  // The pixels of StretchDIBits, or of the pattern of a fill's own brush.
  DibView dib;
  bool operator==(const DcCall& other) const;
  // The brush of a fill of its own: its style, colour and hatch at
  // args[at], and its pattern's pixels in `dib`.
  Brush NotedBrush(std::size_t at) const;
};

// The text of a text box line after its prefix characters are taken out:
// "&&" is "&", "&x" is x with x underlined (the last such mark counts).
struct PrefixedText {
  std::wstring text;
  int underline = -1;  // index into text, -1 for none
};
PrefixedText StripPrefixes(std::wstring_view text);

// Where DrawText breaks the lines of `text` to fit `width`, as ranges
// [begin, end) of `text` without the blanks and line ends around the break.
// Lines end at line feeds (CR LF, LF or CR) and, when a line is too wide,
// after the last blank that lets it fit or between two full-width
// characters; never inside a run of other characters ("model-file_name.obj"
// stays whole even when it is wider than the box). `measure` gives the width
// of a piece of text.
struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const TextLine&) const = default;
};
std::vector<TextLine> BreakTextLines(std::wstring_view text, int width, bool word_break,
                                     const std::function<int(std::wstring_view)>& measure);
// Whether a character takes a full cell (CJK ideographs, kana, full-width
// forms): text may break between two of them.
bool IsFullWidth(wchar_t c);

class DC {
 public:
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // ---- objects -----------------------------------------------------------
  // Each returns the object selected before.
  Pen SelectObject(const Pen& pen);
  Brush SelectObject(const Brush& brush);
  Font SelectObject(const Font& font);
  // Selects a stock pen, brush or font by its number.
  void SelectStockObject(int index);
  const Pen& GetCurrentPen() const { return state_.pen; }
  const Brush& GetCurrentBrush() const { return state_.brush; }
  const Font& GetCurrentFont() const { return state_.font; }

  // ---- modes -------------------------------------------------------------
  // Each setter returns the previous value.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return state_.text_color; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return state_.bk_color; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bk_mode; }
  int SetROP2(int rop2);
  int GetROP2() const { return state_.rop2; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return state_.fill_mode; }
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return state_.stretch_mode; }
  std::uint32_t SetTextAlign(std::uint32_t align);
  std::uint32_t GetTextAlign() const { return state_.text_align; }

  // ---- mapping -----------------------------------------------------------
  int SetMapMode(int mode);
  int GetMapMode() const { return state_.map_mode; }
  Point SetWindowOrg(int x, int y);
  Point GetWindowOrg() const { return state_.window_org; }
  // Ignored (returning the old extent) in MM_TEXT; a zero extent is refused.
  Size SetWindowExt(int cx, int cy);
  Size GetWindowExt() const { return state_.window_ext; }
  Point SetViewportOrg(int x, int y);
  Point OffsetViewportOrg(int dx, int dy);
  Point GetViewportOrg() const { return state_.viewport_org; }
  Size SetViewportExt(int cx, int cy);
  // The viewport extent in effect (MM_ISOTROPIC shrinks one side).
  Size GetViewportExt() const;
  void LPtoDP(Point* points, int count) const;
  void DPtoLP(Point* points, int count) const;
  Point LPtoDP(Point p) const;
  // A region of logical units in device pixels; nothing when the mapped
  // rectangles make too complex a region.
  std::optional<Region> LPtoDP(const Region& logical) const;

  // ---- device ------------------------------------------------------------
  int GetDeviceCaps(int index) const;
  const DeviceCaps& GetCaps() const { return caps_; }
  // OBJ_DC, OBJ_MEMDC, OBJ_ENHMETADC, ...
  int GetObjectType() const { return caps_.object_type; }
  bool HasAttribDC() const { return caps_.attribute_context; }

  // ---- shapes ------------------------------------------------------------
  Point MoveTo(int x, int y);
  Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
  Point GetCurrentPosition() const { return state_.position; }
  // From the current position to (x, y), leaving out the end pixel.
  bool LineTo(int x, int y);
  bool LineTo(Point p) { return LineTo(p.x, p.y); }
  bool Polyline(const Point* points, int count);
  bool Polyline(std::span<const Point> points) {
    return Polyline(points.data(), int(points.size()));
  }
  bool Polygon(const Point* points, int count);
  bool Polygon(std::span<const Point> points) { return Polygon(points.data(), int(points.size())); }
  bool PolyPolygon(const Point* points, const int* counts, int polygons);
  // Lines from the current position through the points; the position moves
  // to the last one.
  bool PolylineTo(const Point* points, int count);
  // Open polylines of counts[i] points each.
  bool PolyPolyline(const Point* points, const int* counts, int lines);
  // Cubic Bezier curves: a start point, then two control points and an end
  // point for each curve (3n + 1 points).
  bool PolyBezier(const Point* points, int count);
  // The same from the current position (3n points), which moves to the
  // last end point.
  bool PolyBezierTo(const Point* points, int count);
  // With a pen, covers left .. right - 1 and top .. bottom - 1; with the
  // null pen one pixel less on the right and at the bottom.
  bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const Rect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const Rect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  bool RoundRect(int left, int top, int right, int bottom, int width, int height);
  // The arc of the ellipse in the box, counter-clockwise from the ray
  // towards (xs, ys) to the ray towards (xe, ye); the same ray twice gives
  // the whole ellipse.
  bool Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  // The arc closed by its chord, filled with the brush.
  bool Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  // The arc closed by two radii, filled with the brush.
  bool Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  // Fills left .. right - 1, top .. bottom - 1 with the brush, no outline.
  bool FillRect(const Rect& rect, const Brush& brush);
  // FillRect in a solid colour (the background colour is set to it, as the
  // window library's helper of that name does).
  void FillSolidRect(const Rect& rect, COLORREF color);
  // Regions in logical units (each rectangle mapped by the mapping): filled
  // with a brush or the selected one, inverted, or framed by a border of
  // width x height logical units inside the region, drawn with the brush.
  bool FillRgn(const Region& region, const Brush& brush);
  bool PaintRgn(const Region& region);
  bool InvertRgn(const Region& region);
  bool FrameRgn(const Region& region, const Brush& brush, int width, int height);
  // The pixel's colour after the setting; CLR_INVALID outside the device.
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;

  // ---- paths and clipping ------------------------------------------------
  // Between BeginPath and EndPath the shapes only add figures to the path.
  bool BeginPath();
  bool EndPath();
  bool AbortPath();
  bool CloseFigure();
  bool FillPath();
  bool StrokePath();
  bool StrokeAndFillPath();
  // Combines the closed path (by the fill mode) with the clipping area as
  // ExtSelectClipRgn does; the path is used up.
  bool SelectClipPath(int mode);
  // Each returns the kind of the clipping area that is left, RGN_ERROR when
  // it failed (and left the area as it was).
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const Rect& r) {
    return IntersectClipRect(r.left, r.top, r.right, r.bottom);
  }
  // Takes the rectangle (logical units) out of the clipping area.
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(const Rect& r) { return ExcludeClipRect(r.left, r.top, r.right, r.bottom); }
  // Moves the clipping area by a distance in logical units.
  int OffsetClipRgn(int dx, int dy);
  // Without a region, clipping is removed.
  int SelectClipRgn(const Region* region = nullptr);
  // Combines `region` (device pixels) with the clipping area by RGN_AND,
  // RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY; without clipping the area is the
  // whole device. A null region goes only with RGN_COPY, which removes
  // clipping. Fails for another mode and for a result too complex to hold.
  int ExtSelectClipRgn(const Region* region, int mode);
  // The clipping area's box in logical units, and its kind.
  int GetClipBox(Rect* rect) const;
  const Region& GetClipRegion() const { return state_.clip; }
  // Saves the objects, modes, mapping, position and clipping; returns the
  // number of the saved state (1 for the first), 0 when failed.
  int SaveDC();
  // Restores the given saved state (or, when negative, the one that many
  // steps back) and drops it and those saved after it.
  bool RestoreDC(int saved);

  // ---- text --------------------------------------------------------------
  // Draws at (x, y) by the text alignment (default: the top-left corner of
  // the first character cell), turned by the font's escapement.
  bool TextOut(int x, int y, std::wstring_view text);
  // TextOut with options: ETO_OPAQUE fills `rect` (logical units) with the
  // background colour, ETO_CLIPPED keeps the text inside it. `dx`, when not
  // empty, holds each character's advance in logical units (x and y pairs
  // with ETO_PDY, y upwards); otherwise the layout's own advances apply.
  // The line is shaped and ordered as the layout does (right-to-left runs,
  // joined letters), its clusters placed by the advances in the order the
  // line shows them; with ETO_IGNORELANGUAGE, or with advances across the
  // line, each character stands alone at its own. With ETO_GLYPH_INDEX the
  // characters are numbers of the font's glyphs, drawn as they stand, each
  // by its advance (the glyph's own without `dx`).
  bool ExtTextOut(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                  std::span<const int> dx = {});
  // The advance of each character of `text` in the selected font as TextOut
  // lays it out, in logical units.
  std::vector<int> GetTextAdvances(std::wstring_view text) const;
  // The numbers of the selected font's glyphs for the characters (0 for a
  // character its face lacks), as ExtTextOut takes them with
  // ETO_GLYPH_INDEX, and the advance of each such glyph in logical units.
  std::vector<std::uint16_t> GetGlyphIndices(std::wstring_view text) const;
  std::vector<int> GetGlyphAdvances(std::wstring_view glyphs) const;
  // Draws `text` into `rect` (logical units) by the DT_ flags and returns
  // the height of the text; with DT_CALCRECT it only measures, widening or
  // shrinking the rectangle's right and bottom to the text.
  int DrawText(std::wstring_view text, Rect* rect, std::uint32_t format);
  // The width and height of a line of text in the selected font.
  Size GetTextExtent(std::wstring_view text) const;
  bool GetTextMetrics(TEXTMETRICW* metrics) const;
  // The outline of one character of the selected font (GGO_NATIVE, device
  // units) or only its metrics (GGO_METRICS). With a null buffer the size
  // the outline needs is returned; GDI_ERROR when the character has none to
  // give or the buffer is too small.
  std::uint32_t GetGlyphOutline(std::uint32_t character, std::uint32_t format,
                                GLYPHMETRICS* metrics, std::uint32_t buffer_size,
                                void* buffer) const;

  // ---- smooth drawing ----------------------------------------------------
  // Fills the union of the figures (logical units) antialiased, with a
  // colour running linearly from `from` to `to` (the colours beyond the ends
  // stay those of the ends), as the smooth drawing of the user interface's
  // bevelled elements asks. Raster operations do not apply.
  struct LinearGradient {
    PointF from;
    PointF to;
    COLORREF from_color = 0;
    COLORREF to_color = 0;
  };
  bool FillSmooth(const std::vector<std::vector<PointF>>& figures, const LinearGradient& gradient);

  // ---- bitmaps -----------------------------------------------------------
  // Copies (x, y, width, height) from `source` at (sx, sy) by a ternary
  // raster operation; `source` may be null for operations that use none.
  // The source must be a raster context.
  bool BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy,
              std::uint32_t rop);
  bool StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, int swidth,
                  int sheight, std::uint32_t rop);
  bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
  // Draws the pixels (sx, sy, swidth, sheight) of a device-independent
  // bitmap (sy counted from its bottom row) into (x, y, width, height);
  // alpha is ignored. Returns the number of rows drawn, 0 when failed.
  int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                    const DibView& dib, std::uint32_t rop);
  // Blends the source's premultiplied pixels over the context's.
  bool AlphaBlend(int x, int y, int width, int height, const DC& source, int sx, int sy, int swidth,
                  int sheight, BLENDFUNCTION blend);
  // The same from device-independent pixels (32 bits, premultiplied).
  bool AlphaBlend(int x, int y, int width, int height, const DibView& dib, int sx, int sy,
                  int swidth, int sheight, BLENDFUNCTION blend);
  // Draws an icon (premultiplied ARGB) at its size, or stretched to width x
  // height when they are positive.
  bool DrawIcon(int x, int y, const Bitmap& icon);
  bool DrawIconEx(int x, int y, const Bitmap& icon, int width, int height);

  // The pixels of a raster context; null elsewhere.
  virtual PixelGrid GetPixels() const { return {}; }

 protected:
  explicit DC(const DeviceCaps& caps);

  // What a back end draws, in device pixels and clipped by GetClipRegion().
  // Fills the pixels whose centres lie inside the polygons by the fill mode.
  virtual void DeviceFill(const std::vector<std::vector<Point>>& polygons, int fill_mode,
                          const Brush& brush) = 0;
  // Strokes a polyline; an open one leaves out its last pixel.
  virtual void DeviceStroke(const std::vector<Point>& points, bool closed, const Pen& pen) = 0;
  // One line of text: `origin` is the top-left of its cell before turning by
  // `angle` degrees counter-clockwise about it.
  struct TextRun {
    std::wstring text;
    LOGFONTW font;  // sizes in device pixels
    Point origin;
    double angle = 0;
    int underline = -1;  // index of a character to underline
    // Each character's advance (device pixels, in the text's order) that
    // its cluster is placed by; empty for the layout's own.
    std::vector<int> advances;
    // The characters are numbers of the face's glyphs (ETO_GLYPH_INDEX),
    // each placed by its advance.
    bool glyphs = false;
  };
  virtual void DeviceText(const TextRun& run) = 0;
  virtual void DeviceSetPixel(int x, int y, COLORREF color) = 0;
  virtual COLORREF DeviceGetPixel(int x, int y) const = 0;
  // A blit: `source` pixels (null for none) of src into dst by a ternary
  // raster operation, stretched by the stretch mode.
  virtual bool DeviceBlt(const Rect& dst, const PixelGrid* source, const Rect& src,
                         std::uint32_t rop) = 0;
  virtual bool DeviceBlend(const Rect& dst, const PixelGrid& source, const Rect& src,
                           BLENDFUNCTION blend) = 0;
  // Smooth figures and gradient in device units.
  virtual void DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                                const LinearGradient& gradient) = 0;

  // Recording contexts see every call (after its effect on the state).
  void NoteCalls(bool on) { noting_ = on; }
  // Whether DrawText reaches Note as the calls that draw its lines (clip,
  // alignment, one TextOut a line) rather than as one call: a metafile
  // records what its player can draw.
  virtual bool NotesTextBoxLines() const { return false; }
  virtual void Note(const DcCall&) {}
  void SetCaps(const DeviceCaps& caps) { caps_ = caps; }

 private:
  struct State {
    Pen pen;
    Brush brush;
    Font font;
    COLORREF text_color = 0;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int fill_mode = ALTERNATE;
    int stretch_mode = BLACKONWHITE;
    std::uint32_t text_align = TA_LEFT | TA_TOP;
    int map_mode = MM_TEXT;
    Point window_org;
    Size window_ext{1, 1};
    Point viewport_org;
    Size viewport_ext{1, 1};
    Point position;
    Region clip;
  };
  struct Path {
    bool open = false;                        // between BeginPath and EndPath
    bool done = false;                        // ended, waiting to be used
    std::vector<std::vector<Point>> figures;  // device pixels
    std::vector<bool> closed;
  };

  void Emit(DcCall&& call);
  void Emit(const char* name, std::initializer_list<int> args);
  double ScaleX() const;
  double ScaleY() const;
  int LengthToDevice(int length, bool vertical) const;
  LOGFONTW DeviceFont() const;
  // Device advances as logical ones that add up to the logical width.
  std::vector<int> LogicalAdvances(std::vector<int> advances) const;
  // Draws (or adds to the path) a closed outline with the brush and the pen.
  void DrawClosed(std::vector<Point>&& fill, std::vector<Point>&& outline);
  void DrawOpen(std::vector<Point>&& line);
  void StrokeOrAdd(std::vector<Point>&& line, bool closed);
  void FillFigures(const std::vector<std::vector<Point>>& figures);
  // Fills the pixels of a region (device pixels) with the brush.
  void FillDeviceRegion(const Region& region, const Brush& brush);
  int CombineClip(const Region& area, int mode);
  static DcCall RegionCall(const char* name, const Region& region, const Brush* brush, Size frame);
  // The brush of a fill of its own, as a recorder takes it back.
  static void NoteBrush(DcCall& call, const Brush& brush);
  // Adds device points to the path's figure that ends at `from` (or a new
  // one starting there), or strokes from `from` through them.
  void ContinueFrom(Point from, std::vector<Point>&& points);
  void DrawTextLines(std::wstring_view text, const Rect& rect, std::uint32_t format,
                     const std::vector<TextLine>& lines, int top, int line_height);
  bool ShowLine(int x, int y, std::uint32_t options, const Rect* rect, std::wstring_view text,
                std::span<const int> dx);
  bool ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
  bool StretchBltFrom(int x, int y, int width, int height, const DC* source, int sx, int sy,
                      int swidth, int sheight, std::uint32_t rop);
  bool BlitFrom(const Rect& dst, const PixelGrid* source, const Rect& src, std::uint32_t rop);

  DeviceCaps caps_;
  State state_;
  std::vector<State> saved_;
  Path path_;
  bool noting_ = false;
};

}  // namespace platform
