#include "apps/orvane/wx/orvane_app.h"

#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/orvane_document.h"
#include "platform/text_codec.h"

std::unique_ptr<wxDocManager> MakeOrvaneDocManager() {
  auto manager = std::make_unique<wxDocManager>(0, true);
  // Owned by the manager. All files: the dispatch decides what it reads.
  new wxDocTemplate(manager.get(), L"Orvane", L"*", L"", L"", L"ORVANE.Document", L"ORVANE View",
                    CLASSINFO(OrvaneDocument), CLASSINFO(OrvaneView));
  return manager;
}

FrameSpec OrvaneFrameSpec(bool runStartupChecks) {
  FrameSpec spec;
  spec.title = L"Orvane";
  spec.menu = orvane::FrameMenu();
  spec.recentMenu = orvane::RecentFileMenu();
  spec.recentFirst = orvane::ID_RECENT_FIRST;
  spec.accelerators = orvane::Accelerators();
  spec.toolbars = orvane::Toolbars();
  spec.strings = orvane::Strings();
  spec.aboutBox = orvane::AboutBox();
  spec.runStartupChecks = runStartupChecks;
  return spec;
}

std::unique_ptr<desktop::BackgroundRegistration> RegisterOrvaneFileTypes(const std::wstring& exec) {
  RegisterFileTypes(orvane::FileTypes(), exec);
  return std::make_unique<desktop::BackgroundRegistration>(
      orvane::DesktopProgram(platform::to_utf8(exec)), desktop::Folders::FromEnvironment());
}

bool ProcessOrvaneCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file) {
  if (!file) return true;
  return manager.CreateDocument(*file, wxDOC_SILENT) != nullptr;
}
