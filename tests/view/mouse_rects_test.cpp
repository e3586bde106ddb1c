#include "view/mouse_rects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tracker_support.h"

namespace {

using namespace quenta_test;
using view::Figure;
using view::FigureKind;
using view::Mouse0;
using view::ViewWindow;

constexpr double kPi = std::numbers::pi;

// Trackers on the base p1..p2, with an angle where the class takes one.
template <class T>
MakeTracker Base(const P2& p1, const P2& p2) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<T>(w, nullptr, P2(0, 0), p1, p2, 0, 0u);
  };
}
template <class T>
MakeTracker Base(const P2& p1, const P2& p2, double angle) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<T>(w, nullptr, p1, p2, angle, 0, 0u);
  };
}
template <class T>
MakeTracker Corner(const P2& p1, double angle) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<T>(w, nullptr, p1, angle, 0, 0u);
  };
}

// The base c1..c2, the opposite side a..b and the sides joining them.
std::vector<Figure> Quad(int x1, int y1, int x2, int y2, int ax, int ay, int bx, int by) {
  return {Line(x1, y1, x2, y2), Line(x1, y1, ax, ay), Line(x2, y2, bx, by), Line(ax, ay, bx, by)};
}

TEST(MouseRects, FiguresFollowThePointer) {
  struct Case {
    const char* name;
    MakeTracker make;
    platform::Point cursor;
    std::vector<Figure> shown;
  };
  const P2 a(100, 100);
  const Case cases[] = {
      {"RctC",
       [](ViewWindow* w) {
         return std::make_unique<view::MouseRctC>(w, nullptr, P2(100, 100), 0, 0u);
       },
       {130, 120},
       {Rect(70, 80, 130, 120), Dot(100, 100)}},
      // A square grows from p1 into the pointer's quadrant.
      {"RcKA right below",
       Corner<view::MouseRcKA>(a, kPi / 4),
       {130, 110},
       {Rect(100, 100, 130, 130)}},
      {"RcKA left below",
       Corner<view::MouseRcKA>(a, kPi / 4),
       {70, 110},
       {Rect(100, 100, 70, 130)}},
      {"RcKA left above", Corner<view::MouseRcKA>(a, kPi / 4), {90, 70}, {Rect(100, 100, 70, 70)}},
      {"RcKA right above",
       Corner<view::MouseRcKA>(a, kPi / 4),
       {130, 90},
       {Rect(100, 100, 130, 70)}},
      // Twice as wide as high, reaching the pointer along the dominant axis.
      {"RcKA 2:1",
       Corner<view::MouseRcKA>(a, std::atan2(1, 2)),
       {140, 110},
       {Rect(100, 100, 140, 120)}},
      {"RcKA flat", Corner<view::MouseRcKA>(a, kPi / 2), {130, 110}, {}},
      {"RcKC", Corner<view::MouseRcKC>(a, kPi / 4), {130, 110}, {Rect(70, 70, 130, 130)}},
      {"RcKC flat", Corner<view::MouseRcKC>(a, kPi), {130, 110}, {}},
      {"Rc2H",
       Base<view::MouseRc2H>(a, {100, 150}),
       {160, 10},
       Quad(100, 100, 100, 150, 160, 100, 160, 150)},
      {"Rc2V",
       Base<view::MouseRc2V>(a, {150, 100}),
       {10, 160},
       Quad(100, 100, 150, 100, 100, 160, 150, 160)},
      {"Par2",
       Base<view::MousePar2>(a, {140, 100}),
       {130, 150},
       Quad(100, 100, 140, 100, 110, 150, 150, 150)},
      // On the base's midpoint the opposite side falls on the base and
      // cancels it: nothing is left.
      {"Par2 on mid", Base<view::MousePar2>(a, {140, 100}), {120, 100}, {}},
      {"Pr2H",
       Base<view::MousePr2H>(a, {140, 120}),
       {150, 10},
       Quad(100, 100, 140, 120, 130, 100, 170, 120)},
      {"Pr2V",
       Base<view::MousePr2V>(a, {140, 120}),
       {10, 150},
       Quad(100, 100, 140, 120, 100, 140, 140, 160)},
      {"Pr2F square",
       Base<view::MousePr2F>(a, {200, 100}, kPi / 2),
       {150, 150},
       Quad(100, 100, 200, 100, 100, 150, 200, 150)},
      {"Pr2F 45",
       Base<view::MousePr2F>(a, {200, 100}, kPi / 4),
       {150, 150},
       Quad(100, 100, 200, 100, 50, 150, 150, 150)},
      {"Pr2F 4 degrees", Base<view::MousePr2F>(a, {200, 100}, 4 * kPi / 180), {150, 150}, {}},
      // Horizontal sides on a vertical base: the pointer's row never cuts
      // them, its column does.
      {"P2FH along", Base<view::MouseP2FH>(a, {100, 200}, kPi / 2), {150, 150}, {}},
      {"P2FV",
       Base<view::MouseP2FV>(a, {100, 200}, kPi / 2),
       {150, 170},
       Quad(100, 100, 100, 200, 150, 100, 150, 200)},
      {"P2FH",
       Base<view::MouseP2FH>(a, {200, 100}, kPi / 4),
       {150, 150},
       Quad(100, 100, 200, 100, 50, 150, 150, 150)},
      {"P2TH",
       Base<view::MouseP2TH>(a, {200, 100}),
       {170, 160},
       Quad(100, 100, 200, 100, 120, 160, 220, 160)},
      {"P2TV",
       Base<view::MouseP2TV>(a, {200, 100}),
       {170, 160},
       Quad(100, 100, 200, 100, 170, 310, 170, 10)},
      // Turned by nothing: the rectangle on the corners p1 and p2.
      {"P2RX unturned",
       Base<view::MouseP2RX>(a, {200, 150}, 0.0),
       {300, 125},
       {Fig(FigureKind::Polyline, {{100, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}})}},
      {"P2RY unturned",
       Base<view::MouseP2RY>(a, {200, 150}, 0.0),
       {150, 10},
       {Fig(FigureKind::Polyline, {{100, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}})}},
      // The top and bottom sides turned a quarter towards a pointer below.
      {"P2RX",
       Base<view::MouseP2RX>(a, {200, 150}, 0.0),
       {150, 300},
       {Fig(FigureKind::Polyline, {{150, 50}, {150, 150}, {150, 200}, {150, 100}, {150, 50}})}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(NearFigures(Track(c.make, {c.cursor}), c.shown)) << c.name;
  // Slanted by 5 degrees, the smallest slant drawn.
  EXPECT_EQ(Track(Base<view::MousePr2F>(a, {200, 100}, 5 * kPi / 180), {{150, 150}}).size(), 4u);
}

}  // namespace
