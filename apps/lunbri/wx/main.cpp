// Lunbri, the thumbnail maker: a small window that takes dropped files and
// folders, makes the preview of each into the suite's preview cache and
// keeps watching the folder of the last one for new files. It takes no
// files on its command line: files come by drops.
#include "apps/common/command_ids.h"
#include "apps/common/module_ini.h"
#include "apps/common/progress_form.h"
#include "apps/lunbri/library_profile.h"
#include "apps/lunbri/lunbri_tables.h"
#include "apps/lunbri/wx/lunbri_dlg.h"
#include "foundation/trace_log.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/wx/wx_host.h"

#include <wx/app.h>

#include <optional>

namespace {

class CLunbriApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    UseTraceLogForDiagnostics();
    SetAppName(ui::FindString(lunbri::Strings(), cmd::AFX_IDS_APP_TITLE));
    installed_.emplace(host_);
    UseModuleIni();
    platform::start_leftover_watch();
    Lunbri_InstallLibraryProfile();
    UseThumbnailProgress();
    return true;
  }

  // The dialog is the program: it runs modally and the program ends with it.
  int OnRun() override {
    LunbriDlg dialog(true);
    host_.set_main_frame(&dialog);
    SetTopWindow(&dialog);
    dialog.ShowModal();
    SetTopWindow(nullptr);
    return 0;
  }

 private:
  platform::WxHost host_;
  // Uninstalled before host_ goes: what runs after the program (files
  // deleted at exit) answers to the headless host.
  std::optional<platform::ScopedHost> installed_;
};

}  // namespace

wxIMPLEMENT_APP(CLunbriApp);
