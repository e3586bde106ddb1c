/*
 * Holds the program's dialog layouts and strings as static tables, each built at its first call,
 * so that the references and the span handed out stay valid after the return.
 */
#include "apps/lunbri/lunbri_tables.h"

#include "apps/common/command_ids.h"

namespace lunbri {

const MainDialogSpec& MainDialog() {
  static const MainDialogSpec spec = {
      L"make thumbnail",
      2000,
      1000,
      184,
      200,
      {{1, L"OK", true, 0, 0, 50, 14}, {2, L"ｷｬﾝｾﾙ", false, 0, 23, 50, 14}}};
  return spec;
}

const ui::DialogSpec& AboutBox() {
  using K = ui::DialogControl::Kind;
  // Items 1000 and 1001 start empty; Lunbri_SetAboutTexts fills them by these same ids, so both
  // places must change together.
  static const ui::DialogSpec spec = {L"ﾊﾞｰｼﾞｮﾝ情報",
                                      235,
                                      55,
                                      {{IDR_MAINFRAME, K::icon, L"", 11, 17, 20, 20},
                                       {1000, K::centredText, L"", 40, 15, 162, 8},
                                       {1001, K::centredText, L"", 40, 30, 162, 8},
                                       {1, K::defaultButton, L"OK", 208, 18, 20, 20}}};
  return spec;
}

std::span<const ui::StringEntry> Strings() {
  static const std::vector<ui::StringEntry> strings = {
      {IDS_ABOUTBOX, L"ﾊﾞｰｼﾞｮﾝ情報(&A)..."},
      {cmd::AFX_IDS_APP_TITLE, L"Lunbri"},
  };
  return strings;
}

}  // namespace lunbri
