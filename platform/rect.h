// Points, sizes and rectangles in whole units (pixels or logical units), as
// windows and drawing contexts count them.
#pragma once

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A point between whole units, for smooth (antialiased) drawing.
struct PointF {
  double x = 0;
  double y = 0;
  bool operator==(const PointF&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

// Right and bottom lie just outside: (0, 0, 2, 2) holds four pixels.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // As the window system counts it: no area, or right/bottom before left/top.
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
