/*
 * Saves a main frame's lasting state and stops its network job when the close event arrives.
 */
#include "apps/common/wx/frame_close.h"

#include "apps/common/wx/file_history.h"
#include "settings/profile.h"
#include "settings/window_position.h"

#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/frame.h>

namespace ui {

void BindFrameClose(wxFrame& frame, const PositionedFrame& placement, wxDocManager& manager,
                    std::unique_ptr<StartupNetworkJob>& startupJob) {
  frame.Bind(wxEVT_CLOSE_WINDOW, [&placement, &manager, &startupJob](wxCloseEvent& event) {
    Profile profile(L"");
    // The placement is read while the window still exists.
    SaveWinPosition(profile, &placement, nullptr);
    if (const wxFileHistory* history = manager.GetFileHistory()) SaveFileHistory(*history);
    startupJob.reset();
    // Without Skip the event would end here and the frame would stay open.
    event.Skip();
  });
}

}  // namespace ui
