#include "apps/common/wx/frame_bars.h"

#include "apps/common/command_ids.h"
#include "view/wx/command_id.h"

#include <wx/statusbr.h>

#include <string>

namespace ui {

void BindBarSwitches(wxFrame& frame, wxAuiManager& aui) {
  const int statusBar = view::WxMenuId(cmd::ID_VIEW_STATUS_BAR);
  const int toolBar = view::WxMenuId(cmd::ID_VIEW_TOOLBAR);
  const std::wstring pane = std::to_wstring(cmd::ID_VIEW_TOOLBAR);
  frame.Bind(
      wxEVT_MENU,
      [&frame](wxCommandEvent&) {
        frame.GetStatusBar()->Show(!frame.GetStatusBar()->IsShown());
        frame.SendSizeEvent();
      },
      statusBar);
  frame.Bind(
      wxEVT_UPDATE_UI,
      [&frame](wxUpdateUIEvent& event) {
        event.Check(frame.GetStatusBar() && frame.GetStatusBar()->IsShown());
      },
      statusBar);
  frame.Bind(
      wxEVT_MENU,
      [&aui, pane](wxCommandEvent&) {
        wxAuiPaneInfo& info = aui.GetPane(pane);
        info.Show(!info.IsShown());
        aui.Update();
      },
      toolBar);
  frame.Bind(
      wxEVT_UPDATE_UI,
      [&aui, pane](wxUpdateUIEvent& event) { event.Check(aui.GetPane(pane).IsShown()); }, toolBar);
}

void BindDisabled(wxFrame& frame, std::span<const int> commands) {
  for (int command : commands)
    frame.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); },
        view::WxMenuId(command));
}

}  // namespace ui
