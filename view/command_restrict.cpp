/*
 * Applies process-wide lists of command ids to menus, tool bars and dialogs. A table fills the
 * lists, one flag often feeding a menu list and its dialog counterpart, and the CmdRestrict
 * functions then read them to change the object they are given. The menu walks recurse into
 * sub-menus and run from the last item to the first, so that erasing an item does not shift those
 * still to be visited. The changes are made in place and nothing here records the earlier state,
 * so clearing the lists does not undo them.
 */
#include "view/command_restrict.h"

#include <algorithm>

namespace view {

CmdList CmdR_Gray;
CmdList CmdR_Delete;
CmdList CmdR_DlgDisable;
CmdList CmdR_DlgHide;
CmdList CmdR_Spare;
CmdList CmdR_ToolHide;

namespace {

std::uint32_t id_of(const MenuItem& item) { return static_cast<std::uint32_t>(item.command); }

bool is_window_list(std::uint32_t id) { return id >= 0xFF00 && id <= 0xFF08; }
bool is_recent_file(std::uint32_t id) { return id >= 0xE110 && id <= 0xE11F; }

bool listed(const CmdList& list, std::uint32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// One pass of the separator trim from the last item to the first.
void trim_backward(Menu& menu) {
  bool nextWasSeparator = false;
  // Testing before decrementing keeps the unsigned index from wrapping and covers an empty menu.
  for (std::size_t i = menu.size(); i-- > 0;) {
    MenuItem& item = menu[i];
    const std::uint32_t id = id_of(item);
    // These entries count as ordinary items: they end a run of separators and are never removed.
    if (is_recent_file(id) || is_window_list(id)) {
      nextWasSeparator = false;
      continue;
    }
    if (item.IsSeparator()) {
      // The size is read afresh because it shrinks. In A, sep, sep the last goes first, then the
      // other has become last and goes too.
      const bool drop = i + 1 == menu.size() || i == 0 || nextWasSeparator;
      // Set before the erase, after which the item reference is no longer valid.
      nextWasSeparator = true;
      if (drop) menu.erase(menu.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (item.IsPopup()) Menu_TrimSeparators(&item.submenu);
    nextWasSeparator = false;
  }
}

// The second pass: separators left at either end go.
void trim_ends(Menu& menu) {
  // The first pass can leave one separator in front: in sep, sep, A the second is kept and the
  // first dropped as item 0, giving sep, A. The count is fixed here, so indexes beyond a shrunken
  // menu are skipped.
  const std::size_t count = menu.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= menu.size()) continue;
    MenuItem& item = menu[i];
    const std::uint32_t id = id_of(item);
    if (is_recent_file(id) || is_window_list(id)) continue;
    if (item.IsSeparator()) {
      if (i == 0 || i + 1 == menu.size()) menu.erase(menu.begin() + std::ptrdiff_t(i));
    } else if (item.IsPopup()) {
      Menu_TrimSeparators(&item.submenu);
    }
  }
}

}  // namespace

// The pointer leads into the items vector and is valid only until that vector grows or shrinks.
DialogItem* Dialog::GetDlgItem(int id) {
  const auto it =
      std::find_if(items.begin(), items.end(), [id](const DialogItem& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Needed before loading a table that is to replace the current one, since CmdRestrict_SetTable
// only appends.
int CmdRestrict_Clear() {
  for (CmdList* list :
       {&CmdR_Gray, &CmdR_Delete, &CmdR_DlgDisable, &CmdR_DlgHide, &CmdR_Spare, &CmdR_ToolHide}) {
    list->clear();
  }
  return 1;
}

int CmdRestrict_SetTable(std::span<const CmdRestrictRecord> table) {
  for (const CmdRestrictRecord& row : table) {
    if (row.command == 0) break;
    if (row.gray != 0) {
      CmdR_Gray.push_back(row.command);
      CmdR_DlgDisable.push_back(row.command);
    }
    if (row.remove != 0) {
      CmdR_Delete.push_back(row.command);
      CmdR_DlgHide.push_back(row.command);
    }
    if (row.spare != 0) CmdR_Spare.push_back(row.command);
    if (row.toolHide != 0) CmdR_ToolHide.push_back(row.command);
  }
  return 1;
}

int CmdRestrict_Menu(Menu* menu) {
  if (menu == nullptr) return 0;
  // Deleting comes first, so its all-grayed test does not see what CmdR_Gray adds in this call.
  // Dead pop-ups are judged after graying, and separators are trimmed last because deletions leave
  // them doubled or at an edge.
  Menu_DeleteIDs(menu, CmdR_Delete, 1);
  Menu_GrayIDs(menu, CmdR_Gray);
  Menu_GrayDeadPopups(menu);
  Menu_TrimSeparators(menu);
  return 1;
}

int CmdRestrict_MainMenu() {
  MenuOwner* owner = MainMenuOwner();
  if (owner == nullptr) return 1;
  // With 0 a pop-up goes only when it is listed or left empty, not for being all grayed.
  if (Menu* menu = owner->MainMenu()) Menu_DeleteIDs(menu, CmdR_Delete, 0);
  Menu_TrimSeparators(owner->MainMenu());
  return 1;
}

int CmdRestrict_ToolBar(ToolBar* toolBar) {
  ToolBar_HideIDs(toolBar, CmdR_Delete);
  ToolBar_HideIDs(toolBar, CmdR_ToolHide);
  if (toolBar == nullptr) return 1;
  for (const std::uint32_t id : CmdR_Gray) {
    // SetTable never stores 0, but the lists are public and can be filled elsewhere.
    if (id == 0) continue;
    if (ToolButton* button = toolBar->FindButton(int(id))) button->enabled = false;
  }
  return 1;
}

int CmdRestrict_Dialog(Dialog* dialog) {
  if (dialog == nullptr) return 1;
  for (const std::uint32_t id : CmdR_DlgHide) {
    if (id == 0) continue;
    if (DialogItem* item = dialog->GetDlgItem(int(id))) item->visible = false;
  }
  for (const std::uint32_t id : CmdR_DlgDisable) {
    if (id == 0) continue;
    DialogItem* item = dialog->GetDlgItem(int(id));
    if (item == nullptr) continue;
    // For example, style 0x50010009 gives 9, an automatic radio button.
    const std::uint32_t type = item->style & 0xF;
    const bool radio = type == DialogItem::kRadioButton || type == DialogItem::kAutoRadioButton;
    // A checked radio button stays enabled: its group keeps a choice.
    if (radio && item->checked) continue;
    item->enabled = false;
  }
  return 1;
}

int ToolBar_HideIDs(ToolBar* toolBar, const CmdList& list) {
  if (toolBar == nullptr) return 0;
  for (const std::uint32_t id : list) {
    if (id == 0) continue;
    if (ToolButton* button = toolBar->FindButton(int(id))) button->hidden = true;
  }
  return 1;
}

int Menu_DeleteIDs(Menu* menu, const CmdList& list, int dropGrayedPopups) {
  if (menu == nullptr) return 0;
  for (std::size_t i = menu->size(); i-- > 0;) {
    MenuItem& item = (*menu)[i];
    const std::uint32_t id = id_of(item);
    // A pop-up whose own id is skipped here is not walked either. Recent-file entries are not
    // exempt from deletion.
    if (id == 0 || is_window_list(id)) continue;
    if (listed(list, id)) {
      menu->erase(menu->begin() + std::ptrdiff_t(i));
      continue;
    }
    if (!item.IsPopup()) continue;
    // The sub-menu is handled first, so a pop-up emptied by this call is erased in the same walk,
    // and its parent after it if that is then empty.
    Menu_DeleteIDs(&item.submenu, list, dropGrayedPopups);
    if (item.submenu.empty() || (dropGrayedPopups != 0 && Menu_IsAllGrayed(&item.submenu) != 0)) {
      menu->erase(menu->begin() + std::ptrdiff_t(i));
    }
  }
  return 1;
}

int Menu_GrayIDs(Menu* menu, const CmdList& list) {
  if (menu == nullptr) return 0;
  for (std::size_t i = menu->size(); i-- > 0;) {
    MenuItem& item = (*menu)[i];
    const std::uint32_t id = id_of(item);
    if (id == 0 || is_recent_file(id) || is_window_list(id)) continue;
    if (listed(list, id)) item.grayed = true;
    if (item.IsPopup()) Menu_GrayIDs(&item.submenu, list);
  }
  return 1;
}

int Menu_GrayDeadPopups(Menu* menu) {
  if (menu == nullptr) return 0;
  for (std::size_t i = menu->size(); i-- > 0;) {
    MenuItem& item = (*menu)[i];
    if (!item.IsPopup()) continue;
    // Inner pop-ups are settled first, because their grayed state counts when the outer one is
    // judged.
    Menu_GrayDeadPopups(&item.submenu);
    // Assigned in both directions: a pop-up grayed by id is enabled again if something in it can
    // still be chosen.
    item.grayed = Menu_IsAllGrayed(&item.submenu) != 0;
  }
  return 1;
}

int Menu_TrimSeparators(Menu* menu) {
  if (menu == nullptr) return 0;
  trim_backward(*menu);
  trim_ends(*menu);
  return 1;
}

}  // namespace view
