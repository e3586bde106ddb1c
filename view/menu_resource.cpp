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
  return it == r.menus.end() ? nullptr : &it->second;
}

int PopupMenu(ViewWindow* wnd, int idr, platform::Point clientPoint, int, unsigned) {
  const std::vector<MenuItem>* menu = FindMenuResource(idr);
  if (menu == nullptr || menu->empty() || menu->front().submenu.empty() || wnd == nullptr) return 0;
  const int chosen = wnd->PopupMenu(menu->front().submenu, clientPoint);
  if (chosen != 0) wnd->PostCommand(chosen);
  return 1;
}

}  // namespace view
