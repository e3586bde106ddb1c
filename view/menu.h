// The suite's menus as plain values, without a window toolkit: the programs'
// menu tables fill them, the owner-draw logic and the command restrictions
// walk and change them, and the toolkit adapter (view/wx/menu_bar.h) shows
// them, taking each item's state and picture from here when a menu opens.
//
// A menu is a vector of items. An item is one of
//  - a separator: command 0;
//  - a command: its identifier (1 .. 0xFFFF) and its text;
//  - a pop-up: command kPopup, its text and its sub-menu (which may be empty).
// The text is the label, optionally a tab and the accelerator text
// ("開く(&O)...\tCtrl+O"); "&" marks the mnemonic as on the classic desktop,
// and the codes 30 and 31 around a letter ("１点拡大(\036I\037ｶ)") set off a
// one-key shortcut.
#pragma once

#include "image/q_dib.h"
#include "view/command_ui.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace view {

struct MenuItem;
using Menu = std::vector<MenuItem>;

struct MenuItem {
  // The identifier of an item that opens a sub-menu, as the classic menus
  // report it.
  static constexpr int kPopup = -1;

  MenuItem() = default;
  // A separator (0), a command or, with kPopup, a pop-up of its items.
  MenuItem(int command, std::wstring text, Menu submenu = {})
      : command(command), text(std::move(text)), submenu(std::move(submenu)) {}

  int command = 0;
  std::wstring text;
  Menu submenu;  // the items of a pop-up
  // Shown disabled; a grayed item cannot be chosen.
  bool grayed = false;
  bool checked = false;
  // A round mark in place of the check mark.
  bool radio = false;
  // Starts a new column of the menu, as a menu break does (the recent files'
  // pictures stand in columns of five).
  bool newColumn = false;
  // Taken over by the owner-draw menus: the adapter shows the picture they
  // make for it, and the text stays as they keep it.
  bool ownerDrawn = false;
  // Set by the owner-draw menus for the adapter; empty: none.
  q_DIB picture;

  bool IsSeparator() const { return command == 0; }
  bool IsPopup() const { return command == kPopup; }
};

// The item of a command anywhere in the menu tree (first match, depth
// first), or null.
MenuItem* FindMenuItem(Menu& menu, int command);
const MenuItem* FindMenuItem(const Menu& menu, int command);

// Deletes every item of the command from the menu tree; the number deleted.
int DeleteMenuCommand(Menu& menu, int command);

// The window that owns the main menu (the main frame): it brings a menu's
// item states up to date before the menu shows, as the classic frame does
// when a menu is about to open.
class MenuOwner {
 public:
  virtual ~MenuOwner() = default;
  // Sets the enabled, grayed, checked and text states of the menu's items
  // from the command-update handlers.
  virtual void InitMenuPopup(Menu& menu) = 0;
  // The main menu; null when the window has none.
  virtual Menu* MainMenu() = 0;
};

// The main window's menu owner: the one last installed, else none.
MenuOwner* MainMenuOwner();
// Installs `owner` (null: none) and returns the one installed before. The
// caller keeps it alive while it is installed. User-interface thread only.
MenuOwner* SetMainMenuOwner(MenuOwner* owner);

class ScopedMainMenuOwner {
 public:
  explicit ScopedMainMenuOwner(MenuOwner& owner) : previous_(SetMainMenuOwner(&owner)) {}
  ~ScopedMainMenuOwner() { SetMainMenuOwner(previous_); }
  ScopedMainMenuOwner(const ScopedMainMenuOwner&) = delete;
  ScopedMainMenuOwner& operator=(const ScopedMainMenuOwner&) = delete;

 private:
  MenuOwner* previous_;
};

// Asks `update` for the state of every command item of the menu (not of its
// sub-menus: each is brought up to date when it opens) and sets what it
// answered: enabled, check, radio mark and, unless the item is owner-drawn,
// its text. What `update` left unset stays as the item has it. This is how
// a frame's InitMenuPopup runs its command-update handlers.
void UpdateMenuItems(Menu& menu, const std::function<void(CommandUi&)>& update);

// 1 when every item of the menu is grayed after the main window has brought
// their states up to date (also for a menu without items); 0 when one is
// not, or for a null menu.
int Menu_IsAllGrayed(Menu* menu);

// The label and the accelerator text of an item's text: split at the first
// tab, blanks trimmed from both; without a tab the whole text is the label.
struct MenuText {
  std::wstring label;
  std::wstring accelerator;
};
MenuText SplitMenuText(const std::wstring& text);

// The label as the toolkit writes it ("&" before the mnemonic): a one-key
// shortcut between the codes 30 and 31 becomes the mnemonic when the label
// has none of its own; the codes themselves are dropped.
std::wstring ToolkitLabel(const std::wstring& label);

}  // namespace view
