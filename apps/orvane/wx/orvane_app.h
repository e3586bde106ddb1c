// Orvane's start-up, apart from the application object so that the window
// tests run the same steps: the settings place, the document manager and
// template, the file types, the main frame and the command line.
#pragma once

#include "apps/common/desktop_integration.h"
#include "apps/orvane/wx/mdi_frames.h"

#include <wx/docview.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxApp;
namespace platform {
class WxHost;
}

// The document manager with Orvane's template (any number of documents).
std::unique_ptr<wxDocManager> MakeOrvaneDocManager();

// The main frame's resources; runStartupChecks off for tests.
FrameSpec OrvaneFrameSpec(bool runStartupChecks);

// What the viewer's main frame does beyond the shared one: the drawing
// model's read cache and the owner-drawn menus switched on, and the command
// that toggles the read cache (no menu carries it).
void SetUpOrvaneFrame(CMainFrame& frame);

// Registers the viewer's file types: the settings records at once, the
// desktop's on a worker thread that the returned object waits for.
std::unique_ptr<desktop::BackgroundRegistration> RegisterOrvaneFileTypes(const std::wstring& exec);

// Opens the file named on the command line; with none, nothing (no empty
// document). False when the file could not be opened. Corvel's too.
bool ProcessOrvaneCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file);

// The last steps of Orvane's and Corvel's start-up: the frame becomes the
// host's main window and the application's top window, takes dropped files
// and is shown; once it is on the screen, the file named after the
// program's name in `arguments` opens from the main loop, or with
// `everyFile` each file named there, each made absolute. A file that does
// not open has shown its message, and the program goes on without it.
void StartMainFrame(wxApp& app, platform::WxHost& host, CMainFrame& frame, wxDocManager& manager,
                    const std::vector<std::wstring>& arguments, bool everyFile = false);
