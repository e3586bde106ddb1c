#include "apps/orvane/wx/orvane_app.h"

#include "apps/common/command_ids.h"
#include "apps/common/wx/file_history.h"
#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/orvane_document.h"
#include "convert/parts_c3d.h"
#include "foundation/path.h"
#include "platform/text_codec.h"
#include "platform/wx/wx_host.h"
#include "view/owner_draw_menu.h"
#include "view/wx/command_id.h"
#include "view/wx/menu_bar.h"
#include "view/wx/wx_file_drops.h"

#include <wx/app.h>
#include <wx/filehistory.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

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
  auto manager = std::make_unique<ui::FrameworkDocManager>();
  manager->Initialize();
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
  spec.documentCommands = {ID_SHOW_FOLDER,
                           ID_UPLOAD_COPY,
                           ID_UPLOAD_MAIL,
                           ID_UPLOAD_OPEN,
                           cmd::ID_EDIT_COPY,
                           cmd::ID_FILE_PRINT,
                           cmd::ID_FILE_PRINT_PREVIEW,
                           cmd::ID_FILE_SEND_MAIL};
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

void StartMainFrame(wxApp& app, platform::WxHost& host, CMainFrame& frame, wxDocManager& manager,
                    const std::vector<std::wstring>& arguments, bool everyFile) {
  host.set_main_frame(&frame);
  app.SetTopWindow(&frame);
  OpenDroppedFiles(frame, manager);
  // Shown before the file opens: GTK hands the menu bar to a tab's menu
  // only in a frame that is shown. A large model takes seconds to read: the
  // window comes up first and shows the reading's progress.
  frame.Show();
  // One name for a file however it was typed: the recent files and the
  // preview cache are kept by it. A file that does not open has said why,
  // and the program goes on without it.
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < arguments.size() && (i == 1 || everyFile); ++i)
    files.push_back(Path_Absolute(arguments[i]));
  if (files.empty()) return;
  OnceOnScreen(frame, [&manager, files = std::move(files)] {
    for (const std::wstring& file : files) ProcessOrvaneCommandLine(manager, file);
  });
}
