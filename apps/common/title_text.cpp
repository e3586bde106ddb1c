/*
 * Joins version, build and DPI texts after a blank; an empty text selects this default.
 */
#include "apps/common/title_text.h"

#include "foundation/build_info.h"

std::wstring Get_TitleBuildStr() {
  return L" " + Get_ModuleVersion() + Get_BuildStrMSC() + GetDPI_string();
}

std::wstring Title_AddBuildStr(const std::wstring& title, const std::wstring& text) {
  return title + (text.empty() ? Get_TitleBuildStr() : text);
}
