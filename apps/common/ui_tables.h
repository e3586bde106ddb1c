// The forms in which each program states its accelerators, toolbars,
// strings and dialogs as C++ tables (its resources), and the lookups over
// them. Menus are stated as the menu model's values (view/menu.h).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace ui {

enum Modifier : unsigned { kNone = 0, kCtrl = 1, kShift = 2, kAlt = 4 };
// Keys beyond the letters, which stand as their upper-case character.
enum Key : int { kBackspace = 0x100, kDelete, kInsert, kF6 };

struct Accelerator {
  unsigned modifiers;
  int key;
  int id;
};

// A toolbar: its caption, resource and control numbers, where it docks (a
// dock-bar number, or 0 for beside `beside` or the bar made before it), and
// its buttons (0 a separator).
struct ToolbarSpec {
  std::wstring caption;
  int resource = 0;
  int controlId = 0;
  int dockBar = 0;
  int beside = 0;
  std::vector<int> buttons;
};

// What a program's own toolbar button shows where the view has no picture
// for it: an icon of the desktop's theme (a freedesktop name), else a short
// label, such as the name of the format a button writes.
struct ToolFace {
  int id;
  const char* icon;  // null: the label
  const wchar_t* label;
};

// The framework's accelerators of a document program (new, open, save,
// print, the edit keys and the pane keys), as the programs' tables hold them.
std::span<const Accelerator> FrameworkAccelerators();

struct StringEntry {
  int id;
  std::wstring text;
};

// A dialog laid out in dialog units.
struct DialogControl {
  enum class Kind { icon, centredText, defaultButton };
  int id = 0;  // the button 1 is the dialog's OK
  Kind kind = Kind::centredText;
  std::wstring text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogSpec {
  std::wstring caption;
  int width = 0, height = 0;  // dialog units
  std::vector<DialogControl> controls;
};

// The framework's own strings of its standard commands (the prompts of new,
// open, save, print, copy, exit, the bars' switches, the windows' commands
// and the recent files), which a program's table may replace.
std::span<const StringEntry> FrameworkStrings();

// The string of the id; empty when the table has none.
std::wstring FindString(std::span<const StringEntry> table, int id);
// A command string's status-bar prompt (before the first "\n") and its tool
// tip (after it).
std::wstring PromptOf(const std::wstring& text);
std::wstring ToolTipOf(const std::wstring& text);

}  // namespace ui
