#include "apps/tessik/wx/tessik_app.h"

#include "apps/common/file_types.h"
#include "apps/tessik/library_profile.h"
#include "apps/tessik/wx/tessik_dialog.h"
#include "convert/parts_c3d.h"
#include "foundation/path.h"
#include "platform/wx/wx_host.h"

void Tessik_Start() {
  Tessik_InstallLibraryProfile();
  PartsA_C3D::SetUseCache(1);
  for (const wchar_t* ext : {L"STL", L"WRL", L"DXF", L"3DS", L"OBJ", L"X3D", L"DAE", L"ZAE", L"MTL",
                             L"SVG", L"NXR", L"QPX"})
    SER_RegExt(ext);
}

CTessikDlg* Tessik_MakeDialog(platform::WxHost& host, const std::vector<std::wstring>& arguments,
                              bool networkChecks) {
  auto* dialog = new CTessikDlg(networkChecks);
  host.set_main_frame(dialog);
  dialog->Show();
  // One name for each file however it was typed: the recent files and the
  // preview cache are kept by it.
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < arguments.size(); ++i) files.push_back(Path_Absolute(arguments[i]));
  if (!files.empty()) dialog->ReadFiles(files);
  return dialog;
}
