// The frames of the multiple-document programs (the viewer and the model
// converter): the main frame with its menu, status bar, toolbars, the recent
// files on the Open button's drop-down and the build text in its title; one
// child frame per view of a document, holding the model view and, in the
// viewer, the part list beside it with a status bar of its own. GTK shows
// the children as tabs, always maximised, so the arrange commands are
// disabled; the main frame's placement is kept in the settings all the same.
// What the programs differ in comes in as a FrameSpec and a ChildSpec.
#pragma once

#include "apps/common/ui_tables.h"
#include "net/startup_checks.h"
#include "view/menu.h"
#include "view/recent_file_mf.h"
#include "view/wx/menu_bar.h"
#include "view/wx/window_placement.h"

#include <wx/aui/aui.h>
#include <wx/docmdi.h>
#include <wx/listbox.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class WxViewWindow;
namespace ui {
class FrameStatus;
}

// The view chain's commands (zoom, eye, display modes), which a document's
// view hands to its view window.
inline constexpr int kFirstViewCommand = 40000;
inline constexpr int kLastViewCommand = 41999;

// What a program's main frame shows.
struct FrameSpec {
  std::wstring title;
  view::Menu menu;        // while no document is open
  view::Menu recentMenu;  // the Open button's pop-up: one pop-up of 30 items
  int recentFirst = 33000;
  std::span<const ui::Accelerator> accelerators;
  std::vector<ui::ToolbarSpec> toolbars;
  std::span<const ui::StringEntry> strings;
  std::span<const ui::ToolFace> toolFaces;
  ui::DialogSpec aboutBox;
  // Commands of the tables that no window of the program handles.
  std::vector<int> disabled;
  // Commands of a document (besides the view's), disabled while none is
  // open.
  std::vector<int> documentCommands;
  // Run when the frame is made (none in tests).
  StartupChecks startupChecks;
  bool runStartupChecks = true;
};

// What a document's child frame holds.
struct ChildSpec {
  view::Menu menu;  // the frame's menu while the child is active
  // The part list beside the view and the child's own status bar with one
  // pane; without it the view fills the child.
  bool nameList = false;
  std::wstring paneInitialText;
};

class CMainFrame : public wxDocMDIParentFrame, public view::MenuOwner {
 public:
  CMainFrame(wxDocManager* manager, FrameSpec spec);
  ~CMainFrame() override;

  const FrameSpec& Spec() const { return spec_; }
  wxAuiToolBar* ToolBar(int controlId) const;
  view::RecentFileMF& RecentFiles() { return recent_; }
  // Adds an opened or written file with its preview to both recent lists.
  bool AddRecentFile(const std::wstring& path, const std::wstring& preview);
  // The Open button's pop-up of the recent files, in columns of five.
  view::Menu RecentMenu() const;

  // The framework's title with the build text after it.
  void SetTitle(const wxString& title) override;
  // Laid out at its size before it first shows.
  bool Show(bool show = true) override;

  // view::MenuOwner: item states from the update handlers of the active
  // child (its view and document) or of the frame.
  void InitMenuPopup(view::Menu& menu) override;
  view::Menu* MainMenu() override { return &menu_; }

 protected:
  // A disabled command never runs, also not from its key: the accelerator
  // table sends it whatever the update handlers show.
  bool TryBefore(wxEvent& event) override;

 private:
  void CreateToolBars();
  void OnOpenDropDown(wxAuiToolBarEvent& event);
  void OnRecent(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnNewWindow(wxCommandEvent& event);
  void OnUpdateNewWindow(wxUpdateUIEvent& event);
  void OnUpdateDocumentCommand(wxUpdateUIEvent& event);
  // The bar shows the active child's menu, or the frame's own without one.
  void OnIdle(wxIdleEvent& event);

  FrameSpec spec_;
  view::Menu menu_;  // the menu shown in the bar
  std::unique_ptr<view::WxMenus> menus_;
  std::optional<view::ScopedMainMenuOwner> menuOwner_;
  std::unique_ptr<ui::FrameStatus> status_;
  wxWeakRef<wxWindow> menuOf_;  // the child whose menu the bar shows
  bool showsChild_ = false;
  wxAuiManager aui_;
  std::vector<wxAuiToolBar*> bars_;
  static constexpr int kRecentCount = 30;
  view::RecentFileMF recent_{L"RecentFileMF", kRecentCount};
  WxPositionedFrame placement_;
  std::unique_ptr<StartupNetworkJob> startupJob_;
};

// The part list: one line per part and an empty last one; choosing a line
// calls onSelect with its index.
class CNameView : public wxListBox {
 public:
  explicit CNameView(wxWindow* parent);
  void SetLines(const std::vector<std::wstring>& lines);
  std::function<void(int index)> onSelect;

 private:
  void OnSelect(wxCommandEvent& event);
};

class CChildFrame : public wxDocMDIChildFrame {
 public:
  CChildFrame(wxDocument* document, wxView* view, CMainFrame* parent, ChildSpec spec);

  WxViewWindow* ViewWindow() const { return view_; }
  // Runs `work` once the view window has painted (its document's first
  // picture); at once when the document has no such frame.
  static void AfterFirstPicture(const wxDocument& document, std::function<void()> work);
  const view::Menu& MenuModel() const { return spec_.menu; }
  CNameView* NameView() const { return names_; }  // null without the list
  wxStatusBar* PaneBar() const { return pane_; }  // null without the list
  // The status pane's text while the list, or else the view, is active;
  // unset: the pane keeps its text.
  std::function<std::wstring(bool listActive)> paneText;
  // Sets the pane from paneText now (idle time does it otherwise).
  void UpdatePane();

 private:
  void OnIdle(wxIdleEvent& event);
  void OnChildFocus(wxChildFocusEvent& event);

  ChildSpec spec_;
  wxSplitterWindow* splitter_ = nullptr;
  CNameView* names_ = nullptr;
  wxStatusBar* pane_ = nullptr;
  WxViewWindow* view_ = nullptr;
  bool listActive_ = false;
};
