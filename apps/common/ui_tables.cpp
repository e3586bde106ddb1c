#include "apps/common/ui_tables.h"

#include "apps/common/command_ids.h"

#include <array>

namespace ui {

std::wstring FindString(std::span<const StringEntry> table, int id) {
  for (const StringEntry& entry : table)
    if (entry.id == id) return entry.text;
  return {};
}

std::wstring PromptOf(const std::wstring& text) { return text.substr(0, text.find(L'\n')); }

std::wstring ToolTipOf(const std::wstring& text) {
  const auto at = text.find(L'\n');
  return at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}

std::span<const Accelerator> FrameworkAccelerators() {
  static const std::array<Accelerator, 14> table{{
      {kCtrl, 'N', cmd::ID_FILE_NEW},
      {kCtrl, 'O', cmd::ID_FILE_OPEN},
      {kCtrl, 'S', cmd::ID_FILE_SAVE},
      {kCtrl, 'P', cmd::ID_FILE_PRINT},
      {kCtrl, 'Z', cmd::ID_EDIT_UNDO},
      {kCtrl, 'X', cmd::ID_EDIT_CUT},
      {kCtrl, 'C', cmd::ID_EDIT_COPY},
      {kCtrl, 'V', cmd::ID_EDIT_PASTE},
      {kAlt, kBackspace, cmd::ID_EDIT_UNDO},
      {kShift, kDelete, cmd::ID_EDIT_CUT},
      {kCtrl, kInsert, cmd::ID_EDIT_COPY},
      {kShift, kInsert, cmd::ID_EDIT_PASTE},
      {kNone, kF6, cmd::ID_NEXT_PANE},
      {kShift, kF6, cmd::ID_PREV_PANE},
  }};
  return table;
}

}  // namespace ui
