// Command restriction lists: process-wide lists of command identifiers,
// filled from a table, that delete or gray menu items (and gray pop-ups left
// with nothing to choose, and drop the separators left doubled or at an
// edge), hide or disable tool-bar buttons and hide or disable dialog items.
// No program calls them yet; they are part of the library's interface.
// User-interface thread only; the lists are not locked.
#pragma once

#include "view/menu.h"
#include "view/tool_bar.h"

#include <cstdint>
#include <span>
#include <vector>

namespace view {

using CmdList = std::vector<std::uint32_t>;

// Identifiers in the order added (twice added, twice kept).
extern CmdList CmdR_Gray;        // menu items grayed, tool-bar buttons disabled
extern CmdList CmdR_Delete;      // menu items deleted, tool-bar buttons hidden
extern CmdList CmdR_DlgDisable;  // dialog items disabled
extern CmdList CmdR_DlgHide;     // dialog items hidden
extern CmdList CmdR_Spare;       // read by none of these functions
extern CmdList CmdR_ToolHide;    // tool-bar buttons hidden

// One row of a restriction table: a flag counts when it is not 0. A row of
// command 0 ends the table.
struct CmdRestrictRecord {
  std::uint32_t command = 0;
  std::uint32_t gray = 0;    // CmdR_Gray and CmdR_DlgDisable
  std::uint32_t remove = 0;  // CmdR_Delete and CmdR_DlgHide
  std::uint32_t spare = 0;   // CmdR_Spare
  std::uint32_t toolHide = 0;
};

// A dialog's controls as the restrictions see them.
struct DialogItem {
  static constexpr std::uint32_t kRadioButton = 4;      // BS_RADIOBUTTON
  static constexpr std::uint32_t kAutoRadioButton = 9;  // BS_AUTORADIOBUTTON

  int id = 0;
  std::uint32_t style = 0;  // the button type in the low four bits
  bool checked = false;
  bool visible = true;
  bool enabled = true;
};

struct Dialog {
  std::vector<DialogItem> items;
  // The first control of the id, or null.
  DialogItem* GetDlgItem(int id);
};

// Empties the six lists; 1.
int CmdRestrict_Clear();
// Appends the table's identifiers to the lists of their flags (nothing is
// cleared first), up to the first row of command 0; 1.
int CmdRestrict_SetTable(std::span<const CmdRestrictRecord> table);
// Deletes (dropping pop-ups left all grayed), grays, grays dead pop-ups and
// trims separators; 0 for a null menu, else 1.
int CmdRestrict_Menu(Menu* menu);
// Deletes the restricted items of the main window's menu and trims its
// separators; 1.
int CmdRestrict_MainMenu();
// Hides the deleted and tool-hidden buttons, disables the grayed ones; 1,
// also for a null bar.
int CmdRestrict_ToolBar(ToolBar* toolBar);
// Hides the hidden items and disables the disabled ones, except a checked
// radio button; 1.
int CmdRestrict_Dialog(Dialog* dialog);

// Hides the bar's buttons of the listed commands; 0 for a null bar, else 1.
int ToolBar_HideIDs(ToolBar* toolBar, const CmdList& list);

// The menu walks, from the last item to the first and into sub-menus; each
// leaves separators, the window-list entries 0xFF00-0xFF08 and (except the
// deleting walk) the recent-file entries 0xE110-0xE11F alone. 0 for a null
// menu, else 1.
// Deletes the listed items, then a pop-up whose sub-menu is left empty or,
// with dropGrayedPopups, all grayed once the main window has updated it.
int Menu_DeleteIDs(Menu* menu, const CmdList& list, int dropGrayedPopups);
int Menu_GrayIDs(Menu* menu, const CmdList& list);
// Grays each pop-up whose items are all grayed once the main window has
// updated them (an empty one too), and enables the others.
int Menu_GrayDeadPopups(Menu* menu);
// Shrinks every run of separators to one and drops those at either end.
int Menu_TrimSeparators(Menu* menu);

}  // namespace view
