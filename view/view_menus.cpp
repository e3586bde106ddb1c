/*
 * Builds the view commands' menus and prompts as plain values, tied together only by command
 * numbers. RegisterViewMenus passes each resource id through ViewMenuResource, which builds that
 * menu afresh, and hands the result to SetMenuResource. ViewCommandString looks a command up in a
 * table that MakeStrings fills once. Numbered series, such as the ten registered eyes, are
 * generated from a first command in the menus and again in the prompts, so a renumbering has to be
 * made in both.
 */
#include "view/view_menus.h"

#include "view/menu_resource.h"
#include "view/zoom_view.h"

#include <array>
#include <map>

namespace view {

namespace {

constexpr int kPopup = MenuItem::kPopup;

// The full-width digits of the registered eyes' names: 1 to 10.
std::wstring EyeNumber(int n) {
  static constexpr std::array<const wchar_t*, 10> digits = {L"１", L"２", L"３", L"４", L"５",
                                                            L"６", L"７", L"８", L"９", L"１０"};
  // n must be 1 to 10, as it indexes the table without a check; the loops that call this run from
  // 1 to 5 or 1 to 10. The last entry is two characters long.
  return digits[std::size_t(n - 1)];
}

// The commands run on from first: 41101 gives 41101 to 41110 for recalling an eye, 41201 gives
// 41201 to 41210 for storing one. Both sets carry the same texts, so only the popup's title tells
// them apart.
Menu EyeItems(int first) {
  Menu items;
  for (int n = 1; n <= 10; ++n) items.emplace_back(first + n - 1, L"視点" + EyeNumber(n));
  return items;
}

Menu PreviousViews() {
  Menu items;
  for (int n = 1; n <= 5; ++n) items.emplace_back(40010 + n - 1, L"前画面" + EyeNumber(n));
  return items;
}

// 4001's items before its separator.
Menu ZoomCommands() {
  // The control characters are written in octal because an octal escape ends after three digits.
  // In hexadecimal, the F that follows \036 in the last item would be read as one more digit of
  // the escape.
  return {{40000, L"再表示(&D)"},           {40004, L"１点拡大(\036I\037ｶ)"},
          {40005, L"１点縮小(\036O\037ｼ)"}, {40006, L"移動(\036P\037ｲ)"},
          {40003, L"枠拡大(\036Z\037ﾜ)"},   {40002, L"復元(\036R\037ﾌ)"},
          {40001, L"全体表示(\036F\037ｾ)"}};
}

Menu ZoomMenu() {
  Menu items = ZoomCommands();
  items.emplace_back();
  items.emplace_back(kPopup, L"前画面(&P)", PreviousViews());
  return {{kPopup, L"拡大／縮小(&Z)", std::move(items)}};
}

// Shares its commands with ZoomMenu, so a change in ZoomCommands shows in both. Here the previous
// views follow them directly, and the separator sets off the scale setting, which ZoomMenu does
// not have.
Menu ContextMenu() {
  Menu items = ZoomCommands();
  items.emplace_back(kPopup, L"前画面(&P)", PreviousViews());
  items.emplace_back();
  items.emplace_back(40020, L"スケール設定(\036S\037ｽ)...");
  return {{kPopup, L"表示(&V)", std::move(items)}};
}

// The empty braces make a separator. The modes above it are the commands that ToolPicture draws as
// display modes; they are not listed in numeric order, 40932 coming last.
Menu ModeMenu() {
  return {{kPopup,
           L"表示モード(&M)",
           {{40931, L"ワイヤフレーム表示(&W)"},
            {40933, L"隠線消去表示(&H)"},
            {40934, L"隠線点線表示(&I)"},
            {40932, L"シェーディング表示(&O)"},
            {},
            {40908, L"２次元変換対象データクリア(&P)"},
            {40909, L"２次元データクリア(&C)"}}}};
}

Menu EyeMenu() {
  const Menu presets = {{41040, L"右標準(&S)"},
                        {41041, L"左標準(&T)"},
                        {41042, L"右後方(&S)"},
                        {41043, L"左後方(&T)"},
                        {},
                        {41044, L"右標準下(&S)"},
                        {41045, L"左標準下(&T)"},
                        {41046, L"右後方下(&S)"},
                        {41047, L"左後方下(&T)"},
                        {},
                        {41010, L"平面(&P)"},
                        {41011, L"左間口平面(&P)"},
                        {41022, L"右側面(&R)"},
                        {41023, L"左側面(&L)"},
                        {41020, L"正面(&F)"},
                        {41021, L"背面(&B)"},
                        {41012, L"下から(&B)"},
                        {},
                        {41030, L"右アイソメ(&I)"},
                        {41031, L"左アイソメ(&S)"},
                        {41032, L"右後方アイソメ(&I)"},
                        {41033, L"左後方アイソメ(&S)"},
                        {},
                        {41034, L"右下アイソメ(&I)"},
                        {41035, L"左下アイソメ(&S)"},
                        {41036, L"右後方下アイソメ(&I)"},
                        {41037, L"左後方下アイソメ(&S)"}};
  // From 41300 to 41305 the even commands go in the negative and the odd ones in the positive
  // direction of X, Y and Z in turn, as their prompts say: 41302 is towards negative Y, shown as
  // forward.
  const Menu moves = {{41311, L"左回り移動(&L)"},
                      {41310, L"右回り移動(&R)"},
                      {},
                      {41300, L"左へ移動(&E)"},
                      {41301, L"右へ移動(&I)"},
                      {41302, L"前へ移動(&F)"},
                      {41303, L"奥へ移動(&B)"},
                      {41304, L"下へ移動(&D)"},
                      {41305, L"上へ移動(&U)"},
                      {},
                      {41320, L"左右反転(&X)"},
                      {41321, L"前後反転(&Y)"},
                      {41322, L"上下反転(&Z)"},
                      {},
                      {41330, L"近くへ移動(&N)"},
                      {41331, L"遠くへ移動(&F)"},
                      {},
                      {41342, L"左回り回転(&L)"},
                      {41341, L"右回り回転(&R)"},
                      {},
                      {41499, L"垂直ホイール(&W)"}};
  // The same six directions as 41300 to 41305, each command 100 higher, but moving the target
  // instead of the eye.
  const Menu targets = {{41400, L"左へ移動(&E)"}, {41401, L"右へ移動(&I)"},
                        {41402, L"前へ移動(&F)"}, {41403, L"奥へ移動(&B)"},
                        {41404, L"下へ移動(&D)"}, {41405, L"上へ移動(&U)"}};
  // The registered eyes appear twice, first to switch to one and further down to store one. The
  // projections skip 41001, in step with the numbers that ToolPicture accepts.
  return {{kPopup,
           L"視点変更(&E)",
           {{kPopup, L"プリセット視点(&R)", presets},
            {kPopup, L"ユーザ登録視点(&U)", EyeItems(41101)},
            {kPopup, L"視点移動(&M)", moves},
            {kPopup, L"目標点移動(&T)", targets},
            {kPopup, L"ユーザ視点登録(&R)", EyeItems(41201)},
            {},
            {41000, L"平行透視(&P)"},
            {41002, L"２点透視(&2)"},
            {41003, L"３点透視(&3)"},
            {},
            {41350, L"視点設定(&S)..."},
            {41359, L"旧タイプ視点変更(&S)..."}}}};
}

// A preset's prompt: what it shows, then its short name.
struct Preset {
  int command;
  // Placed after the line break, as the short name.
  const wchar_t* status;
  // Has to end so that the common ending "視点に切替えます" can follow it directly, hence the closing "見た"
  // or "の".
  const wchar_t* seen;  // "...から見た" for the plan and side views
};

std::map<int, std::wstring> MakeStrings() {
  // Each value is a sentence, a line break and a short name. Some commands, such as 41100, 41200
  // and 41351, have a prompt here but no item in the menus above.
  std::map<int, std::wstring> s = {
      {40000, L"再表示します\n再表示"},
      {40001, L"ウィンドウに収まるように全体を表示します\n全体表示"},
      {40002, L"全体を表示します\n復元"},
      {40003, L"枠指定した位置を拡大表示します\n枠拡大"},
      {40004, L"指定した位置を拡大表示します\n１点拡大"},
      {40005, L"指定した位置を中心に縮小表示します\n１点縮小"},
      {40006, L"指定した位置を中心に表示します\n移動"},
      {40908, L"２次元変換対象のデータをクリアします\n２次元変換対象データクリア"},
      {40909, L"２次元に変換済みのデータをクリアします\n２次元データクリア"},
      {40931, L"ワイヤフレームで表示します\nワイヤフレーム表示"},
      {40932, L"シェーディングで表示します\nシェーディング表示"},
      {40933, L"隠線処理を行い，形状を表示します\n隠線消去表示"},
      {40934, L"隠線処理を行い，隠れる線を点線で表示します\n隠線点線表示"},
      {41000, L"平行透視に切替える\n平行"},
      {41002, L"２点透視に切替える\n２点"},
      {41003, L"３点透視に切替える\n３点"},
      {41100, L"登録視点を選択します\n視点選択"},
      {41200, L"視点を登録します\n視点登録"},
      {41300, L"Ｘの負の方向に移動します\nＸ－"},
      {41301, L"Ｘの正の方向に移動します\nＸ＋"},
      {41302, L"Ｙの負の方向に移動します\nＹ－"},
      {41303, L"Ｙの正の方向に移動します\nＹ＋"},
      {41304, L"Ｚの負の方向に移動します\nＺ－"},
      {41305, L"Ｚの正の方向に移動します\nＺ＋"},
      {41310, L"視点を右回りに移動します\n右回り移動"},
      {41311, L"視点を左回りに移動します\n左回り移動"},
      {41320, L"左右方向に視点を反転した位置に移動します\n左右反転"},
      {41321, L"前後方向に視点を反転した位置に移動します\n前後反転"},
      {41322, L"上下方向に視点を反転した位置に移動します\n上下反転"},
      {41330, L"視点を近くします\n距離－"},
      {41331, L"視点を遠くします\n距離＋"},
      {41341, L"右回りに回転して表示します\n右回り回転"},
      {41342, L"左回りに回転して表示します\n左回り回転"},
      {41350, L"視点を変更／設定します\n視点設定"},
      {41351, L"マウス移動により視点を変更します\n視点変更"},
      {41359, L"視点を変更します\n視点変更（旧タイプ）"},
      {41400, L"目標点をＸの負の方向に移動します\n目標Ｘ－"},
      {41401, L"目標点をＸの正の方向に移動します\n目標Ｘ＋"},
      {41402, L"目標点をＹの負の方向に移動します\n目標Ｙ－"},
      {41403, L"目標点をＹの正の方向に移動します\n目標Ｙ＋"},
      {41404, L"目標点をＺの負の方向に移動します\n目標Ｚ－"},
      {41405, L"目標点をＺの正の方向に移動します\n目標Ｚ＋"},
      {41499, L"垂直ホイールによる視点移動を使用可能にします\n垂直ホイール"},
  };
  for (int n = 1; n <= 5; ++n)
    s[40010 + n - 1] = L"以前に表示したスケールに戻します\n前画面" + EyeNumber(n);
  // For n = 10 this fills 41110 and 41210, the last commands that EyeItems makes from 41101 and
  // 41201. Assigning through the index would silently replace an earlier prompt of the same
  // number.
  for (int n = 1; n <= 10; ++n) {
    s[41101 + n - 1] = L"登録視点" + EyeNumber(n) + L"に切替えます\n視点" + EyeNumber(n);
    s[41201 + n - 1] = L"視点" + EyeNumber(n) + L"に登録します\n視点" + EyeNumber(n) + L"登録";
  }
  static constexpr Preset presets[] = {
      {41010, L"平面図", L"上から見た"},
      {41011, L"平面図（左間口）", L"左間口の上から見た"},
      {41012, L"下から", L"下から見た"},
      {41020, L"正面図", L"正面から見た"},
      {41021, L"背面図", L"背面から見た"},
      {41022, L"右側面図", L"右側面から見た"},
      {41023, L"左側面図", L"左側面から見た"},
      {41030, L"右アイソメ", L"右アイソメの"},
      {41031, L"左アイソメ", L"左アイソメの"},
      {41032, L"右後方アイソメ", L"右後方アイソメの"},
      {41033, L"左後方アイソメ", L"左後方アイソメの"},
      {41034, L"右下アイソメ", L"右下アイソメの"},
      {41035, L"左下アイソメ", L"左下アイソメの"},
      {41036, L"右後方下アイソメ", L"右後方下アイソメの"},
      {41037, L"左後方下アイソメ", L"左後方下アイソメの"},
      {41040, L"右斜め標準", L"右斜め標準の"},
      {41041, L"左斜め標準", L"左斜め標準の"},
      {41042, L"右斜め後方", L"右斜め後方の"},
      {41043, L"左斜め後方", L"左斜め後方の"},
      {41044, L"右斜め標準下", L"右斜め標準下の"},
      {41045, L"左斜め標準下", L"左斜め標準下の"},
      {41046, L"右斜め後方下", L"右斜め後方下の"},
      {41047, L"左斜め後方下", L"左斜め後方下の"},
  };
  // For 41010 this gives "上から見た視点に切替えます", a line break and "平面図".
  for (const Preset& p : presets)
    s[p.command] = std::wstring(p.seen) + L"視点に切替えます\n" + p.status;
  return s;
}

}  // namespace

// A known id gives a menu of one popup item, whose text is the title and whose children are the
// commands; an unknown id gives an empty menu. The two single popups repeat submenus of EyeMenu,
// with the same titles and commands.
Menu ViewMenuResource(int idr) {
  switch (idr) {
    case IDR_ZOOM_MENU:
      return ZoomMenu();
    case IDR_EYE_MENU:
      return EyeMenu();
    case IDR_MODE_MENU:
      return ModeMenu();
    case IDR_ZOOM_POPUP:
      return ContextMenu();
    case IDR_EYE_RECALL_POPUP:
      return {{kPopup, L"ユーザ登録視点(&U)", EyeItems(41101)}};
    case IDR_EYE_STORE_POPUP:
      return {{kPopup, L"ユーザ視点登録(&R)", EyeItems(41201)}};
    default:
      return {};
  }
}

// The list has to match the cases of ViewMenuResource: an id without a case there would be
// registered with an empty menu.
void RegisterViewMenus() {
  for (const int idr : {IDR_ZOOM_MENU, IDR_EYE_MENU, IDR_MODE_MENU, IDR_ZOOM_POPUP,
                        IDR_EYE_RECALL_POPUP, IDR_EYE_STORE_POPUP})
    SetMenuResource(idr, ViewMenuResource(idr));
}

std::wstring ViewCommandString(int command) {
  // Built on the first call and kept for the rest of the process; the language makes that
  // initialisation happen once even when threads race to it. A command without a prompt gives an
  // empty string and adds nothing to the table.
  static const std::map<int, std::wstring> strings = MakeStrings();
  const auto it = strings.find(command);
  return it == strings.end() ? std::wstring() : it->second;
}

}  // namespace view
