// Every shape tracker keeps the drawing protocol of the tracker container:
// a move takes the old figure off exactly, a repaint followed by a draw
// shows it once, the pointer at the client origin hides it, and ending the
// tracker leaves every figure drawn an even number of times.
#include <gtest/gtest.h>

#include "tracker_support.h"
#include "view/mouse_arcs.h"
#include "view/mouse_labels.h"
#include "view/mouse_lines.h"
#include "view/mouse_rects.h"

namespace {

using namespace quenta_test;
using view::Mouse0;
using view::ViewWindow;

// A maker with the name that failure messages print, since one loop runs through all the trackers.
struct Named {
  const char* name;
  MakeTracker make;
};

// Wraps a tracker class in a maker that keeps copies of the arguments, so one entry can build a
// fresh tracker as often as a test needs. The window and a null pointer go in front and 0, 0u
// behind, which leaves the table only what differs: N<view::MouseLinS>("LinS", p1, turn) builds
// MouseLinS(w, nullptr, p1, 0.5, 0, 0u).
template <class T, class... A>
Named N(const char* name, A... args) {
  return {name, [=](ViewWindow* w) -> std::unique_ptr<Mouse0> {
            return std::make_unique<T>(w, nullptr, args..., 0, 0u);
          }};
}

// Both tests below run over this list, so a tracker class is covered only once it has an entry
// here.
std::vector<Named> AllTrackers() {
  const P2 o(0, 0), p1(100, 100), p2(160, 130), p3(20, 5);
  const double turn = 0.5;
  // The points repeat (10, 0) in a row and end where they began, so trackers given this pattern
  // meet both cases.
  P2A pattern;
  for (const P2& p : {P2(0, 0), P2(10, 0), P2(10, 0), P2(10, 20), P2(0, 20), P2(0, 0)})
    pattern.Add(p);
  const view::MouseTextStyle text{0, L"Ab", P2(0, 24), P2(0, 0), L"", 400};
  return {
      N<view::MouseLinH>("LinH", p1),           N<view::MouseLinV>("LinV", p1),
      N<view::MouseLinS>("LinS", p1, turn),     N<view::MouseLinR>("LinR", p1, 8.0),
      N<view::MouseLinF>("LinF", o, p3, p2),    N<view::MouseLinM>("LinM", p1, p3, p2),
      N<view::MouseLnRS>("LnRS", p1, p3, p2),   N<view::MouseLnRM>("LnRM", p1, p3, p2),
      N<view::MouseLnRE>("LnRE", p1, p3, p2),   N<view::MouseSLin>("SLin", pattern),
      N<view::MouseSpln>("Spln", pattern),      N<view::MouseLinA>("LinA", pattern),
      N<view::MouseLnAM>("LnAM", pattern, p1),  N<view::MouseLARS>("LARS", pattern, p1),
      N<view::MouseLARM>("LARM", pattern, p1),  N<view::MouseLARE>("LARE", pattern, p1),
      N<view::MouseLAKA>("LAKA", pattern, p1),  N<view::MouseLAKC>("LAKC", pattern, p1),
      N<view::MouseCrcl>("Crcl", p1),           N<view::MouseCrcC>("CrcC", p1),
      N<view::MouseCrcF>("CrcF", p3),           N<view::MouseCrc3>("Crc3", o, p1, p2),
      N<view::MouseCrcM>("CrcM", o, p1, p2),    N<view::MouseArcC>("ArcC", o, p1, p2),
      N<view::MouseAcRC>("AcRC", o, p1, p2),    N<view::MouseArc3>("Arc3", o, p1, p2),
      N<view::MouseArcE>("ArcE", o, p1, p2),    N<view::MouseArcP>("ArcP", o, p1, p2),
      N<view::MouseArcM>("ArcM", o, p1, p2),    N<view::MouseRctC>("RctC", p1),
      N<view::MouseRcKA>("RcKA", p1, turn),     N<view::MouseRcKC>("RcKC", p1, turn),
      N<view::MouseRc2H>("Rc2H", o, p1, p2),    N<view::MouseRc2V>("Rc2V", o, p1, p2),
      N<view::MousePar2>("Par2", o, p1, p2),    N<view::MousePr2H>("Pr2H", o, p1, p2),
      N<view::MousePr2V>("Pr2V", o, p1, p2),    N<view::MousePr2F>("Pr2F", p1, p2, 1.0),
      N<view::MouseP2FH>("P2FH", p1, p2, 1.0),  N<view::MouseP2FV>("P2FV", p1, p2, 1.0),
      N<view::MouseP2TH>("P2TH", o, p1, p2),    N<view::MouseP2TV>("P2TV", o, p1, p2),
      N<view::MouseP2RX>("P2RX", p1, p2, 0.3),  N<view::MouseP2RY>("P2RY", p1, p2, 0.3),
      N<view::MouseDist>("Dist", p1),           N<view::MouseDAxy>("DAxy", p1),
      N<view::MouseDRxy>("DRxy", p1),           N<view::MouseAngl>("Angl", p1, p2),
      N<view::MouseText>("Text", p3, text),     N<view::MouseTxRS>("TxRS", p3, text, p1),
      N<view::MouseTxRM>("TxRM", p3, text, p1), N<view::MouseTxRE>("TxRE", p3, text, p1),
  };
}

TEST(Trackers, EveryTrackerKeepsTheDrawingProtocol) {
  // The points differ, so a figure left over from a would show, and neither is the origin, which
  // hides the figure.
  const platform::Point a{40, 170}, b{210, 60};
  for (const Named& t : AllTrackers()) {
    // What the tracker shows when it was only ever at b.
    const std::vector<view::Figure> atB = Track(t.make, {b});
    // An empty reference would let the comparisons below pass with nothing drawn.
    EXPECT_FALSE(atB.empty()) << t.name;

    FakeWindow window;
    view::Mouse mouse;
    mouse.Add(t.make(&window));
    EXPECT_TRUE(window.Figures().Empty()) << t.name;  // nothing before the first move
    mouse.Move(&window, a);
    mouse.Move(&window, b);
    // Having been at a first must make no difference to what is shown at b.
    EXPECT_EQ(window.Figures().Shown(), atB) << t.name;
    // Drawing toggles: the move to b put the figure on, this call takes it off and the next puts
    // it on again.
    mouse.Draw(&window);  // a second draw takes it off
    EXPECT_TRUE(window.Figures().Empty()) << t.name;
    mouse.Draw(&window);  // after a repaint it comes back once
    EXPECT_EQ(window.Figures().Shown(), atB) << t.name;
    mouse.Move(&window, {0, 0});
    EXPECT_TRUE(window.Figures().Empty()) << t.name;
    // Nothing is on the screen now, so this move may draw only the new figure; taking off an old
    // one as well would put that one back on.
    mouse.Move(&window, b);
    EXPECT_EQ(window.Figures().Shown(), atB) << t.name;
    // The tracker ends while its figure is showing and has to take it off itself.
    mouse.Del(&window);
    EXPECT_TRUE(window.Figures().Empty()) << t.name;
    // A single draw without its counterpart would make the total odd.
    EXPECT_EQ(window.Figures().Toggles() % 2, 0) << t.name;
  }
}

TEST(Trackers, NoWindowDrawsNothing) {
  for (const Named& t : AllTrackers()) {
    // Made and called directly, without the container, so the tracker itself has to cope with a
    // null window and return 0.
    const std::unique_ptr<Mouse0> tracker = t.make(nullptr);
    EXPECT_EQ(tracker->Move({50, 50}, 1), 0) << t.name;
    EXPECT_EQ(tracker->Draw(), 0) << t.name;
  }
}

}  // namespace
