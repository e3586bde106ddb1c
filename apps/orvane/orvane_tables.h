// Orvane's resources as tables: the menus (the frame's without a document,
// the document's, the recent files of the Open button), accelerators,
// toolbars, strings, the About box and the file types it registers.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/common/reg_file_type.h"
#include "apps/common/ui_tables.h"
#include "view/menu.h"

#include <filesystem>
#include <span>
#include <vector>

namespace orvane {

inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_ORVANETYPE = 129;
inline constexpr int ID_RECENT_FIRST = 33000;  // to 33029
inline constexpr int kRecentCount = 30;
// The read cache of the drawing model, a command no menu carries.
inline constexpr int ID_USE_CACHE = 32787;

// The View pop-up (toolbar, status bar) and the Help pop-up (the About
// box), shared with Corvel's menus.
view::MenuItem ViewMenu();
view::MenuItem HelpMenu();
// Menu 128: the frame's while no document is open.
view::Menu FrameMenu();
// Menu 129: while a document's window is open.
view::Menu DocumentMenu();
// Menu 269: the recent files' pop-up with its 30 items in columns of five.
view::Menu RecentFileMenu();
std::span<const ui::Accelerator> Accelerators();
const std::vector<ui::ToolbarSpec>& Toolbars();
// The theme icons of the viewer's own buttons.
std::span<const ui::ToolFace> ToolFaces();
std::span<const ui::StringEntry> Strings();
const ui::DialogSpec& AboutBox();
// The file types registered at start, in order.
std::span<const FileTypeRecord> FileTypes();
// The freedesktop entry of the program at `exec`, with its file types.
desktop::Program DesktopProgram(const std::filesystem::path& exec);

}  // namespace orvane
