#include "apps/common/ui_tables.h"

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

}  // namespace ui
