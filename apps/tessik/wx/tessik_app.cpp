#include "apps/tessik/wx/tessik_app.h"

#include "apps/common/file_types.h"
#include "apps/tessik/library_profile.h"
#include "apps/tessik/wx/tessik_dialog.h"
#include "foundation/path.h"
#include "platform/text_codec.h"
#include "settings/app_settings.h"
#include "settings/registry_accessors.h"

#include <iostream>

void Tessik_UseModuleIni() {
  static AppSettings settings;
  const std::wstring ini =
      Path_ChangeExt(INI_get_product_full() + L"/" + RI_get_module_name(), L"ini");
  AppSettings* current = app_settings();
  const std::wstring old = current ? current->profile_name : std::wstring();
  if (current && old == ini) return;
  settings.profile_name = ini;
  set_app_settings(&settings);
  std::cout << "org=" << platform::to_utf8(old) << "\nnew=" << platform::to_utf8(ini) << std::endl;
}

void Tessik_Start() {
  Tessik_InstallLibraryProfile();
  for (const wchar_t* ext : {L"STL", L"WRL", L"DXF", L"3DS", L"OBJ", L"X3D", L"DAE", L"ZAE", L"MTL",
                             L"SVG", L"NXR", L"QPX"})
    SER_RegExt(ext);
}

CTessikDlg* Tessik_MakeDialog(const std::vector<std::wstring>& arguments, bool networkChecks) {
  auto* dialog = new CTessikDlg(networkChecks);
  dialog->Show();
  if (arguments.size() > 1)
    dialog->ReadFiles(std::vector<std::wstring>(arguments.begin() + 1, arguments.end()));
  return dialog;
}
