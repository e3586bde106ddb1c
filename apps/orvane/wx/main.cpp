// Orvane, the viewer: shows any number of models and drawings side by side,
// each with the list of its parts.
#include "apps/common/app_profile.h"
#include "apps/common/progress_form.h"
#include "apps/common/wx/program_icon.h"
#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/orvane_app.h"
#include "foundation/command_line.h"
#include "foundation/trace_log.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/wx/wx_host.h"

#include <wx/app.h>

#include <optional>

#include <filesystem>

namespace {

class COrvaneApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    UseTraceLogForDiagnostics();
    installed_.emplace(host_);
    set_app_settings(&settings_);
    App_SetProfileToINI(&settings_, L"Orvane");
    UseViewerProgress();
    platform::start_leftover_watch();
    manager_ = MakeOrvaneDocManager();
    std::error_code ec;
    ui::RegisterProgramIcon(orvane::DesktopProgram({}).icon_svg);
    registration_ =
        RegisterOrvaneFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
    auto* frame = new CMainFrame(manager_.get(), OrvaneFrameSpec(true));
    SetUpOrvaneFrame(*frame);
    StartMainFrame(*this, host_, *frame, *manager_, get_arg());
    return true;
  }

  int OnExit() override {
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

wxIMPLEMENT_APP(COrvaneApp);
