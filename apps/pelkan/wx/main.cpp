// Pelkan, the converter: opens a 3D model or a 2D drawing, shows it, and
// writes it in another format with one command.
#include "apps/pelkan/wx/main_frame.h"
#include "apps/pelkan/wx/pelkan_app.h"
#include "foundation/command_line.h"
#include "platform/allocator.h"
#include "platform/wx/wx_host.h"
#include "view/wx/wx_file_drops.h"

#include <wx/app.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

class CPelkanApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    platform::set_host(&host_);
    UseModuleIni();
    manager_ = MakeDocManager();
    std::error_code ec;
    registration_ =
        RegisterFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
    auto* frame = new MainFrame(manager_.get(), true);
    host_.set_main_frame(frame);
    SetTopWindow(frame);
    std::vector<std::wstring> arguments = get_arg();
    std::optional<std::wstring> file;
    if (arguments.size() > 1) file = arguments[1];
    if (!ProcessCommandLine(*manager_, file)) {
      frame->Destroy();
      return false;
    }
    frame->SetDropTarget(new view::WxFileDrops([manager = manager_.get()](const auto& files) {
      if (files.empty()) return false;
      manager->CreateDocument(files[0], wxDOC_SILENT);
      return true;
    }));
    frame->Show();
    return true;
  }

  int OnExit() override {
    manager_.reset();
    registration_.reset();
    return wxApp::OnExit();
  }

 private:
  platform::WxHost host_;
  std::unique_ptr<wxDocManager> manager_;
  std::unique_ptr<desktop::BackgroundRegistration> registration_;
};

}  // namespace

wxIMPLEMENT_APP(CPelkanApp);
