/*
 * Builds the converter's main window and sends its menu, toolbar and recent-file commands on to
 * the document manager. The constructor makes the parts in the order they need each other: menu
 * model, status bar, menus, view pane, toolbars, saved position, event handlers, then the start-up
 * job. Two recent lists live side by side: the framework's history, shown in the File menu, and
 * recent_, shown on the Open button. AddRecentFile feeds both, and a choice from either ends in a
 * silent CreateDocument.
 */
#include "apps/pelkan/wx/main_frame.h"

#include "apps/common/command_ids.h"
#include "apps/common/title_text.h"
#include "apps/common/toolbar_layout.h"
#include "apps/common/wx/about_box.h"
#include "apps/common/wx/file_history.h"
#include "apps/common/wx/frame_bars.h"
#include "apps/common/wx/frame_close.h"
#include "apps/common/wx/frame_status.h"
#include "apps/common/wx/startup_job.h"
#include "apps/common/wx/ui_build.h"
#include "apps/pelkan/pelkan_tables.h"
#include "foundation/build_info.h"
#include "platform/wx/wx_host.h"
#include "settings/window_position.h"
#include "view/owner_draw_menu.h"
#include "view/view_menus.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <wx/artprov.h>
#include <wx/filehistory.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace {

// Commands of the frame's tables that the converter does not handle.
constexpr int kUnhandled[] = {cmd::ID_FILE_SAVE,  cmd::ID_EDIT_UNDO, cmd::ID_EDIT_CUT,
                              cmd::ID_EDIT_PASTE, cmd::ID_NEXT_PANE, cmd::ID_PREV_PANE};

}  // namespace

MainFrame::MainFrame(wxDocManager* manager, bool runStartupChecks)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, L"Pelkan", wxDefaultPosition, wxSize(900, 650)),
      placement_(this) {
  SetIcon(wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_FRAME_ICON));
  // The base constructor set the bare name without reaching the override below; the empty string
  // makes SetTitle put the program's name with the build text there.
  SetTitle(wxString());
  if (wxFileHistory* history = manager->GetFileHistory()) ui::LoadFileHistory(*history);
  menu_ = pelkan::MainMenu();
  // The view's context menu and the eye pop-ups come from here.
  view::RegisterViewMenus();
  menuOwner_.emplace(*this);
  SetAcceleratorTable(ui::BuildAccelerators(pelkan::Accelerators()));

  status_ = std::make_unique<ui::FrameStatus>(
      this, ui::FindString(pelkan::Strings(), cmd::AFX_IDS_IDLEMESSAGE));

  // Made once the status bar is there: the menus show their prompts in it.
  menus_ = std::make_unique<view::WxMenus>(this, menu_, this, ui::MenuPrompts(pelkan::Strings()));
  menus_->FollowFileHistory(manager->GetFileHistory());

  // The manager must know its window before panes are added. AddPane only records them, so the
  // view and the toolbars get their places together in the one Update after CreateToolBars.
  aui_.SetManagedWindow(this);
  view_ = new WxViewWindow(this);
  aui_.AddPane(view_, wxAuiPaneInfo().Name(L"view").CenterPane());
  CreateToolBars();
  aui_.Update();

  Profile profile(L"");
  LoadWinPosition(profile, &placement_);
  recent_.SetStartID(pelkan::ID_RECENT_FIRST);

  Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &MainFrame::OnOpenDropDown, this, wxID_OPEN);
  // Bind takes both ends of an id range as included, hence the - 1: with a count of 10 the last id
  // is first + 9.
  Bind(wxEVT_MENU, &MainFrame::OnRecent, this, view::WxMenuId(pelkan::ID_RECENT_FIRST),
       view::WxMenuId(pelkan::ID_RECENT_FIRST + pelkan::kRecentCount - 1));
  Bind(wxEVT_MENU, &MainFrame::OnFrameworkRecent, this, view::WxMenuId(view::kFrameworkRecentFirst),
       view::WxMenuId(view::kFrameworkRecentFirst + view::kFrameworkRecentCount - 1));
  Bind(wxEVT_MENU, &MainFrame::OnAbout, this, wxID_ABOUT);
  ui::BindBarSwitches(*this, aui_);
  ui::BindDisabled(*this, kUnhandled);
  ui::BindFrameClose(*this, placement_, *manager, startupJob_);

  // Comes last, so that the job is handed a frame that is already complete.
  if (runStartupChecks) {
    startupJob_ = StartNetworkJob(*this, StartupChecks{});
  }
}

