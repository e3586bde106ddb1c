/*
 * Gathers what Corvel needs at start-up: a document manager that creates CorvelDocument and
 * CorvelView through their class information, a frame specification filled from the tables, and
 * the file type registration. Each function stands alone and hands its result to the caller.
 */
#include "apps/corvel/wx/corvel_app.h"

#include "apps/common/command_ids.h"
#include "apps/common/wx/file_history.h"
#include "apps/corvel/corvel_tables.h"
#include "apps/corvel/wx/corvel_document.h"
#include "platform/text_codec.h"

std::unique_ptr<wxDocManager> MakeDocManager() {
  auto manager = std::make_unique<ui::FrameworkDocManager>();
  manager->Initialize();
  // Owned by the manager. Every file is offered to the converter, which
  // reads by extension and content; Save As has the document type's own
  // dialog.
  new wxDocTemplate(manager.get(), L"Corvel", L"*", L"", L"qmo", L"Corvel.Document", L"Corvel View",
                    CLASSINFO(CorvelDocument), CLASSINFO(CorvelView));
  return manager;
}

FrameSpec CorvelFrameSpec(bool runStartupChecks) {
  FrameSpec spec;
  spec.title = L"Corvel";
  spec.menu = corvel::MainMenu();
  spec.recentMenu = corvel::RecentFileMenu();
  spec.recentFirst = corvel::ID_RECENT_FIRST;
  spec.accelerators = corvel::Accelerators();
  spec.toolbars = {corvel::Toolbar()};
  spec.strings = corvel::Strings();
  spec.toolFaces = corvel::ToolFaces();
  spec.aboutBox = corvel::AboutBox();
  spec.startupChecks.usage_ping = false;
  // None of these is in the file menu of MainMenu, though four have buttons on the toolbar.
  spec.documentCommands = {corvel::ID_SHOW_FOLDER,     cmd::ID_EDIT_COPY,      cmd::ID_FILE_PRINT,
                           cmd::ID_FILE_PRINT_PREVIEW, cmd::ID_FILE_SEND_MAIL, cmd::ID_FILE_SAVE,
                           cmd::ID_FILE_SAVE_AS};
  spec.runStartupChecks = runStartupChecks;
  return spec;
}

// The caller has to keep the result: dropping it at once would make the start wait for the worker.
std::unique_ptr<desktop::BackgroundRegistration> RegisterCorvelFileTypes(const std::wstring& exec) {
  RegisterFileTypes(corvel::FileTypes(), exec);
  return std::make_unique<desktop::BackgroundRegistration>(
      corvel::DesktopProgram(platform::to_utf8(exec)), desktop::Folders::FromEnvironment());
}
