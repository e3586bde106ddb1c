// The packager's small view pieces: its eye controller, which repaints the
// picture when the eye dialog changed the eye, and the placing of a child
// window against the anchored edges of its parent's client area (the
// picture area follows the dialog's left, right and bottom edges).
#pragma once

#include "platform/rect.h"
#include "view/eye_change.h"

class EyeChg : public view::EyeChange {
 public:
  using view::EyeChange::Init;
  int Init(view::ViewWindow* wnd, const Eye& eye) override;
  // Repaints the whole picture (erasing it), which renders the new eye; 1.
  int CommandChg() override;

 private:
  view::ViewWindow* m_window = nullptr;
};

// Window anchors, combined by or.
inline constexpr unsigned W_anchor_left = 0x1000;
inline constexpr unsigned W_anchor_top = 0x0100;
inline constexpr unsigned W_anchor_right = 0x0010;
inline constexpr unsigned W_anchor_bottom = 0x0001;

// A margin in millimetres as pixels at dpi, truncated (0.5 mm at 96 DPI is 1).
int Fit_MarginPixels(double millimetres, double dpi);
// Where the child goes: its own place (in the parent's client coordinates)
// and size, each anchored edge moved to the client's edge inset by that
// edge's margin.
platform::Rect Fit_Rect(const platform::Rect& client, const platform::Rect& child, unsigned anchors,
                        const platform::Rect& margins);
