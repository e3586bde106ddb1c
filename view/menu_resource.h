// The programs' menus as data: menu resources registered by number (each
// program's tables), shown as pop-ups at a point of a view.
#pragma once

#include "platform/rect.h"
#include "view/view_window.h"

#include <vector>

namespace view {

// Registers menu resource idr (its pop-ups as the items of the top level),
// replacing one of the same number.
void SetMenuResource(int idr, std::vector<MenuItem> menu);
// The menu resource, or null when none has that number.
const std::vector<MenuItem>* FindMenuResource(int idr);

// Shows the first pop-up of menu resource idr at a client point of the
// window and posts the chosen command to the window, which routes it
// upwards when it does not take it. 1 when shown; 0 when the resource, its
// first pop-up or the window is missing. The desktop's menus mark no
// default item, so defaultID and flag change nothing.
int PopupMenu(ViewWindow* wnd, int idr, platform::Point clientPoint, int defaultID, unsigned flag);

}  // namespace view
