#include "apps/corvel/wx/corvel_app.h"

#include "apps/corvel/wx/corvel_document.h"

std::unique_ptr<wxDocManager> MakeDocManager() {
  auto manager = std::make_unique<wxDocManager>(0, true);
  // Owned by the manager. Every file is offered to the converter, which
  // reads by extension and content; Save As has the document type's own
  // dialog.
  new wxDocTemplate(manager.get(), L"Corvel", L"*", L"", L"qmo", L"Corvel.Document", L"Corvel View",
                    CLASSINFO(CorvelDocument), CLASSINFO(CorvelView));
  return manager;
}

bool ProcessCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file) {
  if (!file) return true;
  return manager.CreateDocument(*file, wxDOC_SILENT) != nullptr;
}
