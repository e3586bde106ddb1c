// Corvel's start-up, apart from the application object so that the window
// tests run the same steps: the document manager and template, the main
// frame's resources, the file types and the command line.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/orvane/wx/mdi_frames.h"

#include <wx/docview.h>

#include <memory>
#include <string>

// The document manager (any number of documents) with Corvel's template.
std::unique_ptr<wxDocManager> MakeDocManager();

// The main frame's resources; runStartupChecks off for tests. The model
// converter runs the daily update check only, no usage ping.
FrameSpec CorvelFrameSpec(bool runStartupChecks);

// Registers the model converter's file types: the settings records at once,
// the desktop's on a worker thread that the returned object waits for.
std::unique_ptr<desktop::BackgroundRegistration> RegisterCorvelFileTypes(const std::wstring& exec);
