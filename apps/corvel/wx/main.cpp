// Corvel, the model converter: shows any number of 3D models, each in its
// own window, and saves each again in whatever format the name it is saved
// under asks for.
#include "apps/common/app_profile.h"
#include "apps/corvel/wx/corvel_app.h"
#include "apps/orvane/wx/orvane_app.h"
#include "foundation/command_line.h"
#include "platform/allocator.h"
#include "platform/wx/wx_host.h"
#include "view/recent_file_mf.h"

#include <wx/app.h>

#include <filesystem>
#include <optional>

namespace {

class CCorvelApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    platform::set_host(&host_);
    set_app_settings(&settings_);
    App_SetProfileToINI(&settings_, L"Corvel");
    manager_ = MakeDocManager();
    std::error_code ec;
    registration_ =
        RegisterCorvelFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
    auto* frame = new CMainFrame(manager_.get(), CorvelFrameSpec(true));
    // Opens and saves go to the frame's list of recent files with previews.
    view::SetAppRecentFile(&frame->RecentFiles());
    host_.set_main_frame(frame);
    SetTopWindow(frame);
    OpenDroppedFiles(*frame, *manager_);
    std::vector<std::wstring> arguments = get_arg();
    std::optional<std::wstring> file;
    if (arguments.size() > 1) file = arguments[1];
    if (!ProcessOrvaneCommandLine(*manager_, file)) {
      frame->Destroy();
      return false;
    }
    frame->Show();
    // GTK's frame brings a new child to the front in one idle pass and shows
    // the child's menu in the next: ask for that one too, so the document's
    // menu stands before any input arrives.
    CallAfter([] { wxWakeUpIdle(); });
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
  AppSettings settings_;
  std::unique_ptr<wxDocManager> manager_;
  std::unique_ptr<desktop::BackgroundRegistration> registration_;
};

}  // namespace

wxIMPLEMENT_APP(CCorvelApp);
