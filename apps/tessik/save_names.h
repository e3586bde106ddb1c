// The packager's names: its save types with their extensions and filter
// entries, the default output names built from the loaded file, and the
// save type kept in the settings.
#pragma once

#include <string>

class Profile;

// The radio buttons' order: 0 ZAE, 1 ZIP, 2 STL, 3 AMF, 4 3MF.
enum TessikSaveType { kSaveZae = 0, kSaveZip = 1, kSaveStl = 2, kSaveAmf = 3, kSave3mf = 4 };

// "zae", "zip", "stl", "amf" or "3mf"; empty for any other number.
std::wstring Tessik_SaveTypeExt(int saveType);
// The save dialog's filter: the save type's entry first ("qg3" for any
// other number), then 3DS, OBJ, DAE, X3D, QPX, qmo, qx3, qg3 and all files.
std::wstring Tessik_SaveFilter(int saveType);

// Section "CTessikDlg\2013_05": the integer "SaveType" and its extension
// as "SaveTypeS". Reading gives -1 when none was ever chosen.
void Tessik_StoreSaveType(Profile& settings, int saveType);
int Tessik_LoadSaveType(Profile& settings);

// The name with every "." replaced by "_".
std::wstring ChangeChar_(const std::wstring& name);
// The loaded file's folder and ChangeChar_ of its name with extension
// ("model_obj" for model.obj): what the Save dialog offers.
std::wstring Tessik_DefaultSaveName(const std::wstring& loadedPath);
// The loaded file's folder and ChangeChar_ of its title, then ext (".html",
// ".zip"): what the web page and package dialogs offer.
std::wstring Tessik_DefaultTitleName(const std::wstring& loadedPath, const std::wstring& ext);
