// A tool bar as a plain value, without a window toolkit: its buttons with
// their commands, states and images. The command restrictions hide and
// disable buttons here, and the owner-draw menus show a button's image beside
// the menu item of the same command; the toolkit adapter shows the bar.
#pragma once

#include "image/q_dib.h"

#include <vector>

namespace view {

struct ToolButton {
  int command = 0;  // 0: a separator
  int image = -1;   // index into the bar's images; -1: none
  bool hidden = false;
  bool enabled = true;
  bool checked = false;
};

struct ToolBar {
  std::vector<ToolButton> buttons;
  std::vector<q_DIB> images;

  // The first button of the command, or null (also for command 0).
  ToolButton* FindButton(int command);
  const ToolButton* FindButton(int command) const;
  // The image of the command's button, or null when it has none.
  const q_DIB* ImageOf(int command) const;
};

}  // namespace view
