/*
 * Builds the dialog's controls, routes its button, toggle, menu, drop and size events, and leaves
 * reading and writing of models to the session. A click on the row goes through Command, while
 * recent files and drops have handlers of their own. Paths that load a model end in ShowModel,
 * which tells the picture and then repaints it. The constructor makes the controls before it sets
 * drop targets and binds events that use them. Closing saves the window's place and lets go of the
 * network jobs before the window is destroyed.
 */
#include "apps/tessik/wx/tessik_dialog.h"

#include "apps/common/wx/about_box.h"
#include "apps/common/wx/startup_job.h"
#include "apps/tessik/dialog_helpers.h"
#include "apps/tessik/tessik_view.h"
#include "apps/tessik/view_helpers.h"
#include "settings/profile.h"
#include "settings/window_position.h"
#include "view/menu.h"
#include "view/recent_file_mf.h"
#include "view/view_menus.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The constructor loads and OnClose saves the window's place under this one name; changing it
// loses the places already stored.
constexpr wchar_t kPosition[] = L"CTessikDlg";
constexpr int kAbout = 16;  // the About box's command

// A control of the button row, in dialog units; all are 14 units high.
struct RowControl {
  // Becomes a wx id through view::WxMenuId; OnButton turns it back with view::MenuCommand before
  // the switch in Command.
  int id;
  const wchar_t* text;
  int x;
  int width;
};
constexpr int kRowHeight = 14;
// The gap between the folder button's end at 137 (63 + 74) and the save button at 242 holds the
// save-type buttons, which run from 141 to 241.
constexpr RowControl kButtons[] = {
    {CTessikDlg::kQuit, L"終了", 0, 23},
    {CTessikDlg::kOpen, L"開く(&O)", 27, 26},
    {CTessikDlg::kOpenRecent, L"▼", 53, 7},
    {CTessikDlg::kExplorer, L"データフォルダを開く(&E)", 63, 74},
    {CTessikDlg::kSave, L"保存(&S)", 242, 28},
    {CTessikDlg::kThreeJs, L"Web&GL", 276, 27},
    {CTessikDlg::kNocsi, L"ノクシ立体(&N)", 305, 46},
    {CTessikDlg::kSendWeb, L"&Web に送信", 354, 47},
};
// The save types' buttons, pressed one at a time, in the order of the
// save-type numbers (0 ZAE ... 4 3MF).
constexpr RowControl kSaveTypeButtons[] = {
    {CTessikDlg::kZae, L"&ZAE", 141, 20}, {CTessikDlg::kZip, L"ZI&P", 161, 20},
    {CTessikDlg::kStl, L"S&TL", 181, 20}, {CTessikDlg::kAmf, L"&AMF", 201, 20},
    {CTessikDlg::k3mf, L"&3MF", 221, 20},
};

const ui::DialogSpec& AboutBox() {
  using K = ui::DialogControl::Kind;
  // Static because callers get a reference, which has to outlive the call.
  static const ui::DialogSpec spec = {L"ﾊﾞｰｼﾞｮﾝ情報",
                                      214,
                                      37,
                                      {{128, K::icon, L"", 7, 7, 20, 20},
                                       {1000, K::centredText, L"Tessik Version 1.0", 31, 7, 140, 8},
                                       {1001, K::centredText, L"", 31, 20, 140, 8},
                                       {1, K::defaultButton, L"OK", 178, 7, 30, 14}}};
  return spec;
}

// The recent files' pop-up: "最近使ったファイル(&0)" to "(&9)" three times
// over, in columns of five, for the entries there are; then the About box,
// which the desktop's window menu cannot hold.
view::Menu RecentMenu(std::size_t entries) {
  // The cap keeps the items within the kTessikRecentCount commands that the constructor binds to
  // OnRecent.
  view::Menu menu = view::RecentFileItems(kTessikRecentFirst,
                                          std::min(entries, std::size_t(kTessikRecentCount)), 0);
  if (!menu.empty()) menu.emplace_back(0, L"");
  menu.emplace_back(kAbout, L"ﾊﾞｰｼﾞｮﾝ情報(&A)...");
  return menu;
}

}  // namespace

