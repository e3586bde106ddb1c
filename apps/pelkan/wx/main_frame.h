// Pelkan's main window: the menu, the status bar, six toolbars (the
// standard bar, two bars of eye presets, three bars of convert commands)
// with the recent files on the Open button's drop-down, the view window in
// the middle, the build text in the title, and at creation, unless told
// not to, the usage ping and the daily update check on a worker thread.
#pragma once

#include "apps/common/wx/frame_status.h"
#include "net/startup_checks.h"
#include "view/menu.h"
#include "view/recent_file_mf.h"
#include "view/wx/menu_bar.h"
#include "view/wx/window_placement.h"

#include <wx/aui/aui.h>
#include <wx/docview.h>

#include <memory>
#include <optional>
#include <vector>

class WxViewWindow;

class MainFrame : public wxDocParentFrame, public view::MenuOwner {
 public:
  MainFrame(wxDocManager* manager, bool runStartupChecks);
  ~MainFrame() override;

  WxViewWindow* ViewWindow() const { return view_; }
  wxAuiToolBar* ToolBar(int controlId) const;
  const std::vector<wxAuiToolBar*>& ToolBars() const { return bars_; }
  view::RecentFileMF& RecentFiles() { return recent_; }
  bool AddRecentFile(const std::wstring& path, const std::wstring& preview);
  // The recent files' pop-up of the Open button: an item for each entry.
  view::Menu RecentMenu() const;
  view::WxMenus& Menus() { return *menus_; }
  ui::KeyIndicators& KeyPanes() { return status_->KeyPanes(); }

  // The menu's states from the command-update handlers, the framework's
  // recent files in the File menu.
  void InitMenuPopup(view::Menu& menu) override;
  view::Menu* MainMenu() override { return &menu_; }

  // The framework's title ("name - Pelkan", or the program's name alone
  // without a document) with the build text after it.
  void SetTitle(const wxString& title) override;
  // Laid out at its size before it first shows.
  bool Show(bool show = true) override;

 private:
  void CreateToolBars();
  void OnOpenDropDown(wxAuiToolBarEvent& event);
  void OnRecent(wxCommandEvent& event);
  void OnFrameworkRecent(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

  view::Menu menu_;
  std::unique_ptr<view::WxMenus> menus_;
  std::optional<view::ScopedMainMenuOwner> menuOwner_;
  std::unique_ptr<ui::FrameStatus> status_;
  wxAuiManager aui_;
  WxViewWindow* view_ = nullptr;
  std::vector<wxAuiToolBar*> bars_;
  view::RecentFileMF recent_{L"RecentFileMF", 30};
  WxPositionedFrame placement_;
  std::unique_ptr<StartupNetworkJob> startupJob_;
};
