/*
 * Remembers the window an eye controller must repaint, and computes child window placement from
 * anchors and margins.
 */
#include "apps/tessik/view_helpers.h"

#include "view/view_window.h"

int EyeChg::Init(view::ViewWindow* wnd, const Eye& eye) {
  m_window = wnd;
  return EyeChange::Init(wnd, eye);
}

int EyeChg::CommandChg() {
  if (m_window != nullptr) m_window->Invalidate(true);
  return 1;
}

int Fit_MarginPixels(double millimetres, double dpi) {
  // The division gives inches, then pixels: 10 mm at 96 DPI is 37.8, cut to 37.
  return int(millimetres / 0.0253996 / 1000 * dpi);
}

platform::Rect Fit_Rect(const platform::Rect& client, const platform::Rect& child, unsigned anchors,
                        const platform::Rect& margins) {
  // Edges move singly, so anchoring left and right stretches the child: client 0 to 400 with
  // margins of 5 gives 5 to 395.
  platform::Rect placed = child;
  if (anchors & W_anchor_top) placed.top = client.top + margins.top;
  if (anchors & W_anchor_left) placed.left = client.left + margins.left;
  if (anchors & W_anchor_bottom) placed.bottom = client.bottom - margins.bottom;
  if (anchors & W_anchor_right) placed.right = client.right - margins.right;
  return placed;
}
