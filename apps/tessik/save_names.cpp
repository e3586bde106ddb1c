/*
 * Turns a save-type number into an extension or a dialog filter through one table, stores the
 * number in the settings and proposes output paths from the loaded file's path. The number is the
 * table's row index, so reordering the rows changes what a stored setting means. A number outside
 * the table, such as the -1 loaded before any choice, gets an empty extension and the qg3 filter.
 */
#include "apps/tessik/save_names.h"

#include <array>
#include <string_view>

#include "foundation/path.h"
#include "settings/profile.h"

namespace {

constexpr wchar_t kSection[] = L"CTessikDlg\\2013_05";

struct SaveTypeRow {
  std::wstring_view ext;
  std::wstring_view filter;
};
constexpr std::array<SaveTypeRow, 5> kSaveTypes{{{L"zae", L"ZAE|*.zae|"},
                                                 {L"zip", L"ZIP|*.zip|"},
                                                 {L"stl", L"STL|*.stl|"},
                                                 {L"amf", L"AMF|*.amf|"},
                                                 {L"3mf", L"3MF|*.3mf|"}}};

bool known(int saveType) { return saveType >= 0 && saveType < int(kSaveTypes.size()); }

std::wstring folder_of(const std::wstring& path) {
  const std::wstring dir = Path_GetDir(path);
  // An empty folder gets no separator, so a bare file name stays bare.
  return dir.empty() ? dir : Path_AddLastSP(dir);
}

}  // namespace

std::wstring Tessik_SaveTypeExt(int saveType) {
  return known(saveType) ? std::wstring(kSaveTypes[std::size_t(saveType)].ext) : std::wstring();
}

std::wstring Tessik_SaveFilter(int saveType) {
  std::wstring filter =
      known(saveType) ? std::wstring(kSaveTypes[std::size_t(saveType)].filter) : L"qg3|*.qg3|";
  // The first entry ends in a single bar, so this list joins on directly; the double bar closes
  // the filter.
  return filter +
         L"3DS|*.3ds|OBJ|*.obj|DAE|*.dae|X3D|*.x3d|QPX|*.qpx|qmo|*.qmo|qx3|*.qx3|qg3|*.qg3|"
         L"すべてのファイル (*.*)|*.*||";
}

void Tessik_StoreSaveType(Profile& settings, int saveType) {
  settings.SetInt(kSection, L"SaveType", saveType);
  settings.SetStr(kSection, L"SaveTypeS", Tessik_SaveTypeExt(saveType).c_str());
}

int Tessik_LoadSaveType(Profile& settings) {
  return int(settings.GetInt(kSection, L"SaveType", -1));
}

std::wstring ChangeChar_(const std::wstring& name) {
  std::wstring changed = name;
  for (wchar_t& c : changed)
    if (c == L'.') c = L'_';
  return changed;
}

std::wstring Tessik_DefaultSaveName(const std::wstring& loadedPath) {
  // Only the name is changed; replacing dots in the folder would point to another place.
  return folder_of(loadedPath) + ChangeChar_(Path_GetName(loadedPath));
}

std::wstring Tessik_DefaultTitleName(const std::wstring& loadedPath, const std::wstring& ext) {
  // ext is added after the replacement to keep its dot: title "part.v2" with ".zip" gives
  // "part_v2.zip".
  return folder_of(loadedPath) + ChangeChar_(Path_GetTitle(loadedPath)) + ext;
}
