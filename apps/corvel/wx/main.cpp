// Corvel, the model converter: shows any number of 3D models, each in its
// own window, and saves each again in whatever format the name it is saved
// under asks for.
#include "apps/common/app_profile.h"
#include "apps/common/wx/program_icon.h"
#include "apps/corvel/corvel_tables.h"
#include "apps/corvel/wx/corvel_app.h"
#include "apps/orvane/wx/orvane_app.h"
#include "foundation/command_line.h"
#include "foundation/trace_log.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/wx/wx_host.h"
#include "view/recent_file_mf.h"

#include <wx/app.h>

#include <optional>

#include <filesystem>

namespace {

class CCorvelApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    UseTraceLogForDiagnostics();
    installed_.emplace(host_);
    set_app_settings(&settings_);
    App_SetProfileToINI(&settings_, L"Corvel");
    platform::start_leftover_watch();
    manager_ = MakeDocManager();
    std::error_code ec;
    ui::RegisterProgramIcon(corvel::DesktopProgram({}).icon_svg);
    registration_ =
        RegisterCorvelFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
    auto* frame = new CMainFrame(manager_.get(), CorvelFrameSpec(true));
    // Opens and saves go to the frame's list of recent files with previews.
    view::SetAppRecentFile(&frame->RecentFiles());
    // Every file named on the command line opens in a window of its own.
    StartMainFrame(*this, host_, *frame, *manager_, get_arg(), true);
    return true;
  }

  int OnExit() override {
    view::SetAppRecentFile(nullptr);
    manager_.reset();
    registration_.reset();
    return wxApp::OnExit();
  }

 private:
  platform::WxHost host_;
  // Uninstalled before host_ goes: what runs after the program (files
  // deleted at exit) answers to the headless host.
  std::optional<platform::ScopedHost> installed_;
  AppSettings settings_;
  std::unique_ptr<wxDocManager> manager_;
  std::unique_ptr<desktop::BackgroundRegistration> registration_;
};

}  // namespace

wxIMPLEMENT_APP(CCorvelApp);
