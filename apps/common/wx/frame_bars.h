// What every program's frame does with its bars: the tool bars built from
// the program's tables, the View menu's switches of the standard tool bar
// and the status bar, and commands a frame shows disabled.
#pragma once

#include "apps/common/ui_tables.h"
#include "view/menu.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <functional>
#include <span>
#include <vector>

namespace ui {

class FrameStatus;

// The frame's tool bars from their tables, in their order: the buttons
// fitted to the tool-bar settings and the display, each bar a pane of `aui`,
// on the left where its table docks it there or beside a bar that is, else
// at the top; the standard bar's Open button drops down; every button
// prompts in the status bar (`status`).
std::vector<wxAuiToolBar*> BuildFrameToolBars(wxFrame& frame, wxAuiManager& aui,
                                              FrameStatus& status,
                                              std::span<const ToolbarSpec> specs,
                                              std::span<const StringEntry> strings,
                                              std::span<const ToolFace> faces);

// The drop-down of a tool bar button (the Open button's recent files): the
// pop-up of the menu that `menu` gives, where the button's bar places it
// beside the frame's edges; nothing for an empty menu. A click on the button
// itself goes on to its command.
void DropDownMenu(wxFrame& frame, wxAuiToolBarEvent& event,
                  const std::function<view::Menu()>& menu);

// The bar of the control number, or null.
wxAuiToolBar* FindToolBar(std::span<wxAuiToolBar* const> bars, int controlId);

// Binds the switches of the tool bar (the frame's pane named after its
// command) and of the status bar, with their check marks; `aui` outlives
// the bindings (it is the frame's own).
void BindBarSwitches(wxFrame& frame, wxAuiManager& aui);

// Shows each of the commands disabled in the frame's menus and tool bars.
void BindDisabled(wxFrame& frame, std::span<const int> commands);

}  // namespace ui
