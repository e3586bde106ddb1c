// The texts of a drawing part on a drawing context: names and plain texts as
// small labels centred on their points, horizontal and vertical texts in
// TrueType faces with size, slant and rotation, drawn through the device's
// text output or as filled glyph outlines. Outlines are used on plotters and
// raster printers, and on other devices for texts that follow the view's
// scale and are at most 500 pixels high, when the face's own glyphs show
// the text (it has them all, and none needs shaping). The box of a horizontal or vertical
// text is computed at its first drawing and kept in the part.
#pragma once

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "geometry/scale.h"
#include "platform/dc.h"

#include <string>

class Parts;
class TextH;

// Labels centred on their points, unclipped. 1.
int DrawName(Parts& part, platform::DC* dc, const Scale& scale);
int DrawText(Parts& part, platform::DC* dc, const Scale& scale);
// Horizontal and vertical texts; each stores its box on first drawing. 1.
int DrawTextH(Parts& part, platform::DC* dc, const Scale& scale);
int DrawTextV(Parts& part, platform::DC* dc, const Scale& scale);

// The box of a horizontal (tate 0) or vertical text in the drawing's own
// units, as the device's text output lays it out in its face: centred on
// `point` in the x-y plane, turned and slanted by the text's angles (counter-
// clockwise, y up). Empty for a text whose size is in pixels (one that does
// not follow the view's scale) and for one of no size.
P2A TextBox(const TextH& text, const P3& point, int tate);

// One text through the device's text output at the device point `point`:
// `tate` non-zero writes vertically, ch and cw are the character height and
// width in pixels, rx the baseline and ry the character angle in degrees.
// A slanted text or one taller than 20 pixels gets its box drawn. 1.
int DrawTTTextOut(platform::DC* dc, const P2& point, int tate, const std::wstring& str, int ch,
                  int cw, double rx, double ry, const std::wstring& faceName, int weight);
// The same as filled glyph outlines in the selected brush (hollow on a
// plotter). A text of more than 9999 outline points or 499 contours is not
// drawn: a request to split it is written at the device origin instead. 1.
int DrawTTOutline(platform::DC* dc, const P2& point, int tate, const std::wstring& str, int ch,
                  int cw, double rx, double ry, const std::wstring& faceName, int weight);
