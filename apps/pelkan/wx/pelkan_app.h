// Pelkan's start-up, apart from the application object so that the window
// tests run the same steps: the settings file, the document manager and
// template, the file types, the main frame and the command line.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/common/module_ini.h"
#include "apps/pelkan/pelkan_doc.h"

#include <wx/docview.h>

#include <memory>
#include <optional>
#include <string>

class MainFrame;

// The document manager (single document) with Pelkan's template. Its
// documents take what `readAhead` (null: none) read of the file they open.
std::unique_ptr<wxDocManager> MakeDocManager(PelkanReadAhead* readAhead = nullptr);

// Registers the converter's twenty file types in the settings.
void RegisterFileTypes();
// The desktop's registration of them, on a worker thread that the returned
// object waits for.
std::unique_ptr<desktop::BackgroundRegistration> RegisterDesktopFileTypes(const std::wstring& exec);

// Opens the file named on the command line, or a new document when there
// is none or it does not open (its message has said why); false only when
// not even the new document could be made.
bool ProcessCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file);
