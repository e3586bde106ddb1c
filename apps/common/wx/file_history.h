// The framework's list of recent files as the document programs keep it:
// 16 files from command 57616, kept between runs in the program's settings
// (section "Recent File List", keys "File1" to "File16", the newest first).
#pragma once

#include <wx/docview.h>
#include <wx/filehistory.h>

namespace ui {

// A document manager whose recent-file list is the framework's. Call its
// Initialize() once it is made: the base's constructor would make the
// base's list of 9.
class FrameworkDocManager : public wxDocManager {
 public:
  FrameworkDocManager() : wxDocManager(0, false) {}
  wxFileHistory* OnCreateFileHistory() override;
};

// Reads the list from the settings, and writes it there.
void LoadFileHistory(wxFileHistory& history);
void SaveFileHistory(const wxFileHistory& history);

}  // namespace ui