CTessikDlg::CTessikDlg(bool networkChecks)
    : wxDialog(nullptr, wxID_ANY, L"Tessik", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      placement_(this),
      network_(networkChecks) {
  // In dialog units, so the size follows the dialog's font; the button row ends at 401 (354 + 47)
  // and fits the width of 405.
  SetClientSize(ConvertDialogToPixels(wxSize(405, 291)));
  SetIcon(wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_FRAME_ICON));
  // The picture's context menu and the eye pop-ups come from here.
  view::RegisterViewMenus();
  CreateControls();
  // The drawing model of a solid is made on a worker beside the first
  // picture, and taken from the main loop.
  session_.postToWindow = [](std::function<void()> call) { wxTheApp->CallAfter(std::move(call)); };
  // Escape is the quit button's key, as Cancel's in a dialog.
  SetEscapeId(view::WxMenuId(kQuit));
  SetTitle(GetTitle() + SDI_Add_VerBuildStr());

  // Dropped files, on the dialog or its picture, go to ReadFiles.
  const auto read = [this](const std::vector<std::wstring>& paths) {
    wxBusyCursor wait;
    return ReadFiles(paths);
  };
  // SetDropTarget takes ownership of its object, so the dialog and the picture each need their
  // own; one shared target would be deleted twice.
  drop_ = new view::WxFileDrops(read);
  SetDropTarget(drop_);
  view_->SetDropTarget(new view::WxFileDrops(read));

  // Bound without an id: clicks travel up from the buttons to the dialog, so this one handler
  // serves the whole row, and also the click on kQuit that Escape stands for.
  Bind(wxEVT_BUTTON, &CTessikDlg::OnButton, this);
  Bind(wxEVT_TOGGLEBUTTON, &CTessikDlg::OnSaveType, this);
  Bind(wxEVT_MENU, &CTessikDlg::OnRecent, this, view::WxMenuId(kTessikRecentFirst),
       view::WxMenuId(kTessikRecentFirst + kTessikRecentCount - 1));
  Bind(wxEVT_MENU, &CTessikDlg::OnAbout, this, view::WxMenuId(kAbout));
  Bind(wxEVT_SIZE, &CTessikDlg::OnSize, this);
  Bind(wxEVT_CLOSE_WINDOW, &CTessikDlg::OnClose, this);

  if (network_) {
    startupJob_ = StartNetworkJob(*this, StartupChecks{});
  }
  Profile profile(L"");
  LoadWinPosition(profile, &placement_, kPosition);
  // Fits the picture even when restoring the place brought no size event.
  FitView();
}

CTessikDlg::~CTessikDlg() = default;

bool CTessikDlg::Show(bool show) {
  if (show) LayOutForFirstShow(*this);
  return wxDialog::Show(show);
}

void CTessikDlg::CreateControls() {
  const auto place = [this](const RowControl& row) {
    return std::pair(ConvertDialogToPixels(wxPoint(row.x, 0)),
                     ConvertDialogToPixels(wxSize(row.width, kRowHeight)));
  };
  for (const RowControl& row : kButtons) {
    const auto [pos, size] = place(row);
    // The dialog, as parent, deletes its controls, so no pointer to these is kept.
    new wxButton(this, view::WxMenuId(row.id), row.text, pos, size, wxBU_EXACTFIT);
  }
  for (const RowControl& row : kSaveTypeButtons) {
    const auto [pos, size] = place(row);
    auto* button =
        new wxToggleButton(this, view::WxMenuId(row.id), row.text, pos, size, wxBU_EXACTFIT);
    // saveTypes_ holds only the buttons before this one, so its size is this button's save-type
    // number: 0 for ZAE, 4 for 3MF. Pushing the button first would press the wrong one.
    button->SetValue(int(saveTypes_.size()) == session_.SaveType());
    saveTypes_.push_back(button);
  }
  view_ = new WxViewWindow(this, wxID_ANY, ConvertDialogToPixels(wxPoint(0, kRowHeight)),
                           ConvertDialogToPixels(wxSize(80, 85)));
  auto picture = std::make_unique<TessikView>(&view_->Port(), session_);
  // Taken before the move below empties the unique_ptr; from SetView on the view window owns the
  // picture.
  picture_ = picture.get();
  view_->SetView(std::move(picture));
  picture_->OnInitialUpdate();
}

void CTessikDlg::FitView() {
  if (view_ == nullptr) return;
  const int margin = Fit_MarginPixels(0.5, GetDPI().x);
  const wxSize client = GetClientSize();
  const wxRect now = view_->GetRect();
  // wxRect's right and bottom are the last pixels inside, while this rectangle's lie one past
  // them, hence the + 1: x 0 and width 100 give GetRight() 99 and a right edge of 100. The top is
  // not anchored, since the button row lies above it.
  const platform::Rect placed =
      Fit_Rect({0, 0, client.x, client.y}, {now.x, now.y, now.GetRight() + 1, now.GetBottom() + 1},
               W_anchor_left | W_anchor_right | W_anchor_bottom, {margin, margin, margin, margin});
  view_->SetSize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
  view_->Refresh();
}

// The picture learns of the new model before the repaint is asked for. Refresh only queues the
// paint, so a call registered after it still waits for that paint.
void CTessikDlg::ShowModel() {
  picture_->ModelChanged();
  view_->Refresh();
  // Begun once the model's first picture is on the screen.
  if (session_.DrawingToCome()) view_->CallAfterPaint(session_.BeginDrawingLater());
}

