// Rubber-band figures over a window's picture. A tracker "draws" a figure by
// toggling it here: a figure toggled an odd number of times is on the
// screen, an even number of times off it, as inverting strokes would leave
// it. The paint draws the model picture first and then every figure that is
// on, inverting, so no toolkit needs to draw outside its paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "platform/dc.h"
#include "platform/rect.h"

namespace view {

enum class FigureKind {
  Line,          // points[0] to points[1]
  Rectangle,     // hollow, corners points[0] and points[1]
  CrossHair,     // a horizontal and a vertical line through points[0] over the client area
  InvertedCell,  // the pixels from points[0] (left, top) to points[1] (right, bottom) inverted
  Ellipse,       // hollow, in the box with corners points[0] and points[1]
  Polyline,      // through all points, in order
  Text,          // the glyph outlines of `text`
};

// A text drawn as the outlines of its TrueType glyphs: character height ch,
// width cw (0: the face's own), turned by rx and slanted by ry degrees, its
// box centred on `at` (pixels); tate non-zero writes vertically.
struct FigureText {
  P2 at;
  int tate = 0;
  std::wstring str;
  int ch = 0;
  int cw = 0;
  double rx = 0.0;
  double ry = 0.0;
  std::wstring face;
  int weight = 0;

  bool operator==(const FigureText&) const = default;
};

struct Figure {
  FigureKind kind = FigureKind::Line;
  std::vector<platform::Point> points;
  std::uint32_t penStyle = 0;  // platform PS_ style
  int penWidth = 1;
  std::uint32_t penColor = 0;  // 0x00BBGGRR
  FigureText text{};           // Text only

  bool operator==(const Figure&) const = default;
};

class FigureOverlay {
 public:
  // Draws the figure once more: puts it on when it was off, else takes it off.
  void Toggle(const Figure& figure);
  // Toggled an odd number of times. Only those are kept: pairs cancel.
  bool IsShown(const Figure& figure) const;
  // All toggles ever made.
  long Toggles() const { return toggles_; }
  // The figures that are on, in the order they came on.
  std::vector<Figure> Shown() const;
  bool Empty() const { return shown_.empty(); }
  // Draws every figure that is on over the picture, inverting, in a client
  // area of the given size.
  void Paint(platform::DC& dc, const platform::Rect& client) const;

 private:
  std::vector<Figure> shown_;
  long toggles_ = 0;
};

}  // namespace view
