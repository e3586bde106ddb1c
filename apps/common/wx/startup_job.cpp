#include "apps/common/wx/startup_job.h"

#include <wx/event.h>

#include <functional>
#include <utility>

std::unique_ptr<StartupNetworkJob> StartNetworkJob(wxEvtHandler& window, StartupChecks what) {
  // Nothing waits for the result: the checks do their own showing.
  return std::make_unique<StartupNetworkJob>(
      what, [&window](std::function<void()> f) { window.CallAfter(std::move(f)); },
      [](const StartupChecksResult&) {});
}
