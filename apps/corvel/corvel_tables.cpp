/*
 * Holds Corvel's fixed resources as data for the code that builds its frames, menus and dialogs.
 * Most tables are function-local statics, made at the first call and then handed out by const
 * reference or as a span, so callers may keep them while the program runs. The command ids tie the
 * tables together: a toolbar button finds its icon in ToolFaces and its texts in Strings by the
 * same id. Some menus, the keys and the file types come from shared tables, so a change there
 * shows here too.
 */
#include "apps/corvel/corvel_tables.h"

#include "apps/common/command_ids.h"
#include "apps/common/model_file_types.h"
#include "apps/orvane/orvane_tables.h"
#include "view/recent_file_mf.h"

#include <array>

namespace corvel {

using view::Menu;
using view::MenuItem;

namespace {

constexpr int kPopup = MenuItem::kPopup;

// Sets the flag after construction, since the menu lists below give just a command and a text.
MenuItem Grayed(int command, std::wstring text) {
  MenuItem item(command, std::move(text));
  item.grayed = true;
  return item;
}

}  // namespace

const Menu& MainMenu() {
  static const Menu menu = {
      {kPopup,
       L"ﾌｧｲﾙ(&F)",
       {
           {cmd::ID_FILE_NEW, L"新規作成(&N)\tCtrl+N"},
           {cmd::ID_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
           {},
           {cmd::ID_FILE_PRINT_SETUP, L"ﾌﾟﾘﾝﾀの設定(&R)..."},
           {},
           Grayed(cmd::ID_FILE_MRU_FILE1, L"最近使ったﾌｧｲﾙ"),
           {},
           {cmd::ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
       }},
      orvane::ViewMenu(),
      orvane::HelpMenu(),
  };
  return menu;
}

const Menu& DocumentMenu() {
  static const Menu menu = {
      {kPopup,
       L"ﾌｧｲﾙ(&F)",
       {
           {cmd::ID_FILE_NEW, L"新規作成(&N)\tCtrl+N"},
           {cmd::ID_FILE_OPEN, L"開く(&O)...\tCtrl+O"},
           {cmd::ID_FILE_CLOSE, L"閉じる(&C)"},
           {cmd::ID_FILE_SAVE, L"上書き保存(&S)\tCtrl+S"},
           {cmd::ID_FILE_SAVE_AS, L"名前を付けて保存(&A)..."},
           {},
           {cmd::ID_FILE_PRINT, L"印刷(&P)...\tCtrl+P"},
           {cmd::ID_FILE_PRINT_PREVIEW, L"印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
           {cmd::ID_FILE_PRINT_SETUP, L"ﾌﾟﾘﾝﾀの設定(&R)..."},
           {},
           {cmd::ID_FILE_SEND_MAIL, L"送信(&D)..."},
           {},
           Grayed(cmd::ID_FILE_MRU_FILE1, L"最近使ったﾌｧｲﾙ"),
           {},
           {cmd::ID_APP_EXIT, L"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
       }},
      {kPopup, L"編集(&E)", {{cmd::ID_EDIT_COPY, L"ｺﾋﾟｰ(&C)\tCtrl+C"}}},
      orvane::ViewMenu(),
      {kPopup,
       L"ｳｨﾝﾄﾞｳ(&W)",
       {{cmd::ID_WINDOW_NEW, L"新しいｳｨﾝﾄﾞｳを開く(&N)"},
        {cmd::ID_WINDOW_CASCADE, L"重ねて表示(&C)"},
        {cmd::ID_WINDOW_TILE_HORZ, L"並べて表示(&T)"},
        {cmd::ID_WINDOW_ARRANGE, L"ｱｲｺﾝの整列(&A)"}}},
      orvane::HelpMenu(),
  };
  return menu;
}

// The items take the ids 33000 to 33029, the same range that Strings fills with prompts.
const Menu& RecentFileMenu() {
  static const Menu menu{{kPopup, L"最近使ったファイル(&T)",
                          view::RecentFileItems(ID_RECENT_FIRST, kRecentCount, ID_RECENT_FIRST)}};
  return menu;
}

std::span<const ui::Accelerator> Accelerators() { return ui::FrameworkAccelerators(); }

// The buttons stand in this order, and BuildToolBar makes a separator of each 0. 40932 is the
// view's ID_DRAW_SHADE, the command a model with faces opens with.
const ui::ToolbarSpec& Toolbar() {
  static const ui::ToolbarSpec bar = {
      L"標準",
      IDR_MAINFRAME,
      cmd::ID_VIEW_TOOLBAR,
      cmd::AFX_IDW_DOCKBAR_TOP,
      0,
      {cmd::ID_FILE_OPEN, cmd::ID_FILE_SAVE, 0, cmd::ID_FILE_PRINT, 0, ID_SHOW_FOLDER, 0,
       cmd::ID_EDIT_COPY, 0, 40931, 40933, 40934, 40932, 0, cmd::ID_APP_ABOUT}};
  return bar;
}

// The array is static because the span only points at it. With no label given, a theme without
// this icon leaves CommandBitmap to write the tool tip's first word, "エクスプローラ".
std::span<const ui::ToolFace> ToolFaces() {
  static constexpr ui::ToolFace faces[] = {{ID_SHOW_FOLDER, "folder-open", nullptr}};
  return faces;
}

// The span points into the vector, which must not grow once it is built; all entries are therefore
// added inside the initialiser. Text before "\n" is the prompt, text after it the tool tip.
std::span<const ui::StringEntry> Strings() {
  static const std::vector<ui::StringEntry> strings = [] {
    std::vector<ui::StringEntry> table = {
        {IDR_MAINFRAME, L"Corvel"},
        {IDR_CORVELTYPE, L"\nqmo\nqmo\nqmo (*.qmo)\n.qmo\nqmo\nqmo"},
        {cmd::AFX_IDS_APP_TITLE, L"Corvel"},
        {cmd::AFX_IDS_IDLEMESSAGE, L"ﾚﾃﾞｨ"},
        {ID_SHOW_FOLDER, L"フォルダの内容を表示します\nエクスプローラ"},
    };
    // The framework's own prompts of the commands Corvel's bar and menus show.
    for (int id :
         {cmd::ID_FILE_NEW, cmd::ID_FILE_OPEN, cmd::ID_FILE_CLOSE, cmd::ID_FILE_SAVE,
          cmd::ID_FILE_SAVE_AS, cmd::ID_FILE_PRINT_SETUP, cmd::ID_FILE_PRINT,
          cmd::ID_FILE_PRINT_PREVIEW, cmd::ID_FILE_SEND_MAIL, cmd::ID_EDIT_COPY, cmd::ID_APP_ABOUT})
      table.push_back({id, ui::FindString(ui::FrameworkStrings(), id)});
    // With 30 items the last id is 33000 + 29 = 33029. A larger count needs that many free ids
    // after it.
    for (int i = 0; i < kRecentCount; ++i)
      table.push_back({ID_RECENT_FIRST + i, L"このデータを開きます\nデータを開く"});
    return table;
  }();
  return strings;
}

const ui::DialogSpec& AboutBox() {
  using K = ui::DialogControl::Kind;
  static const ui::DialogSpec spec = {L"ﾊﾞｰｼﾞｮﾝ情報",
                                      239,
                                      35,
                                      {{128, K::icon, L"", 11, 7, 20, 20},
                                       {1000, K::centredText, L"Corvel Version 1.0", 40, 7, 163, 8},
                                       {1001, K::centredText, L"", 40, 20, 163, 8},
                                       {1, K::defaultButton, L"OK", 212, 8, 20, 20}}};
  return spec;
}

// The extension has no dot because SaveAsName puts one in: "model" becomes "model.qmo". The two
// filter texts are joined by OnFileSaveAs into "qmo (*.qmo)|*.qmo||".
const DocumentType& DocType() {
  static constexpr DocumentType type{L"qmo (*.qmo)", L"*.qmo", L"qmo"};
  return type;
}

// Taken by position, so the order of the viewer's table matters: a type inserted among its first
// 20 pushes the twentieth out of this list. The table must have at least 20 entries, or first(20)
// is undefined.
std::span<const FileTypeRecord> FileTypes() { return orvane::FileTypes().first(20); }

// The types come from desktop::ModelFileTypes, not from FileTypes above, so a new type may have to
// be added in both places.
desktop::Program DesktopProgram(const std::filesystem::path& exec) {
  desktop::Program program;
  program.id = "quenta-corvel";
  program.name = "Corvel";
  program.comment = "Show 3D models and save them in another format";
  program.exec = exec;
  program.types = desktop::ModelFileTypes();
  program.icon_svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 48\">"
      "<path d=\"M24 4 42 14v20L24 44 6 34V14z\" fill=\"#b0652a\"/>"
      "<path d=\"M24 4 42 14 24 24 6 14z\" fill=\"#f0b27a\"/>"
      "<path d=\"M24 24v20L6 34V14z\" fill=\"#7a4118\"/></svg>\n";
  return program;
}

}  // namespace corvel