// wxAuiManager must be detached while the window it manages still exists. The menus go before the
// status bar because they show their prompts in it, the reverse of the order they were made in.
MainFrame::~MainFrame() {
  aui_.UnInit();
  // The bars go with the frame; what fills them stops listening first.
  menus_.reset();
  status_.reset();
}

// Called from the constructor once status_ exists, since the builder dereferences it.
void MainFrame::CreateToolBars() {
  // The suite's owner-drawn menus are on whenever the converter starts.
  view::ODMRoot::SetUseODraw(1);
  bars_ = ui::BuildFrameToolBars(*this, aui_, *status_, pelkan::Toolbars(), pelkan::Strings(),
                                 pelkan::ToolFaces());
}

wxAuiToolBar* MainFrame::ToolBar(int controlId) const { return ui::FindToolBar(bars_, controlId); }

// An empty path enters neither list. The result tells only whether recent_ took the file; the
// framework's history gets the path either way.
bool MainFrame::AddRecentFile(const std::wstring& path, const std::wstring& preview) {
  if (path.empty()) return false;
  GetDocumentManager()->AddFileToHistory(path);
  return recent_.Add(path.c_str(), preview.c_str()) != 0;
}

// The count is capped because only kRecentCount ids from ID_RECENT_FIRST are bound to OnRecent; an
// item beyond them would do nothing when chosen.
view::Menu MainFrame::RecentMenu() const {
  return view::RecentFileItems(
      pelkan::ID_RECENT_FIRST,
      std::min(std::size_t(pelkan::kRecentCount), recent_.Entries().size()),
      pelkan::ID_RECENT_FIRST);
}

// The placeholder's text comes from a newly fetched menu table, not from the menu passed in, whose
// items may already show file names. The states are updated last, so they are set on the menu with
// its files in place.
void MainFrame::InitMenuPopup(view::Menu& menu) {
  if (const wxFileHistory* history = GetDocumentManager()->GetFileHistory()) {
    const view::MenuItem* placeholder =
        view::FindMenuItem(pelkan::MainMenu(), cmd::ID_FILE_MRU_FILE1);
    view::ShowFrameworkRecentFiles(menu, *history, placeholder->text);
  }
  view::UpdateMenuFromHandlers(menu, *this);
}

void MainFrame::OnOpenDropDown(wxAuiToolBarEvent& event) {
  ui::DropDownMenu(*this, event, [this] {
    view::Menu model = RecentMenu();
    if (!model.empty()) recent_.UpdateMenu();
    return model;
  });
}

void MainFrame::OnRecent(wxCommandEvent& event) {
  const std::wstring path = recent_.GetSelectFile(view::MenuCommand(event.GetId()));
  if (!path.empty()) GetDocumentManager()->CreateDocument(path, wxDOC_SILENT);
}

void MainFrame::OnFrameworkRecent(wxCommandEvent& event) {
  wxFileHistory* history = GetDocumentManager()->GetFileHistory();
  // The offset from the first id is the index: first + 2 gives 2. An id below the first would wrap
  // to a huge unsigned number, which the check against GetCount refuses along with entries no
  // longer in the list.
  const std::size_t index =
      std::size_t(view::MenuCommand(event.GetId()) - view::kFrameworkRecentFirst);
  if (history == nullptr || index >= history->GetCount()) return;
  GetDocumentManager()->CreateDocument(history->GetHistoryFile(index), wxDOC_SILENT);
}

void MainFrame::OnAbout(wxCommandEvent&) {
  ui::AboutDialog dialog(this, pelkan::AboutBox(), GetIcon());
  dialog.ShowModal();
}

bool MainFrame::Show(bool show) {
  if (show) LayOutForFirstShow(*this);
  return wxDocParentFrame::Show(show);
}

void MainFrame::SetTitle(const wxString& title) {
  // The framework's title of a document: its name, then the program's.
  const std::wstring program = ui::FindString(pelkan::Strings(), cmd::AFX_IDS_APP_TITLE);
  // An empty title becomes the program's name, which the second test then keeps from being
  // doubled; "cube.stl" becomes "cube.stl - Pelkan". The build text is added last in both cases.
  std::wstring text = title.ToStdWstring();
  if (text.empty()) text = program;
  if (text != program) text += L" - " + program;
  wxDocParentFrame::SetTitle(Title_AddBuildStr(text, L""));
}
