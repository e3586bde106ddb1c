/*
 * Builds Orvane's menus, keys, toolbars, texts, About box and file type lists as plain values for
 * other code to turn into windows and registrations. The menus and the desktop entry are made anew
 * on each call. The other tables are function-local statics, so the spans and references handed
 * out stay valid until the program exits. The tables are joined by command number alone: a menu
 * item, its key, its toolbar button and its prompt belong together because they carry the same id,
 * so an id changed in one table has to change in the others too.
 */
#include "apps/orvane/orvane_tables.h"

#include "apps/common/command_ids.h"
#include "apps/common/model_file_types.h"
#include "apps/orvane/orvane_doc.h"
#include "view/recent_file_mf.h"

#include <array>

namespace orvane {

using view::Menu;
using view::MenuItem;

namespace {

constexpr int kPopup = MenuItem::kPopup;

// Takes the item by value and returns it, so that a braced item can be marked in the middle of a
// menu's initialiser list.
MenuItem Grayed(MenuItem item) {
  item.grayed = true;
  return item;
}

}  // namespace

// Shared by FrameMenu and DocumentMenu, so the pop-up stays the same when the bar changes between
// them. An & in a text marks the letter that picks the item from the keyboard.
MenuItem ViewMenu() {
  return {kPopup,
          L"表示(&V)",
          {{cmd::ID_VIEW_TOOLBAR, L"ﾂｰﾙ ﾊﾞｰ(&T)"}, {cmd::ID_VIEW_STATUS_BAR, L"ｽﾃｰﾀｽ ﾊﾞｰ(&S)"}}};
}

MenuItem HelpMenu() { return {kPopup, L"ﾍﾙﾌﾟ(&H)", {{cmd::ID_APP_ABOUT, L"ﾊﾞｰｼﾞｮﾝ情報(&A)..."}}}; }

// The text after \t is only a caption. The key itself works through Accelerators(), so Ctrl+O has
// to stand there with the same command. CMainFrame::InitMenuPopup looks up the grayed
// ID_FILE_MRU_FILE1 item by its id in the frame's menu to place the recent files, so that item has
// to stay although it does nothing itself.
Menu FrameMenu() {
  return {{kPopup,
           L"ﾌｧｲﾙ(&F)",
           {{cmd::ID_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
            {},
            {cmd::ID_FILE_PRINT_SETUP, L"ﾌﾟﾘﾝﾀの設定(&R)..."},
            {},
            Grayed({cmd::ID_FILE_MRU_FILE1, L"最近使ったﾌｧｲﾙ"}),
            {},
            {cmd::ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}}},
          ViewMenu(),
          HelpMenu()};
}

// The recent files placeholder has the same text as in FrameMenu, because InitMenuPopup takes the
// text from the frame's menu even while a child's menu is in the bar. In the window pop-up,
// CMainFrame swallows cascade, tile and arrange, which leaves the new window command as the one
// that acts.
Menu DocumentMenu() {
  return {{kPopup,
           L"ﾌｧｲﾙ(&F)",
           {{cmd::ID_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
            {cmd::ID_FILE_CLOSE, L"閉じる(&C)"},
            {},
            {cmd::ID_FILE_PRINT, L"印刷(&P)...\tCtrl+P"},
            {cmd::ID_FILE_PRINT_PREVIEW, L"印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
            {cmd::ID_FILE_PRINT_SETUP, L"ﾌﾟﾘﾝﾀの設定(&R)..."},
            {},
            {kPopup,
             L"アップロード(&U)",
             {{ID_UPLOAD_COPY, L"アドレスをコピー(&C)"},
              {ID_UPLOAD_MAIL, L"メールで送信(&S)"},
              {ID_UPLOAD_OPEN, L"ブラウザで開く(&O)"}}},
            {cmd::ID_FILE_SEND_MAIL, L"送信(&D)..."},
            {},
            Grayed({cmd::ID_FILE_MRU_FILE1, L"最近使ったﾌｧｲﾙ"}),
            {},
            {cmd::ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"}}},
          ViewMenu(),
          {kPopup,
           L"ｳｨﾝﾄﾞｳ(&W)",
           {{cmd::ID_WINDOW_NEW, L"新しいｳｨﾝﾄﾞｳを開く(&N)"},
            {cmd::ID_WINDOW_CASCADE, L"重ねて表示(&C)"},
            {cmd::ID_WINDOW_TILE_HORZ, L"並べて表示(&T)"},
            {cmd::ID_WINDOW_ARRANGE, L"ｱｲｺﾝの整列(&A)"}}},
          HelpMenu()};
}

// The items sit inside one pop-up because CMainFrame::RecentMenu takes the submenu of the first
// entry. Their ids run from 33000 to 33000 + 30 - 1 = 33029, the range the frame binds to
// OnRecent, so the first id and the count have to agree with the frame's.
Menu RecentFileMenu() {
  return {{kPopup, L"最近使ったファイル(&T)",
           view::RecentFileItems(ID_RECENT_FIRST, kRecentCount, ID_RECENT_FIRST)}};
}

// Returns a view of the static table; a plain local array would be gone before the caller could
// read it.
std::span<const ui::Accelerator> Accelerators() {
  using namespace ui;
  // Several commands have two keys, such as Ctrl+C and Ctrl+Insert for copy. 40931 to 40934 are
  // the display modes that orvane_view.h names: W is wireframe, G is OpenGL, H is hide and D is
  // hide dot. The array size has to follow the list: a row too many does not compile, and a row
  // too few leaves an empty entry at the end.
  static const std::array<Accelerator, 18> table{{
      {kCtrl, 'C', cmd::ID_EDIT_COPY},
      {kCtrl, kInsert, cmd::ID_EDIT_COPY},
      {kCtrl | kAlt | kShift, 'W', 40931},
      {kCtrl | kAlt | kShift, 'G', 40932},
      {kCtrl | kAlt | kShift, 'H', 40933},
      {kCtrl | kAlt | kShift, 'D', 40934},
      {kCtrl, 'N', cmd::ID_FILE_NEW},
      {kCtrl, 'O', cmd::ID_FILE_OPEN},
      {kCtrl, 'P', cmd::ID_FILE_PRINT},
      {kCtrl, 'S', cmd::ID_FILE_SAVE},
      {kCtrl, 'V', cmd::ID_EDIT_PASTE},
      {kShift, kInsert, cmd::ID_EDIT_PASTE},
      {kCtrl, 'X', cmd::ID_EDIT_CUT},
      {kShift, kDelete, cmd::ID_EDIT_CUT},
      {kCtrl, 'Z', cmd::ID_EDIT_UNDO},
      {kAlt, kBackspace, cmd::ID_EDIT_UNDO},
      {kNone, kF6, cmd::ID_NEXT_PANE},
      {kShift, kF6, cmd::ID_PREV_PANE},
  }};
  return table;
}

const std::vector<ui::ToolbarSpec>& Toolbars() {
  // The first bar docks at the top and the second at the left. The top bar holds the four display
  // modes in the order 40931, 40933, 40934, 40932, so its order differs from the numeric one. The
  // ids from 41000 up lie between kFirstViewCommand and kLastViewCommand, so the frame's fallback
  // handler grays them while no document is open.
  static const std::vector<ui::ToolbarSpec> bars = {
      {L"標準",
       IDR_MAINFRAME,
       cmd::ID_VIEW_TOOLBAR,
       cmd::AFX_IDW_DOCKBAR_TOP,
       0,
       {57601, 0, 32203, 0, 2579, 0, 40931, 40933, 40934, 40932, 0, 57634, 0, 57607, 0, 57664}},
      {L"固定視点", 411, 411, cmd::AFX_IDW_DOCKBAR_LEFT, 0, {41010, 41011, 41022, 41023, 41020,
                                                             41021, 41012, 0,     41040, 41041,
                                                             41042, 41043, 0,     41044, 41045,
                                                             41046, 41047, 0,     41000, 41002,
                                                             41003}},
  };
  return bars;
}

// Both ids are buttons of the top toolbar. The names are those of the desktop's icon theme, so the
// picture follows the user's theme.
std::span<const ui::ToolFace> ToolFaces() {
  static constexpr ui::ToolFace faces[] = {
      {2579, "folder-open", nullptr},
      {32203, "web-browser", nullptr},
  };
  return faces;
}

std::span<const ui::StringEntry> Strings() {
  // A command's text follows the MFC layout: the status bar prompt, a newline, then the short
  // tooltip. For 57601 the tooltip is thus the last word, 開く. Text 129 is an MFC document string
  // of seven fields parted by six newlines; empty fields still count, so none of its newlines may
  // be dropped.
  static const std::vector<ui::StringEntry> strings = {
      {128, L"Orvane"},
      {129, L"\nORVANE\nORVANE\n\n\nORVANE.Document\nORVANE Document"},
      {cmd::AFX_IDS_APP_TITLE, L"Orvane"},
      {cmd::AFX_IDS_IDLEMESSAGE, L"レディ"},
      {13425, L"MDI Child Frame Status bar.."},
      {57601, L"既存のドキュメントを開きます\n開く"},
      {57602, L"作業中のドキュメントを閉じます\n閉じる"},
      {57607, L"作業中のドキュメントを印刷します\n印刷"},
      {57609, L"フル ページ表示します\n印刷プレビュー"},
      {cmd::ID_FILE_SEND_MAIL, L"作業中のドキュメントを添付してメールを送信します\n送信"},
      {57665, L"アプリケーションを終了し、ドキュメントの保存を指示します\n終了"},
      {2579, L"フォルダの内容を表示します\nエクスプローラ"},
      {32201, L"ファイルをアップロードして，アドレスをクリップボードにコピーします\nアップロード"},
      {32202, L"ファイルをアップロードして，アドレスをメールで送信します\nアップロード（送信）"},
      {32203, L"ファイルをアップロードして，ブラウザで開きます\nアップロード（開く）"},
      {32787, L"読込み時，キャッシュを利用するかどうか\n読込時のキャッシュ利用"},
  };
  return strings;
}

const ui::DialogSpec& AboutBox() {
  using K = ui::DialogControl::Kind;
  // The positions leave even margins: the button ends at 212 + 20 = 232 of 239 across and at 8 +
  // 20 = 28 of 35 down, 7 units each way. The texts end at 40 + 163 = 203, short of the button.
  static const ui::DialogSpec spec = {
      L"ﾊﾞｰｼﾞｮﾝ情報",
      239,
      35,
      {{128, K::icon, L"", 11, 7, 20, 20},
       {1000, K::centredText, L"Orvane Version 1.0", 40, 7, 163, 8},
       {1001, K::centredText, L"3D モデルと図面のビューア", 40, 20, 163, 8},
       {1, K::defaultButton, L"OK", 212, 8, 20, 20}}};
  return spec;
}

std::span<const FileTypeRecord> FileTypes() {
  // The extensions are written without a dot. Two of them may share a number, as x3d and x3dv do
  // with 7. The size 22 has to match the rows, as too small a count would leave empty records at
  // the end.
  static constexpr std::array<FileTypeRecord, 22> types{{
      {L"stl", L"STL", L"STL", 2},    {L"wrl", L"WRL", L"WRL", 3},  {L"dxf", L"DXF", L"DXF", 4},
      {L"3ds", L"3DS", L"3DS", 5},    {L"obj", L"OBJ", L"OBJ", 6},  {L"x3d", L"X3D", L"X3D", 7},
      {L"x3dv", L"X3DV", L"X3DV", 7}, {L"dae", L"DAE", L"DAE", 8},  {L"zae", L"ZAE", L"ZAE", 9},
      {L"mtl", L"MTL", L"MTL", 10},   {L"svg", L"SVG", L"SVG", 11}, {L"nxr", L"NXR", L"NXR", 12},
      {L"qpx", L"QPX", L"QPX", 13},   {L"qx3", L"QX3", L"qx3", 14}, {L"qmo", L"QMO", L"qmo", 15},
      {L"3mf", L"3MF", L"3MF", 16},   {L"amf", L"AMF", L"AMF", 17}, {L"ac", L"AC", L"AC3D", 18},
      {L"ply", L"PLY", L"PLY", 19},   {L"mqo", L"MQO", L"MQO", 20}, {L"qpl", L"QPL", L"qpl", 21},
      {L"qnp", L"QNP", L"qnp", 22},
  }};
  return types;
}

// An empty path is accepted and simply stored; the program start passes one when it needs only the
// icon.
desktop::Program DesktopProgram(const std::filesystem::path& exec) {
  desktop::Program program;
  program.id = "quenta-orvane";
  program.name = "Orvane";
  program.comment = "View 3D models and 2D drawings";
  program.exec = exec;
  // The common model types are assigned first and Orvane's own two added after them; the other way
  // round, the assignment would discard the two.
  program.types = desktop::ModelFileTypes();
  program.types.push_back({"qpl", "application/x-quenta-qpl", "qpl polygon list", true});
  program.types.push_back({"qnp", "application/x-quenta-qnp", "qnp polygon input", true});
  program.icon_svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\">"
      "<rect x=\"4\" y=\"8\" width=\"40\" height=\"32\" rx=\"3\" fill=\"#2e7d5b\"/>"
      "<path d=\"M24 14 36 20v12l-12 6-12-6V20z\" fill=\"#a8e0c4\"/></svg>\n";
  return program;
}

}  // namespace orvane
