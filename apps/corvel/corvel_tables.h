// Corvel's resources as tables: the menus of the frame without a document
// and with one, the recent files' pop-up of the Open button, the
// accelerators, the toolbar, the strings, the document type, the file types
// registered at start and the About box.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/common/reg_file_type.h"
#include "apps/common/ui_tables.h"
#include "view/menu.h"

#include <filesystem>
#include <span>
#include <vector>

namespace corvel {

inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_CORVELTYPE = 130;
inline constexpr int ID_SHOW_FOLDER = 2579;
inline constexpr int ID_RECENT_FIRST = 33000;  // to 33029
inline constexpr int kRecentCount = 30;

// Menu 128: the frame's menu while no document is open.
const view::Menu& MainMenu();
// Menu 130: the menu while a document's window is open.
const view::Menu& DocumentMenu();
// Menu 169: the recent files' pop-up with its 30 items in columns of five.
const view::Menu& RecentFileMenu();
std::span<const ui::Accelerator> Accelerators();
// Toolbar 128, "標準".
const ui::ToolbarSpec& Toolbar();
// The theme icons of the converter's own buttons.
std::span<const ui::ToolFace> ToolFaces();
std::span<const ui::StringEntry> Strings();
const ui::DialogSpec& AboutBox();

// The document template's type: what Save As offers and its default
// extension.
struct DocumentType {
  const wchar_t* filterName;  // "qmo (*.qmo)"
  const wchar_t* filter;      // "*.qmo"
  const wchar_t* extension;   // "qmo", without the dot
};
const DocumentType& DocType();

// The file types registered at start, in order: the viewer's without its
// own qpl and qnp.
std::span<const FileTypeRecord> FileTypes();
// The freedesktop entry of the program at `exec`, with its file types.
desktop::Program DesktopProgram(const std::filesystem::path& exec);

}  // namespace corvel
