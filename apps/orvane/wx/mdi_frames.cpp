/*
 * Runs the main window and the child windows of a multiple-document program on wxWidgets'
 * document/view classes. The constructor builds status bar, menus, toolbars and event bindings
 * from a FrameSpec, in an order the parts depend on. Idle time then keeps the display in step: the
 * main frame swaps its menu when another child becomes active, and a child refreshes its status
 * pane. Commands pass TryBefore first, which stops disabled ones; the rest go to the views,
 * documents and the handlers bound here.
 */
#include "apps/orvane/wx/mdi_frames.h"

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
#include "platform/wx/wx_host.h"
#include "settings/window_position.h"
#include "view/view_menus.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <wx/artprov.h>
#include <wx/filehistory.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace {

// Arranging has no meaning where every child is a maximised tab.
constexpr int kArrange[] = {cmd::ID_WINDOW_ARRANGE, cmd::ID_WINDOW_CASCADE,
                            cmd::ID_WINDOW_TILE_HORZ};

}  // namespace

// The base class reads spec.title before spec_ takes the contents by move. After that spec is
// emptied, so menu_ and the whole body read spec_ instead. This works because spec_ is declared
// before menu_ in the class.
CMainFrame::CMainFrame(wxDocManager* manager, FrameSpec spec)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, spec.title, wxDefaultPosition,
                          wxSize(1000, 700)),
      spec_(std::move(spec)),
      menu_(spec_.menu),
      placement_(this) {
  SetIcon(wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_FRAME_ICON));
  if (wxFileHistory* history = manager->GetFileHistory()) ui::LoadFileHistory(*history);
  menuOwner_.emplace(*this);
  // The views' context menu and the eye pop-ups come from here.
  view::RegisterViewMenus();
  SetAcceleratorTable(ui::BuildAccelerators(spec_.accelerators));

  // Needed before CreateToolBars too, which dereferences status_.
  status_ = std::make_unique<ui::FrameStatus>(
      this, ui::FindString(spec_.strings, cmd::AFX_IDS_IDLEMESSAGE));
  // Made once the status bar is there: the menus show their prompts in it.
  menus_ = std::make_unique<view::WxMenus>(this, menu_, this, ui::MenuPrompts(spec_.strings));
  menus_->FollowFileHistory(manager->GetFileHistory());

  aui_.SetManagedWindow(this);
  aui_.AddPane(GetClientWindow(), wxAuiPaneInfo().Name(L"children").CenterPane());
  CreateToolBars();
  aui_.Update();

  Profile profile(L"");
  LoadWinPosition(profile, &placement_);
  // The recent list has to count from the same first id as the range bound to OnRecent below, or a
  // menu item would open another file. The range includes both ends: 33000 to 33029 by default.
  recent_.SetStartID(spec_.recentFirst);

  Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CMainFrame::OnOpenDropDown, this, wxID_OPEN);
  Bind(wxEVT_MENU, &CMainFrame::OnRecent, this, view::WxMenuId(spec_.recentFirst),
       view::WxMenuId(spec_.recentFirst + kRecentCount - 1));
  Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
  ui::BindBarSwitches(*this, aui_);
  ui::BindDisabled(*this, spec_.disabled);
  ui::BindDisabled(*this, kArrange);
  Bind(wxEVT_MENU, &CMainFrame::OnNewWindow, this, view::WxMenuId(cmd::ID_WINDOW_NEW));
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNewWindow, this, view::WxMenuId(cmd::ID_WINDOW_NEW));
  // Reached only when no document's view or document set the update:
  // enabled while a document is open.
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateDocumentCommand, this,
       view::WxMenuId(kFirstViewCommand), view::WxMenuId(kLastViewCommand));
  // These ids lie outside the view's range, so each is bound singly to the same test for an open
  // document.
  for (const int id : spec_.documentCommands)
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateDocumentCommand, this, view::WxMenuId(id));
  // The job pointer is still null here. It is passed by reference, since a unique_ptr cannot be
  // copied, and is filled below when the start checks are wanted.
  ui::BindFrameClose(*this, placement_, *manager, startupJob_);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);

  if (spec_.runStartupChecks) {
    startupJob_ = StartNetworkJob(*this, spec_.startupChecks);
  }
  // The base constructor received the plain title; this call goes through SetTitle below and adds
  // the build text.
  SetTitle(spec_.title);
}

CMainFrame::~CMainFrame() {
  // wxAUI has to let go of the frame while the frame still exists.
  aui_.UnInit();
  // The menus go before their owner.
  menus_.reset();
  // The explicit order matters: left to themselves, members go in reverse order of declaration,
  // which would remove the status bar object and the owner before the menus that use them.
  menuOwner_.reset();
  status_.reset();
}

