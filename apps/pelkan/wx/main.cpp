// Pelkan, the converter: opens a 3D model or a 2D drawing, shows it, and
// writes it in another format with one command.
#include "apps/pelkan/wx/main_frame.h"
#include "apps/pelkan/wx/pelkan_app.h"
#include "foundation/command_line.h"
#include "platform/allocator.h"
#include "platform/wx/wx_host.h"
#include "view/wx/wx_file_drops.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class CPelkanApp : public wxApp {
 public:
  // The toolkit's GL is never used (the view draws with Cairo, pictures
  // come from an EGL context of their own), yet the display's set-up would
  // load the GL driver to look at it: it is turned off for that set-up only,
  // unless the user set it.
  CPelkanApp()
      : noToolkitGl_(std::getenv("GDK_GL") == nullptr && ::setenv("GDK_GL", "disable", 0) == 0) {}

  bool OnInit() override {
    // The programs the converter starts get the user's environment.
    if (noToolkitGl_) ::unsetenv("GDK_GL");
    platform::setup_allocator();
    platform::set_host(&host_);
    UseModuleIni();
    manager_ = MakeDocManager();
    RegisterFileTypes();
    auto* frame = new MainFrame(manager_.get(), true);
    host_.set_main_frame(frame);
    SetTopWindow(frame);
    std::vector<std::wstring> arguments = get_arg();
    std::optional<std::wstring> file;
    if (arguments.size() > 1) file = arguments[1];
    if (!ProcessCommandLine(*manager_, file)) {
      frame->Destroy();
      RegisterDesktop();
      return false;
    }
    frame->SetDropTarget(new view::WxFileDrops([manager = manager_.get()](const auto& files) {
      if (files.empty()) return false;
      manager->CreateDocument(files[0], wxDOC_SILENT);
      return true;
    }));
    // The desktop's commands would compete with the first picture for the
    // processor: they start once the window has shown it.
    frame->ViewWindow()->CallAfterPaint([this] { RegisterDesktop(); });
    frame->Show();
    return true;
  }

  int OnExit() override {
    manager_.reset();
    RegisterDesktop();  // closed before the first paint
    registration_.reset();
    return wxApp::OnExit();
  }

 private:
  void RegisterDesktop() {
    if (registration_) return;
    std::error_code ec;
    registration_ =
        RegisterDesktopFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
  }

  platform::WxHost host_;
  std::unique_ptr<wxDocManager> manager_;
  std::unique_ptr<desktop::BackgroundRegistration> registration_;
  bool noToolkitGl_;
};

}  // namespace

wxIMPLEMENT_APP(CPelkanApp);
