#include "apps/orvane/wx/orvane_app.h"

#include "apps/common/command_ids.h"
#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/orvane_document.h"
#include "convert/parts_c3d.h"
#include "platform/text_codec.h"
#include "platform/wx/wx_host.h"
#include "view/owner_draw_menu.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"
#include "view/wx/wx_file_drops.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The framework's recent-file list keeps 16 files.
class OrvaneDocManager : public wxDocManager {
 public:
  OrvaneDocManager() : wxDocManager(0, true) {}
  wxFileHistory* OnCreateFileHistory() override {
    return view::MakeFrameworkFileHistory().release();  // the manager owns it
  }
};

// Files dropped on the frame open as documents, each in its own window.
void OpenDroppedFiles(CMainFrame& frame, wxDocManager& manager) {
  frame.SetDropTarget(new view::WxFileDrops([&manager](const std::vector<std::wstring>& files) {
    for (const std::wstring& file : files) manager.CreateDocument(file, wxDOC_SILENT);
    return !files.empty();
  }));
}

// Runs `work` from the main loop once the frame is on the screen: the
// window comes up at once, and shows what `work` reports.
void OnceOnScreen(wxFrame& frame, std::function<void()> work) {
  auto pending = std::make_shared<std::function<void()>>(std::move(work));
  frame.Bind(wxEVT_IDLE, [&frame, pending](wxIdleEvent& event) {
    event.Skip();
    if (!*pending) return;
    if (!frame.IsShownOnScreen()) {
      event.RequestMore();
      return;
    }
    frame.CallAfter(std::exchange(*pending, nullptr));
  });
}

}  // namespace

std::unique_ptr<wxDocManager> MakeOrvaneDocManager() {
  auto manager = std::make_unique<OrvaneDocManager>();
  // Owned by the manager. All files: the dispatch decides what it reads.
  new wxDocTemplate(manager.get(), L"Orvane", L"*", L"", L"", L"ORVANE.Document", L"ORVANE View",
                    CLASSINFO(OrvaneDocument), CLASSINFO(OrvaneView));
  return manager;
}

FrameSpec OrvaneFrameSpec(bool runStartupChecks) {
  FrameSpec spec;
  spec.title = L"Orvane";
  spec.menu = orvane::FrameMenu();
  spec.recentMenu = orvane::RecentFileMenu();
  spec.recentFirst = orvane::ID_RECENT_FIRST;
  spec.accelerators = orvane::Accelerators();
  spec.toolbars = orvane::Toolbars();
  spec.strings = orvane::Strings();
  spec.toolFaces = orvane::ToolFaces();
  spec.aboutBox = orvane::AboutBox();
  // The viewer never writes the file it shows.
  spec.disabled = {cmd::ID_FILE_NEW,   cmd::ID_FILE_SAVE, cmd::ID_EDIT_UNDO, cmd::ID_EDIT_CUT,
                   cmd::ID_EDIT_PASTE, cmd::ID_NEXT_PANE, cmd::ID_PREV_PANE};
  spec.runStartupChecks = runStartupChecks;
  return spec;
}

void SetUpOrvaneFrame(CMainFrame& frame) {
  PartsA_C3D::SetUseCache(1);
  view::ODMRoot::SetUseODraw(1);
  const int id = view::WxMenuId(orvane::ID_USE_CACHE);
  frame.Bind(
      wxEVT_MENU,
      [](wxCommandEvent&) { PartsA_C3D::SetUseCache(PartsA_C3D::GetUseCache() ? 0 : 1); }, id);
  frame.Bind(
      wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(PartsA_C3D::GetUseCache() != 0); },
      id);
}

std::unique_ptr<desktop::BackgroundRegistration> RegisterOrvaneFileTypes(const std::wstring& exec) {
  RegisterFileTypes(orvane::FileTypes(), exec);
  return std::make_unique<desktop::BackgroundRegistration>(
      orvane::DesktopProgram(platform::to_utf8(exec)), desktop::Folders::FromEnvironment());
}

bool ProcessOrvaneCommandLine(wxDocManager& manager, const std::optional<std::wstring>& file) {
  if (!file) return true;
  return manager.CreateDocument(*file, wxDOC_SILENT) != nullptr;
}

bool StartMainFrame(wxApp& app, platform::WxHost& host, CMainFrame& frame, wxDocManager& manager,
                    const std::vector<std::wstring>& arguments) {
  host.set_main_frame(&frame);
  app.SetTopWindow(&frame);
  OpenDroppedFiles(frame, manager);
  // Shown before the file opens: GTK hands the menu bar to a tab's menu
  // only in a frame that is shown. A large model takes seconds to read: the
  // window comes up first and shows the reading's progress.
  frame.Show();
  if (arguments.size() <= 1) return true;
  OnceOnScreen(frame, [&frame, &manager, file = arguments[1]] {
    if (ProcessOrvaneCommandLine(manager, file)) return;
    // As a start that failed: the program ends once the document has told why.
    frame.Destroy();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Exit(255);
  });
  return true;
}