void CMainFrame::CreateToolBars() {
  bars_ =
      ui::BuildFrameToolBars(*this, aui_, *status_, spec_.toolbars, spec_.strings, spec_.toolFaces);
}

wxAuiToolBar* CMainFrame::ToolBar(int controlId) const { return ui::FindToolBar(bars_, controlId); }

// Feeds two lists, the framework's history for the file menu and the list with previews for the
// Open button. The result speaks for the second one only; an empty path touches neither.
bool CMainFrame::AddRecentFile(const std::wstring& path, const std::wstring& preview) {
  if (path.empty()) return false;
  if (wxFileHistory* history = GetDocumentManager()->GetFileHistory())
    history->AddFileToHistory(path);
  return recent_.Add(path.c_str(), preview.c_str()) != 0;
}

view::Menu CMainFrame::RecentMenu() const {
  // The recent files' pictures and names are the owner-drawn items' own.
  view::Menu menu = spec_.recentMenu.empty() ? view::Menu() : spec_.recentMenu.front().submenu;
  // Cuts the prepared items down to the files known: 30 items and 4 entries leave 4. Taking the
  // smaller size keeps resize from adding blank items, and cutting at the end keeps each remaining
  // item paired with its entry.
  menu.resize(std::min(menu.size(), recent_.Entries().size()));
  return menu;
}

void CMainFrame::OnOpenDropDown(wxAuiToolBarEvent& event) {
  ui::DropDownMenu(*this, event, [this] { return RecentMenu(); });
}

void CMainFrame::OnRecent(wxCommandEvent& event) {
  // The event carries a wx id, which is turned back into the table's command number before the
  // lookup. An empty result means there is no such file, and nothing is opened.
  const std::wstring path = recent_.GetSelectFile(view::MenuCommand(event.GetId()));
  // wxDOC_SILENT opens the path directly, without a file dialog.
  if (!path.empty()) GetDocumentManager()->CreateDocument(path, wxDOC_SILENT);
}

void CMainFrame::OnAbout(wxCommandEvent&) {
  ui::AboutDialog dialog(this, spec_.aboutBox, GetIcon());
  dialog.ShowModal();
}

// Adds another view to the document already open, through the template that made it, so the file
// is not read a second time. Without a current document or a template nothing happens.
void CMainFrame::OnNewWindow(wxCommandEvent&) {
  wxDocument* document = GetDocumentManager()->GetCurrentDocument();
  if (document && document->GetDocumentTemplate())
    document->GetDocumentTemplate()->CreateView(document);
}

void CMainFrame::OnUpdateNewWindow(wxUpdateUIEvent& event) {
  event.Enable(GetDocumentManager()->GetCurrentDocument() != nullptr);
}

// The fallback for commands no view or document answered: it looks only at whether a document is
// current, not at what the command does.
void CMainFrame::OnUpdateDocumentCommand(wxUpdateUIEvent& event) {
  event.Enable(GetDocumentManager()->GetCurrentDocument() != nullptr);
}

// Called before a pop-up shows. The recent files are put in first and the item states are asked
// for afterwards, so the states are set on the finished menu.
void CMainFrame::InitMenuPopup(view::Menu& menu) {
  if (const wxFileHistory* history = GetDocumentManager()->GetFileHistory()) {
    if (const view::MenuItem* placeholder = view::FindMenuItem(spec_.menu, cmd::ID_FILE_MRU_FILE1))
      view::ShowFrameworkRecentFiles(menu, *history, placeholder->text);
  }
  // Asking the active child lets its view and document answer first; with no child the frame
  // answers for itself.
  wxWindow* target = GetActiveChild() ? static_cast<wxWindow*>(GetActiveChild()) : this;
  view::UpdateMenuFromHandlers(menu, *target);
}

// wxWidgets calls this before the window's own handlers, and returning true ends the event there.
// Only menu events are tested, so update events still pass and can gray the items.
bool CMainFrame::TryBefore(wxEvent& event) {
  if (event.GetEventType() == wxEVT_MENU) {
    const int command = view::MenuCommand(event.GetId());
    const auto disabled = [command](std::span<const int> list) {
      return std::find(list.begin(), list.end(), command) != list.end();
    };
    if (disabled(spec_.disabled) || disabled(kArrange)) return true;
  }
  return wxDocMDIParentFrame::TryBefore(event);
}

bool CMainFrame::Show(bool show) {
  // The layout runs before the base class makes the window visible; hiding skips it.
  if (show) LayOutForFirstShow(*this);
  return wxDocMDIParentFrame::Show(show);
}

