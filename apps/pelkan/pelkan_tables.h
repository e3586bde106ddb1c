// Pelkan's resources as tables: its menu, accelerators, toolbars, strings,
// the recent-file pop-up of the Open button and the About box.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/common/ui_tables.h"
#include "view/menu.h"

#include <span>
#include <vector>

namespace pelkan {

inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int ID_RECENT_FIRST = 33000;  // to 33029
inline constexpr int kRecentCount = 30;

const view::Menu& MainMenu();
std::span<const ui::Accelerator> Accelerators();
const std::vector<ui::ToolbarSpec>& Toolbars();
// The pictures of the buttons that are the converter's own: theme icons and
// the names of the formats the output bars write.
std::span<const ui::ToolFace> ToolFaces();
std::span<const ui::StringEntry> Strings();
// Menu 169: the recent files' pop-up with its 30 items in columns of five.
const view::Menu& RecentFileMenu();
const ui::DialogSpec& AboutBox();
// The freedesktop entry of the program at `exec`, with its file types.
desktop::Program DesktopProgram(const std::filesystem::path& exec);
// The file types registered at start, in order.
std::span<const wchar_t* const> RegisteredExtensions();

}  // namespace pelkan
