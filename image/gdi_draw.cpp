/*
 * Paints bevelled elements in one of two ways, picked by IsSupportedGDIPlus. In the smooth way
 * DrawEdgeEllipse, DrawEdgeRoundRect and Rect3D all pass on to the bevelled FillRoundRect, which
 * lays gradient fills over each other. In the plain way that same function passes back to those
 * three, which stack or join flat shapes. The calls run in both directions, and they end only
 * because the switch keeps one value for the whole process.
 */
#include "image/gdi_draw.h"

#include "settings/env.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using platform::PointF;
using platform::Rect;

// A shade must return at most 255, or it would spill into the next channel; the shades passed in
// below all keep to that.
std::uint32_t PerChannel(std::uint32_t color, unsigned (*shade)(unsigned)) {
  std::uint32_t out = 0;
  for (int k = 0; k < 24; k += 8) out |= std::uint32_t(shade((color >> k) & 0xFF)) << k;
  return out;
}

// Shrunk by 2, then widened by the four amounts.
Rect Ring(Rect r, int left, int top, int right, int bottom) {
  // Amounts of 2 cancel the shrinking. With 1, 1, 0, 0 the rectangle (0, 0, 100, 40) becomes (1,
  // 1, 98, 38).
  return {r.left + 2 - left, r.top + 2 - top, r.right - 2 + right, r.bottom - 2 + bottom};
}

// Draws with the null pen and a solid brush, restoring what was selected.
template <typename Shape>
int FillWithoutOutline(platform::DC* pDC, std::uint32_t color, Shape&& shape) {
  if (pDC == nullptr) return 1;
  // SelectObject hands back what was selected before, which is kept here and put back after the
  // shape is drawn.
  const platform::Pen pen = pDC->SelectObject(platform::GetStockPen(platform::NULL_PEN));
  const platform::Brush brush = pDC->SelectObject(platform::Brush(color & 0xFFFFFF));
  shape();
  pDC->SelectObject(brush);
  pDC->SelectObject(pen);
  return 1;
}

// A quarter ellipse in the box (x, y, w, h) from `start` degrees, turning
// clockwise on screen as the smooth drawing library counts angles.
std::vector<PointF> QuarterPie(double x, double y, double w, double h, double start) {
  const double cx = x + w / 2;
  const double cy = y + h / 2;
  std::vector<PointF> pie{{cx, cy}};
  // The larger side sets the number of segments, so a 20 x 10 box gets 20 steps of 4.5 degrees.
  // The loop includes the last step, so the arc ends exactly on 90 degrees.
  const int steps = std::clamp(int(std::max(w, h)), 4, 64);
  for (int i = 0; i <= steps; ++i) {
    const double a = (start + 90.0 * i / steps) * std::numbers::pi / 180;
    pie.push_back({cx + w / 2 * std::cos(a), cy + h / 2 * std::sin(a)});
  }
  return pie;
}

