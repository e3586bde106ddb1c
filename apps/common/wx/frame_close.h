// The close of a document program's main frame (Pelkan's, and the one of
// Orvane and Corvel): the frame's placement and the framework's recent
// files are kept in the settings, and the start-up network job stops before
// the frame's windows go; the framework then closes the documents.
#pragma once

#include "net/startup_checks.h"

#include <memory>

class PositionedFrame;
class wxDocManager;
class wxFrame;

namespace ui {

// Binds the frame's close to that; every argument outlives the frame's
// events (the frame's own members).
void BindFrameClose(wxFrame& frame, const PositionedFrame& placement, wxDocManager& manager,
                    std::unique_ptr<StartupNetworkJob>& startupJob);

}  // namespace ui
