/*
 * Walks and edits menu trees held as nested vectors, and holds the pointer to the main menu's
 * owner. Menu_IsAllGrayed has that owner refresh the items before it reads them, and an owner can
 * do the refresh through UpdateMenuItems. The text helpers split an item's text and turn its label
 * into the toolkit's form.
 */
#include "view/menu.h"

#include <algorithm>
#include <utility>

namespace view {

namespace {

MenuOwner* g_mainMenuOwner = nullptr;

std::wstring trim_blanks(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// A lone "&" marks the mnemonic; "&&" is a literal ampersand.
bool has_mnemonic(const std::wstring& label) {
  // Pairs are skipped whole: "A&&B" has no mnemonic, "&&&F" has one at F, and a trailing "&" does
  // not count.
  for (std::size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != L'&') continue;
    if (label[i + 1] != L'&') return true;
    ++i;
  }
  return false;
}

}  // namespace

const MenuItem* FindMenuItem(const Menu& menu, int command) {
  for (const MenuItem& item : menu) {
    if (item.command == command) return &item;
    if (item.IsPopup()) {
      if (const MenuItem* found = FindMenuItem(item.submenu, command)) return found;
    }
  }
  return nullptr;
}

MenuItem* FindMenuItem(Menu& menu, int command) {
  return const_cast<MenuItem*>(FindMenuItem(std::as_const(menu), command));
}

int DeleteMenuCommand(Menu& menu, int command) {
  // Erasing comes first, so the sub-menus of deleted items are not searched and their items are
  // not in the count. Pointers from FindMenuItem into a changed level no longer hold.
  int deleted =
      int(std::erase_if(menu, [command](const MenuItem& i) { return i.command == command; }));
  for (MenuItem& item : menu) {
    if (item.IsPopup()) deleted += DeleteMenuCommand(item.submenu, command);
  }
  return deleted;
}

MenuOwner* MainMenuOwner() { return g_mainMenuOwner; }

MenuOwner* SetMainMenuOwner(MenuOwner* owner) { return std::exchange(g_mainMenuOwner, owner); }

void UpdateMenuItems(Menu& menu, const std::function<void(CommandUi&)>& update) {
  for (MenuItem& item : menu) {
    if (item.IsSeparator() || item.IsPopup()) continue;
    // A fresh CommandUi per item keeps one command's answers from reaching the next.
    CommandUi ui(item.command, item.ownerDrawn);
    update(ui);
    if (ui.Enabled()) item.grayed = !*ui.Enabled();
    if (ui.Check()) item.checked = *ui.Check() != 0;
    if (ui.Radio()) item.radio = *ui.Radio();
    if (ui.Text() && !item.ownerDrawn) item.text = *ui.Text();
  }
}

int Menu_IsAllGrayed(Menu* menu) {
  if (menu == nullptr) return 0;
  if (MenuOwner* owner = MainMenuOwner()) owner->InitMenuPopup(*menu);
  return std::all_of(menu->begin(), menu->end(), [](const MenuItem& item) { return item.grayed; })
             ? 1
             : 0;
}

MenuText SplitMenuText(const std::wstring& text) {
  const auto tab = text.find(L'\t');
  if (tab == std::wstring::npos) return {trim_blanks(text), {}};
  // The second part still starts with the tab, which the trimming removes.
  return {trim_blanks(text.substr(0, tab)), trim_blanks(text.substr(tab))};
}

std::wstring ToolkitLabel(const std::wstring& label) {
  const bool own = has_mnemonic(label);
  std::wstring out;
  out.reserve(label.size() + 1);
  for (wchar_t c : label) {
    if (c == L'\036') {
      // Code 30 is \036: "(\036I\037x)" becomes "(&Ix)", while a label with its own mnemonic just
      // loses both codes.
      if (!own) out += L'&';
    } else if (c != L'\037') {
      out += c;
    }
  }
  return out;
}

}  // namespace view
