// Placing a child window inside its parent's client area by anchored
// edges: stretched to the anchored edges (Fit) or moved to them keeping its
// size, centred between two opposite anchored edges (Move). An anchor is a
// mask: 0x1 left, 0x10 top, 0x100 right, 0x1000 bottom.
#pragma once

#include "platform/rect.h"

class wxWindow;

namespace WinPos {

// Each member not 0 marks that edge as anchored.
platform::Rect GetAnchorFlag(long anchor);

// The target's new rectangle in the parent's client coordinates, after it
// was moved there; the empty rectangle, and nothing moved, without a
// parent or a target.
platform::Rect Fit(wxWindow* parent, wxWindow* target, const platform::Rect& anchor,
                   const platform::Rect& margin);
platform::Rect Fit(wxWindow* parent, wxWindow* target, long anchor, const platform::Rect& margin);
platform::Rect Fit(wxWindow* parent, wxWindow* target, long anchor, long margin);
platform::Rect Move(wxWindow* parent, wxWindow* target, const platform::Rect& anchor,
                    const platform::Rect& margin);
platform::Rect Move(wxWindow* parent, wxWindow* target, long anchor, const platform::Rect& margin);
platform::Rect Move(wxWindow* parent, wxWindow* target, long anchor, long margin);

}  // namespace WinPos
