#include "view/mouse_lines.h"

#include <gtest/gtest.h>

#include <numbers>

#include "settings/env.h"
#include "tracker_support.h"

namespace {

using namespace quenta_test;
using view::Figure;
using view::FigureKind;
using view::Mouse0;
using view::ViewWindow;

constexpr double kPi = std::numbers::pi;

template <class T, class... A>
MakeTracker Make(A... args) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<T>(w, nullptr, args..., 0, 0u);
  };
}

P2A Points(std::initializer_list<P2> points) {
  P2A pa;
  for (const P2& p : points) pa.Add(p);
  return pa;
}

struct Case {
  const char* name;
  MakeTracker make;
  platform::Point cursor;
  std::vector<Figure> shown;
};

TEST(MouseLines, FiguresFollowThePointer) {
  const P2 a(100, 100);
  // One segment listed twice and an odd last point.
  const P2A twice = Points({{0, 0}, {10, 0}, {0, 0}, {10, 0}, {5, 5}});
  const P2A slanted = Points({{0, 0}, {10, 20}});
  const P2A bar = Points({{0, 0}, {10, 0}});
  const Case cases[] = {
      {"LinH", Make<view::MouseLinH>(a), {150, 130}, {Line(100, 100, 150, 100)}},
      {"LinV", Make<view::MouseLinV>(a), {150, 130}, {Line(100, 100, 100, 130)}},
      {"LinS 0 is LinH", Make<view::MouseLinS>(a, 0.0), {150, 130}, {Line(100, 100, 150, 100)}},
      {"LinS pi/2 is LinV",
       Make<view::MouseLinS>(a, kPi / 2),
       {150, 130},
       {Line(100, 100, 100, 130)}},
      // The diagonal rising to the right on the screen.
      {"LinS pi/4", Make<view::MouseLinS>(a, kPi / 4), {150, 100}, {Line(100, 100, 125, 75)}},
      // On the start point: a square of side `width` about it.
      {"LinR on p1",
       Make<view::MouseLinR>(a, 10.0),
       {100, 100},
       {Fig(FigureKind::Polyline, {{95, 105}, {95, 95}, {105, 95}, {105, 105}, {95, 105}})}},
      {"LinR",
       Make<view::MouseLinR>(a, 10.0),
       {150, 100},
       {Fig(FigureKind::Polyline, {{95, 95}, {155, 95}, {155, 105}, {95, 105}, {95, 95}})}},
      {"LinF",
       Make<view::MouseLinF>(P2(5, 0), P2(0, 0), P2(10, 10)),
       {50, 50},
       {Line(55, 50, 65, 60)}},
      {"LinM",
       Make<view::MouseLinM>(a, P2(-10, 0), P2(10, 0)),
       {200, 100},
       {Line(140, 100, 160, 100)}},
      {"LnRS",
       Make<view::MouseLnRS>(a, P2(0, 0), P2(20, 0)),
       {100, 200},
       {Line(100, 100, 100, 120)}},
      {"LnRM",
       Make<view::MouseLnRM>(a, P2(0, 0), P2(20, 0)),
       {100, 200},
       {Line(100, 150, 100, 170)}},
      {"LnRE",
       Make<view::MouseLnRE>(a, P2(0, 0), P2(20, 0)),
       {100, 200},
       {Line(100, 200, 100, 220)}},
      {"SLin",
       Make<view::MouseSLin>(Points({{10, 10}, {50, 10}})),
       {50, 60},
       {Line(10, 10, 50, 10), Line(50, 10, 50, 60), Dot(10, 10), Dot(50, 10), Dot(50, 60)}},
      {"SLin empty", Make<view::MouseSLin>(P2A()), {50, 60}, {Dot(50, 60)}},
      {"Spln empty", Make<view::MouseSpln>(P2A()), {50, 60}, {Dot(50, 60)}},
      // The repeated segment is drawn once and stays visible.
      {"LinA", Make<view::MouseLinA>(twice), {100, 50}, {Line(100, 50, 110, 50)}},
      {"LinA without extent", Make<view::MouseLinA>(Points({{5, 5}})), {100, 50}, {}},
      // Drawn twice: it cancels itself, as inverting strokes would.
      {"LnAM", Make<view::MouseLnAM>(twice, P2(0, 0)), {100, 50}, {}},
      {"LnAM", Make<view::MouseLnAM>(bar, P2(0, 0)), {100, 50}, {Line(50, 25, 60, 25)}},
      {"LARS", Make<view::MouseLARS>(bar, a), {100, 150}, {Line(100, 100, 100, 110)}},
      {"LARM", Make<view::MouseLARM>(bar, a), {100, 150}, {Line(100, 125, 100, 135)}},
      {"LARE", Make<view::MouseLARE>(bar, a), {100, 150}, {Line(100, 150, 100, 160)}},
      // Grown from pb into the pointer's quadrant, mirrored there.
      {"LAKA right below",
       Make<view::MouseLAKA>(slanted, a),
       {120, 140},
       {Line(100, 100, 120, 140)}},
      {"LAKA left below", Make<view::MouseLAKA>(slanted, a), {80, 140}, {Line(100, 100, 80, 140)}},
      {"LAKA left above", Make<view::MouseLAKA>(slanted, a), {80, 60}, {Line(100, 100, 80, 60)}},
      {"LAKA right above", Make<view::MouseLAKA>(slanted, a), {110, 60}, {Line(100, 100, 120, 60)}},
      {"LAKA flat", Make<view::MouseLAKA>(bar, a), {120, 140}, {}},
      {"LAKC", Make<view::MouseLAKC>(slanted, a), {110, 120}, {Line(90, 80, 110, 120)}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(NearFigures(Track(c.make, {c.cursor}), c.shown)) << c.name;
}

TEST(MouseLines, ModelPointsAreMappedAndSegmentsScaled) {
  Scale scale;  // about 10 pixels a unit, y up
  scale.Set(Ri4(0, 300, 400, 0), 0, 0, 40, 30);
  const Pi2 o = scale.Ps(P2(0, 0));
  const std::vector<Figure> shown = Track(
      [&](ViewWindow* w) {
        return std::make_unique<view::MouseLinF>(w, &scale, P2(1, 0), P2(0, 0), P2(2, 1), 0, 0u);
      },
      {{50, 50}});
  // The segment rides on the pointer, scaled but not shifted by the mapping.
  const Pi2 s = scale.PsF(P2(1, 0)), e = scale.PsF(P2(3, 1));
  EXPECT_EQ(shown, (std::vector<Figure>{Line(50 + s.x, 50 + s.y, 50 + e.x, 50 + e.y)}));
  EXPECT_GT(s.x, 5);

  const std::vector<Figure> polyline = Track(
      [&](ViewWindow* w) {
        return std::make_unique<view::MouseSLin>(w, &scale, Points({{0, 0}}), 0, 0u);
      },
      {{50, 50}});
  EXPECT_TRUE(NearFigures(polyline, {Line(o.x, o.y, 50, 50), Dot(o.x, o.y), Dot(50, 50)}));

  // A pattern drawn from its upper left corner in model units (y up) grows
  // down the screen towards a pointer below pb, and is mirrored up towards
  // one above it.
  const P2 pb = scale.Sp(Pi2(100, 100));
  const MakeTracker grow = [&](ViewWindow* w) {
    return std::make_unique<view::MouseLAKA>(w, &scale, Points({{0, 0}, {10, -20}}), pb, 0, 0u);
  };
  EXPECT_TRUE(NearFigures(Track(grow, {{120, 140}}), {Line(100, 100, 120, 140)}));
  EXPECT_TRUE(NearFigures(Track(grow, {{80, 60}}), {Line(100, 100, 80, 60)}));
}

// Short segments of large patterns are left out by the setting
// "Mouse" / "DrawLineMin" (squared pixels, 1 to 100).
TEST(MouseLines, DrawLineMinThinsLargePatterns) {
  // 16 segments: 15 of length 2 and one of length 10, spread apart.
  auto pattern = [](int segments) {
    P2A pa;
    for (int i = 0; i < segments; ++i) {
      pa.Add(P2(0, i * 5));
      pa.Add(P2(i == 0 ? 10 : 2, i * 5));
    }
    return pa;
  };
  struct Thin {
    int lineMin;
    int segments;
    std::size_t shown;
  };
  for (const Thin& t :
       {Thin{0, 16, 16}, Thin{5, 16, 1}, Thin{100, 16, 1}, Thin{101, 16, 16}, Thin{5, 15, 15}}) {
    Env(Profile::GetReg_Common().c_str()).SetInt(L"Mouse", L"DrawLineMin", t.lineMin);
    for (const MakeTracker& make : {Make<view::MouseLinA>(pattern(t.segments)),
                                    Make<view::MouseLARS>(pattern(t.segments), P2(100, 100))})
      EXPECT_EQ(Track(make, {{100, 200}}).size(), t.shown) << t.lineMin << " " << t.segments;
    // The turned patterns anchored elsewhere draw every segment.
    EXPECT_EQ(Track(Make<view::MouseLARE>(pattern(t.segments), P2(100, 100)), {{100, 200}}).size(),
              std::size_t(t.segments));
  }
  Env(Profile::GetReg_Common().c_str()).SetInt(L"Mouse", L"DrawLineMin", 0);
}

}  // namespace
