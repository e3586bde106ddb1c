// The network work a program's main window starts when it opens, posting its
// result back through the window's event queue.
#pragma once

#include "net/startup_checks.h"

#include <memory>

class wxEvtHandler;

// Starts the checks at once; they stop with the returned job, which the
// window keeps no longer than itself.
std::unique_ptr<StartupNetworkJob> StartNetworkJob(wxEvtHandler& window, StartupChecks what);
