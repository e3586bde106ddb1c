// Accelerators and toolbars of a program built from its tables
// (apps/common/ui_tables.h), with the framework's commands under the
// toolkit's stock identifiers, and the status-bar prompts of its menus and
// buttons from its string table.
#pragma once

#include "apps/common/ui_tables.h"
#include "view/wx/menu_bar.h"

#include <wx/accel.h>
#include <wx/aui/auibar.h>
#include <wx/bitmap.h>
#include <wx/menu.h>

#include <functional>
#include <span>
#include <vector>

namespace ui {

// A command's string ("prompt\ntool tip"): the program's table, else the
// view commands' shared texts, else the framework's own.
std::wstring CommandString(std::span<const StringEntry> strings, int id);

// The menus' prompts (view::WxMenus): a prompt made at run time
// (view::Prompt), else the string's text before "\n". The table outlives
// the lookup.
view::PromptLookup MenuPrompts(std::span<const StringEntry> strings);
wxAcceleratorTable BuildAccelerators(std::span<const Accelerator> table);

// A toolbar picture for a command: the desktop theme's icon of a standard
// command or of the program's face, the view's own picture of an eye or
// display-mode command, else a label (the face's, or the tool tip's first
// word) as wide as it needs at the picture's height.
wxBitmap CommandBitmap(int id, const std::wstring& toolTip, const wxSize& size,
                       std::span<const ToolFace> faces = {});

// The toolbar's buttons, their pictures, tool tips and prompts from the
// strings.
wxAuiToolBar* BuildToolBar(wxWindow* parent, const ToolbarSpec& spec,
                           std::span<const StringEntry> strings, const wxSize& imageSize,
                           long style, std::span<const ToolFace> faces = {});

}  // namespace ui