bool CTessikDlg::ReadFiles(const std::vector<std::wstring>& paths) {
  const bool read = session_.ReadFiles(paths);
  // Runs whether or not the reading succeeded, so that the picture matches what the session now
  // holds.
  ShowModel();
  return read;
}

void CTessikDlg::Ping() {
  if (!network_) return;
  pingJob_ = StartNetworkJob(*this, StartupChecks{true, false});
}

std::wstring CTessikDlg::GetSaveName(const std::wstring& defaultName, const std::wstring& filter,
                                     const std::wstring& title) {
  return FD_GetSaveName(nullptr, defaultName, filter, title);
}

// These calls capture the dialog, so an Ask must not outlive it. Command makes a fresh one each
// time, so a new SetConfirmReplace counts from the next command on.
TessikSession::Ask CTessikDlg::MakeAsk() {
  TessikSession::Ask ask;
  ask.saveName = [this](const std::wstring& name, const std::wstring& filter,
                        const std::wstring& title) { return GetSaveName(name, filter, title); };
  ask.confirm = confirm_ ? confirm_ : ConfirmReplace(Tessik_AskReplace);
  ask.ping = [this] { Ping(); };
  return ask;
}

void CTessikDlg::Command(int control) {
  const TessikSession::Ask ask = MakeAsk();
  bool changed = false;
  {
    // Ends with this block, before ShowModel runs.
    wxBusyCursor wait;
    switch (control) {
      case kQuit:
        // Sends the close event, so the button and Escape save the window's place in OnClose just
        // as the title bar does.
        Close();
        return;
      case kOpen:
        OnOpen();
        return;
      case kOpenRecent:
        OnOpenRecent();
        return;
      case kExplorer:
        Tessik_OpenDataFolder(session_.GetPathName());
        return;
      case kSave:
        changed = session_.OnSave(ask);
        break;
      case kThreeJs:
        changed = session_.OnSaveThreeJs(ask);
        break;
      case kNocsi:
        changed = session_.OnNocsiSolid(ask);
        break;
      case kSendWeb:
        session_.OnSendWeb(ask);
        return;
      // Save-type numbers end here too: Command does not choose a type, only the toggle event
      // does.
      default:
        return;
    }
  }
  if (changed) ShowModel();
}

void CTessikDlg::OnButton(wxCommandEvent& event) { Command(view::MenuCommand(event.GetId())); }

// Makes the toggle buttons act as a radio group. Clicking the pressed button releases it, and
// SetValue presses it again. With ZAE down, a click on STL releases index 0, presses index 2 and
// sets save type 2.
void CTessikDlg::OnSaveType(wxCommandEvent& event) {
  for (std::size_t i = 0; i < saveTypes_.size(); ++i) {
    const bool chosen = saveTypes_[i]->GetId() == event.GetId();
    saveTypes_[i]->SetValue(chosen);
    if (chosen) session_.SetSaveType(int(i));
  }
}

void CTessikDlg::OnOpen() {
  const std::wstring path =
      FD_GetOpenFile(nullptr, session_.OpenFolder(), kTessikOpenFilter, L"Open");
  // No file was chosen; the present model stays.
  if (path.empty()) return;
  wxBusyCursor wait;
  session_.Read(path);
  ShowModel();
}

void CTessikDlg::OnOpenRecent() {
  view::Menu menu = RecentMenu(session_.RecentFiles().Entries().size());
  session_.RecentFiles().UpdateMenu();
  std::unique_ptr<wxMenu> popup = view::WxMenus::MakePopup(menu);
  // PopupMenu wants client coordinates, and the mouse position is in screen ones. It does not take
  // the menu over, so popup frees it on return.
  PopupMenu(popup.get(), ScreenToClient(wxGetMousePosition()));
}

void CTessikDlg::OnRecent(wxCommandEvent& event) {
  wxBusyCursor wait;
  // Passes on the command number itself, counted from kTessikRecentFirst, not an index from zero.
  session_.ReadRecent(unsigned(view::MenuCommand(event.GetId())));
  ShowModel();
}

void CTessikDlg::OnAbout(wxCommandEvent&) {
  ui::AboutDialog dialog(this, AboutBox(), GetIcon());
  dialog.ShowModal();
}

void CTessikDlg::OnSize(wxSizeEvent& event) {
  // Lets wx's own size handling run too.
  event.Skip();
  FitView();
}

// Replaces the dialog's default close handling, so Destroy must be called here. The place is read
// while the window still exists, and the jobs, started with this dialog, go before it does.
void CTessikDlg::OnClose(wxCloseEvent&) {
  Profile profile(L"");
  SaveWinPosition(profile, &placement_, kPosition, nullptr);
  startupJob_.reset();
  pingJob_.reset();
  Destroy();
}
