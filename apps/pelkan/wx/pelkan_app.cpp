#include "apps/pelkan/wx/pelkan_app.h"

#include "apps/common/file_types.h"
#include "apps/common/wx/file_history.h"
#include "apps/pelkan/pelkan_tables.h"
#include "apps/pelkan/wx/main_frame.h"
#include "apps/pelkan/wx/pelkan_document.h"
#include "platform/text_codec.h"

namespace {

// The framework's recent-file list keeps 16 files.
class PelkanDocManager : public ui::FrameworkDocManager {
 public:
  // The framework's name of a document not yet saved: one at a time.
  wxString MakeNewDocumentName() override { return L"無題"; }
};

// All files: the converter offers no type of its own.
class PelkanTemplate : public wxDocTemplate {
 public:
  PelkanTemplate(wxDocManager* manager, PelkanReadAhead* readAhead)
      : wxDocTemplate(manager, L"Pelkan", L"*", L"", L"", L"Pelkan.Document", L"Pelkan View",
                      CLASSINFO(PelkanDocument), CLASSINFO(PelkanView)),
        readAhead_(readAhead) {}

  wxDocument* DoCreateDocument() override {
    auto* document = static_cast<PelkanDocument*>(wxDocTemplate::DoCreateDocument());
    if (document != nullptr && readAhead_ != nullptr)
      document->Core().takeReadAhead = [readAhead = readAhead_](const std::wstring& path) {
        return readAhead->Take(path);
      };
    return document;
  }

 private:
  PelkanReadAhead* readAhead_;
};

}  // namespace

std::unique_ptr<wxDocManager> MakeDocManager(PelkanReadAhead* readAhead) {
  auto manager = std::make_unique<PelkanDocManager>();
  manager->Initialize();
  manager->SetMaxDocsOpen(1);
  new PelkanTemplate(manager.get(), readAhead);  // owned by the manager
  return manager;
}

void RegisterFileTypes() {
  for (const wchar_t* ext : pelkan::RegisteredExtensions()) SER_RegExt(ext);
}

std::unique_ptr<desktop::BackgroundRegistration> RegisterDesktopFileTypes(
    const std::wstring& exec) {
  return std::make_unique<desktop::BackgroundRegistration>(
      pelkan::DesktopProgram(platform::to_utf8(exec)), desktop::Folders::FromEnvironment());
}

bool ProcessCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file) {
  // A file that does not open has said why: the program goes on with an
  // empty document, as without a file, never ends for a bad file.
  if (file && manager.CreateDocument(*file, wxDOC_SILENT) != nullptr) return true;
  return manager.CreateNewDocument() != nullptr;
}
