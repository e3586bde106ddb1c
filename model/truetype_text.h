// Texts of the drawing model in TrueType faces turned into geometry: the
// logical font of a horizontal or vertical text (height, width, baseline and
// character angles, face), the box a text covers (five points, the first
// repeated, centred on the text's point) and the outlines of its glyphs as
// closed polygons, from the native outline of the drawing context's font.
// Angles are degrees, sizes device units; `tate` non-zero is vertical
// writing.
#pragma once

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "platform/dc.h"

#include <string>
#include <vector>

// The font of a text: horizontal, height ch, width cw, escapement rx and
// orientation ry (tenths, truncated); vertical, height cw (ch when cw is 0),
// width ch / 2, escapement rx + ry - 90 and orientation ry - 90. Everything
// else is the stock system font's; the face is cut to 31 characters. 1.
int GetTTLogFont(int tate, int ch, int cw, double rx, double ry, const std::wstring& faceName,
                 int weight, platform::LOGFONTW* logFont);

// The box of a text of size textExt (width, height; turned for vertical
// writing), slanted by ry and turned by rx, centred on point. 1.
int GetTTTextExtent(const P2& point, int tate, const P2& textExt, double rx, double ry, P2A* ptExt);
// The box of str measured in its font, or estimated from its length in
// columns when the context has no attribute context or a size is 5000 or
// more. 1.
int GetTTTextExtent(platform::DC* dc, const P2& point, int tate, const std::wstring& str, int ch,
                    int cw, double rx, double ry, const std::wstring& faceName, int weight,
                    P2A* ptExt);

// The contours of a native outline buffer of `size` bytes, appended to pt
// with their point counts in count (each closed: its first point repeated);
// quadratic curves become polylines. A curve of another kind ends the
// conversion. The number of contours.
int GetT2Outline(const platform::TTPOLYGONHEADER* lpHeader, unsigned long size,
                 std::vector<unsigned>* count, P2A* pt);

// The contours of one character in the context's font, y up from the
// baseline; gm takes its metrics. 0 contours, and "GDI_ERROR" written at the
// context's origin, when the font gives no outline.
int GetOutline(platform::DC* dc, unsigned int chr, platform::GLYPHMETRICS* gm,
               std::vector<unsigned>* countA, P2A* ptA);
// The contours of a string laid out character by character (carriage
// return, line feed and tab move the pen), appended; their number.
int GetOutline(platform::DC* dc, const wchar_t* str, int tate, std::vector<unsigned>* countA,
               P2A* ptA);
// The contours of a string in a font of the given face and size, slanted by
// ry, turned by rx and centred on point, in device coordinates (y down).
int GetOutline(platform::DC* dc, const P2& point, int tate, const wchar_t* str,
               const wchar_t* faceName, std::vector<unsigned>* countA, P2A* ptA, int ch, int cw,
               double rx, double ry, int weight);
// The same with one polygon per contour; p2aA is replaced by them.
int GetOutline(std::vector<P2A>* p2aA, platform::DC* dc, const P2& point, int tate,
               const wchar_t* str, const wchar_t* faceName, int ch, int cw, double rx, double ry,
               int weight);
