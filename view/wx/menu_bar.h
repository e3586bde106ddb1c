// The suite's menus in a wxWidgets window: the menu model (view/menu.h)
// built into a frame's menu bar or a pop-up menu. When a menu opens, its
// owner brings the model's item states up to date and the items follow:
// enabled, checked (a radio item drawn with a round mark), label and, for
// owner-drawn items, the picture that the owner-draw menus make for them
// (eye-preset scenes, recent-file previews, tool images). GTK hides menu
// images by default; each picture item is told to show its image always.
// Menu events carry WxMenuId(command); MenuCommand gives the command back.
#pragma once

#include "view/menu.h"
#include "view/wx/command_id.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class wxFileHistory;

namespace view {

struct MenuTree;

class WxMenus : public wxEvtHandler {
 public:
  // Builds the bar of `menu` (its pop-ups are the bar's menus) into
  // `frame`; both `menu` and `owner` (null: no updates) outlive this.
  WxMenus(wxFrame* frame, Menu& menu, MenuOwner* owner);
  ~WxMenus() override;
  WxMenus(const WxMenus&) = delete;
  WxMenus& operator=(const WxMenus&) = delete;

  // Builds the bar again after the model's items were added or removed.
  void Rebuild();
  // Brings the wx menu of a model menu up to date (what opening it does).
  void Sync(wxMenu* menu);

  // A pop-up menu of `menu` with its states and pictures, for
  // wxWindow::PopupMenu, its items taken over by the owner-draw menus
  // first; the model outlives it.
  static std::unique_ptr<wxMenu> MakePopup(Menu& menu);

  wxMenuBar* Bar() const { return bar_; }

 private:
  void OnMenuOpen(wxMenuEvent& event);

  wxWeakRef<wxFrame> frame_;  // may go first
  Menu& menu_;
  MenuOwner* owner_;
  std::unique_ptr<MenuTree> tree_;
  wxMenuBar* bar_ = nullptr;  // owned by the frame
};

// The framework's plain recent-file list: 16 files from command 57616.
std::unique_ptr<wxFileHistory> MakeFrameworkFileHistory();

// Takes the measures of the menus (line height, check column, the client
// height of a maximised window, the menu font) from the display and the
// desktop's settings; WxMenus does so when it is made.
void TakeDisplayMenuMetrics();

}  // namespace view
