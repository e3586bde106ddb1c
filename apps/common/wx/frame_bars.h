// What every program's frame does with its bars: the View menu's switches
// of the standard tool bar and the status bar, and commands a frame shows
// disabled.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <span>

namespace ui {

// Binds the switches of the tool bar (the frame's pane named after its
// command) and of the status bar, with their check marks; `aui` outlives
// the bindings (it is the frame's own).
void BindBarSwitches(wxFrame& frame, wxAuiManager& aui);

// Shows each of the commands disabled in the frame's menus and tool bars.
void BindDisabled(wxFrame& frame, std::span<const int> commands);

}  // namespace ui
