// The programs' menus as data: menu resources registered by number (each
// program's tables) and shown as pop-ups at a point of a view, and the test
// whether every item of a menu is grayed once the main window has updated
// the items' states.
#pragma once

#include "platform/rect.h"
#include "view/view_window.h"

#include <functional>
#include <vector>

namespace view {

// A menu item's state bits.
inline constexpr unsigned MF_GRAYED = 0x1;
inline constexpr unsigned MF_DISABLED = 0x2;

// Registers menu resource idr (its pop-ups as the items of the top level),
// replacing one of the same number.
void SetMenuResource(int idr, std::vector<MenuItem> menu);
// The menu resource, or null when none has that number.
const std::vector<MenuItem>* FindMenuResource(int idr);

// Shows the first pop-up of menu resource idr at a client point of the
// window, with defaultID (when not 0) as its default item, and posts the
// chosen command to the window, which routes it upwards when it does not
// take it. 1 when shown; 0 when the resource, its first pop-up or the
// window is missing.
int PopupMenu(ViewWindow* wnd, int idr, platform::Point clientPoint, int defaultID, unsigned flag);

// A menu as the graying test reads it.
class MenuStates {
 public:
  virtual ~MenuStates() = default;
  // -1 for a menu that is not valid.
  virtual int GetMenuItemCount() const = 0;
  // The MF_ state bits of the item at a position.
  virtual unsigned GetMenuState(int position) const = 0;
};
// The main window bringing the states of a menu's items up to date, as
// before the menu opens.
using MenuStatesUpdate = std::function<void(MenuStates&)>;

// 1 when every item is grayed after the update (also for a menu without
// items or one that is not valid), 0 when one is not or the menu is null.
// Only the grayed bit counts.
int Menu_IsAllGrayed(MenuStates* menu, const MenuStatesUpdate& mainWindowUpdate = {});

}  // namespace view
