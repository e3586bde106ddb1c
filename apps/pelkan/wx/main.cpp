// Pelkan, the converter: opens a 3D model or a 2D drawing, shows it, and
// writes it in another format with one command.
#include "apps/common/wx/program_icon.h"
#include "apps/pelkan/pelkan_tables.h"
#include "apps/pelkan/wx/main_frame.h"
#include "apps/pelkan/wx/pelkan_app.h"
#include "foundation/command_line.h"
#include "foundation/path.h"
#include "foundation/trace_log.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/wx/wx_host.h"
#include "view/wx/wx_file_drops.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class CPelkanApp : public wxApp {
 public:
  // noToolkitGl: GDK_GL was set for the display's set-up alone.
  CPelkanApp(std::optional<std::wstring> file, PelkanReadAhead* readAhead, bool noToolkitGl)
      : file_(std::move(file)), readAhead_(readAhead), noToolkitGl_(noToolkitGl) {}

  bool OnInit() override {
    installed_.emplace(host_);
    ui::RegisterProgramIcon(pelkan::DesktopProgram({}).icon_svg);
    manager_ = MakeDocManager(readAhead_);
    auto* frame = new MainFrame(manager_.get(), true);
    host_.set_main_frame(frame);
    SetTopWindow(frame);
    const bool opened = ProcessCommandLine(*manager_, file_);
    // The programs the converter starts get the user's environment. It is
    // changed only once the read ahead has ended: its thread reads it.
    if (readAhead_) readAhead_->Wait();
    if (noToolkitGl_) ::unsetenv("GDK_GL");
    if (!opened) {
      frame->Destroy();
      RegisterTypes();
      return false;
    }
    frame->SetDropTarget(new view::WxFileDrops([manager = manager_.get()](const auto& files) {
      if (files.empty()) return false;
      manager->CreateDocument(files[0], wxDOC_SILENT);
      return true;
    }));
    // The file types' records and the desktop's commands would compete
    // with the first picture for the processor: they follow it.
    frame->ViewWindow()->CallAfterPaint([this] { RegisterTypes(); });
    frame->Show();
    return true;
  }

  int OnExit() override {
    manager_.reset();
    RegisterTypes();  // closed before the first paint
    registration_.reset();
    return wxApp::OnExit();
  }

 private:
  void RegisterTypes() {
    if (registration_) return;
    RegisterFileTypes();
    std::error_code ec;
    registration_ =
        RegisterDesktopFileTypes(std::filesystem::read_symlink("/proc/self/exe", ec).wstring());
  }

  std::optional<std::wstring> file_;
  PelkanReadAhead* readAhead_;
  platform::WxHost host_;
  // Uninstalled before host_ goes: what runs after the program (files
  // deleted at exit) answers to the headless host.
  std::optional<platform::ScopedHost> installed_;
  std::unique_ptr<wxDocManager> manager_;
  std::unique_ptr<desktop::BackgroundRegistration> registration_;
  bool noToolkitGl_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::setup_allocator();
  UseTraceLogForDiagnostics();
  // The settings file is chosen before any other thread runs.
  UseModuleIni();
  const std::vector<std::wstring> arguments = get_arg();
  std::optional<std::wstring> file;
  // One name for the file however it was typed: the recent files and the
  // preview cache are kept by it.
  if (arguments.size() > 1) file = Path_Absolute(arguments[1]);
  // The model of the file named is read while the toolkit starts and the
  // window is made; the document takes it when it opens the file. Waited
  // for before the program ends.
  // The toolkit's GL is never used (the view draws with Cairo, pictures
  // come from an EGL context of their own), yet the display's set-up would
  // load the GL driver to look at it: it is turned off for that set-up only,
  // unless the user set it. Set before the read ahead's thread starts.
  const bool noToolkitGl =
      std::getenv("GDK_GL") == nullptr && ::setenv("GDK_GL", "disable", 0) == 0;
  // What killed runs left goes, and an end by a signal leaves nothing.
  platform::start_leftover_watch();
  std::optional<PelkanReadAhead> readAhead;
  if (file) readAhead.emplace(*file);
  wxApp::SetInstance(
      new CPelkanApp(file, readAhead ? &*readAhead : nullptr, noToolkitGl));  // wx deletes it
  return wxEntry(argc, argv);
}