std::vector<PointF> Box(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Both ends have the same colour, which lets the gradient fill paint a flat face; the ends are
// kept apart so that the line has a direction.
platform::DC::LinearGradient Solid(std::uint32_t color) {
  return {{0, 0}, {1, 0}, color & 0xFFFFFF, color & 0xFFFFFF};
}

// The line of a bevel's gradient: top to bottom on a wide element, left to
// right on a tall one, else corner to corner.
platform::DC::LinearGradient LGB_GetRect(Rect inner, std::uint32_t c1, std::uint32_t c2) {
  // The minimum and maximum put right a rectangle turned inside out by shrinking, and the extra
  // pixel on each side keeps the gradient line from having no length. For a 100 x 40 element the
  // sides are 102 and 42, and 71.4 > 42 gives a top to bottom line.
  Rect g{std::min(inner.left, inner.right) - 1, std::min(inner.top, inner.bottom) - 1,
         std::max(inner.left, inner.right) + 1, std::max(inner.top, inner.bottom) + 1};
  const double w = g.width();
  const double h = g.height();
  if (w * 0.7 > h) return {{0, double(g.top)}, {0, double(g.bottom)}, c1, c2};
  if (w < h * 0.7) return {{double(g.left), 0}, {double(g.right), 0}, c1, c2};
  return {{double(g.left), double(g.top)}, {double(g.right), double(g.bottom)}, c1, c2};
}

Rect Shrunk(Rect r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

}  // namespace

// The limit is where the sum reaches full brightness, 192 + 63 = 255, so the shade has no jump
// there. Color3D_LGray does the same with 240 + 15.
std::uint32_t Color3D_Light(std::uint32_t color) {
  return PerChannel(color, [](unsigned c) { return c > 192 ? 255u : c + 63; });
}
std::uint32_t Color3D_LGray(std::uint32_t color) {
  return PerChannel(color, [](unsigned c) { return c > 240 ? 255u : c + 15; });
}
std::uint32_t Color3D_Face_(std::uint32_t color) { return color & 0xFFFFFF; }
std::uint32_t Color3D_DGray(std::uint32_t color) {
  return PerChannel(color, [](unsigned c) { return 2 * c / 3; });
}
std::uint32_t Color3D_Dark_(std::uint32_t color) {
  return PerChannel(color, [](unsigned c) { return c / 2; });
}

Rect Rect_Outer_(Rect rect) { return Ring(rect, 2, 2, 2, 2); }
Rect Rect_RB_Out(Rect rect) { return Ring(rect, 2, 2, 2, 2); }
Rect Rect_LT_Out(Rect rect) { return Ring(rect, 2, 2, 1, 1); }
Rect Rect_Inner_(Rect rect) { return Ring(rect, 1, 1, 1, 1); }
Rect Rect_RB_In_(Rect rect) { return Ring(rect, 1, 1, 1, 1); }
Rect Rect_LT_In_(Rect rect) { return Ring(rect, 1, 1, 0, 0); }
Rect Rect_Face__(Rect rect) { return Ring(rect, 0, 0, 0, 0); }

std::uint32_t LGB_GetColor(std::uint32_t baseColor, unsigned edge, unsigned pos) {
  using Shade = std::uint32_t (*)(std::uint32_t);
  static constexpr Shade raised[5] = {Color3D_Light, Color3D_LGray, nullptr, Color3D_DGray,
                                      Color3D_Dark_};
  static constexpr Shade etched[5] = {Color3D_Dark_, Color3D_DGray, nullptr, Color3D_DGray,
                                      Color3D_Dark_};
  static constexpr Shade bump[5] = {Color3D_Light, Color3D_LGray, nullptr, Color3D_LGray,
                                    Color3D_Light};
  static constexpr Shade sunken[5] = {Color3D_Dark_, Color3D_DGray, nullptr, Color3D_LGray,
                                      Color3D_Light};
  const Shade* table = edge == kEdgeRaised   ? raised
                       : edge == kEdgeEtched ? etched
                       : edge == kEdgeBump   ? bump
                       : edge == kEdgeSunken ? sunken
                                             : nullptr;
  // Position 3 has a null entry and yields the base colour unchanged. A raised edge on 0x808080
  // gives 0xBFBFBF at position 1 (128 + 63 = 191) and 0x404040 at position 5.
  if (table == nullptr || pos < 1 || pos > 5 || table[pos - 1] == nullptr) return baseColor;
  return table[pos - 1](baseColor);
}

int FillEllipse(platform::DC* pDC, const Rect rect, std::uint32_t brushColor) {
  return FillWithoutOutline(pDC, brushColor, [&] { pDC->Ellipse(rect); });
}

int FillRoundRect(platform::DC* pDC, const Rect rect, std::uint32_t brushColor,
                  const platform::Point point) {
  return FillWithoutOutline(pDC, brushColor, [&] {
    pDC->RoundRect(rect.left, rect.top, rect.right, rect.bottom, point.x, point.y);
  });
}

int FillRoundRect(platform::DC* pDC, const Rect rect, const platform::DC::LinearGradient& lgo,
                  const platform::Point round) {
  if (pDC == nullptr) return 1;
  const double width = rect.right - rect.left;
  const double height = rect.bottom - rect.top;
  const double w = std::min<double>(round.x, width);
  const double h = std::min<double>(round.y, height);
  const double l = rect.left;
  const double t = rect.top;
  const double r = rect.right;
  const double b = rect.bottom;
  std::vector<std::vector<PointF>> figures;
  // Each pie is a wedge from the centre of its corner ellipse, and the two boxes form a cross
  // between them. For a 100 x 40 rectangle at the origin with corners of 20 x 20, the boxes cover
  // y 9 to 31 over the full width and x 9 to 91 over the full height. Corners as large as the
  // rectangle make the pies meet as one ellipse.
  if (w != 0 || h != 0) {
    figures.push_back(QuarterPie(l, t, w, h, 180));
    figures.push_back(QuarterPie(r - w, t, w, h, 270));
    figures.push_back(QuarterPie(l, b - h, w, h, 90));
    figures.push_back(QuarterPie(r - w, b - h, w, h, 0));
    // One pixel of overlap keeps seams from showing between the pieces.
    figures.push_back(Box(l, t + h / 2 - 1, width, height - h + 2));
    figures.push_back(Box(l + w / 2 - 1, t, width - w + 2, height));
  } else {
    figures.push_back(Box(l, t, width, height));
  }
  pDC->FillSmooth(figures, lgo);
  return 1;
}

int FillRoundRect(platform::DC* pDC, const Rect rect, std::uint32_t rgb, unsigned edge,
                  const platform::Point edgeWH, const platform::Point round, int face) {
  if (IsSupportedGDIPlus() == 0) {
    // Rect3D knows only raised and sunken, so every edge kind but raised is drawn sunken here.
    if (round.x == 0)
      return Rect3D(pDC, &rect, rgb, edge == kEdgeRaised ? 85 : 68, edgeWH.x, edgeWH.y);
    if (round.x == round.y) return DrawEdgeRoundRect(pDC, rect, rgb, edge, round);
    return DrawEdgeEllipse(pDC, rect, rgb, edge);
  }
  int rw = std::min(round.x, rect.right - rect.left);
  int rh = std::min(round.y, rect.bottom - rect.top);
  // Equal corner sizes stay circular after capping: 50 x 50 in a 100 x 40 rectangle becomes 40 x
  // 40, not 50 x 40. DrawEdgeEllipse passes unequal sizes to avoid this, so that its corners
  // stretch to the full width and height.
  if (round.x == round.y) rw = rh = std::min(rw, rh);
  const Rect inner = Shrunk(rect, 1, 1);
  const platform::DC::LinearGradient outer =
      LGB_GetRect(inner, LGB_GetColor(rgb, edge, 1), LGB_GetColor(rgb, edge, 5));
  const platform::DC::LinearGradient band =
      LGB_GetRect(inner, LGB_GetColor(rgb, edge, 2), LGB_GetColor(rgb, edge, 4));
  const platform::DC::LinearGradient face_fill = Solid(LGB_GetColor(rgb, edge, 3));
  const bool has_edge = edgeWH.x != 0 || edgeWH.y != 0;
  // The outer band takes the element's corners too: with square corners it
  // would paint a rectangle around a bevelled ellipse, which the plain
  // drawing of the same element never does.
  if (face != 0 && has_edge) FillRoundRect(pDC, inner, outer, {rw, rh});
  Rect face_rect = inner;
  // The fills go from the outside in, each covering the middle of the one before. For (0, 0, 100,
  // 40) with a 5 x 5 edge the left sides are at 1, 3 and 6.
  if (has_edge) {
    FillRoundRect(pDC, Shrunk(inner, edgeWH.x / 2, edgeWH.y / 2), band, {rw, rh});
    face_rect = Shrunk(inner, edgeWH.x, edgeWH.y);
  }
  if (face != 0) FillRoundRect(pDC, face_rect, face_fill, {rw, rh});
  return 1;
}

namespace {

// The five stacked shapes of a bevel drawn with plain shapes.
template <typename Fill>
int StackedBevel(std::uint32_t col, unsigned edge, Rect rect, Fill&& fill) {
  // The order of the fills makes the edge. The second shape ends one pixel short at the right and
  // bottom, so the first shows there; the third starts one pixel further in, so the second shows
  // at the left and top. The inner pair repeats this one pixel deeper and the face covers the
  // rest.
  const std::uint32_t light = Color3D_Light(col);
  const std::uint32_t lgray = Color3D_LGray(col);
  const std::uint32_t dgray = Color3D_DGray(col);
  const std::uint32_t dark = Color3D_Dark_(col);
  switch (edge) {
    case kEdgeRaised:
      fill(Rect_RB_Out(rect), dark), fill(Rect_LT_Out(rect), light);
      fill(Rect_RB_In_(rect), dgray), fill(Rect_LT_In_(rect), lgray);
      break;
    case kEdgeEtched:
      fill(Rect_RB_Out(rect), light), fill(Rect_LT_Out(rect), dark);
      fill(Rect_RB_In_(rect), dgray), fill(Rect_LT_In_(rect), lgray);
      break;
    case kEdgeBump:
      fill(Rect_RB_Out(rect), dark), fill(Rect_LT_Out(rect), light);
      fill(Rect_RB_In_(rect), lgray), fill(Rect_LT_In_(rect), dgray);
      break;
    case kEdgeSunken:
      fill(Rect_RB_Out(rect), light), fill(Rect_LT_Out(rect), dark);
      fill(Rect_RB_In_(rect), lgray), fill(Rect_LT_In_(rect), dgray);
      break;
    default:
      fill(Rect_RB_Out(rect), dgray);
      fill(Rect_RB_In_(rect), lgray);
      break;
  }
  fill(Rect_Face__(rect), col);
  return 1;
}

std::uint32_t EdgeColor(std::uint32_t col, unsigned edge) {
  if (col <= 0xFFFFFF) return col;
  return platform::GetSysColor(edge == kEdgeSunken ? platform::COLOR_HIGHLIGHT
                                                   : platform::COLOR_BTNFACE);
}

}  // namespace

int DrawEdgeEllipse(platform::DC* pDC, const Rect rect, std::uint32_t col, unsigned edge) {
  col = EdgeColor(col, edge);
  // The size 2000 x 1000 is cut down to the element, which turns the round rectangle into an
  // ellipse.
  if (IsSupportedGDIPlus() != 0)
    return FillRoundRect(pDC, rect, col, edge, {5, 5}, {2000, 1000}, 1);
  return StackedBevel(col, edge, rect, [&](Rect r, std::uint32_t c) { FillEllipse(pDC, r, c); });
}

int DrawEdgeRoundRect(platform::DC* pDC, const Rect rect, std::uint32_t col, unsigned edge,
                      const platform::Point round_) {
  col = EdgeColor(col, edge);
  if (IsSupportedGDIPlus() != 0) return FillRoundRect(pDC, rect, col, edge, {5, 5}, round_, 1);
  // The plain way uses one radius for both directions, the smallest of the four values: 30 x 20
  // corners in a 100 x 40 rectangle give 20.
  const int r = std::min(std::min(round_.x, rect.right - rect.left),
                         std::min(round_.y, rect.bottom - rect.top));
  return StackedBevel(col, edge, rect, [&](Rect ring, std::uint32_t c) {
    FillRoundRect(pDC, ring, c, {r, r});
  });
}

int Rect3D(platform::DC* pDC, const Rect* rect, std::uint32_t rgb, int status, int rect_W,
           int rect_H) {
  if (pDC == nullptr || rect == nullptr) return 1;
  if (IsSupportedGDIPlus() != 0) {
    return FillRoundRect(pDC, *rect, rgb, status == 85 ? kEdgeRaised : kEdgeSunken,
                         {rect_W, rect_H}, {0, 0}, 1);
  }
  pDC->FillRect(*rect, platform::Brush(rgb & 0xFFFFFF));
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  // An element too narrow for both side bevels stays a flat rectangle.
  if (width < 2 * rect_W) return 1;
  const int W = rect_W;
  // A low element gets thinner bevels so that top and bottom do not meet: height 8 with rect_H 5
  // gives 3.
  const int H = height < 2 * rect_H ? std::abs(height) / 2 - 1 : rect_H;
  const int l = rect->left;
  const int t = rect->top;
  const int r = rect->right;
  const int b = rect->bottom;
  // Two L-shaped bands share slanted joints at the bottom left and top right corners. With W and H
  // 5 on a 100 x 40 rectangle at the origin, the joints run from (0, 40) to (5, 35) and from (100,
  // 0) to (95, 5).
  const platform::Point top_left[] = {{l, b},         {l, t},         {r, t},
                                      {r - W, t + H}, {l + W, t + H}, {l + W, b - H}};
  const platform::Point bottom_right[] = {{l, b},         {r, b},         {r, t},
                                          {r - W, t + H}, {r - W, b - H}, {l + W, b - H}};
  // Status must be 85 or 68: this way tests for 68, the smooth way above for 85.
  const bool sunken = status == 68;
  FillWithoutOutline(pDC, sunken ? Color3D_Dark_(rgb) : Color3D_Light(rgb),
                     [&] { pDC->Polygon(top_left); });
  FillWithoutOutline(pDC, sunken ? Color3D_Light(rgb) : Color3D_Dark_(rgb),
                     [&] { pDC->Polygon(bottom_right); });
  return 1;
}

int IsSupportedGDIPlus() {
  static const int use = [] {
    Env suite(Profile::GetReg_Common().c_str());
    Profile program(L"");
    const int common = int(suite.GetInt(L"GDIPlus", L"UseGDIPlus", 1));
    const int local = int(program.GetInt(L"GDIPlus", L"UseGDIPlus", 1));
    // Either switch is enough, so smooth drawing is off only when both are 0. A changed setting
    // takes effect in the next process.
    return common != 0 || local != 0 ? 1 : 0;
  }();
  return use;
}
