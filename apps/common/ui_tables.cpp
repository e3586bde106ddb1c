/*
 * Holds the framework's default accelerators and command strings as tables built once, on first
 * use, with lookups over such tables. A command string carries two texts split at its first line
 * break: FindString fetches the whole, and PromptOf and ToolTipOf cut it in two. The spans handed
 * out view function-local statics, so callers may keep them without owning anything.
 */
#include "apps/common/ui_tables.h"

#include "apps/common/command_ids.h"

#include <array>
#include <vector>

namespace ui {

std::wstring FindString(std::span<const StringEntry> table, int id) {
  // The first match wins, so an earlier entry hides a later one with the same id.
  for (const StringEntry& entry : table)
    if (entry.id == id) return entry.text;
  return {};
}

// Without a line break find gives npos and substr takes the whole text, so such a string is all
// prompt and its tool tip is empty.
std::wstring PromptOf(const std::wstring& text) { return text.substr(0, text.find(L'\n')); }

std::wstring ToolTipOf(const std::wstring& text) {
  const auto at = text.find(L'\n');
  return at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}

std::span<const Accelerator> FrameworkAccelerators() {
  // The size is part of the type: a fifteenth row doesn't compile until it is raised, and a row
  // removed without lowering it leaves a zeroed entry at the end.
  static const std::array<Accelerator, 14> table{{
      {kCtrl, 'N', cmd::ID_FILE_NEW},
      {kCtrl, 'O', cmd::ID_FILE_OPEN},
      {kCtrl, 'S', cmd::ID_FILE_SAVE},
      {kCtrl, 'P', cmd::ID_FILE_PRINT},
      {kCtrl, 'Z', cmd::ID_EDIT_UNDO},
      {kCtrl, 'X', cmd::ID_EDIT_CUT},
      {kCtrl, 'C', cmd::ID_EDIT_COPY},
      {kCtrl, 'V', cmd::ID_EDIT_PASTE},
      {kAlt, kBackspace, cmd::ID_EDIT_UNDO},
      {kShift, kDelete, cmd::ID_EDIT_CUT},
      {kCtrl, kInsert, cmd::ID_EDIT_COPY},
      {kShift, kInsert, cmd::ID_EDIT_PASTE},
      {kNone, kF6, cmd::ID_NEXT_PANE},
      {kShift, kF6, cmd::ID_PREV_PANE},
  }};
  return table;
}

std::span<const StringEntry> FrameworkStrings() {
  static const std::vector<StringEntry> table = [] {
    std::vector<StringEntry> strings = {
        {cmd::ID_FILE_NEW, L"新規にファイルを作成します\n新規作成"},
        {cmd::ID_FILE_OPEN, L"既存のファイルを開きます\n開く"},
        {cmd::ID_FILE_CLOSE, L"作業中のファイルを閉じます\n閉じる"},
        {cmd::ID_FILE_SAVE, L"作業中のファイルを保存します\n上書き保存"},
        {cmd::ID_FILE_SAVE_AS, L"作業中のファイルを新しい名前で保存します\n名前を付けて保存"},
        {cmd::ID_FILE_PRINT_SETUP, L"プリンタおよび印刷オプションを変更します\n印刷設定"},
        {cmd::ID_FILE_PRINT, L"作業中のファイルを印刷します\n印刷"},
        {cmd::ID_FILE_PRINT_PREVIEW, L"フル ページを表示します\n印刷プレビュー"},
        {cmd::ID_FILE_SEND_MAIL, L"作業中のファイルをメールで送信します\n送信"},
        {cmd::ID_EDIT_COPY, L"選択範囲をコピーしてクリップボードに保存します\nコピー"},
        {cmd::ID_WINDOW_NEW, L"作業中のウィンドウを複写して表示します\n新規ウィンドウ"},
        {cmd::ID_WINDOW_ARRANGE, L"ウィンドウの下部にアイコンを整列します\nアイコンの整列"},
        {cmd::ID_WINDOW_CASCADE, L"ウィンドウを重ねて表示します\n重ねて表示"},
        {cmd::ID_WINDOW_TILE_HORZ, L"ウィンドウを並べて表示します\n並べて表示"},
        {cmd::ID_APP_ABOUT, L"プログラム情報、バージョン、著作権を表示します\nバージョン情報"},
        {cmd::ID_APP_EXIT, L"アプリケーションを終了し、ファイルの保存を指示します\n終了"},
        {cmd::ID_VIEW_TOOLBAR,
         L"ツール バーの表示/非表示を切り替えます\nツール バーの表示切り替え"},
        {cmd::ID_VIEW_STATUS_BAR,
         L"ステータス バーの表示/非表示を切り替えます\nステータス バーの表示切り替え"},
    };
    // The recent-file commands form one unbroken run, both ends included. Their text has no line
    // break, so ToolTipOf gives nothing for them.
    for (int id = cmd::ID_FILE_MRU_FILE1; id <= cmd::ID_FILE_MRU_LAST; ++id)
      strings.push_back({id, L"指定のファイルを開きます"});
    return strings;
  }();
  return table;
}

}  // namespace ui
