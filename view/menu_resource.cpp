/*
 * Stores menu tables by number behind a mutex and runs pop-ups from them. PopupMenu looks a table
 * up, copies its first pop-up, lets the window show it and posts the choice back. Menu_IsAllGrayed
 * stands apart and works on whatever MenuStates it is given.
 */
#include "view/menu_resource.h"

#include <map>
#include <mutex>

namespace view {

namespace {

struct MenuResources {
  std::mutex mutex;
  std::map<int, std::vector<MenuItem>> menus;
};

// The programs' menu tables stand where a module's resources stand.
MenuResources& Resources() {
  static MenuResources resources;
  return resources;
}

void MarkDefault(std::vector<MenuItem>& items, int command) {
  for (MenuItem& item : items) {
    // Writes true or false on each item, so an old default is cleared; an item with a sub-menu is
    // never the default.
    item.isDefault = item.submenu.empty() && item.command == command;
    MarkDefault(item.submenu, command);
  }
}

}  // namespace

void SetMenuResource(int idr, std::vector<MenuItem> menu) {
  MenuResources& r = Resources();
  const std::lock_guard lock(r.mutex);
  r.menus[idr] = std::move(menu);
}

const std::vector<MenuItem>* FindMenuResource(int idr) {
  MenuResources& r = Resources();
  const std::lock_guard lock(r.mutex);
  const auto it = r.menus.find(idr);
  // The pointer outlives the lock: std::map keeps entries in place as others are added, but
  // registering idr again replaces the contents behind it.
  return it == r.menus.end() ? nullptr : &it->second;
}

int PopupMenu(ViewWindow* wnd, int idr, platform::Point clientPoint, int defaultID, unsigned) {
  const std::vector<MenuItem>* menu = FindMenuResource(idr);
  if (menu == nullptr || menu->empty() || menu->front().submenu.empty() || wnd == nullptr) return 0;
  // A copy, so marking the default leaves the registered table as it was.
  std::vector<MenuItem> popup = menu->front().submenu;
  if (defaultID != 0) MarkDefault(popup, defaultID);
  const int chosen = wnd->PopupMenu(popup, clientPoint);
  if (chosen != 0) wnd->PostCommand(chosen);
  return 1;
}

int Menu_IsAllGrayed(MenuStates* menu, const MenuStatesUpdate& mainWindowUpdate) {
  if (menu == nullptr) return 0;
  if (mainWindowUpdate) mainWindowUpdate(*menu);
  // A count of -1 or 0 starts the index below zero, which skips the loop and gives 1.
  for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i) {
    if ((menu->GetMenuState(i) & MF_GRAYED) == 0) return 0;
  }
  return 1;
}

}  // namespace view
