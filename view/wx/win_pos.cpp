/*
 * Computes a window's new rectangle from anchored edges and margins, and applies it. The overloads
 * turn masks and single margins into rectangles and end in Place, which measures the target in the
 * parent's client coordinates, edits that rectangle and converts it for the target's own parent.
 * The rectangle returned stays in the coordinates of the parent passed in.
 */
#include "view/wx/win_pos.h"

#include <wx/window.h>

namespace {

enum class Placing { Fit, Move };

platform::Rect Place(wxWindow* parent, wxWindow* target, const platform::Rect& anchor,
                     const platform::Rect& m, Placing how) {
  if (parent == nullptr || target == nullptr) return {};
  // Where the target stands, in the parent's client coordinates.
  const wxRect screen = target->GetScreenRect();
  const wxPoint at = parent->ScreenToClient(screen.GetPosition());
  platform::Rect r{at.x, at.y, at.x + screen.width, at.y + screen.height};
  const wxSize client = parent->GetClientSize();
  const platform::Rect c{0, 0, client.x, client.y};
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // Fit sets the anchored edges alone, so the size follows from them: in a client area 400 wide,
  // left and right anchored with margins of 10 give 10 to 390.
  if (how == Placing::Fit) {
    if (anchor.top != 0) r.top = c.top + m.top;
    if (anchor.left != 0) r.left = c.left + m.left;
    if (anchor.bottom != 0) r.bottom = c.bottom - m.bottom;
    if (anchor.right != 0) r.right = c.right - m.right;
  } else {
    if (anchor.top != 0) r.top = c.top + m.top, r.bottom = r.top + h;
    if (anchor.left != 0) r.left = c.left + m.left, r.right = r.left + w;
    if (anchor.bottom != 0) r.bottom = c.bottom - m.bottom, r.top = r.bottom - h;
    if (anchor.right != 0) r.right = c.right - m.right, r.left = r.right - w;
    // Opposite anchors replace what the lines above set, and the margins no longer count: with a
    // client width of 400 and w = 100, mid is 200 and the target spans 150 to 250.
    if (anchor.left != 0 && anchor.right != 0) {
      const int mid = (c.right - c.left) / 2;
      r.left = mid - w / 2;
      r.right = mid + w / 2;
    }
    if (anchor.top != 0 && anchor.bottom != 0) {
      const int mid = (c.bottom - c.top) / 2;
      r.top = mid - h / 2;
      r.bottom = mid + h / 2;
    }
  }
  // The target's coordinates are its parent's client coordinates when the
  // parent is its own; else they go through the screen.
  wxPoint to(r.left, r.top);
  if (target->GetParent() != parent && target->GetParent() != nullptr)
    to = target->GetParent()->ScreenToClient(parent->ClientToScreen(to));
  // The flag makes wx take -1 as a real coordinate; without it, -1 means that the present value is
  // kept.
  target->SetSize(to.x, to.y, r.right - r.left, r.bottom - r.top, wxSIZE_ALLOW_MINUS_ONE);
  target->Refresh();
  return r;
}

platform::Rect Margin(long margin) { return {int(margin), int(margin), int(margin), int(margin)}; }

}  // namespace

namespace WinPos {

platform::Rect GetAnchorFlag(long anchor) {
  // Members hold the mask bit itself, not 1: 0x101 gives left 1 and right 0x100, so test them only
  // against 0.
  return {int(anchor & 0x1), int(anchor & 0x10), int(anchor & 0x100), int(anchor & 0x1000)};
}

platform::Rect Fit(wxWindow* parent, wxWindow* target, const platform::Rect& anchor,
                   const platform::Rect& margin) {
  return Place(parent, target, anchor, margin, Placing::Fit);
}
platform::Rect Fit(wxWindow* parent, wxWindow* target, long anchor, const platform::Rect& margin) {
  return Fit(parent, target, GetAnchorFlag(anchor), margin);
}
platform::Rect Fit(wxWindow* parent, wxWindow* target, long anchor, long margin) {
  return Fit(parent, target, GetAnchorFlag(anchor), Margin(margin));
}

platform::Rect Move(wxWindow* parent, wxWindow* target, const platform::Rect& anchor,
                    const platform::Rect& margin) {
  return Place(parent, target, anchor, margin, Placing::Move);
}
platform::Rect Move(wxWindow* parent, wxWindow* target, long anchor, const platform::Rect& margin) {
  return Move(parent, target, GetAnchorFlag(anchor), margin);
}
platform::Rect Move(wxWindow* parent, wxWindow* target, long anchor, long margin) {
  return Move(parent, target, GetAnchorFlag(anchor), Margin(margin));
}

}  // namespace WinPos
