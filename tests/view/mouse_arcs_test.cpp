#include "view/mouse_arcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tracker_support.h"

namespace {

using namespace quenta_test;
using view::Figure;
using view::FigureKind;
using view::Mouse0;
using view::ViewWindow;

template <class T>
MakeTracker Make(const P2& p1, const P2& p2 = P2(0, 0), const P2& p0 = P2(0, 0)) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    if constexpr (std::is_base_of_v<view::Mouse2, T>)
      return std::make_unique<T>(w, nullptr, p0, p1, p2, 0, 0u);
    else
      return std::make_unique<T>(w, nullptr, p0, p1, 0, 0u);
  };
}

TEST(MouseArcs, Circles) {
  struct Case {
    const char* name;
    MakeTracker make;
    platform::Point cursor;
    std::vector<Figure> shown;
  };
  const Case cases[] = {
      {"Crcl", Make<view::MouseCrcl>({100, 100}), {140, 100}, {Ellipse(100, 80, 140, 120)}},
      {"CrcC",
       Make<view::MouseCrcC>({100, 100}),
       {100, 130},
       {Ellipse(70, 70, 130, 130), Dot(100, 100)}},
      // A fixed size that is not square: an ellipse about the pointer plus p0.
      {"CrcF",
       Make<view::MouseCrcF>({40, 20}, {}, {10, 0}),
       {100, 100},
       {Ellipse(90, 90, 130, 110)}},
      {"Crc3",
       Make<view::MouseCrc3>({100, 50}, {150, 100}),
       {100, 150},
       {Ellipse(50, 50, 150, 150), Dot(100, 100)}},
      // No circle through three points on a line: only the centre mark, at
      // the client origin.
      {"Crc3 on a line", Make<view::MouseCrc3>({100, 100}, {200, 100}), {150, 100}, {Dot(0, 0)}},
      // The centre slides along the bisector x = 100 to the pointer's row.
      {"CrcM",
       Make<view::MouseCrcM>({70, 100}, {130, 100}),
       {160, 140},
       {Ellipse(50, 90, 150, 190), Dot(100, 140)}},
      {"CrcM on one point",
       Make<view::MouseCrcM>({100, 100}, {100, 100}),
       {130, 140},
       {Ellipse(80, 90, 180, 190), Dot(130, 140)}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(NearFigures(Track(c.make, {c.cursor}), c.shown)) << c.name;
}

// The single polyline of an arc tracker and the centre mark after it.
struct Arc {
  std::vector<platform::Point> points;
  std::vector<Figure> rest;
};

Arc ArcAfter(const MakeTracker& make, platform::Point cursor) {
  std::vector<Figure> shown = Track(make, {cursor});
  Arc arc;
  if (shown.empty() || shown[0].kind != FigureKind::Polyline) {
    ADD_FAILURE() << "no arc";
    return arc;
  }
  arc.points = shown[0].points;
  arc.rest.assign(shown.begin() + 1, shown.end());
  return arc;
}

bool Near(platform::Point p, platform::Point q, int d = 1) {
  return std::abs(p.x - q.x) <= d && std::abs(p.y - q.y) <= d;
}

TEST(MouseArcs, ArcByCentreWalksFromThePointerToTheEnd) {
  // On the arc end: the radius, a full circle and the line to the end.
  Arc full = ArcAfter(Make<view::MouseArcC>({100, 100}, {150, 100}), {150, 100});
  ASSERT_EQ(full.points.size(), 1 + 73 + 1u);
  EXPECT_EQ(full.points.front(), (platform::Point{100, 100}));
  EXPECT_EQ(full.points[1], (platform::Point{150, 100}));
  EXPECT_TRUE(Near(full.points[19], {100, 150}));  // 90 degrees: clockwise on the screen
  EXPECT_EQ(full.points.back(), (platform::Point{150, 100}));

  // A span of about 11.5 degrees: vertices at 0, 5 and 10, then the end.
  const P2 end = P2(100, 100) + P2(50 * std::cos(0.2), 50 * std::sin(0.2));
  Arc part = ArcAfter(Make<view::MouseArcC>({100, 100}, end), {130, 100});
  ASSERT_EQ(part.points.size(), 5u);
  EXPECT_TRUE(Near(part.points[1], {150, 100}));
  EXPECT_EQ(part.points.back(), (platform::Point{int(end.x), int(end.y)}));

  // The pointer's radius, and no line to the end.
  Arc radius = ArcAfter(Make<view::MouseAcRC>({100, 100}, end), {130, 100});
  ASSERT_EQ(radius.points.size(), 4u);
  EXPECT_EQ(radius.points[1], (platform::Point{130, 100}));
  EXPECT_TRUE(Near(radius.points.back(), {100 + int(30 * std::cos(10 * std::numbers::pi / 180)),
                                          100 + int(30 * std::sin(10 * std::numbers::pi / 180))}));
}

TEST(MouseArcs, ArcsThroughThePointerOrWithASlidingCentre) {
  struct Case {
    const char* name;
    MakeTracker make;
    platform::Point cursor;
    platform::Point through;  // a point the arc passes
    int side;                 // the arc's side of the chord y = 100: -1 above, 1 below
  };
  const Case cases[] = {
      {"ArcP above", Make<view::MouseArcP>({50, 100}, {150, 100}), {100, 50}, {100, 50}, -1},
      {"ArcP below", Make<view::MouseArcP>({50, 100}, {150, 100}), {100, 150}, {100, 150}, 1},
      {"ArcE", Make<view::MouseArcE>({50, 100}, {100, 50}), {150, 100}, {100, 50}, -1},
      {"Arc3", Make<view::MouseArc3>({100, 150}, {150, 100}), {50, 100}, {100, 150}, 1},
      // The centre follows the pointer; the arc lies across the chord from it.
      {"ArcM centre below",
       Make<view::MouseArcM>({50, 100}, {150, 100}),
       {100, 130},
       {100, 71},
       -1},
      {"ArcM centre above", Make<view::MouseArcM>({50, 100}, {150, 100}), {100, 70}, {100, 129}, 1},
      {"ArcM half circle", Make<view::MouseArcM>({50, 100}, {150, 100}), {100, 100}, {100, 150}, 1},
  };
  for (const Case& c : cases) {
    const Arc arc = ArcAfter(c.make, c.cursor);
    ASSERT_GE(arc.points.size(), 3u) << c.name;
    EXPECT_TRUE(std::ranges::any_of(arc.points, [&](platform::Point p) {
      return Near(p, c.through, 2);
    })) << c.name;
    EXPECT_TRUE(std::ranges::all_of(arc.points, [&](platform::Point p) {
      return (p.y - 100) * c.side >= -1;
    })) << c.name;
    EXPECT_EQ(arc.rest.size(), 1u) << c.name;  // the centre mark
  }
  // No arc through three points on a line: only the centre mark at the origin.
  EXPECT_EQ(Track(Make<view::MouseArcP>({50, 100}, {150, 100}), {{100, 100}}),
            (std::vector<Figure>{Dot(0, 0)}));
}

}  // namespace
