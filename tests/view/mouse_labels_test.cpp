/*
 * Checks the trackers that show a text at the pointer: measured distances, offsets and angles, and
 * texts carried along while they are being placed. Each case wraps a tracker in a factory, has it
 * follow one pointer position and compares the single text figure left on show. Most trackers get
 * a null scale, so that their coordinates are pixels; one test passes a real scale to measure in
 * model units. The last test goes on to paint the figure and looks at what was drawn.
 */
#include "view/mouse_labels.h"

#include <gtest/gtest.h>

#include "platform/recording_dc.h"
#include "tracker_support.h"

namespace {

using namespace quenta_test;
using view::Figure;
using view::FigureKind;
using view::FigureText;
using view::Mouse0;
using view::ViewWindow;

template <class T>
MakeTracker Measure(const P2& p1) {
  // The point is captured by value, because the factory is called after the temporary it was made
  // from may be gone.
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<T>(w, nullptr, p1, 0, 0u);
  };
}

MakeTracker Angle(const P2& vertex, const P2& leg) {
  return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
    return std::make_unique<view::MouseAngl>(w, nullptr, vertex, leg, 0, 0u);
  };
}

// The one text a label tracker shows.
FigureText TextAfter(const MakeTracker& make, platform::Point cursor) {
  const std::vector<Figure> shown = Track(make, {cursor});
  // An ASSERT macro cannot be used in a function that returns a value, so the failure is recorded
  // and an empty text returned, which then fails the caller's comparisons too.
  if (shown.size() != 1 || shown[0].kind != FigureKind::Text) {
    ADD_FAILURE() << "no text";
    return {};
  }
  return shown[0].text;
}

TEST(MouseLabels, MeasuringLabelsBesideThePointer) {
  struct Case {
    const char* name;
    MakeTracker make;
    platform::Point cursor;
    std::wstring label;
    P2 centre;
  };
  const P2 a(100, 100);
  // The centre lies 10 pixels per character to the side of the pointer: right for Dist and Angl,
  // left for DAxy and DRxy. Vertically it is 10 up for Dist and DAxy, 10 down for DRxy and 30 up
  // for Angl. So "30 40", five characters at (70, 60), is centred on (20, 50). Angles run
  // anticlockwise on the screen from the leg.
  const Case cases[] = {
      // 3.6 pixels, truncated; the label's centre moves right with its length.
      {"Dist", Measure<view::MouseDist>(a), {103, 102}, L"3", {113, 92}},
      {"Dist two digits", Measure<view::MouseDist>(a), {130, 140}, L"50", {150, 130}},
      {"Dist on p1", Measure<view::MouseDist>(a), {100, 100}, L"0", {110, 90}},
      {"DAxy", Measure<view::MouseDAxy>(a), {70, 60}, L"30 40", {20, 50}},
      {"DRxy", Measure<view::MouseDRxy>(a), {70, 60}, L"-30 -40", {0, 70}},
      {"DRxy on p1", Measure<view::MouseDRxy>(a), {100, 100}, L"0 0", {70, 110}},
      {"Angl on the leg", Angle(a, {200, 100}), {150, 100}, L"0", {160, 70}},
      {"Angl", Angle(a, {200, 100}), {100, 50}, L"90", {120, 20}},
      {"Angl", Angle(a, {200, 100}), {100, 150}, L"270", {130, 120}},
      // A little past the leg: just below a full turn, never negative.
      {"Angl past the leg", Angle(a, {200, 100}), {150, 101}, L"359", {180, 71}},
  };
  for (const Case& c : cases) {
    const FigureText t = TextAfter(c.make, c.cursor);
    EXPECT_EQ(t.str, c.label) << c.name;
    EXPECT_EQ(t.at, c.centre) << c.name;
    EXPECT_EQ(t.face, L"ＭＳ ゴシック") << c.name;
    EXPECT_EQ(t.ch, 20) << c.name;
    EXPECT_EQ(t.weight, 500) << c.name;
  }
}

TEST(MouseLabels, DistanceInModelUnits) {
  Scale scale;  // about 10 pixels a unit
  scale.Set(Ri4(0, 300, 400, 0), 0, 0, 40, 30);
  const P2 p1 = scale.Sp(Pi2(100, 100));
  // At exactly 10 pixels a unit this is 39 pixels, or 3.9 units: a label in pixels would read 39
  // and a rounded one 4.
  const int right = 100 + int(3.95 * scale.S());
  const FigureText t = TextAfter(
      [&](ViewWindow* w) { return std::make_unique<view::MouseDist>(w, &scale, p1, 0, 0u); },
      {right, 100});
  EXPECT_EQ(t.str, L"3");  // 3.9 units and more
}

