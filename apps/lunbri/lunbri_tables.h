// The thumbnail maker's resources as tables: its dialog, the About box and
// the strings.
#pragma once

#include "apps/common/ui_tables.h"

#include <span>
#include <string>
#include <vector>

namespace lunbri {

inline constexpr int IDR_MAINFRAME = 128;  // the program's icon
inline constexpr int IDS_ABOUTBOX = 101;
// The About item of the window's menu, and the range of commands that open
// the About box.
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int IDM_ABOUT_LAST = 31;

// A push button of the main dialog; both stay hidden.
struct DialogButton {
  int id = 0;
  std::wstring text;
  bool isDefault = false;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

// The main dialog in dialog units: where the desktop may place it (kept on
// the screen), its size and its hidden OK and Cancel buttons.
struct MainDialogSpec {
  std::wstring caption;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<DialogButton> buttons;
};

const MainDialogSpec& MainDialog();
const ui::DialogSpec& AboutBox();
std::span<const ui::StringEntry> Strings();

}  // namespace lunbri
