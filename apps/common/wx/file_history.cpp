/*
 * Keeps the recent-file list between runs as numbered settings entries; loading and saving walk
 * the same keys in opposite directions.
 */
#include "apps/common/wx/file_history.h"

#include "settings/profile.h"
#include "view/wx/menu_bar.h"

#include <string>

namespace ui {

namespace {

constexpr wchar_t kRecentSection[] = L"Recent File List";
constexpr int kFrameworkRecent = 16;

}  // namespace

wxFileHistory* FrameworkDocManager::OnCreateFileHistory() {
  return view::MakeFrameworkFileHistory().release();  // the manager owns it
}

void LoadFileHistory(wxFileHistory& history) {
  Profile profile(L"");
  // AddFileToHistory puts each file at the top, so reading runs from File16 down to File1 to leave
  // File1 first.
  for (int i = kFrameworkRecent; i >= 1; --i) {
    const std::wstring entry = L"File" + std::to_wstring(i);
    const std::wstring path = profile.GetStr(kRecentSection, entry.c_str(), L"");
    if (!path.empty()) history.AddFileToHistory(path);
  }
}

void SaveFileHistory(const wxFileHistory& history) {
  Profile profile(L"");
  for (int i = 1; i <= kFrameworkRecent; ++i) {
    const std::wstring entry = L"File" + std::to_wstring(i);
    const bool used = i <= int(history.GetCount());
    // Keys count from 1 and the history from 0: File1 holds entry 0. Slots past the list's end
    // pass null instead of a path.
    const std::wstring path = used ? history.GetHistoryFile(i - 1).ToStdWstring() : std::wstring();
    profile.SetStr(kRecentSection, entry.c_str(), used ? path.c_str() : nullptr);
  }
}

}  // namespace ui
