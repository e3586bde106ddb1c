/*
 * Turns the packager's questions into requests to platform::host(). Both file dialogs fill a
 * FileChooserRequest and end in chosen(), so a cancelled dialog looks the same to callers of
 * either: an empty path.
 */
#include "apps/tessik/dialog_helpers.h"

#include <filesystem>

#include "foundation/build_info.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/suite_folders.h"
#include "platform/host.h"
#include "platform/text_codec.h"

namespace {

// No answer and an empty list both give an empty string; of several files only the first is used.
std::wstring chosen(const platform::FileChooserRequest& request) {
  const auto files = platform::host().choose_files(request);
  return files && !files->empty() ? files->front() : std::wstring();
}

std::wstring or_all_files(const std::wstring& filter) {
  return filter.empty() ? L"All Files (*.*)|*.*||" : filter;
}

}  // namespace

std::wstring FD_GetOpenFile(platform::Window* owner, const std::wstring& initialPath,
                            const std::wstring& filter, const std::wstring& title) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path initial(platform::to_utf8(initialPath));
  // A folder is taken as it is, while "/data/cube.stl" gives "/data". With the error code a path
  // that does not exist counts as no folder instead of throwing.
  const fs::path folder = fs::is_directory(initial, ec) ? initial : initial.parent_path();
  platform::FileChooserRequest request;
  request.owner = owner;
  request.open = true;
  request.title = title;
  if (!folder.empty() && fs::is_directory(folder, ec))
    request.folder = platform::from_utf8(folder.string());
  request.filter = or_all_files(filter);
  return chosen(request);
}

std::wstring FD_GetSaveName(platform::Window* owner, const std::wstring& defaultName,
                            const std::wstring& filter, const std::wstring& title) {
  platform::FileChooserRequest request;
  request.owner = owner;
  request.open = false;
  request.title = title;
  request.folder = Path_GetDir(defaultName);
  request.file_name = Path_GetName(defaultName);
  request.filter = or_all_files(filter);
  return chosen(request);
}

// The second button, No, is the default, so pressing Enter by reflex keeps the file. Any answer
// other than yes counts as no.
bool Tessik_AskReplace(const std::wstring& path) {
  const std::wstring text = path + L"\nは既にあります。置き換えますか？";
  return platform::host().message_box(text, L"Tessik",
                                      platform::mb_yes_no | platform::mb_icon_warning |
                                          platform::mb_default_button2) == platform::id_yes;
}

std::wstring SDI_Add_VerBuildStr() {
  return L" " + Get_ModuleVersion() + Get_BuildStr6UD() + Get_BuildStrMFC() + GetDPI_string() +
         L"  " + Get_user_name();
}

// With no file loaded there is nothing to show, and the file manager is not started.
bool Tessik_OpenDataFolder(const std::wstring& loadedPath) {
  if (loadedPath.empty()) return false;
  // The file manager opens the file's folder.
  return S_Exec::explorer(loadedPath.c_str());
}
