// The suite's menus in a wxWidgets window: the menu model (view/menu.h)
// built into a frame's menu bar or a pop-up menu. When a menu opens, its
// owner brings the model's item states up to date and the items follow:
// enabled, checked (a radio item drawn with a round mark), label and, for
// owner-drawn items, the picture that the owner-draw menus make for them
// (eye-preset scenes, recent-file previews, tool images). GTK hides menu
// images by default; each picture item is told to show its image always.
// Menu events carry WxMenuId(command); MenuCommand gives the command back.
// The model's states are the menus' own: the toolkit's update of a menu that
// these menus made is not run on top of them. A highlighted item of the bar
// or of a pop-up of the frame shows its prompt in the frame's status bar.
#pragma once

#include "view/menu.h"
#include "view/wx/command_id.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxFileHistory;
class wxWindow;

namespace view {

struct MenuTree;

// The status-bar prompt of a command; empty: none.
using PromptLookup = std::function<std::wstring(int command)>;

class WxMenus : public wxEvtHandler {
 public:
  // Builds the bar of `menu` (its pop-ups are the bar's menus) into
  // `frame`; both `menu` and `owner` (null: no updates) outlive this.
  // `prompts` (empty: none) gives the items' status-bar prompts.
  WxMenus(wxFrame* frame, Menu& menu, MenuOwner* owner, PromptLookup prompts = {});
  ~WxMenus() override;
  WxMenus(const WxMenus&) = delete;
  WxMenus& operator=(const WxMenus&) = delete;

  // Builds the bar again after the model's items were added or removed.
  void Rebuild();
  // Brings the wx menu of a model menu up to date (what opening it does).
  void Sync(wxMenu* menu);

  // A pop-up menu of `menu` with its states and pictures, for
  // wxWindow::PopupMenu, its items taken over by the owner-draw menus
  // first; the model outlives it.
  static std::unique_ptr<wxMenu> MakePopup(Menu& menu);

  // The framework's recent files that the menus show (null: none), which
  // outlive this: when they change, the menus take them at idle time.
  void FollowFileHistory(const wxFileHistory* history);

  wxMenuBar* Bar() const { return bar_; }
  // The command's prompt; empty without one.
  std::wstring Prompt(int command) const;

 private:
  void OnMenuOpen(wxMenuEvent& event);
  void OnHighlight(wxMenuEvent& event);
  void OnIdle(wxIdleEvent& event);

  wxWeakRef<wxFrame> frame_;  // may go first
  Menu& menu_;
  MenuOwner* owner_;
  PromptLookup prompts_;
  std::unique_ptr<MenuTree> tree_;
  wxMenuBar* bar_ = nullptr;  // owned by the frame
  const wxFileHistory* history_ = nullptr;
  std::vector<wxString> historyShown_;
};

// The framework's plain recent-file list: 16 files from command 57616.
std::unique_ptr<wxFileHistory> MakeFrameworkFileHistory();

// Puts the files of `history` in place of the menu's block of the
// framework's recent-file commands ("&1 path" ...), or, with no files, the
// one grayed item of `emptyText`, as a menu shows them when it opens. A menu
// without the block stays as it is.
void ShowFrameworkRecentFiles(Menu& menu, const wxFileHistory& history,
                              const std::wstring& emptyText);

// A window's command-update handlers (and for a document frame its document
// manager's, view's and document's, which its events reach) as a menu
// owner's update: asks them for every command item of the menu.
void UpdateMenuFromHandlers(Menu& menu, wxWindow& window);

// Takes the measures of the menus (line height, check column, the client
// height of a maximised window, the menu font) from the display and the
// desktop's settings; WxMenus does so when it is made.
void TakeDisplayMenuMetrics();

}  // namespace view
