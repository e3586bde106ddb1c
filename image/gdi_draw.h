// Small drawing helpers of the user interface's three-dimensional looking
// elements (the status bar's progress display, owner-drawn menus): shades of
// a colour, the rectangles of a bevel, filled ellipses and round rectangles
// without outline, and raised or sunken bevelled rectangles, round
// rectangles and ellipses. With smooth drawing switched on (the "GDIPlus" /
// "UseGDIPlus" settings) the bevels are antialiased gradients; otherwise
// stacked, slightly offset shapes in five shades of the colour.
#pragma once

#include "platform/dc.h"

#include <cstdint>

// Shades of a colour 0x00BBGGRR, channel by channel (the high byte of the
// result is 0): Light c > 192 ? 255 : c + 63; LGray c > 240 ? 255 : c + 15;
// Face_ c; DGray 2c / 3; Dark_ c / 2.
std::uint32_t Color3D_Light(std::uint32_t color);
std::uint32_t Color3D_LGray(std::uint32_t color);
std::uint32_t Color3D_Face_(std::uint32_t color);
std::uint32_t Color3D_DGray(std::uint32_t color);
std::uint32_t Color3D_Dark_(std::uint32_t color);

// The rings of a bevel, relative to the element's rectangle: Outer_ and
// RB_Out the rectangle itself, LT_Out right and bottom 1 inside, Inner_ and
// RB_In_ 1 inside on every side, LT_In_ left and top 1 and right and bottom
// 2 inside, Face__ 2 inside on every side.
platform::Rect Rect_Outer_(platform::Rect rect);
platform::Rect Rect_RB_Out(platform::Rect rect);
platform::Rect Rect_LT_Out(platform::Rect rect);
platform::Rect Rect_Inner_(platform::Rect rect);
platform::Rect Rect_RB_In_(platform::Rect rect);
platform::Rect Rect_LT_In_(platform::Rect rect);
platform::Rect Rect_Face__(platform::Rect rect);

// Edge kinds.
inline constexpr unsigned kEdgeRaised = 5;
inline constexpr unsigned kEdgeEtched = 6;
inline constexpr unsigned kEdgeBump = 9;
inline constexpr unsigned kEdgeSunken = 10;

// The colour at position pos (1 outermost to 5 innermost, 3 the face) of a
// bevel of the edge kind; the base colour for other kinds and positions.
std::uint32_t LGB_GetColor(std::uint32_t baseColor, unsigned edge, unsigned pos);

// The ellipse inscribed in rect filled in brushColor without outline; the
// selected pen and brush stay. 1.
int FillEllipse(platform::DC* pDC, const platform::Rect rect, std::uint32_t brushColor);
// The same for a round rectangle with corner ellipses point.x by point.y.
int FillRoundRect(platform::DC* pDC, const platform::Rect rect, std::uint32_t brushColor,
                  const platform::Point point);
// A smooth fill of a round rectangle with any gradient, corners capped at the
// rectangle's size: four quarter ellipses and two overlapping rectangles,
// or the whole rectangle for square corners. 1.
int FillRoundRect(platform::DC* pDC, const platform::Rect rect,
                  const platform::DC::LinearGradient& lgo, const platform::Point round);
// A bevelled element: an edge band edgeWH wide and high, corners of size
// round, and a filled face when face is non-zero. Without smooth drawing it
// is a Rect3D (round.x 0), a DrawEdgeRoundRect (round.x == round.y) or a
// DrawEdgeEllipse. 1.
int FillRoundRect(platform::DC* pDC, const platform::Rect rect, std::uint32_t rgb, unsigned edge,
                  const platform::Point edgeWH, const platform::Point round, int face);
// A bevelled ellipse and round rectangle; a colour with its high byte set
// stands for the highlight colour (sunken) or the button face. 1.
int DrawEdgeEllipse(platform::DC* pDC, const platform::Rect rect, std::uint32_t col, unsigned edge);
int DrawEdgeRoundRect(platform::DC* pDC, const platform::Rect rect, std::uint32_t col,
                      unsigned edge, const platform::Point round_);
// A raised (status 'U') or sunken (status 'D') rectangle with bevels rect_W
// wide at the sides and rect_H high at top and bottom. 1.
int Rect3D(platform::DC* pDC, const platform::Rect* rect, std::uint32_t rgb, int status, int rect_W,
           int rect_H);

// Whether the helpers draw smoothly: the suite-wide or the program's
// "GDIPlus" / "UseGDIPlus" switch (default 1), read once per process.
int IsSupportedGDIPlus();
