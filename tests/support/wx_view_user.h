// A user's round on a program's view, on the display: zoom in on the
// middle (１点拡大 and a click), then right-click the view and choose
// 全体表示 from its menu. The pictures of each step are kept beside `keep`
// (a path without its ".png").
#pragma once

#include "tests/support/wx_user.h"
#include "view/view_msg.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <string>

namespace quenta_test {

// How many pixels of two pictures of one size differ; -1 for other sizes.
inline long DifferentPixels(const wxImage& a, const wxImage& b) {
  if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
  long count = 0;
  const unsigned char* p = a.GetData();
  const unsigned char* q = b.GetData();
  for (long i = 0; i < long(a.GetWidth()) * a.GetHeight() * 3; i += 3)
    if (p[i] != q[i] || p[i + 1] != q[i + 1] || p[i + 2] != q[i + 2]) ++count;
  return count;
}

struct ViewRound {
  wxImage before, zoomed, menu, fitted;
};

// The desktop places a new frame a moment after it is mapped (and may size
// it then): a round starts once the view's size has held for longer than
// that.
inline void WaitForASteadySize(wxWindow& window) {
  wxSize last = window.GetClientSize();
  for (int held = 0, round = 0; held < 45 && round < 300; ++round) {
    Wait(1);
    const wxSize now = window.GetClientSize();
    held = now == last ? held + 1 : 0;
    last = now;
  }
}

inline ViewRound ZoomThenFitFromTheMenu(WxViewWindow& view, const std::string& keep) {
  ViewRound round;
  WaitForASteadySize(view);
  view.Refresh();
  Wait();
  round.before = DisplayShot(view, keep + "_before.png");
  view.Dispatch(view::ViewMsg::Cmd(40004));  // １点拡大, then a click
  wxUIActionSimulator user;
  const wxSize size = view.GetClientSize();
  user.MouseMove(view.ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
  Wait(5);
  user.MouseClick();
  Wait();
  round.zoomed = DisplayShot(view, keep + "_zoomed.png");
  ChooseFromContextMenu(view, {size.x / 4, size.y / 4}, 'f',
                        [&] { round.menu = DisplayShot(view, keep + "_menu.png"); });
  Wait();
  round.fitted = DisplayShot(view, keep + "_fitted.png");
  return round;
}

// The zoom showed more of the model, the menu stood over it, and 全体表示
// brought back the picture from before the zoom.
inline void ExpectZoomedThenFitted(const ViewRound& round) {
  EXPECT_GT(DifferentPixels(round.before, round.zoomed), 500);
  EXPECT_GT(DifferentPixels(round.zoomed, round.menu), 500);
  EXPECT_LT(DifferentPixels(round.before, round.fitted), 100);
}

}  // namespace quenta_test
