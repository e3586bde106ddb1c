/*
 * Builds a frame's tool bars as wxAUI panes from table rows, places drop-down menus under their
 * buttons, and binds the handlers that show, hide or disable things. A pane's name is its bar's
 * control number in decimal; BindBarSwitches finds the standard bar by that name, so both places
 * must form it alike. The switches ask the status bar and the pane manager for the current state
 * at each event and keep no copy of it.
 */
#include "apps/common/wx/frame_bars.h"

#include "apps/common/command_ids.h"
#include "apps/common/toolbar_layout.h"
#include "apps/common/wx/frame_status.h"
#include "apps/common/wx/ui_build.h"
#include "platform/wx/wx_host.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"

#include <wx/statusbr.h>

#include <string>

namespace ui {

namespace {

// The classic toolbar button: a 16 x 15 image in a 23 x 22 button.
constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;

// Docked on the left, or beside (after) a bar that is.
bool IsLeftBar(const ToolbarSpec& spec, std::span<const ToolbarSpec> specs, int depth = 0) {
  if (spec.dockBar == cmd::AFX_IDW_DOCKBAR_LEFT) return true;
  // A bar docked elsewhere, or with no neighbour named, isn't on the left. The depth limit ends
  // chains that loop: with two bars that name each other, the call at depth 3 exceeds the table's
  // size of 2 and gives false.
  if (spec.dockBar != 0 || spec.beside == 0 || depth > int(specs.size())) return false;
  // Neighbours are named by resource number, not by control number.
  for (const ToolbarSpec& other : specs)
    if (other.resource == spec.beside) return IsLeftBar(other, specs, depth + 1);
  return false;
}

}  // namespace

std::vector<wxAuiToolBar*> BuildFrameToolBars(wxFrame& frame, wxAuiManager& aui,
                                              FrameStatus& status,
                                              std::span<const ToolbarSpec> specs,
                                              std::span<const StringEntry> strings,
                                              std::span<const ToolFace> faces) {
  // The settings are read once, so that all the bars built here share one button size and one set
  // of margins.
  const ToolBarSettings settings = ToolBarSettings::Read();
  // Our pictures are drawn at any size: they count as resizable images.
  const ToolBarFit fit = ToolBar_FitSize(kButtonWidth, kButtonHeight, 1000, 1000, 1000, 1000,
                                         settings, frame.GetDPIScaleFactor(), true);
  long style = wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_PLAIN_BACKGROUND;
  if (settings.isFlat) style |= wxAUI_TB_GRIPPER;
  std::vector<wxAuiToolBar*> bars;
  int topPosition = 0;
  int leftPosition = 0;
  for (const ToolbarSpec& spec : specs) {
    const bool left = IsLeftBar(spec, specs);
    wxAuiToolBar* bar = BuildToolBar(&frame, spec, strings, wxSize(fit.imageWidth, fit.imageHeight),
                                     left ? style | wxAUI_TB_VERTICAL : style, faces);
    // Margins and the drop-down mark come before Realize, which lays out the buttons from them.
    bar->SetMargins(fit.borderX, fit.borderX, fit.borderY, fit.borderY);
    if (spec.controlId == cmd::ID_VIEW_TOOLBAR) bar->SetToolDropDown(wxID_OPEN, true);
    bar->Realize();
    status.AddToolBar(bar);
    wxAuiPaneInfo pane;
    pane.Name(std::to_wstring(spec.controlId)).Caption(spec.caption).ToolbarPane().Row(0);
    // The bars of a side share row 0 and each side counts its own positions: bars going top, left,
    // top get positions 0, 0 and 1.
    if (left)
      pane.Left().Position(leftPosition++);
    else
      pane.Top().Position(topPosition++);
    // AddPane only records the pane; it is laid out at the manager's next Update, which is left to
    // the caller.
    aui.AddPane(bar, pane);
    bars.push_back(bar);
  }
  return bars;
}

void DropDownMenu(wxFrame& frame, wxAuiToolBarEvent& event,
                  const std::function<view::Menu()>& menu) {
  auto* bar = wxDynamicCast(event.GetEventObject(), wxAuiToolBar);
  if (!event.IsDropDownClicked() || bar == nullptr) {
    event.Skip();
    return;
  }
  // The button's rectangle is in the bar's own coordinates, while the drop point is worked out on
  // the screen and turned back into the frame's coordinates for PopupMenu.
  const wxRect tool = bar->GetToolRect(event.GetId());
  const wxPoint origin = bar->ClientToScreen(tool.GetTopLeft());
  // The rectangle is given by its edges, not its size: a 23 x 22 button at (100, 50) becomes 100,
  // 50, 123, 72.
  const platform::Rect button{origin.x, origin.y, origin.x + tool.width, origin.y + tool.height};
  const bool horizontal = (bar->GetWindowStyle() & wxAUI_TB_VERTICAL) == 0;
  const DropPoint drop =
      ToolBar_GetDropPoint(button, platform::rect_of(frame.GetScreenRect()), horizontal);
  // The menu is asked for at the click, so it shows the entries of that moment.
  view::Menu model = menu();
  if (model.empty()) return;
  // PopupMenu returns once the menu has closed, so the pop-up can belong to this scope.
  const std::unique_ptr<wxMenu> popup = view::WxMenus::MakePopup(model);
  // GTK places the menu's top left corner at the point and keeps it on the
  // screen itself; the alignment is the desktop's.
  frame.PopupMenu(popup.get(), frame.ScreenToClient(wxPoint(drop.point.x, drop.point.y)));
}

wxAuiToolBar* FindToolBar(std::span<wxAuiToolBar* const> bars, int controlId) {
  // Compares toolkit window numbers, so the control number is converted in the same way as for the
  // menus.
  for (wxAuiToolBar* bar : bars)
    if (bar->GetId() == view::WxMenuId(controlId)) return bar;
  return nullptr;
}

void BindBarSwitches(wxFrame& frame, wxAuiManager& aui) {
  const int statusBar = view::WxMenuId(cmd::ID_VIEW_STATUS_BAR);
  const int toolBar = view::WxMenuId(cmd::ID_VIEW_TOOLBAR);
  const std::wstring pane = std::to_wstring(cmd::ID_VIEW_TOOLBAR);
  frame.Bind(
      wxEVT_MENU,
      [&frame](wxCommandEvent&) {
        frame.GetStatusBar()->Show(!frame.GetStatusBar()->IsShown());
        // The size event makes the frame lay out its contents again, filling or giving up the
        // status bar's strip.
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
        // The reference is to the manager's own record, so Show changes it in place; nothing moves
        // on the screen until Update.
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
  // The handler doesn't call Skip, so the event ends here and handlers bound earlier on the frame
  // for the same command can't enable it again.
  for (int command : commands)
    frame.Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); },
        view::WxMenuId(command));
}

}  // namespace ui
