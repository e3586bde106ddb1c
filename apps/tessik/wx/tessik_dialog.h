// Tessik's one window: a dialog laid out in dialog units with one row of
// buttons (quit, open, the recent files, the data folder, the five save
// types, save, web page, sharing-service package, upload) over the picture
// area, a view window that turns and zooms the model. Files dropped on it,
// named on the command line or chosen are loaded; the title carries the
// version text; the window's place is kept in the settings; at creation,
// unless told not to, the usage ping and the daily update check run on a
// worker thread, and so does the ping of every output command.
#pragma once

#include "apps/tessik/tessik_session.h"
#include "net/startup_checks.h"
#include "view/wx/window_placement.h"
#include "view/wx/wx_file_drops.h"

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

class TessikView;
class WxViewWindow;
class wxToggleButton;

class CTessikDlg : public wxDialog {
 public:
  // Control numbers of the dialog.
  enum Control {
    kQuit = 2,
    kSave = 1001,
    kZae = 1005,
    kZip = 1006,
    kStl = 1007,
    kOpen = 1008,
    kOpenRecent = 1009,
    kNocsi = 1010,
    kExplorer = 1011,
    kAmf = 1012,
    k3mf = 1013,
    kThreeJs = 1014,
    kSendWeb = 1015,
  };

  explicit CTessikDlg(bool networkChecks);
  ~CTessikDlg() override;
  // Laid out at its size before it first shows.
  bool Show(bool show = true) override;

  TessikSession& Session() { return session_; }
  WxViewWindow* ViewWindow() const { return view_; }
  view::WxFileDrops* DropTarget() const { return drop_; }
  // The question before a file is replaced; the message box by default.
  void SetConfirmReplace(ConfirmReplace confirm) { confirm_ = std::move(confirm); }

  bool ReadFiles(const std::vector<std::wstring>& paths);
  // A button's command, as its click runs it.
  void Command(int control);

 private:
  void CreateControls();
  void FitView();
  void ShowModel();
  void Ping();
  TessikSession::Ask MakeAsk();
  std::wstring GetSaveName(const std::wstring& defaultName, const std::wstring& filter,
                           const std::wstring& title);

  void OnButton(wxCommandEvent& event);
  void OnSaveType(wxCommandEvent& event);
  void OnRecent(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnOpen();
  void OnOpenRecent();

  TessikSession session_;
  WxViewWindow* view_ = nullptr;
  TessikView* picture_ = nullptr;      // owned by the view window
  view::WxFileDrops* drop_ = nullptr;  // owned by the dialog
  std::vector<wxToggleButton*> saveTypes_;
  ConfirmReplace confirm_;
  WxPositionedWindow placement_;
  bool network_;
  std::unique_ptr<StartupNetworkJob> startupJob_;
  std::unique_ptr<StartupNetworkJob> pingJob_;
};
