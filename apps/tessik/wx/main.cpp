// Tessik, the packager: shows one model, turned and zoomed with the mouse,
// and saves it, packages it, makes its web page or uploads it.
#include "apps/tessik/wx/tessik_app.h"
#include "apps/tessik/wx/tessik_dialog.h"
#include "foundation/command_line.h"
#include "foundation/trace_log.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/wx/wx_host.h"

#include <wx/app.h>

#include <optional>

namespace {

class CTessikApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    UseTraceLogForDiagnostics();
    installed_.emplace(host_);
    UseModuleIni();
    platform::start_leftover_watch();
    Tessik_Start();
    SetTopWindow(Tessik_MakeDialog(host_, get_arg(), true));
    return true;
  }

 private:
  platform::WxHost host_;
  // Uninstalled before host_ goes: what runs after the program (files
  // deleted at exit) answers to the headless host.
  std::optional<platform::ScopedHost> installed_;
};

}  // namespace

wxIMPLEMENT_APP(CTessikApp);
