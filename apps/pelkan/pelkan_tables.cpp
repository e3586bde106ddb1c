/*
 * Supplies the program's fixed user interface data and its desktop entry. Command ids tie the
 * tables together: a number in the menu or on a toolbar finds its button face in ToolFaces and its
 * texts in Strings, so a changed id must change in every table that holds it. The menus, toolbars,
 * faces, strings, About box and extension list live in function-local statics, so the references
 * and spans handed out stay valid while the program runs. The desktop entry is built anew at each
 * call.
 */
#include "apps/pelkan/pelkan_tables.h"

#include "apps/common/command_ids.h"
#include "apps/common/model_file_types.h"
#include "view/recent_file_mf.h"

#include <array>

namespace pelkan {

using view::Menu;
using view::MenuItem;

namespace {

// Takes the item by value and returns the changed copy, so that a disabled entry can be written in
// place inside a nested initializer list. MainMenu uses it for the recent-file entry.
MenuItem grayed(MenuItem item) {
  item.grayed = true;
  return item;
}

}  // namespace

const Menu& MainMenu() {
  constexpr int kPopup = MenuItem::kPopup;
  // An entry with kPopup in place of a command id carries its own list of children, and an empty
  // {} separates groups. The shortcut after a tab is only text: the keys that work come from
  // Accelerators, so the two have to be changed together.
  static const Menu menu = {
      {kPopup,
       L"ﾌｧｲﾙ(&F)",
       {
           {cmd::ID_FILE_NEW, L"新規作成(&N)\tCtrl+N"},
           {cmd::ID_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
           {},
           {32100, L"エクスポート(&E)..."},
           {kPopup,
            L"アップロード(&U)",
            {{32201, L"アドレスをコピー(&C)"},
             {32202, L"メールで送信(&S)"},
             {32203, L"ブラウザで開く(&O)"},
             {},
             {32204, L"アップロード用変換(&T)"}}},
           {},
           {cmd::ID_FILE_PRINT, L"印刷(&P)...\tCtrl+P"},
           {cmd::ID_FILE_PRINT_PREVIEW, L"印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
           {cmd::ID_FILE_PRINT_SETUP, L"ﾌﾟﾘﾝﾀの設定(&R)..."},
           {},
           grayed({cmd::ID_FILE_MRU_FILE1, L"最近使ったﾌｧｲﾙ"}),
           {},
           {cmd::ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
       }},
      {kPopup, L"編集(&E)", {{cmd::ID_EDIT_COPY, L"ｺﾋﾟｰ(&C)\tCtrl+C"}}},
      {kPopup,
       L"表示(&V)",
       {{cmd::ID_VIEW_TOOLBAR, L"ﾂｰﾙ ﾊﾞｰ(&T)"}, {cmd::ID_VIEW_STATUS_BAR, L"ｽﾃｰﾀｽ ﾊﾞｰ(&S)"}}},
      {kPopup, L"ﾍﾙﾌﾟ(&H)", {{cmd::ID_APP_ABOUT, L"ﾊﾞｰｼﾞｮﾝ情報(&A)..."}}},
  };
  return menu;
}

// Adds no keys of its own, so the export and upload entries of the menu show no shortcut.
std::span<const ui::Accelerator> Accelerators() { return ui::FrameworkAccelerators(); }

const std::vector<ui::ToolbarSpec>& Toolbars() {
  // A bar has either a dock side in its fourth place or 0 there and the id of an earlier bar in
  // its fifth. The output bars form such a chain: 416 names IDR_MAINFRAME, 417 names 416 and 418
  // names 417, so removing or renumbering one affects the next. The display buttons 40931 to 40934
  // are the ID_DRAW_ commands of the view.
  static const std::vector<ui::ToolbarSpec> bars = {
      {L"標準",
       IDR_MAINFRAME,
       cmd::ID_VIEW_TOOLBAR,
       cmd::AFX_IDW_DOCKBAR_TOP,
       0,
       {57601, 32100, 0, 57634, 0, 57607, 0, 2579, 0, 40931, 40933, 40934, 40932, 0, 57664}},
      {L"固定視点", 411, 411, cmd::AFX_IDW_DOCKBAR_LEFT, 0, {41010, 41011, 41022, 41023, 41020,
                                                             41021, 41012, 0,     41040, 41041,
                                                             41042, 41043, 0,     41044, 41045,
                                                             41046, 41047, 0,     41000, 41002,
                                                             41003}},
      {L"アイソメ視点",
       414,
       414,
       0,
       411,
       {41030, 41031, 41032, 41033, 0, 41034, 41035, 41036, 41037}},
      {L"出力1",
       416,
       416,
       0,
       IDR_MAINFRAME,
       {32088, 32089, 0, 32084, 0, 32047, 0, 32066, 32067, 32068, 32069}},
      {L"出力2", 417, 417, 0, 416, {32087, 32085}},
      {L"出力3", 418, 418, 0, 417, {32031, 32032, 32033, 0, 32048, 32049}},
  };
  return bars;
}

std::span<const ui::ToolFace> ToolFaces() {
  // Each face gives either a theme icon name or a short text and leaves the other null. The ids
  // all occur in Toolbars; a new output button needs an entry here as well.
  static constexpr ui::ToolFace faces[] = {
      {32100, "document-save-as", nullptr},
      {2579, "folder-open", nullptr},
      {32088, nullptr, L"DIB"},
      {32089, nullptr, L"EMF"},
      {32084, nullptr, L"STL"},
      {32047, nullptr, L"NCS"},
      {32066, nullptr, L"qpl"},
      {32067, nullptr, L"qpx"},
      {32068, nullptr, L"qmo"},
      {32069, nullptr, L"qx3"},
      {32087, nullptr, L"SVG"},
      {32085, nullptr, L"DXF"},
      {32031, nullptr, L"3DS"},
      {32032, nullptr, L"OBJ"},
      {32033, nullptr, L"X3D"},
      {32048, nullptr, L"ZAE"},
      {32049, nullptr, L"ZIP"},
  };
  return faces;
}

std::span<const ui::StringEntry> Strings() {
  static const std::vector<ui::StringEntry> strings = [] {
    // A command's string holds a full sentence, a newline and a short name. The first entry
    // follows the seven-field layout of an MFC document template string, where empty fields must
    // keep their newlines or the later ones would shift.
    std::vector<ui::StringEntry> table = {
        {IDR_MAINFRAME, L"Pelkan\n\nPelkan\n\n\nPelkan.Document\nPelkan Document"},
        {cmd::AFX_IDS_APP_TITLE, L"Pelkan"},
        {cmd::AFX_IDS_IDLEMESSAGE, L"ﾚﾃﾞｨ"},
        {32031, L"3DS 形式のファイルに変換します\n3DS 変換"},
        {32032, L"OBJ 形式のファイルに変換します\nOBJ 変換"},
        {32033, L"X3D 形式のファイルに変換します\nX3D 変換"},
        {32034, L"DAE 形式のファイルに変換します\nDAE 変換"},
        {32035, L"WRL 形式のファイルに変換します\nWRL 変換"},
        {32047, L"ノクシ立体の形式に変換します\nノクシ立体変換"},
        {32048, L"ZAE 形式のファイルに変換します\nZAE 変換"},
        {32049, L"ZIP 形式のファイルに変換します\nZIP 変換"},
        {32051, L"NXR 形式のファイルに変換します\nNXR 変換"},
        {32066, L"qpl 形式のファイルに変換します\nqpl 変換"},
        {32067, L"qpx 形式のファイルに変換します\nqpx 変換"},
        {32068, L"qmo 形式のファイルに変換します\nqmo 変換"},
        {32069, L"qx3 形式のファイルに変換します\nqx3 変換"},
        {32084, L"STL 形式のファイルに変換します\nSTL 変換"},
        {32085, L"DXF 形式のファイルに変換します\nDXF 変換"},
        {32087, L"SVG 形式のファイルに変換します\nSVG 変換"},
        {32088, L"DIB 形式のファイルに変換します\nDIB 変換"},
        {32089, L"EMF 形式のファイルに変換します\nEMF 変換"},
        {32100, L"異なる形式で保存します\nエクスポート"},
        {2579, L"フォルダの内容を表示します\nエクスプローラ"},
        {32201,
         L"ファイルをアップロードして，アドレスをクリップボードにコピーします\nアップロード"},
        {32202, L"ファイルをアップロードして，アドレスをメールで送信します\nアップロード（送信）"},
        {32203, L"ファイルをアップロードして，ブラウザで開きます\nアップロード（開く）"},
        {32204, L"ファイルをアップロード用に変換します\nアップロード用変換"},
    };
    // Gives the ids 33000 to 33029 the same text, one for each entry RecentFileMenu can show.
    for (int i = 0; i < kRecentCount; ++i)
      table.push_back({ID_RECENT_FIRST + i, L"このデータを開きます\nデータを開く"});
    return table;
  }();
  return strings;
}

const Menu& RecentFileMenu() {
  // Uses the same first id and count as the loop in Strings, which keeps entries and texts
  // matched.
  static const Menu menu{{MenuItem::kPopup, L"最近使ったファイル(&T)",
                          view::RecentFileItems(ID_RECENT_FIRST, kRecentCount, ID_RECENT_FIRST)}};
  return menu;
}

const ui::DialogSpec& AboutBox() {
  using K = ui::DialogControl::Kind;
  // The numbers after each text are x, y, width and height: the centred texts end at 31 + 174 =
  // 205, just before the button at 208. Id 1 is the standard OK command.
  static const ui::DialogSpec spec = {
      L"ﾊﾞｰｼﾞｮﾝ情報",
      235,
      41,
      {{128, K::icon, L"", 7, 10, 20, 20},
       {1000, K::centredText, L"Pelkan Version 1.0", 31, 10, 174, 8},
       {1001, K::centredText, L"", 31, 24, 174, 8},
       {1, K::defaultButton, L"OK", 208, 10, 20, 20}}};
  return spec;
}

std::span<const wchar_t* const> RegisteredExtensions() {
  // The size is written out, so it must follow the list: a longer list does not compile, while a
  // shorter one would leave null pointers at the end.
  static constexpr std::array<const wchar_t*, 20> extensions{
      L"STL", L"WRL", L"DXF", L"3DS", L"OBJ", L"X3D", L"X3DV", L"DAE", L"ZAE", L"MTL",
      L"SVG", L"NXR", L"QPX", L"QX3", L"QMO", L"3MF", L"AMF",  L"AC",  L"PLY", L"MQO"};
  return extensions;
}

desktop::Program DesktopProgram(const std::filesystem::path& exec) {
  desktop::Program program;
  program.id = "quenta-pelkan";
  program.name = "Pelkan";
  program.comment = "Convert 3D models and 2D drawings";
  program.exec = exec;
  // The suite's own types and those of outside tools the system may not know.
  program.types = desktop::ModelFileTypes();
  // The paint order matters: the first path fills the whole hexagon, then the lighter top and
  // darker left faces cover parts of it, which leaves the right face in the first colour.
  program.icon_svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\">"
      "<path d=\"M24 4 42 14v20L24 44 6 34V14z\" fill=\"#3a7bd5\"/>"
      "<path d=\"M24 4 42 14 24 24 6 14z\" fill=\"#8fb8f0\"/>"
      "<path d=\"M24 24v20L6 34V14z\" fill=\"#2456a0\"/></svg>\n";
  return program;
}

}  // namespace pelkan