void CMainFrame::SetTitle(const wxString& title) {
  wxDocMDIParentFrame::SetTitle(Title_AddBuildStr(title.ToStdWstring(), L""));
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
  // Skipped at once, so that other idle handlers run even when this one returns early.
  event.Skip();
  // Null when no child is active, and also when the active child is of another class; both cases
  // bring back the frame's own menu.
  auto* active = wxDynamicCast(GetActiveChild(), CChildFrame);
  // The weak reference empties itself when the child goes.
  if (active == menuOf_.get() && (active != nullptr) == showsChild_) return;
  menuOf_ = active;
  showsChild_ = active != nullptr;
  // The model is replaced in place, since menus_ was created on this same object, and the rebuild
  // then reads the new contents.
  menu_ = active ? active->MenuModel() : spec_.menu;
  menus_->Rebuild();
}

CNameView::CNameView(wxWindow* parent)
    : wxListBox(parent, wxID_ANY, wxDefaultPosition, wxSize(150, 100), 0, nullptr,
                wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB) {
  Bind(wxEVT_LISTBOX, &CNameView::OnSelect, this);
}

// Replaces the whole list. Drawing is frozen meanwhile and the lines are added in one call, so a
// long list does not flicker line by line. Clearing also drops the selection.
void CNameView::SetLines(const std::vector<std::wstring>& lines) {
  Freeze();
  Clear();
  wxArrayString items;
  for (const std::wstring& line : lines) items.Add(line);
  Append(items);
  Thaw();
}

void CNameView::OnSelect(wxCommandEvent& event) {
  // The callback may be unset, and calling an empty std::function would throw. The index counts
  // from 0.
  if (onSelect) onSelect(event.GetSelection());
}

// The work runs at once if the document has no view, the view's frame is no CChildFrame or the
// frame has no view window. Otherwise it is moved to the view window and runs later, so whatever
// it captures has to live until then.
void CChildFrame::AfterFirstPicture(const wxDocument& document, std::function<void()> work) {
  const wxView* view = document.GetFirstView();
  auto* frame = view != nullptr ? wxDynamicCast(view->GetFrame(), CChildFrame) : nullptr;
  if (frame == nullptr || frame->ViewWindow() == nullptr) return work();
  frame->ViewWindow()->CallAfterPaint(std::move(work));
}

// The document has to exist, as its name becomes the title. The windows made with new belong to
// their wx parents, which delete them, so the pointers kept here are not owned.
CChildFrame::CChildFrame(wxDocument* document, wxView* view, CMainFrame* parent, ChildSpec spec)
    : wxDocMDIChildFrame(document, view, parent, wxID_ANY, document->GetUserReadableName(),
                         wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxMAXIMIZE),
      spec_(std::move(spec)) {
  if (spec_.nameList) {
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_LIVE_UPDATE | wxSP_3D);
    names_ = new CNameView(splitter_);
    view_ = new WxViewWindow(splitter_);
    // A minimum above zero keeps the user from dragging a pane shut and so losing the list.
    splitter_->SetMinimumPaneSize(20);
    splitter_->SplitVertically(names_, view_, 150);
    // A bar of the child's own below the panes: GTK's tabbed children have
    // no frame status bar.
    pane_ = new wxStatusBar(this, view::WxMenuId(cmd::ID_VIEW_STATUS_BAR), wxSTB_SHOW_TIPS);
    pane_->SetFieldsCount(1);
    pane_->SetStatusText(spec_.paneInitialText);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    sizer->Add(pane_, 0, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_IDLE, &CChildFrame::OnIdle, this);
    Bind(wxEVT_CHILD_FOCUS, &CChildFrame::OnChildFocus, this);
  } else {
    // Without the list, the splitter, list and pane pointers stay null and the idle and focus
    // handlers are not bound.
    view_ = new WxViewWindow(this);
  }
  // Whatever the show command asked for: every child is shown maximised.
  Maximize();
}

void CChildFrame::UpdatePane() {
  if (!paneText || pane_ == nullptr) return;
  const std::wstring text = paneText(listActive_);
  // This runs at idle time, so the text is set only when it differs, which spares needless
  // redrawing.
  if (pane_->GetStatusText() != text) pane_->SetStatusText(text);
}

void CChildFrame::OnIdle(wxIdleEvent& event) {
  UpdatePane();
  event.Skip();
}

void CChildFrame::OnChildFocus(wxChildFocusEvent& event) {
  // Any window but the list counts as the view. The flag reaches paneText at the next UpdatePane,
  // and Skip leaves the focus event to the framework as well.
  listActive_ = event.GetWindow() == names_;
  event.Skip();
}
