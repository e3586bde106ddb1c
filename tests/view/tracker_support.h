// Running a tracker as a controller would, for the trackers' tests: the
// figures it leaves on the screen, and the figures the tests expect.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_window.h"
#include "view/mouse.h"

namespace quenta_test {

using MakeTracker = std::function<std::unique_ptr<view::Mouse0>(view::ViewWindow*)>;

// Registers the tracker, moves the pointer through the points and returns
// the figures on the screen after the last move; ending the tracker must
// leave nothing behind.
inline std::vector<view::Figure> Track(const MakeTracker& make,
                                       const std::vector<platform::Point>& moves) {
  FakeWindow window;
  view::Mouse mouse;
  mouse.Add(make(&window));
  for (const platform::Point& p : moves) mouse.Move(&window, p);
  std::vector<view::Figure> shown = window.Figures().Shown();
  mouse.Del(&window);
  EXPECT_TRUE(window.Figures().Empty());
  return shown;
}

inline view::Figure Fig(view::FigureKind kind, std::vector<platform::Point> points) {
  return view::Figure{kind, std::move(points)};
}
inline view::Figure Line(int x0, int y0, int x1, int y1) {
  return Fig(view::FigureKind::Line, {{x0, y0}, {x1, y1}});
}
inline view::Figure Ellipse(int l, int t, int r, int b) {
  return Fig(view::FigureKind::Ellipse, {{l, t}, {r, b}});
}
inline view::Figure Rect(int l, int t, int r, int b) {
  return Fig(view::FigureKind::Rectangle, {{l, t}, {r, b}});
}
// The centre mark of circles and picked points.
inline view::Figure Dot(int x, int y) { return Ellipse(x - 1, y - 1, x + 1, y + 1); }

// The figures as text: kind and points of each.
inline std::string Describe(const std::vector<view::Figure>& figures) {
  std::ostringstream os;
  for (const view::Figure& f : figures) {
    os << "\n    kind " << int(f.kind) << ":";
    for (const platform::Point& p : f.points) os << " (" << p.x << "," << p.y << ")";
  }
  return os.str();
}

// The same figures in the same order, each point within one pixel: the
// geometry runs in doubles and the device truncates.
inline ::testing::AssertionResult NearFigures(const std::vector<view::Figure>& got,
                                              const std::vector<view::Figure>& want) {
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i) {
    same = got[i].kind == want[i].kind && got[i].points.size() == want[i].points.size();
    for (std::size_t k = 0; same && k < got[i].points.size(); ++k)
      same = std::abs(got[i].points[k].x - want[i].points[k].x) <= 1 &&
             std::abs(got[i].points[k].y - want[i].points[k].y) <= 1;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(got) << "\n  expected" << Describe(want);
}

}  // namespace quenta_test
