// Corvel's start-up, apart from the application object so that the window
// tests run the same steps: the document manager and template, the file
// types and the command line.
#pragma once

#include <wx/docview.h>

#include <memory>
#include <optional>
#include <string>

// The document manager (any number of documents) with Corvel's template.
std::unique_ptr<wxDocManager> MakeDocManager();

// Opens the file named on the command line; without one nothing is opened.
// False when the file could not be opened.
bool ProcessCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file);
