// Lunbri's only window: a resizable dialog, on top of the others until the
// first drop, that takes files and folders dropped on it and shows the
// latest preview it made. Its client area is a view window showing the
// dialog's logic (apps/lunbri/lunbri_dialog.h); the OK and Cancel buttons
// stay hidden, and Enter and Escape still end it as they would. At creation, unless told not to,
// it runs the daily update check on a worker thread.
#pragma once

#include "apps/lunbri/lunbri_dialog.h"
#include "net/startup_checks.h"
#include "view/wx/window_placement.h"

#include <wx/dialog.h>
#include <wx/dnd.h>

#include <memory>

class WxViewWindow;

class LunbriDlg : public wxDialog {
 public:
  explicit LunbriDlg(bool runStartupChecks, ThumbSession::Maker maker = Thumb_Make);
  ~LunbriDlg() override;

  LunbriDialog& Core() const { return *core_; }
  // The client area, which takes the drops.
  WxViewWindow* Picture() const { return picture_; }
  wxFileDropTarget* DropTarget() const;

  // Stores where the window stands, for the next start.
  void SavePosition();
  void EndModal(int retCode) override;
  // Laid out at its size before it first shows.
  bool Show(bool show = true) override;

 private:
  void OnCharHook(wxKeyEvent& event);
  void ShowAbout();
  void Order(bool top);

  WxViewWindow* picture_ = nullptr;
  LunbriDialog* core_ = nullptr;  // owned by picture_
  WxPositionedWindow placement_;
  std::unique_ptr<StartupNetworkJob> startupJob_;
};