TEST(MouseLabels, CarriedTexts) {
  view::MouseTextStyle style{0, L"AB", P2(0, 30), P2(10, 0), L"", 700};
  // `kind` is a null pointer passed only for its type and is not dereferenced. MouseText takes no
  // base point, so `pb` goes unused for it.
  auto make = [&](auto* kind, const P2& pb, const view::MouseTextStyle& s) -> MakeTracker {
    using T = std::remove_pointer_t<decltype(kind)>;
    return [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
      if constexpr (std::is_same_v<T, view::MouseText>)
        return std::make_unique<T>(w, nullptr, P2(5, 0), s, 0, 0u);
      else
        return std::make_unique<T>(w, nullptr, P2(5, 0), s, pb, 0, 0u);
    };
  };
  struct Case {
    const char* name;
    MakeTracker make;
    platform::Point cursor;
    P2 at;
    double rx;
  };
  const P2 pb(100, 100);
  // The text's own offset is (5, 0). Text adds it to the pointer; the others first turn it to the
  // direction from pb to the pointer, then add it to pb (TxRS), to the midpoint (TxRM) or to the
  // pointer (TxRE). With the pointer at (200, 100) that gives x = 105, 155 and 205.
  const Case cases[] = {
      {"Text", make((view::MouseText*)nullptr, pb, style), {100, 100}, {105, 100}, 0},
      {"TxRS", make((view::MouseTxRS*)nullptr, pb, style), {200, 100}, {105, 100}, 0},
      {"TxRM", make((view::MouseTxRM*)nullptr, pb, style), {200, 100}, {155, 100}, 0},
      {"TxRE", make((view::MouseTxRE*)nullptr, pb, style), {200, 100}, {205, 100}, 0},
      // Towards a pointer below pb: the offset turns down the screen and the
      // text turns clockwise on it.
      {"TxRE down", make((view::MouseTxRE*)nullptr, pb, style), {100, 200}, {100, 205}, -90},
      // On pb the direction is that of coinciding points, -90 degrees.
      {"TxRS on pb", make((view::MouseTxRS*)nullptr, pb, style), {100, 100}, {100, 95}, 90},
  };
  for (const Case& c : cases) {
    const FigureText t = TextAfter(c.make, c.cursor);
    EXPECT_NEAR(t.at.x, c.at.x, 1e-9) << c.name;
    EXPECT_NEAR(t.at.y, c.at.y, 1e-9) << c.name;
    // The style's own angle of 10 comes on top of the turn, so "TxRE down" ends at -80.
    EXPECT_NEAR(t.rx, c.rx + 10, 1e-9) << c.name;
    EXPECT_EQ(t.ry, 0) << c.name;
    EXPECT_EQ(t.str, L"AB") << c.name;
    EXPECT_EQ(t.face, L"ＭＳ ゴシック") << c.name;  // an empty face is the labels' face
    EXPECT_EQ(t.ch, 30) << c.name;
    EXPECT_EQ(t.cw, 0) << c.name;
    EXPECT_EQ(t.weight, 700) << c.name;
  }
  view::MouseTextStyle empty = style;
  empty.str.clear();
  // An empty string leaves no figure at all, rather than a text figure with nothing in it.
  EXPECT_TRUE(Track(make((view::MouseText*)nullptr, pb, empty), {{100, 100}}).empty());
}

TEST(MouseLabels, ThePaintDrawsTheGlyphOutlinesAtTheLabel) {
  // The tracker is given the window's address and the mouse owns the tracker, so the window is
  // declared first and outlives both.
  FakeWindow window;
  view::Mouse mouse;
  mouse.Add(std::make_unique<view::MouseDist>(&window, nullptr, P2(100, 100), 0, 0u));
  mouse.Move(&window, {200, 100});
  platform::RecordingDC dc;
  window.Figures().Paint(dc, window.ClientRect());
  EXPECT_NE(dc.Listing().find("PolyPolygon"), std::string::npos) << dc.Listing();
  // "100" centred on (230, 90), 20 pixels high.
  const platform::Rect box = dc.DrawnBox();
  // The distance is 100, and its three characters put the centre 30 pixels right of the pointer at
  // (200, 100) and 10 above it.
  EXPECT_NEAR((box.left + box.right) / 2, 230, 2);
  EXPECT_NEAR((box.top + box.bottom) / 2, 90, 2);
  EXPECT_LE(box.bottom - box.top, 20);
  mouse.Del(&window);
}

}  // namespace
